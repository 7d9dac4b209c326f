// CMainFrame: the bar's small events. The two resets, the menu item and pointer events, the navigation
// bar's page change, the customize dialog's icon options, the bar's error report and the drop-down tools.
// Every object the bar hands in is borrowed; a missing one makes the handler do nothing.

#include "frame/MainFrame.h"

#include "app/CorvaneApp.h"
#include "commandbar/BarProps.h"
#include "controls/ActBarTool.h"
#include "platform/com/DispArgs.h"
#include "platform/com/OleDispatchException.h"
#include "platform/trace/Trace.h"
#include "platform/ui/WinApi.h"
#include "protocol/BarIds.h"
#include "view/CorvaneView.h"

namespace {

constexpr UINT kRevertToSavedLayout = 62460;
constexpr UINT kResetSelectedItem = 1030;
constexpr UINT kItemReset = 432;

using barprops::Text;

LONG ToolId(LPDISPATCH tool) {
  try {
    return barprops::GetLong(tool, barctl::kToolId);
  } catch (const COleException&) {
    return -1;
  }
}

}  // namespace

BOOL CMainFrame::ResetAllowedNow() { return !RefusedInFullScreenOrLight(); }

void CMainFrame::OnActiveBarBandReset(CDispArgs& args) { OnActiveBarBandReset(args.String(0)); }

void CMainFrame::OnActiveBarBandReset(const CString&) {
  TRACE(u"CMainFrame::OnActiveBarBandReset(...)\n");
  if (!ResetAllowedNow()) return;
  if (DoMessageBoxId(kRevertToSavedLayout, MB_YESNO | MB_ICONEXCLAMATION) != IDYES) return;
  SaveWindowPlacementsInfo(1);
  UpdateViewInfoFields(7, -1, -1, -1, -1);
  ReloadLayoutAfterBandReset();
  if (m_actBar.GetSafeHwnd()) m_actBar.RecalcLayout();
}

void CMainFrame::OnActiveBarToolReset(CDispArgs& args) { OnActiveBarToolReset(args.Dispatch(0)); }

void CMainFrame::OnActiveBarToolReset(LPDISPATCH tool) {
  TRACE(u"CMainFrame::OnActiveBarToolReset(...)\n");
  if (!tool) return;
  if (!ResetAllowedNow()) return;
  if (DoMessageBoxId(kResetSelectedItem, MB_YESNO | MB_ICONEXCLAMATION) != IDYES) return;
  const BOOL restored = RestoreToolDefs(tool, FALSE, TRUE);
  // The tool's own rights go with its definition, whether or not the definition came back.
  if (m_custCmdManager.CheckAuthLevelDefinedCurrentCustomizeTool(tool)) CustCmdRemoveMenuAccessGroupLevel(0, 0);
  if (!restored) return;
  if (m_actBar.GetSafeHwnd()) m_actBar.RecalcLayout();
  m_settingCustInfo.bSpecChanged = 1;
  DoMessageBoxId(kItemReset, MB_OK | MB_ICONINFORMATION);
}

void CMainFrame::OnActiveBarKeyDown(CDispArgs&) { TRACE(u"CMainFrame::OnActiveBarKeyDown(...)\n"); }
void CMainFrame::OnActiveBarKeyUp(CDispArgs&) { TRACE(u"CMainFrame::OnActiveBarKeyUp(...)\n"); }

void CMainFrame::OnActiveBarMenuItemEnter(CDispArgs& args) {
  TRACE(u"CMainFrame::OnActiveBarMenuItemEnter(...)\n");
  LPDISPATCH tool = args.Dispatch(0);
  if (!tool) return;
  m_sMenuItemEntered = Text(tool, barctl::kToolName);
}

void CMainFrame::OnActiveBarMenuItemExit(CDispArgs& args) {
  TRACE(u"CMainFrame::OnActiveBarMenuItemExit(...)\n");
  if (!args.Dispatch(0)) return;
  m_sMenuItemEntered.Empty();
}

void CMainFrame::OnActiveBarMouseEnter(CDispArgs& args) { OnActiveBarMouseEnter(args.Dispatch(0)); }

void CMainFrame::OnActiveBarMouseEnter(LPDISPATCH tool) {
  TRACE(u"CMainFrame::OnActiveBarMouseEnter(...)\n");
  if (!tool) return;
  const LONG id = ToolId(tool);
  CActBarTool& pictureMenu = m_toolInitializations.m_miPictureSpecific;
  if (pictureMenu.m_lpDispatch && ToolId(pictureMenu.m_lpDispatch) == id) UpdatePictureSpecificMenu(0);
  CCorvaneApp* app = App();
  if (CCorvaneView* view = app ? app->GetCorvaneView() : nullptr) {
    // A press that began on the display does not go on across the bar.
    view->m_pressPoint = {CCorvaneView::kUnset, CCorvaneView::kUnset};
    view->m_trackingStart = {CCorvaneView::kUnset, CCorvaneView::kUnset};
    view->m_trackingRect = {0, 0, 0, 0};
  }
  TRACE(u"Tool info: toolid=%d, toolname=%s\n", static_cast<int>(id), Text(tool, barctl::kToolName));
}

void CMainFrame::OnActiveBarMouseExit(CDispArgs& args) {
  TRACE(u"CMainFrame::OnActiveBarMouseExit(...)\n");
  LPDISPATCH tool = args.Dispatch(0);
  if (!tool) return;
  TRACE(u"Tool info: toolid=%d, toolname=%s\n", static_cast<int>(ToolId(tool)), Text(tool, barctl::kToolName));
}

void CMainFrame::OnActiveBarNewToolbar(CDispArgs& args) {
  TRACE(u"CMainFrame::OnActiveBarNewToolbar(...)\n");
  if (!args.Dispatch(0)) return;
  m_settingCustInfo.bNewToolbarPending = 1;
}

void CMainFrame::OnActiveBarChildBandChange(CDispArgs& args) { OnActiveBarChildBandChange(args.Dispatch(0)); }

void CMainFrame::OnActiveBarChildBandChange(LPDISPATCH band) {
  TRACE(u"CMainFrame::OnActiveBarChildBandChange(...)\n");
  if (!band) return;
  SwitchToNavigationPage(Text(band, barctl::kBandName));
}

void CMainFrame::SwitchToNavigationPage(const CString& name) {
  CCorvaneApp* app = App();
  if (name == u"tbNavProcessDisplay") {
    TRACE(u"CMainFrame::OnMainCurrent()\n");
    DoMainCurrent(1, 1, 1, 1, 1, 1);
    if (app) app->SetCVWindowTitle();
  } else if (name == u"tbNavAlarmDisplayTemp1") {
    OnRalarmlistAlarmlisttemplate1();
  } else if (name == u"tbNavAlarmDisplayTemp2") {
    OnRalarmlistAlarmlisttemplate2();
  } else if (name == u"tbNavEventDisplay") {
    OnReportsEventlist();
  } else if (name == u"tbNavBlockingDisplay") {
    OnReportsBlockinglist();
  } else if (name == u"tbNavUalgDisplay") {
    OnReportsUallist();
  } else if (name == u"tbNavTrendsDisplay") {
    OnReportsTrends();
  } else if (name == u"tbNavMeasReportsDisplay") {
    OnReportsMeasurementReports();
  } else {
    OnCustomDisplayImpl(CGenericDisplay::GetCustomDisplayIndex(name, TRUE), {1, 1, 1, 1, 1, 1, 1, 1});
  }
}

void CMainFrame::OnActiveBarNavBarCustomize(CDispArgs& args) {
  LPDISPATCH tool = args.Dispatch(0);
  if (!tool) return;
  TRACE(u"CMainFrame::OnActiveBarNavBarCustomize(...), clicked=%s\n", Text(tool, barctl::kToolCaption));
}

void CMainFrame::OnActiveBarCustomizeLargeIconChange(CDispArgs& args) {
  TRACE(u"CMainFrame::OnActiveBarCustomizeLargeIconChange(...)\n");
  LPDISPATCH value = args.Dispatch(0);
  if (!value) return;
  IDispatch* returnBool = nullptr;
  if (FAILED(value->QueryInterface(barctl::ReturnValueIid(), reinterpret_cast<void**>(&returnBool))) || !returnBool) return;
  try {
    COleDispatchDriver(returnBool, FALSE).SetProperty(0, VT_BOOL, TRUE);
    ::PostMessage(m_hWnd, wm::kIconSizeChanged, 0, 0);
  } catch (const COleException&) {
    TRACE(u"CMainFrame::OnActiveBarCustomizeLargeIconChange, setting the value FAILED\n");
  }
  returnBool->Release();
}

void CMainFrame::OnActiveBarCustomizeIconSizeChange(CDispArgs&) {
  TRACE(u"CMainFrame::OnActiveBarCustomizeIconSizeChange(...)\n");
  ::PostMessage(m_hWnd, wm::kIconSizeChanged, 0, 0);
}

void CMainFrame::OnActiveBarError(CDispArgs& args) {
  TRACE(u"CMainFrame::OnActiveBarError(...)\n");
  const CString description = Text(args.Count() > 1 ? args.Dispatch(1) : nullptr, 0);
  const long number = args.Count() > 0 ? static_cast<long>(args.Short(0)) : 0;
  const long scode = args.Count() > 2 ? static_cast<long>(args.Long(2)) : 0;
  const CString source = args.Count() > 3 ? args.String(3) : CString();
  // The bar's own errors are debugger output, written whether tracing is on or not (they are rare and otherwise
  // lost), but only while somebody reads it.
  platform::OutputDebuggerText(CString::Formatted(u"ActiveBarError: description=%s, source=%s, number=%ld, scode=%ld\n",
                                                  description, source, number, scode)
                                   .qstr());
}

void CMainFrame::OnActiveBarWhatsThisHelp(CDispArgs& args) {
  LPDISPATCH band = args.Dispatch(0);
  LPDISPATCH tool = args.Count() > 1 ? args.Dispatch(1) : nullptr;
  if (!band || !tool) return;
  TRACE(u"CMainFrame::OnActiveBarWhatsThisHelp(...), band=%s, tool=%s, helpid=%ld\n",
        Text(band, barctl::kToolCaption), Text(tool, barctl::kToolCaption),
        static_cast<long>(args.Count() > 2 ? args.Long(2) : 0));
}

void CMainFrame::OnActiveBarCustomizeToolbarRenamed(CDispArgs&) {
  TRACE(u"CMainFrame::OnActiveBarCustomizeToolbarRenamed(...)\n");
}

void CMainFrame::OnActiveBarToolOpen(CDispArgs& args) {
  TRACE(u"CMainFrame::OnActiveBarToolOpen(...)\n");
  LPDISPATCH tool = args.Dispatch(0);
  if (tool && Text(tool, barctl::kToolName) == u"cmbProcessDisplays") PicStateUpdate(1, 1);
}

void CMainFrame::OnActiveBarToolClose(CDispArgs& args) {
  TRACE(u"CMainFrame::OnActiveBarToolClose(...)\n");
  LPDISPATCH tool = args.Dispatch(0);
  if (tool && Text(tool, barctl::kToolName) == u"cmbProcessDisplays") PicStateUpdate(0, 1);
}
