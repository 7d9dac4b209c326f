// Which window that shows gets the keyboard: one that answers the operator's latest key or click, given to a
// window of its own family (or to any window, for a window without an owner) within the answer time; any other
// only while no window of the program has the keyboard. Real key and mouse events (QTest), the window system's
// clock run by hand. Where the keys then go on a real X server is shown by DialogsInFrontTest.

#include "platform/ui/UiClock.h"
#include "platform/ui/WindowStacking.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <string>

namespace {

using platform::ui::kAnswerWindowMs;

class KeyboardRuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::ui::EnsureDialogsInFront();
    platform::ui::SetVirtualClock(true);
    for (QWidget* window : {&a, &b}) {
      window->resize(200, 100);
      window->show();
    }
    a.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&a));
  }
  void TearDown() override { platform::ui::SetVirtualClock(false); }

  QWidget a;
  QWidget b;
};

TEST_F(KeyboardRuleTest, AWindowTakesTheKeyboardOnlyAsTheAnswerToTheOperator) {
  struct Case {
    const char* name;
    const char* input;  // "key" or "click", into window a
    const char* owner;  // of the window that shows: "a", "b" or "none"
    std::int64_t laterMs;
    bool takes;
  } cases[] = {
      {"a key's answer in its window", "key", "a", 0, true},
      {"a click's answer in its window", "click", "a", 0, true},
      {"an answer at the end of the answer time", "key", "a", kAnswerWindowMs, true},
      {"too late for an answer while another window has the keyboard", "key", "a", kAnswerWindowMs + 1, false},
      {"a window of another family while the operator types elsewhere", "key", "b", 0, false},
      {"a window owned by nobody answers the program", "key", "none", 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (std::string(c.input) == "key") {
      QTest::keyClick(&a, Qt::Key_1);
    } else {
      QTest::mouseClick(&a, Qt::LeftButton);
    }
    platform::ui::AdvanceVirtualTime(c.laterMs);
    QWidget* owner = std::string(c.owner) == "a" ? &a : std::string(c.owner) == "b" ? &b : nullptr;
    QDialog dialog(owner);
    EXPECT_EQ(platform::ui::TakesKeyboardAsItShows(&dialog), c.takes);
    platform::ui::AdvanceVirtualTime(kAnswerWindowMs + 1);
  }
}

// A window that nobody asked for takes the keyboard only while no window of the program has it.
TEST_F(KeyboardRuleTest, WithoutAnAnswerOnlyAKeyboardNobodyHasIsTaken) {
  QDialog dialog(&b);
  EXPECT_FALSE(platform::ui::TakesKeyboardAsItShows(&dialog)) << "window a has the keyboard";
  // Its window gone, nothing of the program has the keyboard.
  a.windowHandle()->destroy();
  ASSERT_EQ(QGuiApplication::focusWindow(), nullptr);
  EXPECT_TRUE(platform::ui::TakesKeyboardAsItShows(&dialog));
}

}  // namespace
