// CMainFrame: a file dropped on the bar. On a band the user made (and with the rights for custom commands
// and for customizing that band's kind) the file becomes a new tool whose custom command opens or runs it;
// outside every band a display file brings the process display back.

#include "frame/MainFrame.h"

#include "commandbar/BarProps.h"
#include "controls/ActBarBand.h"
#include "foundation/FileSysUtils.h"
#include "platform/com/DispArgs.h"
#include "platform/trace/Trace.h"
#include "platform/ui/DC.h"
#include "services/AppServices.h"
#include "protocol/BarIds.h"

namespace {

constexpr UINT kNotAuthorized = 297;
constexpr UINT kNotCustomizable = 61754;
constexpr LONG kUserCreatedBandBit = 0x20;
constexpr LONG kPopupMenuBand = 2;
constexpr int kOpenDisplay = 1;
constexpr int kCommandLine = 2;
constexpr int kKeplFile = 3;
constexpr int kVisualKeplTool = 6;

BOOL EndsWithNoCase(const CString& text, const char16_t* suffix) {
  const CString tail(suffix);
  return text.GetLength() >= tail.GetLength() && text.Right(tail.GetLength()).CompareNoCase(tail) == 0;
}

}  // namespace

void CMainFrame::OnActiveBarFileDrop(CDispArgs& args) {
  OnActiveBarFileDrop(args.Count() > 1 ? args.String(1) : CString());
}

int CMainFrame::CustomCommandKindOfDroppedFile(const CString& path) {
  if (IsDroppedDisplayFile(path)) return kOpenDisplay;
  if (EndsWithNoCase(path, u".kepl")) return kKeplFile;
  if (EndsWithNoCase(path, u".vso")) return kVisualKeplTool;
  return kCommandLine;
}

BOOL CMainFrame::IsDroppedDisplayFile(const CString& path) {
  return EndsWithNoCase(path, u".v") || EndsWithNoCase(path, u".sd");
}

void CMainFrame::OnActiveBarFileDrop(const CString& dropped) {
  TRACE(u"CMainFrame::OnActiveBarFileDrop(...), %s\n", dropped);
  if (!IsUserLoggedIn() || dropped.IsEmpty()) return;
  CString path = dropped;
  CString bandName, toolName, category;
  LONG bandType = -1, toolId = -1, controlType = -1;
  CDC* dc = GetDC();
  m_actbarUtils.GetCurrentCursorBandAndTool(dc, bandName, bandType, toolName, toolId, controlType, category);
  ReleaseDC(dc);
  if (EndsWithNoCase(path, u".lnk")) {
    CString target, targetName;
    CFileSysUtils().ResolveShortcut(path, target, targetName);
    if (!target.IsEmpty()) path = target;
  }
  const BOOL display = IsDroppedDisplayFile(path);
  if (bandName.IsEmpty()) {
    if (!display) return;
    GetViewHistory().m_bRecordInHistory = FALSE;
    DoMainCurrent(1, 1, 1, 1, 1, 0);
    GetViewHistory().m_bRecordInHistory = TRUE;
    return;
  }
  const BOOL customizeRight = bandType == kPopupMenuBand ? m_authGroupHandle.CanEnableMenuCustomize()
                                                         : m_authGroupHandle.CanEnableToolbarCustomize();
  if (!m_authGroupHandle.CanEnableCustomCommands() || !customizeRight) {
    DoMessageBoxId(kNotAuthorized, MB_OK | MB_ICONINFORMATION);
    return;
  }
  CActBarBand band(GetBand(bandName));
  if (band.IsEmpty()) return;
  // Only a band the user made takes files: the layouts mark every customizable band with bit 0x20, so the
  // band's own user-created mark tells the user's bands from the built-in ones.
  if ((barprops::BandFlags(band.m_lpDispatch) & kUserCreatedBandBit) == 0 ||
      m_actbarUtils.GetBandCustomCreatedName(band.m_lpDispatch).IsEmpty()) {
    DoMessageBoxId(kNotCustomizable, MB_OK | MB_ICONINFORMATION);
    return;
  }
  const int kind = CustomCommandKindOfDroppedFile(path);
  CString command;
  if (kind == kOpenDisplay) {
    command = CCustCmdManager::GenerateCustomCommandString(kind, u"PROCESS_GRAPHICS", path, u"", u"", u"", u"", TRUE);
  } else if (kind == kVisualKeplTool) {
    command = CCustCmdManager::GenerateCustomCommandString(kind, path, u"MAIN_DIALOG", u"", u"", u"", u"", TRUE);
  } else {
    command = CCustCmdManager::GenerateCustomCommandString(kind, path, u"", u"", u"", u"", u"", TRUE);
  }
  m_actbarUtils.CreateNewToolbarButtonOrMenuItem(CCustCmdManager::MapCMDIndexToStr(kind), band.GetName(), command,
                                                 FALSE, 2);
}
