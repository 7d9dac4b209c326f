// Options rebuilt for a new instance: each rebuilder's text, the order and pieces of the whole parameter
// text, the zoom rectangle in its three forms, and a round trip (parse, rebuild, split by the platform's
// rules, parse again) for values with blanks, quotes, backslashes and trailing backslashes.

#include "app/CmdLineArgs.h"
#include "platform/shell/CommandLine.h"
#include "platform/ui/CommandLineInfo.h"

#include <gmock/gmock.h>

#include <QStringList>

#include <algorithm>
#include <memory>
#include <string>

namespace {

// Checks that options parsed into a CCmdLine can be written out as command text that means the
// same when it is parsed again. Parse takes arguments that are already split, while ParseText
// first splits a text as the platform does, so it also tests the quoting. The first tests compare
// the exact text of single rebuilders, the next ones the text NewInstanceParameters puts together,
// and the last ones parse that text again and compare flags and recorded values. The trace
// switches are static state outside the parsed object, so the fixture clears them around each
// test.
std::unique_ptr<CCmdLine> Parse(const std::vector<CString>& args) {
  auto cmdLine = std::make_unique<CCmdLine>();
  platform::ui::ParseCommandLine(*cmdLine, args);
  return cmdLine;
}

// Rebuilt text has to come through here and not through Parse, which would take quotes and blanks
// as part of one value.
std::unique_ptr<CCmdLine> ParseText(const CString& text) { return Parse(platform::shell::SplitArguments(text)); }

class CmdLineArgsTest : public testing::Test {
 protected:
  void SetUp() override { CCmdLine::SetTraceSwitches(FALSE, FALSE); }
  void TearDown() override { CCmdLine::SetTraceSwitches(FALSE, FALSE); }
};

TEST_F(CmdLineArgsTest, EachRebuilderWritesItsOption) {
  using Rebuilder = CString (*)(const CCmdLine&);
  // Fits the rebuilders that need nothing but the parsed options; NoTrace, ZoomRectangle and
  // NewInstanceParameters have other parameters and get tests of their own.
  struct Row {
    std::vector<CString> args;
    Rebuilder rebuild;
    const char16_t* text;
  };
  const Row rows[] = {
      {{u"-topmost"}, &CCmdLineArgs::Layout, u""},
      {{u"-layout", u"my.tb2"}, &CCmdLineArgs::Layout, u" -layout my.tb2"},
      {{u"-layout"}, &CCmdLineArgs::Layout, u" -layout \"\""},
      {{u"-logoutonce:ALL"}, &CCmdLineArgs::LogoutOnce, u" -logoutonce:all"},
      {{u"-closeonce"}, &CCmdLineArgs::CloseOnce, u" -closeonce:"},
      {{u"-closeonce:North Bay"}, &CCmdLineArgs::CloseOnce, u" -closeonce:\"north bay\""},
      {{u"-logoutscript", u"C:\\out dir\\"}, &CCmdLineArgs::LogoutScript, u" -logoutscript \"C:\\out dir\\\\\""},
      {{u"-setlogin", u"OPERATOR", u"DEMO"}, &CCmdLineArgs::SetLogin, u" -setlogin OPERATOR DEMO"},
      {{u"-setlogin"}, &CCmdLineArgs::SetLogin, u" -setlogin"},
      {{u"-setlogin", u"", u"DEMO"}, &CCmdLineArgs::SetLogin, u" -setlogin \"\" DEMO"},  // the application alone
      {{u"-logoutduration:x"}, &CCmdLineArgs::LogoutDuration, u" -logoutduration:closeskylet"},
      {{u"-sdown:CloseTSSession"}, &CCmdLineArgs::Sdown, u" -sdown:closetssession"},
      {{u"-scold:C:\\run it.bat"}, &CCmdLineArgs::Scold, u" -scold:\"c:\\run it.bat\""},
      {{u"-checkpgchange:0"}, &CCmdLineArgs::CheckPgChange, u" -checkpgchange:0"},
      {{u"-checkpgcycle:yes"}, &CCmdLineArgs::CheckPgCycle, u" -checkpgcycle:1"},
      {{u"-memcheck:leaks"}, &CCmdLineArgs::MemCheck, u" -memcheck:LEAKS"},
      {{u"-debuglevel"}, &CCmdLineArgs::DebugLevel, u" -debuglevel:0"},
      {{u"-notify"}, &CCmdLineArgs::Notify, u" -notify"},
      {{u"-notify:77"}, &CCmdLineArgs::Notify, u" -notify:77"},
      {{u"-closewindow"}, &CCmdLineArgs::CloseWindow, u" -closewindow"},
      {{u"-closewindow:4711,0"}, &CCmdLineArgs::CloseWindow, u" -closewindow:4711,0"},
      {{u"-closewindow:,0"}, &CCmdLineArgs::CloseWindow, u" -closewindow"},
      {{u"-loginrunvso:t.vso,obj"}, &CCmdLineArgs::LoginRunVso, u" -loginrunvso:t.vso,obj,0,-1"},
      {{u"-loginrunvso:t.vso,obj,1,2,a b"}, &CCmdLineArgs::LoginRunVso, u" -loginrunvso:\"t.vso,obj,1,2,a b\""},
      {{u"-loginrunvso:t.vso,,1"}, &CCmdLineArgs::LoginRunVso, u" -loginrunvso:t.vso,,1,-1"},  // the object empty
      {{u"-loginruntoolid:mytool"}, &CCmdLineArgs::LoginRunToolId, u" -loginruntoolid:mytool,-1"},
      {{u"-pgview:tooltips=1"}, &CCmdLineArgs::PgView, u" -pgview:tooltips=1"},
      {{u"-pgview:layermask=7;tooltips=0;borderstyle=1;urltarget=_top"},
       &CCmdLineArgs::PgView,
       u" -pgview:tooltips=0;urltarget=_top;borderstyle=1;layermask=7"},
      {{u"-locate_object:ix=3;oi=obj;zoomlevel=2"},
       &CCmdLineArgs::LocateObject,
       u" -locate_object:oi=obj;ix=3;zoomlevel=2"},
      {{u"-locate_object:zoomlevel=2"}, &CCmdLineArgs::LocateObject, u""},
      {{u"-display:1,2,3,4"}, &CCmdLineArgs::Display, u" -display:1,2,3,4"},
      {{u"-display:1,2"}, &CCmdLineArgs::Display, u""},
      {{u"-session:Night shift"}, &CCmdLineArgs::Session, u" -session:\"night shift\""},
      {{u"-loginscript", u"in.kepl"}, &CCmdLineArgs::LoginScript, u" -loginscript in.kepl"},
      {{u"-loginscriptwithargs", u"in.kepl"}, &CCmdLineArgs::LoginScriptWithArgs, u" -loginscriptwithargs in.kepl"},
  };
  for (const Row& row : rows) {
    const auto c = Parse(row.args);
    SCOPED_TRACE(row.args.front().ToUtf8());
    EXPECT_EQ(CString(row.text), row.rebuild(*c));
  }
}

TEST_F(CmdLineArgsTest, TraceSwitchesAreHandedOn) {
  EXPECT_EQ(CString(), CCmdLineArgs::Debug(*Parse({u"-topmost"})));
  const auto debug = Parse({u"-debug"});
  EXPECT_EQ(CString(u" -debug"), CCmdLineArgs::Debug(*debug));
  EXPECT_EQ(CString(u" -debug:12"), CCmdLineArgs::Debug(*Parse({u"-debug:12"})));
  // The -debug parses above changed the static switches, so they are cleared before -notrace is
  // tried alone.
  CCmdLine::SetTraceSwitches(FALSE, FALSE);
  // The parsed object can be dropped, because NoTrace reads the static switches; the text after
  // the colon is not handed on.
  Parse({u"-notrace:12"});
  EXPECT_EQ(CString(u" -notrace"), CCmdLineArgs::NoTrace());
}

TEST_F(CmdLineArgsTest, NewInstanceTextCarriesTheOptionsButNeverThePassword) {
  // The three values after -login are the user, the password and the application; none of them may
  // appear in the result.
  const auto c = Parse({u"-login", u"u", u"Op-secret1", u"APPL", u"-topmost", u"-lang:DE", u"-windowname:North Bay"});
  const CString text = CCmdLineArgs::NewInstanceParameters(*c, 90503007, CString(), CString(), FALSE);
  // The login is replaced by -loginonce at the end, after the instance id. The language and window
  // name come out in lower case, and the name is quoted for its blank.
  EXPECT_EQ(CString(u" -topmost -lang:de -windowname:\"north bay\" -instanceid:90503007 -loginonce"), text);
  EXPECT_EQ(-1, text.Find(u"Op-secret1"));
}

TEST_F(CmdLineArgsTest, StartDisplayWithAndWithoutTheRecordedOne) {
  const auto recorded = Parse({u"C:\\my plant\\main.v", u"-ll:1,2", u"-ur:3,4", u"-locate_object:oi=b1"});
  // With TRUE the recorded display is written after the instance id, followed by its zoom
  // rectangle and the object to locate. The coordinate system is spelled out as world although it
  // was not given.
  EXPECT_THAT(CCmdLineArgs::NewInstanceParameters(*recorded, 7, CString(), CString(), TRUE).qstr().toStdString(),
              testing::EndsWith(" -instanceid:7 \"C:\\my plant\\main.v\" -coordsys:world -ll:1,2 -ur:3,4"
                                " -locate_object:oi=b1 -loginonce"));
  const auto list = Parse({u"EVENTLIST", u"My Preset", u"-pid"});
  // With FALSE the display type and preset passed by the caller are written instead, with quotes
  // around the preset for its blank.
  EXPECT_EQ(CString(u" -pid -instanceid:7 EVENTLIST \"My Preset\" -loginonce"),
            CCmdLineArgs::NewInstanceParameters(*list, 7, u"EVENTLIST", u"My Preset", FALSE));
  // A display or preconfiguration that stood in the login range (it may be a password typed in another
  // place) stays off the command line every user can read; the options that go with it are kept.
  const auto hiddenDisplay = Parse({u"-login", u"OPERATOR", u"Op-pass1", u"Sec1.v", u"DEMO", u"-ll:1,2", u"-ur:3,4"});
  // Makes sure the parser did take this word as the start display; otherwise its absence below
  // would prove nothing.
  ASSERT_EQ(CString(u"Sec1.v"), hiddenDisplay->GetStartDisplay());
  EXPECT_EQ(CString(u" -instanceid:7 -coordsys:world -ll:1,2 -ur:3,4 -loginonce"),
            CCmdLineArgs::NewInstanceParameters(*hiddenDisplay, 7, CString(), CString(), TRUE));
  const auto hiddenPreset = Parse({u"-login", u"EVENTLIST", u"Sec2pw", u"OPERATOR", u"Op-pass1", u"DEMO"});
  ASSERT_EQ(CString(u"Sec2pw"), hiddenPreset->GetStartDisplayArgument());
  // The preset is left out even though the caller passes it in; only the display type remains.
  EXPECT_EQ(CString(u" -instanceid:7 EVENTLIST -loginonce"),
            CCmdLineArgs::NewInstanceParameters(*hiddenPreset, 7, u"EVENTLIST", u"Sec2pw", FALSE));
}

TEST_F(CmdLineArgsTest, ZoomRectangleInItsThreeForms) {
  const auto screen = Parse({u"-ll:10,20", u"-ur:30,40", u"-coordsys:screen"});
  // With TRUE the corners are written as given together with their coordinate system, so no
  // converter is needed.
  EXPECT_EQ(CString(u" -coordsys:screen -ll:10,20 -ur:30,40"), CCmdLineArgs::ZoomRectangle(*screen, TRUE, nullptr));
  // A converter changes the four coordinates in place and returns whether it succeeded.
  const auto toWorld = [](LONG& x1, LONG& y1, LONG& x2, LONG& y2) {
    x1 *= 2, y1 *= 2, x2 *= 2, y2 *= 2;
    return TRUE;
  };
  // The corners 10,20 and 30,40 are doubled to 20,40 and 60,80, and the coordinate system is no
  // longer written.
  EXPECT_EQ(CString(u" -ll:20,40 -ur:60,80"), CCmdLineArgs::ZoomRectangle(*screen, FALSE, toWorld));
  const auto cannot = [](LONG&, LONG&, LONG&, LONG&) { return FALSE; };
  // Screen corners that cannot be converted are dropped altogether, not written unconverted.
  EXPECT_EQ(CString(), CCmdLineArgs::ZoomRectangle(*screen, FALSE, cannot));
  const auto world = Parse({u"-ll:10,20", u"-ur:30,40"});
  // World corners need no conversion, so the failing converter makes no difference.
  EXPECT_EQ(CString(u" -ll:10,20 -ur:30,40"), CCmdLineArgs::ZoomRectangle(*world, FALSE, cannot));
  // One corner without its numbers makes the whole rectangle void.
  EXPECT_EQ(CString(), CCmdLineArgs::ZoomRectangle(*Parse({u"-ll:10,20", u"-ur"}), TRUE, nullptr));
}

// Every recorded value that a new instance gets back.
QStringList Snapshot(const CCmdLine& c) {
  QStringList out;
// The cast lets flags, numbers and enumeration values share one macro, and the field's name in the
// text shows which value differs when a comparison fails.
#define KEEP(field) out << QString("%1=%2").arg(#field).arg(static_cast<long long>(c.field))
// Both texts go into a single arg call, so a percent sign followed by a digit inside a value is
// not taken for a marker.
#define KEEP_TEXT(field) out << QString("%1=%2").arg(#field, c.field.qstr())
  // A field missing from this list is not compared by the round trip, so a newly handed-on option
  // needs its fields here.
  KEEP_TEXT(m_startDisplay);
  KEEP_TEXT(m_startDisplayArg);
  KEEP(m_startDisplayGiven);
  KEEP(m_processDisplay);
  KEEP_TEXT(m_setLoginUser);
  KEEP_TEXT(m_setLoginApplication);
  KEEP(m_setLogin);
  KEEP(m_layout);
  KEEP_TEXT(m_layoutFile);
  KEEP(m_loginScript);
  KEEP(m_loginScriptWithArgs);
  KEEP_TEXT(m_loginScriptFile);
  KEEP(m_logoutScript);
  KEEP_TEXT(m_logoutScriptFile);
  KEEP(m_x1), KEEP(m_y1), KEEP(m_x2), KEEP(m_y2), KEEP(m_coordSys);
  KEEP(m_displayX), KEEP(m_displayY), KEEP(m_displayWidth), KEEP(m_displayHeight);
  KEEP_TEXT(m_displayModeText);
  KEEP(m_debugLevelValue);
  KEEP_TEXT(m_memCheckText);
  KEEP(m_notify), KEEP(m_notifyProcessId);
  KEEP(m_closeWindowPid), KEEP(m_closeWindowFlag);
  KEEP(m_logoutOnce), KEEP(m_closeOnce), KEEP(m_onceAll);
  KEEP_TEXT(m_onceTarget);
  KEEP_TEXT(m_logoutDurationAction);
  KEEP_TEXT(m_stopActionText);
  KEEP_TEXT(m_coldActionFile);
  KEEP(m_checkPgChangeValue), KEEP(m_checkPgCycleValue);
  KEEP_TEXT(m_runVsoFile);
  KEEP_TEXT(m_runVsoObject);
  KEEP(m_runVsoLookAndFeel), KEEP(m_runVsoSize);
  KEEP_TEXT(m_runVsoCustom);
  KEEP_TEXT(m_runToolId);
  KEEP(m_runToolSize);
  KEEP_TEXT(m_windowName);
  KEEP_TEXT(m_title);
  KEEP_TEXT(m_activate);
  KEEP_TEXT(m_parent);
  KEEP_TEXT(m_sessionName);
  KEEP_TEXT(m_langCode);
  KEEP_TEXT(m_userLangCode);
  KEEP_TEXT(m_locateOi);
  KEEP_TEXT(m_locateIx);
  KEEP(m_locateZoomLevel);
  KEEP(m_topmost), KEEP(m_noSplash), KEEP(m_light), KEEP(m_disableTouchPan);
  for (int i = 0; i < CCmdLine::kPgViewKeyCount; ++i) {
    // Only keys that were given add an entry, so a key lost or gained on the way changes the
    // length of the list.
    if (c.m_pgViewGiven[i]) out << c.PgViewValueText(static_cast<CCmdLine::PgViewKey>(i)).qstr();
  }
#undef KEEP
#undef KEEP_TEXT
  return out;
}

// Each plain word sets its own flag and no other. The words a new instance keeps are written for it and read
// back as the same flag; a start of its own (a version print, a touch run, a wait) is never handed on.
TEST_F(CmdLineArgsTest, EveryPlainWordSetsItsFlagAndTheKeptOnesComeBack) {
  const std::vector<CString> startsOfTheirOwn = {u"-version", u"-touch", u"-wait", u"-lumen", u"-updateicons",
                                                 u"-refreshcat"};
  for (const CCmdLineFlagWord& w : kCmdLineFlagWords) {
    const CString word = CString(u"-") + w.word;
    const std::string name = word.qstr().toStdString();
    const auto parsed = Parse({word});
    // The count includes the word itself, so 1 means that no other word uses the same flag.
    EXPECT_EQ(std::count_if(std::begin(kCmdLineFlagWords), std::end(kCmdLineFlagWords),
                            [&w](const CCmdLineFlagWord& other) { return other.flag == w.flag; }),
              1)
        << name << " shares its flag";
    for (const CCmdLineFlagWord& other : kCmdLineFlagWords) {
      // Reads the flag through its member pointer: TRUE is expected for the word that was parsed
      // and FALSE for the rest of the table.
      EXPECT_EQ((*parsed).*(other.flag), other.flag == w.flag ? TRUE : FALSE) << name << ", " << QString::fromUtf16(other.word).toStdString();
    }
    const CString text = CCmdLineArgs::NewInstanceParameters(*parsed, 1, CString(), CString(), FALSE);
    const std::vector<CString> args = platform::shell::SplitArguments(text);
    // Compares whole arguments after splitting, since a search in the text could also hit a longer
    // word that begins the same way.
    const bool written = std::find(args.begin(), args.end(), word) != args.end();
    // A word that is not passed on is checked further only if it is in the list above.
    if (w.passedOn) {
      EXPECT_TRUE(written) << name;
      EXPECT_EQ((*ParseText(text)).*(w.flag), TRUE) << name;
    }
    if (std::find(startsOfTheirOwn.begin(), startsOfTheirOwn.end(), word) != startsOfTheirOwn.end()) {
      EXPECT_FALSE(w.passedOn) << name;
      EXPECT_FALSE(written) << name;
    }
  }
}

TEST_F(CmdLineArgsTest, NewInstanceReadsEveryValueBackExactly) {
  // The display before -setlogin: in its range it would be hidden, and left out for the new instance.
  const auto first = Parse({
      u"C:\\My Plant\\main.v", u"-ll:1,2", u"-ur:-3,4", u"-coordsys:screen",
      u"-topmost", u"-nosplash", u"-light", u"-disabletouchpan",
      u"-layout", u"C:\\Layouts dir\\",
      u"-logoutonce:North Bay",
      u"-logoutscript", u"C:\\scripts\\out \"x\".kepl",
      u"-setlogin", u"Op Erator", u"DE\\\"MO",
      u"-logoutduration:closetssession", u"-sdown:x", u"-scold:C:\\run dir\\cold \"now\".bat\\",
      u"-checkpgchange:0", u"-checkpgcycle:1", u"-memcheck:Leaks \"all\"", u"-debuglevel:3",
      u"-notify:77", u"-closewindow:4711,0",
      u"-loginrunvso:tool dir\\a.vso,obj 1,1,2,say \"hi\" \\",
      u"-loginruntoolid:my tool,3",
      u"-pgview:tooltips=1;commandstream=run \"x\" \\;updateperiod=1500;borderstyle=1",
      u"-lang:DE", u"-userlang:FR", u"-windowname:North \"Bay\" \\", u"-title:Say \"hi\" \\ there\\",
      u"-activate:ALARMLIST_TEMP2", u"-parent:Main \\",
      u"-displaymode:pan",
      u"-locate_object:oi=obj 1;ix=2;zoomlevel=3",
      u"-display:10,20,300,400", u"-session:Night \"shift\"",
      u"-loginscriptwithargs", u"C:\\scripts\\in dir\\",
  });
  // Checked first, because two equally failed parses could give equal snapshots.
  ASSERT_FALSE(first->m_error);
  // The inner quotes and the trailing backslash must already be recorded unchanged, or the
  // comparison below would start from a damaged value.
  ASSERT_EQ(CString(u"Say \"hi\" \\ there\\"), first->m_title);
  // TRUE writes the recorded display, which the snapshot compares along with the options.
  const CString text = CCmdLineArgs::NewInstanceParameters(*first, 4242, CString(), CString(), TRUE);
  const auto second = ParseText(text);
  EXPECT_FALSE(second->m_error);
  EXPECT_EQ(Snapshot(*first), Snapshot(*second));
  // These fields are not in the snapshot because the rebuilt text adds them: the first command
  // line had neither a one-time login nor an instance id.
  EXPECT_TRUE(second->m_loginOnce);
  EXPECT_TRUE(second->m_instanceIdGiven);
  EXPECT_EQ(4242, second->m_instanceId);
}

}  // namespace
