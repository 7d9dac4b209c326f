// The list, trend and report control substitutes, driven through the program's wrappers.

#include "controls/AlarmListCtl.h"
#include "controls/BlockingListCtl.h"
#include "controls/EventListCtl.h"
#include "controls/MeasControl.h"
#include "controls/TrendControl.h"
#include "controls/UalListCtl.h"
#include "platform/com/DispatchObject.h"
#include "platform/com/OleDispatchException.h"
#include "platform/com/SafeArray.h"
#include "protocol/BaseSystemIds.h"
#include "protocol/ListIds.h"
#include "substitutes/lists/InMemoryListDataSource.h"
#include "substitutes/lists/ListControl.h"
#include "substitutes/lists/ListControlFactory.h"
#include "substitutes/lists/ListControlWidget.h"
#include "substitutes/lists/ListNotices.h"
#include "TestEnv.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QDir>
#include <QScrollBar>
#include <QTableWidget>
#include <QTimeZone>

#include <set>

namespace {

// A stand-in for the main frame's call-back interface.
class ParentObject : public CDispatchObject {
 public:
  ParentObject() = default;
};

// A stand-in for the base system's list communication object: it tells the lists listening of new data.
class NewDataSource : public CDispatchObject {
 public:
  NewDataSource() { AddConnectionPoint(basesys::ListCommListDataCallBackIid()); }
  // The number of lists told.
  int Tell() { return FireEvent(basesys::listcomm::kEventListData, {}, basesys::ListCommListDataCallBackIid()); }
};

// A parent that names the list communication object and keeps what the alarm list told it last of the
// selected alarm (selected, acknowledged) and of the alarms waiting for acknowledgement.
class ListingParent : public CDispatchObject {
 public:
  explicit ListingParent(IDispatch* listComm) {
    namespace p = listctl::parent;
    AddMethod(p::kGetEABListComm, u"GetEABListComm",
              [listComm](CDispArgs&, COleVariant& r) { r = COleVariant::FromDispatch(listComm); });
    AddMethod(p::kAlarmSelected, u"AlarmSelected", [this](CDispArgs& a, COleVariant&) {
      selected = {a.Long(0), a.Long(1)};
    });
    AddMethod(p::kAlarmAckStatusChanged, u"AlarmAckStatusChanged",
              [this](CDispArgs& a, COleVariant&) { waiting = a.Long(0); });
  }
  using Choice = std::pair<LONG, LONG>;
  Choice selected{-1, -1};
  LONG waiting = -1;
};

// Alarms "Feeder <first>" .. "Feeder <last>", oldest first, each waiting for its acknowledgement unless it
// is among `steady`.
std::shared_ptr<CInMemoryListDataSource> FeederAlarms(int first, int last, std::set<int> steady = {}) {
  auto source = std::make_shared<CInMemoryListDataSource>();
  for (int i = first; i <= last; ++i) {
    source->AddRow(ListKind::Alarms, "",
                   {QString("12:%1:00").arg(i, 2, 10, QChar('0')), QString("Feeder %1").arg(i), "Breaker open",
                    steady.count(i) ? "STEADY" : "BLINKING"});
  }
  return source;
}

template <typename Wrapper>
CListControl* CreateOn(Wrapper& wrapper, QWidget& parent, UINT id) {
  RegisterListControlFactories();
  if (!wrapper.Create(u"List", COleControlWnd::kStyleVisible, QRect(0, 0, 400, 300), &parent, id)) return nullptr;
  return dynamic_cast<CListControl*>(wrapper.GetControlDispatch());
}

class ListControls : public ::testing::Test {
 protected:
  void SetUp() override {
    m_source = std::make_shared<CInMemoryListDataSource>();
    SetListDataSource(m_source);
    m_frame.resize(400, 300);
  }
  void TearDown() override {
    SetListClock(nullptr);
    SetReportIntervalSeconds(3600);
    SetListDataSource(nullptr);
  }

  std::shared_ptr<CInMemoryListDataSource> m_source;
  QWidget m_frame;
};

}  // namespace

TEST_F(ListControls, AlarmListAnswersEveryWrapperMemberAndKeepsItsState) {
  CAlarmListCtl alarms;
  CListControl* control = CreateOn(alarms, m_frame, 1002);
  ASSERT_NE(control, nullptr);
  alarms.Filters();
  alarms.Settings();
  alarms.GoToLatestAlarm();
  alarms.AcknowledgeAll();
  alarms.AcknowledgePage();
  alarms.Reset();
  alarms.Help();
  alarms.SelectTemplate(2);
  alarms.ShowColumnHeaders(FALSE);
  alarms.ShowInfoFields(FALSE);
  alarms.SetPresentationMode(FALSE);  // freezes
  alarms.LayoutSettings();
  alarms.Print();
  alarms.CopyToClipboard();
  alarms.Find();
  alarms.LogoutCleanup();
  alarms.ColorSettings();
  alarms.AcknowledgeSelected();
  alarms.SelectAll();
  alarms.Activate();
  alarms.BeforeTemplateOpen();
  alarms.OpenPreconfigurationDialog();
  alarms.SavePreconfiguration();
  alarms.ResetFilter(TRUE);
  alarms.Export();
  alarms.OpenPreconfiguration(u"ALARMLIST", u"Feeders");
  alarms.SetActive(TRUE);
  const CListControl::State& s = control->GetState();
  EXPECT_FALSE(s.presentationMode) << "a list shown again updates";
  alarms.SetPresentationMode(FALSE);  // freezes
  EXPECT_EQ(s.alarmTemplate, 2);
  EXPECT_FALSE(s.headersShown);
  EXPECT_FALSE(s.infoFieldsShown);
  EXPECT_TRUE(s.presentationMode);
  EXPECT_TRUE(s.active);
  CString first, second;
  alarms.GetDisplayArguments(&first, &second);
  EXPECT_EQ(second, CString(u"Feeders"));
  EXPECT_EQ(first, CString(u"ALARMLIST"));
  alarms.OpenNamedPreconfiguration(u"Station A");
  alarms.GetDisplayArguments(&first, &second);
  EXPECT_EQ(second, CString(u"Station A"));
  EXPECT_EQ(control->CallCount(28), 1);
  EXPECT_EQ(control->Calls().back().id, 26);
  // A member the control does not have fails like a real control's would.
  EXPECT_THROW(alarms.InvokeHelper(5, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr), COleDispatchException);
}

TEST_F(ListControls, EveryListHoldsTheParentPointerWithOneReference) {
  auto* parent = new ParentObject();
  {
    CEventListCtl events;
    CBlockingListCtl blockings;
    CUalListCtl ual;
    CTrendControl trends;
    CMeasControl reports;
    CAlarmListCtl alarms;
    std::vector<CListControl*> controls = {CreateOn(events, m_frame, 1003), CreateOn(blockings, m_frame, 1004),
                                           CreateOn(ual, m_frame, 1005),    CreateOn(trends, m_frame, 1005),
                                           CreateOn(reports, m_frame, 1006), CreateOn(alarms, m_frame, 1002)};
    for (CListControl* c : controls) ASSERT_NE(c, nullptr);
    events.SetListControlParent(static_cast<IDispatch*>(parent));
    blockings.SetListControlParent(static_cast<IDispatch*>(parent));
    ual.SetListControlParent(static_cast<IDispatch*>(parent));
    trends.SetListControlParent(static_cast<IDispatch*>(parent));
    reports.SetListControlParent(static_cast<IDispatch*>(parent));
    alarms.SetListControlParent(static_cast<IDispatch*>(parent));
    EXPECT_EQ(parent->RefCount(), 7u);
    for (CListControl* c : controls) EXPECT_EQ(c->Parent(), static_cast<IUnknown*>(static_cast<IDispatch*>(parent)));
    alarms.SetListControlParent(nullptr);
    EXPECT_EQ(parent->RefCount(), 6u);
  }
  EXPECT_EQ(parent->RefCount(), 1u) << "destroyed controls release the parent";
  parent->Release();
}

TEST_F(ListControls, EventBlockingAndUserActivityListsKeepActivationAndArguments) {
  CEventListCtl events;
  CBlockingListCtl blockings;
  CUalListCtl ual;
  CListControl* e = CreateOn(events, m_frame, 1003);
  CListControl* b = CreateOn(blockings, m_frame, 1004);
  CListControl* u = CreateOn(ual, m_frame, 1005);
  ASSERT_TRUE(e && b && u);
  events.ShowColumnHeaders(0);
  events.SetShowInfoFields(FALSE);
  events.SetActive(TRUE);
  events.OpenPreconfiguration(u"EVENTLIST", u"Today");
  blockings.SelectiveBlocking(3);
  blockings.SetActive(FALSE);
  ual.ShowInfoFields(0);
  ual.OpenPreconfiguration(u"UAL", u"Operators");
  EXPECT_FALSE(e->GetState().headersShown);
  EXPECT_FALSE(e->GetState().infoFieldsShown);
  EXPECT_TRUE(e->GetState().active);
  EXPECT_EQ(b->GetState().selectiveBlocking, 3);
  EXPECT_FALSE(b->GetState().active);
  EXPECT_FALSE(u->GetState().infoFieldsShown);
  CString first, second;
  events.GetDisplayArguments(&first, &second);
  EXPECT_EQ(second, CString(u"Today"));
  blockings.GetDisplayArguments(&first, &second);
  EXPECT_TRUE(second.IsEmpty());
  ual.GetDisplayArguments(&first, &second);
  EXPECT_EQ(second, CString(u"Operators"));
}

TEST_F(ListControls, TrendAndReportKeepModesFrozenFlagsPeriodsAndAnswerTheirLists) {
  m_source->SetSamples(ListKind::Trends, "Feeder 1", {{0, 1.0}, {60, 3.0}, {120, 2.0}});
  m_source->SetSamples(ListKind::Reports, "Energy", {{0, 10.0}, {3600, 12.0}});
  CTrendControl trends;
  CMeasControl reports;
  CListControl* t = CreateOn(trends, m_frame, 1005);
  CListControl* r = CreateOn(reports, m_frame, 1006);
  ASSERT_TRUE(t && r);
  EXPECT_EQ(trends.GetFrozen(), 0);
  trends.SetFrozen(1);
  EXPECT_EQ(trends.GetFrozen(), 1);
  trends.SetViewMode(1);
  EXPECT_EQ(trends.GetViewMode(), 1);
  trends.SetHairline(1);
  EXPECT_EQ(trends.GetHairline(), 1);
  trends.SetLongProperty15(0);
  trends.SetResetZoom(COleVariant(1L));
  trends.OpenPreconfiguration(u"Feeder 1");
  trends.PeriodCommand(u"NEXT");
  trends.GraphPeriodCommand(2);
  trends.Refresh();
  LONG firstState = -1, lastState = -1;
  trends.GetFirstPeriodState(&firstState);
  trends.GetLastPeriodState(&lastState);
  EXPECT_EQ(firstState, 0) << "after NEXT the trend log is between its ends";
  EXPECT_EQ(lastState, 0);
  short mode = -1;
  LONG zoom = -1;
  trends.GetZoomPanSelectState(&mode, &zoom);
  EXPECT_EQ(mode, 1);
  COleVariant list;
  trends.GetPreconfigurations(&list, 0);
  // Rows (dimension 2) of the user's name and the application's name (dimension 1).
  ASSERT_EQ(list.vt, VT_ARRAY | VT_VARIANT);
  ASSERT_EQ(SafeArrayGetDim(list.parray), 2u);
  LONG upper = -1;
  SafeArrayGetUBound(list.parray, 2, &upper);
  EXPECT_EQ(upper, 0);
  const LONG userCell[2] = {0, 0};
  const LONG appCell[2] = {1, 0};
  COleVariant userName, appName;
  ASSERT_EQ(SafeArrayGetElement(list.parray, userCell, &userName), S_OK);
  ASSERT_EQ(SafeArrayGetElement(list.parray, appCell, &appName), S_OK);
  EXPECT_EQ(userName.vt, VT_EMPTY);
  EXPECT_EQ(appName.ToString(), CString(u"Feeder 1"));
  EXPECT_EQ(t->GetState().lastPeriodCommand, CString(u"NEXT"));
  EXPECT_EQ(t->GetState().lastGraphPeriodCommand, 2);
  // Moving the graph to its last period lets the curves update again, which the control tells as a notice
  // (only when the state changes).
  std::vector<std::pair<CString, int>> notices;
  int owner = 0;
  SetListNoticeSink(&owner, [&](const CString& purpose, const CString&, const COleVariant& value) {
    notices.emplace_back(purpose, value.vt == VT_UI2 ? value.iVal : -1);
  });
  trends.GraphPeriodCommand(10000);
  trends.GraphPeriodCommand(1);
  trends.GraphPeriodCommand(-1);
  ClearListNoticeSink(&owner);
  const std::vector<std::pair<CString, int>> expected = {{u"TrendDataFrozenMode", 0}, {u"TrendDataFrozenMode", 1}};
  EXPECT_EQ(notices, expected);
  EXPECT_EQ(trends.GetFrozen(), 1);
  CString first, second;
  trends.GetDisplayArguments(&first, &second);
  EXPECT_EQ(second, CString(u"Feeder 1"));

  reports.SetFrozen(0);
  reports.SetViewMode(0);
  reports.SetLoadDurationCurves(1);
  // A report shows its newest page; the page commands move among its pages (a daily report: a week of days).
  reports.OpenPreconfiguration(u"REPORT", u"Energy");
  CString period;
  reports.GetPeriod(&period);
  EXPECT_EQ(period, CString(u"D"));
  ASSERT_EQ(r->GetState().reportPages.size(), 7u);
  EXPECT_EQ(reports.GetFirstPeriodState(), 1) << "method 29: the last page is shown";
  EXPECT_EQ(reports.GetLastPeriodState(), 0) << "method 30: the first page is not";
  reports.PeriodCommand(u"FIRSTPAGE");
  EXPECT_EQ(reports.GetLastPeriodState(), 1);
  reports.PeriodCommand(u"PREV");
  EXPECT_EQ(reports.GetLastPeriodState(), 1) << "no page before the first";
  reports.PeriodCommand(u"NEXT");
  EXPECT_EQ(reports.GetLastPeriodState(), 0);
  const CString third(r->GetState().reportPages[2].text);
  reports.SelectPage(third);
  reports.SelectPage(u"no such page");
  CString combo;
  reports.GetComboText(&combo);
  EXPECT_EQ(combo, third);
  reports.OpenQuickReport(u"HOUR");
  EXPECT_EQ(r->GetState().quickReport, CString(u"HOUR"));
  reports.GetPeriod(&period);
  EXPECT_EQ(period, CString(u"H"));
  EXPECT_EQ(r->GetState().loadDurationCurves, 1);
  COleVariant pages;
  reports.GetReportPages(&pages);
  EXPECT_EQ(pages.vt, VT_ARRAY | VT_BSTR);
}

TEST_F(ListControls, RenderATableAndAChartOffscreen) {
  m_source->AddRow(ListKind::Alarms, "Feeders", {"12:00:01", "Feeder 1", "Breaker open", "Unack"});
  m_source->AddRow(ListKind::Alarms, "Feeders", {"12:00:05", "Feeder 2", "Overcurrent", "Ack"});
  m_source->SetSamples(ListKind::Trends, "Feeder 1", {{0, 1.0}, {60, 3.0}, {120, 2.0}, {180, 4.0}});
  CAlarmListCtl alarms;
  CTrendControl trends;
  m_frame.show();
  CListControl* a = CreateOn(alarms, m_frame, 1002);
  ASSERT_NE(a, nullptr);
  alarms.OpenPreconfiguration(u"ALARMLIST", u"Feeders");
  auto* table = dynamic_cast<CListControlWidget*>(alarms.GetWidget());
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(table->Table()->rowCount(), 2);
  EXPECT_EQ(table->Table()->item(1, 2)->text(), QString("Overcurrent"));
  ASSERT_TRUE(table->grab().save(QDir(testenv::OutputFolder()).filePath("AlarmListControl.png")));

  ASSERT_NE(CreateOn(trends, m_frame, 1005), nullptr);
  trends.OpenPreconfiguration(u"Feeder 1");
  auto* chart = dynamic_cast<CListControlWidget*>(trends.GetWidget());
  ASSERT_NE(chart, nullptr);
  EXPECT_TRUE(chart->ShowsChart());
  ASSERT_TRUE(chart->grab().save(QDir(testenv::OutputFolder()).filePath("TrendControl.png")));
  trends.SetViewMode(1);
  EXPECT_FALSE(chart->ShowsChart());
  EXPECT_EQ(chart->Table()->rowCount(), 4);
}

// A table that does not show holds no rows, so that an accessibility client of the session reads none of
// them: not behind another view, not in place of the chart; shown again, it holds them again and its
// selected row is still selected.
TEST_F(ListControls, ATableHoldsRowsOnlyWhileItShows) {
  m_source->AddRow(ListKind::Alarms, "", {"12:00:01", "Feeder 1", "Breaker open", "BLINKING"});
  m_source->AddRow(ListKind::Alarms, "", {"12:00:05", "Feeder 2", "Overcurrent", "STEADY"});
  m_source->SetSamples(ListKind::Trends, "Feeder 1", {{0, 1.0}, {60, 3.0}});
  QWidget view(&m_frame);  // a view slot of the frame
  CAlarmListCtl alarms;
  CTrendControl trends;
  CListControl* control = CreateOn(alarms, view, 1002);
  ASSERT_NE(control, nullptr);
  ASSERT_NE(CreateOn(trends, view, 1005), nullptr);
  auto* list = dynamic_cast<CListControlWidget*>(alarms.GetWidget());
  auto* chart = dynamic_cast<CListControlWidget*>(trends.GetWidget());
  ASSERT_TRUE(list != nullptr && chart != nullptr);
  const auto accessibleRows = [](CListControlWidget* widget) {
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(widget->Table());
    return table != nullptr && table->tableInterface() != nullptr ? table->tableInterface()->rowCount() : -1;
  };
  EXPECT_EQ(list->Table()->rowCount(), 0) << "never shown";

  m_frame.show();
  ASSERT_EQ(list->Table()->rowCount(), 2);
  EXPECT_EQ(accessibleRows(list), 2);
  list->Table()->selectRow(1);
  ASSERT_EQ(control->SelectedRow(), 1);
  view.hide();  // another view in front
  EXPECT_EQ(list->Table()->rowCount(), 0);
  EXPECT_EQ(accessibleRows(list), 0);
  EXPECT_EQ(control->SelectedRow(), 1) << "hiding is no choice of the user";
  alarms.GoToLatestAlarm();  // a call: the control renders again while its view is hidden
  EXPECT_EQ(list->Table()->rowCount(), 0);
  view.show();
  ASSERT_EQ(list->Table()->rowCount(), 2);
  EXPECT_EQ(list->Table()->selectedRanges().value(0).topRow(), 1);

  trends.OpenPreconfiguration(u"Feeder 1");
  ASSERT_TRUE(chart->ShowsChart());
  EXPECT_EQ(chart->Table()->rowCount(), 0) << "the chart drawn, its values are in no table";
  trends.SetViewMode(1);
  EXPECT_EQ(chart->Table()->rowCount(), 2);
  trends.SetViewMode(0);
  EXPECT_EQ(chart->Table()->rowCount(), 0);
}

// An open list takes the new data the list communication object tells it of, as the base system's list
// does: a row acknowledged in another program shows acknowledged, the list stays scrolled where it was and
// the user's alarm stays selected (also when older alarms went), and the parent hears that it needs no
// acknowledgement any more. A frozen list keeps its rows until it updates again; a chosen alarm that went
// meanwhile is no selection then.
TEST_F(ListControls, AnOpenListTakesTheNewDataItIsToldOfAndStaysOnTheChosenAlarm) {
  SetListDataSource(FeederAlarms(0, 39));
  auto* listComm = new NewDataSource();
  auto* parent = new ListingParent(listComm);
  {
    CAlarmListCtl alarms;
    CListControl* control = CreateOn(alarms, m_frame, 1002);
    ASSERT_NE(control, nullptr);
    m_frame.show();
    alarms.SetListControlParent(static_cast<IDispatch*>(parent));
    alarms.SetActive(TRUE);
    QTableWidget* table = dynamic_cast<CListControlWidget*>(alarms.GetWidget())->Table();
    ASSERT_EQ(table->rowCount(), 40);
    const auto row = [&](int r) { return table->item(r, 1)->text() + " " + table->item(r, 3)->text(); };
    table->selectRow(30);
    ASSERT_EQ(parent->selected, ListingParent::Choice(1, 0));
    QScrollBar* scroll = table->verticalScrollBar();
    ASSERT_GT(scroll->maximum(), 0) << "a list longer than its window";
    scroll->setValue(scroll->maximum() / 3);
    const int scrolled = scroll->value();

    // Elsewhere: the chosen alarm acknowledged, the oldest one gone, a new one raised.
    SetListDataSource(FeederAlarms(1, 40, {30}));
    EXPECT_EQ(listComm->Tell(), 1);
    ASSERT_EQ(table->rowCount(), 40);
    EXPECT_EQ(row(29), "Feeder 30 STEADY");
    EXPECT_EQ(row(39), "Feeder 40 BLINKING");
    EXPECT_EQ(control->SelectedRow(), 29);
    EXPECT_EQ(table->selectedRanges().value(0).topRow(), 29);
    EXPECT_EQ(scroll->value(), scrolled);
    EXPECT_EQ(parent->selected, ListingParent::Choice(1, 1)) << "an acknowledged alarm is no more to acknowledge";
    EXPECT_EQ(parent->waiting, 1);

    alarms.SetPresentationMode(FALSE);  // frozen
    SetListDataSource(FeederAlarms(31, 40));
    listComm->Tell();
    EXPECT_EQ(row(0), "Feeder 1 BLINKING") << "a frozen list keeps its rows";
    alarms.SetPresentationMode(TRUE);
    ASSERT_EQ(table->rowCount(), 10);
    EXPECT_EQ(row(0), "Feeder 31 BLINKING");
    EXPECT_EQ(control->SelectedRow(), -1) << "the chosen alarm went";
    EXPECT_TRUE(table->selectedRanges().isEmpty());
    EXPECT_EQ(parent->selected, ListingParent::Choice(0, 0));
  }
  EXPECT_EQ(listComm->RefCount(), 1u) << "a list that went holds no list communication object";
  parent->Release();
  listComm->Release();
}

// The hourly report's pages follow each other without a gap or an overlap over the last day at the least,
// the newest holding now, for each report interval the operator picks (the period set again then, as the
// program does); a page's chart and its table show the same samples, those of the page's time.
TEST_F(ListControls, TheHourlyReportsPagesCoverTheLastDayUpToNowInBothViews) {
  // A value every five minutes over the last two days.
  const qint64 start = QDateTime::currentSecsSinceEpoch() - 2 * 86400;
  std::vector<std::pair<double, double>> samples;
  for (qint64 t = start - start % 300; t <= start + 2 * 86400; t += 300)
    samples.emplace_back(static_cast<double>(t), static_cast<double>(t / 300 % 7));
  m_source->SetSamples(ListKind::Reports, "HOUR", samples);
  CMeasControl reports;
  CListControl* control = CreateOn(reports, m_frame, 1006);
  ASSERT_NE(control, nullptr);
  auto* widget = dynamic_cast<CListControlWidget*>(reports.GetWidget());
  ASSERT_NE(widget, nullptr);
  m_frame.show();
  reports.OpenQuickReport(u"HOUR");
  struct Case {
    long minutes;
    size_t pages;
  };
  for (const Case& c : {Case{15, 96}, Case{60, 24}, Case{1440, 7}}) {
    SCOPED_TRACE(c.minutes);
    SetReportIntervalSeconds(c.minutes * 60);
    const QDateTime now = QDateTime::currentDateTime();
    reports.Refresh();  // what the program calls after the operator picked an interval
    const std::vector<ReportPage>& pages = control->GetState().reportPages;
    ASSERT_EQ(pages.size(), c.pages);
    COleVariant texts;
    reports.GetReportPages(&texts);
    ASSERT_EQ(texts.vt, VT_ARRAY | VT_BSTR);
    for (LONG i = 0; i < static_cast<LONG>(pages.size()); ++i) {
      const ReportPage& page = pages[static_cast<size_t>(i)];
      EXPECT_EQ(page.from.secsTo(page.to), c.minutes * 60);
      EXPECT_EQ(page.text, page.from.toString("yyyy-MM-dd HH:mm")) << "named by its start";
      BSTR text = nullptr;
      ASSERT_EQ(SafeArrayGetElement(texts.parray, &i, &text), S_OK);
      EXPECT_EQ(CString(text).qstr(), page.text) << "the page combo's entry";
      SysFreeString(text);
      if (i > 0) {
        EXPECT_EQ(pages[static_cast<size_t>(i) - 1].to, page.from) << "no gap and no overlap";
      }
    }
    EXPECT_GE(pages.front().from.secsTo(pages.back().to), 86400) << "the last day covered";
    EXPECT_LE(pages.back().from, now) << "the newest page holds now";
    EXPECT_GT(pages.back().to, now);

    for (const char16_t* command : {u"LASTPAGE", u"PREV"}) {
      reports.PeriodCommand(command);
      const ReportPage* shown = control->ShownReportPage();
      ASSERT_NE(shown, nullptr);
      ASSERT_EQ(control->GetState().reportPage.qstr(), shown->text);
      reports.SetViewMode(0);
      ASSERT_TRUE(widget->ShowsChart());
      widget->grab();
      const std::vector<CLineChart::Sample> drawn = widget->Chart().Samples();
      EXPECT_EQ(widget->Chart().PeriodFrom(), static_cast<double>(shown->from.toSecsSinceEpoch()));
      EXPECT_EQ(widget->Chart().PeriodTo(), static_cast<double>(shown->to.toSecsSinceEpoch()));
      reports.SetViewMode(1);
      QTableWidget* table = widget->Table();
      ASSERT_EQ(table->rowCount(), static_cast<int>(drawn.size()));
      // The newest page holds now: it may have begun a moment ago.
      ASSERT_GE(drawn.size(), CString(command) == u"LASTPAGE" ? 1u : 3u);
      for (int row = 0; row < table->rowCount(); ++row) {
        const auto& sample = drawn[static_cast<size_t>(row)];
        EXPECT_EQ(QDateTime::fromString(table->item(row, 0)->text(), "yyyy-MM-dd HH:mm:ss").toSecsSinceEpoch(),
                  static_cast<qint64>(sample.first));
        EXPECT_EQ(table->item(row, 1)->text(), QString::number(sample.second));
        EXPECT_GE(sample.first, static_cast<double>(shown->from.toSecsSinceEpoch()));
        EXPECT_LT(sample.first, static_cast<double>(shown->to.toSecsSinceEpoch())) << "its end is the next page's";
      }
      EXPECT_LT(drawn.front().first - static_cast<double>(shown->from.toSecsSinceEpoch()), 300) << "from its start";
      EXPECT_LE(static_cast<double>(std::min(shown->to, now).toSecsSinceEpoch()) - drawn.back().first, 300)
          << "to its end";
    }
  }
  SetReportIntervalSeconds(3600);
}

// The hourly report at a fixed time (22:09:30): its pages start on the interval's own boundaries, the newest
// holding now, so that their names stay while the operator looks at them: a page picked stays shown, named
// alike, through a refresh a minute later; a new interval shows its newest page, whichever was shown; a
// value on the boundary of two pages is on the later one only.
TEST_F(ListControls, HourlyPagesLieOnTheirIntervalsBoundariesAndAPickedPageStaysThroughARefresh) {
  const QDateTime base(QDate(2026, 12, 14), QTime(22, 9, 30));
  QDateTime now = base;
  SetListClock([&now] { return now; });
  CMeasControl reports;
  CListControl* control = CreateOn(reports, m_frame, 1006);
  ASSERT_NE(control, nullptr);
  reports.OpenQuickReport(u"HOUR");
  const auto names = [&] {
    std::vector<QString> texts;
    for (const ReportPage& page : control->GetState().reportPages) texts.push_back(page.text);
    return texts;
  };
  const auto shown = [&] {
    CString text;
    reports.GetComboText(&text);
    return text.qstr();
  };
  struct Case {
    long minutes;
    const char* newest;
  };
  // 60 minutes first: the interval the report opened with.
  for (const Case& c : {Case{60, "2026-12-14 22:00"}, Case{15, "2026-12-14 22:00"}, Case{1440, "2026-12-14 00:00"},
                        Case{15, "2026-12-14 22:00"}}) {
    SCOPED_TRACE(c.minutes);
    now = base;
    SetReportIntervalSeconds(c.minutes * 60);
    reports.Refresh();  // what the program calls after the operator picked an interval
    ASSERT_EQ(shown(), c.newest) << "the newest page";
    const std::vector<ReportPage> pages = control->GetState().reportPages;
    ASSERT_GE(pages.size(), 7u);
    EXPECT_EQ(pages.back().from.secsTo(pages.back().to), c.minutes * 60);
    for (const ReportPage& page : pages) {
      EXPECT_EQ(page.from.time().msecsSinceStartOfDay() % (c.minutes * 60000), 0) << page.text.toStdString();
    }
    const QString picked = pages[pages.size() - 3].text;
    reports.SelectPage(CString(picked));
    EXPECT_EQ(shown(), picked);
    const std::vector<QString> before = names();
    now = base.addSecs(60);
    reports.Refresh();
    EXPECT_EQ(names(), before) << "the same pages a minute later";
    EXPECT_EQ(shown(), picked) << "the page picked stays";
  }

  SetReportIntervalSeconds(3600);
  const QDateTime boundary(QDate(2026, 12, 14), QTime(21, 0));
  m_source->SetSamples(ListKind::Reports, "HOUR", {{static_cast<double>(boundary.toSecsSinceEpoch()), 1.0}});
  EXPECT_TRUE(m_source->ReportSamples("HOUR", boundary.addSecs(-3600), boundary).empty());
  EXPECT_EQ(m_source->ReportSamples("HOUR", boundary, boundary.addSecs(3600)).size(), 1u);
}

// On the morning the clock skips from 02:00 to 03:00 the quarter hours it skips start no page: the pages still
// follow each other without a gap or an overlap, under names of their own, the newest holding now.
TEST_F(ListControls, HourlyPagesSkipTheQuarterHoursTheClockSkips) {
  const QTimeZone berlin("Europe/Berlin");
  if (!berlin.isValid()) GTEST_SKIP() << "no time zone data";
  SetReportIntervalSeconds(900);
  const QDateTime now(QDate(2026, 3, 29), QTime(3, 20), berlin);
  const std::vector<ReportPage> pages = m_source->ReportPages("HOUR", now);
  ASSERT_GE(pages.size(), 7u);
  std::set<QString> names;
  for (size_t i = 0; i < pages.size(); ++i) {
    EXPECT_LT(pages[i].from, pages[i].to) << pages[i].text.toStdString();
    EXPECT_FALSE(pages[i].text.startsWith("2026-03-29 02:")) << "a time the clock does not show";
    EXPECT_TRUE(names.insert(pages[i].text).second) << pages[i].text.toStdString();
    if (i > 0) {
      EXPECT_EQ(pages[i - 1].to, pages[i].from) << pages[i].text.toStdString();
    }
  }
  EXPECT_EQ(pages.back().text, QString("2026-03-29 03:15"));
  EXPECT_LE(pages.back().from, now);
  EXPECT_GT(pages.back().to, now);
  EXPECT_EQ(pages[pages.size() - 3].text, QString("2026-03-29 01:45")) << "it runs until 03:00 by the clock";
  EXPECT_EQ(pages[pages.size() - 3].from.secsTo(pages[pages.size() - 3].to), 900);
}

// A report whose period is "H": its six pages are hours.
class HourlyPeriodSource : public CInMemoryListDataSource {
 public:
  QString ReportPeriod(const QString&) const override { return "H"; }
};

// The clock of the process set to a time zone for the life of the object.
class ProcessTimeZone {
 public:
  explicit ProcessTimeZone(const char* zone) : m_had(qEnvironmentVariableIsSet("TZ")), m_old(qgetenv("TZ")) {
    qputenv("TZ", zone);
    ::tzset();
  }
  ~ProcessTimeZone() {
    if (m_had) qputenv("TZ", m_old);
    else qunsetenv("TZ");
    ::tzset();
  }

 private:
  bool m_had;
  QByteArray m_old;
};

// On the morning the clock goes back from 03:00 to 02:00 (Berlin, 2026-10-25, at 01:00 UTC) the newest page holds
// now in both passes of the repeated hour, for the process's own clock and for a clock given its zone: the pages
// follow each other without a gap, each pass of the hour has pages of its own, and where the clock shows a
// start twice the page's name tells the passes apart by the offset from UTC; elsewhere a name is the clock's time.
TEST_F(ListControls, InTheHourTheClockRepeatsTheNewestPageHoldsNowAndEachPassHasPagesOfItsOwn) {
  const QTimeZone berlin("Europe/Berlin");
  if (!berlin.isValid()) GTEST_SKIP() << "no time zone data";
  const ProcessTimeZone processZone("Europe/Berlin");
  const qint64 change = QDateTime(QDate(2026, 10, 25), QTime(1, 0), Qt::UTC).toSecsSinceEpoch();
  const auto hourly = std::make_shared<HourlyPeriodSource>();
  struct Case {
    qint64 sinceChange;  // now, in seconds after the clock went back
    long minutes;        // the report interval; 0: the report of period "H"
    const char* newest;
    const char* before;  // the page before the newest
  };
  for (const bool ownClock : {true, false}) {
    for (const Case& c : {Case{-40 * 60, 15, "2026-10-25 02:15 +02:00", "2026-10-25 02:00 +02:00"},
                          Case{20 * 60, 15, "2026-10-25 02:15 +01:00", "2026-10-25 02:00 +01:00"},
                          Case{5 * 60, 15, "2026-10-25 02:00 +01:00", "2026-10-25 02:45 +02:00"},
                          Case{20 * 60, 60, "2026-10-25 02:00 +01:00", "2026-10-25 02:00 +02:00"},
                          Case{65 * 60, 60, "2026-10-25 03:00", "2026-10-25 02:00 +01:00"},
                          Case{20 * 60, 1440, "2026-10-25 00:00", "2026-10-24 00:00"},
                          Case{20 * 60, 0, "2026-10-25 02:00 +01:00", "2026-10-25 02:00 +02:00"}}) {
      const qint64 t = change + c.sinceChange;
      const QDateTime now = ownClock ? QDateTime::fromSecsSinceEpoch(t) : QDateTime::fromSecsSinceEpoch(t, berlin);
      SCOPED_TRACE((ownClock ? "TZ=Europe/Berlin " : "Europe/Berlin ") + now.toString(Qt::ISODate).toStdString() +
                   " " + std::to_string(c.minutes));
      SetReportIntervalSeconds(c.minutes * 60);
      const std::vector<ReportPage> pages =
          c.minutes ? m_source->ReportPages("HOUR", now) : hourly->ReportPages("R", now);
      ASSERT_GE(pages.size(), 6u);
      EXPECT_EQ(pages.back().text, QString(c.newest));
      EXPECT_EQ(pages[pages.size() - 2].text, QString(c.before));
      EXPECT_LE(pages.back().from, now) << "the newest page holds now";
      EXPECT_GT(pages.back().to, now);
      std::set<QString> names;
      for (size_t i = 0; i < pages.size(); ++i) {
        EXPECT_TRUE(names.insert(pages[i].text).second) << pages[i].text.toStdString();
        EXPECT_EQ(pages[i].text.left(16), pages[i].from.toString("yyyy-MM-dd HH:mm")) << "named by its start";
        if (i > 0) {
          EXPECT_EQ(pages[i - 1].to, pages[i].from) << pages[i].text.toStdString();
        }
      }
      if (c.minutes) {
        EXPECT_GE(pages.front().from.secsTo(pages.back().to), 86400) << "the last day covered";
      }
    }
  }
  SetReportIntervalSeconds(3600);
}

// Every list listens to its parent's list communication object from the parent's hand-over until its
// logout clean-up or another parent; the trends and reports do not.
TEST_F(ListControls, ListsListenToTheirParentsListCommunicationUntilTheirLogoutCleanUp) {
  auto* listComm = new NewDataSource();
  auto* parent = new ListingParent(listComm);
  {
    CAlarmListCtl alarms;
    CEventListCtl events;
    CBlockingListCtl blockings;
    CUalListCtl ual;
    CTrendControl trends;
    CMeasControl reports;
    ASSERT_TRUE(CreateOn(alarms, m_frame, 1002) && CreateOn(events, m_frame, 1003) &&
                CreateOn(blockings, m_frame, 1004) && CreateOn(ual, m_frame, 1005) && CreateOn(trends, m_frame, 1005) &&
                CreateOn(reports, m_frame, 1006));
    IDispatch* frame = parent;
    alarms.SetListControlParent(frame);
    events.SetListControlParent(frame);
    blockings.SetListControlParent(frame);
    ual.SetListControlParent(frame);
    trends.SetListControlParent(frame);
    reports.SetListControlParent(frame);
    EXPECT_EQ(listComm->Tell(), 4);
    alarms.SetListControlParent(frame);  // handed over again: still one listener
    EXPECT_EQ(listComm->Tell(), 4);
    alarms.LogoutCleanup();
    events.LogoutCleanup();
    blockings.LogoutCleanup();
    EXPECT_EQ(listComm->Tell(), 1);
    ual.SetListControlParent(nullptr);
    EXPECT_EQ(listComm->Tell(), 0);
    alarms.SetListControlParent(frame);
    EXPECT_EQ(listComm->Tell(), 1) << "the next session's hand-over";
  }
  EXPECT_EQ(listComm->RefCount(), 1u);
  parent->Release();
  listComm->Release();
}
