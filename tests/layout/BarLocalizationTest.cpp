// Bar localization with two languages: ids in captions and tooltips become texts and are kept in the tags,
// relocalization takes them from there, the run-time status-bar tools and plain texts stay, every tool keeps
// its own property 27, apply-all reaches every instance, the bar's own texts and the customization popup.

#include "layout/LayoutHandling.h"

#include "frame/FrameHost.h"
#include "support/SecondLanguage.h"

#include <gtest/gtest.h>

namespace {

using bartest::LayoutText;
using frametest::FrameHost;

// The keys are exactly the ids that LoadSmallLayout puts into captions and tooltips, so every
// tagged item of that layout has a German text to change to. An id added there needs an entry here
// before its German text can be checked.
const std::map<UINT, QString> kGerman = {
    {3999, "Menüleiste"}, {4000, "&Haupt"}, {21000, "Hauptmenü anzeigen"}, {5000, "Kind"}, {5001, "Kindwerkzeug"},
};

// Each test loads a layout into a real frame, runs one of the frame's localization methods and
// then reads the properties of the live bar objects. Nothing is shared between tests, since gtest
// builds a new fixture, and with it a new m_host, for each of them.
class BarLocalizationTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(m_host.created); }
  CMainFrame& Frame() { return m_host.frame; }
  // Searches in bar order and returns the first match, so of the two miTwin tools it can only give
  // the earlier one; tests that need the other go through Items() by index. The band must exist,
  // as it is dereferenced unchecked; an unknown tool gives null.
  CBarTool* Tool(const CString& band, const CString& name) {
    for (CBarTool* tool : m_host.Band(band)->Tools()->Items()) {
      if (tool->NameIs(name)) return tool;
    }
    return nullptr;
  }
  // A menu bar with an id tool, a tool with a plain tooltip, two tools of one name, a child band, the status
  // bar with a run-time tool, and a plain band.
  void LoadSmallLayout() {
    LayoutText layout;
    // The order counts: miMain and miPlainTip take places 0 and 1, the two miTwin tools 2 and 3,
    // and these places are used as indexes below.
    layout.Band("Menu Bar", 1, 127, "3999").Tool(35555, "miMain").Tool(35556, "miPlainTip").Tool(7, "miTwin");
    layout.Tool(8, "miTwin");
    layout.Child("miChild", 2, 127).Tool(9, "miChildTool");
    layout.Band("sbStatusBar", 3, 127, "3999").Tool(61003, "sbStatusBarVersionInfo", QString(), QString(), 4);
    layout.Band("UnAssigned", 2, 127, "UnAssigned");
    // An ASSERT in a helper leaves only the helper, so after a failed load the calling test still
    // goes on.
    ASSERT_TRUE(m_host.LoadText(layout.Text()));
    // Writes the caption (-518) and the tooltip (22) into the loaded tool, so the ids reach the
    // localization as ordinary property texts.
    auto texts = [&](const CString& band, const CString& name, const char16_t* caption, const char16_t* tip) {
      Tool(band, name)->Set(-518, COleVariant(caption));
      Tool(band, name)->Set(22, COleVariant(tip));
    };
    // Four situations: both texts are ids, only the caption is one, both are ids in a child band,
    // and both are ids on a tool that must be skipped.
    texts(u"Menu Bar", u"miMain", u"4000", u"21000");
    texts(u"Menu Bar", u"miPlainTip", u"4000", u"Just a tooltip");
    texts(u"miChild", u"miChildTool", u"5000", u"5001");
    texts(u"sbStatusBar", u"sbStatusBarVersionInfo", u"4000", u"21000");
    // Set by index because a lookup by name would reach the first twin twice. The values 1, 2 and
    // 3 all differ, so a value handed to the wrong tool shows up.
    m_host.Band(u"Menu Bar")->Tools()->Items()[2]->Set(27, COleVariant(1L));
    m_host.Band(u"Menu Bar")->Tools()->Items()[3]->Set(27, COleVariant(2L));
    Tool(u"miChild", u"miChildTool")->Set(27, COleVariant(3L));
  }

  FrameHost m_host{"localization"};
};

TEST_F(BarLocalizationTest, IdsBecomeTextsKeptInTheTagsAndARelocalizationChangesTheLanguage) {
  LoadSmallLayout();
  // FALSE is the first pass: ids are read from the captions and tooltips themselves, replaced by
  // texts and remembered in the "C:" and "T:" tags.
  ASSERT_TRUE(Frame().LocalizeCorvane(FALSE));
  EXPECT_EQ(m_host.Band(u"Menu Bar")->Caption(), CString(u"Menu Bar"));
  EXPECT_EQ(Frame().GetBandTagValue(m_host.Band(u"Menu Bar"), u"C:"), CString(u"3999"));
  CBarTool* main = Tool(u"Menu Bar", u"miMain");
  EXPECT_EQ(main->Caption(), CString(u"&Main"));
  EXPECT_EQ(main->Get(30).ToString(), main->ToolTip()) << "the description follows the tooltip";
  EXPECT_EQ(Frame().GetToolTagValue(main, u"C:"), CString(u"4000"));
  EXPECT_EQ(Frame().GetToolTagValue(main, u"T:"), CString(u"21000"));
  CBarTool* plainTip = Tool(u"Menu Bar", u"miPlainTip");
  EXPECT_EQ(plainTip->Caption(), CString(u"&Main"));
  EXPECT_EQ(plainTip->ToolTip(), CString(u"Just a tooltip"));
  EXPECT_TRUE(Frame().GetToolTagValue(plainTip, u"C:").IsEmpty()) << "both texts must hold ids for a tag";
  CBarTool* version = Tool(u"sbStatusBar", u"sbStatusBarVersionInfo");
  EXPECT_EQ(version->Caption(), CString(u"4000")) << "a status-bar tool written at run time is left alone";
  EXPECT_EQ(m_host.Band(u"UnAssigned")->Caption(), CString(u"UnAssigned"));

  // German is loaded only now, so the first pass ran with the English texts. The object stays in
  // scope for the rest of the test, past the relocalization.
  testenv::SecondLanguage german("DE", kGerman);
  ASSERT_TRUE(german.Loaded());
  // With TRUE the captions no longer hold ids, so they come from the tags: miMain shows "&Main",
  // its tag says 4000, and 4000 is "&Haupt" in German.
  ASSERT_TRUE(Frame().LocalizeCorvane(TRUE));
  EXPECT_EQ(m_host.Band(u"Menu Bar")->Caption(), CString(u"Menüleiste"));
  EXPECT_EQ(main->Caption(), CString(u"&Haupt"));
  EXPECT_EQ(main->ToolTip(), CString(u"Hauptmenü anzeigen"));
  EXPECT_EQ(Tool(u"miChild", u"miChildTool")->Caption(), CString(u"Kind")) << "child bands too";
  EXPECT_EQ(plainTip->Caption(), CString(u"&Main")) << "no tag, no relocalization";
  EXPECT_EQ(version->Caption(), CString(u"4000"));
  EXPECT_EQ(m_host.Band(u"UnAssigned")->Caption(), CString(u"UnAssigned"));
}

TEST_F(BarLocalizationTest, EveryToolKeepsItsOwnProperty27EvenWhenItsNameIsShared) {
  LoadSmallLayout();
  ASSERT_TRUE(Frame().LocalizeCorvane(FALSE));
  const std::vector<CBarTool*>& tools = m_host.Band(u"Menu Bar")->Tools()->Items();
  EXPECT_EQ(tools[2]->Get(27).ToLong(), 1);
  EXPECT_EQ(tools[3]->Get(27).ToLong(), 2) << "the second tool of the name keeps its own value";
  EXPECT_EQ(Tool(u"miChild", u"miChildTool")->Get(27).ToLong(), 3);
  // The pass needs these lists only while it runs and has to leave them empty, or entries of one
  // run would still be there in the next.
  EXPECT_TRUE(Frame().m_localizationWorkLists.savedToolValues.empty());
  EXPECT_TRUE(Frame().m_localizationWorkLists.localizedToolIds.empty());
}

TEST_F(BarLocalizationTest, GivenIdsSetTextsWithoutTagsAndApplyAllReachesEveryInstance) {
  LayoutText layout;
  // The same id and name in two bands make two instances of one tool, which is what apply-all
  // works on.
  layout.Band("tbTrends", 0).Tool(62094, "tbFirst").Band("miTrends", 2).Tool(62094, "tbFirst");
  ASSERT_TRUE(m_host.LoadText(layout.Text()));
  CBarTool* first = m_host.Band(u"tbTrends")->Tools()->Items()[0];
  // The ids come from the caller instead of the caption: 32926 gives "First" and 32927 "Go to
  // First".
  EXPECT_TRUE(Frame().LocalizeTool(first, 32926, 32927));
  EXPECT_EQ(first->Caption(), CString(u"First"));
  EXPECT_EQ(first->ToolTip(), CString(u"Go to First"));
  EXPECT_EQ(first->Get(30).ToString(), CString(u"Go to First"));
  // Without a tag a later relocalization has no id to look up for this tool.
  EXPECT_TRUE(Frame().GetToolTagValue(first, u"C:").IsEmpty());
  EXPECT_FALSE(Frame().LocalizeTool(first, 0, 32927)) << "0 leaves the caption alone";
  Frame().DoTheApplyAll(first);
  EXPECT_EQ(m_host.Band(u"miTrends")->Tools()->Items()[0]->Caption(), CString(u"First"));
  // Nothing is checked afterwards; the call with two nulls only has to return.
  Frame().DoTheApplyAll(nullptr, nullptr);
}

TEST_F(BarLocalizationTest, TheBarGetsItsOwn59Texts) {
  Frame().LocalizeActBar2Components();
  const std::map<LONG, CString>& texts = m_host.Bar()->OwnTexts();
  // The count catches a lost or extra text, the samples a shifted one, from key 0 up to key 58.
  ASSERT_EQ(texts.size(), 59u);
  EXPECT_EQ(texts.at(0), CString(u"Customize"));
  EXPECT_EQ(texts.at(49), CString(u"Add or Remove"));
  EXPECT_EQ(texts.at(51), CString(u"Floating toolbar fade delay:"));
  EXPECT_EQ(texts.at(55), CString(u"Icon size:"));
  EXPECT_EQ(texts.at(58), CString(u"Large"));
}

TEST_F(BarLocalizationTest, TheCustomizationPopupsOwnItems) {
  LayoutText layout;
  layout.Band("popEditTool", 2)
      .Tool(1, "miReset")
      .Tool(2, "miDelete")
      .Tool(3, "miEditToolName")
      .Tool(4, "miCopyImage")
      .Tool(5, "miPasteImage")
      .Tool(6, "sep", QString(), QString(), 5)
      .Tool(7, "sep", QString(), QString(), 5)
      .Tool(8, "miTextOnly")
      .Tool(9, "sep", QString(), QString(), 5)
      .Tool(10, "mCustomEntry");
  ASSERT_TRUE(m_host.LoadText(layout.Text()));
  CBarBand* popup = m_host.Band(u"popEditTool");
  LONG reset = 0;
  LONG remove = 0;
  // The two LONGs come back as the places of miReset and miDelete in the popup, here 0 and 1.
  Frame().LocalizeCustomizePopEditTool(popup->Tools(), reset, remove, FALSE, TRUE, FALSE, TRUE, FALSE, TRUE, TRUE,
                                       TRUE, FALSE);
  EXPECT_EQ(reset, 0);
  EXPECT_EQ(remove, 1);
  EXPECT_EQ(Tool(u"popEditTool", u"miReset")->Id(), 44151);
  EXPECT_EQ(Tool(u"popEditTool", u"miDelete")->Id(), 2) << "renumbered only when asked";
  EXPECT_EQ(Tool(u"popEditTool", u"miReset")->Caption(), CString(u"&Reset"));
  EXPECT_FALSE(Tool(u"popEditTool", u"miDelete")->Visible());
  EXPECT_EQ(Tool(u"popEditTool", u"miDelete")->Caption(), CString(u"&Delete")) << "hidden items get their text too";
  EXPECT_FALSE(Tool(u"popEditTool", u"miEditToolName")->Visible());
  EXPECT_EQ(Tool(u"popEditTool", u"miEditToolName")->Caption(), CString(u"miEditToolName")) << "but not the name item";
  EXPECT_TRUE(Tool(u"popEditTool", u"miCopyImage")->Enabled());
  EXPECT_FALSE(Tool(u"popEditTool", u"miTextOnly")->Visible());
  // All three separators of the layout must be gone, including the two that stood side by side.
  for (CBarTool* tool : popup->Tools()->Items()) EXPECT_NE(tool->ControlType(), 5) << "no separator after paste";
  EXPECT_EQ(Tool(u"popEditTool", u"mCustomEntry")->Caption(), CString(u"mCustomEntry"));

  // Only the first flag is set this time, and the call empties the whole popup; with no reset item
  // left, its place is reported as -1.
  Frame().LocalizeCustomizePopEditTool(popup->Tools(), reset, remove, TRUE, FALSE, FALSE, FALSE, FALSE, FALSE, FALSE,
                                       FALSE, FALSE);
  EXPECT_EQ(popup->Tools()->Count(), 0);
  EXPECT_EQ(reset, -1);
}

}  // namespace
