// CGenericDisplay: macros and view slots, and the collection of custom displays from the three settings files.

#include "definitions/GenericDisplay.h"

#include "DefsFixture.h"

using defs_test::DefsFixture;

namespace {

// A macro number n stands for view slot n + 7, so slot 8 gives CUSTOM_1 and CUSTOM_3 gives slot
// 10. The first argument of GetCustomDisplayMacro is a slot when the flag is TRUE and a plain
// macro number when it is FALSE.
TEST(GenericDisplayMacroTest, MacrosAndSlotsConvertBothWays) {
  EXPECT_EQ(CGenericDisplay::GetCustomDisplayMacro(8, TRUE), "CUSTOM_1");
  EXPECT_EQ(CGenericDisplay::GetCustomDisplayMacro(3, FALSE), "CUSTOM_3");
  struct Case {
    const char16_t* name;
    BOOL toSlot;
    int expected;
  };
  // The macro is found anywhere in the text but only in capitals, and text without it gives -1.
  // Digits must follow the underscore directly: a blank, a minus sign or nothing there counts as
  // number 0, which is slot 7, while trailing letters as in CUSTOM_12x are ignored.
  const Case cases[] = {
      {u"CUSTOM_3", TRUE, 10}, {u"CUSTOM_3", FALSE, 3},         {u"", TRUE, -1},
      {u"PROCESS_GRAPHICS", TRUE, -1}, {u"custom_3", TRUE, -1}, {u"x CUSTOM_2", FALSE, 2},
      {u"CUSTOM_", TRUE, 7},           {u"CUSTOM_-1", TRUE, 7},   {u"CUSTOM_ 3", FALSE, 0},
      {u"CUSTOM_12x", FALSE, 12},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CGenericDisplay::GetCustomDisplayIndex(c.name, c.toSlot), c.expected) << CString(c.name).ToUtf8();
  }
}

class GenericDisplayTest : public DefsFixture {
 protected:
  void SetUp() override {
    DefsFixture::SetUp();
    // A key counts when it contains _DisplayProgID in exactly this letter case. A_DisplayProgID
    // and B_DisplayProgIDx therefore take slots, while Other and C_displayprogid do not.
    Write(DefaultIni(), u"DISPLAYSADDS", u"A_DisplayProgID", u"{11111111-1111-1111-1111-111111111111}");
    Write(DefaultIni(), u"DISPLAYSADDS", u"Other", u"ignored");
    Write(DefaultIni(), u"DISPLAYSADDS", u"B_DisplayProgIDx", u"Vendor.Two");
    Write(DefaultIni(), u"DISPLAYSADDS", u"C_displayprogid", u"Vendor.WrongCase");
    Write(AppIni(), u"DISPLAYSADDS", u"App_DisplayProgID", u"Vendor.App");
    Write(UserIni(), u"DISPLAYSADDS", u"User_DisplayProgID", u"");
  }
};

TEST_F(GenericDisplayTest, SlotsNumberOnAcrossDefaultApplicationAndUserFiles) {
  LogIn();
  std::vector<LONG> viewSlots;
  std::vector<CString> ids;
  m_layout.GetGenericDisplay().GetCustomDisplayDefs(viewSlots, ids);
  EXPECT_EQ(viewSlots, (std::vector<LONG>{8, 9, 10, 11}));
  ASSERT_EQ(ids.size(), 4u);
  EXPECT_EQ(ids[0], "{11111111-1111-1111-1111-111111111111}");
  EXPECT_EQ(ids[1], "Vendor.Two");
  EXPECT_EQ(ids[2], "Vendor.App");
  EXPECT_EQ(ids[3], "") << "an empty value still takes a slot";
  // Each file's collection holds just its own slots. The default file uses 8 and 9, so the single
  // application entry is number 10.
  EXPECT_EQ(m_layout.GetGenericDisplay().m_appDisplays.slotNumbers, (std::vector<LONG>{10}));
}

// No LogIn call here, so the application and user entries written by SetUp are not collected and
// numbering ends at slot 9.
TEST_F(GenericDisplayTest, WithoutLoginOnlyTheDefaultFileCounts) {
  std::vector<LONG> viewSlots;
  std::vector<CString> ids;
  m_layout.GetGenericDisplay().GetCustomDisplayDefs(viewSlots, ids);
  EXPECT_EQ(viewSlots, (std::vector<LONG>{8, 9}));
  EXPECT_TRUE(m_layout.GetGenericDisplay().m_userDisplays.slotNumbers.empty());
}

}  // namespace
