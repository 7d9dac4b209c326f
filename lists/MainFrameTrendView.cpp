// CMainFrame: the trend view's commands. Most are one call on the trend control behind the list-command
// guard and the test that the control's window exists; the period commands go to the graph or to the trend
// log by the presentation and bring first, previous, next and last in line with the position; the trend
// preconfigurations are listed for the Reports menu and opened. A control call that fails is traced under
// the handler's name and the handler goes on with its remaining steps.

#include "frame/MainFrame.h"

#include "lists/ControlAnswers.h"
#include "lists/TracedControlCall.h"

#include "app/CorvaneApp.h"
#include "foundation/CommonUtils.h"
#include "platform/com/OleDispatchException.h"
#include "platform/com/SafeArray.h"
#include "platform/trace/Trace.h"

namespace {

// Turns menu and toolbar events into calls on the application's trend control, then brings the bar
// in line with what the control reports. Plain commands and period moves share one runner, whose
// TRUE result lets the caller go on to follow-up steps such as the period buttons. The period code
// asks the control for its presentation, while the settings command relies on the application's
// trend mode, so the two have to agree. Interaction modes go to the zoom, select and pan code
// shared with other lists. Opening a preconfiguration first makes trends the current view, then
// opens it, announces the change and refreshes the bar.
constexpr int kTrendsKind = 4;
constexpr UINT kTrendBasketFailedText = 180;

constexpr int kZoom = 1000;
constexpr int kPan = 1001;
constexpr int kSelect = 1002;
constexpr int kNone = 1003;

// The graph's period moves (method 21) and the trend log's (method 11), first, previous, next, last.
constexpr LONG kGraphMoves[4] = {-10000, -1, 1, 10000};
// Same order as kGraphMoves, so one index means the same move in both: index 2 is 1 for the graph
// and NEXT for the log.
constexpr const char16_t* kLogMoves[4] = {u"FIRST", u"PREV", u"NEXT", u"LAST"};

// The period menu items and the toolbar tools of the graph and of the trend log: first, previous, next, last.
constexpr LONG kMenuPeriodItems[4] = {62094, 62097, 62100, 62103};
// Ordered by move and not by id, because TrendsFirstAndLastHelper applies flag i to entry i of
// each table. Sorting the ids would enable and disable the wrong buttons.
constexpr LONG kGraphPeriodTools[4] = {32953, 32959, 32956, 32950};
constexpr LONG kLogPeriodTools[4] = {32925, 32928, 32931, 32934};


// Null stands both for a missing application object and for a control without a window, so one
// test covers both. A non-null result also proves that the application pointer passed in is valid.
CTrendControl* TrendWindow(CCorvaneApp* app) {
  return app != nullptr && app->m_trendControl.GetSafeHwnd() ? &app->m_trendControl : nullptr;
}

// The presentation the control reports (property 14); -1 when it cannot be read.
int ControlViewMode(CTrendControl& control, const char16_t* caller) {
  // Keeps -1 when the call fails before the assignment; callers must not take that for 0, the
  // graphical presentation.
  int mode = -1;
  lists::TracedControlCall(caller, [&] { mode = control.GetViewMode(); });
  return mode;
}

}  // namespace

// ---- the common pattern ----

template <typename Call>
BOOL CMainFrame::RunTrendCommand(const char16_t* name, Call call) {
  // TRUE means that the call was tried, not that it succeeded, since a failure is traced and
  // swallowed. FALSE means that the guard refused or the window is missing, and callers then skip
  // their follow-up steps.
  TRACE(u"%s()\n", CString(name));
  if (!CanExecuteListCommandHelper()) return FALSE;
  CTrendControl* control = TrendWindow(App());
  if (control == nullptr) return FALSE;
  lists::TracedControlCall(name, [&] { call(*control); });
  SyncTrendsControlButtons();
  return TRUE;
}

// Changes no button: the result just tells whether the control's window exists, and the frozen and
// updating helpers hand it on as their own.
BOOL CMainFrame::SyncTrendsControlButtons() { return TrendWindow(App()) != nullptr; }

// ---- plain commands ----

void CMainFrame::OnTrendsBasket() {
  // Does not use RunTrendCommand, because a missing window is reported to the user here. A refusal
  // by the guard stays silent.
  TRACE(u"CMainFrame::OnTrendsBasket()\n");
  if (!CanExecuteListCommandHelper()) return;
  CTrendControl* control = TrendWindow(App());
  if (control == nullptr) {
    DoMessageBoxId(kTrendBasketFailedText, MB_ICONERROR);
    return;
  }
  lists::TracedControlCall(u"CMainFrame::OnTrendsBasket", [&] { control->TrendBasket(); });
  SyncTrendsControlButtons();
  TrendsFirstAndLastHelper();
}

void CMainFrame::OnTrendsClearCurrentLog() {
  // The period buttons are computed again afterwards; otherwise they would keep the state that
  // held for the log before it was cleared.
  if (RunTrendCommand(u"CMainFrame::OnTrendsClearCurrentLog", [](CTrendControl& c) { c.ClearCurrentLog(); })) {
    TrendsFirstAndLastHelper();
  }
}

void CMainFrame::OnTrendsShowHideCurves() {
  if (RunTrendCommand(u"CMainFrame::OnTrendsShowHideCurves", [](CTrendControl& c) { c.ShowHideCurves(); })) {
    TrendsFirstAndLastHelper();
  }
}

void CMainFrame::OnTrendsCopyToClipboard() {
  RunTrendCommand(u"CMainFrame::OnTrendsCopyToClipboard", [](CTrendControl& c) { c.CopyToClipboard(); });
}

void CMainFrame::OnTrendsExportCurrentTrendList() {
  RunTrendCommand(u"CMainFrame::OnTrendsExportCurrentTrendList", [](CTrendControl& c) { c.ExportTrendList(nullptr); });
}

void CMainFrame::OnTrendsPrint() {
  RunTrendCommand(u"CMainFrame::OnTrendsPrint", [](CTrendControl& c) { c.Print(); });
}

void CMainFrame::OnTrendsRefresh() {
  RunTrendCommand(u"CMainFrame::OnTrendsRefresh", [](CTrendControl& c) { c.Refresh(); });
}

void CMainFrame::OnTrendsSelectAll() {
  RunTrendCommand(u"CMainFrame::OnTrendsSelectAll", [](CTrendControl& c) { c.SelectAll(); });
}

void CMainFrame::OnTrendsGraphSettings() {
  RunTrendCommand(u"CMainFrame::OnTrendsGraphSettings", [](CTrendControl& c) { c.GraphSettings(); });
}

void CMainFrame::OnTrendsGeneralSettings() {
  RunTrendCommand(u"CMainFrame::OnTrendsGeneralSettings", [](CTrendControl& c) { c.GeneralSettings(); });
}

void CMainFrame::OnTrendsLegendSettings() {
  RunTrendCommand(u"CMainFrame::OnTrendsLegendSettings", [](CTrendControl& c) { c.LegendSettings(); });
}

void CMainFrame::OnTrendsSettings() {
  CCorvaneApp* app = App();
  // The mode is read once, so exactly one of the two dialogs can open even if the call changes the
  // application's trend mode.
  const int mode = app ? app->m_trendMode : -1;
  // Before the presentation is known there is no settings dialog to open.
  if (mode == 0) RunTrendCommand(u"CMainFrame::OnTrendsSettings", [](CTrendControl& c) { c.GraphSettings(); });
  if (mode == 1) RunTrendCommand(u"CMainFrame::OnTrendsSettings", [](CTrendControl& c) { c.GeneralSettings(); });
}

void CMainFrame::OnTrendsSavePreconfig() {
  // TRUE also proves that App() is not null, as the runner found the control through it; the
  // dereference below depends on that.
  if (RunTrendCommand(u"CMainFrame::OnTrendsSavePreconfig", [](CTrendControl& c) { c.SavePreconfiguration(nullptr); })) {
    App()->DisplayChanged(-1, -1, TRUE, TRUE, TRUE, TRUE, TRUE, CString());
  }
}

void CMainFrame::OnTrendsResetZoom() {
  RunTrendCommand(u"CMainFrame::OnTrendsResetZoom", [](CTrendControl& c) {
    // The vector has lower bound 0 and four elements, so i serves as its index directly.
    // SafeArrayPutElement copies each float, so the local array need not outlive the loop.
    SAFEARRAY* range = SafeArrayCreateVector(VT_R4, 0, 4);
    const float values[4] = {0.0F, 1.0F, 0.0F, 1.0F};
    for (LONG i = 0; i < 4; ++i) SafeArrayPutElement(range, &i, &values[i]);
    const COleVariant zoom = COleVariant::FromArray(range);
    c.SetResetZoom(zoom);
  });
}

void CMainFrame::OnTrendsHelp() {
  TRACE(u"CMainFrame::OnTrendsHelp()\n");
  GetCommonUtils().ShowDocumentation(CString());
}

void CMainFrame::OnTrendsOpenPreconfig() {
  TRACE(u"CMainFrame::OnTrendsOpenPreconfig()\n");
  // The fourth argument asks the user to choose, which is why the name passed here is not used.
  TrendsPreconfOpening(CString(), TRUE, TRUE, TRUE, TRUE, TRUE);
}

// ---- periods ----

void CMainFrame::RunTrendGraphPeriod(const char16_t* name, LONG command) {
  // Command 0 is no move: it selects the call that sets the period. The other values go to the
  // control as signed steps, for example -1 for the previous period.
  const BOOL called = RunTrendCommand(name, [&](CTrendControl& c) {
    if (command == 0) c.SetGraphPeriod();
    else c.GraphPeriodCommand(command);
  });
  if (!called) return;
  // The frozen state is read back from the control, so the tools follow it whatever the period
  // command did to it. The trend log's counterpart leaves this step out.
  UpdateTrendsState();
  TrendsFirstAndLastHelper();
}

void CMainFrame::RunTrendLogPeriod(const char16_t* name, const char16_t* command) {
  if (RunTrendCommand(name, [&](CTrendControl& c) { c.PeriodCommand(command); })) TrendsFirstAndLastHelper();
}

void CMainFrame::OnTrendsGraphFirstPeriod() { RunTrendGraphPeriod(u"CMainFrame::OnTrendsGraphFirstPeriod", kGraphMoves[0]); }
void CMainFrame::OnTrendsGraphPrevPeriod() { RunTrendGraphPeriod(u"CMainFrame::OnTrendsGraphPrevPeriod", kGraphMoves[1]); }
void CMainFrame::OnTrendsGraphNextPeriod() { RunTrendGraphPeriod(u"CMainFrame::OnTrendsGraphNextPeriod", kGraphMoves[2]); }
void CMainFrame::OnTrendsGraphLastPeriod() { RunTrendGraphPeriod(u"CMainFrame::OnTrendsGraphLastPeriod", kGraphMoves[3]); }
void CMainFrame::OnTrendsGraphSetPeriod() { RunTrendGraphPeriod(u"CMainFrame::OnTrendsGraphSetPeriod", 0); }

void CMainFrame::OnTrendsShiftTrendLogFirst() { RunTrendLogPeriod(u"CMainFrame::OnTrendsShiftTrendLogFirst", kLogMoves[0]); }
void CMainFrame::OnTrendsShiftTrendLogPrevious() {
  RunTrendLogPeriod(u"CMainFrame::OnTrendsShiftTrendLogPrevious", kLogMoves[1]);
}
void CMainFrame::OnTrendsShiftTrendLogNext() { RunTrendLogPeriod(u"CMainFrame::OnTrendsShiftTrendLogNext", kLogMoves[2]); }
void CMainFrame::OnTrendsShiftTrendLogLast() { RunTrendLogPeriod(u"CMainFrame::OnTrendsShiftTrendLogLast", kLogMoves[3]); }

void CMainFrame::RunTrendsMenuPeriod(int direction) {
  // The direction indexes the four-entry tables below without a range check, so callers must pass
  // 0 to 3. The list-command guard is left to the chosen handler.
  CTrendControl* control = TrendWindow(App());
  if (control == nullptr) return;
  const int mode = ControlViewMode(*control, u"CMainFrame::RunTrendsMenuPeriod");
  if (mode == -1) return;
  using Handler = void (CMainFrame::*)();
  // Both tables follow the order first, previous, next, last. Direction 2 in the graphical
  // presentation picks OnTrendsGraphNextPeriod, which sends 1; in the tabular one it picks
  // OnTrendsShiftTrendLogNext, which sends NEXT.
  static constexpr Handler kLog[4] = {&CMainFrame::OnTrendsShiftTrendLogFirst, &CMainFrame::OnTrendsShiftTrendLogPrevious,
                                      &CMainFrame::OnTrendsShiftTrendLogNext, &CMainFrame::OnTrendsShiftTrendLogLast};
  static constexpr Handler kGraph[4] = {&CMainFrame::OnTrendsGraphFirstPeriod, &CMainFrame::OnTrendsGraphPrevPeriod,
                                        &CMainFrame::OnTrendsGraphNextPeriod, &CMainFrame::OnTrendsGraphLastPeriod};
  (this->*(mode != 0 ? kLog : kGraph)[direction])();
}

void CMainFrame::OnTrendsMenuFirstPeriod() { RunTrendsMenuPeriod(0); }
void CMainFrame::OnTrendsMenuPrevPeriod() { RunTrendsMenuPeriod(1); }
void CMainFrame::OnTrendsMenuNextPeriod() { RunTrendsMenuPeriod(2); }
void CMainFrame::OnTrendsMenuLastPeriod() { RunTrendsMenuPeriod(3); }

void CMainFrame::OnTrendsMenuSetPeriod() {
  // Unlike the four moves, setting the period uses the graph's call in both presentations.
  if (TrendWindow(App()) != nullptr) OnTrendsGraphSetPeriod();
}

void CMainFrame::OnTrendsTabuSetPeriod() { OnTrendsGraphSetPeriod(); }

void CMainFrame::TrendsFirstAndLastHelper() {
  TRACE(u"CMainFrame::TrendsFirstAndLastHelper()\n");
  CTrendControl* control = TrendWindow(App());
  if (control == nullptr) return;
  const char16_t* name = u"CMainFrame::TrendsFirstAndLastHelper";
  const int mode = ControlViewMode(*control, name);
  // With the presentation unknown, the buttons keep their present state.
  if (mode == -1) return;
  BOOL atFirst = FALSE, atLast = FALSE;
  // The control is asked for its ends in the tabular presentation alone. In the graphical one both
  // flags stay FALSE, so all four moves are enabled.
  if (mode == 1) {
    // A failed call leaves its value at 0, which counts as not at the end and keeps the moves
    // enabled.
    LONG first = 0, last = 0;
    lists::TracedControlCall(name, [&] {
      control->GetFirstPeriodState(&first);
      control->GetLastPeriodState(&last);
    });
    atFirst = first == 1;
    atLast = last == 1;
  }
  // First and previous go together, as do next and last. A log at its first period but not its
  // last gives {0, 0, 1, 1}: 62094 and 62097 are disabled, 62100 and 62103 enabled.
  const BOOL enabled[4] = {!atFirst, !atFirst, !atLast, !atLast};
  if (m_toolInitializations.InitTrendsPeriodMIs()) {
    for (int i = 0; i < 4; ++i) m_actbarUtils.EnableActbarItem(kMenuPeriodItems[i], enabled[i], FALSE);
  }
  // The menu items serve both presentations, but the toolbar tools are separate sets, and just the
  // set of the presentation in force is updated.
  const LONG* tools = mode == 0 ? kGraphPeriodTools : kLogPeriodTools;
  for (int i = 0; i < 4; ++i) m_actbarUtils.EnableActbarItem(tools[i], enabled[i], FALSE);
}

// ---- interaction modes ----

void CMainFrame::RunTrendsModeCommand(const char16_t* name, int mode, BOOL toggle) {
  TRACE(u"%s(%d)\n", CString(name), toggle);
  // No test for the control's window is made here; the shared code receives the list kind to know
  // which view is meant.
  if (!CanExecuteListCommandHelper()) return;
  MakeZoomSelectPanStates(mode, kTrendsKind, toggle);
}

void CMainFrame::OnTrendsChangeZoomPanMode() { RunTrendsModeCommand(u"CMainFrame::OnTrendsChangeZoomPanMode", kZoom, 1); }
void CMainFrame::OnTrendsChangePanZoomMode() { RunTrendsModeCommand(u"CMainFrame::OnTrendsChangePanZoomMode", kPan, 1); }
// This sets the select mode; kNone is a mode of its own, set by TrendsToNoneMode.
void CMainFrame::OnTrendsChangeNonZoomPanMode() {
  RunTrendsModeCommand(u"CMainFrame::OnTrendsChangeNonZoomPanMode", kSelect, 1);
}
void CMainFrame::TrendsToZoomMode(BOOL toggle) { RunTrendsModeCommand(u"CMainFrame::TrendsToZoomMode", kZoom, toggle); }
void CMainFrame::TrendsToPanMode(BOOL toggle) { RunTrendsModeCommand(u"CMainFrame::TrendsToPanMode", kPan, toggle); }
void CMainFrame::TrendsToSelectMode(BOOL toggle) { RunTrendsModeCommand(u"CMainFrame::TrendsToSelectMode", kSelect, toggle); }
void CMainFrame::TrendsToNoneMode(BOOL toggle) { RunTrendsModeCommand(u"CMainFrame::TrendsToNoneMode", kNone, toggle); }

// ---- preconfigurations ----

void CMainFrame::GetTrendsPreconfs(std::vector<CString>& appNames, std::vector<CString>& userNames) {
  TRACE(u"CMainFrame::GetTrendsPreconfs(...)\n");
  // Without a login or a control window both lists are left as the caller passed them; nothing is
  // cleared.
  if (!IsUserLoggedIn()) return;
  CheckTrendsControlParent();
  CTrendControl* control = TrendWindow(App());
  if (control == nullptr) return;
  COleVariant list;
  lists::TracedControlCall(u"CMainFrame::GetTrendsPreconfs", [&] { control->GetPreconfigurations(&list, 1); });
  // After a failed call the variant is still empty and is handed on as it is.
  listanswers::AppendTrendPreconfNames(list, appNames, userNames);
}

void CMainFrame::TrendsPreconfOpening(const CString& name, BOOL switchArg, BOOL updateTitle, BOOL askUser, BOOL report,
                                      BOOL infoField) {
  TRACE(u"CMainFrame::TrendsPreconfOpening(%s, %d, %d, %d, %d, %d)\n", name, switchArg, updateTitle, askUser, report,
        infoField);
  CCorvaneApp* app = App();
  // Past this test app is not null, which the later uses of it depend on.
  if (TrendWindow(app) == nullptr) return;
  if (!CheckTrendsControlParent()) return;
  if (app->m_currentView != kTrendsKind) {
    OnReportsTrendsImpl({TRUE, switchArg, -1001, TRUE, FALSE, FALSE, TRUE, FALSE, FALSE, TRUE});
  }
  // Looked up again because the view switch may have run since the first test.
  CTrendControl* control = TrendWindow(app);
  if (control == nullptr) return;
  const char16_t* caller = u"CMainFrame::TrendsPreconfOpening";
  // A null argument lets the control ask for the preconfiguration, and the name is then ignored.
  // Otherwise the name is opened, and an empty name is followed by a refresh.
  if (askUser) {
    lists::TracedControlCall(caller, [&] { control->OpenPreconfiguration(nullptr); });
  } else {
    lists::TracedControlCall(caller, [&] { control->OpenPreconfiguration(name); });
    if (name.IsEmpty()) lists::TracedControlCall(caller, [&] { control->Refresh(); });
  }
  app->DisplayChanged(-1, -1, report, updateTitle, infoField, report, switchArg && report, CString());
  // In the tabular presentation the frozen state is read back and the bar laid out again before
  // the period buttons are set.
  if (app->m_trendMode == 1) {
    UpdateTrendsState();
    if (HasBarWindow()) GetActBarPtr()->RecalcLayout();
  }
  TrendsFirstAndLastHelper();
}
