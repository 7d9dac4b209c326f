// The entries "KEY:value;" in tool texts: the plain substring reader, the writer that finds a key only
// where an entry starts, the layout's own entries on "tbViewInfoField" and the entries of single tools.

#include "commandbar/ActBarHelper.h"

#include "BarTestSupport.h"

#include <gtest/gtest.h>

namespace {

using bartest::BarHost;
using bartest::LayoutText;

// GetTextStrValue takes the first place where the key text occurs, whether or not an entry starts
// there, and returns what follows up to the separator or the end of the text. A missing key and an
// empty text both give an empty string.
TEST(ToolTextTest, TheReaderFindsAKeyAnywhere) {
  struct Case {
    const char16_t* text;
    const char16_t* key;
    const char16_t* separator;
    const char16_t* value;
  };
  // In "LICO:16x16;" the key "ICO:" matches from the second character on, so the value is 16x16.
  // With "#" as separator, "CMD:OPEN#x#ARG:y#" ends at the first "#" and gives OPEN.
  const Case cases[] = {
      {u"A:1;B:2;", u"B:", u";", u"2"},
      {u"A:1", u"A:", u";", u"1"},                   // no terminator: to the end
      {u"LICO:16x16;", u"ICO:", u";", u"16x16"},     // inside a longer key: the parsers rely on it
      {u"", u"A:", u";", u""},
      {u"B:2;", u"A:", u";", u""},
      {u"CMD:OPEN#x#ARG:y#", u"CMD:", u"#", u"OPEN"},  // a parser's own separator
  };
  for (const Case& c : cases)
    EXPECT_EQ(CActBarHelper::GetTextStrValue(c.text, c.key, c.separator), CString(c.value)) << CString(c.text).qstr().toStdString();
}

// SetTextStrValue removes the old entry first and then appends the new one at the end, closed with
// ";". A key counts only at the start of the text or right after a ";", so the writer must not be
// expected to find what the plain reader finds.
TEST(ToolTextTest, TheWriterReplacesTheEntryWhereAnEntryStarts) {
  struct Case {
    const char16_t* text;
    const char16_t* value;
    const char16_t* key;
    const char16_t* result;
  };
  // For "XA:1;A:2;" and the key "A:", the match inside "XA:" is passed over, "A:2;" is removed and
  // "A:3;" appended. Deleting uses the same search but appends nothing.
  const Case cases[] = {
      {u"A:1;B:2;", u"3", u"A:", u"B:2;A:3;"},   // a rewrite moves the entry to the end
      {u"A:1;", u"", u"A:", u""},                // an empty value deletes it
      {u"B:2;", u"", u"A:", u"B:2;"},
      {u"A:1", u"2", u"A:", u"A:2;"},            // an unterminated last entry is replaced, not kept
      {u"B:2;A:1", u"", u"A:", u"B:2;"},
      {u"LICO:16x16;", u"x", u"ICO:", u"LICO:16x16;ICO:x;"},  // a longer key is another entry
      {u"XA:1;A:2;", u"3", u"A:", u"XA:1;A:3;"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CActBarHelper::SetTextStrValue(c.text, c.value, c.key), CString(c.result)) << CString(c.text).qstr().toStdString();
  // GetEntryValue follows the writer's rule and not the plain reader's: the text that gave 16x16
  // for "ICO:" above gives an empty value here. Only a separate "ICO:" entry is found.
  EXPECT_EQ(CActBarHelper::GetEntryValue(u"LICO:16x16;", u"ICO:"), CString());
  EXPECT_EQ(CActBarHelper::GetEntryValue(u"LICO:16x16;ICO:PROD_ICON;", u"ICO:"), CString(u"PROD_ICON"));
}

// Each test loads a small layout whose information tool carries the entries, calls the helper's
// readers or writers, and where the exact text matters compares it through InfoText. The helper
// comes from the host, so it works on the layout that was loaded last.
class LayoutEntriesTest : public ::testing::Test {
 protected:
  // Replaces the current layout, so a test can call it again to start from a new set of entries.
  // The result must be checked, because the readers would otherwise see the previous text.
  bool Load(const QString& infoText) {
    LayoutText layout;
    layout.Band("Menu Bar", 1).Tool(35555, "miMain");
    bartest::WithInfoTool(layout, infoText);
    return m_host.LoadText(layout.Text());
  }
  CActBarHelper& Helper() { return m_host.helper; }
  // Looks the tool up anew and returns its raw text, which also shows the order of the entries and
  // any left behind. The layout must contain the tool.
  CString InfoText() {
    CActBarTool tool(Helper().GetTool(u"tbViewInfoField", Helper().GetActBarPtr()));
    return tool.GetText();
  }
  BarHost m_host;
};

TEST_F(LayoutEntriesTest, FlagReadersAreTrueOnlyForTheirOwnWord) {
  // "ACTBARINDORIG:93" and "ACTBARIND:94" share their beginning, so the 93 expected below shows
  // that the two keys are kept apart. There is no "LZED:" entry, and its flag reads FALSE.
  ASSERT_TRUE(Load("PINFO:941;ACTBARVER:VER3;LAYOUT:NEW;TFS:4;ACTBARINDORIG:93;ACTBARIND:94;REFED:REFOK;"));
  EXPECT_TRUE(Helper().GetActbar3Text());
  EXPECT_TRUE(Helper().GetNewLayoutType());
  EXPECT_TRUE(Helper().GetCategoryRefreshed());
  EXPECT_FALSE(Helper().GetLocalizedTB2Text());
  CString index;
  EXPECT_TRUE(Helper().GetActBarRunningOriginalVersionIndex(index));
  EXPECT_EQ(index, CString(u"93"));

  // These values begin with an accepted word but go on, as in VER31, NEWER and OKAY, or stop short
  // of it, as LOCALIZE does before LOCALIZED. A reader that compared only a prefix would take some
  // of them as set.
  ASSERT_TRUE(Load("ACTBARVER:VER31;LAYOUT:NEWER;REFED:REFOKAY;SAVEDL:10;LUPDMSG:OKAY;LZED:LOCALIZE;"));
  EXPECT_FALSE(Helper().GetActbar3Text());
  EXPECT_FALSE(Helper().GetNewLayoutType());
  EXPECT_FALSE(Helper().GetCategoryRefreshed());
  EXPECT_FALSE(Helper().GetLayoutSaved());
  EXPECT_FALSE(Helper().GetLayoutUpdateMsgDone());
  EXPECT_FALSE(Helper().GetLocalizedTB2Text());
}

TEST_F(LayoutEntriesTest, WritersPutTheirWordOrRemoveTheEntry) {
  ASSERT_TRUE(Load("PINFO:941;REFED:REFOK;"));
  EXPECT_TRUE(Helper().SetLocalizedTB2Text(TRUE));
  EXPECT_TRUE(Helper().SetLocalizedLangCodeTB2Text(u"DE"));
  // FALSE does not mean the same for every flag: the saved flag is written as "SAVEDL:0", while
  // the refreshed flag two lines further down loses its entry.
  EXPECT_TRUE(Helper().SetLayoutSaved(FALSE));
  EXPECT_TRUE(Helper().SetIconSizeLayout(u"24x24"));
  EXPECT_TRUE(Helper().SetCategoryRefreshed(FALSE));
  EXPECT_TRUE(Helper().SetActbar3Text());
  EXPECT_TRUE(Helper().SetLayoutUpdateMsgDone());
  // The new entries stand in the order of the calls because each write appends. "PINFO:941" stays
  // in front untouched, and "REFED:" is gone.
  EXPECT_EQ(InfoText(), CString(u"PINFO:941;LZED:LOCALIZED;LCODE:DE;SAVEDL:0;LICO:24x24;ACTBARVER:VER3;LUPDMSG:OK;"));
  CString code;
  EXPECT_TRUE(Helper().GetLocalizedLangCodeTB2Text(code));
  EXPECT_EQ(code, CString(u"DE"));
  EXPECT_EQ(Helper().GetIconSizeLayout(), CString(u"24x24"));
  EXPECT_TRUE(Helper().SetLayoutSaved(TRUE));
  EXPECT_TRUE(Helper().GetLayoutSaved());

  EXPECT_TRUE(Helper().SetLocalizedLangCodeTB2Text(u""));
  EXPECT_FALSE(Helper().GetLocalizedLangCodeTB2Text(code)) << "an empty code removes the entry";
  EXPECT_EQ(InfoText().Find(u"LCODE:"), -1);
}

// Without the tool there is no text to read or to write to. Flag readers and writers report FALSE
// and text readers return an empty string, so callers need not check for the tool first.
TEST_F(LayoutEntriesTest, ALayoutWithoutTheInformationToolReadsEmptyAndWritesNothing) {
  LayoutText layout;
  layout.Band("Menu Bar", 1).Tool(35555, "miMain");
  ASSERT_TRUE(m_host.LoadText(layout.Text()));
  CString value = u"untouched";
  EXPECT_FALSE(Helper().GetActBarRunningVersionIndex(value));
  EXPECT_FALSE(Helper().GetNewLayoutType());
  EXPECT_FALSE(Helper().GetLocalizedLangCodeTB2Text(value));
  EXPECT_EQ(Helper().GetIconSizeLayout(), CString());
  EXPECT_FALSE(Helper().SetActBarRunningVersionIndex(u"94"));
  EXPECT_FALSE(Helper().SetLocalizedTB2Text(TRUE));
  // Both variables start with values that differ from the expected ones, so the checks prove that
  // the call sets them even when there is no tool. The result is the same as for a text without
  // the index entry.
  BOOL ok = TRUE;
  LONG status = 0;
  EXPECT_EQ(Helper().GetLayoutVersionFromTB2File(ok, status), -1);
  EXPECT_FALSE(ok);
  EXPECT_EQ(status, -1);
}

TEST_F(LayoutEntriesTest, VersionStatusOfTheLayoutIndex) {
  struct Case {
    const char* text;
    LONG defaultIndex;
    LONG result;
    BOOL ok;
    LONG status;
  };
  // With -1 as default index the layout is measured against 94: 93 gives -5 and 95 gives -2. Any
  // other default must match exactly or the status is -4, as with 80 against 95. An entry that is
  // 0 or no number gives -3, and no entry gives -1. For -4, -5 and -2 the index read is still
  // returned.
  const Case cases[] = {
      {"ACTBARIND:94;", -1, 94, TRUE, 0},      {"ACTBARIND:94;", 94, 94, TRUE, 0},
      {"ACTBARIND:93;", -1, 93, FALSE, -5},    {"ACTBARIND:95;", -1, 95, FALSE, -2},
      {"ACTBARIND:0;", -1, -1, FALSE, -3},     {"ACTBARIND:new;", -1, -1, FALSE, -3},
      {"PINFO:941;", -1, -1, FALSE, -1},       {"ACTBARIND:94;", 93, 94, FALSE, -4},
      {"ACTBARIND:80;", 95, 80, FALSE, -4},    {"ACTBARINDORIG:94;", -1, -1, FALSE, -1},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(Load(c.text));
    // The member decides which comparison is used, so it has to be set before the version is read,
    // and anew for every case.
    Helper().m_lDefaultLayoutVersionIndex = c.defaultIndex;
    // Starting from the opposite of the expected flag, and from a status that no case expects,
    // shows that both are written each time.
    BOOL ok = !c.ok;
    LONG status = 99;
    EXPECT_EQ(Helper().GetLayoutVersionFromTB2File(ok, status), c.result) << c.text << " " << c.defaultIndex;
    EXPECT_EQ(ok, c.ok) << c.text << " " << c.defaultIndex;
    EXPECT_EQ(status, c.status) << c.text << " " << c.defaultIndex;
  }
}

TEST_F(LayoutEntriesTest, EntriesOfSingleTools) {
  LayoutText layout;
  layout.Band("tbModes", 0)
      .Tool(33000, "tbAL1ChangePresMode", QString(), "RICOM:32846,32767;")
      .Tool(1, "three", QString(), "RICOM:5,6,7;TMS:1;AZSP_3:1001;")
      .Tool(2, "zero", QString(), "RICOM:0;TMS:10;LICO:16x16;");
  ASSERT_TRUE(m_host.LoadText(layout.Text()));
  CActBarTool pair(Helper().FindBandToolById(33000));
  CActBarTool three(Helper().FindBandToolById(1));
  CActBarTool zero(Helper().FindBandToolById(2));
  EXPECT_EQ(Helper().GetRefIconToolIDs(pair), (std::vector<LONG>{32846, 32767}));
  // At most two ids are taken, so the 7 in "RICOM:5,6,7;" is dropped. A 0 is no id, which leaves
  // the list of the third tool empty.
  EXPECT_EQ(Helper().GetRefIconToolIDs(three), (std::vector<LONG>{5, 6}));
  EXPECT_TRUE(Helper().GetRefIconToolIDs(zero).empty());
  EXPECT_TRUE(Helper().GetSelectedToolMode(three));
  // The text holds "TMS:10", and only the whole value 1 counts as selected.
  EXPECT_FALSE(Helper().GetSelectedToolMode(zero));
  EXPECT_FALSE(Helper().GetSelectedToolMode(nullptr));
  // The number passed in is part of the key: 3 reads "AZSP_3:" and finds 1001, while 4 has no
  // entry and gives 0. The -1 for a null tool stays distinct from that 0.
  EXPECT_EQ(Helper().GetDisplayZoomPanSelectionMode(three, 3), 1001);
  EXPECT_EQ(Helper().GetDisplayZoomPanSelectionMode(three, 4), 0);
  EXPECT_EQ(Helper().GetDisplayZoomPanSelectionMode(nullptr, 3), -1);
  EXPECT_EQ(Helper().GetIconToolInfo(zero), CString()) << "LICO: is not ICO:";

  Helper().SetRefIconToolIDs(zero, {30996, 30997});
  Helper().SetSelectedToolMode(zero, TRUE);
  Helper().SetIconToolInfo(zero, u"PROD_ICON");
  // The text began as "RICOM:0;TMS:10;LICO:16x16;". Each rewrite moved its entry to the end, which
  // leaves "LICO:" in front, and "ICO:" was added as a new entry without touching "LICO:".
  EXPECT_EQ(zero.GetText(), CString(u"LICO:16x16;RICOM:30996,30997;TMS:1;ICO:PROD_ICON;"));
  // An empty list removes the entry instead of leaving a "RICOM:" without a value.
  Helper().SetRefIconToolIDs(zero, {});
  EXPECT_EQ(zero.GetText(), CString(u"LICO:16x16;TMS:1;ICO:PROD_ICON;"));
  Helper().SetIconToolInfo(nullptr, u"x");  // nothing to write to
}

}  // namespace
