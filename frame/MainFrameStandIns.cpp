// CMainFrame: stand-ins for the work of later areas that the message dispatch calls. Each records its call
// and does nothing else, so that the dispatch can be built and tested before that work exists; the areas
// that build the real work replace these definitions (and their declarations in the header's dispatch
// block).

#include "frame/MainFrame.h"

#include "app/CorvaneApp.h"

#include "platform/com/DispArgs.h"

namespace {

CString Call(const char16_t* name, std::initializer_list<long> args) {
  CString text(name);
  text += u"(";
  bool first = true;
  for (const long value : args) {
    if (!first) text += u",";
    text += CString::Formatted(u"%ld", value);
    first = false;
  }
  return text + u")";
}

}  // namespace

void CMainFrame::Record(const CString& call) { m_standInCalls.push_back(call); }

// ---- posted-message, start-up, custom-command and gesture handlers ----

LRESULT CMainFrame::EABCommunicationCallbackFunc(WPARAM wParam, LPARAM lParam) {
  Record(Call(u"EABCommunicationCallbackFunc", {static_cast<long>(wParam), static_cast<long>(lParam)}));
  return 1;
}

LRESULT CMainFrame::EABCommunicationCallbackFuncHelper(WPARAM wParam, LPARAM lParam) {
  Record(Call(u"EABCommunicationCallbackFuncHelper", {static_cast<long>(wParam), static_cast<long>(lParam)}));
  return 1;
}

LRESULT CMainFrame::OnListToolStatesMsg(WPARAM wParam, LPARAM lParam) {
  Record(Call(u"OnListToolStatesMsg", {static_cast<long>(wParam), static_cast<long>(lParam)}));
  return 1;
}

LRESULT CMainFrame::HandleLogoutEventMsg(WPARAM wParam, LPARAM lParam) {
  Record(Call(u"HandleLogoutEventMsg", {static_cast<long>(wParam), static_cast<long>(lParam)}));
  return 1;
}

LRESULT CMainFrame::StatusbarTimeUpdateCallbackFunc(WPARAM wParam, LPARAM lParam) {
  Record(Call(u"StatusbarTimeUpdateCallbackFunc", {static_cast<long>(wParam), static_cast<long>(lParam)}));
  return 1;
}

LRESULT CMainFrame::ShortCutFilesShadowing(WPARAM wParam, LPARAM lParam) {
  Record(Call(u"ShortCutFilesShadowing", {static_cast<long>(wParam), static_cast<long>(lParam)}));
  return 1;
}

LRESULT CMainFrame::PGVersionInfoMsg(WPARAM wParam, LPARAM lParam) {
  Record(Call(u"PGVersionInfoMsg", {static_cast<long>(wParam), static_cast<long>(lParam)}));
  return 1;
}

LRESULT CMainFrame::OnActivateAppForLumen(WPARAM wParam, LPARAM lParam) {
  Record(Call(u"OnActivateAppForLumen", {static_cast<long>(wParam), static_cast<long>(lParam)}));
  return 1;
}

LRESULT CMainFrame::OnEnableToolsFromStatesMsg(WPARAM wParam, LPARAM lParam) {
  Record(Call(u"OnEnableToolsFromStatesMsg", {static_cast<long>(wParam), static_cast<long>(lParam)}));
  return 1;
}

LRESULT CMainFrame::OnProcessDisplayCycleRefresh(WPARAM wParam, LPARAM lParam) {
  Record(Call(u"OnProcessDisplayCycleRefresh", {static_cast<long>(wParam), static_cast<long>(lParam)}));
  return 1;
}

LRESULT CMainFrame::OnShowMessageBox(WPARAM wParam, LPARAM lParam) {
  Record(Call(u"OnShowMessageBox", {static_cast<long>(wParam), static_cast<long>(lParam)}));
  return 1;
}

LRESULT CMainFrame::OnDialogCommand(WPARAM wParam, LPARAM lParam) {
  Record(Call(u"OnDialogCommand", {static_cast<long>(wParam), static_cast<long>(lParam)}));
  return 1;
}

LRESULT CMainFrame::OnAorRequestMsg(WPARAM wParam, LPARAM lParam) {
  Record(Call(u"OnAorRequestMsg", {static_cast<long>(wParam), static_cast<long>(lParam)}));
  return 1;
}

LRESULT CMainFrame::OnAorRequestCancelMsg(WPARAM wParam, LPARAM lParam) {
  Record(Call(u"OnAorRequestCancelMsg", {static_cast<long>(wParam), static_cast<long>(lParam)}));
  return 1;
}

LRESULT CMainFrame::CustCmdManage(WPARAM wParam, LPARAM lParam) {
  Record(Call(u"CustCmdManage", {static_cast<long>(wParam), static_cast<long>(lParam)}));
  return 1;
}

LRESULT CMainFrame::CustCmdEdit(WPARAM wParam, LPARAM lParam) {
  Record(Call(u"CustCmdEdit", {static_cast<long>(wParam), static_cast<long>(lParam)}));
  return 1;
}

LRESULT CMainFrame::CustCmdRemove(WPARAM wParam, LPARAM lParam) {
  Record(Call(u"CustCmdRemove", {static_cast<long>(wParam), static_cast<long>(lParam)}));
  return 1;
}

LRESULT CMainFrame::CustCmdCreateNew(WPARAM wParam, LPARAM lParam) {
  Record(Call(u"CustCmdCreateNew", {static_cast<long>(wParam), static_cast<long>(lParam)}));
  return 1;
}

LRESULT CMainFrame::CustCmdConfigureMenuAccess(WPARAM wParam, LPARAM lParam) {
  Record(Call(u"CustCmdConfigureMenuAccess", {static_cast<long>(wParam), static_cast<long>(lParam)}));
  return 1;
}

LRESULT CMainFrame::CustCmdConfigurePgListViewAccess(WPARAM wParam, LPARAM lParam) {
  Record(Call(u"CustCmdConfigurePgListViewAccess", {static_cast<long>(wParam), static_cast<long>(lParam)}));
  return 1;
}

LRESULT CMainFrame::CustCmdRemoveMenuAccess(WPARAM wParam, LPARAM lParam) {
  Record(Call(u"CustCmdRemoveMenuAccess", {static_cast<long>(wParam), static_cast<long>(lParam)}));
  return 1;
}

LRESULT CMainFrame::CustCmdRemovePgListViewAccess(WPARAM wParam, LPARAM lParam) {
  Record(Call(u"CustCmdRemovePgListViewAccess", {static_cast<long>(wParam), static_cast<long>(lParam)}));
  return 1;
}

LRESULT CMainFrame::CustCmdConfigMenuAccessGroupLevel(WPARAM wParam, LPARAM lParam) {
  Record(Call(u"CustCmdConfigMenuAccessGroupLevel", {static_cast<long>(wParam), static_cast<long>(lParam)}));
  return 1;
}

LRESULT CMainFrame::CustCmdRemoveMenuAccessGroupLevel(WPARAM wParam, LPARAM lParam) {
  Record(Call(u"CustCmdRemoveMenuAccessGroupLevel", {static_cast<long>(wParam), static_cast<long>(lParam)}));
  return 1;
}

LRESULT CMainFrame::CustCmdView(WPARAM wParam, LPARAM lParam) {
  Record(Call(u"CustCmdView", {static_cast<long>(wParam), static_cast<long>(lParam)}));
  return 1;
}

LRESULT CMainFrame::SemigraphicsToolSizeConfig(WPARAM wParam, LPARAM lParam) {
  Record(Call(u"SemigraphicsToolSizeConfig", {static_cast<long>(wParam), static_cast<long>(lParam)}));
  return 1;
}

LRESULT CMainFrame::ChangeIconSize(WPARAM wParam, LPARAM lParam) {
  Record(Call(u"ChangeIconSize", {static_cast<long>(wParam), static_cast<long>(lParam)}));
  return 1;
}

LRESULT CMainFrame::IconSizeChanged(WPARAM wParam, LPARAM lParam) {
  Record(Call(u"IconSizeChanged", {static_cast<long>(wParam), static_cast<long>(lParam)}));
  return 1;
}

LRESULT CMainFrame::ComboPicChange(WPARAM wParam, LPARAM lParam) {
  Record(Call(u"ComboPicChange", {static_cast<long>(wParam), static_cast<long>(lParam)}));
  return 1;
}

LRESULT CMainFrame::PicStateUpdate(WPARAM wParam, LPARAM lParam) {
  Record(Call(u"PicStateUpdate", {static_cast<long>(wParam), static_cast<long>(lParam)}));
  return 1;
}

LRESULT CMainFrame::ToolFontSizeConfig(WPARAM wParam, LPARAM lParam) {
  Record(Call(u"ToolFontSizeConfig", {static_cast<long>(wParam), static_cast<long>(lParam)}));
  return 1;
}

LRESULT CMainFrame::OnViewPanGes(WPARAM wParam, LPARAM lParam) {
  Record(Call(u"OnViewPanGes", {static_cast<long>(wParam), static_cast<long>(lParam)}));
  return 1;
}

LRESULT CMainFrame::OnViewZoomInGes(WPARAM wParam, LPARAM lParam) {
  Record(Call(u"OnViewZoomInGes", {static_cast<long>(wParam), static_cast<long>(lParam)}));
  return 1;
}

LRESULT CMainFrame::OnViewZoomOutGes(WPARAM wParam, LPARAM lParam) {
  Record(Call(u"OnViewZoomOutGes", {static_cast<long>(wParam), static_cast<long>(lParam)}));
  return 1;
}

LRESULT CMainFrame::OnViewStoreZoomAreaGes(WPARAM wParam, LPARAM lParam) {
  Record(Call(u"OnViewStoreZoomAreaGes", {static_cast<long>(wParam), static_cast<long>(lParam)}));
  return 1;
}

LRESULT CMainFrame::OnViewZoomResetGes(WPARAM wParam, LPARAM lParam) {
  Record(Call(u"OnViewZoomResetGes", {static_cast<long>(wParam), static_cast<long>(lParam)}));
  return 1;
}

// ---- what the window procedure and the timers call ----

void CMainFrame::DoIniStuffOptionsCallback() { Record(u"DoIniStuffOptionsCallback()"); }
void CMainFrame::RefreshApplicationPicturesToolbar() { Record(u"RefreshApplicationPicturesToolbar()"); }

void CMainFrame::DoMainCurrent(int a, int b, int c, int d, int e, int f) {
  Record(Call(u"DoMainCurrent", {a, b, c, d, e, f}));
  // The least of it until the views' own set-up lands: a list view shown gives way to the process display.
  CCorvaneApp* app = App();
  if (app && app->m_currentView != CCorvaneApp::kProcessDisplaySlot) SwitchToListView(0, -1, 0, 0, 1, 1, 1, 1, 1, 0, 1);
}

void CMainFrame::OnFullscreenClose() { Record(u"OnFullscreenClose()"); }
BOOL CMainFrame::IsStartedAppRunning(int, BOOL) { return FALSE; }

void CMainFrame::OnViewResetIconsHelper(int a, int b, int c, int d) {
  Record(Call(u"OnViewResetIconsHelper", {a, b, c, d}));
}

void CMainFrame::OnViewZoomInHelper(int action, LONG x1, LONG y1, LONG x2, LONG y2, LONG coordSystem, double) {
  Record(Call(u"OnViewZoomInHelper", {action, x1, y1, x2, y2, coordSystem}));
}

void CMainFrame::OnViewZoomOutHelper(int action, LONG x1, LONG y1, LONG x2, LONG y2, LONG coordSystem, double) {
  Record(Call(u"OnViewZoomOutHelper", {action, x1, y1, x2, y2, coordSystem}));
}

void CMainFrame::LogoutCleaning(int a, int b, int c) { Record(Call(u"LogoutCleaning", {a, b, c})); }
void CMainFrame::ReportWindowChanged(int flag) { Record(Call(u"ReportWindowChanged", {flag})); }
void CMainFrame::SetColorValuesToVKEPL(int a, int b, int c) { Record(Call(u"SetColorValuesToVKEPL", {a, b, c})); }
void CMainFrame::ReportDisplayChanged() { Record(u"ReportDisplayChanged()"); }
void CMainFrame::ReportZoomChanged() { Record(u"ReportZoomChanged()"); }
void CMainFrame::SetupViewScrollbars() { Record(u"SetupViewScrollbars()"); }

// The view answers whether the cursor is over the shown display; until then it counts as over it.
BOOL CMainFrame::IsCursorOverDisplay() { return TRUE; }

void CMainFrame::UpdateNoteMarkerObjectsOnTheView(const CString& display) {
  Record(CString::Formatted(u"UpdateNoteMarkerObjectsOnTheView(%s)", display));
}

void CMainFrame::DestroyNoteMarkerDialogs() { Record(u"DestroyNoteMarkerDialogs()"); }
BOOL CMainFrame::ProcessGestureMessage(WPARAM, LPARAM) { return FALSE; }
void CMainFrame::EnableSingleFingerPan() {}
void CMainFrame::ResetAlarmRowAndIndicators() {}

// ---- the bar's events ----

void CMainFrame::OnActiveBarToolClick(CDispArgs&) { Record(u"OnActiveBarToolClick"); }

void CMainFrame::OnActiveBarCustomizationBegin(CDispArgs&) { Record(u"OnActiveBarCustomizationBegin"); }

void CMainFrame::OnActiveBarCustomizationEnd(CDispArgs&) { Record(u"OnActiveBarCustomizationEnd"); }

void CMainFrame::OnActiveBarFileDrop(CDispArgs&) { Record(u"OnActiveBarFileDrop"); }

void CMainFrame::OnActiveBarBandReset(CDispArgs&) { Record(u"OnActiveBarBandReset"); }

void CMainFrame::OnActiveBarToolGotFocus(CDispArgs&) { Record(u"OnActiveBarToolGotFocus"); }

void CMainFrame::OnActiveBarToolLostFocus(CDispArgs&) { Record(u"OnActiveBarToolLostFocus"); }

void CMainFrame::OnActiveBarKeyDown(CDispArgs&) { Record(u"OnActiveBarKeyDown"); }

void CMainFrame::OnActiveBarKeyUp(CDispArgs&) { Record(u"OnActiveBarKeyUp"); }

void CMainFrame::OnActiveBarCustomizeToolClick(CDispArgs&) { Record(u"OnActiveBarCustomizeToolClick"); }

void CMainFrame::OnActiveBarToolReset(CDispArgs&) { Record(u"OnActiveBarToolReset"); }

void CMainFrame::OnActiveBarMenuItemEnter(CDispArgs&) { Record(u"OnActiveBarMenuItemEnter"); }

void CMainFrame::OnActiveBarMenuItemExit(CDispArgs&) { Record(u"OnActiveBarMenuItemExit"); }

void CMainFrame::OnActiveBarMouseEnter(CDispArgs&) { Record(u"OnActiveBarMouseEnter"); }

void CMainFrame::OnActiveBarMouseExit(CDispArgs&) { Record(u"OnActiveBarMouseExit"); }

void CMainFrame::OnActiveBarComboDrop(CDispArgs&) { Record(u"OnActiveBarComboDrop"); }

void CMainFrame::OnActiveBarComboSelChange(CDispArgs&) { Record(u"OnActiveBarComboSelChange"); }

void CMainFrame::OnActiveBarToolComboClose(CDispArgs&) { Record(u"OnActiveBarToolComboClose"); }

void CMainFrame::OnActiveBarBandOpen(CDispArgs& args) {
  OnActiveBarBandOpen(args.Dispatch(0), args.Count() > 1 ? args.Dispatch(1) : nullptr);
}

void CMainFrame::OnActiveBarBandClose(CDispArgs& args) { OnActiveBarBandClose(args.Dispatch(0)); }

void CMainFrame::OnActiveBarBandMove(CDispArgs& args) { OnActiveBarBandMove(args.Dispatch(0)); }

void CMainFrame::OnActiveBarNewToolbar(CDispArgs&) { Record(u"OnActiveBarNewToolbar"); }

void CMainFrame::OnActiveBarChildBandChange(CDispArgs&) { Record(u"OnActiveBarChildBandChange"); }

void CMainFrame::OnActiveBarNavBarCustomize(CDispArgs&) { Record(u"OnActiveBarNavBarCustomize"); }

void CMainFrame::OnActiveBarCustomizeLargeIconChange(CDispArgs&) { Record(u"OnActiveBarCustomizeLargeIconChange"); }

void CMainFrame::OnActiveBarCustomizeToolAdded(CDispArgs&) { Record(u"OnActiveBarCustomizeToolAdded"); }

void CMainFrame::OnActiveBarError(CDispArgs&) { Record(u"OnActiveBarError"); }

void CMainFrame::OnActiveBarWhatsThisHelp(CDispArgs&) { Record(u"OnActiveBarWhatsThisHelp"); }

void CMainFrame::OnActiveBarCustomizeIconSizeChange(CDispArgs&) { Record(u"OnActiveBarCustomizeIconSizeChange"); }

void CMainFrame::OnActiveBarCustomizeIconPaste(CDispArgs&) { Record(u"OnActiveBarCustomizeIconPaste"); }

void CMainFrame::OnActiveBarCustomizeToolbarRenamed(CDispArgs&) { Record(u"OnActiveBarCustomizeToolbarRenamed"); }

void CMainFrame::OnActiveBarCustomizeToolbarDeleted(CDispArgs&) { Record(u"OnActiveBarCustomizeToolbarDeleted"); }

void CMainFrame::OnActiveBarCustomizeToolbarCreated(CDispArgs&) { Record(u"OnActiveBarCustomizeToolbarCreated"); }

void CMainFrame::OnActiveBarToolOpen(CDispArgs&) { Record(u"OnActiveBarToolOpen"); }

void CMainFrame::OnActiveBarToolClose(CDispArgs&) { Record(u"OnActiveBarToolClose"); }
