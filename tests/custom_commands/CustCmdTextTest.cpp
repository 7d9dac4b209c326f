// The custom command text: building and splitting every kind (markers, ";" and sizes inside fields), the
// kind of a text, the captions of kinds, sizes and font steps, and the options of a new instance.

#include "app/CmdLine.h"
#include "custom_commands/NewInstanceOptions.h"
#include "frame/MainFrame.h"
#include "layout/CustCmdManager.h"

#include "../commandbar/BarTestSupport.h"

#include <gtest/gtest.h>

#include <iterator>

namespace {

// One slot for each output of the parser: f[0] is field 1 and f[5] is field 6, so the marker "@n"
// in a text introduces f[n].
struct Fields {
  CString f[6];
};

// Turns the parser's six output parameters into one value. Each call starts with fresh, empty
// strings, so a field that the parser leaves untouched shows up as empty and not as a leftover of
// an earlier case. The success flag is optional because some callers may only want the fields.
Fields Parse(const CString& text, int kind, BOOL* ok = nullptr) {
  Fields out;
  const BOOL parsed =
      CCustCmdManager::ParseCustomCommandString(text, kind, out.f[0], out.f[1], out.f[2], out.f[3], out.f[4], out.f[5]);
  if (ok) *ok = parsed;
  return out;
}

// The wanted list may be shorter than six: each missing entry stands for an empty string. An empty
// list therefore still checks something, namely that all six fields came back empty, and {"T",
// "F"} also demands that fields 3 to 6 are empty.
void ExpectFields(const Fields& got, const std::vector<CString>& want) {
  for (int i = 0; i < 6; ++i) {
    const CString expected = i < static_cast<int>(want.size()) ? want[i] : CString();
    EXPECT_EQ(got.f[i], expected) << "field " << i + 1 << ": " << got.f[i].ToUtf8();
  }
}

// A round trip: the six fields must give exactly the listed text, and splitting that text must
// give the same six fields again. A change to the markers in only one direction fails here.
TEST(CustCmdTextTest, EveryKindBuildsItsMarkersAndSplitsBackIntoTheSameFields) {
  struct Case {
    int kind;
    // The loop below reads f[0] to f[5] without a bounds check, so a new case has to list all six,
    // with u"" for the unused ones.
    std::vector<CString> fields;  // six
    CString text;
  };
  // A marker is "@" and a digit, directly followed by the value, so "@21" is marker @2 with the
  // value "1" and "@11" is marker @1 with the value "1". An empty field keeps its marker as long
  // as the kind has that field: "notepad" alone gives "*PROG2_notepad@1@2". Kinds 3, 5 and 7 have
  // a single field and thus no markers at all.
  const Case cases[] = {
      {1, {u"PROCESS_GRAPHICS", u"C:\\pict\\bay 1.v", u"0", u"0", u"", u""},
       u"*PROG1_PROCESS_GRAPHICS@1C:\\pict\\bay 1.v@20@30@4@5"},
      {1, {u"EVENTLIST", u"", u"2", u"", u"north", u"-topmost -childwindow"},
       u"*PROG1_EVENTLIST@1@22@3@4north@5-topmost -childwindow"},
      {2, {u"C:\\prog\\tool.exe", u"-a \"x y\" $HOME & \\\\", u"1", u"", u"", u""},
       u"*PROG2_C:\\prog\\tool.exe@1-a \"x y\" $HOME & \\\\@21"},
      {2, {u"notepad", u"", u"", u"", u"", u""}, u"*PROG2_notepad@1@2"},
      {3, {u"C:\\kn\\scripts\\run.kepl", u"", u"", u"", u"", u""}, u"*PROG3_C:\\kn\\scripts\\run.kepl"},
      {4, {u"TOOL_X", u"1", u"", u"", u"", u""}, u"*PROG4_TOOL_X@11"},
      {5, {u"APL[APPNR]:ALARM.IND", u"", u"", u"", u"", u""}, u"*PROG5_APL[APPNR]:ALARM.IND"},
      {6, {u"C:\\vso\\a.vso", u"OBJ", u"attr", u"1", u"0", u""}, u"*PROG6_C:\\vso\\a.vso@1OBJ@2attr@31@40"},
      {7, {u"32771", u"", u"", u"", u"", u""}, u"*PROG7_32771"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.ToUtf8());
    const auto& f = c.fields;
    // Fields beyond the kind's count are not written.
    EXPECT_EQ(CCustCmdManager::GenerateCustomCommandString(c.kind, f[0], f[1], f[2], f[3], f[4], f[5], TRUE), c.text);
    BOOL ok = FALSE;
    ExpectFields(Parse(c.text, c.kind, &ok), f);
    EXPECT_TRUE(ok);
  }
  // The last argument decides whether the "*PROG6_" prefix is written. The markers @2 to @4 stay
  // even though their fields are empty.
  EXPECT_EQ(CCustCmdManager::GenerateCustomCommandString(6, u"F", u"O", u"", u"", u"", u"", FALSE), CString(u"F@1O@2@3@4"))
      << "a raw text has no tag";
}

// The first loop fills every field but the first, so only the empty first field can explain the
// empty result. The second loop does the reverse: the first field is present and the kind is out
// of range.
TEST(CustCmdTextTest, BuildingGivesNothingWithoutAFirstFieldOrForAKindOutsideOneToSeven) {
  for (int kind : {1, 2, 3, 4, 5, 6, 7}) {
    EXPECT_EQ(CCustCmdManager::GenerateCustomCommandString(kind, u"", u"F", u"1", u"1", u"n", u"-x", TRUE), CString());
  }
  for (int kind : {-1, 0, 8, 9}) {
    EXPECT_EQ(CCustCmdManager::GenerateCustomCommandString(kind, u"F", u"", u"", u"", u"", u"", TRUE), CString());
  }
}

// Covers texts that the builder would not produce in this form or that cannot be split back
// cleanly. A FALSE result is kept for a wrong tag or an unknown kind; a text with the right tag
// but missing markers still succeeds, with some or all fields empty.
TEST(CustCmdTextTest, SplittingFollowsTheWholeTextRules) {
  struct Case {
    const char* what;
    int kind;
    CString text;
    BOOL ok;
    std::vector<CString> fields;
  };
  // Worked example for "an @2 inside the display file": in "T@1x@2y@20@30@4@5" the first @2
  // follows "x", so field 2 is "x". Field 3 then runs up to @3 and becomes "y@20", field 4 is the
  // "0" between @3 and @4, and the last two are empty.
  const Case cases[] = {
      {"another kind's tag", 2, u"*PROG1_X@1Y", FALSE, {}},
      {"kind outside 1-7", 8, u"*PROG8_X", FALSE, {}},
      {"kind 1 without @1: all empty", 1, u"*PROG1_EVENTLIST", TRUE, {}},
      {"kind 1 with an empty type: all empty", 1, u"*PROG1_@1f@20@30@4@5", TRUE, {}},
      {"kind 1 without @3 stops after the file", 1, u"*PROG1_T@1F@2W", TRUE, {u"T", u"F"}},
      {"kind 1 without @4: light runs to the end", 1, u"*PROG1_T@1F@2W@3L", TRUE, {u"T", u"F", u"W", u"L"}},
      {"kind 2, a program alone", 2, u"*PROG2_notepad.exe", TRUE, {u"notepad.exe"}},
      {"kind 2 with an empty program: all empty", 2, u"*PROG2_@1args@21", TRUE, {}},
      {"kind 4 ends its last field at a raw size", 4, u"*PROG4_T@11SGTS:3", TRUE, {u"T", u"1"}},
      {"kind 4 without @1", 4, u"*PROG4_TSGTS:3", TRUE, {u"T"}},
      {"kind 6 raw size", 6, u"*PROG6_F@1O@2@3@4SGTS:2", TRUE, {u"F", u"O"}},
      {"kind 6 without @4", 6, u"*PROG6_F@1O@2A@3M;", TRUE, {u"F", u"O", u"A", u"M"}},
      {"kind 6 without @1: all empty", 6, u"*PROG6_F", TRUE, {}},
      // There is no escaping: a marker inside a field ends it, because every search starts at the
      // beginning of the whole text.
      {"a marker inside field 2 of kind 2", 2, u"*PROG2_p@1a@2b@21", TRUE, {u"p", u"a", u"b@21"}},
      {"an @2 inside the display file", 1, u"*PROG1_T@1x@2y@20@30@4@5", TRUE, {u"T", u"x", u"y@20", u"0", u"", u""}},
      {"a \";\" cuts the one field of kind 3", 3, u"*PROG3_a;b", TRUE, {u"a"}},
      {"a \";\" ends the head of kind 2", 2, u"*PROG2_p;x@1a", TRUE, {u"p"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Starts as the opposite of the expected result, so the check below can pass only if the flag
    // was really written.
    BOOL ok = !c.ok;
    ExpectFields(Parse(c.text, c.kind, &ok), c.fields);
    EXPECT_EQ(ok, c.ok);
  }
}

// Here the input is a whole tool text made of entries such as "TFS:2;" and "CMD:...;", not a bare
// command. The readers first have to cut out the command entry and then split it.
TEST(CustCmdTextTest, TheReadersTakeTheToolsCommandEntryWhichEndsAtTheFirstSemicolon) {
  bartest::LoadEnglishTexts();
  CCustCmdManager manager;
  CString program, arguments, provide;
  // The command entry ends at the ";" inside the arguments, which leaves "*PROG2_p@1a". The rest,
  // "b@21", is lost, and with it the marker @2, so the third value is empty although the text held
  // a "1".
  manager.GetCmdExeAndCmdArgsInfo(u"TFS:2;CMD:*PROG2_p@1a;b@21;", program, arguments, provide);
  EXPECT_EQ(program, CString(u"p"));
  EXPECT_EQ(arguments, CString(u"a")) << "a field holding \";\" is cut when the tool text is read back";
  EXPECT_EQ(provide, CString());
  CString file, object, attribute, style, topmost;
  EXPECT_TRUE(manager.GetVKEPLVsoArgsInfo(u"CMD:*PROG6_F@1O@2A@31@41;SGTS:3;", file, object, attribute, style, topmost));
  EXPECT_EQ(topmost, CString(u"1")) << "the tool's own size entry does not end the last field";
  CString tool, top;
  // This reader refuses a kind 6 command, while the one above accepts it.
  EXPECT_FALSE(manager.GetVKEPLArgsInfo(u"CMD:*PROG6_F@1O;", tool, top));
  CString type, displayFile, window, light, name, options;
  manager.GetDisplayNameAndAdditionalInfo(u"CMD:*PROG1_EVENTLIST@1@20@30@4@5;", type, displayFile, window, light,
                                          name, options, TRUE);
  // Both checks are needed: an empty type would also differ from "EVENTLIST" and would pass the
  // second one alone.
  EXPECT_FALSE(type.IsEmpty());
  EXPECT_NE(type, CString(u"EVENTLIST")) << "mapped to the list's title";
}

// The search goes by kind number and not by position: in "*PROG3_x *PROG1_y" the tag of kind 3
// stands first, yet the answer is 1. Tags compare with case, and kind 7 is not recognised here
// even though it can be built and split.
TEST(CustCmdTextTest, TheKindIsTheFirstOfOneToSixWhoseTagOccurs) {
  CCustCmdManager manager;
  const std::pair<CString, int> cases[] = {
      {u"*PROG3_x *PROG1_y", 1}, {u"CMD:*PROG6_F@1O;", 6}, {u"*PROG7_32771", -1},
      {u"*prog1_x", -1},         {u"no tag", -1},          {u"TFS:2;CMD:*PROG5_ITEM;", 5},
  };
  for (const auto& c : cases) {
    // The argument is also an output, as the empty text below shows, so the call needs a
    // modifiable copy and the table stays constant.
    CString text = c.first;
    EXPECT_EQ(manager.GetIndexBasedOnCMD(text), c.second) << c.first.ToUtf8();
  }
  CString empty;
  // An empty argument makes the manager fall back to this member. The command is written back
  // without its "CMD:" prefix and closing ";".
  manager.m_customizeToolText = u"CMD:*PROG4_T@11;";
  EXPECT_EQ(manager.GetIndexBasedOnCMD(empty), 4);
  EXPECT_EQ(empty, CString(u"*PROG4_T@11")) << "the caller sees the customize tool's command";
}

// The value is found both in a bare command, where no ";" follows and it runs to the end, and
// among the entries of a tool text. A text without a size entry gives an empty string, as does an
// empty text.
TEST(CustCmdTextTest, TheSizeOfAnyTextRunsToTheNextSemicolonOrTheEnd) {
  EXPECT_EQ(CCustCmdManager::GetSGTSToolText2(u"*PROG6_F@1O@2@3@4SGTS:2"), CString(u"2"));
  EXPECT_EQ(CCustCmdManager::GetSGTSToolText2(u"CMD:*PROG4_T;SGTS:4;TFS:2;"), CString(u"4"));
  EXPECT_EQ(CCustCmdManager::GetSGTSToolText2(u""), CString());
  EXPECT_EQ(CCustCmdManager::GetSGTSToolText2(u"CMD:*PROG4_T;"), CString());
}

TEST(CustCmdTextTest, CaptionsMapBothWaysInTheCurrentLanguage) {
  bartest::LoadEnglishTexts();
  const std::pair<int, CString> kinds[] = {{1, u"Open Display"},
                                           {2, u"Execute Command Line"},
                                           {3, u"Execute KEPL"},
                                           {4, u"Open Visual KEPL Tool (tool id)"},
                                           {5, u"Set Alarm Indicator"},
                                           {6, u"Open Visual KEPL Tool (vso file)"}};
  for (const auto& k : kinds) {
    EXPECT_EQ(CCustCmdManager::MapCMDIndexToStr(k.first), k.second);
    EXPECT_EQ(CCustCmdManager::MapStrToCMDIndex(k.second), k.first);
  }
  // Kind 7 has no caption, although it is a valid kind for building and splitting.
  for (int kind : {-1, 0, 7}) EXPECT_EQ(CCustCmdManager::MapCMDIndexToStr(kind), CString());
  EXPECT_EQ(CCustCmdManager::MapStrToCMDIndex(u"open display"), -1) << "captions compare with case";

  EXPECT_EQ(CCustCmdManager::MapSGTSIdxToRealStr(0), CString(u"Size 0 (640 x 480)"));
  EXPECT_EQ(CCustCmdManager::MapSGTSIdxToRealStr(4), CString(u"Size 4 (1920 x 1440)"));
  EXPECT_EQ(CCustCmdManager::MapSGTSIdxToRealStr(5), CString());
  EXPECT_EQ(CCustCmdManager::MapSGTSRealStrToIdx(u"Size 3 (1600 x 1200)"), 3);
  EXPECT_EQ(CCustCmdManager::MapSGTSRealStrToIdx(u"Size 9"), -1);

  // Font steps are the even numbers from 0 to 10, and each caption is the step with a plus sign,
  // from "+0" to "+10".
  for (int step = 0; step <= 10; step += 2) {
    const CString caption = CString::Formatted(u"+%d", step);
    EXPECT_EQ(CCustCmdManager::MapTFSIdxToRealStr(step), caption);
    EXPECT_EQ(CCustCmdManager::MapTFSRealStrToIdx(caption), step);
  }
  for (int step : {-2, 3, 12}) EXPECT_EQ(CCustCmdManager::MapTFSIdxToRealStr(step), CString()) << step;
  // An unknown font step caption gives 0, unlike unknown kinds and sizes, which give -1. A caller
  // cannot tell it from "+0" by the result.
  EXPECT_EQ(CCustCmdManager::MapTFSRealStrToIdx(u"+3"), 0);
}

// What a new instance takes from its options, parsed as it parses them: none of the options that log in,
// name the instance or run something after the login may be set, whatever field held them.
void ExpectNothingLogsInOrRuns(const CString& options) {
  CCmdLine parsed;
  platform::ui::ParseCommandLineText(parsed, options);
  // Pointers to members let one loop test all the flags; the text beside each is used only in the
  // failure message. A new option that logs in or runs something needs its own entry here to be
  // covered.
  const std::pair<const char*, BOOL CCmdLine::*> dropped[] = {
      {"login", &CCmdLine::m_login},           {"setlogin", &CCmdLine::m_setLogin},
      {"instanceid", &CCmdLine::m_instanceIdGiven}, {"loginscript", &CCmdLine::m_loginScript},
      {"loginscriptwithargs", &CCmdLine::m_loginScriptWithArgs}, {"logoutscript", &CCmdLine::m_logoutScript},
      {"loginrunvso", &CCmdLine::m_runVso},    {"loginruntoolid", &CCmdLine::m_runTool},
      {"scold", &CCmdLine::m_coldAction}};
  for (const auto& option : dropped) EXPECT_FALSE(parsed.*(option.second)) << option.first << " in" << options.ToUtf8();
  EXPECT_TRUE(parsed.m_loginOnce);
}

// Each case checks how the fields combine into one command line and what is filtered out of them.
// For PROCESS_GRAPHICS the file takes the place of the type, and "process" stands in when there is
// no file; other types are written first with the file as a quoted argument.
TEST(CustCmdTextTest, ANewInstanceGetsTheLoginOnceTheDisplayAndOnlyHarmlessOptionsFromAnyField) {
  struct Case {
    const char* what;
    CString type, file;
    int window;
    CString light, name, extra;
    // With 0 no "-parent:" option is written.
    long parent;
    CString options;
  };
  const Case cases[] = {
      {"a display in a light instance, with zoom", u"PROCESS_GRAPHICS", u"C:\\pict\\bay 1.v -ll:10,20 -ur:30,40", 1,
       u"1", u"", u"", 0, u" -loginonce \"C:\\pict\\bay 1.v\" -ll:10,20 -ur:30,40 -light"},
      {"the process display itself", u"PROCESS_GRAPHICS", u"", 1, u"0", u"", u"", 0, u" -loginonce process"},
      {"a list view with its arguments", u"EVENTLIST", u"Mine", 1, u"", u"", u"", 0,
       u" -loginonce EVENTLIST \"Mine\""},
      {"window 2 with a name", u"ALARMLIST_TEMP1", u"", 2, u"1", u"north side", u"", 0,
       u" -loginonce ALARMLIST_TEMP1 \"-windowname:north side\""},
      {"window 2 without a name", u"ALARMLIST_TEMP1", u"", 2, u"", u"", u"", 0, u" -loginonce ALARMLIST_TEMP1"},
      {"a light flag counts for window 1 only", u"EVENTLIST", u"", 2, u"1", u"", u"", 0, u" -loginonce EVENTLIST"},
      {"extra options and the parent", u"EVENTLIST", u"", 1, u"", u"", u"-topmost -childwindow", 4242,
       u" -loginonce EVENTLIST -topmost -childwindow -parent:4242"},
      {"login, script and tool options are dropped with their values", u"EVENTLIST", u"", 1, u"", u"",
       u"-login user secret DEMO -topmost -loginscript C:\\x.kepl -LOGINRUNTOOLID:T -scold C:\\y -instanceid:7 "
       u"-lang:DE",
       0, u" -loginonce EVENTLIST -lang:DE"},  // -topmost stands between the application and the role
      {"every value of a login goes, and whatever stands between them", u"EVENTLIST", u"", 1, u"", u"",
       u"-login user -topmost Sec9.v DEMO -lang:DE", 0, u" -loginonce EVENTLIST -lang:DE"},
      {"a quote in the file stays inside its argument", u"PROCESS_GRAPHICS", u"C:\\a\" -login x\\", 1, u"", u"", u"",
       0, u" -loginonce \"C:\\a\\\" -login x\\\\\""},
      {"only zoom options follow the file", u"PROCESS_GRAPHICS", u"C:\\b.v -ll:1,2 -login u p -ur:3,4", 1, u"", u"",
       u"", 0, u" -loginonce \"C:\\b.v\" -ll:1,2 -ur:3,4"},
      // The new instance takes any option that begins with a dropped word, with "-" or "/", in any field.
      {"a longer word", u"PROCESS_GRAPHICS", u"C:\\b.v", 1, u"", u"",
       u"-loginrunvsoX:C:\\t.vso,OBJ,1,2,OPS_PROCESS(x) -topmost", 0, u" -loginonce \"C:\\b.v\" -topmost"},
      {"a run in the display file", u"PROCESS_GRAPHICS", u"-loginrunvso:C:\\t.vso,OBJ", 1, u"", u"", u"", 0,
       u" -loginonce"},
      {"a tool run as the display type", u"-loginruntoolid:EVENTS", u"", 1, u"", u"", u"", 0, u" -loginonce"},
      {"a login script as the file, its file among the options", u"PROCESS_GRAPHICS", u"-loginscript", 1, u"", u"",
       u"C:\\x.kepl -topmost", 0, u" -loginonce -topmost"},
      {"a cold-start script", u"EVENTLIST", u"", 1, u"", u"", u"-scoldZ:C:\\y.kepl", 0, u" -loginonce EVENTLIST"},
      {"a slash and capitals", u"EVENTLIST", u"", 1, u"", u"", u"/LOGIN user pw DEMO /lang:DE", 0,
       u" -loginonce EVENTLIST /lang:DE"},
      {"a quoted option", u"EVENTLIST", u"", 1, u"", u"", u"\"-setlogin\" user DEMO", 0, u" -loginonce EVENTLIST"},
      {"an instance as the display type", u"-instanceid:7", u"bay1.v", 1, u"", u"", u"", 0, u" -loginonce"},
  };
  // Two independent checks: the exact text, and the effect of that text once the application's own
  // parser has read it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const CString options = NewInstanceOptions(c.type, c.file, c.window, c.light, c.name, c.extra, c.parent);
    EXPECT_EQ(options, c.options);
    ExpectNothingLogsInOrRuns(options);
  }
  // A program gets an argument only up to a NUL character: the new instance would read "-login".
  const char16_t withNul[] = u"-login\0xyz -topmost";
  // The length is passed explicitly because a string built from the pointer alone would stop at
  // the NUL. std::size counts the literal's terminator too, so 20 elements give 19 characters: 6
  // for "-login", the NUL, "xyz", a space and 8 for "-topmost".
  const CString extra(QString(reinterpret_cast<const QChar*>(withNul), static_cast<int>(std::size(withNul)) - 1));
  const CString options = NewInstanceOptions(u"EVENTLIST", u"", 1, u"", u"", extra, 0);
  // The word with the NUL inside is dropped as a whole, including "xyz", while the option after it
  // is kept.
  EXPECT_EQ(options, CString(u" -loginonce EVENTLIST -topmost"));
  ExpectNothingLogsInOrRuns(options);
}

}  // namespace
