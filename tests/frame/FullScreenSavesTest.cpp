// What the window keeps of its toolbar arrangements across a logout and the layout resets done in full
// screen, against the program's real frame on the demo's displays with the built-in layout, the login dialog
// and real input: the display's normal arrangement, stored and shown, stays as it was, and full screen's own
// arrangement comes back with full screen.

#include "frame_commands/BarInput.h"

#include "DemoFrameFixture.h"

#include "UserInput.h"

#include "login/MenuLoginDlg.h"
#include "platform/ui/MessageBox.h"
#include "protocol/CommandIds.h"

#include <QAbstractButton>

namespace {

class FullScreenSavesTest : public frametest::DemoFrameTest {
 protected:
  // The operator may customize the bar, and so reset the localizations.
  void ExtendInstallation() override {
    AddUserLevels("GENERAL:1, TOOLS:1", "SKY_MENU_CUSTOMIZE:1, SKY_TOOLBAR_CUSTOMIZE:1");
  }
  void SetUp() override {
    DemoFrameTest::SetUp();
    ASSERT_TRUE(barinput::Activate(Window()));
    settings = frame->CommonPartForFullScreenModeHandling(FALSE);
    ASSERT_FALSE(settings.IsEmpty());
  }
  void TearDown() override {
    if (frame) frame->UnadviseBarEvents();
    DemoFrameTest::TearDown();
  }

  QWidget* Window() { return frame->GetWidget(); }
  // The toolbars the window shows, by name, once the bar has laid itself out.
  QStringList ShownToolbars() {
    return barinput::ShownToolbars(Window(), [this] { frame->GetActBarPtr()->RecalcLayout(); });
  }
  // A section of the user's settings file as its "key=value" lines.
  QStringList Section(const char16_t* section) {
    QStringList lines;
    for (const CString& key : frame->GetIniFileHandle()->GetIniSectionKeyList(settings, section))
      lines << (key + u"=" + frame->GetIniFileHandle()->GetIniString(settings, section, key)).qstr();
    return lines;
  }
  QStringList NormalStored() { return Section(u"FILEVIEW_TOOLBARS"); }
  static CString LastBox() {
    const std::vector<platform::ui::MessageBoxRequest> boxes = platform::ui::ShownMessageBoxes();
    return boxes.empty() ? CString() : boxes.back().text;
  }

  // Ctrl+H enters full screen; the close button of full screen's own toolbar leaves it.
  void EnterFullScreen() {
    ASSERT_TRUE(barinput::Activate(Window()));
    QTest::keyClick(Window(), Qt::Key_H, Qt::ControlModifier);
    ASSERT_TRUE(barinput::WaitFor([&] { return frame->m_bFullScreen == 1; }));
  }
  void LeaveFullScreen() {
    ASSERT_TRUE(barinput::Activate(Window()));
    QToolButton* close = nullptr;
    ASSERT_TRUE(barinput::WaitFor([&] {
      close = barinput::Button(Window(), QStringLiteral("tbFullscreenClose"));
      return close != nullptr;
    }));
    barinput::Click(close);
    ASSERT_TRUE(barinput::WaitFor([&] { return frame->m_bFullScreen == 0; }));
  }
  // A key with Ctrl and Alt on the display (the shortcuts of the views).
  void CtrlAltKey(Qt::Key key) {
    ASSERT_TRUE(barinput::Activate(Window()));
    QTest::keyClick(pdView->GetWidget(), key, Qt::ControlModifier | Qt::AltModifier);
    barinput::Settle();
  }

  void ClickDialogButton(int id) {
    barinput::Click(qobject_cast<QAbstractButton*>(frame->GetLoginDialog().GetDlgItem(id)->GetWidget()));
  }
  // Ctrl+L on the display, the login dialog's shortcut.
  void ShowTheLoginDialogByKey() {
    if (!LoginDialogShown()) QTest::keyClick(pdView->GetWidget(), Qt::Key_L, Qt::ControlModifier);
    ASSERT_TRUE(barinput::WaitFor([&] { return LoginDialogShown(); }));
  }
  void LogOutWithTheDialog() {
    ShowTheLoginDialogByKey();
    ClickDialogButton(CMenuLoginDlg::kLogoutButton);
    ASSERT_TRUE(barinput::WaitFor([&] { return !app->IsUserLoggedIn(); }));
  }
  // The user and the password typed into the login dialog, Login, and Login again for the role offered first;
  // the window is enabled again once the start display is open.
  void LogInWithTheDialog() {
    ShowTheLoginDialogByKey();
    CMenuLoginDlg& dialog = frame->GetLoginDialog();
    testenv::TypeText(dialog.GetDlgItem(CMenuLoginDlg::kUserNameBox)->GetWidget(), "OPERATOR");
    testenv::TypeText(dialog.GetDlgItem(CMenuLoginDlg::kPasswordBox)->GetWidget(), "Op-pass1");
    ClickDialogButton(CMenuLoginDlg::kLoginButton);
    ASSERT_TRUE(barinput::WaitFor([&] { return dialog.m_rolePending != 0; }));
    ClickDialogButton(CMenuLoginDlg::kLoginButton);
    ASSERT_TRUE(barinput::WaitFor([&] { return app->IsUserLoggedIn() && !LoginDialogShown(); }));
    // The start display waits for its delay with the window disabled; the delay's timer ends it.
    ASSERT_TRUE(frame->IsFrameTimerRunning(CActBarHelper::kDelayedStartDisplayTimerId));
    frame->CMainFrame::OnTimer(CActBarHelper::kDelayedStartDisplayTimerId);
    ASSERT_TRUE(barinput::WaitFor([&] { return frame->IsWindowEnabled() == TRUE; }));
    platform::ui::ClearShownMessageBoxes();
  }

  CString settings;
};

// The operator shows the view-information toolbar in full screen, logs out there and in again: full screen
// comes back as it was left, and leaving it shows the display's toolbars as before full screen (before, the
// logout stored full screen's toolbars as the display's, and after the next login leaving full screen showed
// the menu bar alone).
TEST_F(FullScreenSavesTest, ALogoutInFullScreenKeepsBothArrangements) {
  const QStringList normalShown = ShownToolbars();
  ASSERT_GT(normalShown.size(), 2);
  EnterFullScreen();
  const QStringList normalStored = NormalStored();
  ASSERT_FALSE(normalStored.isEmpty()) << "entering full screen stores the normal arrangement";
  CtrlAltKey(Qt::Key_N);
  const QStringList fullScreenShown = ShownToolbars();
  ASSERT_EQ(fullScreenShown, QStringList({"tbFullScreen", "tbViewInfo"}));

  LogOutWithTheDialog();
  EXPECT_EQ(NormalStored(), normalStored);
  LogInWithTheDialog();
  ASSERT_EQ(frame->m_bFullScreen, 1) << "the user's layout comes back in full screen";
  EXPECT_EQ(ShownToolbars(), fullScreenShown);

  LeaveFullScreen();
  EXPECT_EQ(ShownToolbars(), normalShown);
  EXPECT_EQ(NormalStored(), normalStored);
}

// The layout resets of the Settings menu done in full screen: the two that move or replace the toolbars
// refuse, the reset of the localizations runs and keeps full screen; either way leaving full screen shows the
// display's toolbars as before and their stored arrangement is unchanged.
TEST_F(FullScreenSavesTest, LayoutResetsInFullScreenKeepTheNormalArrangement) {
  platform::ui::SetMessageBoxAnswerer(
      [](const platform::ui::MessageBoxRequest& box) { return (box.style & MB_TYPEMASK) == MB_YESNO ? IDYES : IDOK; });
  const QStringList normalShown = ShownToolbars();
  struct Case {
    const char* what;
    std::function<void()> reset;
    const char16_t* told;
  };
  const Case cases[] = {
      {"reset layout (Ctrl+Alt+R)", [&] { CtrlAltKey(Qt::Key_R); }, u"Action is not allowed in full screen mode."},
      {"reset toolbar positions (Ctrl+Alt+T)", [&] { CtrlAltKey(Qt::Key_T); },
       u"Action is not allowed in full screen mode."},
      {"reset localizations", [&] { frame->SendMessage(WM_COMMAND, cmd::kResetLocalizations, 0); },
       u"Localization has been successfully finished."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EnterFullScreen();
    const QStringList normalStored = NormalStored();
    ASSERT_FALSE(normalStored.isEmpty());
    platform::ui::ClearShownMessageBoxes();
    c.reset();
    EXPECT_EQ(LastBox(), CString(c.told));
    ASSERT_EQ(frame->m_bFullScreen, 1);
    EXPECT_EQ(ShownToolbars(), QStringList{"tbFullScreen"});
    EXPECT_EQ(NormalStored(), normalStored);
    LeaveFullScreen();
    EXPECT_EQ(ShownToolbars(), normalShown);
  }
}

// The window's own keys work wherever the keyboard is inside the window, as the bar's accelerators do: on
// the frame itself while nothing inside has the toolkit's focus (a window activated before its view existed)
// and on a toolbar, not only on the display. Before, the login shortcut and Escape were read by the views
// alone and did nothing elsewhere.
TEST_F(FullScreenSavesTest, TheWindowsOwnKeysWorkWhereverTheKeyboardIsInTheWindow) {
  for (const bool onPart : {false, true}) {
    SCOPED_TRACE(onPart ? "on the display and on a toolbar" : "on the frame");
    EnterFullScreen();
    QTest::keyClick(onPart ? pdView->GetWidget() : Window(), Qt::Key_Escape);
    EXPECT_TRUE(barinput::WaitFor([&] { return frame->m_bFullScreen == 0; })) << "Escape leaves full screen";
    ASSERT_TRUE(barinput::Activate(Window()));
    QWidget* where = Window();
    if (onPart) {
      ShownToolbars();
      where = nullptr;
      for (QToolBar* toolBar : Window()->findChildren<QToolBar*>()) {
        if (toolBar->isVisible() && !toolBar->isWindow()) where = toolBar;
      }
      ASSERT_NE(where, nullptr);
    }
    QTest::keyClick(where, Qt::Key_L, Qt::ControlModifier);
    EXPECT_TRUE(barinput::WaitFor([&] { return LoginDialogShown() == TRUE; })) << "Ctrl+L shows the login dialog";
    frame->GetLoginDialog().ShowWindow(SW_HIDE);
  }
  // The layout's own login shortcut replaces Ctrl+L.
  frame->m_iLoginDlgShortcut = 'K';
  QTest::keyClick(Window(), Qt::Key_L, Qt::ControlModifier);
  barinput::Settle();
  EXPECT_FALSE(LoginDialogShown());
  QTest::keyClick(Window(), Qt::Key_K, Qt::ControlModifier);
  EXPECT_TRUE(barinput::WaitFor([&] { return LoginDialogShown() == TRUE; }));
}

}  // namespace
