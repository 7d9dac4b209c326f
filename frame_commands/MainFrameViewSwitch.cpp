// CMainFrame: switching to the list, trend, report and custom display views. One routine per view, the
// differences between them in one table; the Reports menu's commands bracket the list routines by setting
// the list inactive while it is switched to.

#include "frame/MainFrame.h"

#include "app/CorvaneApp.h"
#include "platform/com/OleDispatchException.h"
#include "platform/trace/Trace.h"

// What sets one list view's switch routine apart.
struct CMainFrame::ListSwitch {
  const char16_t* trace;
  int viewKind;
  int alarmTemplate;    // 1000 / 1001 for the alarm templates, else -1
  int colourFlag;       // the list's place in m_initialColorValuesSent; -1: colours are asked at every switch
  int colourBefore[2];  // colour-event actions of the trend and report controls before the parent check
  int colourAfter[2];   // and after it (0 0: none)
  BOOL (CMainFrame::*parentCheck)();
  void (CMainFrame::*menuState)(BOOL);
  bool tenOptions;  // trends and reports
};

namespace {

using ListSwitch = CMainFrame::ListSwitch;

const ListSwitch kAlarm1 = {u"CMainFrame::OnRalarmlistAlarmlisttemplate1Impl(...)\n", 1, 1000, 0, {2, 2}, {0, 0},
                            &CMainFrame::CheckAlarmsControlParent,
                            &CMainFrame::CurrentViewIsAlarmListTemp1ForMenuItems, false};
const ListSwitch kAlarm2 = {u"CMainFrame::OnRalarmlistAlarmlisttemplate2Impl(...)\n", 1, 1001, 0, {2, 2}, {0, 0},
                            &CMainFrame::CheckAlarmsControlParent,
                            &CMainFrame::CurrentViewIsAlarmListTemp2ForMenuItems, false};
const ListSwitch kEvent = {u"CMainFrame::OnReportsEventlistImpl(...)\n", 2, -1, 1, {2, 2}, {0, 0},
                           &CMainFrame::CheckEventsControlParent,
                           &CMainFrame::CurrentViewIsEventListForMenuItems, false};
const ListSwitch kBlocking = {u"CMainFrame::OnReportsBlockinglistImpl(...)\n", 3, -1, 2, {2, 2}, {0, 0},
                              &CMainFrame::CheckBlockingsControlParent,
                              &CMainFrame::CurrentViewIsBlockingListForMenuItems, false};
const ListSwitch kUal = {u"CMainFrame::OnReportsUallistImpl(...)\n", 6, -1, 3, {2, 2}, {0, 0},
                         &CMainFrame::CheckUalControlParent,
                         &CMainFrame::CurrentViewIsUalListForMenuItems, false};
const ListSwitch kTrends = {u"CMainFrame::OnReportsTrendsImpl(...)\n", 4, -1, -1, {0, 2}, {1, 0},
                            &CMainFrame::CheckTrendsControlParent,
                            &CMainFrame::CurrentViewIsTrendsForMenuItems, true};
const ListSwitch kReports = {u"CMainFrame::OnReportsReportsImpl(...)\n", 5, -1, -1, {2, 0}, {0, 1},
                             &CMainFrame::CheckMeasReportsControlParent,
                             &CMainFrame::CurrentViewIsMeasReportsForMenuItems, true};

void TraceRefusedSwitch(const char16_t* routine) {
  const CString name(routine);
  TRACE(u"%s: the view switch was refused\n", name.Left(name.Find(u"(")));
}

// Control calls are made only while the control has its window; a failing call is traced and skipped.
template <typename Control, typename Call>
void WithWindow(Control& control, Call call) {
  if (!control.GetSafeHwnd()) return;
  try {
    call(control);
  } catch (const COleDispatchException& e) {
    TRACE(u"CMainFrame, list control call, error message=%s\n", e.m_strDescription.Left(255));
  } catch (const COleException&) {
    TRACE(u"CMainFrame, list control call FAILED\n");
  }
}

}  // namespace

void CMainFrame::RunListSwitch(const ListSwitch& list, const SwitchOptions& o) {
  TRACE(CString(list.trace));
  CCorvaneApp* app = App();
  // A switch that cannot happen leaves the shown view as it is: updating, with its menus.
  if (app && !app->CanSwitchView(list.viewKind)) {
    TraceRefusedSwitch(list.trace);
    return;
  }
  m_viewSwitchInProgress = TRUE;
  SubscribeColorEvent(list.colourBefore[0], list.colourBefore[1]);
  (this->*list.parentCheck)();
  if (list.colourAfter[0] || list.colourAfter[1]) SubscribeColorEvent(list.colourAfter[0], list.colourAfter[1]);
  // Colours: a list asks once after every logout, trends and reports at every switch.
  const bool sentBefore = list.colourFlag >= 0 && m_initialColorValuesSent[list.colourFlag];
  if (!sentBefore && app) app->SendCSTColorValues(1);
  if (list.colourFlag >= 0) m_initialColorValuesSent[list.colourFlag] = TRUE;
  if (app) {
    switch (list.viewKind) {
      case 1:
        WithWindow(app->m_alarmListCtl, [&](CAlarmListCtl& c) {
          if (sentBefore) c.BeforeTemplateOpen();
          c.SelectTemplate(list.alarmTemplate == 1000 ? 2 : 1);
        });
        break;
      case 2:
        WithWindow(app->m_eventListCtl, [&](CEventListCtl& c) {
          if (sentBefore) c.OpenedFromReportsMenu();
        });
        break;
      case 3: WithWindow(app->m_blockingListCtl, [](CBlockingListCtl& c) { c.OpenedFromReportsMenu(); }); break;
      case 6: WithWindow(app->m_ualListCtl, [](CUalListCtl& c) { c.OpenedFromReportsMenu(); }); break;
      default: break;
    }
  }
  (this->*list.menuState)(FALSE);
  if (list.viewKind == 4 && app) {
    WithWindow(app->m_trendControl, [](CTrendControl& c) {
      if (c.GetLongProperty15() != 0) c.SetLongProperty15(0);
    });
  }
  if (o[1]) DoTheViewConfigSaving(FALSE, m_bFullScreen, FALSE);
  BOOL mainWindow = FALSE;
  CActiveBar3* bar = m_actBar.GetSafeHwnd() ? &m_actBar : nullptr;
  if (!app || !app->SwitchView(list.viewKind, bar, mainWindow, list.alarmTemplate)) {
    // Nothing was switched: no set-up will clear the flag, and the fields must not stay unlaid.
    m_viewSwitchInProgress = FALSE;
    TraceRefusedSwitch(list.trace);
    return;
  }
  mHideDVplayerSpecificMIs();
  if (!list.tenOptions) {
    DoTheViewConfigLoading(FALSE);
    if (bar) bar->RecalcLayout();
  } else if (bar) {
    bar->RecalcLayout();
  }
  RunViewSetUp(list.viewKind, list.alarmTemplate, o);
  if (list.tenOptions) {
    DoTheViewConfigLoading(FALSE);
    if (bar) bar->RecalcLayout();
    m_actbarUtils.CreateMenuToolbarItems();
  }
  switch (list.viewKind) {
    case 1:
      if (o[8]) WithWindow(app->m_alarmListCtl, [](CAlarmListCtl& c) { c.ResetFilter(FALSE); });
      if (list.alarmTemplate == 1000) OnAlarmlisttemplate1UpdatingmodeHelper(FALSE);
      else OnAlarmlisttemplate2UpdatingmodeHelper(FALSE);
      AlarmSelected(0, 0);
      WithWindow(app->m_alarmListCtl, [](CAlarmListCtl& c) { c.Activate(); });
      break;
    case 2:
      if (o[8]) WithWindow(app->m_eventListCtl, [](CEventListCtl& c) { c.ResetFilter(FALSE); });
      OnEventlistUpdatingmodeHelper(FALSE);
      EventSelected(0);
      WithWindow(app->m_eventListCtl, [](CEventListCtl& c) { c.Activate(); });
      break;
    case 3: WithWindow(app->m_blockingListCtl, [](CBlockingListCtl& c) { c.Activate(); }); break;
    case 6: WithWindow(app->m_ualListCtl, [](CUalListCtl& c) { c.Activate(); }); break;
    default: break;
  }
  if (bar) bar->RecalcLayout();
  // The display-change report: notify, then the two flags, by the routine's positions.
  const int notify = list.tenOptions ? o[7] : o[6];
  const int flagA = list.tenOptions ? o[4] : o[3];
  const int flagB = list.tenOptions ? o[5] : o[4];
  app->DisplayChanged(-1, -1, notify, flagA, flagB, notify, notify, CString());
}

void CMainFrame::OnRalarmlistAlarmlisttemplate1Impl(const SwitchOptions& o) { RunListSwitch(kAlarm1, o); }
void CMainFrame::OnRalarmlistAlarmlisttemplate2Impl(const SwitchOptions& o) { RunListSwitch(kAlarm2, o); }
void CMainFrame::OnReportsEventlistImpl(const SwitchOptions& o) { RunListSwitch(kEvent, o); }
void CMainFrame::OnReportsBlockinglistImpl(const SwitchOptions& o) { RunListSwitch(kBlocking, o); }
void CMainFrame::OnReportsUallistImpl(const SwitchOptions& o) { RunListSwitch(kUal, o); }
void CMainFrame::OnReportsTrendsImpl(const SwitchOptions& o) { RunListSwitch(kTrends, o); }
void CMainFrame::OnReportsReportsImpl(const SwitchOptions& o) { RunListSwitch(kReports, o); }

void CMainFrame::OnCustomDisplayImpl(int viewKind, const SwitchOptions& o) {
  TRACE(u"CMainFrame::OnCustomDisplayImpl(%d)\n", viewKind);
  CCorvaneApp* app = App();
  // No such view (an unknown page name gives none): the shown view stays as it is, updating.
  if (viewKind < 1 || (app && !app->CanSwitchView(viewKind))) {
    TraceRefusedSwitch(u"CMainFrame::OnCustomDisplayImpl(...)");
    return;
  }
  CurrentViewIsCustomDisplayForMenuItems(viewKind, FALSE);
  if (o[1]) DoTheViewConfigSaving(FALSE, m_bFullScreen, FALSE);
  BOOL mainWindow = FALSE;
  CActiveBar3* bar = m_actBar.GetSafeHwnd() ? &m_actBar : nullptr;
  if (!app || !app->SwitchView(viewKind, bar, mainWindow, -1)) return;
  UpdateViewInfoFields(0, -1, -1, -1, -1);
  m_viewSwitchInProgress = TRUE;
  SubscribeColorEvent(2, 2);
  mHideDVplayerSpecificMIs();
  DoTheViewConfigLoading(FALSE);
  if (bar) bar->RecalcLayout();
  InitCustomDisplaySpecificIssues(viewKind, o[0], o[2], o[5]);
  if (bar) bar->RecalcLayout();
  // The options after the kind: notify is the 8th, the flags the 5th and 6th of the whole argument list.
  app->DisplayChanged(-1, -1, o[6], o[3], o[4], o[6], o[6], CString());
}

// ---- the commands ----

namespace {

// A list is switched to while its control is inactive: it takes no updates while it is set up.
template <typename Control, typename Switch>
void WhileInactive(Control* control, Switch run) {
  if (control) WithWindow(*control, [](Control& c) { c.SetActive(FALSE); });
  run();
  if (control) WithWindow(*control, [](Control& c) { c.SetActive(TRUE); });
}

}  // namespace

void CMainFrame::OnRalarmlistAlarmlisttemplate1() {
  CCorvaneApp* app = App();
  WhileInactive(app ? &app->m_alarmListCtl : nullptr,
                [this] { OnRalarmlistAlarmlisttemplate1Impl({1, 1, 1, 1, 1, 1, 1, 0, 1}); });
}

void CMainFrame::OnRalarmlistAlarmlisttemplate2() {
  CCorvaneApp* app = App();
  WhileInactive(app ? &app->m_alarmListCtl : nullptr,
                [this] { OnRalarmlistAlarmlisttemplate2Impl({1, 1, 1, 1, 1, 1, 1, 0, 1}); });
}

void CMainFrame::OnReportsEventlist() {
  CCorvaneApp* app = App();
  WhileInactive(app ? &app->m_eventListCtl : nullptr, [this] { OnReportsEventlistImpl({1, 1, 1, 1, 1, 1, 1, 0, 1}); });
}

void CMainFrame::OnReportsBlockinglist() {
  TRACE(u"CMainFrame::OnReportsBlockinglist()\n");
  CCorvaneApp* app = App();
  if (app) WithWindow(app->m_blockingListCtl, [](CBlockingListCtl& c) { c.SetActive(FALSE); });
  OnReportsBlockinglistImpl({1, 1, 1, 1, 1, 1, 1, 0, 1});
  // The selective-blocking step sets the list active again; without a login or a window it cannot run and
  // the list stays inactive.
  OnBlockinglistSetSelectiveblocking();
}

void CMainFrame::OnReportsUallist() {
  CCorvaneApp* app = App();
  WhileInactive(app ? &app->m_ualListCtl : nullptr, [this] { OnReportsUallistImpl({1, 1, 1, 1, 1, 1, 1, 0, 1}); });
}

void CMainFrame::OnReportsTrends() {
  TRACE(u"CMainFrame::OnReportsTrends()\n");
  OnReportsTrendsImpl({1, 1, -1001, 1, 1, 1, 1, 1, 0, 1});
  CCorvaneApp* app = App();
  if (!app || !app->m_trendControl.GetSafeHwnd()) return;
  WithWindow(app->m_trendControl, [](CTrendControl& c) {
    c.OpenPreconfiguration(u"");
    c.Refresh();
  });
  TrendsFirstAndLastHelper();
}

void CMainFrame::OnReportsMeasurementReports() {
  TRACE(u"CMainFrame::OnReportsMeasurementReports()\n");
  OnReportsReportsImpl({1, 1, -1001, 1, 1, 1, 1, 1, 0, 1});
}
