// CMainFrame: session and window placement. Where the window was and, for a named session, which display or
// list it showed, so that a workplace restarted for the same user and session comes back the same; the
// command-line geometry; the rectangle handed to started tools.

#include "frame/MainFrame.h"

#include "app/CorvaneApp.h"
#include "services/LoginHandlerState.h"
#include "foundation/IniFileHandle.h"
#include "platform/com/OleException.h"
#include "platform/fs/FileApi.h"
#include "platform/profile/Profile.h"
#include "platform/trace/Trace.h"
#include "platform/ui/DC.h"
#include "platform/ui/WinApi.h"
#include "view/CorvaneView.h"

#include <cstdint>
#include <cstdlib>

namespace {

// Start of the section name of a named session; GetSessionSectionName joins it to the name with
// two underscores.
constexpr const char16_t* kSessionPrefix = u"SESSION";
// The value of the Display key that makes GetSessionInfo read a stored rectangle as well.
constexpr const char16_t* kProcessGraphics = u"PROCESS_GRAPHICS";
// A stored NONE counts as no value, just like an empty string.
constexpr const char16_t* kNone = u"NONE";
constexpr LONG kWorldCoordinates = 119;
constexpr int kReportsViewKind = 5;
// How near the -display size must come to the screen's for the window to be maximized.
constexpr int kMaximizeTolerance = 9;

BOOL IsEmptyValue(const CString& value) { return value.IsEmpty() || value == kNone; }

// The value as a number; FALSE for an empty value (a value without digits reads 0, as the profile does).
BOOL ToNumber(const CString& value, LONG& number) {
  // The number is left untouched here. GetSessionWindowRect builds on that: an edge that isn't
  // stored keeps the 0 it was given before.
  if (IsEmptyValue(value)) return FALSE;
  // Reading stops at the first character that is no digit: "-8" gives -8, "12abc" gives 12 and
  // "abc" gives 0.
  number = std::strtol(value.ToUtf8().c_str(), nullptr, 10);
  return TRUE;
}


}  // namespace

// ---- settings file, session ----

CString CMainFrame::SettingsFile() { return m_filePathGen.GetIniFileFullPathFileName(); }

// An empty result is the sign for "no named session": nobody logged in, or no session name on the
// command line. Saving and reading the session rest on it. A session named shift1 has the section
// "SESSION__shift1".
CString CMainFrame::GetSessionSectionName() const {
  const CCorvaneApp* app = App();
  if (!app || !IsUserLoggedIn() || !app->m_cmdLine.m_session || app->m_cmdLine.m_sessionName.IsEmpty()) {
    return CString();
  }
  return CString::Formatted(u"%s__%s", kSessionPrefix, static_cast<LPCTSTR>(app->m_cmdLine.m_sessionName));
}

BOOL CMainFrame::IsRunningInParentWindow() const {
  const CCorvaneApp* app = App();
  return app && app->m_cmdLine.m_parentGiven;
}

BOOL CMainFrame::HasCommandLineGeometry() const {
  const CCorvaneApp* app = App();
  return app && app->m_cmdLine.HasDisplayGeometry();
}

// TRUE only when the named session has all five placement values, so callers can choose its
// section without meeting a gap. With lock FALSE the method doesn't ask for the write lock, which
// suits callers that only read or hold it already.
BOOL CMainFrame::CheckSessionInfoWindowPlacements(BOOL lock) {
  const CString section = GetSessionSectionName();
  if (section.IsEmpty()) return FALSE;
  const CMtxHandle::Lock guard = CMtxHandle::LockIniFileWriteOf(lock ? GetAppServices() : nullptr);
  if (SettingsFile().IsEmpty()) return FALSE;
  CString bottom, left, right, top, showCmd;
  m_iniFileHandling.GetWindowPlacementIniVals(section, bottom, left, right, top, showCmd);
  return !IsEmptyValue(bottom) && !IsEmptyValue(left) && !IsEmptyValue(right) && !IsEmptyValue(top) &&
         !IsEmptyValue(showCmd);
}

// ---- restoring ----

int CMainFrame::GetWindowPlacementsInfo(BOOL ignoreGeometry) {
  // Restores the window and returns the show command to use with it, 1 being the normal one. The
  // sources are tried in a fixed order: a session with a complete placement, then the general
  // window position section, then the default placement. The two early returns leave the window
  // where it is.
  TRACE(u"CMainFrame::GetWindowPlacementsInfo(...)\n");
  const CCorvaneApp* app = App();
  const CLoginHandlerState* handler = app ? app->m_loginHandler : nullptr;
  // An anonymous session takes over at logout: its own start places the window.
  if (handler && (handler->IsUserLogoutWithAnonymousLogin() || handler->IsAnonymousSessionLogout())) return 1;
  // Geometry from the command line wins over the general position but not over a complete session
  // placement. DoTheScreenSetting tests the same condition the other way round, so just one of the
  // two places the window, unless ignoreGeometry is set.
  if (!ignoreGeometry && HasCommandLineGeometry() && !CheckSessionInfoWindowPlacements(FALSE)) return 1;

  int showCmd = 1;
  try {
    if (!SettingsFile().IsEmpty()) {
      // The session's section is used whole or not at all; its values are never mixed with those
      // of the general section.
      const CString section =
          CheckSessionInfoWindowPlacements(FALSE) ? GetSessionSectionName() : CString(kWindowPositionSection);
      CString bottom, left, right, top, show;
      m_iniFileHandling.GetWindowPlacementIniVals(section, bottom, left, right, top, show);
      RECT stored{};
      LONG storedShow = 0;
      // The chain stops at the first missing value and leaves the remaining numbers at 0. That
      // does no harm, as an incomplete set goes to the default placement and its numbers are not
      // used.
      const BOOL complete = ToNumber(left, stored.left) && ToNumber(top, stored.top) &&
                            ToNumber(right, stored.right) && ToNumber(bottom, stored.bottom) &&
                            ToNumber(show, storedShow);
      const int screenWidth = GetSystemMetrics(SM_CXVIRTUALSCREEN);
      const int screenHeight = GetSystemMetrics(SM_CYVIRTUALSCREEN);
      const BOOL allZero = stored.left == 0 && stored.top == 0 && stored.right == 0 && stored.bottom == 0;
      // Turns down positions from which the window could not be seen, for example after a monitor
      // was removed. On a virtual screen 1920 wide, a stored left edge of 2000 is refused, while
      // 1900 with a right edge of 2700 still passes: the width of 800 fits and a strip stays
      // visible.
      const BOOL fits = stored.right - stored.left <= screenWidth && stored.bottom - stored.top <= screenHeight &&
                        stored.bottom > 0 && stored.right > 0 && stored.top < screenHeight &&
                        stored.left < screenWidth;
      if (!complete || allZero || !fits) {
        DoTheDefaultWindowPlacement();
        showCmd = 1;
      } else {
        ApplyStoredPlacement(stored, static_cast<int>(storedShow), showCmd);
      }
    }
  } catch (const COleException&) {
    // The class library's exceptions end the restoring; the show command set last stands.
  }
  // Comes after the placement, because the frame may just have moved; it also runs when restoring
  // ended in an exception.
  MakeLoginDialogCenter(FALSE, TRUE, FALSE);
  return showCmd;
}

// showCmd receives the command that was used. If the present placement can't be read, it keeps the
// caller's value and the window stays as it is.
void CMainFrame::ApplyStoredPlacement(const RECT& stored, int storedShowCmd, int& showCmd) {
  WINDOWPLACEMENT placement;
  if (!GetWindowPlacement(&placement)) return;
  const RECT& current = placement.rcNormalPosition;
  // Must be worked out before the next statement: current is a reference into placement, so once
  // the stored rectangle is written there the two would compare equal.
  const BOOL moved = current.left != stored.left || current.top != stored.top || current.right != stored.right ||
                     current.bottom != stored.bottom;
  placement.rcNormalPosition = stored;
  if (static_cast<int>(placement.showCmd) == storedShowCmd) {
    showCmd = storedShowCmd;
    // With the show command unchanged and the same rectangle there is nothing to set, and the
    // window is left alone.
    if (moved) SetWindowPlacement(&placement);
    return;
  }
  // A show command outside the system's 0 to 9 shows the window as it is.
  placement.showCmd = storedShowCmd >= 0 && storedShowCmd <= 9 ? storedShowCmd : SW_SHOW;
  // The caller gets the corrected command, not the stored one: 3 stays 3, while 12 becomes
  // SW_SHOW, which is 5.
  showCmd = static_cast<int>(placement.showCmd);
  SetWindowPlacement(&placement);
}

void CMainFrame::DoTheDefaultWindowPlacement() {
  // Four fifths of the primary screen, cut to whole pixels: 1366 by 768 gives 1092 by 614.
  // MoveWindow only sets the size that counts; CenterWindow then finds the position.
  const int width = static_cast<int>(GetSystemMetrics(SM_CXSCREEN) * 0.8);
  const int height = static_cast<int>(GetSystemMetrics(SM_CYSCREEN) * 0.8);
  MoveWindow(0, 0, width, height);
  CenterWindow();
  UpdateWindow();
  ShowWindow(SW_SHOW);
}

// ---- saving ----

CString CMainFrame::SaveWindowPlacementsInfo(BOOL lock) {
  // Returns the file written to, or an empty string when nothing was saved, so the result serves
  // as success flag and path in one.
  TRACE(u"CMainFrame::SaveWindowPlacementsInfo(...)\n");
  // Inside another program's window the placement is that program's business.
  if (IsRunningInParentWindow()) return CString();
  const CMtxHandle::Lock guard = CMtxHandle::LockIniFileWriteOf(lock ? GetAppServices() : nullptr);
  const CString file = SettingsFile();
  if (file.IsEmpty()) return CString();
  const CString session = GetSessionSectionName();
  // Saving needs only a session name, while reading asks for a complete placement in its section.
  // The first save of a new session is what fills that section.
  const CString section = session.IsEmpty() ? CString(kWindowPositionSection) : session;
  return WritePlacementKeys(file, section) ? file : CString();
}

BOOL CMainFrame::WritePlacementKeys(const CString& file, const CString& section) {
  WINDOWPLACEMENT placement;
  if (!GetWindowPlacement(&placement) || !m_pIniFileHandle) return FALSE;
  const DWORD attributes = GetFileAttributes(file);
  // A settings file that doesn't exist yet passes this test and is left to the write. A read-only
  // one is made writable first; setting the normal attribute also drops its other attributes, and
  // they are not put back.
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) &&
      !SetFileAttributes(file, FILE_ATTRIBUTE_NORMAL)) {
    TRACE(u"CMainFrame::SaveWindowPlacementsInfo, %s stays read-only\n", static_cast<LPCTSTR>(file));
    return FALSE;
  }
  // The normal position is the restored rectangle even while the window is maximized; the state
  // itself is kept apart in ShowCmd. Both are needed to bring the window back and still let it be
  // restored to its old size.
  const RECT& r = placement.rcNormalPosition;
  const std::pair<const char16_t*, LONG> keys[] = {{u"BottomCoord", r.bottom},
                                                   {u"LeftCoord", r.left},
                                                   {u"RightCoord", r.right},
                                                   {u"TopCoord", r.top},
                                                   {u"ShowCmd", static_cast<LONG>(placement.showCmd)}};
  // One write of the file for the five keys (none when they are stored so): other instances never read a
  // placement half written.
  platform::profile::WriteBatch batch(file);
  for (const auto& [key, value] : keys) {
    // A refused key ends the saving; the keys gathered so far are written.
    if (!m_pIniFileHandle->WriteIniString(section, key, CString::Formatted(u"%d", static_cast<int>(value)), file)) {
      return FALSE;
    }
  }
  if (batch.Commit()) return TRUE;
  // The handle accepted the keys one by one, but the file was not written, so each key is noted as
  // unsaved.
  for (const auto& entry : keys) m_pIniFileHandle->NoteUnsaved(file, section, entry.first);
  return FALSE;
}

// Stores what the named session shows, with its placement, for GetSessionInfo to read at the next
// start. Without a named session it does nothing.
void CMainFrame::SaveSessionInfo(BOOL lock) {
  TRACE(u"CMainFrame::SaveSessionInfo(...)\n");
  const CString section = GetSessionSectionName();
  CCorvaneApp* app = App();
  if (section.IsEmpty() || !app || !m_pIniFileHandle || SettingsFile().IsEmpty()) return;
  // Held to the end of the method, so the keys of the display, the placement and the file
  // shadowing belong to one locked step.
  const CMtxHandle::Lock guard = CMtxHandle::LockIniFileWriteOf(lock ? GetAppServices() : nullptr);
  const CString file = SettingsFile();
  if (file.IsEmpty()) return;
  CIniFileHandle& ini = *m_pIniFileHandle;
  ini.WriteIniString(section, u"Name", app->m_cmdLine.m_sessionName, file);
  int viewKind = app->m_currentView;
  ini.WriteIniString(section, u"Display", m_commonUtils.GetDisplayMacroName(viewKind, -1), file);
  int templateOrMode = -1;
  CString arguments = m_listDisplayDefs.GetCurrentDisplayArgs(templateOrMode, viewKind, FALSE);
  if (viewKind == kReportsViewKind) {
    // A quick report is no preconfiguration to come back to.
    if (!GetCurrentDisplayArg().IsEmpty()) arguments.Empty();
  }
  if (viewKind != 0) {
    ini.WriteIniString(section, u"Preconfiguration", arguments, file);
    // Emptied so that the section doesn't keep the rectangle of a process display shown earlier in
    // the same session.
    ini.WriteIniString(section, u"AdditionalInfo1", u"", file);
    ini.WriteIniString(section, u"AdditionalInfo2", u"", file);
  } else {
    // Without the drive the session follows an installation moved to another drive.
    if (CCommonUtils::IsDriveLetterPath(arguments)) arguments = arguments.Mid(2);
    // A display "c:\pict\tank.v" is stored as "\pict\tank.v".
    ini.WriteIniString(section, u"Preconfiguration", arguments, file);
    LONG x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    CCorvaneView* view = app->GetCorvaneView();
    if (view && view->GetVisibleWorldRect(x1, y1, x2, y2, kWorldCoordinates)) {
      // Written as both corners, for example "100,200:4000,3000", the text that GetSessionInfo
      // hands to ParseZoomAreaDefs.
      ini.WriteIniString(section, u"AdditionalInfo1", CString::Formatted(u"%ld,%ld:%ld,%ld", x1, y1, x2, y2), file);
    }
  }
  // FALSE because the guard above already covers the write when a lock was asked for.
  SaveWindowPlacementsInfo(FALSE);
  app->DoTheFileShadowingForIniFile(file, FALSE);
}

// ---- reading the session ----

BOOL CMainFrame::GetSessionInfo(CString& display, CString& argument, LONG& x1, LONG& y1, LONG& x2, LONG& y2,
                                BOOL compose, BOOL lock) {
  // FALSE says only that there is no named session. TRUE can come with an empty display or
  // argument, so the caller has to look at both before using them.
  TRACE(u"CMainFrame::GetSessionInfo, Display=%s, Args=%s\n", static_cast<LPCTSTR>(display),
        static_cast<LPCTSTR>(argument));
  // Set before the first return, so -1 in the corners means that no rectangle was read.
  x1 = y1 = x2 = y2 = -1;
  const CString section = GetSessionSectionName();
  if (section.IsEmpty()) return FALSE;
  const CMtxHandle::Lock guard = CMtxHandle::LockIniFileWriteOf(lock ? GetAppServices() : nullptr);
  const CString file = SettingsFile();
  if (file.IsEmpty() || !m_pIniFileHandle) return TRUE;
  CIniFileHandle& ini = *m_pIniFileHandle;
  display = ini.GetIniString(file, section, u"Display");
  if (IsEmptyValue(display)) return TRUE;
  argument = ini.GetIniString(file, section, u"Preconfiguration");
  if (IsEmptyValue(argument)) return TRUE;
  if (display.CompareNoCase(kProcessGraphics) == 0) {
    const CString rectangle = ini.GetIniString(file, section, u"AdditionalInfo1");
    // The rectangle is parsed before compose is looked at, so the corners are filled for callers
    // that want the parts separately.
    if (CZoomAreaDefs::ParseZoomAreaDefs(rectangle, x1, y1, x2, y2) && compose) {
      // With the argument "\pict\tank.v" and the rectangle 100,200:4000,3000 the display becomes
      // "\pict\tank.v -ll:100,200 -ur:4000,3000". Without a usable rectangle, display keeps the
      // plain PROCESS_GRAPHICS.
      argument += u" " + CString::Formatted(u"-%s:%ld%s%ld -%s:%ld%s%ld", u"ll", x1, u",", y1, u"ur", x2, u",", y2);
      display = argument;
    }
  } else if (compose) {
    // Other displays are composed as their name, a blank and the argument.
    display = display + u" " + argument;
  }
  return TRUE;
}

// ---- command-line geometry ----

BOOL CMainFrame::DoTheScreenSetting() {
  // Places the window by the command line and tells whether it did. A complete session placement
  // goes first; GetWindowPlacementsInfo has then restored it.
  TRACE(u"CMainFrame::DoTheScreenSetting(...)\n");
  CCorvaneApp* app = App();
  if (!app || !app->m_cmdLine.HasDisplayGeometry() || CheckSessionInfoWindowPlacements(FALSE)) return FALSE;
  LONG x = 0, y = 0, width = 0, height = 0;
  app->m_cmdLine.GetDisplayPosition(x, y);
  app->m_cmdLine.GetDisplaySize(width, height);
  if (app->m_cmdLine.m_parentGiven) {
    // The position is relative to the window the program runs in.
    const HWND parent = reinterpret_cast<HWND>(
        static_cast<std::uintptr_t>(std::strtoul(app->m_cmdLine.m_parent.ToUtf8().c_str(), nullptr, 10)));
    RECT parentRect{};
    // A position of 10,20 in a parent whose corner is at 300,400 becomes 310,420. If the handle is
    // no window, the position is used as given.
    if (parent && ::IsWindow(parent) && ::GetWindowRect(parent, &parentRect)) {
      x += parentRect.left;
      y += parentRect.top;
    }
  }
  ApplyDisplayGeometry(x, y, width, height);
  ShowWindow(SW_SHOW);
  UpdateWindow();
  return TRUE;
}

void CMainFrame::ApplyDisplayGeometry(int x, int y, int width, int height) {
  // Four zeros mean that no geometry was given, so the window stays as it is.
  if (x == 0 && y == 0 && width == 0 && height == 0) return;
  WINDOWPLACEMENT placement;
  if (!GetWindowPlacement(&placement)) return;
  // Set for a maximized window too, as the rectangle it returns to when the user restores it.
  placement.rcNormalPosition = RECT{x, y, x + width, y + height};
  // On a screen of 1920 by 1080, a size of 1912 by 1071 differs by 8 and 9 and is maximized; a
  // width of 1910 differs by 10 and gives a normal window. Both directions have to be near enough.
  const BOOL screenSized = std::abs(width - GetSystemMetrics(SM_CXSCREEN)) <= kMaximizeTolerance &&
                           std::abs(height - GetSystemMetrics(SM_CYSCREEN)) <= kMaximizeTolerance;
  placement.showCmd = screenSized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
  SetWindowPlacement(&placement);
}

// ---- rectangle for tools, colour depth ----

BOOL CMainFrame::GetSessionWindowRect(RECT& rect, BOOL defaultWhenEmpty) {
  // Cleared first, so that edges which can't be read are 0 and the result counts as empty.
  rect = RECT{};
  if (!IsIconic()) {
    GetWindowRect(&rect);
  } else if (IsUserLoggedIn() && !SettingsFile().IsEmpty()) {
    // A minimized window has no useful rectangle on the screen, so the saved one is used, chosen
    // as in GetWindowPlacementsInfo: the session's if complete, otherwise the general one.
    const CString section =
        CheckSessionInfoWindowPlacements(FALSE) ? GetSessionSectionName() : CString(kWindowPositionSection);
    CString bottom, left, right, top, show;
    m_iniFileHandling.GetWindowPlacementIniVals(section, bottom, left, right, top, show);
    ToNumber(left, rect.left);
    ToNumber(top, rect.top);
    ToNumber(right, rect.right);
    ToNumber(bottom, rect.bottom);
  }
  const BOOL empty = rect.right <= rect.left || rect.bottom <= rect.top;
  if (defaultWhenEmpty && empty) rect = RECT{100, 100, 200, 200};
  // Tested again after the replacement, so with defaultWhenEmpty set the answer is TRUE.
  return rect.right > rect.left && rect.bottom > rect.top;
}

int CMainFrame::GetScreenColorDepth() {
  CDC* dc = GetDC();
  // -1 tells the caller that the depth is unknown. Past this point the device context is held and
  // has to be released before returning.
  if (!dc) return -1;
  const int bits = dc->GetDeviceCaps(BITSPIXEL);
  ReleaseDC(dc);
  return bits;
}
