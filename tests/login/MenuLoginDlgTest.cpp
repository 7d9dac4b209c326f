// The login dialog shown by the frame over the simulated base system: its states (logged out, role pending,
// logged in, no applications), the preselection, Enter, Escape and the close box, logout with tool sessions,
// anonymous and single-sign-on sessions, and a picture of each state.

#include "LoginFixture.h"

#include "app/InstanceNoticeDriver.h"
#include "login/MenuLoginDlg.h"
#include "platform/ipc/Ipc.h"
#include "platform/trace/Trace.h"
#include "platform/ui/CommandLineInfo.h"
#include "substitutes/basesystem/VariantArrays.h"

#include "StderrCapture.h"
#include "TestEnv.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <gmock/gmock.h>

#include <algorithm>

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// Shows the frame's login dialog over the simulated base system and works it as a user would. A
// test first scripts the answers it needs, then opens the dialog, types, clicks, presses keys or
// picks entries, and reads back the title, the enabled controls, the focus and the session.
// Dialog, frame, handler and application last for the whole test, so a later showing meets what an
// earlier one left behind. A completed login leaves the frame disabled until the user's start
// display opens. StartDisplayOpened() stands in for that and must run before the dialog is used
// again; LogInWith() calls it unless the login failed or still waits for a role.
class LoginDialogTest : public logintest::LoginTest {
 protected:
  CMenuLoginDlg& Dialog() { return frame->GetLoginDialog(); }
  // Passes on the frame's answer: FALSE when the dialog did not come up, for instance without
  // applications or after a successful automatic login.
  BOOL Show(BOOL automaticLogin = FALSE, BOOL closeExisting = FALSE) {
    // The dialog is active from the start, as on a desktop, so that focus changes reach its controls.
    if (Dialog().GetSafeHwnd() && !closeExisting) Activate();
    const BOOL shown = frame->ShowTheLoginDialog(FALSE, FALSE, closeExisting, automaticLogin);
    if (shown) Activate();
    return shown;
  }
  void Activate() {
    Dialog().GetWidget()->activateWindow();
    // Delivers the pending activation events now, so that the focus is settled before a test asks
    // for it.
    QApplication::processEvents();
  }

  // The controls that are enabled, in a fixed order.
  CString Enabled() {
    const std::pair<int, const char16_t*> controls[] = {
        {CMenuLoginDlg::kLoginButton, u"Login"},       {CMenuLoginDlg::kLogoutButton, u"Logout"},
        {CMenuLoginDlg::kUserNameBox, u"User"},        {CMenuLoginDlg::kPasswordBox, u"Password"},
        {CMenuLoginDlg::kApplicationBox, u"Application"}, {CMenuLoginDlg::kRoleBox, u"Role"}};
    CString list;
    for (const auto& [id, name] : controls) {
      if (!Dialog().GetDlgItem(id)->IsWindowEnabled()) continue;
      if (!list.IsEmpty()) list += u" ";
      list += name;
    }
    return list;
  }
  CString Title() {
    CString title;
    Dialog().GetWindowText(title);
    return title;
  }
  CString Text(int id) {
    CString text;
    Dialog().GetDlgItemText(id, text);
    return text;
  }
  static std::vector<CString> Entries(CComboBox& box) {
    std::vector<CString> entries;
    for (int i = 0; i < box.GetCount(); ++i) {
      CString entry;
      box.GetLBText(i, entry);
      entries.push_back(entry);
    }
    return entries;
  }
  // The control that has the focus inside the dialog.
  int Focused() {
    QWidget* focus = Dialog().GetWidget()->focusWidget();
    for (int id : {CMenuLoginDlg::kUserNameBox, CMenuLoginDlg::kPasswordBox, CMenuLoginDlg::kCloseButton,
                   CMenuLoginDlg::kRoleBox, CMenuLoginDlg::kLoginButton, CMenuLoginDlg::kApplicationBox}) {
      if (Dialog().GetDlgItem(id)->GetWidget() == focus) return id;
    }
    return 0;
  }
  // Replaces the whole text at once, without key events.
  void Type(int id, const char16_t* text) { Dialog().SetDlgItemText(id, text); }
  // The control must be a button, or the cast gives null. A disabled button ignores the click, as
  // it would a user's.
  void Click(int id) { qobject_cast<QAbstractButton*>(Dialog().GetDlgItem(id)->GetWidget())->click(); }
  // A key pressed while control `id` has the focus.
  void Key(int id, int key) {
    QWidget* target = Dialog().GetDlgItem(id)->GetWidget();
    target->setFocus();
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    // The event is handled before this returns, so its effect can be checked in the next line of a
    // test.
    QApplication::sendEvent(target, &press);
  }
  void Choose(CComboBox& box, const char16_t* entry) {
    // Selecting by code sends no selection-change notification. UpdateData below moves the choice
    // into the dialog's variables, and a test that needs the handler calls it itself.
    box.SetCurSel(box.FindStringExact(-1, entry));
    Dialog().UpdateData(TRUE);
  }
  // Only the saving is checked here; the picture's content is not compared with anything.
  void Picture(const char* name) {
    Activate();
    Dialog().GetWidget()->repaint();
    EXPECT_TRUE(Dialog().GetWidget()->grab().save(testenv::OutputFolder() + "/" + name, "PNG")) << name;
  }
  void LogInWith(const char16_t* user, const char16_t* password) {
    ASSERT_TRUE(Show());
    Type(CMenuLoginDlg::kUserNameBox, user);
    Type(CMenuLoginDlg::kPasswordBox, password);
    Click(CMenuLoginDlg::kLoginButton);
    // A failed login has no start display to wait for, and with a role pending the login is not
    // finished, so in both cases the frame is left as it is.
    if (app->IsUserLoggedIn() && !Dialog().m_rolePending) StartDisplayOpened();
  }
  // What the frame does once the delayed start display is open: its window (and the dialog over it) is
  // enabled again.
  void StartDisplayOpened() {
    // Without this the timer could still fire in a later round of event processing and open the
    // start display in the middle of a test.
    frame->KillFrameTimer(CMainFrame::kDelayedStartDisplayTimerId);
    frame->m_iDelayedStartDisplayPending = 0;
    frame->m_iWindowBlocked = 0;
    frame->EnableWindow(TRUE);
  }
  // Neither single sign-on nor anonymous login: the dialog never logs in by itself.
  testenv::ScriptedServer* WithoutAutomaticLogins() {
    // The simulation allows anonymous login by default. A logout or a closed dialog could then
    // bring up an anonymous session, and a check that nobody is logged in would fail.
    testenv::ScriptedServer* comm = Script(app->m_communication);
    for (const char16_t* member : {u"AnonymousLoginEnabled", u"SingleSignOnEnabled"}) {
      comm->Answer(member, [](CDispArgs& a) {
        a.SetBool(0, FALSE);
        return S_OK;
      });
    }
    return comm;
  }
  int Calls(const CString& call) const {
    return static_cast<int>(std::count(frame->StandInCalls().begin(), frame->StandInCalls().end(), call));
  }
  // 1 once the post-login actions ran: they start the list call-backs (a logout stops them).
  int PostLoginActions() const {
    return frame->GetMessageWorkers().IsChannelEnabled(CMessageWorkers::kListCallback) ? 1 : 0;
  }
  // Gives an empty text when there is no session, because the handler then leaves its output
  // untouched.
  CString SessionRole() {
    CString role;
    handler->GetSessionRole(role);
    return role;
  }
};

TEST_F(LoginDialogTest, LoggedOutItListsTheApplicationsSortedAndPreselectsTheDefaultOne) {
  ASSERT_TRUE(Show());
  EXPECT_TRUE(Dialog().IsWindowVisible());
  EXPECT_EQ(Title(), CString(u"Skylet - Login"));
  EXPECT_EQ(Enabled(), CString(u"Login User Password Application"));
  EXPECT_THAT(Entries(Dialog().m_appBox), ElementsAre(CString(u"DEMO"), CString(u"STANDBY")));
  EXPECT_EQ(Text(CMenuLoginDlg::kApplicationBox), CString(u"DEMO"));
  EXPECT_EQ(Text(CMenuLoginDlg::kLoginButton), CString(u"Login"));
  EXPECT_EQ(Focused(), CMenuLoginDlg::kUserNameBox);
  // The values are typed only for the picture; no login follows.
  Type(CMenuLoginDlg::kUserNameBox, u"OPERATOR");
  Type(CMenuLoginDlg::kPasswordBox, u"Op-pass1");
  Picture("dlg-156-loggedout.png");
}

TEST_F(LoginDialogTest, PreselectionFollowsSetLoginThenTheBaseSystemsDefaultApplication) {
  struct Case {
    const char* name;
    const char16_t* setLoginApplication;
    const char16_t* setLoginUser;
    const char16_t* defaultApplication;  // null: the query fails
    const char16_t* selected;
    int focus;
  } cases[] = {
      {"-setlogin in another case", u"standby", u"OPERATOR", u"DEMO", u"STANDBY", CMenuLoginDlg::kPasswordBox},
      {"default application", u"", u"", u"STANDBY", u"STANDBY", CMenuLoginDlg::kUserNameBox},
      {"default not listed", u"", u"", u"OTHER", u"", CMenuLoginDlg::kUserNameBox},
      {"default in another case", u"", u"", u"standby", u"", CMenuLoginDlg::kUserNameBox},
      {"default query fails", u"", u"", nullptr, u"DEMO", CMenuLoginDlg::kUserNameBox},
  };
  testenv::ScriptedServer* comm = Script(app->m_communication);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // An empty application name in the row stands for a start without -setlogin.
    app->m_cmdLine.m_setLogin = c.setLoginApplication[0] != 0;
    app->m_cmdLine.m_setLoginApplication = c.setLoginApplication;
    app->m_cmdLine.m_setLoginUser = c.setLoginUser;
    if (c.defaultApplication) {
      const CString answer = c.defaultApplication;
      comm->Answer(u"DefaultApplication", [answer](CDispArgs& a) {
        a.SetString(0, answer);
        return S_OK;
      });
    } else {
      comm->Fail(u"DefaultApplication", E_FAIL);
    }
    // The dialog of the previous row is closed first, so that the preselection is made afresh for
    // each row.
    ASSERT_TRUE(Show(FALSE, TRUE));
    EXPECT_EQ(Text(CMenuLoginDlg::kApplicationBox), CString(c.selected));
    EXPECT_EQ(Text(CMenuLoginDlg::kUserNameBox), CString(c.setLoginUser));
    EXPECT_EQ(Focused(), c.focus);
  }
}

TEST_F(LoginDialogTest, TheLoginValuesOfTheCommandLinePrefillTheFirstShowingOnly) {
  app->m_cmdLine.m_loginUser = u"OPERATOR";
  app->m_cmdLine.m_loginApplication = u"STANDBY";
  ASSERT_TRUE(Show());
  EXPECT_EQ(Text(CMenuLoginDlg::kApplicationBox), CString(u"STANDBY"));
  EXPECT_EQ(Text(CMenuLoginDlg::kUserNameBox), CString(u"OPERATOR"));
  EXPECT_EQ(Focused(), CMenuLoginDlg::kPasswordBox);
  // Closing and showing again works out the preselection anew. The command-line values still stand
  // in m_cmdLine but are used no more, so the default application and an empty user name come
  // back.
  ASSERT_TRUE(Show(FALSE, TRUE));
  EXPECT_EQ(Text(CMenuLoginDlg::kApplicationBox), CString(u"DEMO"));
  EXPECT_EQ(Text(CMenuLoginDlg::kUserNameBox), CString());
}

TEST_F(LoginDialogTest, TwoRolesKeepTheRolePendingUntilLoginIsPressedAgain) {
  // OPERATOR has two roles, so pressing Login completes only the first half: the base system's
  // session exists, while the role is still to be chosen.
  LogInWith(u"OPERATOR", u"Op-pass1");
  EXPECT_EQ(Dialog().m_rolePending, 1);
  EXPECT_EQ(Enabled(), CString(u"Login Role"));
  EXPECT_THAT(Entries(Dialog().m_roleBox), ElementsAre(CString(u"OPERATOR"), CString(u"SHIFT")));
  EXPECT_EQ(Text(CMenuLoginDlg::kRoleBox), CString(u"OPERATOR")) << "the session's role is preselected";
  EXPECT_EQ(Text(CMenuLoginDlg::kPasswordBox), CString()) << "the typed password is gone after the login call";
  EXPECT_EQ(PostLoginActions(), 0) << "the post-login actions wait for the role";
  Picture("dlg-156-rolepending.png");

  // Escape cannot leave the half-done login.
  Key(CMenuLoginDlg::kRoleBox, Qt::Key_Escape);
  EXPECT_TRUE(Dialog().IsWindowVisible());
  EXPECT_EQ(Dialog().m_rolePending, 1);

  // Enter in the role box is the default button's: Login with the chosen role.
  Choose(Dialog().m_roleBox, u"SHIFT");
  Key(CMenuLoginDlg::kRoleBox, Qt::Key_Return);
  EXPECT_EQ(Dialog().m_rolePending, 0);
  EXPECT_TRUE(app->IsUserLoggedIn());
  EXPECT_EQ(SessionRole(), CString(u"SHIFT"));
  EXPECT_EQ(PostLoginActions(), 1);
  EXPECT_FALSE(Dialog().IsWindowVisible()) << "a completed login ends the dialog";
  EXPECT_EQ(Title(), CString(u"Skylet - Logout"));
  // The frame waits for the user's start display with its window disabled.
  EXPECT_FALSE(frame->IsWindowEnabled());
  EXPECT_TRUE(frame->IsFrameTimerRunning(CMainFrame::kDelayedStartDisplayTimerId));
  EXPECT_EQ(frame->m_iDelayedStartDisplayPending, 1);
}

TEST_F(LoginDialogTest, ClosingWhileTheRoleIsPendingUndoesTheLoginAsAFailedOne) {
  // With anonymous login on, closing the dialog could start an anonymous session and hide whether
  // the named one was undone.
  WithoutAutomaticLogins();
  for (const bool closeBox : {true, false}) {
    SCOPED_TRACE(closeBox ? "close box" : "Close button");
    LogInWith(u"OPERATOR", u"Op-pass1");
    ASSERT_EQ(Dialog().m_rolePending, 1);
    // The user is already logged in at the base system here. Closing must therefore end that
    // session too, not merely reset the dialog.
    ASSERT_TRUE(BaseSessionLoggedIn());
    // The two ways out take different paths, the window's close event and the button's click, and
    // must end in the same state.
    if (closeBox) Dialog().GetWidget()->close();
    else Click(CMenuLoginDlg::kCloseButton);
    EXPECT_EQ(Dialog().m_rolePending, 0);
    EXPECT_FALSE(Dialog().IsWindowVisible());
    EXPECT_FALSE(app->IsUserLoggedIn());
    EXPECT_FALSE(BaseSessionLoggedIn());
    EXPECT_FALSE(handler->m_loginInProgress);
    EXPECT_EQ(PostLoginActions(), 0);
  }
}

TEST_F(LoginDialogTest, OneRoleCompletesTheLoginAtOnceWithTheSessionsRole) {
  LogInWith(u"ENGINEER", u"Eng-pass2");
  // ENGINEER has a single role, so there is nothing to choose and one press of Login is enough.
  EXPECT_EQ(Dialog().m_rolePending, 0);
  EXPECT_TRUE(app->IsUserLoggedIn());
  EXPECT_EQ(SessionRole(), CString(u"ENGINEER"));
  EXPECT_FALSE(Dialog().IsWindowVisible());
}

TEST_F(LoginDialogTest, LoggedInItOffersOnlyLogoutAndFocusesClose) {
  // Needed for the second showing: while anonymous login is enabled, the dialog logs a named user
  // out as soon as it opens.
  WithoutAutomaticLogins();
  LogInWith(u"ENGINEER", u"Eng-pass2");
  ASSERT_TRUE(app->IsUserLoggedIn());
  ASSERT_TRUE(Show());
  EXPECT_EQ(Enabled(), CString(u"Logout"));
  EXPECT_EQ(Title(), CString(u"Skylet - Logout"));
  EXPECT_EQ(Text(CMenuLoginDlg::kUserNameBox), CString(u"ENGINEER"));
  EXPECT_EQ(Text(CMenuLoginDlg::kApplicationBox), CString(u"DEMO"));
  EXPECT_EQ(Focused(), CMenuLoginDlg::kCloseButton);
  Picture("dlg-156-loggedin.png");
}

TEST_F(LoginDialogTest, LogoutWithToolSessionsAsksAndNoKeepsTheUser) {
  WithoutAutomaticLogins();
  LogInWith(u"ENGINEER", u"Eng-pass2");
  // Shown before the answers below are scripted, so the dialog's application list is still the one
  // without NEWAPP.
  ASSERT_TRUE(Show());
  // A count above zero is what makes the logout ask first.
  Script(app->m_loginManager)->Answer(u"ToolSessionCount", [](CDispArgs& a) {
    a.SetLong(0, 2);
    return S_OK;
  });
  // The base system has one more application since the dialog read the list.
  Script(app->m_communication)->Answer(u"ApplicationNames", [](CDispArgs& a) {
    a.SetVariant(0, basesys::VariantArray({COleVariant(u"DEMO"), COleVariant(u"NEWAPP"), COleVariant(u"STANDBY")}));
    return S_OK;
  });
  // The answerer holds this by reference, so setting it to IDYES further down changes the reply to
  // the second question.
  int answer = IDNO;
  std::vector<platform::ui::MessageBoxRequest> asked;
  platform::ui::SetMessageBoxAnswerer([&](const platform::ui::MessageBoxRequest& request) {
    asked.push_back(request);
    return answer;
  });
  Click(CMenuLoginDlg::kLogoutButton);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].text,
            CString(u"There are still active tool sessions. Do you want to end the Skylet session anyway?"));
  // The lowest four bits hold the kind of buttons, apart from icon and default button: MB_YESNO is
  // 4, and together with a question icon, 0x24 & 0xF is still 4.
  EXPECT_EQ(asked[0].style & 0xF, static_cast<UINT>(MB_YESNO));
  EXPECT_TRUE(app->IsUserLoggedIn());
  EXPECT_EQ(Enabled(), CString(u"Logout"));

  answer = IDYES;
  // The logout was refused before, not half done, so a second click starts it from the beginning.
  Click(CMenuLoginDlg::kLogoutButton);
  EXPECT_FALSE(app->IsUserLoggedIn());
  EXPECT_EQ(Enabled(), CString(u"Login User Password Application"));
  EXPECT_EQ(Title(), CString(u"Skylet - Login"));
  EXPECT_TRUE(Dialog().IsWindowVisible()) << "the dialog stays for the next login";
  EXPECT_THAT(Entries(Dialog().m_appBox), ElementsAre(CString(u"DEMO"), CString(u"STANDBY")))
      << "the application list of the last reading";
}

// A missing user name is typed next; after a wrong password the user name stays and the keys go to the emptied
// password field, never in clear into the user-name field.
TEST_F(LoginDialogTest, MissingOrWrongCredentialsKeepTheDialogWithTheFieldToTypeFocused) {
  struct Case {
    const char* name;
    const char16_t* user;
    const char16_t* password;
    const char16_t* message;
    int focus;
  } cases[] = {
      {"no user name", u"", u"Op-pass1", u"Some login information missing.", CMenuLoginDlg::kUserNameBox},
      {"wrong password", u"OPERATOR", u"wrong", u"Invalid user name or password.", CMenuLoginDlg::kPasswordBox},
  };
  // Otherwise an anonymous session could stand in for the failed login and the dialog would not
  // stay.
  WithoutAutomaticLogins();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::ui::ClearShownMessageBoxes();
    // In the second row the dialog is still open from the first. Typing replaces the values left
    // in its fields.
    LogInWith(c.user, c.password);
    EXPECT_FALSE(app->IsUserLoggedIn());
    EXPECT_FALSE(BaseSessionLoggedIn());
    EXPECT_TRUE(Dialog().IsWindowVisible());
    EXPECT_EQ(Focused(), c.focus);
    EXPECT_EQ(Text(CMenuLoginDlg::kUserNameBox), CString(c.user));
    // The password is emptied in both rows, also where only the user name was missing and no login
    // was tried with it.
    EXPECT_EQ(Text(CMenuLoginDlg::kPasswordBox), CString());
    EXPECT_THAT(BoxTexts(), ElementsAre(CString(c.message)));
  }
}

TEST_F(LoginDialogTest, WithoutApplicationsOrConnectionTheDialogIsNotShown) {
  Script(app->m_communication)->Answer(u"ApplicationNames", [](CDispArgs& a) {
    a.SetVariant(0, basesys::VariantArray({}));
    return S_OK;
  });
  EXPECT_FALSE(Show());
  EXPECT_FALSE(Dialog().IsWindowVisible());
  // Login, user name and password are switched off, as there is nothing to log in to; the
  // application box alone stays enabled.
  EXPECT_EQ(Enabled(), CString(u"Application"));
  EXPECT_THAT(BoxTexts(), ElementsAre(CString(u"No applications available.")));

  platform::ui::ClearShownMessageBoxes();
  // The driver is made with FALSE so that it does not release the application's own reference when
  // it goes out of scope.
  ASSERT_EQ(S_OK, bstest::Call(COleDispatchDriver(app->m_communication, FALSE), basesys::comm::kSimulateConnected,
                               VTS_BOOL, FALSE));
  EXPECT_FALSE(Show(FALSE, TRUE));
  EXPECT_FALSE(Dialog().IsWindowVisible());
  // The empty application list is still scripted, yet only this message appears: the connection is
  // checked before the applications.
  EXPECT_THAT(BoxTexts(), ElementsAre(CString(u"A connection to TORMAN base system could not be established.")));
}

TEST_F(LoginDialogTest, EnterLogsInFromTheFieldsAndOutFromTheLogoutButton) {
  WithoutAutomaticLogins();
  ASSERT_TRUE(Show());
  Type(CMenuLoginDlg::kUserNameBox, u"ENGINEER");
  Type(CMenuLoginDlg::kPasswordBox, u"Eng-pass2");
  Key(CMenuLoginDlg::kPasswordBox, Qt::Key_Return);
  ASSERT_TRUE(app->IsUserLoggedIn());
  // The login came from a key press, so the frame has to be released by hand before the next
  // showing.
  StartDisplayOpened();

  ASSERT_TRUE(Show());
  Key(CMenuLoginDlg::kLogoutButton, Qt::Key_Return);
  EXPECT_FALSE(app->IsUserLoggedIn());

  // Reset to no applications: Login is off, and Enter in the application box does nothing.
  frame->MakeLoginDialogCenter(TRUE, FALSE, FALSE);
  EXPECT_EQ(Enabled(), CString(u"Application"));
  EXPECT_EQ(Dialog().m_appBox.GetCount(), 0);
  platform::ui::ClearShownMessageBoxes();
  Key(CMenuLoginDlg::kApplicationBox, Qt::Key_Return);
  EXPECT_THAT(BoxTexts(), IsEmpty()) << "no login was tried";
  EXPECT_TRUE(Dialog().IsWindowVisible());
}

TEST_F(LoginDialogTest, ShownOverAnAnonymousOrANamedSessionWithAnonymousLoginItLogsOutAtOnce) {
  // A named user while anonymous login is enabled: logged out at once; closing resumes the anonymous session.
  ASSERT_EQ(S_OK, Login(u"ENGINEER", u"Eng-pass2"));
  // The showing itself ends the session; no button has been pressed when the next line checks it.
  ASSERT_TRUE(Show());
  EXPECT_FALSE(app->IsUserLoggedIn());
  EXPECT_EQ(Enabled(), CString(u"Login User Password Application"));
  Click(CMenuLoginDlg::kCloseButton);
  // Closing without a new login does not leave the workplace empty: the anonymous session takes
  // over.
  EXPECT_TRUE(app->IsUserLoggedIn());
  EXPECT_TRUE(handler->IsAnonymousSession());
  EXPECT_FALSE(Dialog().IsWindowVisible());

  // Over the anonymous session: logged out, so that a user can log in by name.
  ASSERT_TRUE(Show());
  EXPECT_FALSE(app->IsUserLoggedIn());
  EXPECT_EQ(Enabled(), CString(u"Login User Password Application"));

  // Shown with the automatic login allowed, the anonymous session comes back and the dialog stays hidden.
  Dialog().ShowWindow(SW_HIDE);
  EXPECT_FALSE(Show(TRUE));
  EXPECT_TRUE(handler->IsAnonymousSession());
  EXPECT_FALSE(Dialog().IsWindowVisible());
}

TEST_F(LoginDialogTest, ASingleSignOnLoginRunsThePostLoginActionsOnce) {
  // The base system signs the desktop's user in as ENGINEER.
  IDispatch* server = app->m_communication;
  server->AddRef();
  testenv::ScriptedServer* comm = Script(app->m_communication);
  comm->Answer(u"SingleSignOnEnabled", [](CDispArgs& a) {
    a.SetBool(0, TRUE);
    return S_OK;
  });
  comm->Answer(u"SingleSignOnLogin", [server](CDispArgs& a) {
    LONG detail = 0;
    // Signing in by name and password makes a real session in the simulation, so the role, the
    // start display and the broadcasts follow as after any login.
    const HRESULT hr = bstest::Call(COleDispatchDriver(server, FALSE), basesys::comm::kUserLogin,
                                    VTS_BSTR VTS_BSTR VTS_BSTR VTS_PI4, u"ENGINEER", u"Eng-pass2", u"DEMO", &detail);
    a.SetLong(1, detail);
    return hr;
  });
  EXPECT_FALSE(Show(TRUE)) << "the automatic login made the dialog unnecessary";
  server->Release();
  EXPECT_TRUE(app->IsUserLoggedIn());
  EXPECT_EQ(PostLoginActions(), 1);
  EXPECT_THAT(Broadcasts(), testing::Contains(CString(u"SkylUserLogsIn")));
  std::vector<CString> names = Broadcasts();
  // PostLoginActions() is only a flag and would not show a second run, so the broadcasts of the
  // login are counted.
  EXPECT_EQ(std::count(names.begin(), names.end(), CString(u"SkylUserLogsIn")), 1);
  EXPECT_EQ(Title(), CString(u"Skylet - Logout"));
  EXPECT_TRUE(frame->IsFrameTimerRunning(CMainFrame::kDelayedStartDisplayTimerId));
}

// A value of the command line's login range is written by no trace line after the login either: the
// preconfiguration that stood in it (it may be a password typed in another place) is applied once the
// operator has logged in at the dialog, and neither it nor the range's user is traced, also not where the
// window hears of input at another window of the same user.
TEST_F(LoginDialogTest, NoValueOfTheCommandLinesLoginRangeIsTracedAfterTheDialogLogin) {
  // The arrays are static because the argument list keeps pointers to them, and writable because
  // the arguments are of type char*.
  static char program[] = "corvane", login[] = "-login", list[] = "EVENTLIST", preset[] = "Sec5pw", user[] = "ENGINEER";
  static char* argv[] = {program, login, list, preset, user, nullptr};
  // The count is 5: the closing null is not an argument.
  platform::ui::SetProgramArguments(5, argv);
  platform::ui::ParseProgramCommandLine(app->m_cmdLine);
  // Taken back once parsed, so that these arguments do not remain set for other code.
  platform::ui::SetProgramArguments(0, nullptr);
  // Makes sure the value really reached the command-line data; otherwise its absence from the
  // trace would prove nothing.
  ASSERT_EQ(CString(u"Sec5pw"), app->m_cmdLine.GetStartDisplayArgument());
  WithoutAutomaticLogins();
  platform::SetTraceOn(true);
  testenv::StderrCapture capture;
  LogInWith(u"ENGINEER", u"Eng-pass2");
  ASSERT_TRUE(app->IsUserLoggedIn());
  constexpr LONG kOtherWindow = 4242;
  // The window message carries only the number 4242. The user and the application belonging to it
  // come from this notice, so it must be published before the message is sent.
  CInstanceNoticeDriver(app->GetInstanceHandler())
      .PublishNotice(u"SkylUserInput", {CString::Formatted(u"%ld", kOtherWindow), u"ENGINEER", u"DEMO", u"1"});
  app->m_uSkylUserInputMsg = RegisterWindowMessage(u"SkylUserInput");
  ::SendMessage(frame->GetSafeHwnd(), app->m_uSkylUserInputMsg, kOtherWindow, 0);
  platform::ui::PumpMessages();
  const QString traced = capture.Text();
  platform::SetTraceOn(false);
  // These two lines must be present, with their values hidden. They show that the traced places
  // were passed at all, which gives the two negative checks below their meaning.
  EXPECT_TRUE(traced.contains("CMainFrame::HandleListPreconfs(EVENTLIST <hidden>, ")) << traced.toStdString();
  EXPECT_TRUE(traced.contains("CurrentUser=<hidden>, CurrentAppName=DEMO")) << traced.toStdString();
  EXPECT_FALSE(traced.contains("Sec5pw")) << traced.toStdString();
  EXPECT_FALSE(traced.contains("ENGINEER")) << traced.toStdString();
}

TEST_F(LoginDialogTest, PickingAnApplicationAsksOnceWhetherItIsItsFirstLogin) {
  Script(app->m_communication)->Answer(u"IsFirstLogin", [](CDispArgs& a) {
    // Argument 0 is the application asked about and argument 1 the reply, so only STANDBY counts
    // as a first login.
    a.SetBool(1, a.String(0) == CString(u"STANDBY"));
    return S_OK;
  });
  ASSERT_TRUE(Show());
  // DEMO is preselected and is not a first login, so the showing itself brings no box.
  EXPECT_THAT(BoxTexts(), IsEmpty());
  Choose(Dialog().m_appBox, u"STANDBY");
  // Called directly, because choosing an entry by code does not notify the dialog.
  Dialog().OnCbnSelchangeComboAppname();
  EXPECT_THAT(BoxTexts(), ElementsAre(CString(u"First login. The next user that logs in will be Administrator.")));
  Dialog().OnCbnSelchangeComboAppname();
  EXPECT_EQ(BoxTexts().size(), 1u) << "the same application is not asked about again";
}

}  // namespace
