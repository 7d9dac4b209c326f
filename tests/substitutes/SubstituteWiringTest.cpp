// The substitutes joined to the simulated base system: a signal of the installation drives a display
// variable, and the installation's alarms, events, blockings and user activity fill the list controls.

#include "BaseSystemTestSupport.h"
#include "platform/com/DispatchByName.h"
#include "substitutes/basesystem/BaseSystemSession.h"
#include "substitutes/basesystem/SubstituteWiring.h"
#include "substitutes/display/DisplayControl.h"
#include "substitutes/display/DisplayDocument.h"
#include "substitutes/display/DisplayRenderer.h"
#include "platform/ui/MessageBox.h"
#include "substitutes/lists/InMemoryListDataSource.h"
#include "substitutes/lists/ListControl.h"
#include "substitutes/lists/ListControlWidget.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTableWidget>
#include <QWidget>
#include <gmock/gmock.h>

using testing::HasSubstr;

#include <set>

namespace {

// The start values 5, 0 and 7 differ from what the signals deliver, so a delivered value can be
// told from an untouched one. The lower-case "station1:breaker" also needs the signal lookup to
// ignore case.
const char kDisplay[] =
    "CORVANE-DISPLAY 1\n"
    "name \"Wiring\"\n"
    "extent 0 0 1000 1000\n"
    "datasource Process\n"
    "  variable Breaker long 5 signal \"station1:breaker\"\n"
    "  variable Indicator long 0 signal \"STATION1:ALARM\"\n"
    "  variable Unknown long 7 signal \"NO:SUCH_SIGNAL\"\n"
    "end\n";

// Gives a test its own installation folder with the substitutes connected to it. The session stays
// closed until a test calls LogIn, so the state before the login can be tested too.
class SubstituteWiringTest : public testing::Test {
 protected:
  void SetUp() override {
    // The installation must exist before the connection, which sets up a value source on it.
    folder = bstest::MakeInstallation();
    basesys::ConnectSubstitutes();
  }
  void TearDown() override {
    // This also runs for tests that did not log in or have already disconnected, so both calls
    // must tolerate having nothing to undo.
    session.Logout();
    basesys::DisconnectSubstitutes();
  }
  // The base system serves its lists to a logged-in session only.
  void LogIn() {
    QString error;
    ASSERT_TRUE(session.Open(folder, &error)) << error.toStdString();
    long detail = 0;
    ASSERT_EQ(session.LoginUser("OPERATOR", "Op-pass1", "DEMO", &detail), S_OK) << detail;
  }

  // Appending keeps the entries the installation came with. The file object closes on return, so
  // the text is on disk before the caller's next query. The text has to end with a newline, or a
  // later addition would continue its last line.
  void AddToAlarmsFile(const QString& text) {
    QFile file(folder + "/alarms.cfg");
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write(text.toUtf8());
  }

  QString folder;
  CBaseSystemSession session;
};

// The variable must be declared in the loaded display, as the result of the lookup is dereferenced
// unchecked.
QVariant ValueOf(const CDisplayControl& control, const char* variable) {
  return control.Scene().document->FindVariable(variable)->value;
}

TEST_F(SubstituteWiringTest, SignalChangesReachTheDisplayVariables) {
  const QString file = testenv::NewScratchFolder("display") + "/wiring.v";
  bstest::WriteText(file, kDisplay);
  CDisplayControl* control = new CDisplayControl(nullptr);
  // Sets the property by its name through dispatch, as a container would. A property put returns
  // nothing, hence VT_EMPTY and the null result pointer.
  platform::com::InvokeByName(control, u"ViewFile", DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_BSTR,
                              CString(file));
  control->UpdateValues();
  EXPECT_EQ(ValueOf(*control, "Indicator").toInt(), 2);  // constant:2
  // Not in the installation: the start value stays, marked as not available.
  EXPECT_EQ(ValueOf(*control, "Unknown").toInt(), 7);
  EXPECT_FALSE(control->Scene().document->FindVariable("Unknown")->available);
  EXPECT_TRUE(control->Scene().document->FindVariable("Indicator")->available);

  // square:100 — the breaker signal alternates between 0 and 1.
  std::set<int> seen;
  QElapsedTimer clock;
  clock.start();
  // Polls until two different values were seen, for at most five seconds. If the signal did not
  // reach the variable, the start value 5 would land in the set and fail the match below. The set
  // is sorted, so it does not matter whether 0 or 1 comes first.
  while (seen.size() < 2 && clock.elapsed() < 5000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    control->UpdateValues();
    seen.insert(ValueOf(*control, "Breaker").toInt());
  }
  EXPECT_THAT(seen, testing::ElementsAre(0, 1));
  // The control is reference counted, so the reference from its creation is released instead of
  // deleting the object.
  control->Release();
}

// A display with a value object per signal, each showing its value with one decimal.
const char kValuesDisplay[] =
    "CORVANE-DISPLAY 1\n"
    "datasource Process\n"
    "  variable Voltage double 0 signal \"STATION1:VOLTAGE\"\n"
    "  variable Breaker long 5 signal \"STATION1:BREAKER\"\n"
    "end\n"
    "object value VoltageText\n at 0 0\n variable Voltage\n format \"%1.1f kV\"\nend\n"
    "object value BreakerText\n at 0 300\n variable Breaker\n format \"%d\"\nend\n"
    "object rectangle BreakerState\n rect 0 400 100 500\n fill 2\n rule update Breaker = 0 color 1\nend\n";

// Returns a control that has read its values once. The caller owns the reference and must release
// it. Signals a test adds to the installation have to be written before this call.
CDisplayControl* LoadValuesDisplay() {
  const QString file = testenv::NewScratchFolder("display") + "/values.v";
  bstest::WriteText(file, kValuesDisplay);
  CDisplayControl* control = new CDisplayControl(nullptr);
  platform::com::InvokeByName(control, u"ViewFile", DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_BSTR,
                              CString(file));
  control->UpdateValues();
  return control;
}

// The index counts the objects in the order of the display text: 0 is the voltage, 1 the breaker
// text, 2 the rectangle. An index past the end throws from at().
QString ShownText(const CDisplayControl& control, int object) {
  return CDisplayRenderer::ValueText(*control.Scene().document->objects.at(static_cast<size_t>(object)));
}

TEST_F(SubstituteWiringTest, AnalogValuesKeepTheirFractionOnTheWayToTheDisplay) {
  QFile signalsFile(folder + "/signals.cfg");
  // The signal is added after SetUp has connected the substitutes, and there is no second
  // connection: the display has to find it all the same.
  ASSERT_TRUE(signalsFile.open(QIODevice::Append));
  signalsFile.write("[signal STATION1:VOLTAGE]\nkind = analog\nsource = constant:111.4\n");
  // Closing flushes the text to disk before the display asks for the signal.
  signalsFile.close();
  CDisplayControl* control = LoadValuesDisplay();
  // A value that passed through an integer on the way would be 111 and show as "111.0 kV".
  EXPECT_EQ(ShownText(*control, 0), QString("111.4 kV"));
  EXPECT_EQ(ValueOf(*control, "Voltage").toDouble(), 111.4);
  control->Release();
}

// A damaged installation: the user is told which file and line, on stderr and in a message box, and no
// display value looks live.
TEST_F(SubstituteWiringTest, DamagedInstallationIsReportedAndNoValueLooksLive) {
  QByteArray noise;
  // A fixed seed makes the bytes the same in every run. The unsigned 32-bit arithmetic wraps, and
  // the top byte of the state is taken: the first step gives 3554416254, whose top byte is 211.
  quint32 seed = 12345;
  for (int i = 0; i < 300; ++i) {
    seed = seed * 1103515245u + 12345u;
    noise += static_cast<char>(seed >> 24);
  }
  // The byte 0xFF does not occur in UTF-8, so the noise cannot pass as valid text.
  noise[40] = '\xff';
  const struct {
    const char* file;
    QByteArray text;
    const char* where;
  } cases[] = {
      {"signals.cfg", "[signal STATION1:BREAKER]\nkind = binary\nsource = noise:7\n", "signals.cfg:3: "},
      {"signals.cfg", noise, "signals.cfg:"},
      {"applications.cfg", "", "applications.cfg:1: "},
  };
  std::vector<platform::ui::MessageBoxRequest> boxes;
  // Stands in for the real box, which would wait for a user, and keeps a copy of the request. It
  // refers to the local vector, so it has to be removed before the test ends.
  platform::ui::SetMessageBoxAnswerer([&boxes](const platform::ui::MessageBoxRequest& box) {
    boxes.push_back(box);
    return IDOK;
  });
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const QString path = folder + "/" + c.file;
    QFile original(path);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    // The whole content is kept and written back after the case, so that a case meets one damaged
    // file and not the damage of the case before.
    const QByteArray kept = original.readAll();
    original.close();
    QFile damaged(path);
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    damaged.write(c.text);
    damaged.close();
    basesys::ConnectSubstitutes();  // a fresh value source on the damaged installation

    boxes.clear();
    // The capture spans just the report and must be ended before the next round starts another.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(basesys::ReportInstallationFault(nullptr));
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_THAT(errors, HasSubstr(c.where));
    // Fatal on failure, because the first box is read right after.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_THAT(boxes[0].text.qstr().toStdString(), HasSubstr(c.where));
    // The mask leaves the icon bits, so the choice of buttons does not affect the comparison.
    EXPECT_EQ(boxes[0].style & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));

    CDisplayControl* control = LoadValuesDisplay();
    EXPECT_EQ(ShownText(*control, 0), QString("n/a"));
    EXPECT_EQ(ShownText(*control, 1), QString("n/a"));
    EXPECT_TRUE(CDisplayRenderer::HasNoLiveState(*control->Scene().document->objects.at(2)));  // drawn grey
    control->Release();

    // This file object closes at the end of the loop body, which puts the original text on disk
    // before the next case or the final reconnection.
    QFile restore(path);
    ASSERT_TRUE(restore.open(QIODevice::WriteOnly | QIODevice::Truncate));
    restore.write(kept);
  }
  platform::ui::SetMessageBoxAnswerer(nullptr);
  // A new connection on the restored installation, to show that the fault does not outlast its
  // cause.
  basesys::ConnectSubstitutes();
  boxes.clear();
  EXPECT_TRUE(basesys::ReportInstallationFault(nullptr));
  CDisplayControl* control = LoadValuesDisplay();
  // The breaker objects carry this check, as the test adds no voltage signal to the installation.
  EXPECT_NE(ShownText(*control, 1), QString("n/a"));
  EXPECT_FALSE(CDisplayRenderer::HasNoLiveState(*control->Scene().document->objects.at(2)));
  control->Release();
}

TEST_F(SubstituteWiringTest, TheAlarmListShowsTheInstallationsAlarms) {
  LogIn();
  QWidget frame;
  frame.show();
  CListControl* control = CListControl::Create(ListKind::Alarms);
  // The frame is the widget's parent and deletes it at the end of the test, so there is no delete
  // here.
  auto* widget = new CListControlWidget(control, &frame);
  widget->show();
  QTableWidget* table = widget->Table();
  ASSERT_EQ(table->rowCount(), 2);  // oldest first
  EXPECT_EQ(table->item(0, 2)->text(), QString("Breaker tripped"));
  EXPECT_EQ(table->item(1, 1)->text(), QString("BAY2"));
  EXPECT_EQ(table->item(1, 4)->text(), QString("BLINKING"));

  // A new alarm in the installation shows at the next refresh; a gone one does not.
  AddToAlarmsFile("[alarm 3]\napplication = DEMO\ntime = 2024-05-01 12:00:00\nobject = BAY3\ntext = Gas pressure\n"
                  "[alarm 4]\napplication = DEMO\ntime = 2024-05-01 12:30:00\nobject = BAY4\ntext = Gone\n"
                  "state = off\n");
  widget->Refresh();
  ASSERT_EQ(table->rowCount(), 3);
  EXPECT_EQ(table->item(2, 2)->text(), QString("Gas pressure"));
  // The widget lives until the frame is destroyed, after the control's release, so it must let go
  // of the control first.
  widget->Detach();
  control->Release();
}

TEST_F(SubstituteWiringTest, EventsBlockingsAndUserActivityComeFromTheInstallation) {
  AddToAlarmsFile("[blocking 1]\napplication = DEMO\ntime = 2024-05-01 08:00:00\nobject = BAY1\n"
                  "text = Control blocked\n"
                  "[activity 1]\napplication = DEMO\ntime = 2024-05-01 07:00:00\nobject = OPERATOR\ntext = Login\n");
  LogIn();
  const auto source = GetListDataSource();
  using Rows = std::vector<std::vector<QString>>;
  // The empty name stands for no preconfiguration. A row holds the time, the object and the text.
  EXPECT_EQ(source->Rows(ListKind::Events, ""), (Rows{{"2024-05-01 09:00:00", "BAY1", "Breaker closed"}}));
  EXPECT_EQ(source->Rows(ListKind::Blockings, ""), (Rows{{"2024-05-01 08:00:00", "BAY1", "Control blocked"}}));
  EXPECT_EQ(source->Rows(ListKind::UserActivity, ""), (Rows{{"2024-05-01 07:00:00", "OPERATOR", "Login"}}));
  EXPECT_EQ(source->Preconfigurations(ListKind::Alarms), std::vector<QString>{"ALARM_DEFAULT"});

  // A damaged installation gives empty lists rather than stale or half-read ones.
  AddToAlarmsFile("[nonsense 1]\n");
  EXPECT_TRUE(source->Rows(ListKind::Events, "").empty());
}

// A preconfiguration keeps the rows whose object begins with its filter; a trend's follows its first
// signal over the last ten minutes; the names per scope need a login.
TEST_F(SubstituteWiringTest, PreconfigurationsFilterRowsAndTrendsFollowTheirSignal) {
  AddToAlarmsFile("[event 9]\napplication = DEMO\ntime = 2024-05-01 10:00:00\nobject = T1\ntext = Tap up\n"
                  "[preconfiguration Bays]\nkind = EVENT\nfilter = BAY\n"
                  "[preconfiguration Bus]\nkind = TRENDS\nsignals = STATION1:BREAKER\n");
  const auto source = GetListDataSource();
  EXPECT_TRUE(source->ScopedPreconfigurations(ListKind::Trends, "APPLICATION").empty()) << "nobody logged in";
  LogIn();
  EXPECT_EQ(source->ScopedPreconfigurations(ListKind::Trends, "APPLICATION"), std::vector<QString>{"Bus"});
  using Rows = std::vector<std::vector<QString>>;
  // The filter BAY keeps the event of BAY1 and drops the added one of T1.
  EXPECT_EQ(source->Rows(ListKind::Events, "Bays"), (Rows{{"2024-05-01 09:00:00", "BAY1", "Breaker closed"}}));
  EXPECT_EQ(source->Rows(ListKind::Events, "").size(), 2u) << "no preconfiguration: every row";
  const auto samples = source->Samples(ListKind::Trends, "Bus");
  // Both ends of the ten minutes are included: 600 seconds in steps of 5 make 120 steps and so 121
  // samples.
  ASSERT_EQ(samples.size(), 121u);
  EXPECT_DOUBLE_EQ(samples.back().first - samples.front().first, 600.0);
  for (const auto& sample : samples) {
    EXPECT_TRUE(sample.second == 0.0 || sample.second == 1.0) << sample.second;
  }
  // A user's preconfiguration must name its user.
  AddToAlarmsFile("[preconfiguration Mine]\nkind = ALARM\nscope = USER\n");
  EXPECT_TRUE(source->Rows(ListKind::Events, "").empty()) << "the installation is refused";
}

// The row of an acknowledgement counts among the rows the list shows under its preconfiguration.
TEST_F(SubstituteWiringTest, AnAlarmIsAcknowledgedByItsRowUnderThePreconfiguration) {
  bstest::AddPreconfiguration(folder, "ALARM", "Bay2", "APPLICATION", "filter = BAY2\n");
  LogIn();
  const auto source = GetListDataSource();
  ASSERT_EQ(source->Rows(ListKind::Alarms, "Bay2").size(), 1u);
  ASSERT_EQ(source->Rows(ListKind::Alarms, "Bay2")[0].back(), QString("BLINKING"));
  // Row 0 under the filter is the alarm of BAY2, which is row 1 in the full list. Were the index
  // applied to the full list, BAY1 would be acknowledged and the row checked below would still
  // blink.
  source->Acknowledge(ListKind::Alarms, "Bay2", 0);
  EXPECT_EQ(source->Rows(ListKind::Alarms, "Bay2")[0].back(), QString("STEADY"));
}

// The base system serves its lists to a session: nothing before the first login, the lists while a user is
// logged in, nothing once the user logged out, the lists again after the next login. Only the headings stay.
TEST_F(SubstituteWiringTest, TheListsHoldDataOnlyWhileAUserIsLoggedIn) {
  AddToAlarmsFile("[blocking 1]\napplication = DEMO\ntime = 2024-05-01 08:00:00\nobject = BAY1\ntext = Blocked\n"
                  "[activity 1]\napplication = DEMO\ntime = 2024-05-01 07:00:00\nobject = OPERATOR\ntext = Login\n"
                  "[preconfiguration Bus]\nkind = TRENDS\nsignals = STATION1:BREAKER\n");
  QFile signalsFile(folder + "/signals.cfg");
  ASSERT_TRUE(signalsFile.open(QIODevice::Append));
  signalsFile.write("[signal STATION1:VOLTAGE]\nkind = analog\nsource = constant:111.4\n");
  signalsFile.close();
  // The same source object serves the whole test, so the changes below come from the login state
  // and not from a new source.
  const auto source = GetListDataSource();
  // How much each list, curve and name list holds.
  const auto held = [&] {
    return std::vector<size_t>{source->Rows(ListKind::Alarms, "").size(),
                               source->Rows(ListKind::Events, "").size(),
                               source->Rows(ListKind::Blockings, "").size(),
                               source->Rows(ListKind::UserActivity, "").size(),
                               source->Samples(ListKind::Trends, "Bus").size(),
                               source->Samples(ListKind::Reports, "STATION1:VOLTAGE").size(),
                               source->Preconfigurations(ListKind::Alarms).size(),
                               source->Preconfigurations(ListKind::Reports).size(),
                               source->ReportGroups().size(),
                               source->ScopedPreconfigurations(ListKind::Trends, "APPLICATION").size()};
  };
  const std::vector<size_t> none(10, 0);
  // In the order of the calls above: 2 alarms, 1 event, 1 blocking, 1 activity, 121 trend samples,
  // 25 report samples, then one entry in each of the four name lists.
  const std::vector<size_t> all{2, 1, 1, 1, 121, 25, 1, 1, 1, 1};
  EXPECT_EQ(held(), none) << "before the first login";
  // Without a login this must change nothing. The lists are empty now, so the effect can be
  // checked only after the login, where the second alarm must still blink.
  source->Acknowledge(ListKind::Alarms, "", -1);

  LogIn();
  EXPECT_EQ(held(), all);
  EXPECT_EQ(source->Rows(ListKind::Alarms, "")[1].back(), QString("BLINKING")) << "nobody acknowledged it";

  session.Logout();
  EXPECT_EQ(held(), none) << "after the logout";
  EXPECT_EQ(source->Columns(ListKind::Alarms).size(), 5u);

  LogIn();
  EXPECT_EQ(held(), all) << "after the next login";
}

// A report's samples cover the time of its page, up to now: the hourly quick report's pages are as long as
// the base system's report interval, another report's as its period; a dozen steps at the least.
TEST_F(SubstituteWiringTest, AReportsSamplesCoverThePeriodOfItsPage) {
  QFile signalsFile(folder + "/signals.cfg");
  ASSERT_TRUE(signalsFile.open(QIODevice::Append));
  signalsFile.write("[signal STATION1:VOLTAGE]\nkind = analog\nsource = constant:111.4\n");
  signalsFile.close();
  LogIn();
  const auto source = GetListDataSource();
  // Taken once, so that the page boundaries do not move between the cases.
  const QDateTime now = QDateTime::currentDateTime();
  // The length of yesterday is measured from midnight to midnight, as a day on which the clocks
  // change has 23 or 25 hours.
  const QDateTime yesterdayStart = now.date().addDays(-1).startOfDay();
  struct Case {
    const char* name;
    QString report;
    long interval;
    qint64 span;
    qint64 step;
  };
  // The steps give 3600 / 300 = 12, 900 / 60 = 15 and, for a day of 24 hours, 86400 / 3600 = 24
  // samples. With 300-second steps the quarter of an hour would have just 3, below the dozen.
  const Case cases[] = {
      {"the hourly report, 60 minutes", "HOUR", 3600, 3600, 300},
      {"the hourly report, 15 minutes", "HOUR", 900, 900, 60},
      {"a daily report", "STATION1:VOLTAGE", 900, yesterdayStart.secsTo(yesterdayStart.addDays(1)), 3600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetReportIntervalSeconds(c.interval);
    // The page before the newest: whole.
    const std::vector<ReportPage> pages = source->ReportPages(c.report, now);
    // Needed for the index below: with fewer than two pages, the unsigned subtraction would wrap
    // around.
    ASSERT_GE(pages.size(), 2u);
    const auto [text, from, to] = pages[pages.size() - 2];
    EXPECT_EQ(from.secsTo(to), c.span);
    const auto samples = source->ReportSamples(c.report, from, to);
    // The start belongs to the page and the end does not. A page of 3600 seconds in steps of 300
    // has samples at 0 to 3300.
    ASSERT_EQ(samples.size(), static_cast<size_t>(c.span / c.step));
    EXPECT_EQ(samples.front().first, static_cast<double>(from.toSecsSinceEpoch()));
    EXPECT_EQ(samples.back().first, static_cast<double>(to.toSecsSinceEpoch() - c.step))
        << "the end is the next page's";
    EXPECT_EQ(samples[1].first - samples[0].first, static_cast<double>(c.step));
    for (const auto& sample : samples) EXPECT_EQ(sample.second, 111.4) << "the installation's first measured value";
  }
  // Today's page has values up to now only.
  const auto [text, from, to] = source->ReportPages("STATION1:VOLTAGE", now).back();
  EXPECT_EQ(from, now.date().startOfDay());
  const auto samples = source->ReportSamples("STATION1:VOLTAGE", from, to);
  ASSERT_FALSE(samples.empty());
  EXPECT_EQ(samples.front().first, static_cast<double>(from.toSecsSinceEpoch()));
  // The clock is read after the samples were made, so a second that passes in between does no
  // harm.
  EXPECT_LE(samples.back().first, static_cast<double>(QDateTime::currentSecsSinceEpoch()));
  // The interval is set outside this fixture, so it is put back for the tests that follow.
  SetReportIntervalSeconds(3600);

  session.Logout();
  EXPECT_TRUE(source->ReportSamples("HOUR", from, to).empty()) << "nobody logged in";
}

TEST_F(SubstituteWiringTest, TrendsKeepTheSourceTheyHadAndDisconnectPutsItBack) {
  // SetUp has already connected. The test has to undo that to put its own source in place before
  // connecting again.
  basesys::DisconnectSubstitutes();
  auto charts = std::make_shared<CInMemoryListDataSource>();
  charts->SetSamples(ListKind::Trends, "Feeder", {{0, 1.0}, {60, 2.0}});
  SetListDataSource(charts);
  basesys::ConnectSubstitutes();
  LogIn();
  // Trends still come from the source that was there before, while the alarms come from the
  // installation.
  EXPECT_EQ(GetListDataSource()->Samples(ListKind::Trends, "Feeder").size(), 2u);
  EXPECT_EQ(GetListDataSource()->Rows(ListKind::Alarms, "").size(), 2u);
  basesys::DisconnectSubstitutes();
  // Compares the pointers: the very same object has to be back, not an equal one.
  EXPECT_EQ(GetListDataSource(), charts);
  // Removes the test's source, which would otherwise stay in place for later tests.
  SetListDataSource(nullptr);
}

}  // namespace
