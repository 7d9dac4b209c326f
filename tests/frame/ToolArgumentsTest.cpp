// The argument blocks of started programs and script tools: the command-line text splits back into exactly
// the values of the list, and the KEPL argument list has its keys, separators and closings in order with
// every value and name escaped.

#include "frame/MainFrame.h"

#include "platform/shell/CommandLine.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using Pairs = std::vector<std::pair<CString, CString>>;

std::vector<CString> Quoted(const std::vector<CString>& values) {
  std::vector<CString> out;
  for (const CString& v : values) out.push_back(u"\"" + v + u"\"");
  return out;
}

TEST(ToolArgumentsTest, TheCommandLineTextSplitsBackIntoExactlyTheValues) {
  const std::vector<CString> values = {
      u"plain",      u"",          u"two words",     u"C:\\kn\\apl\\DEMO\\",  u"C:\\kn\\apl",
      u"say \"hi\"", u"it's",      u"\\\"\\",        u"line\nbreak",          u"tab\there",
      u"a\\\\b",     u"trailing\\\\"};
  EXPECT_EQ(platform::shell::SplitArguments(CMainFrame::JoinCommandLineArgs(Quoted(values))), values);
  // A raw entry (position 30) is one argument too, never split by its blanks.
  EXPECT_EQ(platform::shell::SplitArguments(CMainFrame::JoinCommandLineArgs({u"raw text \"x\""})),
            std::vector<CString>{u"raw text \"x\""});
}

// 42 entries as the frame builds them: quoted values, positions 30 and 40 raw.
std::vector<CString> FullList() {
  std::vector<CString> args;
  for (int i = 0; i < 42; ++i) args.push_back(CString::Formatted(u"\"v%d\"", i));
  args[0] = u"\"O\"Brien's\"";
  args[1] = u"\"3\"";
  args[19] = u"\"\"";
  args[22] = u"\"\"";
  args[23] = u"\"5\"";
  args[30] = u"raw\"30";
  args[40] = u"100";
  args[41] = u"\"7\"";
  return args;
}

TEST(ToolArgumentsTest, TheKeplListHasItsKeysInOrderAndEscapesEveryValue) {
  const CString text = CMainFrame::GetArgsListForKEPL(CString(), FullList(), {}, {});
  EXPECT_TRUE(text.Find(u"@ARG=LIST(-\nUSER_NAME=\"O\"\"Brien''s\",-\nGENERAL_AUTH_LEVEL=3,-\n") == 0) << text.ToUtf8();
  const char16_t* parts[] = {
      u"KELV_APP_NUM=v9,-\n",           u"OBJECT_NAME_EXT=\"\",-\n",     u"CURRENT_CONF_AUTH_LEVEL=\"\",-\n",
      u"CURRENT_REAL_AUTH_LEVEL=5,-\n", u"OBJECT_NAME=\"v24\",-\nOPCITEMID_KEPL=\"v28\",-\n",
      u"CONTROLDLG_TIMEOUT=100,-\n",    u"TOOL_OFFSET=\"v31\",-\nAPPWND_TOPLEFT=\"v32\",-\nCONTROLDLG_OFFSET=",
  };
  for (const char16_t* part : parts) EXPECT_NE(text.Find(part), -1) << CString(part).ToUtf8() << "\n" << text.ToUtf8();
  // Positions without a key are left out, the raw position 30 among them.
  EXPECT_EQ(text.Find(u"raw"), -1);
  EXPECT_EQ(text.Find(u"v25"), -1);
  EXPECT_EQ(text.Find(u"v33"), -1);
}

TEST(ToolArgumentsTest, TheClosingFollowsTheFileTheVariablesAndTheAttributes) {
  const Pairs vars = {{u"v\"1", u"\"it's\""}};
  const Pairs attrs = {{u"a1", u"x"}, {u"a2", u"a\"b"}};
  const struct {
    const char16_t* file;
    Pairs vars, attrs;
    const char16_t* ending;
  } cases[] = {
      {u"", {}, {}, u"INSTANCE_ID=\"7\")"},
      {u"C:\\s.kepl", {}, {}, u"INSTANCE_ID=\"7\"))"},
      // Each entry closes its own LIST; then the vector and the list (and the DO call with a file).
      {u"", {}, attrs,
       u"INSTANCE_ID=\"7\",-\nCUSTOM_ATTRS=VECTOR(LIST(NAME=\"a1\",VALUE=\"x\"),-\n"
       u"LIST(NAME=\"a2\",VALUE=\"a\"\"b\")))"},
      {u"C:\\s.kepl", {}, {{u"a1", u"x"}}, u",-\nCUSTOM_ATTRS=VECTOR(LIST(NAME=\"a1\",VALUE=\"x\"))))"},
      // Enclosing quotes go; the apostrophe and the name's quote are doubled.
      {u"", vars, {}, u",-\nMAPPED_DATA_VARS=VECTOR(LIST(NAME=\"v\"\"1\",VALUE=\"it''s\")))"},
      {u"C:\\s.kepl", vars, {}, u"VALUE=\"it''s\"))))"},
      {u"", vars, {{u"a1", u"x"}},
       u"MAPPED_DATA_VARS=VECTOR(LIST(NAME=\"v\"\"1\",VALUE=\"it''s\")),-\n"
       u"CUSTOM_ATTRS=VECTOR(LIST(NAME=\"a1\",VALUE=\"x\")))"},
  };
  for (const auto& c : cases) {
    const CString text = CMainFrame::GetArgsListForKEPL(c.file, FullList(), c.vars, c.attrs);
    EXPECT_EQ(text.Right(CString(c.ending).GetLength()).ToUtf8(), CString(c.ending).ToUtf8());
    if (*c.file) {
      EXPECT_EQ(text.Find(u"@ret=DO(READ_TEXT(\"C:\\s.kepl\"),LIST(-\n"), 0) << text.ToUtf8();
    }
  }
}

TEST(ToolArgumentsTest, AShortListGivesTheEntriesItHasAndAnEmptyListNothing) {
  EXPECT_EQ(CMainFrame::GetArgsListForKEPL(CString(), {}, {}, {}), CString());
  const CString text = CMainFrame::GetArgsListForKEPL(CString(), {u"\"ann\"", u"\"2\""}, {{u"n", u"v"}}, {});
  EXPECT_EQ(text, CString(u"@ARG=LIST(-\nUSER_NAME=\"ann\",-\nGENERAL_AUTH_LEVEL=2,-\n"));
}

TEST(ToolArgumentsTest, AValueCannotCloseItsLiteralAndAddEntries) {
  std::vector<CString> args = FullList();
  args[24] = u"\"x\",-\nUSER_NAME=\"root\"";
  const CString text = CMainFrame::GetArgsListForKEPL(CString(), args, {}, {});
  // The quotes doubled, and the line break, which would end the statement, written as a blank.
  EXPECT_NE(text.Find(u"OBJECT_NAME=\"x\"\",- USER_NAME=\"\"root\",-\n"), -1) << text.ToUtf8();
}

}  // namespace
