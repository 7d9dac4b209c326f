#include "platform/text/String.h"

#include <gtest/gtest.h>

TEST(StringTest, ExtractionClampsLikeTheOtherPlatform) {
  CString s(u"Display10.v");
  EXPECT_EQ(s.Left(7), u"Display");
  EXPECT_EQ(s.Right(2), u".v");
  EXPECT_EQ(s.Mid(7, 2), u"10");
  EXPECT_EQ(s.Mid(50), u"");
  EXPECT_EQ(s.Left(-1), u"");
  EXPECT_EQ(s.ReverseFind(u'.'), 9);
}
