// The trend and report views as an operator reads them, against the real objects: the program's frame with
// the built-in layout and its commands, the trend and report controls, the simulated base system whose first
// measured value is the busbar voltage (a sine of a minute, so that a report's five-minute values are all
// the same). The hourly report draws its constant series inside the frame and lists the minutes of its
// interval; the trend draws its value and time labels; a trend without a preconfiguration says so.

#include "lists/ConnectedFrameFixture.h"

#include "BusbarVoltageTrend.h"
#include "ChartPixels.h"
#include "TestEnv.h"

#include "substitutes/bar/BarTool.h"
#include "substitutes/bar/BarToolCollection.h"
#include "substitutes/lists/ListControl.h"
#include "substitutes/lists/ListControlWidget.h"

#include <algorithm>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTableWidget>
#include <QTest>
#include <QTimeZone>

// Named: the test files of a folder are compiled together.
namespace chartviews {

using listtest::LoggedInFrameTest;
using testenv::CurveBounds;

constexpr int kTrends = 4;
constexpr int kReports = 5;
constexpr UINT kQuickHourly = 61710;
constexpr UINT kGraphPreviousPeriod = 60063;
constexpr UINT kGraphLastPeriod = 62166;
constexpr UINT kReportsGraphical = 60015;
constexpr UINT kReportsTabular = 60012;
constexpr UINT kTrendsGraphical = 30983;
constexpr UINT kReportsRefresh = 60039;
constexpr LONG kTimeIntervalCombo = 61764;
constexpr LONG kReportPagesCombo = 61700;

class ChartViewsTest : public LoggedInFrameTest {
 protected:
  void ExtendInstallation() override { ASSERT_TRUE(testenv::AddBusbarVoltageTrend(installation)); }
  void SetUp() override {
    LoggedInFrameTest::SetUp();
    if (HasFatalFailure()) return;
    window = frame->GetWidget();
    ASSERT_NE(window, nullptr);
    window->resize(1280, 720);
    window->show();
  }
  void TearDown() override {
    SetListClock(nullptr);
    SetReportIntervalSeconds(3600);
    LoggedInFrameTest::TearDown();
  }
  CListControlWidget* Widget(int slot) {
    QWidget* widget = slot == kTrends ? app->m_trendControl.GetWidget() : app->m_measControl.GetWidget();
    return dynamic_cast<CListControlWidget*>(widget);
  }
  // The view as the screen shows it now.
  QImage Picture(int slot, const char* file) {
    frame->GetActBarPtr()->RecalcLayout();
    platform::ui::PumpMessages();
    QApplication::processEvents();
    const QImage image = Widget(slot)->grab().toImage();
    EXPECT_TRUE(image.save(QDir(testenv::OutputFolder()).filePath(file)));
    return image;
  }
  // The times of the table's first and last rows.
  std::pair<QDateTime, QDateTime> TableSpan(int slot) {
    QTableWidget* table = Widget(slot)->Table();
    if (table->rowCount() == 0) return {};
    const auto time = [&](int row) { return QDateTime::fromString(table->item(row, 0)->text(), "yyyy-MM-dd HH:mm:ss"); };
    return {time(0), time(table->rowCount() - 1)};
  }

  QWidget* window = nullptr;
};

// The hourly report's page before the newest: its values are all alike, and the line runs through the
// middle of the frame from the page's start to its end, under time labels of the page's minutes; the tabular
// view lists the 60 minutes of the interval, and a quarter hour once the operator picks 15 minutes; with
// 1440 minutes the newest page lists today up to now.
TEST_F(ChartViewsTest, TheHourlyReportDrawsAConstantSeriesInsideTheFrameAndListsItsInterval) {
  Command(kQuickHourly);
  ASSERT_EQ(app->m_currentView, kReports);
  Command(kGraphPreviousPeriod);
  Command(kReportsGraphical);
  CListControl* control = Control(kReports);
  ASSERT_NE(control, nullptr);
  const auto shownStart = [&] {
    return QDateTime::fromString(control->GetState().reportPage.qstr(), "yyyy-MM-dd HH:mm");
  };
  const QDateTime page = shownStart();
  ASSERT_TRUE(page.isValid()) << control->GetState().reportPage.ToUtf8();
  ASSERT_LE(page.secsTo(QDateTime::currentDateTime()), 2 * 3600) << "the page before the newest";
  ASSERT_GE(page.secsTo(QDateTime::currentDateTime()), 3600);

  const QImage image = Picture(kReports, "chart-hourly-report.png");
  const QRect area = Widget(kReports)->Chart().PlotArea().toAlignedRect();
  const QRect curve = CurveBounds(image);
  ASSERT_FALSE(curve.isEmpty()) << "no line drawn";
  EXPECT_GT(curve.top(), area.top() + area.height() / 4) << "not on the frame's top edge nor near it";
  EXPECT_LT(curve.bottom(), area.bottom() - area.height() / 4) << "not on the frame's bottom edge nor near it";
  EXPECT_GE(curve.left(), area.left());
  EXPECT_LE(curve.right(), area.right());
  EXPECT_GT(curve.right() - curve.left(), area.width() * 9 / 10) << "the whole hour";
  // The first round ten minutes of the page labels the time axis (a midnight by its day).
  const qint64 start = page.toSecsSinceEpoch() + page.offsetFromUtc();
  const QDateTime tick = page.addSecs((600 - start % 600) % 600);
  const QString label = tick.time() == QTime(0, 0) ? tick.toString("MM-dd") : tick.toString("HH:mm");
  EXPECT_TRUE(Widget(kReports)->Chart().DrawnTexts().contains(label))
      << label.toStdString() << ": " << Widget(kReports)->Chart().DrawnTexts().join(' ').toStdString();

  Command(kReportsTabular);
  platform::ui::PumpMessages();
  auto [first, last] = TableSpan(kReports);
  EXPECT_EQ(first, page);
  EXPECT_EQ(first.secsTo(last), 55 * 60) << "the 60 minutes the interval names, its end the next page's";
  CBarTool* combo = Bar()->Tools()->FindById(kTimeIntervalCombo);
  ASSERT_NE(combo, nullptr);
  ASSERT_EQ(combo->ComboItems().at(0), CString(u"15 minutes"));
  combo->SelectComboItem(0);
  Bar()->OnComboSelChange(combo);  // what the bar's window reports when the operator picks the entry
  Command(kGraphPreviousPeriod);
  platform::ui::PumpMessages();
  std::tie(first, last) = TableSpan(kReports);
  EXPECT_EQ(first, shownStart());
  EXPECT_EQ(first.secsTo(last), 14 * 60) << "the 15 minutes picked, its end the next page's";
  // The page combo lists the quarter hours the pick made, the page shown among them, not the hours before it.
  CBarTool* pages = Bar()->Tools()->FindById(kReportPagesCombo);
  ASSERT_NE(pages, nullptr);
  const auto entries = pages->ComboItems();
  EXPECT_GE(entries.size(), 96u) << "a quarter hour a page over the last day";
  EXPECT_NE(std::find(entries.begin(), entries.end(), CString(shownStart().toString("yyyy-MM-dd HH:mm"))), entries.end())
      << "the page shown is one of the combo's entries";

  ASSERT_EQ(combo->ComboItems().at(2), CString(u"1440 minutes"));
  combo->SelectComboItem(2);
  Bar()->OnComboSelChange(combo);
  Command(kGraphLastPeriod);
  platform::ui::PumpMessages();
  const QDateTime now = QDateTime::currentDateTime();
  std::tie(first, last) = TableSpan(kReports);
  EXPECT_EQ(first, shownStart());
  EXPECT_EQ(first, now.date().startOfDay()) << "today, from midnight";
  EXPECT_LE(last, now) << "up to now";
  EXPECT_GT(last, now.addSecs(-3600)) << "an hour's step at the most before now";
}

// The operator picks pages of the hourly report in the page combo, by key and by mouse, at 60, 15 and 1440
// minutes (picked by mouse in the interval combo) on a clock that stands at 22:09:30 yesterday: the line above
// the report names the page picked, also after Refresh a minute later, when the combo still offers the same
// pages; a new interval shows its newest page (at 15 minutes the quarter hour from 22:00), whichever page was
// shown before; a Refresh once a new quarter hour has begun offers it in the combo and shows it when the newest
// page was shown. On the autumn morning in Berlin the newest page holds now in both passes of the repeated hour.
TEST_F(ChartViewsTest, APagePickedInThePageComboIsShownAlsoAfterARefreshAMinuteLater) {
  const QDateTime base(QDate::currentDate().addDays(-1), QTime(22, 9, 30));
  QDateTime now = base;
  SetListClock([&now] { return now; });
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  Command(kQuickHourly);
  ASSERT_EQ(app->m_currentView, kReports);
  Command(kReportsTabular);
  const auto settle = [&] {
    frame->GetActBarPtr()->RecalcLayout();
    platform::ui::PumpMessages();
    QApplication::processEvents();
  };
  // The bar's box of a tool as the window shows it (found anew: the bar may make its boxes again).
  const auto box = [&](const QString& name) -> QComboBox* {
    settle();
    for (QComboBox* combo : window->findChildren<QComboBox*>(name)) {
      if (combo->isVisible()) return combo;
    }
    return nullptr;
  };
  const auto header = [&] {
    QLabel* label = Widget(kReports)->findChild<QLabel*>();
    return label ? label->text() : QString();
  };
  const auto entries = [&](QComboBox* combo) {
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i) texts << combo->itemText(i);
    return texts;
  };
  // A click opens the list, a click on the entry picks it (once the list takes clicks: not within a
  // double-click's time of its opening).
  const auto pickByMouse = [&](QComboBox* combo, int index) {
    QTest::mouseClick(combo, Qt::LeftButton, Qt::NoModifier, combo->rect().center());
    QAbstractItemView* list = combo->view();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list->window()));
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    const QModelIndex entry = list->model()->index(index, 0);
    list->scrollTo(entry);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualRect(entry).center());
    settle();
  };
  struct Case {
    int interval;  // the entry of the interval combo
    const char* newest;
  };
  const QString day = base.toString("yyyy-MM-dd ");
  for (const Case& c : {Case{1, "22:00"}, Case{0, "22:00"}, Case{2, "00:00"}}) {
    SCOPED_TRACE(c.interval);
    now = base;
    QComboBox* intervals = box("tbMQRHourTimeInterval");
    ASSERT_NE(intervals, nullptr);
    pickByMouse(intervals, c.interval);
    QComboBox* pages = box("tbMRReportPages");
    ASSERT_NE(pages, nullptr);
    ASSERT_EQ(pages->currentText(), day + c.newest) << "the newest page";
    EXPECT_TRUE(header().contains(day + c.newest)) << header().toStdString();

    // By key: two pages back.
    const QStringList offered = entries(pages);
    ASSERT_GE(offered.size(), 7);
    pages->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(pages, Qt::Key_Up);
    QTest::keyClick(pages, Qt::Key_Up);
    settle();
    const QString picked = offered.at(offered.size() - 3);
    EXPECT_TRUE(header().contains(picked)) << header().toStdString() << " for " << picked.toStdString();

    // A minute later the operator refreshes: the same page, the same entries.
    now = base.addSecs(60);
    Command(kReportsRefresh);
    pages = box("tbMRReportPages");
    ASSERT_NE(pages, nullptr);
    EXPECT_TRUE(header().contains(picked)) << header().toStdString();
    EXPECT_EQ(entries(pages), offered);
    EXPECT_EQ(pages->currentText(), picked);

    // By mouse: the oldest page but one.
    pickByMouse(pages, 1);
    EXPECT_TRUE(header().contains(offered.at(1))) << header().toStdString() << " for " << offered.at(1).toStdString();
  }

  // At 15 minutes a new quarter hour begins: Refresh on the newest page offers it in the combo and shows it.
  now = base;
  QComboBox* intervals = box("tbMQRHourTimeInterval");
  ASSERT_NE(intervals, nullptr);
  pickByMouse(intervals, 0);
  now = base.addSecs(6 * 60);
  Command(kReportsRefresh);
  QComboBox* pages = box("tbMRReportPages");
  ASSERT_NE(pages, nullptr);
  ASSERT_GT(pages->count(), 0);
  EXPECT_EQ(pages->itemText(pages->count() - 1), day + "22:15") << "the new quarter hour is offered";
  EXPECT_EQ(pages->currentText(), day + "22:15") << "the operator on the newest page moves on with the present";
  EXPECT_TRUE(header().contains(day + "22:15")) << header().toStdString();

  // The autumn morning in Berlin, when the clock goes back from 03:00 to 02:00 (at 01:00 UTC). At 02:50 summer
  // time the newest quarter hour is 02:45 of summer time; Refresh at 02:05 winter time shows 02:00 of winter
  // time, the hour's two passes told apart by their offsets; a page of the first pass picked then stays through
  // a Refresh.
  const QTimeZone berlin("Europe/Berlin");
  ASSERT_TRUE(berlin.isValid());
  const qint64 change = QDateTime(QDate(2026, 10, 25), QTime(1, 0), Qt::UTC).toSecsSinceEpoch();
  // Refresh `minutes` after the change: the page combo then, and the page it shows, also in the line above.
  const auto refreshAt = [&](int minutes, const QString& shown) {
    now = QDateTime::fromSecsSinceEpoch(change + minutes * 60, berlin);
    Command(kReportsRefresh);
    QComboBox* combo = box("tbMRReportPages");
    EXPECT_NE(combo, nullptr);
    if (combo == nullptr) return combo;
    EXPECT_EQ(combo->currentText(), shown) << minutes;
    EXPECT_TRUE(header().contains(shown)) << header().toStdString();
    return combo;
  };
  ASSERT_NE(refreshAt(-10, "2026-10-25 02:45 +02:00"), nullptr);
  pages = refreshAt(5, "2026-10-25 02:00 +01:00");
  ASSERT_NE(pages, nullptr);
  QStyleOptionComboBox field;
  field.initFrom(pages);
  EXPECT_GE(pages->style()->subControlRect(QStyle::CC_ComboBox, &field, QStyle::SC_ComboBoxEditField, pages).width(),
            pages->fontMetrics().horizontalAdvance(pages->currentText()))
      << "the whole name shows in the combo";
  const QStringList offered = entries(pages);
  ASSERT_GE(offered.size(), 6);
  EXPECT_EQ(offered.mid(offered.size() - 6),
            (QStringList{"2026-10-25 01:45", "2026-10-25 02:00 +02:00", "2026-10-25 02:15 +02:00",
                         "2026-10-25 02:30 +02:00", "2026-10-25 02:45 +02:00", "2026-10-25 02:00 +01:00"}));
  pickByMouse(pages, offered.size() - 3);
  pages = refreshAt(20, "2026-10-25 02:30 +02:00");  // an older page stays
  ASSERT_NE(pages, nullptr);
  EXPECT_EQ(pages->itemText(pages->count() - 1), "2026-10-25 02:15 +01:00");
}

// The trend draws value labels beside the curve's range and time labels of the last minutes; without a
// preconfiguration it draws no curve but says that no signal is chosen.
TEST_F(ChartViewsTest, TheTrendDrawsItsAxisLabelsAndAnEmptyTrendSaysNoSignalIsChosen) {
  frame->TrendsPreconfOpening(u"Busbar voltage", TRUE, TRUE, FALSE, TRUE, TRUE);
  ASSERT_EQ(app->m_currentView, kTrends);
  Command(kTrendsGraphical);
  ASSERT_TRUE(Widget(kTrends)->ShowsChart());
  const QImage image = Picture(kTrends, "chart-trend.png");
  EXPECT_FALSE(CurveBounds(image).isEmpty());
  int values = 0, times = 0;
  const QRegularExpression time("^\\d\\d:\\d\\d$");
  for (const QString& text : Widget(kTrends)->Chart().DrawnTexts()) {
    bool number = false;
    const double value = text.toDouble(&number);
    if (number && value >= 110 && value <= 115) ++values;
    if (time.match(text).hasMatch()) ++times;
  }
  EXPECT_GE(values, 3) << Widget(kTrends)->Chart().DrawnTexts().join(' ').toStdString();
  EXPECT_GE(times, 3) << Widget(kTrends)->Chart().DrawnTexts().join(' ').toStdString();

  frame->TrendsPreconfOpening(CString(), FALSE, FALSE, FALSE, FALSE, FALSE);
  const QImage empty = Picture(kTrends, "chart-trend-empty.png");
  EXPECT_TRUE(CurveBounds(empty).isEmpty());
  EXPECT_TRUE(Widget(kTrends)->Chart().DrawnTexts().contains("No signal chosen"))
      << Widget(kTrends)->Chart().DrawnTexts().join(' ').toStdString();
}

}  // namespace chartviews
