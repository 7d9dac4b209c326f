// CMainFrame: how the command bar looks: the icon size of one tool or of the whole bar, the tool-size class
// and font step a tool carries in its text, and whether the picture folder's displays are offered in the
// display combo box or as one tool per display.

#include "frame/MainFrame.h"

#include "app/CorvaneApp.h"
#include "commandbar/BarProps.h"
#include "controls/ActBarTool.h"
#include "foundation/FileSysUtils.h"
#include "foundation/IniFileHandle.h"
#include "services/MtxHandle.h"
#include "platform/com/Bstr.h"
#include "platform/trace/Trace.h"
#include "protocol/BarIds.h"
#include "services/AppServices.h"

namespace {

constexpr DISPID kBarIconSize = 398;
constexpr DISPID kBarProperty196 = 196;
constexpr int kNoSizeClass = 1001;
// The pictures of a tool that take the chosen size: normal, pressed and hot.
constexpr LONG kSizedPictures[] = {0, 1, 3};

CString BarIconSizeText(LONG index) {
  switch (index) {
    case 0: return CString(u"16x16");
    case 1: return CString(u"24x24");
    case 2: return CString(u"32x32");
    default: return CString();
  }
}

}  // namespace

// --- Settings of section "SKYLUI" + layout name in the user's file ---

void CMainFrame::WriteSkylUIValue(const CString& key, const CString& value) {
  if (!m_pIniFileHandle) return;
  // A wait that times out does not stop the write.
  const CMtxHandle::Lock guard = CMtxHandle::LockIniFileWriteOf(GetAppServices());
  const CString file = m_filePathGen.GetIniFileFullPathFileName();
  if (file.IsEmpty()) return;
  m_pIniFileHandle->WriteIniString(m_iniFileHandling.GetSkylUISectionName(), key, value, file, FALSE);
}

// --- One tool ---

LRESULT CMainFrame::ChangeIconSize(WPARAM wParam, LPARAM) {
  TRACE(u"CMainFrame::ChangeIconSize(...)\n");
  CActBarTool tool(m_custCmdManager.GetCustomizeTool());
  if (tool.IsEmpty()) return 1;
  const int index = static_cast<int>(wParam);
  const int size = index >= 0 && index <= 10 ? 16 + 8 * index : -1;
  for (const LONG picture : kSizedPictures) {
    if (m_custCmdManager.GetIconHandler().ConvertToolIconToBitmap(tool, size, size, picture))
      m_settingCustInfo.bSpecChanged = 1;
  }
  if (m_actBar.GetSafeHwnd()) m_actBar.RecalcLayout();
  return 1;
}

LRESULT CMainFrame::SemigraphicsToolSizeConfig(WPARAM wParam, LPARAM) {
  TRACE(u"CMainFrame::SemigraphicsToolSizeConfig(...)\n");
  CActBarTool tool(m_custCmdManager.GetCustomizeTool());
  if (tool.IsEmpty()) return 1;
  m_settingCustInfo.bSpecChanged = 1;
  const long sizeClass = static_cast<long>(wParam) == kNoSizeClass ? -1L : static_cast<long>(wParam);
  m_custCmdManager.SetSGTSToolText(CString::Formatted(u"%ld", sizeClass), tool);
  return 1;
}

LRESULT CMainFrame::ToolFontSizeConfig(WPARAM wParam, LPARAM) {
  TRACE(u"CMainFrame::ToolFontSizeConfig(...)\n");
  CActBarTool tool(m_custCmdManager.GetCustomizeTool());
  if (tool.IsEmpty()) return 1;
  m_settingCustInfo.bSpecChanged = 1;
  m_custCmdManager.SetTFSToolText(tool, CString::Formatted(u"%ld", static_cast<long>(wParam)));
  m_actbarUtils.SetViewInfoFieldPropFont(0);
  return 1;
}

// --- The whole bar ---

LRESULT CMainFrame::IconSizeChanged(WPARAM, LPARAM) {
  TRACE(u"CMainFrame::IconSizeChanged(...)\n");
  if (!::IsUserLoggedIn() || !m_actBar.GetSafeHwnd()) return 1;
  const CString size = BarIconSizeText(barprops::Long(m_actBar.GetControlDispatch(), kBarIconSize, -1));
  if (size == m_sIconSize) return 1;
  CCorvaneApp* app = App();
  if (app) app->DoWaitCursor(1);
  m_actbarUtils.UpdateIconsForTool(-1, size, TRUE, TRUE, nullptr);
  SyncToggleToolIcons();
  if (app) app->DoWaitCursor(-1);
  m_actBar.RecalcLayout();
  barprops::SetBool(m_actBar.GetControlDispatch(), kBarProperty196, FALSE);
  m_settingCustInfo.bSpecChanged = 1;
  SetIconSizeLayout(size);
  WriteSkylUIValue(u"IconSize", size);
  m_sIconSize = size;
  if (app) app->IconSizeChanged(size);
  return 1;
}

// --- The picture folder's displays: combo box or one tool each ---

LRESULT CMainFrame::ComboPicChange(WPARAM wParam, LPARAM) {
  TRACE(u"CMainFrame::ComboPicChange(...)\n");
  BSTR chosen = reinterpret_cast<BSTR>(wParam);
  if (!chosen) return 1;
  const CString title(chosen);
  SysFreeString(chosen);
  if (title.IsEmpty()) return 1;
  const std::vector<CString>& titles = m_actbarUtils.m_picCaptions;
  const std::vector<CString>& files = m_actbarUtils.m_picFiles;
  for (size_t i = 0; i < titles.size() && i < files.size(); ++i) {
    if (titles[i] != title) continue;
    const CString folder = m_filePathGen.GetPicSpecFolderPath(FALSE);
    if (folder.IsEmpty()) break;
    const CString path = folder + u"\\" + files[i];
    if (fileutil::FileExists(path)) {
      // The combo keeps the chosen entry while the display opens.
      m_actbarUtils.m_bComboOpening = TRUE;
      OpenDocumentFileHelper(path, 1, 0, 1, 1);
      m_actbarUtils.m_bComboOpening = FALSE;
    } else {
      DoPicSpecFolderBrowsing(0);
      CAppServices* services = GetAppServices();
      m_actbarUtils.SelectProcessDisplayComboboxFileName(services ? services->GetLoadedViewFile() : CString());
    }
    break;
  }
  return 1;
}

LRESULT CMainFrame::PicStateUpdate(WPARAM wParam, LPARAM lParam) {
  TRACE(u"CMainFrame::PicStateUpdate(...)\n");
  if (!m_toolInitializations.InitPicFilesComboBox()) {
    DoPicSpecFolderBrowsing(0);
    return 1;
  }
  const BOOL stored = lParam == 1;
  const int state = stored ? static_cast<int>(wParam) : m_iPDCombobox;
  CActBarTool& combo = m_toolInitializations.m_cmbProcessDisplays;
  if (stored) {
    m_iPDCombobox = state;
    WriteSkylUIValue(u"PDCombobox", CString::Formatted(u"%d", state));
  } else if (state == 1) {
    combo.SetVisible(TRUE);
  } else {
    combo.SetVisible(FALSE);
    combo.InvokeHelper(barctl::kComboClear, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
  }
  m_actbarUtils.EmptyPicSpecificMenuItems(state == 1 ? 0 : 1);
  DoPicSpecFolderBrowsing(0);
  if (state == 1) {
    CAppServices* services = GetAppServices();
    m_actbarUtils.SelectProcessDisplayComboboxFileName(services ? services->GetLoadedViewFile() : CString());
  }
  if (stored && m_actBar.GetSafeHwnd()) m_actBar.RecalcLayout();
  return 1;
}
