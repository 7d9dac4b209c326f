// The substitutes joined to the simulated base system: a signal of the installation drives a display
// variable, and the installation's alarms, events, blockings and user activity fill the list controls.

#include "BaseSystemTestSupport.h"
#include "platform/com/DispatchByName.h"
#include "substitutes/basesystem/SubstituteWiring.h"
#include "substitutes/display/DisplayControl.h"
#include "substitutes/display/DisplayDocument.h"
#include "substitutes/lists/InMemoryListDataSource.h"
#include "substitutes/lists/ListControl.h"
#include "substitutes/lists/ListControlWidget.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTableWidget>
#include <QWidget>
#include <gmock/gmock.h>

#include <set>

namespace {

const char kDisplay[] =
    "CORVANE-DISPLAY 1\n"
    "name \"Wiring\"\n"
    "extent 0 0 1000 1000\n"
    "datasource Process\n"
    "  variable Breaker long 5 signal \"station1:breaker\"\n"
    "  variable Indicator long 0 signal \"STATION1:ALARM\"\n"
    "  variable Unknown long 7 signal \"NO:SUCH_SIGNAL\"\n"
    "end\n";

class SubstituteWiringTest : public testing::Test {
 protected:
  void SetUp() override {
    folder = bstest::MakeInstallation();
    basesys::ConnectSubstitutes();
  }
  void TearDown() override { basesys::DisconnectSubstitutes(); }

  void AddToAlarmsFile(const QString& text) {
    QFile file(folder + "/alarms.cfg");
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write(text.toUtf8());
  }

  QString folder;
};

QVariant ValueOf(const CDisplayControl& control, const char* variable) {
  return control.Scene().document->FindVariable(variable)->value;
}

TEST_F(SubstituteWiringTest, SignalChangesReachTheDisplayVariables) {
  const QString file = testenv::NewScratchFolder("display") + "/wiring.v";
  bstest::WriteText(file, kDisplay);
  CDisplayControl* control = new CDisplayControl(nullptr);
  platform::com::InvokeByName(control, u"ViewFile", DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_BSTR,
                              CString(file));
  control->UpdateValues();
  EXPECT_EQ(ValueOf(*control, "Indicator").toInt(), 2);  // constant:2
  EXPECT_EQ(ValueOf(*control, "Unknown").toInt(), 7);    // not in the installation: kept

  // square:100 — the breaker signal alternates between 0 and 1.
  std::set<int> seen;
  QElapsedTimer clock;
  clock.start();
  while (seen.size() < 2 && clock.elapsed() < 5000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    control->UpdateValues();
    seen.insert(ValueOf(*control, "Breaker").toInt());
  }
  EXPECT_THAT(seen, testing::ElementsAre(0, 1));
  control->Release();
}

TEST_F(SubstituteWiringTest, TheAlarmListShowsTheInstallationsAlarms) {
  QWidget frame;
  CListControl* control = CListControl::Create(ListKind::Alarms);
  auto* widget = new CListControlWidget(control, &frame);
  widget->Refresh();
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
  widget->Detach();
  control->Release();
}

TEST_F(SubstituteWiringTest, EventsBlockingsAndUserActivityComeFromTheInstallation) {
  AddToAlarmsFile("[blocking 1]\napplication = DEMO\ntime = 2024-05-01 08:00:00\nobject = BAY1\n"
                  "text = Control blocked\n"
                  "[activity 1]\napplication = DEMO\ntime = 2024-05-01 07:00:00\nobject = OPERATOR\ntext = Login\n");
  const auto source = GetListDataSource();
  using Rows = std::vector<std::vector<QString>>;
  EXPECT_EQ(source->Rows(ListKind::Events, ""), (Rows{{"2024-05-01 09:00:00", "BAY1", "Breaker closed"}}));
  EXPECT_EQ(source->Rows(ListKind::Blockings, ""), (Rows{{"2024-05-01 08:00:00", "BAY1", "Control blocked"}}));
  EXPECT_EQ(source->Rows(ListKind::UserActivity, ""), (Rows{{"2024-05-01 07:00:00", "OPERATOR", "Login"}}));
  EXPECT_EQ(source->Preconfigurations(ListKind::Alarms), std::vector<QString>{"ALARM_DEFAULT"});

  // A damaged installation gives empty lists rather than stale or half-read ones.
  AddToAlarmsFile("[nonsense 1]\n");
  EXPECT_TRUE(source->Rows(ListKind::Events, "").empty());
}

TEST_F(SubstituteWiringTest, TrendsKeepTheSourceTheyHadAndDisconnectPutsItBack) {
  basesys::DisconnectSubstitutes();
  auto charts = std::make_shared<CInMemoryListDataSource>();
  charts->SetSamples(ListKind::Trends, "Feeder", {{0, 1.0}, {60, 2.0}});
  SetListDataSource(charts);
  basesys::ConnectSubstitutes();
  EXPECT_EQ(GetListDataSource()->Samples(ListKind::Trends, "Feeder").size(), 2u);
  EXPECT_EQ(GetListDataSource()->Rows(ListKind::Alarms, "").size(), 2u);
  basesys::DisconnectSubstitutes();
  EXPECT_EQ(GetListDataSource(), charts);
  SetListDataSource(nullptr);
}

}  // namespace
