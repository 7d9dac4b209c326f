// Which window gets the keyboard: the order of the operator's inputs decides, not a clock. A window takes it as
// the answer to an input when no later input went to another window family; a window that nothing the operator
// did caused never takes it; and the cause in force is the handling's own: a loop started inside it runs
// without it. Windows of the toolkit, no window system; what the X server tells (the keyboard leaving the
// program, another program's window and its _NET_WM_USER_TIME) and the program's own input handling are shown
// on a real X server by DialogsInFrontTest.

#include "platform/ui/KeyboardRule.h"
#include "platform/ui/WindowFront.h"
#include "platform/ui/WindowStacking.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <string>

namespace {

using platform::ui::CurrentCause;
using platform::ui::InputCause;
using platform::ui::NoteOperatorInput;
using platform::ui::TakesKeyboard;

class KeyboardRuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::ui::EnsureDialogsInFront();
    for (QWidget* window : {&a, &b}) {
      window->resize(200, 100);
      window->show();
    }
    a.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&a));
  }

  QWidget a;
  QWidget b;
};

TEST_F(KeyboardRuleTest, AWindowTakesTheKeyboardAsTheAnswerUntilALaterInputWentElsewhere) {
  struct Case {
    const char* name;
    const char* later;  // the input after the cause: "", "a" or "b"
    const char* owner;  // of the window that shows: "a" or "b"
    bool takes;
  } cases[] = {
      {"the answer in its window's family", "", "a", true},
      {"however many inputs followed in the same family", "a", "a", true},
      {"a later input went to another window", "b", "a", false},
  };
  std::uint32_t time = 1000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const InputCause cause = NoteOperatorInput(++time, &a);
    if (std::string(c.later) == "a") NoteOperatorInput(++time, &a);
    if (std::string(c.later) == "b") NoteOperatorInput(++time, &b);
    QDialog dialog(std::string(c.owner) == "a" ? &a : &b);
    EXPECT_EQ(TakesKeyboard(&dialog, cause), c.takes);
  }
}

TEST_F(KeyboardRuleTest, NothingTheOperatorDidAndAWindowThatOnlyTellsTakeNoKeyboard) {
  QDialog dialog(&a);
  EXPECT_FALSE(TakesKeyboard(&dialog, InputCause{})) << "a timer's or another process's window";
  QWidget notice;
  notice.setProperty("corvaneNeverTakesKeyboard", true);
  ASSERT_TRUE(platform::ui::NeverTakesKeyboard(&notice));
  EXPECT_FALSE(TakesKeyboard(&notice, NoteOperatorInput(5000, &a))) << "a notice";
}

// A start of this program that an input caused tells that input's time, as a launcher tells its launch's
// (DESKTOP_STARTUP_ID ..._TIME<time>); one that nothing the operator did caused tells none and answers no input.
TEST_F(KeyboardRuleTest, AStartThisProgramMakesAnswersTheInputThatCausedIt) {
  {
    platform::ui::CauseScope scope(NoteOperatorInput(9000, &a));
    const QByteArray entry = platform::ui::LaunchEntryToPassOn();
    EXPECT_TRUE(entry.startsWith("DESKTOP_STARTUP_ID=") && entry.endsWith("_TIME9000")) << entry.constData();
  }
  platform::ui::CauseScope none{InputCause{}};
  EXPECT_TRUE(platform::ui::LaunchEntryToPassOn().isEmpty());
}

// The cause in force belongs to the handling that put it in force: a loop started inside (a dialog's) serves
// timers and messages that have none, and once it returns the handling's cause is in force again.
TEST_F(KeyboardRuleTest, ALoopStartedInsideAHandlingRunsWithoutItsCause) {
  const InputCause cause = NoteOperatorInput(7000, &a);
  platform::ui::CauseScope scope(cause);
  EXPECT_EQ(CurrentCause().order, cause.order);
  InputCause inLoop = cause;
  QEventLoop loop;
  QTimer::singleShot(0, [&] {
    inLoop = CurrentCause();
    loop.quit();
  });
  loop.exec();
  EXPECT_EQ(inLoop.kind, InputCause::Kind::None);
  EXPECT_EQ(CurrentCause().order, cause.order);
}

// A modal window that took the keyboard as the answer to an input (the close's question) keeps it from a
// window that answers an earlier cause (the start's login dialog, an older key), however late that one shows;
// its own dialogs and the answer to a later input still take it, and once it is answered the rule is as before.
TEST_F(KeyboardRuleTest, AQuestionThatAnswersALaterInputKeepsTheKeyboard) {
  const InputCause earlier = NoteOperatorInput(11000, &a);
  InputCause start;
  start.kind = InputCause::Kind::Start;
  QDialog question(&a);
  question.setWindowModality(Qt::ApplicationModal);
  {
    platform::ui::CauseScope scope(NoteOperatorInput(11001, &a));
    question.show();
  }
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&question));
  QDialog login;
  QDialog ownBox(&question);
  EXPECT_FALSE(TakesKeyboard(&login, start)) << "the start's window";
  EXPECT_FALSE(TakesKeyboard(&login, earlier)) << "the answer to an older key";
  EXPECT_TRUE(TakesKeyboard(&ownBox, earlier)) << "the question's own box";
  EXPECT_TRUE(TakesKeyboard(&login, NoteOperatorInput(11002, &a))) << "the answer to a later key";
  question.hide();
  EXPECT_TRUE(TakesKeyboard(&login, earlier)) << "once the question is answered";
}

// A window does not take the keyboard from a dialog of its own that has it (the work the dialog's button does
// in it, a document it opens there), however the rule would answer otherwise; another window still does, and
// once the dialog is gone the window takes it again.
TEST_F(KeyboardRuleTest, AWindowLeavesTheKeyboardWithADialogOfItsOwn) {
  QDialog dialog(&a);
  {
    platform::ui::CauseScope scope(NoteOperatorInput(12999, &a));
    dialog.show();
  }
  ASSERT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == dialog.windowHandle(); }));
  const InputCause click = NoteOperatorInput(13000, &dialog);
  EXPECT_FALSE(TakesKeyboard(&a, click)) << "its own dialog has it";
  EXPECT_TRUE(TakesKeyboard(&b, NoteOperatorInput(13001, &b))) << "another window answering a later input";
  dialog.hide();
  ASSERT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == a.windowHandle(); }));
  EXPECT_TRUE(TakesKeyboard(&a, NoteOperatorInput(13002, &a))) << "once the dialog is gone";
}

// What a session that ended by itself shows (the login dialog after the automatic logout) takes the keyboard
// from this program's window as a start's first window does, until the operator types or clicks here.
TEST_F(KeyboardRuleTest, TheLoginDialogAfterASessionEndedByItselfTakesTheKeyboardUntilAnInputCame) {
  NoteOperatorInput(14000, &a);  // typed before the session ended
  const InputCause ended = platform::ui::SessionEndedByItself();
  QDialog login(&a);
  EXPECT_TRUE(TakesKeyboard(&login, ended));
  NoteOperatorInput(14001, &a);
  EXPECT_FALSE(TakesKeyboard(&login, ended)) << "a key typed since";
}

}  // namespace
