// The interaction modes against the program's frame (built-in layout, a logged-in user) and the trend and
// report controls that record their calls: the toggle-off of the process display's modes and the notices
// that never switch off, the trend and report mode calls by presentation, the command line's mode, the
// derivation from the tools, the gestures, the icon of a two-state tool and the colour-event subscription.

#include "frame/StartupFixture.h"

#include "controls/ActBarTool.h"
#include "substitutes/lists/ListControl.h"

namespace {

using frametest::StartupTest;

constexpr int kZoom = 1000, kPan = 1001, kSelect = 1002, kNone = 1003;

class InteractionModesTest : public StartupTest {
 protected:
  void SetUp() override {
    StartupTest::SetUp();
    int checked = 0, available = 0;
    ASSERT_EQ(frame->CommonPartForStartup(checked, available), 1);
    Login();
    ASSERT_TRUE(frame->m_newLayoutType) << "the built-in layout is of the new type";
    app->m_currentView = 0;
  }
  CActBarTool Tool(LONG id) { return CActBarTool(frame->GetToolById(id, frame->GetActBarPtr())); }
  BOOL Checked(LONG id) { return Tool(id).GetChecked(); }
  CListControl* Control(int slot) { return dynamic_cast<CListControl*>(app->GetViewControl(slot)); }
  // The mode tools' check marks: zoom 33038/62239, pan 61751/62250, select 62252/62253.
  std::vector<BOOL> ModeTools() {
    return {Checked(33038), Checked(62239), Checked(61751), Checked(62250), Checked(62252), Checked(62253)};
  }
  // The mode calls (code, switch) a control received since `from`.
  static std::vector<std::pair<int, int>> ModeCalls(CListControl* control, DISPID id, size_t from) {
    std::vector<std::pair<int, int>> calls;
    for (size_t i = from; i < control->Calls().size(); ++i) {
      const auto& c = control->Calls()[i];
      if (c.id == id) calls.emplace_back(c.args[0].ToLong(), c.args[1].ToLong());
    }
    return calls;
  }
};

TEST_F(InteractionModesTest, TheProcessDisplaysCommandsSwitchOffButNoticesReapply) {
  const std::vector<BOOL> zoomOnly = {1, 1, 0, 0, 0, 0};
  const std::vector<BOOL> allOff = {0, 0, 0, 0, 0, 0};
  frame->MakeZoomSelectPanStates(kZoom, -1, 1);
  EXPECT_EQ(ModeTools(), zoomOnly);
  EXPECT_EQ(app->m_pdZoomInteraction, 1);
  EXPECT_EQ(app->m_pdPanInteraction, 0);
  EXPECT_EQ(frame->GetFrameSettings().m_PDZoomPanSelect.value, CString(u"zoom"));
  // The same request without the user's toggle keeps the mode.
  frame->MakeZoomSelectPanStates(kZoom, -1, 0);
  EXPECT_EQ(ModeTools(), zoomOnly);
  // The user's second zoom command switches it off.
  frame->MakeZoomSelectPanStates(kZoom, -1, 1);
  EXPECT_EQ(ModeTools(), allOff);
  EXPECT_EQ(app->m_pdZoomInteraction, 0);
  EXPECT_EQ(app->m_pdPanInteraction, 0);
  EXPECT_EQ(frame->GetFrameSettings().m_PDZoomPanSelect.value, CString(u"none"));
  frame->MakeZoomSelectPanStates(kPan, -1, 1);
  EXPECT_EQ(ModeTools(), (std::vector<BOOL>{0, 0, 1, 1, 0, 0}));
  EXPECT_EQ(app->m_pdPanInteraction, 1);
  // Select changes the tools and the gestures only: the view's flags and the remembered name stay.
  frame->MakeZoomSelectPanStates(kSelect, -1, 1);
  EXPECT_EQ(ModeTools(), (std::vector<BOOL>{0, 0, 0, 0, 1, 1}));
  EXPECT_EQ(app->m_pdPanInteraction, 1);
  EXPECT_EQ(frame->GetFrameSettings().m_PDZoomPanSelect.value, CString(u"pan"));
  frame->MakeZoomSelectPanStates(kSelect, -1, 1);
  EXPECT_EQ(ModeTools(), allOff) << "select toggles off through tool 62253";
}

// Zoom, pan and select reach the trend (method 39) and report (method 44) controls only in the graphical
// presentation; none reaches them in both.
TEST_F(InteractionModesTest, TrendAndReportModeCallsByPresentation) {
  struct Case {
    int kind;
    int presentation;
    int mode;
    std::vector<std::pair<int, int>> calls;
    const char16_t* name;  // the remembered name afterwards (it starts as "pan")
  };
  const Case cases[] = {
      {4, 0, kZoom, {{2, 1}}, u"zoom"},   {4, 0, kPan, {{1, 1}}, u"pan"},   {4, 0, kSelect, {{3, 1}}, u"select"},
      {4, 0, kNone, {{4, 0}}, u"none"},   {4, 1, kZoom, {}, u"pan"},        {4, 1, kSelect, {}, u"pan"},
      {4, 1, kNone, {{4, 0}}, u"none"},   {5, 0, kZoom, {{2, 1}}, u"zoom"}, {5, 0, kSelect, {{3, 1}}, u"select"},
      {5, 1, kPan, {}, u"pan"},           {5, 1, kNone, {{4, 0}}, u"none"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " presentation " << c.presentation << " mode " << c.mode);
    CFrameSettings& settings = frame->GetFrameSettings();
    CFrameSettings::FoundText& name = c.kind == 4 ? settings.m_TGZoomPanSelect : settings.m_MRGZoomPanSelect;
    name.value = u"pan";
    app->m_trendMode = app->m_reportMode = c.presentation;
    CListControl* control = Control(c.kind);
    ASSERT_NE(control, nullptr);
    const size_t from = control->Calls().size();
    frame->MakeZoomSelectPanStates(c.mode, c.kind, 0);
    EXPECT_EQ(ModeCalls(control, c.kind == 4 ? 39 : 44, from), c.calls);
    EXPECT_EQ(name.value, CString(c.name));
    if (c.kind == 4 && !c.calls.empty()) {
      EXPECT_EQ(Checked(32916), c.mode == kZoom);
      EXPECT_EQ(Checked(33068), c.mode == kSelect);
      EXPECT_EQ(Checked(32945), c.mode == kPan);
    }
  }
  // A trend notice's zoom never switches off, a second user's zoom on the trends does.
  app->m_trendMode = 0;
  frame->MakeZoomSelectPanStates(kZoom, 4, 0);
  frame->MakeZoomSelectPanStates(kZoom, 4, 0);
  EXPECT_TRUE(Checked(32916));
  frame->MakeZoomSelectPanStates(kZoom, 4, 1);
  EXPECT_FALSE(Checked(32916));
  EXPECT_FALSE(Checked(33038));
}

TEST_F(InteractionModesTest, TheCommandLinesModeRulesUntilTheFirstToggledCall) {
  app->m_cmdLine.m_displayMode = TRUE;
  app->m_cmdLine.m_displayModeText = u"PAN";
  frame->MakeZoomSelectPanStates(kZoom, 0, 0);
  frame->MakeZoomSelectPanStates(kSelect, 0, 0);
  EXPECT_EQ(ModeTools(), (std::vector<BOOL>{0, 0, 1, 1, 0, 0}));
  frame->MakeZoomSelectPanStates(kZoom, 0, 1);
  EXPECT_FALSE(app->m_cmdLine.m_displayMode);
  EXPECT_TRUE(app->m_cmdLine.m_displayModeText.IsEmpty());
  EXPECT_EQ(ModeTools(), (std::vector<BOOL>{1, 1, 0, 0, 0, 0}));
}

TEST_F(InteractionModesTest, DerivedModes) {
  CFrameSettings& settings = frame->GetFrameSettings();
  // A remembered name that is no mode goes on to the tools: the new layout's 33038 has no AZSP entry.
  frame->MakeZoomSelectPanStates(kPan, 0, 0);
  settings.m_PDZoomPanSelect = {u"sideways", TRUE};
  frame->MakeZoomSelectPanStates(-1, 0, 0);
  EXPECT_EQ(ModeTools(), (std::vector<BOOL>{0, 0, 0, 0, 0, 0})) << "new layout without AZSP_0: none";
  CActBarTool zoomToSelection = Tool(33038);
  zoomToSelection.SetText(zoomToSelection.GetText() + u"AZSP_0:1001;");
  settings.m_PDZoomPanSelect = {u"sideways", TRUE};  // the derived none was remembered
  frame->MakeZoomSelectPanStates(-1, 0, 0);
  EXPECT_EQ(ModeTools(), (std::vector<BOOL>{0, 0, 1, 1, 0, 0})) << "AZSP_0:1001";
  settings.m_PDZoomPanSelect = {u"Zoom", TRUE};
  frame->MakeZoomSelectPanStates(-1, 0, 0);
  EXPECT_EQ(ModeTools(), (std::vector<BOOL>{1, 1, 0, 0, 0, 0})) << "the remembered name";
  // The old layout, nothing checked: select.
  settings.m_PDZoomPanSelect.found = FALSE;
  frame->MakeZoomSelectPanStates(kNone, 0, 0);
  frame->m_newLayoutType = FALSE;
  frame->MakeZoomSelectPanStates(-1, 0, 0);
  EXPECT_EQ(app->m_pdPanInteraction + app->m_pdZoomInteraction, 0);
  EXPECT_EQ(settings.m_PDZoomPanSelect.value, CString(u"none")) << "select leaves the name";
  // The trends with their menu items: the checked item.
  frame->m_newLayoutType = TRUE;
  app->m_trendMode = 0;
  settings.m_TGZoomPanSelect.found = FALSE;
  frame->MakeZoomSelectPanStates(kSelect, 4, 0);
  frame->MakeZoomSelectPanStates(-1, 4, 0);
  EXPECT_EQ(settings.m_TGZoomPanSelect.value, CString(u"select"));
}

TEST_F(InteractionModesTest, GesturesFollowTheModeAndTheDisplaysPermission) {
  CGesturesHandler& g = frame->m_gesturesHandler;
  auto config = [&] { return std::vector<BOOL>{g.m_singleFingerPanWanted, g.m_singlePanAllowed, g.m_multiPanAllowed, g.m_zoomAllowed}; };
  frame->MakeZoomSelectPanStates(kPan, 0, 0);
  EXPECT_EQ(config(), (std::vector<BOOL>{1, 1, 1, 1}));
  frame->MakeZoomSelectPanStates(kZoom, 0, 0);
  EXPECT_EQ(config(), (std::vector<BOOL>{0, 1, 1, 1}));
  app->m_touchZoomEnabled = 0;
  frame->MakeZoomSelectPanStates(kZoom, 0, 0);
  EXPECT_EQ(config(), (std::vector<BOOL>{1, 0, 1, 0})) << "zoom without touch zoom pans with one finger";
  app->m_touchZoomEnabled = 1;
  app->m_zoomPanAllowed = 0;
  frame->MakeZoomSelectPanStates(kPan, 0, 0);
  EXPECT_EQ(config(), (std::vector<BOOL>{1, 0, 0, 0})) << "a display that forbids zoom and pan";
}

TEST_F(InteractionModesTest, TheIconOfATwoStateToolNeedsExactlyTwoReferenceIds) {
  app->m_currentView = 4;
  CActBarTool button = Tool(32913);  // RICOM:5130,5131
  frame->SetSelectedToolMode(Tool(5130).m_lpDispatch, TRUE);
  CActBarTool shown(frame->GetDisplayModeToolIconState(button.m_lpDispatch));
  ASSERT_FALSE(shown.IsEmpty());
  EXPECT_EQ(shown.GetLongProperty19(), 5131);
  frame->SetSelectedToolMode(Tool(5130).m_lpDispatch, FALSE);
  CActBarTool other(frame->GetDisplayModeToolIconState(button.m_lpDispatch));
  ASSERT_FALSE(other.IsEmpty());
  EXPECT_EQ(other.GetLongProperty19(), 5130);
  for (const std::vector<LONG>& ids : {std::vector<LONG>{5130}, std::vector<LONG>{5130, 5131, 30982}}) {
    frame->SetRefIconToolIDs(button.m_lpDispatch, ids);
    EXPECT_EQ(frame->GetDisplayModeToolIconState(button.m_lpDispatch), nullptr) << ids.size() << " ids";
  }
  // A view without mode tools: state -1.
  frame->SetRefIconToolIDs(button.m_lpDispatch, {5130, 5131});
  app->m_currentView = 3;
  EXPECT_EQ(frame->GetDisplayModeToolIconState(button.m_lpDispatch), nullptr);
  EXPECT_EQ(frame->GetDisplayModeToolIconState(nullptr), nullptr);
}

TEST_F(InteractionModesTest, ColourEventsAreSubscribedOnceAndUnsubscribedOnlyWhenSubscribed) {
  CListControl* trends = Control(4);
  CListControl* reports = Control(5);
  frame->SubscribeColorEvent(2, 2);
  EXPECT_EQ(trends->CallCount(38), 0);
  EXPECT_EQ(reports->CallCount(43), 0);
  frame->SubscribeColorEvent(1, 0);
  frame->SubscribeColorEvent(1, 1);
  EXPECT_EQ(trends->CallCount(37), 1);
  EXPECT_EQ(reports->CallCount(42), 1);
  frame->SubscribeColorEvent(2, 0);
  frame->SubscribeColorEvent(2, 2);
  EXPECT_EQ(trends->CallCount(38), 1);
  EXPECT_EQ(reports->CallCount(43), 1);
  EXPECT_FALSE(trends->GetState().colourEventsSubscribed);
}

}  // namespace
