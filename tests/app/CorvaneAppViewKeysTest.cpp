// The views' keyboard shortcuts (login dialog, run-time information, the Ctrl+Alt keys per view, Esc) and
// the effective mouse and touch enables.

#include "AppFixture.h"

#include "services/FrameServices.h"
#include "platform/ui/CommandLineInfo.h"
#include "platform/ui/Input.h"
#include "support/FakeMainFrame.h"
#include "view/CorvaneView.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace {

// The process display view's calls the keys make.
class RecordingView : public CCorvaneView {
 public:
  // The overrides only note their names in call order, so a case checks the sequence too: Esc must
  // reset the modes before it erases the tracking rectangle.
  void ResetInteractionModes(BOOL, BOOL, BOOL, BOOL) override { calls.push_back(u"Reset"); }
  void EraseTrackingRectangle() override { calls.push_back(u"Erase"); }
  BOOL DoTheZoomReset() override {
    calls.push_back(u"ZoomReset");
    return TRUE;
  }
  std::vector<CString> calls;
};

class KeysApp : public CCorvaneApp {
 public:
  using CCorvaneApp::CCorvaneApp;
  // The const_cast is needed because the overridden method is const but hands out a view that can
  // be changed. withView = false stands for an application without a display view.
  CCorvaneView* GetCorvaneView() const override { return withView ? const_cast<RecordingView*>(&view) : nullptr; }
  RecordingView view;
  bool withView = true;
};

constexpr Qt::KeyboardModifiers kNone = Qt::NoModifier;
constexpr Qt::KeyboardModifiers kCtrl = Qt::ControlModifier;
constexpr Qt::KeyboardModifiers kCtrlAlt = Qt::ControlModifier | Qt::AltModifier;
constexpr Qt::KeyboardModifiers kAll = Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier;

class CorvaneAppViewKeysTest : public apptest::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    app.reset();
    app = std::make_unique<KeysApp>(apptest::kShortWait);
    frame = std::make_unique<testenv::FakeMainFrame>(*app);
  }
  // The tracked modifiers live outside the fixture, so they are released here; otherwise Ctrl or
  // Alt from this test would still count as held in the next one.
  void TearDown() override {
    Hold(kNone);
    frame.reset();
    AppTest::TearDown();
  }
  KeysApp& App() { return static_cast<KeysApp&>(*app); }
  // The modifiers as the next key event leaves them.
  void Hold(Qt::KeyboardModifiers modifiers) {
    // Tracking must be running before the event is sent, or the modifiers would go unnoticed. The
    // event goes to a throwaway widget with a key that no case uses, so its modifiers are all that
    // matters.
    platform::ui::EnsureInputTracking();
    QWidget target;
    QKeyEvent event(QEvent::KeyPress, Qt::Key_F24, modifiers);
    QApplication::sendEvent(&target, &event);
  }
  struct Outcome {
    int passOn, alt, ctrl, shift;
  };
  // HandleViewKeyDown takes no modifiers as input: it reads the tracked state and reports it
  // through its out parameters, so Hold has to come first.
  Outcome Press(UINT key, Qt::KeyboardModifiers modifiers, BOOL released = FALSE) {
    Hold(modifiers);
    // -1 marks an output as not written. The handler must set all four, even when it does nothing
    // with the key.
    Outcome o{-1, -1, -1, -1};
    app->HandleViewKeyDown(key, released, o.passOn, o.alt, o.ctrl, o.shift);
    return o;
  }

  std::unique_ptr<testenv::FakeMainFrame> frame;
};

TEST_F(CorvaneAppViewKeysTest, KeysActByModifiersLoginAndView) {
  struct Case {
    const char* name;
    UINT key;
    Qt::KeyboardModifiers modifiers;
    bool loggedIn;
    int view;
    int variant;  // alarm template, trends or reports mode
    // 1 lets the key go on to the control, 0 means the view consumed it.
    int passOn;
    std::vector<CString> frameCommands;
    std::vector<CString> viewCalls;
  };
  // Acting and consuming are separate decisions. Ctrl+Alt+M on the alarm list runs a command and
  // is still passed on (1), Ctrl+Alt+R runs one and is consumed (0), and Ctrl+Alt+Space on the
  // event list does nothing yet is consumed. Shift matters for some keys only: it disables M,
  // while R works with and without it.
  const Case cases[] = {
      // The login shortcut is the frame's key (FullScreenSavesTest): the view passes it on.
      {"Ctrl+L logged out", 'L', kCtrl, false, 0, -1, 1, {}, {}},
      {"Ctrl+Alt+Shift+L logged in", 'L', kAll, true, 3, -1, 1, {}, {}},
      {"Ctrl+Alt+Shift+D logged out", 'D', kAll, false, 2, -1, 0, {}, {u"Reset"}},
      {"Ctrl+Alt+M logged out", 'M', kCtrlAlt, false, 2, -1, 1, {}, {}},
      {"Ctrl+Alt+M template 1", 'M', kCtrlAlt, true, 1, 1000, 1, {u"OnAlarmlisttemplate1ChangePresMode"}, {}},
      {"Ctrl+Alt+M template 2", 'M', kCtrlAlt, true, 1, 1001, 1, {u"OnAlarmlisttemplate2ChangePresMode"}, {}},
      {"Ctrl+Alt+M blocking list", 'M', kCtrlAlt, true, 3, -1, 1, {}, {}},
      {"Ctrl+Alt+Shift+M", 'M', kAll, true, 2, -1, 1, {}, {}},
      {"Ctrl+Alt+Shift+R", 'R', kAll, true, 3, -1, 0, {u"OnToolsReset"}, {u"Reset"}},
      {"Ctrl+Alt+R", 'R', kCtrlAlt, true, 0, -1, 0, {u"OnToolsReset"}, {u"Reset"}},
      {"Ctrl+Alt+Shift+T", 'T', kAll, true, 6, -1, 0, {u"OnResetSetToolbarsFromDefaultLayout"}, {u"Reset"}},
      {"Ctrl+Alt+S", 'S', kCtrlAlt, true, 5, 0, 0, {u"ShowTheShortCutKeysDialog"}, {u"Reset"}},
      {"Ctrl+Alt+Space display", VK_SPACE, kCtrlAlt, true, 0, -1, 0, {}, {u"Reset", u"ZoomReset"}},
      {"Ctrl+Alt+Space trends", VK_SPACE, kCtrlAlt, true, 4, 0, 0, {u"OnTrendsResetZoom"}, {}},
      {"Ctrl+Alt+Space event list", VK_SPACE, kCtrlAlt, true, 2, -1, 0, {}, {}},
      {"Ctrl+Alt+P event list", 'P', kCtrlAlt, true, 2, -1, 0, {}, {}},
      {"Ctrl+Alt+P display without control", 'P', kCtrlAlt, true, 0, -1, 0, {}, {u"Reset"}},
      {"Ctrl+Alt+F5 template 1", VK_F5, kCtrlAlt, true, 1, 1000, 1, {}, {}},
      {"Ctrl+Alt+F5 template 2", VK_F5, kCtrlAlt, true, 1, 1001, 1, {u"OnAlarmlisttemplate2Reset"}, {}},
      {"Ctrl+Alt+1 trends tabular", '1', kCtrlAlt, true, 4, 1, 1, {}, {}},
      {"Ctrl+Alt+1 trends graphical", '1', kCtrlAlt, true, 4, 0, 1, {u"OnViewZoomToSelection"}, {}},
      {"Ctrl+Alt+3 display", '3', kCtrlAlt, true, 0, -1, 1, {u"OnViewSelectSelection"}, {}},
      {"Ctrl+Alt+2 reports graphical", '2', kCtrlAlt, true, 5, 0, 1, {u"OnViewMousePanning"}, {}},
      {"Ctrl+Alt+Home alarm list", VK_HOME, kCtrlAlt, true, 1, 1000, 1, {}, {}},
      {"Ctrl+Alt+End activity log", VK_END, kCtrlAlt, true, 6, -1, 1, {u"OnUallistGotoEnd"}, {}},
      {"Ctrl+Alt+Left reports", VK_LEFT, kCtrlAlt, true, 5, 0, 1, {u"OnMeasReportsGotoPrevPeriod"}, {}},
      {"Ctrl+Alt+U", 'U', kCtrlAlt, true, 2, -1, 1, {u"ShowHideMenuBar"}, {}},
      {"Ctrl+Alt+X not in the table", 'X', kCtrlAlt, true, 0, -1, 1, {}, {}},
      // Escape leaves full screen as the frame's key; the view resets its own modes.
      {"Esc whatever is held", VK_ESCAPE, kAll, false, 2, -1, 1, {}, {u"Reset", u"Erase"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One application and frame serve all cases here, so the recordings are emptied before each
    // key.
    frame->ranFrameCommands.clear();
    App().view.calls.clear();
    // Without a handler nobody counts as logged in. The pointer is cleared after the delete so
    // that neither the next pass nor the application's teardown deletes it again.
    delete app->m_loginHandler;
    app->m_loginHandler = nullptr;
    if (c.loggedIn) SetLoginState(u"C:\\kn\\apl\\DEMO\\par\\OPERATOR\\");
    app->m_currentView = c.view;
    // The variant goes only to the mode that belongs to the view shown. For view 4 with variant 1,
    // m_trendsMode becomes 1 while the alarm template stays -1 and m_reportsMode 2000.
    app->m_alarmListTemplate = c.view == 1 ? c.variant : -1;
    app->m_trendsMode = c.view == 4 ? c.variant : 1000;
    app->m_reportsMode = c.view == 5 ? c.variant : 2000;
    const Outcome o = Press(c.key, c.modifiers);
    EXPECT_EQ(o.passOn, c.passOn);
    // Compared with exactly 1 or 0, so an output left at -1 fails as well.
    EXPECT_EQ(o.ctrl, c.modifiers.testFlag(Qt::ControlModifier) ? 1 : 0);
    EXPECT_EQ(o.alt, c.modifiers.testFlag(Qt::AltModifier) ? 1 : 0);
    EXPECT_EQ(o.shift, c.modifiers.testFlag(Qt::ShiftModifier) ? 1 : 0);
    EXPECT_EQ(frame->ranFrameCommands, c.frameCommands);
    EXPECT_EQ(App().view.calls, c.viewCalls);
  }
}

// The key's release must not repeat the action of its press: even R, which is consumed when
// pressed, is passed on here and runs nothing.
TEST_F(CorvaneAppViewKeysTest, ReleaseOnlyReportsTheModifiers) {
  SetLoginState(u"C:\\kn\\apl\\DEMO\\par\\OPERATOR\\");
  for (UINT key : {UINT('L'), UINT('R'), UINT(VK_ESCAPE)}) {
    const Outcome o = Press(key, kCtrlAlt, TRUE);
    EXPECT_EQ(o.passOn, 1);
    // Ctrl and Alt give 1 each and Shift gives 0, hence 2.
    EXPECT_EQ(o.alt + o.ctrl + o.shift, 2);
  }
  EXPECT_TRUE(frame->ranFrameCommands.empty());
  EXPECT_TRUE(App().view.calls.empty());
}

TEST_F(CorvaneAppViewKeysTest, EscWithoutDisplayViewAndNothingWithoutFrame) {
  // GetCorvaneView now returns null, so Esc has no view whose modes it could reset and must still
  // pass the key on.
  App().withView = false;
  EXPECT_EQ(Press(VK_ESCAPE, kNone).passOn, 1);
  EXPECT_TRUE(frame->ranFrameCommands.empty());

  // With no frame the handler stops early: Ctrl is held, yet its output is 0, and the key is
  // passed on.
  frame.reset();
  const Outcome o = Press('L', kCtrl);
  EXPECT_EQ(o.passOn, 1);
  EXPECT_EQ(o.ctrl, 0);  // not even the modifiers are read
}

TEST_F(CorvaneAppViewKeysTest, ClearingTheDisplayCacheNeedsALoadedDisplay) {
  ASSERT_EQ(S_OK, app->CreateSingleton());
  ASSERT_TRUE(app->CreateDVPlayerControl());
  SetLoginState(u"C:\\kn\\apl\\DEMO\\par\\OPERATOR\\");
  app->m_currentView = 0;
  // The player has no display file yet, so there is no cache to clear and no message box may
  // appear.
  Press('P', kCtrlAlt);
  EXPECT_TRUE(BoxTexts().empty());

  const QString display = testenv::NewScratchFolder("display") + "/tiny.v";
  bstest::WriteText(display, "CORVANE-DISPLAY 1\nname \"Tiny\"\nextent 0 0 100 100\n"
                             "object rectangle R\n  rect 0 0 100 100\n  color 3\nend\n");
  // The same key now finds a loaded display: it clears the cache, says so in a box and is
  // consumed.
  app->m_dvPlayer.SetViewFile(CString(display));
  EXPECT_EQ(Press('P', kCtrlAlt).passOn, 0);
  EXPECT_EQ(BoxTexts(), std::vector<CString>{u"Process Display cache has been cleared."});
}

TEST_F(CorvaneAppViewKeysTest, EffectiveEnablesNeedTheSettingAndNoDisableOption) {
  // Each enable is the frame's setting combined with the absence of its disable option. Wheel zoom
  // is set to 1 but disabled by option, giving 0; touch zoom has no option against it but is set
  // to 0, giving 0; middle pan is 1 with no option, giving 1.
  platform::ui::ParseCommandLineText(app->m_cmdLine, CString("-disabletouchpan -disablemousewheelzoom"));
  frame->m_iEnableMouseWheelZoom = 1;
  frame->m_iEnableMouseMiddlePan = 1;
  frame->m_iEnableTouchZoom = 0;
  frame->m_iEnableTouchPan = 1;
  frame->m_iEnableTouchFlicks = 1;
  app->UpdateMouseAndTouchEnables();
  EXPECT_EQ(app->m_mouseWheelZoomEnabled, 0);
  EXPECT_EQ(app->m_mouseMiddlePanEnabled, 1);
  EXPECT_EQ(app->m_touchZoomEnabled, 0);
  EXPECT_EQ(app->m_touchPanEnabled, 0);
  EXPECT_EQ(app->m_touchFlicksEnabled, 1);

  frame.reset();
  // 7 is neither of the two results an update gives. Without a frame there are no settings to
  // read, so the value must come through unchanged.
  app->m_touchFlicksEnabled = 7;
  app->UpdateMouseAndTouchEnables();
  EXPECT_EQ(app->m_touchFlicksEnabled, 7);
}

}  // namespace
