// CMainFrame: the commands of the measurement-report view. Each handler runs the list-command guard, makes
// its one call on the report control (only while the control has its window; a control error is traced
// and the handler goes on) and ends with the button sync; the graph options keep their menu items and the
// remembered options in step. UI thread only.

#include "frame/MainFrame.h"

#include "app/CorvaneApp.h"
#include "commandbar/BarProps.h"
#include "controls/ActBarTool.h"
#include "lists/MeasReportCalls.h"
#include "platform/com/SafeArray.h"
#include "protocol/BarIds.h"
#include "services/ListCommDriver.h"

namespace {

using measreports::Call;
using measreports::Checked;
using measreports::SetChecked;

// The legend tool has no cached member in this code; its handler looks it up by this id each time.
constexpr LONG kLegendTool = 62309;

}  // namespace

// The common pattern: guard, one control call, sync.
void CMainFrame::MeasReportsCommand(const char16_t* name, const std::function<void(CMeasControl&)>& call) {
  TRACE(u"CMainFrame::%s()\n", CString(name));
  // A refusal ends the command at once, without the button sync. Once the guard has passed, the
  // sync runs whether or not the control call succeeded.
  if (!CanExecuteListCommandHelper()) return;
  Call(MeasReportsControl(), name, call);
  SyncMeasReportsControlButtons();
}

// The handler's name is written once more as text because it serves both the trace and the report
// of a control error. Keep the two alike when renaming.
void CMainFrame::OnMeasComment() { MeasReportsCommand(u"OnMeasComment", [](CMeasControl& c) { c.Comment(); }); }
void CMainFrame::OnMeasReportsShowHideCurves() {
  MeasReportsCommand(u"OnMeasReportsShowHideCurves", [](CMeasControl& c) { c.ShowHideCurves(); });
}
void CMainFrame::OnMeasReportsPrint() { MeasReportsCommand(u"OnMeasReportsPrint", [](CMeasControl& c) { c.Print(); }); }
void CMainFrame::OnMeasReportsCopyToClipboard() {
  MeasReportsCommand(u"OnMeasReportsCopyToClipboard", [](CMeasControl& c) { c.CopyToClipboard(); });
}
void CMainFrame::OnMeasReportsExportCurrentMeasReportsList() {
  MeasReportsCommand(u"OnMeasReportsExportCurrentMeasReportsList",
                     [](CMeasControl& c) { c.ExportReportList(nullptr); });
}
void CMainFrame::OnMeasReportsRefresh() {
  TRACE(u"CMainFrame::OnMeasReportsRefresh()\n");
  // The steps are spelled out here instead of going through MeasReportsCommand, which drops the
  // result of the call that the page combo depends on.
  if (!CanExecuteListCommandHelper()) return;
  // The control makes its pages again up to now: the page combo and the period tools follow them.
  if (Call(MeasReportsControl(), u"OnMeasReportsRefresh", [](CMeasControl& c) { c.Refresh(); })) {
    // The -1 takes the place of an explicit report mode, which the period commands pass in the
    // same position.
    MeasReportsFirstAndLastHelper(-1);
    SetMeasReportsComboBoxStuff(FALSE, TRUE);
  }
  // The sync stands outside the success branch, so the buttons are brought into line after a
  // failed refresh too.
  SyncMeasReportsControlButtons();
}
void CMainFrame::OnMeasReportsSelectAll() {
  MeasReportsCommand(u"OnMeasReportsSelectAll", [](CMeasControl& c) { c.SelectAll(); });
}
void CMainFrame::OnMeasReportsGeneralSettings() {
  MeasReportsCommand(u"OnMeasReportsGeneralSettings", [](CMeasControl& c) { c.GeneralSettings(); });
}
void CMainFrame::OnMeasReportsGraphSettings() {
  MeasReportsCommand(u"OnMeasReportsGraphSettings", [](CMeasControl& c) { c.GraphSettings(); });
}
void CMainFrame::OnMeasReportsLegendSettings() {
  MeasReportsCommand(u"OnMeasReportsLegendSettings", [](CMeasControl& c) { c.LegendSettings(); });
}

void CMainFrame::OnMeasReportsResetZoom() {
  MeasReportsCommand(u"OnMeasReportsResetZoom", [](CMeasControl& c) {
    // A vector of four floats with lower bound 0, so the loop index serves both as the array index
    // and as the index into the table.
    SAFEARRAY* area = SafeArrayCreateVector(VT_R4, 0, 4);
    const float values[] = {0.0f, 1.0f, 0.0f, 1.0f};
    // SafeArrayPutElement copies the value, so the array doesn't depend on the local table
    // afterwards. The cast is there only because the function takes a pointer to non-const data.
    for (LONG i = 0; i < 4; ++i) SafeArrayPutElement(area, &i, const_cast<float*>(&values[i]));
    COleVariant zoom = COleVariant::FromArray(area);
    c.SetResetZoom(zoom);
    zoom.Clear();
  });
}

void CMainFrame::OnMeasReportsSettings() {
  TRACE(u"CMainFrame::OnMeasReportsSettings()\n");
  // The mode is read once, so at most one of the two settings handlers runs even if the mode
  // changes meanwhile. Any other mode opens nothing. The guard and the sync are left to the chosen
  // handler.
  const int mode = MeasReportsMode();
  if (mode == 0) OnMeasReportsGraphSettings();
  if (mode == 1) OnMeasReportsGeneralSettings();
}

void CMainFrame::OnMeasurementReportsHelp() {
  TRACE(u"CMainFrame::OnMeasurementReportsHelp()\n");
  // The documentation doesn't come from the report control, so no window of the control is
  // required here; the guard and the sync are kept as in the other handlers.
  if (!CanExecuteListCommandHelper()) return;
  GetCommonUtils().ShowDocumentation(CString());
  SyncMeasReportsControlButtons();
}

void CMainFrame::OnMeasReportsOpenPreconfig() {
  TRACE(u"CMainFrame::OnMeasReportsOpenPreconfig()\n");
  if (!CanExecuteListCommandHelper()) return;
  // The empty string means that no preconfiguration is named by this command. The four flags are
  // all set.
  MeasReportsPreconfOpening(CString(), TRUE, TRUE, TRUE, TRUE);
  SyncMeasReportsControlButtons();
}

void CMainFrame::OnMeasReportsSavePreconfig() {
  TRACE(u"CMainFrame::OnMeasReportsSavePreconfig()\n");
  if (!CanExecuteListCommandHelper()) return;
  CCorvaneApp* app = App();
  // Without the control's window there is nothing to save, so no display change is reported and
  // only the sync runs.
  if (app && MeasReportsControlWindowExists()) {
    Call(MeasReportsControl(), u"OnMeasReportsSavePreconfig",
         [](CMeasControl& c) { c.SavePreconfiguration(nullptr); });
    // The argument is fetched after the save, so the report carries the display argument as it
    // stands then and not as it was before.
    const CString argument = GetCurrentDisplayArg();
    app->DisplayChanged(-1, -1, TRUE, TRUE, TRUE, TRUE, TRUE, argument);
    // The page combo is filled again only for a logged-in user; the save and the report above
    // don't test this themselves.
    if (IsUserLoggedIn()) SetMeasReportsComboBoxStuff(FALSE, TRUE);
  }
  SyncMeasReportsControlButtons();
}

// The handler name is for the trace only; the report text is what picks the quick report. The
// shared helper gets the same four flags for each of them.
void CMainFrame::OpenMeasQuickReport(const char16_t* handler, const char16_t* report) {
  TRACE(u"CMainFrame::%s()\n", CString(handler));
  if (!CanExecuteListCommandHelper()) return;
  OpenMeasQuickReportHelper(CString(report), TRUE, TRUE, TRUE, TRUE);
  SyncMeasReportsControlButtons();
}

// These texts are keys passed on to the helper. The daily reports have four of them, DAY_10 to
// DAY_60, so they differ by more than the period.
void CMainFrame::OnMeasReportQuickHourly() { OpenMeasQuickReport(u"OnMeasReportQuickHourly", u"HOUR"); }
void CMainFrame::OnMeasReportQuickDaily10() { OpenMeasQuickReport(u"OnMeasReportQuickDaily10", u"DAY_10"); }
void CMainFrame::OnMeasReportQuickDaily15() { OpenMeasQuickReport(u"OnMeasReportQuickDaily15", u"DAY_15"); }
void CMainFrame::OnMeasReportQuickDaily30() { OpenMeasQuickReport(u"OnMeasReportQuickDaily30", u"DAY_30"); }
void CMainFrame::OnMeasReportQuickDaily60() { OpenMeasQuickReport(u"OnMeasReportQuickDaily60", u"DAY_60"); }
void CMainFrame::OnMeasReportQuickWeekly() { OpenMeasQuickReport(u"OnMeasReportQuickWeekly", u"WEEK"); }
void CMainFrame::OnMeasReportQuickMonthly() { OpenMeasQuickReport(u"OnMeasReportQuickMonthly", u"MONTH"); }
void CMainFrame::OnMeasReportQuickYearly() { OpenMeasQuickReport(u"OnMeasReportQuickYearly", u"YEAR"); }

// ---- periods ----

void CMainFrame::MeasReportsIntervalPicked(int minutes) {
  TRACE(u"CMainFrame::MeasReportsIntervalPicked(%d)\n", minutes);
  CCorvaneApp* app = App();
  // The driver is given seconds: a picked interval of 15 minutes is sent as 900. This happens
  // before the window test, so the interval is set even while the report control has no window.
  if (app && app->m_listComm) CListCommDriver(app->m_listComm).SetReportInterval(minutes * 60);
  if (!MeasReportsControlWindowExists()) return;
  // If the refresh fails, the page combo, the first and last states and the buttons are all left
  // as they were.
  if (!Call(MeasReportsControl(), u"MeasReportsIntervalPicked", [](CMeasControl& c) { c.Refresh(); })) return;
  // The interval makes other pages: the page combo and the first and last states follow them, so that no
  // entry of the old interval stays to be picked in vain.
  MeasReportsFirstAndLastHelper(-1);
  UpdateMeasReportsState();
  SetMeasReportsComboBoxStuff(FALSE, TRUE);
  SyncMeasReportsControlButtons();
}

void CMainFrame::MeasReportsPagePicked(const CString& page) {
  TRACE(u"CMainFrame::MeasReportsPagePicked(%s)\n", page);
  // No list-command guard runs for a picked page; the window test is the only condition before the
  // control's parent is checked.
  if (!MeasReportsControlWindowExists()) return;
  CheckMeasReportsControlParent();
  // Only the first and last states are renewed, and only when the control accepted the page. The
  // page combo isn't filled again here, unlike after a period command.
  if (Call(MeasReportsControl(), u"MeasReportsPagePicked", [&](CMeasControl& c) { c.SelectPage(page); }))
    MeasReportsFirstAndLastHelper(-1);
}

// Before the view's first set-up (report mode neither 0 nor 1) a period command does nothing at all.
void CMainFrame::MeasReportsPeriodCommand(const char16_t* name, const std::function<void(CMeasControl&)>& call,
                                          BOOL currentMode) {
  TRACE(u"CMainFrame::%s()\n", CString(name));
  if (!MeasReportsControlWindowExists()) return;
  // The mode is read before the control moves, and this value is what the first and last helper
  // gets unless currentMode is set.
  const int mode = MeasReportsMode();
  if (mode != 0 && mode != 1) return;
  // The guard comes after the mode test, so a command that arrives before the first set-up doesn't
  // reach it.
  if (!CanExecuteListCommandHelper()) return;
  if (Call(MeasReportsControl(), name, call)) {
    // For example, a step to the next period in mode 1 passes 1, while setting the period passes
    // -1 instead of the mode read above.
    MeasReportsFirstAndLastHelper(currentMode ? -1 : mode);
    UpdateMeasReportsState();
    // The page combo shows the page the control shows now, not the one it showed before the move.
    SetMeasReportsComboBoxStuff(FALSE, TRUE);
  }
  SyncMeasReportsControlButtons();
}

// The four moves share one control method and differ only in the word they send. FALSE makes the
// helper work with the mode read before the move.
void CMainFrame::OnMeasReportsGotoFirstPeriod() {
  MeasReportsPeriodCommand(u"OnMeasReportsGotoFirstPeriod", [](CMeasControl& c) { c.PeriodCommand(u"FIRSTPAGE"); },
                           FALSE);
}
void CMainFrame::OnMeasReportsGotoPrevPeriod() {
  MeasReportsPeriodCommand(u"OnMeasReportsGotoPrevPeriod", [](CMeasControl& c) { c.PeriodCommand(u"PREV"); }, FALSE);
}
void CMainFrame::OnMeasReportsGotoNextPeriod() {
  MeasReportsPeriodCommand(u"OnMeasReportsGotoNextPeriod", [](CMeasControl& c) { c.PeriodCommand(u"NEXT"); }, FALSE);
}
void CMainFrame::OnMeasReportsGotoLastPeriod() {
  MeasReportsPeriodCommand(u"OnMeasReportsGotoLastPeriod", [](CMeasControl& c) { c.PeriodCommand(u"LASTPAGE"); },
                           FALSE);
}
// This is the one period command with TRUE, so the helper isn't tied to the mode that was read
// before SetPeriod ran.
void CMainFrame::OnMeasReportsSetPeriod() {
  MeasReportsPeriodCommand(u"OnMeasReportsSetPeriod", [](CMeasControl& c) { c.SetPeriod(); }, TRUE);
}

// The hour to year variants of the period rows.
#define CORVANE_MEAS_REPORTS_VARIANT(name, target) \
  void CMainFrame::name() {                        \
    TRACE(u"CMainFrame::" #name "()\n");           \
    target();                                      \
  }
// Each line defines a whole handler that traces its own name and then calls the shared one, which
// traces too, so one command leaves two trace lines. The period unit in the name has no effect on
// the move: the hour and year variants do the same.
CORVANE_MEAS_REPORTS_VARIANT(OnMeasReportsFirstHour, OnMeasReportsGotoFirstPeriod)
CORVANE_MEAS_REPORTS_VARIANT(OnMeasReportsFirstDay, OnMeasReportsGotoFirstPeriod)
CORVANE_MEAS_REPORTS_VARIANT(OnMeasReportsFirstWeek, OnMeasReportsGotoFirstPeriod)
CORVANE_MEAS_REPORTS_VARIANT(OnMeasReportsFirstMonth, OnMeasReportsGotoFirstPeriod)
CORVANE_MEAS_REPORTS_VARIANT(OnMeasReportsFirstYear, OnMeasReportsGotoFirstPeriod)
CORVANE_MEAS_REPORTS_VARIANT(OnMeasReportsPrevHour, OnMeasReportsGotoPrevPeriod)
CORVANE_MEAS_REPORTS_VARIANT(OnMeasReportsPrevDay, OnMeasReportsGotoPrevPeriod)
CORVANE_MEAS_REPORTS_VARIANT(OnMeasReportsPrevWeek, OnMeasReportsGotoPrevPeriod)
CORVANE_MEAS_REPORTS_VARIANT(OnMeasReportsPrevMonth, OnMeasReportsGotoPrevPeriod)
CORVANE_MEAS_REPORTS_VARIANT(OnMeasReportsPrevYear, OnMeasReportsGotoPrevPeriod)
CORVANE_MEAS_REPORTS_VARIANT(OnMeasReportsNextHour, OnMeasReportsGotoNextPeriod)
CORVANE_MEAS_REPORTS_VARIANT(OnMeasReportsNextDay, OnMeasReportsGotoNextPeriod)
CORVANE_MEAS_REPORTS_VARIANT(OnMeasReportsNextWeek, OnMeasReportsGotoNextPeriod)
CORVANE_MEAS_REPORTS_VARIANT(OnMeasReportsNextMonth, OnMeasReportsGotoNextPeriod)
CORVANE_MEAS_REPORTS_VARIANT(OnMeasReportsNextYear, OnMeasReportsGotoNextPeriod)
CORVANE_MEAS_REPORTS_VARIANT(OnMeasReportsLastHour, OnMeasReportsGotoLastPeriod)
CORVANE_MEAS_REPORTS_VARIANT(OnMeasReportsLastDay, OnMeasReportsGotoLastPeriod)
CORVANE_MEAS_REPORTS_VARIANT(OnMeasReportsLastWeek, OnMeasReportsGotoLastPeriod)
CORVANE_MEAS_REPORTS_VARIANT(OnMeasReportsLastMonth, OnMeasReportsGotoLastPeriod)
CORVANE_MEAS_REPORTS_VARIANT(OnMeasReportsLastYear, OnMeasReportsGotoLastPeriod)
CORVANE_MEAS_REPORTS_VARIANT(OnMeasReportsSelectHour, OnMeasReportsSetPeriod)
CORVANE_MEAS_REPORTS_VARIANT(OnMeasReportsSelectDay, OnMeasReportsSetPeriod)
CORVANE_MEAS_REPORTS_VARIANT(OnMeasReportsSelectWeek, OnMeasReportsSetPeriod)
CORVANE_MEAS_REPORTS_VARIANT(OnMeasReportsSelectMonth, OnMeasReportsSetPeriod)
CORVANE_MEAS_REPORTS_VARIANT(OnMeasReportsSelecYear, OnMeasReportsSetPeriod)
#undef CORVANE_MEAS_REPORTS_VARIANT

// ---- graph options ----

void CMainFrame::OnMeasReportsShowHairlineYes() { MeasReportsHairlineItem(TRUE); }
// Both items lead to one routine. Pass TRUE or FALSE here and no other non-zero value, because the
// routine compares the argument with a bool.
void CMainFrame::OnMeasReportsShowHairlineNo() { MeasReportsHairlineItem(FALSE); }

void CMainFrame::MeasReportsHairlineItem(BOOL show) {
  const char16_t* name = show ? u"OnMeasReportsShowHairlineYes" : u"OnMeasReportsShowHairlineNo";
  TRACE(u"CMainFrame::%s()\n", CString(name));
  if (!CanExecuteListCommandHelper()) return;
  CtoolInitializations& cache = m_toolInitializations;
  // References to the cached members, so they see what the init call in the condition below puts
  // into them. That call must stay first in the condition.
  CActBarTool& chosen = show ? cache.m_miMRShowHairlineYes : cache.m_miMRShowHairlineNo;
  CActBarTool& other = show ? cache.m_miMRShowHairlineNo : cache.m_miMRShowHairlineYes;
  // When the chosen item is already checked, neither the control nor the items are touched and
  // only the sync follows.
  if (cache.InitMeasReportsShowHairlineYesNoMIs() && !chosen.IsEmpty() && !chosen.GetChecked()) {
    // A control that shows it already is left alone; the items still follow the choice.
    Call(MeasReportsControl(), name, [&](CMeasControl& c) {
      // The comparison turns the control's number into 0 or 1 first. With show TRUE and a hairline
      // value of 0 the sides are 0 and 1, so the control is set; with a value of 1 nothing is
      // sent.
      if ((c.GetHairline() != 0) != show) {
        m_MRGShowHairline.value = show;
        c.SetHairline(show ? 1 : 0);
      }
    });
    // The items are set after the call whatever its outcome, and as a pair, so that exactly one of
    // the two carries the mark.
    SetChecked(chosen, TRUE);
    SetChecked(other, FALSE);
    if (m_actBar.GetSafeHwnd()) m_actBar.RecalcLayout();
  }
  SyncMeasReportsControlButtons();
}

void CMainFrame::OnMeasReportsShowHairlineToggle() {
  TRACE(u"CMainFrame::OnMeasReportsShowHairlineToggle()\n");
  if (!CanExecuteListCommandHelper()) return;
  CtoolInitializations& cache = m_toolInitializations;
  CActBarTool& toggle = cache.m_miMRShowHairline;
  // A toggle that opens a sub-band isn't treated as a simple check item, and the command then
  // changes nothing.
  if (cache.InitMeasReportsShowHairlineToggle() && !toggle.IsEmpty() && toggle.GetSubBand().IsEmpty()) {
    // Kept from before the flip, since the control is to be compared with the old state and not
    // with the new one.
    const BOOL wasChecked = toggle.GetChecked();
    SetChecked(toggle, !wasChecked);
    Call(MeasReportsControl(), u"OnMeasReportsShowHairlineToggle", [&](CMeasControl& c) {
      const LONG shown = c.GetHairline();
      // The control is changed only where it agrees with the old mark. Checked and shown gives
      // off; checked but already hidden changes only the item, which then matches the control.
      if (wasChecked && shown != 0) {
        m_MRGShowHairline.value = 0;
        c.SetHairline(0);
      } else if (!wasChecked && shown == 0) {
        m_MRGShowHairline.value = 1;
        c.SetHairline(1);
      }
    });
    if (m_actBar.GetSafeHwnd()) m_actBar.RecalcLayout();
  }
  SyncMeasReportsControlButtons();
}

void CMainFrame::OnMeasLoadDurationCurvesYes() { MeasReportsLoadDurationCurvesItem(TRUE); }
void CMainFrame::OnMeasLoadDurationCurvesNo() { MeasReportsLoadDurationCurvesItem(FALSE); }

// Unlike the hairline routine, this one doesn't ask the control for its present state: the value
// is sent each time the item is used.
void CMainFrame::MeasReportsLoadDurationCurvesItem(BOOL show) {
  const char16_t* name = show ? u"OnMeasLoadDurationCurvesYes" : u"OnMeasLoadDurationCurvesNo";
  TRACE(u"CMainFrame::%s()\n", CString(name));
  if (!CanExecuteListCommandHelper()) return;
  CtoolInitializations& cache = m_toolInitializations;
  if (cache.InitMeasReportsLoadDurationCurvesNoMIs() && MeasReportsControlWindowExists()) {
    // Remembered before the call, so the choice is kept even if the control reports an error. The
    // two items are set from the same argument and can't both be checked.
    m_MRGLoadDC.value = show;
    Call(MeasReportsControl(), name, [&](CMeasControl& c) { c.SetLoadDurationCurves(show ? 1 : 0); });
    SetChecked(cache.m_miMRLoadDurationCurvesYes, show);
    SetChecked(cache.m_miMRLoadDurationCurvesNo, !show);
    if (!show && m_actBar.GetSafeHwnd()) m_actBar.RecalcLayout();
  }
  SyncMeasReportsControlButtons();
}

void CMainFrame::OnMeasLoadDurationCurvesToggle() {
  TRACE(u"CMainFrame::OnMeasLoadDurationCurvesToggle()\n");
  if (!CanExecuteListCommandHelper()) return;
  CtoolInitializations& cache = m_toolInitializations;
  CActBarTool& toggle = cache.m_miMRLoadDurationCurves;
  // The init call comes first, because the toggle is a reference to the member it prepares. With
  // no usable toggle there is no state to reverse, so nothing happens.
  if (!cache.InitMeasReportsLoadDurationCurvesToggle() || toggle.IsEmpty() || !toggle.GetSubBand().IsEmpty()) return;
  // The new value is derived from the item's mark and not from the control. An unchecked item
  // gives TRUE, and that one value goes to the item, the remembered option and the control.
  const BOOL value = !toggle.GetChecked();
  SetChecked(toggle, value);
  if (MeasReportsControlWindowExists()) {
    m_MRGLoadDC.value = value;
    Call(MeasReportsControl(), u"OnMeasLoadDurationCurvesToggle",
         [&](CMeasControl& c) { c.SetLoadDurationCurves(value ? 1 : 0); });
  }
}

void CMainFrame::OnMeasReportsShowLegendToggle() {
  TRACE(u"CMainFrame::OnMeasReportsShowLegendToggle()\n");
  if (!CanExecuteListCommandHelper()) return;
  if (m_actBar.GetSafeHwnd()) {
    CActBarTool legend(GetToolById(kLegendTool));
    // Without the legend tool there is no present state to reverse, so the control isn't called;
    // the layout is still worked out and the buttons synced.
    if (!legend.IsEmpty()) {
      // The tool's mark is the only source of the current state here, and it is set after the call
      // to what was asked of the control.
      const BOOL show = !legend.GetChecked();
      Call(MeasReportsControl(), u"OnMeasReportsShowLegendToggle",
           [&](CMeasControl& c) { c.ShowLegend(show ? 1 : 0); });
      SetChecked(legend, show);
    }
    m_actBar.RecalcLayout();
  }
  SyncMeasReportsControlButtons();
}

// ---- presentation and data mode ----

void CMainFrame::OnMeasReportsViewModeGraphical() { MeasReportsViewMode(FALSE); }
void CMainFrame::OnMeasReportsViewModeTabular() { MeasReportsViewMode(TRUE); }

void CMainFrame::MeasReportsViewMode(BOOL tabular) {
  TRACE(u"CMainFrame::%s()\n", CString(tabular ? u"OnMeasReportsViewModeTabular" : u"OnMeasReportsViewModeGraphical"));
  CtoolInitializations& cache = m_toolInitializations;
  // The items are prepared before the guard, so this happens even when the command is then
  // refused.
  cache.InitMeasReportsTabularGraphicalMIs();
  if (!CanExecuteListCommandHelper() || !m_actBar.GetSafeHwnd()) return;
  CActBarTool& item = tabular ? cache.m_miMRTabular : cache.m_miMRGraphical;
  // The first of two tests for the mode being in force already: this one trusts the menu item, the
  // next asks the control itself.
  if (!item.IsEmpty() && (item.GetChecked() || GetSelectedToolMode(item))) return;
  short shown = -1;
  // Without an answer from the control the switch is given up, before any view configuration has
  // been saved.
  if (!Call(MeasReportsControl(), u"MeasReportsViewMode", [&](CMeasControl& c) { shown = c.GetViewMode(); })) return;
  // The control counts 1 as tabular and 0 as graphical, so asking for the table while it reports 1
  // ends here.
  if (shown == (tabular ? 1 : 0)) return;
  cache.InitFullScreenMI();
  // Taken before the set-up runs, so that the saved configuration has the full screen state of the
  // view being left.
  const BOOL fullScreen = !cache.m_miVFullScreen.IsEmpty() && cache.m_miVFullScreen.GetChecked();
  // The order matters: the configuration is saved while the old presentation is still up, then the
  // set-up changes it, and only then is a configuration loaded. Saving after the set-up would
  // record the new view's state.
  DoTheViewConfigSaving(0, fullScreen, 0);
  InitMeasReportsSpecificIssuesHelper(IsUserLoggedIn(), tabular, TRUE, TRUE);
  DoTheViewConfigLoading(0);
  m_MRView.value = tabular ? 1 : 0;
  m_actbarUtils.CreateMenuToolbarItems();
  // The bar's window was tested on entry, so it isn't tested again here.
  m_actBar.RecalcLayout();
  if (CCorvaneApp* app = App()) {
    const CString argument = GetCurrentDisplayArg();
    // The sixth flag depends on the argument: it is TRUE only when the display has none.
    app->DisplayChanged(-1, -1, TRUE, TRUE, TRUE, argument.IsEmpty(), TRUE, argument);
  }
}

void CMainFrame::OnMeasReportsViewModeGraphicalTabular() {
  TRACE(u"CMainFrame::OnMeasReportsViewModeGraphicalTabular()\n");
  short shown = 0;
  if (!Call(MeasReportsControl(), u"OnMeasReportsViewModeGraphicalTabular",
            [&](CMeasControl& c) { shown = c.GetViewMode(); })) {
    return;
  }
  // The control's answer decides and not the menu items: a non-zero mode is tabular, so it leads
  // to graphical. The guard is left to the handler that is called.
  shown ? OnMeasReportsViewModeGraphical() : OnMeasReportsViewModeTabular();
}

void CMainFrame::OnMeasReportsEnableFrozenMode() { MeasReportsEnableFrozenModeHelper(TRUE); }
void CMainFrame::OnMeasReportsEnableUpdatingMode() { MeasReportsEnableUpdatingModeHelper(TRUE); }

void CMainFrame::OnMeasReportsChangeUpdateMode() {
  TRACE(u"CMainFrame::OnMeasReportsChangeUpdateMode()\n");
  CtoolInitializations& cache = m_toolInitializations;
  cache.InitMeasReportsUpdatingFrozenMIs();
  CActBarTool& updating = cache.m_miMRUpdating;
  // An updating item that is checked or has the selected mode leads to frozen. All other cases, an
  // empty item among them, lead to updating.
  if (!updating.IsEmpty() && (updating.GetChecked() || GetSelectedToolMode(updating))) {
    MeasReportsEnableFrozenModeHelper(TRUE);
  } else {
    MeasReportsEnableUpdatingModeHelper(TRUE);
  }
}

// ---- interaction modes ----

void CMainFrame::MeasReportsInteractionMode(const char16_t* name, int mode, BOOL toggle) {
  TRACE(u"CMainFrame::%s()\n", CString(name));
  if (!CanExecuteListCommandHelper()) return;
  // The second argument is 5 for all the interaction modes; only the mode and the toggle flag vary
  // between the handlers.
  MakeZoomSelectPanStates(mode, 5, toggle);
  SyncMeasReportsControlButtons();
}

// The three change handlers are the toggling forms of the methods below: this one does the same as
// MeasReportsToZoomMode with TRUE, apart from the name in the trace.
void CMainFrame::OnMeasReportsChangeZoomPanMode() {
  MeasReportsInteractionMode(u"OnMeasReportsChangeZoomPanMode", 1000, 1);
}
void CMainFrame::OnMeasReportsChangePanZoomMode() {
  MeasReportsInteractionMode(u"OnMeasReportsChangePanZoomMode", 1001, 1);
}
// Uses 1002, the number that MeasReportsToSelectMode passes, so leaving zoom and pan means going
// to selection and not to the none mode.
void CMainFrame::OnMeasReportsChangeNonZoomPanMode() {
  MeasReportsInteractionMode(u"OnMeasReportsChangeNonZoomPanMode", 1002, 1);
}
// Here the caller decides about toggling, whereas the change handlers fix the flag at 1.
void CMainFrame::MeasReportsToPanMode(BOOL toggle) { MeasReportsInteractionMode(u"MeasReportsToPanMode", 1001, toggle); }
void CMainFrame::MeasReportsToZoomMode(BOOL toggle) {
  MeasReportsInteractionMode(u"MeasReportsToZoomMode", 1000, toggle);
}
void CMainFrame::MeasReportsToSelectMode(BOOL toggle) {
  MeasReportsInteractionMode(u"MeasReportsToSelectMode", 1002, toggle);
}
// 1003 is reached only from here in this group; none of the change handlers above leads to it.
void CMainFrame::MeasReportsToNoneMode(BOOL toggle) {
  MeasReportsInteractionMode(u"MeasReportsToNoneMode", 1003, toggle);
}
