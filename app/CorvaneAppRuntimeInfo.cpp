// The application object: the run-time information page and the display engine's checks.

#include "app/CorvaneApp.h"

#include "app/CmdLineHelpDlg.h"
#include "platform/com/OleDispatchException.h"
#include "platform/com/OleException.h"
#include "platform/module/Modules.h"
#include "platform/sync/Sync.h"
#include "platform/trace/Trace.h"
#include "platform/ui/WinApi.h"
#include "view/CorvaneView.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace {

// The most module handles the search looks at; modules beyond this number are not examined.
constexpr DWORD kModuleRoom = 1024;
// Counted in characters, not bytes, as GetModuleFileNameEx expects.
constexpr DWORD kModuleNameRoom = 520;
constexpr int kFirstPathPiece = 51;
constexpr int kPathPiece = 50;
const char16_t kRuntimeInfoCaption[] = u"Skylet - Runtime Information";

// A property of the display control; a failing read gives the type's empty value.
template <typename T>
T Read(const std::function<T()>& read) {
  // Catches the two OLE exception types, so one property that can't be read costs its own value
  // and not the whole page. Other exceptions pass through to the caller.
  try {
    return read();
  } catch (const COleDispatchException&) {
  } catch (const COleException&) {
  }
  // Gives 0, 0.0, FALSE or an empty string. On the page, a failed read therefore looks the same as
  // a property that really has this value.
  return T();
}

// The label and the value in pieces of 51, then 50 characters, each full piece followed by an indented
// continuation; a line break ends the entry.
void AppendBrokenPath(CString& text, const char16_t* label, const CString& value) {
  text += label;
  int start = 0;
  int piece = kFirstPathPiece;
  // A value of 120 characters gives 51, then 50, then the remaining 19 after the loop. Because the
  // test is >=, a value of exactly 51 is followed by a break and an empty continuation line, while
  // one of 50 stays on a single line.
  while (value.GetLength() - start >= piece) {
    text += value.Mid(start, piece);
    text += u"\n \t\t\t ";
    start += piece;
    piece = kPathPiece;
  }
  text += value.Mid(start);
  text += u"\n";
}

}  // namespace

// Looks through the modules loaded in this process for the display engine's library and takes two
// of its functions by name. Both pointers stay null if the library isn't loaded yet. No reference
// to the library is taken, so the pointers hold only while it stays loaded.
void CCorvaneApp::FindDisplayEngineChecks() {
  // The process opens itself by id, which gives a real handle that must be closed. The two rights
  // are the ones EnumProcessModules needs.
  HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, GetCurrentProcessId());
  if (process == nullptr) return;
  std::vector<HMODULE> modules(kModuleRoom);
  DWORD needed = 0;
  if (EnumProcessModules(process, modules.data(), kModuleRoom * sizeof(HMODULE), &needed)) {
    // EnumProcessModules reports the bytes needed for all modules, even when they exceed the room
    // given. With 8-byte handles and 1500 modules, needed is 12000, which makes 1500 entries;
    // without the limit of 1024 the loop would read past the vector.
    const DWORD count = std::min<DWORD>(needed / sizeof(HMODULE), kModuleRoom);
    for (DWORD i = 0; i < count; ++i) {
      TCHAR name[kModuleNameRoom] = {};
      // A module whose name can't be read is passed over; the search goes on with the next.
      if (GetModuleFileNameEx(process, modules[i], name, kModuleNameRoom) == 0) continue;
      CString lower(name);
      // Find distinguishes case, while file names on Windows come in any case. The comparison is
      // against the full path, so the name may stand anywhere in it.
      lower.MakeLower();
      if (lower.Find(u"dvtools.dll") < 0) continue;
      m_checkOnDelete = reinterpret_cast<DisplayEngineCheck>(GetProcAddress(modules[i], "VOhpCheckOnDelete"));
      m_checkOnAccess = reinterpret_cast<DisplayEngineCheck>(GetProcAddress(modules[i], "VOhpCheckOnAccess"));
      // The first matching module ends the search, even if it lacks one of the functions; that
      // pointer is then null.
      break;
    }
  }
  CloseHandle(process);
}

// The first value goes to the delete check, the second to the access check.
void CCorvaneApp::SetDisplayEngineChecks(int changeValue, int cycleValue) {
  // The search is repeated on each call until at least one function is found, so a call made
  // before the library is loaded doesn't prevent a later one from succeeding. Once one is found,
  // the other isn't searched for again.
  if (m_checkOnDelete == nullptr && m_checkOnAccess == nullptr) FindDisplayEngineChecks();
  if (m_checkOnDelete != nullptr) m_checkOnDelete(changeValue);
  if (m_checkOnAccess != nullptr) m_checkOnAccess(cycleValue);
}

CString CCorvaneApp::GetDVPlayerDebugInfoText() {
  // Without a control window there is nothing to read, and the result is an empty string.
  if (!::IsWindow(m_dvPlayer.GetSafeHwnd())) return CString();
  CDVPlayer& p = m_dvPlayer;
  // Each property is passed as a function, not as a value, so that the control is called inside
  // the try block of Read. With a direct call as argument, an exception would be thrown before
  // Read started and would end the page. The casts match the results to %ld and %d.
  auto number = [](std::function<LONG()> read) { return static_cast<long>(Read<LONG>(read)); };
  auto flag = [](std::function<BOOL()> read) { return static_cast<int>(Read<BOOL>(read)); };
  auto real = [](std::function<double()> read) { return Read<double>(read); };
  auto text = [](std::function<CString()> read) { return Read<CString>(read); };

  CString page;
  page.AppendFormat(u"Absolute Scale Factor: \t %f\n", real([&] { return p.GetAbsoluteScaleFactor(); }));
  page.AppendFormat(u"Anchor: \t\t\t %ld\n", number([&] { return p.GetAnchor(); }));
  page.AppendFormat(u"Anchor Name: \t\t %s\n", text([&] { return p.GetAnchorName(); }));
  LONG llX = 0, llY = 0, urX = 0, urY = 0;
  // The rectangle comes back through pointers, so the lambda returns a dummy 0 merely to fit Read.
  // The corners start at 0 and are printed even if the call fails.
  Read<int>([&] {
    p.GetAnchorRectangle(&llX, &llY, &urX, &urY);
    return 0;
  });
  page.AppendFormat(u"Anchor Rectangle: \t\t ll_x: %ld, ll_y: %ld, ur_x: %ld, ur_y: %ld\n", static_cast<long>(llX),
                    static_cast<long>(llY), static_cast<long>(urX), static_cast<long>(urY));
  page.AppendFormat(u"Auto Repair Type: \t\t %ld\n", number([&] { return p.GetAutoRepairType(); }));
  page.AppendFormat(u"Auto Update: \t\t %d\n", flag([&] { return p.GetAutoUpdate(); }));
  page.AppendFormat(u"Blink Check Period: \t\t %ld\n", number([&] { return p.GetBlinkCheckPeriod(); }));
  page.AppendFormat(u"Border Style: \t\t %d\n", static_cast<int>(Read<short>([&] { return p.GetBorderStyle(); })));
  page.AppendFormat(u"Click On Object Filter: \t %ld\n", number([&] { return p.GetClickOnObjectFilter(); }));
  page.AppendFormat(u"Clut File: \t\t\t %s\n", text([&] { return p.GetClutFile(); }));
  page.AppendFormat(u"Command Stream: \t\t %s\n", text([&] { return p.GetCommandStream(); }));
  LONG x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  CCorvaneView* view = GetCorvaneView();
  // This entry is left out altogether when there is no view or it gives no rectangle, unlike the
  // control's properties, which keep their line with an empty value.
  if (view != nullptr && view->GetVisibleWorldRect(x1, y1, x2, y2, CCorvaneView::kWorldCoordinates)) {
    // The view gives the lower-left corner first, then the upper-right one.
    page.AppendFormat(u"Current Dimensions: \t ll_x: %ld, ll_y: %ld, ur_x: %ld, ur_y: %ld\n", static_cast<long>(x1),
                      static_cast<long>(y1), static_cast<long>(x2), static_cast<long>(y2));
  }
  page.AppendFormat(u"Current File: \t\t %s\n", text([&] { return p.GetViewFile(); }));
  page.AppendFormat(u"Current Scale Factor: \t %f\n", real([&] { return p.GetCurrentScaleFactor(); }));
  page.AppendFormat(u"Draw Mode: \t\t %ld\n", number([&] { return p.GetDrawMode(); }));
  page.AppendFormat(u"Draw On View Load: \t %d\n", flag([&] { return p.GetDrawOnViewLoad(); }));
  page.AppendFormat(u"Drawport Stretch: \t\t %d\n", flag([&] { return p.GetDrawportStretch(); }));
  page.AppendFormat(u"Drawport Type: \t\t %ld\n", number([&] { return p.GetDrawportType(); }));
  // Path values go through AppendBrokenPath because they can be long; its continuation lines are
  // indented to stand under the value.
  AppendBrokenPath(page, u"DVPath Prefix: \t\t ", text([&] { return p.GetDVPathPrefix(); }));
  AppendBrokenPath(page, u"DVPath Suffix: \t\t ", text([&] { return p.GetDVPathSuffix(); }));
  page.AppendFormat(u"Enable Blink On Load: \t %d\n", flag([&] { return p.GetEnableBlinkOnLoad(); }));
  page.AppendFormat(u"Enable Rules: \t\t %d\n", flag([&] { return p.GetEnableRules(); }));
  page.AppendFormat(u"Enable View Res Table: \t %d\n", flag([&] { return p.GetEnableViewResTable(); }));
  page.AppendFormat(u"Error Filter: \t\t %ld\n", number([&] { return p.GetErrorFilter(); }));
  page.AppendFormat(u"Error Message Type: \t %ld\n", number([&] { return p.GetErrorMessageType(); }));
  page.AppendFormat(u"Fire State Events: \t\t %d\n", flag([&] { return p.GetFireStateEvents(); }));
  page.AppendFormat(u"Initial Scale Factor: \t\t %f\n", real([&] { return p.GetInitialScaleFactor(); }));
  page.AppendFormat(u"Input Used Filter: \t\t %ld\n", number([&] { return p.GetInputUsedFilter(); }));
  // Comes from the application itself, not from the control, so it is called without Read. The
  // same holds for the layout file name, process id, session id and window name.
  page.AppendFormat(u"Instance ID: \t\t %ld\n", static_cast<long>(GetInstanceId()));
  page.AppendFormat(u"Layer Mask: \t\t %ld\n", number([&] { return p.GetLayerMask(); }));
  page.AppendFormat(u"Layout Filename: \t\t %s\n", m_cmdLine.GetLayoutFileName());
  page.AppendFormat(u"Line Style Mode: \t\t %ld\n", number([&] { return p.GetLineStyleMode(); }));
  AppendBrokenPath(page, u"Local DVPath: \t\t ", text([&] { return p.GetLocalDVPath(); }));
  page.AppendFormat(u"Mouse Over Filter: \t\t %ld\n", number([&] { return p.GetMouseOverFilter(); }));
  page.AppendFormat(u"Process ID: \t\t %ld\n", static_cast<long>(GetProcessId()));
  page.AppendFormat(u"Read Data On Update: \t %d\n", flag([&] { return p.GetReadDataOnUpdate(); }));
  page.AppendFormat(u"Ready State: \t\t %ld\n", number([&] { return p.GetReadyState(); }));
  page.AppendFormat(u"Reload Command Stream: \t %d\n", flag([&] { return p.GetReloadCommandStream(); }));
  AppendBrokenPath(page, u"Server Path: \t\t ", text([&] { return p.GetServerPath(); }));
  page.AppendFormat(u"Session ID: \t\t %ld\n", static_cast<long>(GetTerminalSessionId()));
  page.AppendFormat(u"Update Period: \t\t %ld\n", number([&] { return p.GetUpdatePeriod(); }));
  page.AppendFormat(u"Url Target: \t\t %s\n", text([&] { return p.GetUrlTarget(); }));
  page.AppendFormat(u"Use Ambient Backcolor: \t %d\n", flag([&] { return p.GetUseAmbientBackcolor(); }));
  page.AppendFormat(u"View Resolution: \t\t %f\n", real([&] { return p.GetViewResolution(); }));
  page.AppendFormat(u"Visibility Priority: \t\t %ld\n", number([&] { return p.GetVisibilityPriority(); }));
  // Shows the command line's value if the option was given and the engine's function was found,
  // otherwise 1. With an option value of 0, the page shows 0 when the function is there and 1 when
  // it is missing. Nothing is read back from the engine.
  const int accessCheck = m_cmdLine.m_checkPgCycle && m_checkOnAccess ? m_cmdLine.m_checkPgCycleValue : 1;
  const int deleteCheck = m_cmdLine.m_checkPgChange && m_checkOnDelete ? m_cmdLine.m_checkPgChangeValue : 1;
  page.AppendFormat(u"VOhpCheckOnAccess: \t %d\n", accessCheck);
  page.AppendFormat(u"VOhpCheckOnDelete: \t %d\n", deleteCheck);
  page.AppendFormat(u"Window Handle: \t\t %ld\n", number([&] { return p.GetHWnd(); }));
  const CString windowName = m_cmdLine.GetWindowName();
  page.AppendFormat(u"Window Name: \t\t %s\n", windowName.IsEmpty() ? CString(u"-") : windowName);
  page += u"\n";
  return page;
}

void CCorvaneApp::HandleDVPlayerDebugInfo() {
  // Tested here as well as in GetDVPlayerDebugInfoText, so that neither the answerer nor the
  // dialog is given an empty page.
  if (!::IsWindow(m_dvPlayer.GetSafeHwnd())) return;
  // The page is shown in the usage dialog, so whoever answers that dialog (a run without anybody at the
  // screen) gets the page too.
  if (m_usageAnswerer) {
    m_usageAnswerer(GetDVPlayerDebugInfoText());
    // Returning here keeps the modal dialog from opening, where it would wait for a user.
    return;
  }
  CCmdLineHelpDlg dialog;
  // The text is built once, before the dialog opens; the page doesn't follow later changes in the
  // control.
  dialog.SetTexts(kRuntimeInfoCaption, GetDVPlayerDebugInfoText());
  dialog.DoModal();
}
