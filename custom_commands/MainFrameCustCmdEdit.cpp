// CMainFrame: the custom command of the tool being customized: setting, editing and viewing it in the dialog
// of its kind (CCustCmdEditor), removing it, and copying the tool as a new user tool.

#include "frame/MainFrame.h"

#include "commandbar/BarProps.h"
#include "controls/ActBarBand.h"
#include "controls/ActBarTool.h"
#include "custom_commands/CustCmdEditor.h"
#include "platform/trace/Trace.h"
#include "protocol/BarIds.h"

#include <algorithm>

namespace {

// Changes the custom command of the tool being customized. Setting, editing and viewing meet in
// CustCmdManage, which runs CCustCmdEditor for the requested kind, while kind 0 leads to
// CustCmdRemove. CustCmdCreateNew works apart from these: it copies the tool, gives the copy its
// own id and name and an empty command, and inserts it in the band of the original.
constexpr UINT kCommandDefinitionsLost = 1020;
constexpr LONG kPopupBandType = 2;
constexpr const char16_t* kBuiltInMenus = u"Built-in Menus";

}  // namespace

LRESULT CMainFrame::CustCmdManage(WPARAM wParam, LPARAM lParam) {
  TRACE(u"CMainFrame::CustCmdManage(%d, %d)\n", static_cast<int>(wParam), static_cast<int>(lParam));
  const int kind = static_cast<int>(wParam);
  if (kind == 0) return CustCmdRemove(0, 0);
  // Kinds outside the editor's range are dropped here, before a tool is fetched or a dialog can
  // open.
  if (kind < kCustCmdOpenDisplay || kind > kCustCmdVKeplVso) return 1;
  CActBarTool tool(m_custCmdManager.GetCustomizeTool());
  if (tool.IsEmpty()) return 1;
  CCustCmdEditor(*this, lParam != 0).Run(kind);
  return 1;
}

LRESULT CMainFrame::CustCmdEdit(WPARAM, LPARAM) {
  TRACE(u"CMainFrame::CustCmdEdit(...)\n");
  CString command;
  const int kind = m_custCmdManager.GetIndexBasedOnCMD(command);
  // The kind comes from the command the tool already has; -1 means none was recognised, and then
  // there is nothing to edit. The 0 opens the editor for changes, where CustCmdView passes 1.
  if (kind != -1) CustCmdManage(static_cast<WPARAM>(kind), 0);
  return 1;
}

LRESULT CMainFrame::CustCmdView(WPARAM, LPARAM) {
  TRACE(u"CMainFrame::CustCmdView(...)\n");
  CString command;
  const int kind = m_custCmdManager.GetIndexBasedOnCMD(command);
  if (kind != -1) CustCmdManage(static_cast<WPARAM>(kind), 1);
  return 1;
}

LRESULT CMainFrame::CustCmdRemove(WPARAM, LPARAM) {
  TRACE(u"CMainFrame::CustCmdRemove(...)\n");
  CActBarTool tool(m_custCmdManager.GetCustomizeTool());
  if (tool.IsEmpty() || tool.GetText().IsEmpty()) return 1;
  if (DoMessageBoxId(kCommandDefinitionsLost, MB_YESNO | MB_ICONEXCLAMATION) != IDYES) return 1;
  m_custCmdManager.SetCustToolText(CString(), nullptr);
  m_settingCustInfo.bSpecChanged = 1;
  // The user has already agreed to lose the command, so the 1 makes the access removal show a
  // notice instead of a second question.
  if (m_custCmdManager.CheckAuthLevelDefinedCurrentCustomizeTool(tool)) CustCmdRemoveMenuAccessGroupLevel(0, 1);
  m_custCmdManager.HandleCustomCommandLocalizationRemovals(tool, nullptr);
  return 1;
}

LRESULT CMainFrame::CustCmdCreateNew(WPARAM, LPARAM) {
  TRACE(u"CMainFrame::CustCmdCreateNew(...)\n");
  CActBarTool tool(m_custCmdManager.GetCustomizeTool());
  if (tool.IsEmpty()) return 1;
  // Stays -1 when no free id is found, and the copying then ends before anything is created.
  LONG id = -1;
  const CString name = m_actbarUtils.GetUserCustUniqueToolIdAndName(id, GetActBarPtr());
  if (id == -1) return 1;
  int inChild = 0;
  CActBarBand band(FindBandOfTool(tool, inChild, GetActBarPtr()));
  if (band.IsEmpty()) return 1;
  const COleDispatchDriver tools(band.GetTools());
  LPDISPATCH copied = nullptr;
  tool.InvokeHelper(barctl::kToolCopy, DISPATCH_METHOD, VT_DISPATCH, &copied, nullptr);
  CActBarTool copy(copied);
  if (copy.IsEmpty() || tools.IsEmpty()) return 1;

  // A copy of a built-in menu, or of a tool that opens a popup, opens a popup of its own.
  const BOOL builtInMenu = copy.GetCategory() == kBuiltInMenus;
  if (builtInMenu || !copy.GetSubBand().IsEmpty()) {
    // The popup joins the child bands of the band found when the tool sits in a child band, and
    // otherwise the bands of the bar itself.
    const COleDispatchDriver bands(inChild ? barprops::GetDispatch(band, barctl::kBandChildBands)
                                           : GetActBarPtr()->GetBands());
    if (!bands.IsEmpty()) {
      LPDISPATCH added = nullptr;
      bands.InvokeHelper(barctl::kAdd, DISPATCH_METHOD, VT_DISPATCH, &added, VTS_BSTR, name);
      const COleDispatchDriver popup(added);
      if (builtInMenu) m_settingCustInfo.m_prevBandsInfo.push_back(name);
      if (!popup.IsEmpty()) barprops::SetLong(popup, barctl::kBandType, kPopupBandType);
    }
    // The tool refers to its popup by name, so the new name must match the one the band was added
    // under; the copy would otherwise keep pointing to the original's popup.
    barprops::SetText(copy, barctl::kToolSubBand, name);
  }

  // Until here the copy carries the id and name of its original, which two tools must not share.
  barprops::SetLong(copy, barctl::kToolId, id);
  barprops::SetText(copy, barctl::kToolName, name);
  // A copy of a checked tool would otherwise start out checked.
  if (barprops::GetBool(copy, barctl::kToolChecked)) barprops::SetBool(copy, barctl::kToolChecked, FALSE);
  m_actbarUtils.EnableActbarItem(copy, TRUE, FALSE);
  SetIconToolInfo(copy, u"PASTED_ICON");
  barprops::SetText(copy, barctl::kToolTip, CString());
  barprops::SetText(copy, barctl::kToolDescription, CString());
  m_custCmdManager.SetCustToolText(CString(), copy);
  copy.InvokeHelper(barctl::kToolTag, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_VARIANT,
                    static_cast<const VARIANT&>(COleVariant(CString())));

  // Inserted only now, when the copy has its final id, name and texts, so the band never holds a
  // second tool with the original's identity.
  tools.InvokeHelper(barctl::kInsertAt, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4 VTS_DISPATCH, -1L,
                     copy.m_lpDispatch);
  m_actBar.RefreshTool(copy);
  m_actBar.RecalcLayout();
  m_settingCustInfo.bSpecChanged = 1;
  return 1;
}
