// The password change and role choice dialogs: the password rules of each mode, the masked old password that
// cannot be copied out, the role preselection, and the login handler asking through both dialogs.

#include "LoginFixture.h"

#include "login/ChangePassword.h"
#include "login/RoleSelector.h"

#include "TestEnv.h"
#include "definitions/EnglishTexts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <gmock/gmock.h>

#include <functional>

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// The zero timer is queued before DoModal blocks, so whileOpen runs from the dialog's own event
// loop, with the dialog already open. DoModal returns when the dialog ends, so the callback has to
// close it, otherwise the test hangs here.
INT_PTR RunModal(CDialog& dialog, const std::function<void()>& whileOpen) {
  QTimer::singleShot(0, whileOpen);
  return dialog.DoModal();
}

// The id has to name a button, since the cast result is used unchecked. click() runs the button's
// handler before it returns, so callers can look at the outcome on the next line.
void Click(CWnd& dialog, int id) { qobject_cast<QAbstractButton*>(dialog.GetDlgItem(id)->GetWidget())->click(); }

CString Text(CWnd& dialog, int id) {
  CString text;
  dialog.GetDlgItemText(id, text);
  return text;
}

QLineEdit* Box(CWnd& dialog, int id) { return qobject_cast<QLineEdit*>(dialog.GetDlgItem(id)->GetWidget()); }

// Nothing compares the picture with a reference; the check is that the PNG could be written.
void Picture(CWnd& dialog, const char* name) {
  EXPECT_TRUE(dialog.GetWidget()->grab().save(testenv::OutputFolder() + "/" + name, "PNG")) << name;
}

// The one top-level window of this process with that title, as the dialog object it is.
template <typename Dialog>
Dialog* OpenDialog(const char16_t* title) {
  for (const auto& w : platform::ui::ListTopLevelWindows()) {
    // A window without a CWnd is passed over. A title match of another dialog class gives null
    // through dynamic_cast, so callers assert the result before using it.
    if (w.title == CString(title) && CWnd::FromHandle(w.hwnd)) return dynamic_cast<Dialog*>(CWnd::FromHandle(w.hwnd));
  }
  return nullptr;
}

class PasswordDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    defs_test::LoadEnglishTexts();
    // The answerer records each text and replies OK at once, so a refusal inside a modal dialog
    // does not stop the test waiting for a user.
    platform::ui::SetMessageBoxAnswerer([this](const platform::ui::MessageBoxRequest& request) {
      boxes.push_back(request.text);
      return IDOK;
    });
  }
  // The answerer captured this fixture, so it is taken out before the fixture is destroyed.
  void TearDown() override { platform::ui::SetMessageBoxAnswerer({}); }
  void NewPassword(CWnd& dialog, const char16_t* password, const char16_t* confirmation) {
    dialog.SetDlgItemText(CChangePassword::kNewPasswordBox, password);
    dialog.SetDlgItemText(CChangePassword::kConfirmBox, confirmation);
  }
  std::vector<CString> boxes;
};

TEST_F(PasswordDialogTest, ResetModeShowsTheLoginPasswordMaskedAndRefusesItAsTheNewOneInExactlyThatCase) {
  CChangePassword dialog;
  dialog.m_mode = u"RESET";
  dialog.m_userName = u"RESETUSER";
  dialog.m_currentPassword = u"Old-pass1";
  const INT_PTR result = RunModal(dialog, [&] {
    CString caption;
    dialog.GetWindowText(caption);
    EXPECT_EQ(caption, CString(u"Skylet - Change Password"));
    EXPECT_EQ(Text(dialog, 1215), CString(u"Confirm new password:"));
    EXPECT_FALSE(dialog.GetDlgItem(CChangePassword::kUserNameBox)->IsWindowEnabled());
    EXPECT_EQ(Text(dialog, CChangePassword::kUserNameBox), CString(u"RESETUSER"));
    QLineEdit* old = Box(dialog, CChangePassword::kOldPasswordBox);
    EXPECT_FALSE(old->isEnabled());
    // Password echo hides the characters on screen only: the next check still reads the real text
    // through the dialog, which is why the copy attempts further down matter.
    EXPECT_EQ(old->echoMode(), QLineEdit::Password);
    EXPECT_EQ(Text(dialog, CChangePassword::kOldPasswordBox), CString(u"Old-pass1"));
    EXPECT_EQ(dialog.GetWidget()->focusWidget(), Box(dialog, CChangePassword::kNewPasswordBox));
    NewPassword(dialog, u"Pass-new7", u"Pass-new7");
    Picture(dialog, "dlg-297-reset.png");

    // Nothing copies the old password out: not the box's own copy, not the dialog's Ctrl+C.
    QApplication::clipboard()->setText("before");
    // Without a selection copy() has nothing to take, and the clipboard check would pass for the
    // wrong reason.
    old->selectAll();
    old->copy();
    static_cast<CEdit*>(dialog.GetDlgItem(CChangePassword::kOldPasswordBox))->Copy();
    // Ctrl+A and Ctrl+C are delivered straight to the old password box, which tries the keyboard
    // path as well as the direct copy calls.
    for (int key : {Qt::Key_A, Qt::Key_C}) {
      QKeyEvent press(QEvent::KeyPress, key, Qt::ControlModifier);
      QApplication::sendEvent(old, &press);
    }
    EXPECT_EQ(QApplication::clipboard()->text(), QString("before"));

    // Both boxes get the same text, so the confirmation rule is satisfied and the refusal can come
    // only from the comparison with the old password.
    NewPassword(dialog, u"Old-pass1", u"Old-pass1");
    Click(dialog, IDOK);
    // A refusal leaves the dialog open, so the second attempt happens within the same DoModal
    // call.
    EXPECT_TRUE(dialog.IsWindowVisible()) << "the same password is refused";
    // Another letter case is another password.
    NewPassword(dialog, u"old-PASS1", u"old-PASS1");
    Click(dialog, IDOK);
  });
  EXPECT_EQ(result, IDOK);
  // Two clicks on OK but one box: "Old-pass1" was refused, "old-PASS1" passed without a message.
  EXPECT_THAT(boxes, ElementsAre(CString(u"New password cannot be the same as the old one. Please, change the new "
                                          u"password.")));
  // The old password is handed out on OK even though its box was disabled and filled by the dialog
  // itself.
  EXPECT_EQ(dialog.m_oldPassword, CString(u"Old-pass1"));
  EXPECT_EQ(dialog.m_newPassword, CString(u"old-PASS1"));
  // The wipe covers the caller's input m_currentPassword as well as the two results.
  dialog.WipePasswords();
  EXPECT_TRUE(dialog.m_oldPassword.IsEmpty() && dialog.m_newPassword.IsEmpty() && dialog.m_currentPassword.IsEmpty());
}

TEST_F(PasswordDialogTest, OnlyResetRefusesTheOldPasswordAndOnlyTheTwoLoginModesPrefillIt) {
  struct Case {
    const char16_t* mode;
    bool prefilled;
  } cases[] = {{u"EMERGENCY_LOGIN", true}, {u"", false}, {u"POLICY_REQ", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(CString(c.mode).ToUtf8());
    CChangePassword dialog;
    dialog.m_mode = c.mode;
    dialog.m_currentPassword = u"Same-pass1";
    const INT_PTR result = RunModal(dialog, [&] {
      QLineEdit* old = Box(dialog, CChangePassword::kOldPasswordBox);
      // One flag decides three things: a prefilled box is disabled, holds m_currentPassword and
      // leaves the focus to the new password box; otherwise it is enabled, empty and focused.
      EXPECT_EQ(old->isEnabled(), !c.prefilled);
      EXPECT_EQ(old->text(), c.prefilled ? QString("Same-pass1") : QString());
      EXPECT_EQ(dialog.GetWidget()->focusWidget(),
                c.prefilled ? Box(dialog, CChangePassword::kNewPasswordBox) : old);
      // Typing the password where it is not prefilled makes old and new equal in each case, so an
      // accepted OK shows that these modes do not compare them.
      if (!c.prefilled) old->setText("Same-pass1");
      NewPassword(dialog, u"Same-pass1", u"Same-pass1");
      Click(dialog, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_THAT(boxes, IsEmpty());
  }
}

TEST_F(PasswordDialogTest, AConfirmationThatDiffersEvenOnlyInCaseIsRefusedAndAnEmptyPasswordIsLeftToThePolicy) {
  CChangePassword dialog;
  const INT_PTR result = RunModal(dialog, [&] {
    // The two texts differ in the first letter's case alone, N against n, so the comparison has to
    // be exact.
    NewPassword(dialog, u"New-pass9", u"new-pass9");
    Click(dialog, IDOK);
    EXPECT_TRUE(dialog.IsWindowVisible());
    // Two empty boxes match each other, and the dialog accepts them: an empty new password comes
    // back with IDOK.
    NewPassword(dialog, u"", u"");
    Click(dialog, IDOK);
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_THAT(boxes, ElementsAre(CString(u"The passwords you typed do not match. Please, retype the new password in "
                                          u"both boxes.")));
  EXPECT_TRUE(dialog.m_newPassword.IsEmpty());

  CChangePassword cancelled;
  cancelled.m_mode = u"RESET";
  cancelled.m_currentPassword = u"Old-pass1";
  // Cancelling copies nothing out: m_oldPassword stays empty although RESET mode had a current
  // password to show.
  EXPECT_EQ(RunModal(cancelled, [&] { Click(cancelled, IDCANCEL); }), IDCANCEL);
  EXPECT_TRUE(cancelled.m_oldPassword.IsEmpty());
}

class RoleSelectorTest : public ::testing::Test {
 protected:
  void SetUp() override { defs_test::LoadEnglishTexts(); }
  // Entries come back in list order, so an ElementsAre on them checks the sorting too.
  static std::vector<CString> Entries(CComboBox& box) {
    std::vector<CString> entries;
    for (int i = 0; i < box.GetCount(); ++i) {
      CString entry;
      box.GetLBText(i, entry);
      entries.push_back(entry);
    }
    return entries;
  }
};

TEST_F(RoleSelectorTest, TheRolesAreSortedAndThePreselectedOneIsSelectedInAnyCase) {
  CRoleSelector dialog;
  dialog.m_roles = {u"SHIFT", u"OPERATOR", u"ADMIN"};
  // The preselection is lower case while the list holds "OPERATOR". The match ignores case, and
  // m_chosenRole later gets the list's spelling, not this one.
  dialog.m_preselectedRole = u"operator";
  const INT_PTR result = RunModal(dialog, [&] {
    CString caption;
    dialog.GetWindowText(caption);
    EXPECT_EQ(caption, CString(u"Skylet - Select Role"));
    EXPECT_EQ(Text(dialog, IDOK), CString(u"Continue"));
    EXPECT_THAT(Entries(dialog.m_roleBox), ElementsAre(CString(u"ADMIN"), CString(u"OPERATOR"), CString(u"SHIFT")));
    EXPECT_EQ(Text(dialog, CRoleSelector::kRoleBox), CString(u"OPERATOR"));
    Picture(dialog, "dlg-296.png");
    Click(dialog, IDOK);
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(dialog.m_chosenRole, CString(u"OPERATOR"));
}

TEST_F(RoleSelectorTest, AnUnknownPreselectionSelectsNothingAndClosingChoosesNothing) {
  CRoleSelector unknown;
  unknown.m_roles = {u"SHIFT", u"OPERATOR"};
  unknown.m_preselectedRole = u"GUEST";
  // OK without a selection is accepted and gives an empty role, so an empty m_chosenRole does not
  // by itself mean cancelled.
  EXPECT_EQ(RunModal(unknown, [&] { Click(unknown, IDOK); }), IDOK);
  EXPECT_EQ(unknown.m_chosenRole, CString());

  CRoleSelector closed;
  closed.m_roles = {u"SHIFT", u"OPERATOR"};
  closed.m_preselectedRole = u"SHIFT";
  // Closing the window counts as cancel. The preselected SHIFT is not taken over, because the role
  // is handed out on OK.
  EXPECT_EQ(RunModal(closed, [&] { closed.GetWidget()->close(); }), IDCANCEL);
  EXPECT_EQ(closed.m_chosenRole, CString());
}

// The login handler with the dialogs it asks through by itself.
class LoginHandlerDialogsTest : public logintest::LoginTest {
 protected:
  void SetUp() override {
    LoginTest::SetUp();
    // The base set-up has to come first because it provides app. Its handler is deleted before the
    // pointer is overwritten, and app and the fixture then share the new one.
    delete app->m_loginHandler;
    handler = new CLoginHandler(*app);
    app->m_loginHandler = handler;
    handler->m_connectionCheckIntervalMs = 1;
  }
};

TEST_F(LoginHandlerDialogsTest, AResetPasswordIsReplacedThroughThePasswordDialogAndARoleChosenInTheSelector) {
  // The callback is queued before Login, which blocks inside the dialog it opens. The dialog
  // belongs to the handler, so the callback finds it by its title.
  QTimer::singleShot(0, [this] {
    auto* dialog = OpenDialog<CChangePassword>(u"Skylet - Change Password");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(Text(*dialog, CChangePassword::kOldPasswordBox), CString(u"Old-pass1"));
    EXPECT_FALSE(dialog->GetDlgItem(CChangePassword::kOldPasswordBox)->IsWindowEnabled());
    dialog->SetDlgItemText(CChangePassword::kNewPasswordBox, u"Fresh-pass3");
    dialog->SetDlgItemText(CChangePassword::kConfirmBox, u"Fresh-pass3");
    Click(*dialog, IDOK);
  });
  ASSERT_EQ(S_OK, Login(u"RESETUSER", u"Old-pass1"));
  handler->LogoutCleaning(FALSE, FALSE, FALSE);
  // No callback is queued this time: the login has to succeed with the new password without asking
  // for another one.
  EXPECT_EQ(S_OK, Login(u"RESETUSER", u"Fresh-pass3")) << "the base system took the new password";
  handler->LogoutCleaning(FALSE, FALSE, FALSE);

  QTimer::singleShot(0, [] {
    auto* dialog = OpenDialog<CRoleSelector>(u"Skylet - Select Role");
    ASSERT_NE(dialog, nullptr);
    // Starting at -1 searches the list from its first entry, and the exact match avoids a role
    // that merely begins with SHIFT.
    dialog->m_roleBox.SetCurSel(dialog->m_roleBox.FindStringExact(-1, u"SHIFT"));
    Click(*dialog, IDOK);
  });
  ASSERT_EQ(S_OK, Login());
  CString role;
  handler->GetSessionRole(role);
  EXPECT_EQ(role, CString(u"SHIFT"));
}

}  // namespace
