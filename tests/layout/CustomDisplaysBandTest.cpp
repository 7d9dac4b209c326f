// The custom displays band: one button per configured custom display while a user is logged in, the band
// made in the user's language when it is missing, old buttons replaced, at most 499 buttons.

#include "layout/LayoutHandling.h"

#include "frame/FrameHost.h"

#include <gtest/gtest.h>

namespace {

using bartest::LayoutText;
using frametest::FrameHost;

// Load prepares a bar with or without the band, Build runs the method under test, and Buttons
// reads the band's tools afterwards.
class CustomDisplaysBandTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(m_host.created); }
  void Load(bool withBand) {
    LayoutText layout;
    layout.Band("tbMain", 0).Tool(1, "tbOne");
    // 123 stands for a tool of the user's own. 40500 and 40998 are the first and last id a button
    // can have, so both ends of the range are tried when old buttons are removed.
    if (withBand) layout.Band("tbCustomDisplays", 0).Tool(123, "tbMine").Tool(40500, "CUSTOM_7").Tool(40998, "CUSTOM_9");
    if (withBand) layout.Tool(40501, "CUSTOM_8");
    ASSERT_TRUE(m_host.LoadText(layout.Text()));
  }
  // A missing band gives an empty list, the same as an empty band; tests that care about the
  // difference ask m_host.Band. Since Build replaces buttons, the list has to be fetched again
  // after it.
  std::vector<CBarTool*> Buttons() {
    CBarBand* band = m_host.Band(u"tbCustomDisplays");
    return band ? band->Tools()->Items() : std::vector<CBarTool*>{};
  }
  BOOL Build(BOOL loggedIn, const std::vector<LONG>& viewSlots) {
    return m_host.frame.CreateCustomDisplaysBand(loggedIn, viewSlots);
  }

  FrameHost m_host{"customdisplays"};
};

TEST_F(CustomDisplaysBandTest, NothingIsTouchedWhileNobodyIsLoggedIn) {
  Load(true);
  EXPECT_FALSE(Build(FALSE, {8, 9}));
  EXPECT_EQ(Buttons().size(), 4u);
}

// The result depends on the band: without one there is nothing to do and FALSE comes back, while
// an existing band is cleared and reported as handled.
TEST_F(CustomDisplaysBandTest, WithoutDisplaysNoBandIsMadeAndOldButtonsGo) {
  Load(false);
  EXPECT_FALSE(Build(TRUE, {}));
  EXPECT_EQ(m_host.Band(u"tbCustomDisplays"), nullptr);
  Load(true);
  EXPECT_TRUE(Build(TRUE, {}));
  ASSERT_EQ(Buttons().size(), 1u) << "the band stays, emptied of its buttons";
  EXPECT_EQ(Buttons()[0]->Id(), 123);
}

TEST_F(CustomDisplaysBandTest, OneButtonPerDisplayAfterTheUsersOwnTools) {
  Load(true);
  EXPECT_TRUE(Build(TRUE, {8, 9, 10}));
  const std::vector<CBarTool*> buttons = Buttons();
  ASSERT_EQ(buttons.size(), 4u);
  EXPECT_EQ(buttons[0]->Id(), 123);
  // Ids and names count the displays and not their slots: slots 8, 9 and 10 become 40500 to 40502
  // and CUSTOM_1 to CUSTOM_3. Place 0 belongs to the user's tool, hence the + 1.
  for (int i = 0; i < 3; ++i) {
    CBarTool* button = buttons[static_cast<size_t>(i) + 1];
    EXPECT_EQ(button->Id(), 40500 + i);
    EXPECT_EQ(button->Name(), CString::Formatted(u"CUSTOM_%d", i + 1));
    EXPECT_EQ(button->Caption(), CString(u"Custom Display"));
    EXPECT_EQ(button->ToolTip(), CString(u"Open Custom Display"));
    EXPECT_EQ(button->Get(27).ToLong(), 1);
    EXPECT_EQ(m_host.frame.GetToolTagValue(button, u"C:"), CString(u"62032"));
    EXPECT_EQ(m_host.frame.GetToolTagValue(button, u"T:"), CString(u"62033"));
  }
}

TEST_F(CustomDisplaysBandTest, AMissingBandIsMadeInTheUsersLanguageAndButtonsStopAt499) {
  Load(false);
  std::vector<LONG> viewSlots;
  // Slots 8 to 607 make 600 displays, well over the limit.
  for (LONG slot = 8; slot < 608; ++slot) viewSlots.push_back(slot);
  EXPECT_TRUE(Build(TRUE, viewSlots));
  CBarBand* band = m_host.Band(u"tbCustomDisplays");
  ASSERT_NE(band, nullptr);
  EXPECT_EQ(band->Caption(), CString(u"Custom Displays"));
  EXPECT_EQ(m_host.frame.GetBandTagValue(band, u"C:"), CString(u"62031")) << "kept for relocalizing";
  EXPECT_EQ(band->Get(13).ToLong(), 0);
  EXPECT_EQ(band->Get(41).ToLong(), 3);
  const std::vector<CBarTool*> buttons = Buttons();
  ASSERT_EQ(buttons.size(), 499u);
  // The first button has 40500, so the 499th has 40500 + 498 = 40998.
  EXPECT_EQ(buttons.back()->Id(), 40998);
  EXPECT_EQ(buttons.back()->Name(), CString(u"CUSTOM_499"));
}

}  // namespace
