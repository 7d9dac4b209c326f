// The measurement-report view against the real objects: the application with its report control (a
// substitute that records every call and keeps pages and periods), the program's frame with the built-in
// layout, a logged-in user. The period tools follow the page shown, the period code picks the select tools,
// the combos, the structured preconfiguration list, the openings and a picture of the view.

#include "frame/StartupFixture.h"

#include "StderrCapture.h"
#include "TestEnv.h"

#include "lists/MeasReportCalls.h"
#include "platform/com/SafeArray.h"
#include "platform/trace/Trace.h"
#include "platform/ui/MessageBox.h"
#include "substitutes/bar/ActiveBarControl.h"
#include "substitutes/bar/BarTool.h"
#include "substitutes/bar/BarToolCollection.h"
#include "substitutes/lists/InMemoryListDataSource.h"
#include "substitutes/lists/ListControl.h"

#include <QApplication>
#include <QDir>
#include <QWidget>

#include <gmock/gmock.h>

#include <algorithm>
#include <ostream>


namespace {

using frametest::StartupTest;
using Names = std::vector<CString>;

// Reports of the test: pages and groups as a test sets them.
class ReportSource : public CInMemoryListDataSource {
 public:
  std::vector<ReportGroup> ReportGroups() const override { return groups; }
  std::vector<ReportPage> ReportPages(const QString& report, const QDateTime& now) const override {
    if (pages.empty()) return IListDataSource::ReportPages(report, now);
    std::vector<ReportPage> named;
    for (const QString& page : pages) named.push_back({page, {}, {}});
    return named;
  }
  QString ReportPeriod(const QString& report) const override {
    return periodSet ? period : IListDataSource::ReportPeriod(report);
  }
  std::vector<ReportGroup> groups;
  std::vector<QString> pages;
  QString period;
  bool periodSet = false;
};

// The period tools by their rows: first and previous, next and last (menu items and both toolbars).
constexpr LONG kFirstPrev[] = {62127, 62130, 62133, 62136, 62139, 61603, 61612, 61621, 61630, 61639};
constexpr LONG kNextLast[] = {62142, 62145, 62148, 62151, 62154, 61606, 61615, 61624, 61633, 61642};

class MeasReportsTest : public StartupTest {
 protected:
  void SetUp() override {
    StartupTest::SetUp();
    SetListDataSource(source);
    int checked = 0, available = 0;
    ASSERT_EQ(frame->CommonPartForStartup(checked, available), 1);
    Login();
    platform::ui::ClearShownMessageBoxes();
    ASSERT_NE(Control(), nullptr);
  }
  void TearDown() override {
    SetListDataSource(nullptr);
    StartupTest::TearDown();
  }
  CListControl* Control() { return dynamic_cast<CListControl*>(app->GetViewControl(5)); }
  CActiveBarControl* Bar() { return dynamic_cast<CActiveBarControl*>(frame->GetActBarPtr()->GetControlDispatch()); }
  CBarTool* Tool(LONG id) { return Bar()->Tools()->FindById(id); }
  bool Enabled(LONG id) {
    CBarTool* tool = Tool(id);
    return tool && tool->Enabled();
  }
  bool Visible(LONG id) {
    CBarTool* tool = Tool(id);
    return tool && tool->Visible();
  }
  // All tools of a row share one state; -1 when they differ.
  int RowState(const LONG (&ids)[10]) {
    const bool first = Enabled(ids[0]);
    for (LONG id : ids) {
      if (Enabled(id) != first) return -1;
    }
    return first ? 1 : 0;
  }
  void ShowReports(int mode) { frame->OnReportsReportsImpl({1, 1, mode, 1, 1, 1, 1, 1, 0, 1}); }
  std::vector<DISPID> CallsFrom(size_t from) {
    std::vector<DISPID> ids;
    for (size_t i = from; i < Control()->Calls().size(); ++i) ids.push_back(Control()->Calls()[i].id);
    return ids;
  }

  std::shared_ptr<ReportSource> source = std::make_shared<ReportSource>();
};

// Each command makes its one call on the control (the period commands with their page keyword); the guard
// refusing, none is made.
TEST_F(MeasReportsTest, EachCommandMakesItsControlCall) {
  struct Case {
    const char* name;
    void (CMainFrame::*command)();
    DISPID method;
    const char16_t* keyword;  // the argument of method 8
  };
  const Case cases[] = {
      {"comment", &CMainFrame::OnMeasComment, 33, nullptr},
      {"curves", &CMainFrame::OnMeasReportsShowHideCurves, 17, nullptr},
      {"print", &CMainFrame::OnMeasReportsPrint, 9, nullptr},
      {"copy", &CMainFrame::OnMeasReportsCopyToClipboard, 18, nullptr},
      {"export", &CMainFrame::OnMeasReportsExportCurrentMeasReportsList, 19, nullptr},
      {"refresh", &CMainFrame::OnMeasReportsRefresh, 22, nullptr},
      {"reset zoom", &CMainFrame::OnMeasReportsResetZoom, 14, nullptr},
      {"select all", &CMainFrame::OnMeasReportsSelectAll, 36, nullptr},
      {"general settings", &CMainFrame::OnMeasReportsGeneralSettings, 51, nullptr},
      {"graph settings", &CMainFrame::OnMeasReportsGraphSettings, 6, nullptr},
      {"legend settings", &CMainFrame::OnMeasReportsLegendSettings, 48, nullptr},
      {"save", &CMainFrame::OnMeasReportsSavePreconfig, 3, nullptr},
      {"first period", &CMainFrame::OnMeasReportsGotoFirstPeriod, 8, u"FIRSTPAGE"},
      {"first month", &CMainFrame::OnMeasReportsFirstMonth, 8, u"FIRSTPAGE"},
      {"previous hour", &CMainFrame::OnMeasReportsPrevHour, 8, u"PREV"},
      {"next week", &CMainFrame::OnMeasReportsNextWeek, 8, u"NEXT"},
      {"last period", &CMainFrame::OnMeasReportsGotoLastPeriod, 8, u"LASTPAGE"},
      {"last day", &CMainFrame::OnMeasReportsLastDay, 8, u"LASTPAGE"},
      {"select hour", &CMainFrame::OnMeasReportsSelectHour, 16, nullptr},
      {"select year", &CMainFrame::OnMeasReportsSelecYear, 16, nullptr},
  };
  source->pages = {"a", "b", "c"};
  ShowReports(0);
  frame->OnMeasReportQuickDaily15();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t before = Control()->Calls().size();
    (frame.get()->*c.command)();
    const auto& calls = Control()->Calls();
    const auto call = std::find_if(calls.begin() + static_cast<long>(before), calls.end(),
                                   [&](const CListControl::RecordedCall& r) { return r.id == c.method; });
    ASSERT_NE(call, calls.end());
    if (c.keyword) {
      ASSERT_EQ(call->args.size(), 1u);
      EXPECT_EQ(CString(call->args[0].bstrVal), CString(c.keyword));
    }
    if (c.method == 14) {  // the zoom-reset area: four floats 0, 1, 0, 1
      ASSERT_EQ(call->args.size(), 1u);
      ASSERT_EQ(call->args[0].vt, VT_ARRAY | VT_R4);
      std::vector<float> area;
      for (LONG i = 0; i < 4; ++i) {
        float value = -1;
        SafeArrayGetElement(call->args[0].parray, &i, &value);
        area.push_back(value);
      }
      EXPECT_EQ(area, (std::vector<float>{0.0f, 1.0f, 0.0f, 1.0f}));
    }
  }
  EXPECT_TRUE(platform::ui::ShownMessageBoxes().empty());

  // Logged out: the guard's box and no call.
  handler->m_appNumber = -1;
  const size_t before = Control()->Calls().size();
  frame->OnMeasComment();
  frame->OnMeasReportsGotoNextPeriod();
  EXPECT_TRUE(CallsFrom(before).empty());
  EXPECT_EQ(platform::ui::ShownMessageBoxes().size(), 2u);
}

// A control call that raises is traced under the handler's name; the steps that need its answer are left
// out and the handler still ends with the sync, without a box.
TEST_F(MeasReportsTest, AControlCallThatRaisesIsTracedAndTheHandlerGoesOn) {
  struct Case {
    const char* name;
    void (CMainFrame::*command)();
    DISPID failing;
    const char* traced;
  };
  const Case cases[] = {
      {"next period", &CMainFrame::OnMeasReportsGotoNextPeriod, 8, "OnMeasReportsGotoNextPeriod"},
      {"next day", &CMainFrame::OnMeasReportsNextDay, 8, "OnMeasReportsGotoNextPeriod"},
      {"select a period", &CMainFrame::OnMeasReportsSelectWeek, 16, "OnMeasReportsSetPeriod"},
      {"comment", &CMainFrame::OnMeasComment, 33, "OnMeasComment"},
  };
  source->pages = {"a", "b", "c"};
  ShowReports(0);
  frame->OnMeasReportQuickDaily15();
  frame->OnMeasReportsGotoFirstPeriod();  // first page: first and previous off, next and last on
  frame->MeasReportsEnableFrozenModeHelper(TRUE);
  ASSERT_EQ(Control()->GetState().frozen, 1);
  ASSERT_EQ(RowState(kFirstPrev), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Control()->FailMember(c.failing);
    const size_t before = Control()->Calls().size();
    platform::SetTraceOn(true);
    QString trace;
    {
      testenv::StderrCapture capture;
      (frame.get()->*c.command)();
      trace = capture.Text();
    }
    platform::SetTraceOn(false);
    Control()->FailMember(c.failing, false);
    EXPECT_TRUE(trace.contains(QString("CMainFrame::%1, error message=The report server did not answer.").arg(c.traced)))
        << trace.toStdString();
    EXPECT_TRUE(trace.trimmed().endsWith("CMainFrame::SyncMeasReportsControlButtons()")) << trace.toStdString();
    // Neither the page state nor the frozen state was asked again; the tools stay as they were.
    EXPECT_THAT(CallsFrom(before), ::testing::Not(::testing::AnyOf(::testing::Contains(29), ::testing::Contains(30),
                                                                  ::testing::Contains(13))));
    EXPECT_EQ(RowState(kFirstPrev), 0);
    EXPECT_EQ(RowState(kNextLast), 1);
    EXPECT_EQ(Control()->GetState().frozen, 1);
    EXPECT_TRUE(platform::ui::ShownMessageBoxes().empty());
  }
}

// The set-up: logged out the control stays frozen (the Updating item offered) and the guard answers when
// asked to; the presentation comes from the remembered "MRView", else from the Tabular item's marks; a
// re-initialisation that skips the information fields keeps the control's own presentation and data mode.
TEST_F(MeasReportsTest, TheSetUpDecidesDataModeAndPresentation) {
  ShowReports(0);
  // Logged out.
  const auto appNumber = handler->m_appNumber;
  handler->m_appNumber = -1;
  platform::ui::ClearShownMessageBoxes();
  EXPECT_TRUE(frame->InitMeasReportsSpecificIssues(FALSE, 0, TRUE, TRUE, FALSE, FALSE));
  EXPECT_TRUE(platform::ui::ShownMessageBoxes().empty());
  EXPECT_FALSE(frame->InitMeasReportsSpecificIssues(TRUE, 0, TRUE, TRUE, FALSE, FALSE));
  EXPECT_EQ(platform::ui::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(Control()->GetState().frozen, 1);
  EXPECT_TRUE(Enabled(60009));
  EXPECT_FALSE(Enabled(60006));
  handler->m_appNumber = appNumber;
  platform::ui::ClearShownMessageBoxes();

  struct Case {
    const char* name;
    bool remembered;   // "MRView" read from the settings
    int rememberedValue;
    BOOL tabularMark;  // the Tabular item's selection mark
    int expected;      // the report mode
  };
  const Case cases[] = {{"MRView 1", true, 1, FALSE, 1},
                        {"MRView 0", true, 0, TRUE, 0},
                        {"no key, the Tabular item unmarked", false, 0, FALSE, 0},
                        {"no key, the Tabular item marked", false, 0, TRUE, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    frame->m_MRView.found = c.remembered;
    frame->m_MRView.value = c.rememberedValue;
    CActBarTool tabular(frame->GetToolById(60012));
    ASSERT_FALSE(tabular.IsEmpty());
    frame->SetSelectedToolMode(tabular, c.tabularMark);
    EXPECT_TRUE(frame->InitMeasReportsSpecificIssues(TRUE, -1001, TRUE, TRUE, FALSE, FALSE));
    EXPECT_EQ(app->m_reportsMode, c.expected);
    EXPECT_EQ(Control()->GetState().viewMode, c.expected);
    EXPECT_EQ(Control()->GetState().frozen, 0) << "logged in: updating";
  }

  // Skipping the information fields: the control's presentation and frozen state hold, whatever the mode.
  app->m_measControl.SetViewMode(1);
  app->m_measControl.SetFrozen(1);
  frame->InitMeasReportsSpecificIssues(FALSE, 0, TRUE, TRUE, FALSE, TRUE);
  EXPECT_EQ(app->m_reportsMode, 1);
  EXPECT_EQ(Control()->GetState().frozen, 1);
  EXPECT_FALSE(Enabled(60006));
  EXPECT_TRUE(platform::ui::ShownMessageBoxes().empty());
}

// Choosing the presentation that is shown changes nothing; the other one is applied and remembered.
TEST_F(MeasReportsTest, ThePresentationCommandsSwitchOnlyToTheOtherPresentation) {
  ShowReports(0);
  frame->m_MRView.value = 0;
  const auto viewModeWrites = [&](size_t from) {
    int writes = 0;
    for (size_t i = from; i < Control()->Calls().size(); ++i) {
      const auto& call = Control()->Calls()[i];
      writes += call.id == 10 && (call.flags & DISPATCH_PROPERTYPUT) ? 1 : 0;
    }
    return writes;
  };
  size_t before = Control()->Calls().size();
  frame->OnMeasReportsViewModeGraphical();
  EXPECT_EQ(viewModeWrites(before), 0);
  EXPECT_EQ(app->m_reportsMode, 0);
  before = Control()->Calls().size();
  frame->OnMeasReportsViewModeGraphicalTabular();  // graphical shown: to tabular
  EXPECT_EQ(viewModeWrites(before), 1);
  EXPECT_EQ(app->m_reportsMode, 1);
  EXPECT_EQ(Control()->GetState().viewMode, 1);
  EXPECT_EQ(frame->m_MRView.value, 1);
  // The tabular presentation takes the select tools to its own toolbar.
  source->period = "W";
  source->periodSet = true;
  frame->OnMeasReportQuickWeekly();
  EXPECT_TRUE(Visible(61568));
  before = Control()->Calls().size();
  frame->OnMeasReportsViewModeTabular();
  EXPECT_EQ(viewModeWrites(before), 0);
}

// The hairline toggle follows its check mark; a control that already shows what the mark asks for is not
// written again, and the remembered option changes only with the control.
TEST_F(MeasReportsTest, TheHairlineToggleWritesTheControlOnlyWhenItDiffers) {
  ShowReports(0);
  CActBarTool toggle(frame->GetToolById(60075));
  ASSERT_FALSE(toggle.IsEmpty());
  struct Case {
    const char* name;
    BOOL checkedBefore;
    LONG shownBefore;  // property 11
    LONG shownAfter;
    bool written;
  };
  const Case cases[] = {{"on", FALSE, 0, 1, true},
                        {"off", TRUE, 1, 0, true},
                        {"on, already shown", FALSE, 1, 1, false},
                        {"off, already hidden", TRUE, 0, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    measreports::SetChecked(toggle, c.checkedBefore);
    app->m_measControl.SetHairline(c.shownBefore);
    frame->m_MRGShowHairline.value = 7;  // neither 0 nor 1: shows whether it was written
    const size_t before = Control()->Calls().size();
    frame->OnMeasReportsShowHairlineToggle();
    EXPECT_EQ(toggle.GetChecked(), !c.checkedBefore);
    EXPECT_EQ(Control()->GetState().hairline, c.shownAfter);
    int writes = 0;
    for (size_t i = before; i < Control()->Calls().size(); ++i) {
      writes += Control()->Calls()[i].id == 11 && (Control()->Calls()[i].flags & DISPATCH_PROPERTYPUT) ? 1 : 0;
    }
    EXPECT_EQ(writes, c.written ? 1 : 0);
    EXPECT_EQ(frame->m_MRGShowHairline.value, c.written ? c.shownAfter : 7);
  }
}

TEST_F(MeasReportsTest, ThePeriodToolsFollowThePageShown) {
  struct Case {
    const char* name;
    std::vector<QString> pages;
    void (CMainFrame::*command)();
    int firstPrev;
    int nextLast;
  };
  const Case cases[] = {
      {"the newest page", {"a", "b", "c"}, nullptr, 1, 0},
      {"first page", {"a", "b", "c"}, &CMainFrame::OnMeasReportsGotoFirstPeriod, 0, 1},
      {"a middle page", {"a", "b", "c"}, &CMainFrame::OnMeasReportsNextDay, 1, 1},
      {"the last page", {"a", "b", "c"}, &CMainFrame::OnMeasReportsLastYear, 1, 0},
      {"one page only", {"a"}, nullptr, 0, 0},
  };
  ShowReports(0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    source->pages = c.pages;
    frame->OpenMeasQuickReportHelper(u"DAY_15", TRUE, TRUE, TRUE, TRUE);
    if (c.command == &CMainFrame::OnMeasReportsNextDay) frame->OnMeasReportsGotoFirstPeriod();
    if (c.command) (frame.get()->*c.command)();
    EXPECT_EQ(RowState(kFirstPrev), c.firstPrev);
    EXPECT_EQ(RowState(kNextLast), c.nextLast);
    // The graph-mode toolbar's twins follow; the tabular toolbar's are left to the tabular presentation.
    EXPECT_EQ(Enabled(62163), c.firstPrev == 1);
    EXPECT_EQ(Enabled(60060), c.nextLast == 1);
  }
  EXPECT_TRUE(platform::ui::ShownMessageBoxes().empty());
}

// Without the control's window nothing is asked of it: neither end of the report is known to be shown, so
// every period tool stays usable.
TEST_F(MeasReportsTest, WithoutTheControlWindowThePeriodToolsAreNotAskedAbout) {
  ShowReports(0);
  source->pages = {"a"};
  frame->OnMeasReportQuickDaily60();
  ASSERT_EQ(RowState(kFirstPrev), 0);
  app->m_measControl.DestroyWindow();
  frame->MeasReportsFirstAndLastHelper(-1);
  EXPECT_EQ(RowState(kFirstPrev), 1);
  EXPECT_EQ(RowState(kNextLast), 1);
}

TEST_F(MeasReportsTest, BeforeTheFirstSetUpThePeriodAndPropertiesCommandsDoNothing) {
  ASSERT_EQ(app->m_reportsMode, 2000);
  handler->m_appNumber = -1;  // the guard would show its box
  const size_t before = Control()->Calls().size();
  for (auto command : {&CMainFrame::OnMeasReportsGotoFirstPeriod, &CMainFrame::OnMeasReportsPrevWeek,
                       &CMainFrame::OnMeasReportsNextMonth, &CMainFrame::OnMeasReportsLastHour,
                       &CMainFrame::OnMeasReportsSelectDay, &CMainFrame::OnMeasReportsSelecYear,
                       &CMainFrame::OnMeasReportsSettings}) {
    (frame.get()->*command)();
  }
  EXPECT_TRUE(CallsFrom(before).empty());
  EXPECT_TRUE(platform::ui::ShownMessageBoxes().empty()) << "not even the guard's box";
}

TEST_F(MeasReportsTest, PropertiesOpensTheGraphSettingsOrTheGeneralLegendSettings) {
  for (const auto& [mode, method] : {std::pair{0, 6}, std::pair{1, 51}}) {
    SCOPED_TRACE(mode);
    ShowReports(mode);
    ASSERT_EQ(app->m_reportsMode, mode);
    const size_t before = Control()->Calls().size();
    frame->OnMeasReportsSettings();
    EXPECT_THAT(CallsFrom(before), ::testing::Contains(method));
    EXPECT_THAT(CallsFrom(before), ::testing::Not(::testing::Contains(mode == 0 ? 51 : 6)));
  }
}

TEST_F(MeasReportsTest, ThePeriodCodePicksTheSelectToolsAndTheMenuGroup) {
  struct Case {
    QString code;
    LONG tool;     // the graph-mode select tool shown, 0: none
    LONG menuItem; // the select item of the menu group shown
  };
  const Case cases[] = {{"H", 61559, 61600}, {"D", 60066, 61609}, {"W", 61556, 61618}, {"M", 61553, 61627},
                        {"Y", 61550, 61636}, {"h", 0, 61636},     {"HD", 0, 61636},    {"", 0, 61609}};
  ShowReports(0);
  const LONG tools[] = {61550, 61553, 61556, 60066, 61559};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code.toStdString());
    source->period = c.code;  // "": a control that gives no code
    source->periodSet = true;
    frame->OpenMeasQuickReportHelper(u"WEEK", TRUE, TRUE, TRUE, TRUE);
    for (LONG id : tools) EXPECT_EQ(Visible(id), id == c.tool) << id;
    // Unknown codes leave the menu groups as they were (the year group of the case before); no code is a day.
    EXPECT_TRUE(Visible(c.menuItem));
    EXPECT_TRUE(Enabled(c.menuItem));
  }
}

TEST_F(MeasReportsTest, TheIntervalEntriesShowWholeMinutesAndParseBack) {
  CActBarTool combo(frame->GetToolById(61764));
  ASSERT_FALSE(combo.IsEmpty());
  SAFEARRAY* seconds = SafeArrayCreateVector(VT_I4, 0, 3);
  const LONG values[] = {90, 30, 3600};
  for (LONG i = 0; i < 3; ++i) SafeArrayPutElement(seconds, &i, &values[i]);
  SAFEARRAY* definition = SafeArrayCreateVector(VT_VARIANT, 0, 3);
  const COleVariant elements[] = {COleVariant(CString(u"NAME")), COleVariant(CString(u"VALUES")),
                                  COleVariant::FromArray(seconds)};
  for (LONG i = 0; i < 3; ++i) SafeArrayPutElement(definition, &i, &elements[i]);
  frame->FillTimeIntervalEntries(combo, COleVariant::FromArray(definition));
  EXPECT_EQ(Tool(61764)->ComboItems(), (Names{u"1 minute", u"0 minutes", u"60 minutes"}));

  struct Parse {
    const char16_t* text;
    int minutes;
  };
  for (const Parse& p : {Parse{u"15 minutes", 15}, Parse{u"  +7 min", 7}, Parse{u"-3", -3}, Parse{u"minutes", 0},
                         Parse{u"", 0}, Parse{u"1440minutes", 1440}}) {
    EXPECT_EQ(CMainFrame::ParseTimeIntervalComboText(p.text), p.minutes) << CString(p.text).ToUtf8();
  }
}

TEST_F(MeasReportsTest, TheIntervalComboServesTheHourlyQuickReportOnly) {
  ShowReports(0);
  struct Case {
    const char* name;
    std::function<void()> open;
    bool filled;
  };
  const Case cases[] = {
      {"HOUR", [&] { frame->OnMeasReportQuickHourly(); }, true},
      {"DAY_30", [&] { frame->OnMeasReportQuickDaily30(); }, false},
      {"HOUR again", [&] { frame->OnMeasReportQuickHourly(); }, true},
      {"a preconfiguration", [&] { frame->MeasReportsPreconfOpening(u"Feeder", TRUE, TRUE, TRUE, TRUE); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.open();
    EXPECT_EQ(Tool(61764)->Enabled(), c.filled);
    EXPECT_EQ(Tool(61764)->ComboItems().empty(), !c.filled);
  }
}

TEST_F(MeasReportsTest, ThePageComboListsThePagesSelectsTheShownOneAndKeepsItsWidth) {
  source->pages = {"p1", "p2", "p3"};
  ShowReports(0);
  frame->OnMeasReportQuickWeekly();
  CBarTool* combo = Tool(61700);
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(combo->ComboItems(), (Names{u"p1", u"p2", u"p3"}));
  EXPECT_GE(combo->Get(barctl::kToolProperty15).ToLong(), 3000);
  EXPECT_EQ(combo->Get(barctl::kToolListIndex).ToLong(), 2) << "the newest page is shown";
  // A page move: the combo follows without telling the control a page was picked.
  const size_t before = Control()->Calls().size();
  frame->OnMeasReportsGotoFirstPeriod();
  EXPECT_EQ(combo->Get(barctl::kToolListIndex).ToLong(), 0);
  frame->OnMeasReportsNextWeek();
  EXPECT_EQ(combo->Get(barctl::kToolListIndex).ToLong(), 1);
  EXPECT_THAT(CallsFrom(before), ::testing::Not(::testing::Contains(25)));
  // A wider combo keeps its width.
  combo->Set(barctl::kToolProperty15, COleVariant(5000L));
  frame->SetMeasReportsComboBoxStuff(FALSE, TRUE);
  EXPECT_EQ(combo->Get(barctl::kToolProperty15).ToLong(), 5000);
}

TEST_F(MeasReportsTest, TheStructuredListYieldsSixParallelLists) {
  source->groups = {{"Station", {{"U110", "110 kV", "D"}, {"U20", "20 kV", "D"}}, {{"Mine", "My report", "H"}}},
                    {"Feeders", {{"F1", "Feeder 1", "M"}}, {}}};
  Names names[6];
  const Names all =
      frame->GetMeasReportStructuredPreconfs(names[0], names[1], names[2], names[3], names[4], names[5]);
  EXPECT_EQ(names[0], (Names{u"U110", u"U20", u"F1"}));
  EXPECT_EQ(names[1], (Names{u"Station", u"Station", u"Feeders"}));
  EXPECT_EQ(names[2], (Names{u"110 kV", u"20 kV", u"Feeder 1"}));
  EXPECT_EQ(names[3], (Names{u"Mine"}));
  EXPECT_EQ(names[4], (Names{u"Station"}));
  EXPECT_EQ(names[5], (Names{u"My report"}));
  EXPECT_EQ(all, (Names{u"U110", u"U20", u"F1", u"Mine"}));
  // Logged out nothing is asked and the lists stay as they were.
  handler->m_appNumber = -1;
  app->m_loginHandler = nullptr;
  Names more[6] = {{u"kept"}};
  EXPECT_TRUE(frame->GetMeasReportStructuredPreconfs(more[0], more[1], more[2], more[3], more[4], more[5]).empty());
  EXPECT_EQ(more[0], Names{u"kept"});
  app->m_loginHandler = handler;
}

TEST_F(MeasReportsTest, OpeningsTakeTheRightControlCall) {
  struct Case {
    const char16_t* name;
    DISPID method;
    CString first, second;  // the arguments of method 2
  };
  ShowReports(0);
  for (const Case& c : {Case{u"DAY_10", 34, {}, {}}, Case{u"HOUR", 34, {}, {}}, Case{u"", 2, {}, {}},
                        Case{u"Feeder", 2, {}, u"Feeder"}}) {
    SCOPED_TRACE(CString(c.name).ToUtf8());
    const size_t before = Control()->Calls().size();
    frame->MeasReportsPreconfOpening(c.name, TRUE, TRUE, TRUE, TRUE);
    const auto calls = CallsFrom(before);
    EXPECT_THAT(calls, ::testing::Contains(c.method));
    EXPECT_THAT(calls, ::testing::Not(::testing::Contains(c.method == 34 ? 2 : 34)));
    if (c.method == 2) {
      for (size_t i = before; i < Control()->Calls().size(); ++i) {
        const auto& call = Control()->Calls()[i];
        if (call.id != 2) continue;
        ASSERT_EQ(call.args.size(), 2u);
        EXPECT_EQ(CString(call.args[0].bstrVal), c.first);
        EXPECT_EQ(CString(call.args[1].bstrVal), c.second);
      }
    }
  }
  // A quick report is the display argument and no step of the view history.
  const int historyBefore = frame->GetViewHistory().GetCount();
  frame->OnMeasReportQuickMonthly();
  EXPECT_EQ(frame->GetCurrentDisplayArg(), CString(u"MONTH"));
  EXPECT_EQ(frame->GetViewHistory().GetCount(), historyBefore);
}

TEST_F(MeasReportsTest, OpeningWhileTrendsAreShownSwitchesToTheReportsFirst) {
  frame->OnReportsTrendsImpl({1, 1, 0, 1, 1, 1, 1, 1, 0, 1});
  ASSERT_EQ(app->m_currentView, 4);
  frame->MeasReportsPreconfOpening(u"Feeder", TRUE, TRUE, TRUE, TRUE);
  EXPECT_EQ(app->m_currentView, 5);
  EXPECT_EQ(Control()->GetState().preconfiguration, CString(u"Feeder"));
}

TEST_F(MeasReportsTest, PictureOfTheReportWithItsPageAndIntervalCombos) {
  ShowReports(0);
  frame->OnMeasReportQuickHourly();
  QWidget* window = frame->GetWidget();
  window->resize(1280, 720);
  window->show();
  frame->GetActBarPtr()->RecalcLayout();
  QApplication::processEvents();
  ASSERT_TRUE(window->grab().save(QDir(testenv::OutputFolder()).filePath("mainframe-reports.png")));
}

}  // namespace
