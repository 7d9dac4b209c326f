#pragma once
// The list views' frame with an operator who may acknowledge alarms logged in and the frame hearing the bar's
// events, for tests that work the alarm list as he does: the bar's tools as he clicks them and the table the
// alarm list's window shows.

#include "lists/ConnectedFrameFixture.h"

#include "substitutes/bar/BarBand.h"
#include "substitutes/bar/BarBandCollection.h"
#include "substitutes/bar/BarTool.h"
#include "substitutes/bar/BarToolCollection.h"

#include <QTableWidget>

namespace listtest {

class AlarmHandlingFrameTest : public LoggedInFrameTest {
 protected:
  // The operator may acknowledge alarms.
  void ExtendInstallation() override { GrantOperator("ALARM_HANDLING:1"); }
  void SetUp() override {
    LoggedInFrameTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(frame->AdviseBarEvents());
  }
  // The first instance of the tool in a band (what the user clicks).
  CBarTool* BandTool(LONG id) {
    for (CBarBand* band : Bar()->Bands()->Items()) {
      if (CBarTool* tool = band->Tools()->FindById(id)) return tool;
    }
    return nullptr;
  }
  bool Enabled(LONG id) {
    CBarTool* tool = BandTool(id);
    return tool != nullptr && tool->Enabled();
  }
  // The table the alarm list's window shows.
  QTableWidget* AlarmTable() {
    QWidget* window = app->m_alarmListCtl.GetWidget();
    return window ? window->findChild<QTableWidget*>() : nullptr;
  }
};

}  // namespace listtest
