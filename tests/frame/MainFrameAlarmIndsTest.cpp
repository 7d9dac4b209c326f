// Alarm indicators: which tools are indicators and of which signal, the states the signal connector's
// values give, the quality marks, and how the indicator and blinking channels apply the states to the tools
// on the virtual clock; the signals reach the indicators through the simulated signal connector.

#include "AlarmFrameFixture.h"

#include "foundation/NLSResourceLoader.h"
#include "platform/ui/UiClock.h"

#include <gmock/gmock.h>

using testing::ElementsAre;
using testing::UnorderedElementsAre;

namespace {

// Builds the tooltip expected for a quality, with string 505 for good and 506 for bad. If the mark
// reads X, "Feeder" becomes "Feeder (X)", and an empty text becomes "(X)" without a leading blank.
CString Marked(const char* text, bool good) {
  const CString mark = CNLSResourceLoader::LoadLocalizedString(good ? 505 : 506);
  return CString(text) + (text[0] ? u" (" : u"(") + mark + u")";
}

// Tests add tools whose command names a signal, feed values through UpdateAlarmInds, then call the
// frame's message handlers directly and look at each tool's enabled state and tooltip. Two tests
// go further: one runs the real worker on the virtual clock, the other gets its value from the
// simulated connector.
class MainFrameAlarmIndsTest : public frametest::AlarmFrameTest {
 protected:
  // Runs even when SetUp failed, so the frame may be null. The workers stop before the clock is
  // switched back and before the base class tears down the frame they serve.
  void TearDown() override {
    if (frame) frame->GetMessageWorkers().Stop();
    platform::ui::SetVirtualClock(false);
    AlarmFrameTest::TearDown();
  }
  // For signal S1 the tool's text becomes "ICO:X;CMD:*PROG5_S1;", the form that makes a tool an
  // indicator.
  CBarTool* Indicator(const CString& band, LONG id, const CString& signal, const CString& tooltip = u"Feeder") {
    return AddTool(band, id, CString::Formatted(u"ind%ld", static_cast<long>(id)),
                   u"ICO:X;CMD:*PROG5_" + signal + u";", tooltip);
  }
  // Entry i belongs to the signal name at index i of AlarmInds; -1 means no usable value so far.
  std::vector<int> States() const { return frame->m_AlarmIndsInfo.AlarmIndsStatus; }
  // Stands in for one message of the worker, so no timer is needed; 0 means that it does not come
  // from the blinking path.
  void Tick(WPARAM fromBlinking = 0) { frame->OnEnableToolsFromStatesMsg(fromBlinking, 0); }
};

TEST_F(MainFrameAlarmIndsTest, AToolIsAnIndicatorOfTheSignalItsCommandNames) {
  // The name runs from the prefix to the next semicolon, with [APPNR] replaced by the number
  // passed in: BAY[APPNR]:ALARM with "3" gives BAY3:ALARM. Another program number, a missing CMD:
  // tag or an empty name yields no signal.
  struct Case {
    const char16_t* text;
    const char16_t* signal;
  } const cases[] = {
      {u"CMD:*PROG5_BAY[APPNR]:ALARM;", u"BAY3:ALARM"},
      {u"ICO:A;CMD:*PROG5_T1:OIL;TIP:x;", u"T1:OIL"},
      {u"CMD:*PROG1_BAY1:ALARM;", u""},
      {u"*PROG5_BAY1:ALARM;", u""},
      {u"CMD:*PROG5_;", u""},
      {u"", u""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CMainFrame::GetAlarmIndSignalName(c.text, u"3"), CString(c.signal)) << CString(c.text).ToUtf8();
  }
}

TEST_F(MainFrameAlarmIndsTest, OneSignalIsOneIndicatorPerBand) {
  Indicator(u"tbMain", 45001, u"BAY1:ALARM");
  Indicator(u"tbMain", 45002, u"BAY1:ALARM");
  Indicator(u"tbViewInfo", 45003, u"BAY1:ALARM");
  Indicator(u"tbViewInfo", 45004, u"BAY2:ALARM");
  // Four tools give three names: the repeat within tbMain is dropped, while the same signal in
  // tbViewInfo counts again.
  const std::vector<CString> names = frame->GetAllTheUsedAlarmInds(u"1", TRUE);
  EXPECT_THAT(names, UnorderedElementsAre(CString(u"BAY1:ALARM"), CString(u"BAY1:ALARM"), CString(u"BAY2:ALARM")));
  EXPECT_EQ(BandTool(u"tbMain", 45001)->ToolTip(), Marked("Feeder", false)) << "bad until the first value";
  EXPECT_EQ(BandTool(u"tbMain", 45002)->ToolTip(), CString(u"Feeder")) << "not an indicator";
}

TEST_F(MainFrameAlarmIndsTest, ValuesGiveStatesAndARemovedToolDropsOutWhileTheOthersKeepTheirs) {
  Indicator(u"tbMain", 45001, u"S1");
  Indicator(u"tbMain", 45002, u"S2");
  Indicator(u"tbMain", 45003, u"S3");
  // Handles are positions counted from 1, so 1 is S1 and 3 is S3. The value 7 is not a known state
  // and leaves S3 at -1, as does the missing value for S2.
  frame->UpdateAlarmInds({1, 3}, {2, 7});
  EXPECT_THAT(States(), ElementsAre(2, -1, -1));
  // Values may arrive for some signals only; S1 keeps its 2.
  frame->UpdateAlarmInds({2}, {1});
  EXPECT_THAT(States(), ElementsAre(2, 1, -1));
  EXPECT_TRUE(frame->GetMessageWorkers().IsChannelEnabled(CMessageWorkers::kAlarmIndicators));
  Band(u"tbMain")->Tools()->Remove(BandTool(u"tbMain", 45002));
  // Handle 9 matches no indicator, but the call still rebuilds the list. States follow the signal
  // name and not the position: S3 moves to second place and keeps its own -1 instead of taking
  // over the 1 of S2.
  frame->UpdateAlarmInds({9}, {0});
  EXPECT_THAT(frame->m_AlarmIndsInfo.AlarmInds, ElementsAre(CString(u"S1"), CString(u"S3")));
  EXPECT_THAT(States(), ElementsAre(2, -1));
  // No indicators left: the channel rests.
  Band(u"tbMain")->Tools()->Remove(BandTool(u"tbMain", 45001));
  Band(u"tbMain")->Tools()->Remove(BandTool(u"tbMain", 45003));
  frame->UpdateAlarmInds({1}, {1});
  EXPECT_FALSE(frame->GetMessageWorkers().IsChannelEnabled(CMessageWorkers::kAlarmIndicators));
}

TEST_F(MainFrameAlarmIndsTest, TheQualityMarkKeepsOneBlank) {
  // A mark of the other quality is exchanged, not added to. The flag is TRUE when the text changed
  // and FALSE when the right mark was already there.
  struct Case {
    CString tooltip;
    BOOL good;
    CString result;
    BOOL appended;
  } const cases[] = {
      {Marked("Feeder", false), TRUE, Marked("Feeder", true), TRUE},
      {Marked("Feeder", true), FALSE, Marked("Feeder", false), TRUE},
      {Marked("Feeder", true), TRUE, Marked("Feeder", true), FALSE},
      {u"", FALSE, Marked("", false), TRUE},
      {Marked("", true), FALSE, Marked("", false), TRUE},
  };
  for (const Case& c : cases) {
    BOOL appended = FALSE;
    EXPECT_EQ(CMainFrame::AlarmIndQualityMarked(c.tooltip, c.good, appended), c.result) << c.tooltip.ToUtf8();
    EXPECT_EQ(appended, c.appended) << c.tooltip.ToUtf8();
  }
}

TEST_F(MainFrameAlarmIndsTest, TheIndicatorChannelAppliesStatesAndABlinkingOneInvertsEachTick) {
  Indicator(u"tbMain", 45001, u"S0");
  Indicator(u"tbMain", 45002, u"S1");
  Indicator(u"tbMain", 45003, u"S2");
  Indicator(u"tbMain", 45004, u"SBAD");
  // One indicator for each kind of value: 0 is dark, 1 is lit, 2 blinks, and 5 is no known state
  // and counts as bad.
  frame->UpdateAlarmInds({1, 2, 3, 4}, {0, 1, 2, 5});
  std::vector<bool> blink;
  // The tool starts out enabled and each tick inverts it, hence off, on, off.
  for (int i = 0; i < 3; ++i) {
    Tick();
    blink.push_back(BandTool(u"tbMain", 45003)->Enabled());
  }
  EXPECT_THAT(blink, ElementsAre(false, true, false));
  EXPECT_FALSE(BandTool(u"tbMain", 45001)->Enabled());
  EXPECT_TRUE(BandTool(u"tbMain", 45002)->Enabled());
  EXPECT_TRUE(BandTool(u"tbMain", 45004)->Enabled()) << "a bad value shows the tool";
  EXPECT_EQ(BandTool(u"tbMain", 45004)->ToolTip(), Marked("Feeder", false));
  EXPECT_EQ(BandTool(u"tbMain", 45003)->ToolTip(), Marked("Feeder", true));
}

TEST_F(MainFrameAlarmIndsTest, WithTheBlinkingChannelABlinkingIndicatorFollowsTheBlinkingTool) {
  Indicator(u"tbMain", 45003, u"S2");
  frame->UpdateAlarmInds({1}, {2});
  // From here on the blinking channel drives indicators in state 2. If both channels inverted the
  // tool, it would fall out of step with the blinking tool.
  frame->GetMessageWorkers().EnableChannel(CMessageWorkers::kBlinkingTool, true);
  const bool before = BandTool(u"tbMain", 45003)->Enabled();
  Tick(0);
  EXPECT_EQ(BandTool(u"tbMain", 45003)->Enabled(), before) << "the worker's own tick leaves it to the blinking path";
  std::vector<std::pair<bool, bool>> steps;
  for (int i = 0; i < 3; ++i) {
    frame->OnListToolStatesMsg(0, 0);
    steps.emplace_back(BarTool(35611)->Enabled(), BandTool(u"tbMain", 45003)->Enabled());
  }
  for (const auto& [master, indicator] : steps) EXPECT_EQ(master, indicator);
  // Without this, two tools that never change would pass the comparison above.
  EXPECT_NE(steps[0].first, steps[1].first) << "the blinking tool blinks";
}

TEST_F(MainFrameAlarmIndsTest, TheBlinkingToolBlinksOnTheWorkersClockWhileAnAlarmWaits) {
  // Switched on before the worker starts, so that its timing follows the steps below and not real
  // time.
  platform::ui::SetVirtualClock(true);
  frame->StartMessageWorker();
  frame->BlinkingAlarmHelper(FALSE, FALSE, TRUE);  // the installation's BAY2 alarm waits
  ASSERT_TRUE(frame->GetMessageWorkers().IsChannelEnabled(CMessageWorkers::kBlinkingTool));
  std::vector<bool> seen;
  for (int second = 0; second < 3; ++second) {
    // A hundred steps of 10 ms make one second. Messages are pumped after each step, so what falls
    // due is handled before time moves on.
    for (int step = 0; step < 100; ++step) {
      platform::ui::AdvanceVirtualTime(10);
      platform::ui::PumpMessages();
    }
    seen.push_back(BarTool(35611)->Enabled());
  }
  EXPECT_NE(seen[0], seen[1]);
  EXPECT_NE(seen[1], seen[2]);
  // Logged out the tool goes dark and stays.
  app->m_loginHandler->m_connected = FALSE;
  // The same call as above, but without a connection it switches the channel off instead of on.
  frame->BlinkingAlarmHelper(FALSE, FALSE, TRUE);
  EXPECT_FALSE(frame->GetMessageWorkers().IsChannelEnabled(CMessageWorkers::kBlinkingTool));
  EXPECT_FALSE(BarTool(35611)->Enabled());
}

// The signal connector of the simulated base system: an indicator tool of the installation's signal gets the
// signal's value through the application's event sink.
TEST_F(MainFrameAlarmIndsTest, ImportedSignalsReachTheIndicatorsThroughTheConnector) {
  ASSERT_EQ(S_OK, app->CreateOPCHandler());
  // The placeholder becomes the application number, here 1, so the signal asked for is
  // STATION1:ALARM.
  Indicator(u"tbMain", 45001, u"STATION[APPNR]:ALARM");
  frame->SyncAlarmIndsVectors();
  // The value arrives through the event sink while messages are processed, so the test waits for
  // it, for at most five seconds.
  ASSERT_TRUE(platform::ui::ProcessEventsUntil([&] { return States() == std::vector<int>{2}; }, 5000))
      << "the connector's constant 2 arrives";
  EXPECT_EQ(frame->m_AlarmIndsInfo.AlarmInds, std::vector<CString>{u"STATION1:ALARM"});
}

}  // namespace
