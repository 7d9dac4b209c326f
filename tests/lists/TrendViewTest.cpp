// The trend view against the real objects: the program's frame with the built-in layout and its command
// routing, the trend control (a substitute that records every call), the simulated base system with its
// installation's trend preconfigurations. Every command id reaches its control member, the guard, the
// settings command by presentation, the zoom reset's range, the period commands by presentation with first
// and last, the set-up logged out, the presentation switch, the preconfigurations, the control's own
// frozen notice; and a picture of each presentation.

#include "lists/ConnectedFrameFixture.h"

#include "BusbarVoltageTrend.h"
#include "TestEnv.h"

#include "platform/com/SafeArray.h"
#include "substitutes/lists/ListControl.h"

#include <QDir>
#include <QWidget>

namespace {

using listtest::ConnectedFrameTest;

constexpr int kTrends = 4;

class TrendViewTest : public ConnectedFrameTest {
 protected:
  void ExtendInstallation() override {
    ASSERT_TRUE(testenv::AddBusbarVoltageTrend(installation));
    bstest::AddPreconfiguration(installation, "TRENDS", "Line 1 power", "USER", "signals = STATION1:ALARM\n");
  }
  CListControl* Trend() { return dynamic_cast<CListControl*>(app->GetViewControl(kTrends)); }
  void Command(UINT id) { ::SendMessage(frame->GetSafeHwnd(), WM_COMMAND, id, 0); }
  CActBarTool Tool(LONG id) { return CActBarTool(frame->GetToolById(id, frame->GetActBarPtr())); }
  BOOL Enabled(LONG id) { return Tool(id).GetEnabled(); }
  BOOL Selected(LONG id) { return frame->GetSelectedToolMode(Tool(id)); }
  // The calls of one member since `from`.
  std::vector<CListControl::RecordedCall> Calls(DISPID id, size_t from = 0) {
    std::vector<CListControl::RecordedCall> found;
    const auto& calls = Trend()->Calls();
    for (size_t i = from; i < calls.size(); ++i) {
      if (calls[i].id == id) found.push_back(calls[i]);
    }
    return found;
  }
};

// Every command id that is one call on the control: the member it reaches and, for the period moves, the
// argument.
TEST_F(TrendViewTest, EveryCommandIdReachesItsControlMember) {
  LogIn();
  ASSERT_NE(Trend(), nullptr);
  struct Row {
    UINT id;
    DISPID dispid;
    const char16_t* argument;  // the first argument as text; null: not looked at
  } rows[] = {
      {31000, 7, nullptr},   {62230, 7, nullptr},  {32937, 12, nullptr},     {33010, 23, nullptr},
      {62231, 23, nullptr},  {33022, 26, nullptr}, {33028, 27, u""},         {30987, 13, nullptr},
      {32922, 20, nullptr},  {62229, 20, nullptr}, {61786, 31, nullptr},     {64003, 8, nullptr},
      {64000, 44, nullptr},  {64006, 42, nullptr}, {30985, 3, u""},          {32953, 21, u"-10000"},
      {32959, 21, u"-1"},    {32956, 21, u"1"},    {32950, 21, u"10000"},    {32962, 22, nullptr},
      {32925, 11, u"FIRST"}, {32928, 11, u"PREV"}, {32931, 11, u"NEXT"},     {32934, 11, u"LAST"},
      {62306, 41, nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "command " << row.id);
    const size_t from = Trend()->Calls().size();
    Command(row.id);
    const auto calls = Calls(row.dispid, from);
    ASSERT_EQ(calls.size(), 1u);
    if (row.argument) {
      EXPECT_EQ(calls[0].args.at(0).ToString(), CString(row.argument));
    }
  }
  EXPECT_TRUE(platform::ui::ShownMessageBoxes().empty());
}

TEST_F(TrendViewTest, LoggedOutTheGuardStopsEveryCommand) {
  const size_t from = Trend()->Calls().size();
  for (UINT id : {32922U, 32937U, 32953U, 32925U, 32919U, 30985U}) Command(id);
  EXPECT_EQ(Trend()->Calls().size(), from);
  EXPECT_FALSE(platform::ui::ShownMessageBoxes().empty()) << "the guard tells why";
}

// 30986 opens the graph settings (8) in the graphical and the general legend settings (44) in the tabular
// presentation; before the presentation is known it does nothing at all.
TEST_F(TrendViewTest, TheSettingsCommandFollowsThePresentation) {
  LogIn();
  for (const auto& [mode, dispid] : std::vector<std::pair<int, DISPID>>{{0, 8}, {1, 44}, {-1, 0}}) {
    SCOPED_TRACE(mode);
    app->m_trendMode = mode;
    const size_t from = Trend()->Calls().size();
    Command(30986);
    EXPECT_EQ(Calls(8, from).size(), dispid == 8 ? 1u : 0u);
    EXPECT_EQ(Calls(44, from).size(), dispid == 44 ? 1u : 0u);
  }
}

TEST_F(TrendViewTest, ResetZoomWritesTheWholeRange) {
  LogIn();
  Command(32919);
  const auto calls = Calls(19);
  ASSERT_EQ(calls.size(), 1u);
  const COleVariant& range = calls[0].args.at(0);
  ASSERT_EQ(range.vt, VT_ARRAY | VT_R4);
  LONG lower = -1, upper = -1;
  SafeArrayGetLBound(range.parray, 1, &lower);
  SafeArrayGetUBound(range.parray, 1, &upper);
  ASSERT_EQ(lower, 0);
  ASSERT_EQ(upper, 3);
  std::vector<float> values;
  for (LONG i = 0; i <= upper; ++i) {
    float value = -1;
    SafeArrayGetElement(range.parray, &i, &value);
    values.push_back(value);
  }
  EXPECT_EQ(values, (std::vector<float>{0.0F, 1.0F, 0.0F, 1.0F}));
}

// The menu's period commands go to the trend log in the tabular presentation and to the graph otherwise;
// first, previous, next and last follow the trend log's position.
TEST_F(TrendViewTest, MenuPeriodsByPresentationAndFirstLastEnabling) {
  LogIn();
  app->m_trendControl.SetViewMode(1);
  size_t from = Trend()->Calls().size();
  Command(62094);
  ASSERT_EQ(Calls(11, from).size(), 1u);
  EXPECT_EQ(Calls(11, from)[0].args.at(0).ToString(), CString(u"FIRST"));
  EXPECT_TRUE(Calls(21, from).empty());
  // At the first position: first and previous off in the menu and on the trend log toolbar.
  for (LONG id : {62094L, 62097L, 32925L, 32928L}) EXPECT_FALSE(Enabled(id)) << id;
  for (LONG id : {62100L, 62103L, 32931L, 32934L}) EXPECT_TRUE(Enabled(id)) << id;
  Command(62103);
  for (LONG id : {62094L, 62097L, 32925L, 32928L}) EXPECT_TRUE(Enabled(id)) << id;
  for (LONG id : {62100L, 62103L, 32931L, 32934L}) EXPECT_FALSE(Enabled(id)) << id;

  app->m_trendControl.SetViewMode(0);
  from = Trend()->Calls().size();
  Command(62094);
  ASSERT_EQ(Calls(21, from).size(), 1u);
  EXPECT_EQ(Calls(21, from)[0].args.at(0).ToLong(), -10000);
  EXPECT_TRUE(Calls(11, from).empty());
  for (LONG id : {62094L, 62097L, 62100L, 62103L, 32953L, 32959L, 32956L, 32950L}) EXPECT_TRUE(Enabled(id)) << id;
}

// Moving the graph back freezes the curves in the control, which tells the program through the base
// system's display call-back; the frozen state reaches the tools.
TEST_F(TrendViewTest, TheControlsFrozenNoticeReachesTheTools) {
  LogIn();
  ASSERT_TRUE(frame->InitTrendsSpecificIssues(TRUE, 0, TRUE, FALSE, FALSE, FALSE));
  EXPECT_TRUE(Selected(5130));
  EXPECT_TRUE(Enabled(32922));
  Command(32959);
  EXPECT_EQ(Trend()->GetState().frozen, 1);
  EXPECT_TRUE(Selected(5131));
  EXPECT_FALSE(Selected(5130));
  EXPECT_FALSE(Enabled(32922)) << "no refresh while frozen";
  Command(32950);
  EXPECT_EQ(Trend()->GetState().frozen, 0);
  EXPECT_TRUE(Selected(5130));
  EXPECT_TRUE(Enabled(32922));
}

// Nobody logged in: the set-up freezes the view.
TEST_F(TrendViewTest, TheSetUpLoggedOutIsFrozen) {
  EXPECT_TRUE(frame->InitTrendsSpecificIssues(FALSE, 0, TRUE, FALSE, FALSE, FALSE));
  EXPECT_EQ(Trend()->GetState().frozen, 1);
  EXPECT_FALSE(Enabled(32922));
  EXPECT_TRUE(Enabled(5130)) << "Keep Updating";
  EXPECT_FALSE(Enabled(5131)) << "Stop Updating";
  EXPECT_TRUE(Selected(5131));
}

// The presentation switch: to tabular sets the control, the application and the remembered flag, and the
// period items read as the trend log's; asking again for what the control shows changes nothing.
TEST_F(TrendViewTest, PresentationSwitchAndPeriodCaptions) {
  LogIn();
  ASSERT_TRUE(frame->InitTrendsSpecificIssues(TRUE, 0, TRUE, FALSE, FALSE, FALSE));
  ASSERT_TRUE(frame->m_newLayoutType);
  EXPECT_EQ(Tool(62094).GetCaptionProperty(), CString(u"First Period"));
  EXPECT_EQ(app->m_trendMode, 0);
  Command(30982);
  EXPECT_EQ(Trend()->GetState().viewMode, 1);
  EXPECT_EQ(app->m_trendMode, 1);
  EXPECT_EQ(frame->GetFrameSettings().m_TView.value, 1);
  EXPECT_EQ(Tool(62094).GetCaptionProperty(), CString(u"First"));
  EXPECT_TRUE(Selected(30982));
  EXPECT_FALSE(Enabled(30982));
  EXPECT_TRUE(Enabled(30983));

  frame->ClearStandInCalls();
  const size_t from = Trend()->Calls().size();
  frame->OnTrendsViewModeTabular();
  EXPECT_TRUE(Calls(14, from).size() <= 1u) << "only read";
  for (const auto& call : Calls(14, from)) EXPECT_EQ(call.flags, DISPATCH_PROPERTYGET);
  EXPECT_TRUE(frame->StandInCalls().empty()) << "no configuration saved or loaded";

  Command(62088);
  EXPECT_EQ(Trend()->GetState().viewMode, 0);
  EXPECT_EQ(app->m_trendMode, 0);
  EXPECT_EQ(Tool(62094).GetCaptionProperty(), CString(u"First Period"));
}

// The installation's trend preconfigurations: one row that holds the application's and the user's name.
TEST_F(TrendViewTest, PreconfigurationsListedAndOpened) {
  std::vector<CString> appNames, userNames;
  frame->GetTrendsPreconfs(appNames, userNames);
  EXPECT_TRUE(appNames.empty() && userNames.empty()) << "nobody logged in";
  LogIn();
  frame->GetTrendsPreconfs(appNames, userNames);
  EXPECT_EQ(appNames, std::vector<CString>{u"Busbar voltage"});
  EXPECT_EQ(userNames, std::vector<CString>{u"Line 1 power"});

  // An empty name, the user not asked: the empty name is opened and the control refreshed.
  size_t from = Trend()->Calls().size();
  frame->TrendsPreconfOpening(CString(), FALSE, FALSE, FALSE, FALSE, FALSE);
  ASSERT_EQ(Calls(2, from).size(), 1u);
  EXPECT_EQ(Calls(2, from)[0].args.at(0).ToString(), CString());
  EXPECT_EQ(Calls(20, from).size(), 1u);
  from = Trend()->Calls().size();
  frame->TrendsPreconfOpening(u"Busbar voltage", FALSE, FALSE, FALSE, TRUE, FALSE);
  ASSERT_EQ(Calls(2, from).size(), 1u);
  EXPECT_EQ(Trend()->GetState().preconfiguration, CString(u"Busbar voltage"));
  EXPECT_TRUE(Calls(20, from).empty());
  EXPECT_EQ(app->m_currentView, kTrends) << "switched to the trends first";
}

// Switching to the trends subscribes the trend control to colour events; returning to the process display
// unsubscribes it again.
TEST_F(TrendViewTest, ColourEventsFollowTheTrendsBeingShown) {
  LogIn();
  frame->OnReportsTrends();
  EXPECT_EQ(app->m_currentView, kTrends);
  EXPECT_TRUE(Trend()->GetState().colourEventsSubscribed);
  frame->OnMainCurrent();
  EXPECT_EQ(app->m_currentView, 0);
  EXPECT_FALSE(Trend()->GetState().colourEventsSubscribed);
  EXPECT_FALSE(frame->m_trendColorEventsSubscribed);
}

TEST_F(TrendViewTest, PicturesOfBothPresentations) {
  LogIn();
  QWidget* window = frame->GetWidget();
  ASSERT_NE(window, nullptr);
  window->resize(1280, 720);
  window->show();
  frame->TrendsPreconfOpening(u"Busbar voltage", TRUE, TRUE, FALSE, TRUE, TRUE);
  for (const auto& [command, file] : std::vector<std::pair<UINT, const char*>>{
           {30983, "mainframe-trends-graph.png"}, {30982, "mainframe-trends-tabular.png"}}) {
    Command(command);
    frame->GetActBarPtr()->RecalcLayout();
    platform::ui::PumpMessages();
    EXPECT_TRUE(window->grab().save(QDir(testenv::OutputFolder()).filePath(file)));
  }
}

}  // namespace
