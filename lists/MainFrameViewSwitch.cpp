// CMainFrame: the one entry that shows a view of a kind, the re-initialisation of the current view after a
// layout load or customization, the freeze pass over the controls that are not shown, and the per-control
// flags the switch handlers consult (parent still to be given, colour values sent).

#include "frame/MainFrame.h"

#include "app/CorvaneApp.h"
#include "platform/com/OleDispatchException.h"
#include "platform/trace/Trace.h"
#include "platform/ui/View.h"
#include "services/LoginHandlerState.h"

namespace {

constexpr int kAlarmTemplate1 = 1000;
constexpr int kAlarmTemplate2 = 1001;

// Positions in m_listControlParenting.
enum ParentFlag { kUalParent = 0, kBlockingParent, kEventParent, kAlarmParent, kTrendParent, kReportParent };

// A control call that fails is traced under the caller's name and skipped.
template <typename Call>
void Guarded(const char16_t* caller, Call call) {
  try {
    call();
  } catch (const COleDispatchException& e) {
    TRACE(u"%s, error message=%s\n", caller, e.m_strDescription.Left(255));
  } catch (const COleException&) {
    TRACE(u"%s FAILED\n", caller);
  }
}

// Deactivates a list whose window exists.
template <typename Control>
void Deactivate(Control& control) {
  if (!control.GetSafeHwnd()) return;
  Guarded(u"CMainFrame::ListControlsUpdateFreezing", [&] { control.SetActive(FALSE); });
}

// Freezes a trend or report control whose window exists: its frozen property goes to 1 when it reads 0.
template <typename Control>
void Freeze(Control& control) {
  if (!control.GetSafeHwnd()) return;
  Guarded(u"CMainFrame::ListControlsUpdateFreezing", [&] {
    if (control.GetFrozen() == 0) control.SetFrozen(1);
  });
}

}  // namespace

// ---- the one entry ----

void CMainFrame::SwitchToListView(int viewKind, int variant, BOOL o1, BOOL o2, BOOL o3, BOOL o4, BOOL o5, BOOL o6,
                                  BOOL o7, BOOL o8, BOOL o9) {
  TRACE(u"CMainFrame::SwitchToListView(%d, %d)\n", viewKind, variant);
  if (viewKind < -1 || viewKind == 7) return;
  if (viewKind <= 0) {
    DoMainCurrent(0, o2, o3, o6, o5, o7);
    return;
  }
  CCorvaneApp* app = App();
  if (app == nullptr) return;
  switch (viewKind) {
    case 1: {
      const int alarmTemplate = variant == -1 ? app->m_alarmListTemplate : variant;
      if (alarmTemplate == kAlarmTemplate1) OnRalarmlistAlarmlisttemplate1Impl({o1, o2, o3, o4, o5, o6, o7, o8, o9});
      else if (alarmTemplate == kAlarmTemplate2) OnRalarmlistAlarmlisttemplate2Impl({o1, o2, o3, o4, o5, o6, o7, o8, o9});
      return;
    }
    case 2: OnReportsEventlistImpl({o1, o2, o3, o4, o5, o6, o7, o8, o9}); return;
    case 3: OnReportsBlockinglistImpl({o1, o2, o3, o4, o5, o6, o7, o8, o9}); return;
    case 4:
    case 5: {
      const int mode = variant == -1 ? (viewKind == 4 ? app->m_trendsMode : app->m_reportsMode) : variant;
      if (mode != 0 && mode != 1) return;
      if (viewKind == 4) OnReportsTrendsImpl({o1, o2, mode, o3, o4, o5, o6, o7, o8, o9});
      else OnReportsReportsImpl({o1, o2, mode, o3, o4, o5, o6, o7, o8, o9});
      return;
    }
    // The user activity log always refreshes its information fields.
    case 6: OnReportsUallistImpl({o1, o2, o3, o4, o5, o6, o7, FALSE, o9}); return;
    default: OnCustomDisplayImpl(viewKind, {o1, o2, o3, o4, o5, o6, o7, o9}); return;
  }
}

void CMainFrame::ActivateListOfView(int viewKind) {
  CCorvaneApp* app = App();
  if (app == nullptr) return;
  Guarded(u"CMainFrame::ActivateListOfView", [&] {
    switch (viewKind) {
      case 1: if (app->m_alarmListCtl.GetSafeHwnd()) app->m_alarmListCtl.SetActive(TRUE); break;
      case 2: if (app->m_eventListCtl.GetSafeHwnd()) app->m_eventListCtl.SetActive(TRUE); break;
      case 3: if (app->m_blockingListCtl.GetSafeHwnd()) app->m_blockingListCtl.SetActive(TRUE); break;
      case 6: if (app->m_ualListCtl.GetSafeHwnd()) app->m_ualListCtl.SetActive(TRUE); break;
      default: break;
    }
  });
}

// ---- re-initialisation after a layout load or customization ----

void CMainFrame::DoInitializationsForCurrentView(BOOL saveViewConfig, BOOL loggedIn, BOOL updateTitle,
                                                 BOOL showNameInInfoField, BOOL notifyDisplayChanged,
                                                 BOOL skipInfoFieldsUpdate, BOOL resetPreconfiguration) {
  TRACE(u"CMainFrame::DoInitializationsForCurrentView(...)\n");
  CActBarTool& lock = m_toolInitializations.m_miVLockToolbars;
  if (loggedIn && !lock.IsEmpty() && !lock.GetChecked()) m_actbarUtils.FreezeToolbars(FALSE);
  m_actbarUtils.EnableAllActivebarTools(TRUE, TRUE, TRUE, TRUE);
  CCorvaneApp* app = App();
  if (loggedIn) {
    CommunicationAvailableMIInit();
    LoggedInMIInit();
  } else {
    if (app && app->m_loginHandler && app->m_loginHandler->m_connected) CommunicationAvailableMIInit();
    else CommunicationNotAvailableMIInit();
    NotLoggedInMIInit();
  }
  const int current = app ? app->m_currentView : -1;
  SwitchToListView(current, -1, IsUserLoggedIn(), saveViewConfig, FALSE, updateTitle, showNameInInfoField, FALSE,
                   notifyDisplayChanged, skipInfoFieldsUpdate, resetPreconfiguration);
  UpdateAuthorizations(loggedIn ? 1 : 0, -1, -1);
  if (loggedIn && !lock.IsEmpty() && lock.GetChecked()) m_actbarUtils.FreezeToolbars(TRUE);
}

// ---- the freeze pass ----

void CMainFrame::ListControlsUpdateFreezing(int viewKind) {
  TRACE(u"CMainFrame::ListControlsUpdateFreezing(%d)\n", viewKind);
  CCorvaneApp* app = App();
  if (app == nullptr) return;
  const BOOL loggedIn = IsUserLoggedIn();
  const BOOL saved = m_viewSwitchInProgress;
  m_viewSwitchInProgress = TRUE;
  const bool lists = viewKind == 1 || viewKind == 2 || viewKind == 4 || viewKind == 5;
  // Column order: alarm, event, trend, report, blocking, user activity log.
  if (viewKind != 1) {
    if (viewKind == 2) m_eventListFrozenBySwitch = FALSE;
    m_alarmListFrozenBySwitch = loggedIn;
    Deactivate(app->m_alarmListCtl);
  }
  if (viewKind != 2) {
    if (viewKind == 1) m_alarmListFrozenBySwitch = FALSE;
    m_eventListFrozenBySwitch = loggedIn;
    Deactivate(app->m_eventListCtl);
  }
  if (viewKind != 4) Freeze(app->m_trendControl);
  if (viewKind != 5) Freeze(app->m_measControl);
  if (lists) {
    Deactivate(app->m_blockingListCtl);
    Deactivate(app->m_ualListCtl);
  }
  m_viewSwitchInProgress = saved;
}

BOOL CMainFrame::CheckViewsExist() {
  CCorvaneApp* app = App();
  if (app == nullptr || app->m_views.empty()) return FALSE;
  for (CView* view : app->m_views) {
    if (view == nullptr || !view->GetSafeHwnd()) return FALSE;
  }
  return TRUE;
}

// ---- the per-control flags ----

void CMainFrame::SetListControlParenting(BOOL value) {
  TRACE(u"CMainFrame::SetListControlParenting(%d)\n", value);
  for (BOOL& flag : m_listControlParenting) flag = value;
}

void CMainFrame::SetInitialColorValuesSent(BOOL value) {
  TRACE(u"CMainFrame::SetInitialColorValuesSent(%d)\n", value);
  for (BOOL& flag : m_initialColorValuesSent) flag = value;
}

namespace {

// The parent check every list, the trends and the reports share: the frame becomes the control's parent
// while its flag is set, a user is logged in and the window exists (with the wait cursor, unless a main menu
// popup is open); the flag goes in every case. Returns the logged-in state.
template <typename Control>
BOOL CheckParent(CMainFrame& frame, Control& control, BOOL& flag, BOOL loggedIn, BOOL menuOpen,
                 const char16_t* caller) {
  TRACE(u"%s()\n", caller);
  if (flag && loggedIn && control.GetSafeHwnd()) {
    if (!menuOpen) frame.BeginWaitCursorRequest();
    Guarded(caller, [&] { control.SetListControlParent(frame.GetListControlParent()); });
    if (!menuOpen) frame.EndWaitCursorRequest();
  }
  flag = FALSE;
  return loggedIn;
}

}  // namespace

BOOL CMainFrame::CheckAlarmsControlParent() {
  CCorvaneApp* app = App();
  if (app == nullptr) return FALSE;
  return CheckParent(*this, app->m_alarmListCtl, m_listControlParenting[kAlarmParent], IsUserLoggedIn(),
                     m_settingCustInfo.bMainMenuPopupOpen, u"CMainFrame::CheckAlarmsControlParent");
}

BOOL CMainFrame::CheckEventsControlParent() {
  CCorvaneApp* app = App();
  if (app == nullptr) return FALSE;
  return CheckParent(*this, app->m_eventListCtl, m_listControlParenting[kEventParent], IsUserLoggedIn(),
                     m_settingCustInfo.bMainMenuPopupOpen, u"CMainFrame::CheckEventsControlParent");
}

BOOL CMainFrame::CheckBlockingsControlParent() {
  CCorvaneApp* app = App();
  if (app == nullptr) return FALSE;
  return CheckParent(*this, app->m_blockingListCtl, m_listControlParenting[kBlockingParent], IsUserLoggedIn(),
                     m_settingCustInfo.bMainMenuPopupOpen, u"CMainFrame::CheckBlockingsControlParent");
}

BOOL CMainFrame::CheckUalControlParent() {
  CCorvaneApp* app = App();
  if (app == nullptr) return FALSE;
  return CheckParent(*this, app->m_ualListCtl, m_listControlParenting[kUalParent], IsUserLoggedIn(),
                     m_settingCustInfo.bMainMenuPopupOpen, u"CMainFrame::CheckUalControlParent");
}

BOOL CMainFrame::CheckTrendsControlParent() {
  CCorvaneApp* app = App();
  if (app == nullptr) return FALSE;
  return CheckParent(*this, app->m_trendControl, m_listControlParenting[kTrendParent], IsUserLoggedIn(),
                     m_settingCustInfo.bMainMenuPopupOpen, u"CMainFrame::CheckTrendsControlParent");
}

BOOL CMainFrame::CheckMeasReportsControlParent() {
  CCorvaneApp* app = App();
  if (app == nullptr) return FALSE;
  return CheckParent(*this, app->m_measControl, m_listControlParenting[kReportParent], IsUserLoggedIn(),
                     m_settingCustInfo.bMainMenuPopupOpen, u"CMainFrame::CheckMeasReportsControlParent");
}

// ---- the view's set-up: the one place the switch runs it ----

void CMainFrame::RunViewSetUp(int viewKind, int variant, const SwitchOptions& o) {
  CCorvaneApp* app = App();
  // The shown list takes updates while a user is logged in.
  if (app && IsUserLoggedIn()) ActivateListOfView(viewKind);
  switch (viewKind) {
    case 1:
      if (variant == 1000) InitAlarmListTemp1SpecificIssues(o[0], o[2], o[5], o[7]);
      else InitAlarmListTemp2SpecificIssues(o[0], o[2], o[5], o[7]);
      break;
    case 2: InitEventListSpecificIssues(o[0], o[2], o[5], o[7]); break;
    case 3: InitBlockingListSpecificIssues(o[0], o[2], o[5], o[7], o[8]); break;
    case 6: InitUalListSpecificIssues(o[0], o[2], o[5], o[7], o[8]); break;
    // Trends and reports: option 1, option 2, the mode, options 3 to 9.
    case 4: InitTrendsSpecificIssues(o[0], o[2], o[3], o[6], FALSE, o[8]); break;
    case 5: InitMeasReportsSpecificIssues(o[0], o[2], o[3], o[6], FALSE, o[8]); break;
    default: break;
  }
}
