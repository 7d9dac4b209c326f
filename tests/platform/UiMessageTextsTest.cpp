// Texts handed with a message inside the process: a token names its text once, and a number that was never
// given out names nothing.

#include "platform/ui/MessageTexts.h"

#include <gtest/gtest.h>

namespace {

using platform::ui::DepositMessageText;
using platform::ui::TakeMessageText;

TEST(UiMessageTexts, ATokenNamesItsTextOnceAndOtherNumbersNameNothing) {
  const LPARAM first = DepositMessageText(u"C:\\kn\\pict\\a.v");
  const LPARAM second = DepositMessageText(u"C:\\kn\\pict\\b.v");
  EXPECT_NE(first, second);
  EXPECT_NE(first, 0);
  CString text;
  EXPECT_FALSE(TakeMessageText(0, text));
  EXPECT_FALSE(TakeMessageText(second + 1, text));
  EXPECT_TRUE(TakeMessageText(second, text));
  EXPECT_EQ(text, CString(u"C:\\kn\\pict\\b.v"));
  EXPECT_FALSE(TakeMessageText(second, text)) << "taken once";
  EXPECT_TRUE(TakeMessageText(first, text));
  EXPECT_EQ(text, CString(u"C:\\kn\\pict\\a.v"));
}

TEST(UiMessageTexts, TheOldestTextGivesWayWhenTooManyWait) {
  const LPARAM oldest = DepositMessageText(u"oldest");
  for (int i = 0; i < platform::ui::kMaxWaitingMessageTexts; ++i) DepositMessageText(u"newer");
  CString text;
  EXPECT_FALSE(TakeMessageText(oldest, text));
}

}  // namespace
