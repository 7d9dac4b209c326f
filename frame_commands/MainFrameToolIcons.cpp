// CMainFrame: a picture of the user's own for the tool selected in the customization: chosen as an icon
// file (with its state pictures beside it) or pasted onto the tool, and the product's icon again (Reset Icon).
// A toggle tool's picture goes to the reference tool of its current mode, from which the toggle tools take
// their pictures again.

#include "frame/MainFrame.h"

#include "commandbar/BarProps.h"
#include "controls/ActBarTool.h"
#include "foundation/NLSResourceLoader.h"
#include "platform/com/DispArgs.h"
#include "platform/com/OleDispatchException.h"
#include "platform/fs/FileApi.h"
#include "platform/trace/Trace.h"
#include "protocol/BarIds.h"

namespace {

constexpr UINT kIconsFilterName = 61763;
constexpr UINT kAllFilesFilterName = 61758;
constexpr UINT kIconNotRead = 502;
constexpr UINT kIconReset = 62124;
constexpr UINT kIconNotFound = 62125;

BOOL FolderExists(const CString& folder) {
  const DWORD attributes = GetFileAttributes(folder);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace

CString CMainFrame::IconChooserFolder() {
  CString folder = GetFilePathGen().GetAppDefaultIconFolderFullPath();
  if (folder.IsEmpty() || !FolderExists(folder)) folder = GetFilePathGen().GetDefaultIconFolderFullPath();
  // The chooser takes the folder without its closing backslash.
  if (!folder.IsEmpty()) folder = folder.Left(folder.GetLength() - 1);
  return folder;
}

CString CMainFrame::IconChooserFilter() {
  return CString::Formatted(u"%s (*.ico)|*.ico|%s (*.*)|*.*||",
                            CNLSResourceLoader::LoadLocalizedString(kIconsFilterName),
                            CNLSResourceLoader::LoadLocalizedString(kAllFilesFilterName));
}

BOOL CMainFrame::ChooseIconFile(const CString& folder, const CString& filter, CString& path) {
  return ShowSpecialFileDlg(folder, 1, CString(), CString(), filter, FALSE, this, path) == IDOK;
}

void CMainFrame::ChangeIconForTool(int) {
  TRACE(u"CMainFrame::ChangeIconForTool(...)\n");
  CString path;
  if (!ChooseIconFile(IconChooserFolder(), IconChooserFilter(), path) || path.IsEmpty()) return;
  CActBarTool target(GetToolByRunningIndex(m_settingCustInfo.iCustToolId));
  if (target.IsEmpty()) return;
  BOOL displayMode = FALSE;
  if (LPDISPATCH modeTool = GetDisplayModeToolIconState(target.m_lpDispatch)) {
    target.AttachDispatch(modeTool, TRUE);
    displayMode = TRUE;
  }
  if (!m_actbarUtils.SetToolIconFromFileWithStates(target.m_lpDispatch, path)) {
    DoMessageBoxId(kIconNotRead, MB_OK | MB_ICONERROR);
    return;
  }
  SetIconToolInfo(target.m_lpDispatch, path);
  DoTheApplyAll(target.m_lpDispatch);
  if (m_actBar.GetSafeHwnd()) m_actBar.RecalcLayout();
  if (displayMode) SyncToggleToolIcons();
  m_settingCustInfo.bSpecChanged = 1;
}

void CMainFrame::OnActiveBarCustomizeIconPaste(CDispArgs& args) { OnActiveBarCustomizeIconPaste(args.Dispatch(0)); }

void CMainFrame::OnActiveBarCustomizeIconPaste(LPDISPATCH tool) {
  TRACE(u"CMainFrame::OnActiveBarCustomizeIconPaste(...)\n");
  if (!tool) return;
  // The pasted normal picture is the only one left; each state goes on its own.
  for (short state = 1; state <= 3; ++state) {
    try {
      COleDispatchDriver(tool, FALSE).InvokeHelper(barctl::kToolClearPicture, DISPATCH_METHOD, VT_EMPTY, nullptr,
                                                   VTS_I2, state);
    } catch (const COleDispatchException&) {
      TRACE(u"COleDispatchException handled!\n");
    }
  }
  CActBarTool modeTool(GetDisplayModeToolIconState(tool));
  if (!modeTool.IsEmpty()) m_actbarUtils.SetIconStatesFromTool(tool, modeTool.m_lpDispatch, FALSE);
  DoTheApplyAll(tool);
}

void CMainFrame::ResetSelectedToolIcon(CActBarTool& tool) {
  CString size;
  int width = 0, height = 0, bits = 0;
  GetIconSizeInfo(size, width, height, bits);
  // A toggle tool's icons are those of the display-mode tool that stands for its current mode.
  CActBarTool modeTool(GetDisplayModeToolIconState(tool.m_lpDispatch));
  // A toggle tool shows its mode tool's pictures and cannot show none: without a product icon for the mode
  // tool there is nothing to reset to, and both keep the user's icon.
  if (!modeTool.IsEmpty() && !m_actbarUtils.HasProductIconFile(modeTool.m_lpDispatch)) {
    DoMessageBoxId(kIconNotFound, MB_OK | MB_ICONINFORMATION);
    return;
  }
  const LONG id = barprops::GetLong(modeTool.IsEmpty() ? tool.m_lpDispatch : modeTool.m_lpDispatch, barctl::kToolId);
  const std::vector<LONG> changed = m_actbarUtils.UpdateIconsForTool(id, size, FALSE, FALSE, nullptr);
  if (changed.empty()) {
    DoMessageBoxId(kIconNotFound, MB_OK | MB_ICONINFORMATION);
    return;
  }
  // The toggle tool shows the display-mode tool's icons: give it the reset ones.
  if (!modeTool.IsEmpty()) SyncToggleToolIcons(FALSE);
  m_settingCustInfo.bSpecChanged = 1;
  if (m_actBar.GetSafeHwnd()) m_actBar.RecalcLayout();
  DoMessageBoxId(kIconReset, MB_OK | MB_ICONINFORMATION);
}
