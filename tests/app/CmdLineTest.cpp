// The recorded command line: each option form, the fixed order in which words are tried (a value can
// decide the match), lower-casing, the positional collectors, keyed lists, numbers, the login values and
// the refused combinations. Arguments are given as one text and split by the other platform's rules.

#include "app/CmdLine.h"
#include "platform/trace/Trace.h"
#include "platform/ui/CommandLineInfo.h"

#include <gmock/gmock.h>

#include <QFile>
#include <QTemporaryFile>

#include <functional>
#include <memory>

#include <unistd.h>

namespace {

std::unique_ptr<CCmdLine> Parse(const char* text) {
  auto cmdLine = std::make_unique<CCmdLine>();
  platform::ui::ParseCommandLineText(*cmdLine, CString(text));
  return cmdLine;
}

class CmdLineTest : public testing::Test {
 protected:
  void SetUp() override { CCmdLine::SetTraceSwitches(FALSE, FALSE); }
  void TearDown() override { CCmdLine::SetTraceSwitches(FALSE, FALSE); }
};

struct Case {
  const char* args;
  std::function<void(const CCmdLine&)> check;
};

void RunCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    CCmdLine::SetTraceSwitches(FALSE, FALSE);
    c.check(*Parse(c.args));
  }
}

TEST_F(CmdLineTest, OptionWordsAreTriedInTheirOrderAndTheFirstMatchDecides) {
  RunCases({
      {"-title:\"Main display\"",
       [](const CCmdLine& c) {  // "display" is tried before "title"
         EXPECT_TRUE(c.m_display);
         EXPECT_EQ(0, c.m_titleGiven);
         EXPECT_FALSE(c.m_error);
       }},
      {"-windowname:lang",
       [](const CCmdLine& c) {  // the language words come first and neither accepts it
         EXPECT_EQ(0, c.m_windowNameGiven);
         EXPECT_FALSE(c.m_lang);
         EXPECT_FALSE(c.m_userLang);
         EXPECT_FALSE(c.m_error);
       }},
      {"-xcloseonce -xlang:de -xdisplaymode:zoom",
       [](const CCmdLine& c) {
         EXPECT_FALSE(c.m_closeOnce);
         EXPECT_FALSE(c.m_lang);
         EXPECT_FALSE(c.m_displayMode);
         EXPECT_FALSE(c.m_display);  // "displaymode" decided, so "display" was never tried
         EXPECT_FALSE(c.m_error);
       }},
      {"-childwindow", [](const CCmdLine& c) { EXPECT_FALSE(c.m_error); }},
      {"-nosuchoption -topmost",
       [](const CCmdLine& c) {  // the error stays, later options are still recorded
         EXPECT_TRUE(c.m_error);
         EXPECT_TRUE(c.m_topmost);
       }},
      {"-TopMost /NOBORDER -Light -version -touch -wait -lumen",
       [](const CCmdLine& c) {
         EXPECT_TRUE(c.m_topmost && c.m_noBorder && c.m_light && c.m_version && c.m_touch && c.m_wait && c.m_lumen);
         EXPECT_TRUE(c.m_anyOption);
       }},
      {"-topmostx", [](const CCmdLine& c) { EXPECT_TRUE(c.m_error); }},
  });
}

TEST_F(CmdLineTest, ValuesAreLowerCasedExceptTitleActivateAndParent) {
  const auto c = Parse(
      "-lang:DE -USERLANG:FR -windowname:North -title:\"Bay One\" -activate:ALARMLIST_TEMP1 -parent:Main "
      "-session:Night -scold:C:\\Run.BAT -memcheck:abc");
  EXPECT_TRUE(c->m_lang);
  EXPECT_EQ(CString(u"de"), c->GetLang());
  EXPECT_TRUE(c->m_userLang);
  EXPECT_EQ(CString(u"fr"), c->m_userLangCode);
  EXPECT_EQ(CString(u"north"), c->GetWindowName());
  EXPECT_EQ(CString(u"Bay One"), c->m_title);
  EXPECT_EQ(CString(u"ALARMLIST_TEMP1"), c->m_activate);
  EXPECT_EQ(CString(u"Main"), c->m_parent);
  EXPECT_EQ(CString(u"night"), c->m_sessionName);
  EXPECT_EQ(CString(u"c:\\run.bat"), c->m_coldActionFile);
  EXPECT_EQ(CString(u"ABC"), c->m_memCheckText);  // kept in upper case
  EXPECT_FALSE(c->m_error);

  const auto onlyUser = Parse("-userlang:DE");
  EXPECT_FALSE(onlyUser->m_lang);
  EXPECT_EQ(CString(u"de"), onlyUser->m_userLangCode);
  EXPECT_EQ(CString(u"fr"), Parse("-lang:de -lang:fr")->GetLang());  // a repeated value: the last one
}

// Option words match by ASCII letter case alone, as the first step reads the login options; values keep
// their lower-casing beyond ASCII, but nothing outside ASCII turns into a letter of a word.
TEST_F(CmdLineTest, OptionWordsFoldAsciiLettersAlone) {
  RunCases({
      {"-TOPMOST -CheckPgChange:0",
       [](const CCmdLine& c) {
         EXPECT_TRUE(c.m_topmost && c.m_checkPgChange);
         EXPECT_FALSE(c.m_error);
       }},
      {"-chec\u212Apgchange:0",  // a Kelvin sign, whose small letter is "k"
       [](const CCmdLine& c) {
         EXPECT_FALSE(c.m_checkPgChange);
         EXPECT_TRUE(c.m_error);
       }},
      {"-T\u0130TLE:x", [](const CCmdLine& c) { EXPECT_TRUE(c.m_error && !c.m_titleGiven); }},
      {"-windowname:N\u00D6RTH PROCESS",
       [](const CCmdLine& c) {
         EXPECT_EQ(CString(u"n\u00F6rth"), c.GetWindowName());
         EXPECT_TRUE(c.m_processDisplay);
       }},
      {"PROC\u0130SS bay.V", [](const CCmdLine& c) {
         EXPECT_FALSE(c.m_processDisplay);
         EXPECT_EQ(CString(u"bay.V"), c.GetStartDisplay());
       }},
  });
}

TEST_F(CmdLineTest, CornersWindowGeometryAndNumbers) {
  RunCases({
      {"-LL:10,20 -ur:30,40",
       [](const CCmdLine& c) {
         LONG x1 = 0, y1 = 0, x2 = 0, y2 = 0;
         ASSERT_TRUE(c.GetZoomRectangle(x1, y1, x2, y2));
         EXPECT_EQ(std::vector<LONG>({10, 20, 30, 40}), std::vector<LONG>({x1, y1, x2, y2}));
         EXPECT_EQ(CCmdLine::kWorldCoordinates, c.GetCoordSys());
       }},
      {"-ll -ur:1,2",
       [](const CCmdLine& c) {
         EXPECT_TRUE(c.m_ll);
         EXPECT_FALSE(c.m_x1Given);
         EXPECT_FALSE(c.HasZoomRectangle());
       }},
      {"-ll:-5,+7 -coordsys:screen",
       [](const CCmdLine& c) {
         EXPECT_EQ(-5, c.m_x1);
         EXPECT_EQ(7, c.m_y1);
         EXPECT_EQ(CCmdLine::kScreenCoordinates, c.GetCoordSys());
       }},
      {"-display:10,20",
       [](const CCmdLine& c) {
         EXPECT_TRUE(c.m_displayXGiven && c.m_displayYGiven);
         EXPECT_FALSE(c.m_displayWidthGiven);
         LONG x = 0, y = 0;
         EXPECT_FALSE(c.GetDisplayPosition(x, y));  // used only with all four values
       }},
      {"-display:1234567890,5,,7",
       [](const CCmdLine& c) {
         EXPECT_EQ(123456789, c.m_displayX);  // cut to nine characters
         EXPECT_FALSE(c.m_displayWidthGiven);
         EXPECT_TRUE(c.m_displayHeightGiven);
       }},
      {"-display:1,2,3,4,5",
       [](const CCmdLine& c) {
         LONG w = 0, h = 0;
         ASSERT_TRUE(c.GetDisplaySize(w, h));
         EXPECT_EQ(3, w);
         EXPECT_EQ(4, h);  // "4,5" read as a number stops at the comma
       }},
      {"-display", [](const CCmdLine& c) { EXPECT_TRUE(c.m_display && !c.m_displayXGiven); }},
      {"-debuglevel", [](const CCmdLine& c) { EXPECT_TRUE(c.m_debugLevel); }},
      {"-debuglevel:-3", [](const CCmdLine& c) { EXPECT_EQ(-3, c.m_debugLevelValue); }},
      {"-instanceid:1234", [](const CCmdLine& c) { EXPECT_TRUE(c.m_instanceIdGiven && c.m_instanceId == 1234); }},
      {"-instanceid:", [](const CCmdLine& c) { EXPECT_FALSE(c.m_instanceIdGiven); }},
      {"-closewindow:4711,0",
       [](const CCmdLine& c) {
         EXPECT_TRUE(c.m_closeWindowPidGiven && c.m_closeWindowFlagGiven);
         EXPECT_EQ(4711, c.m_closeWindowPid);
         EXPECT_EQ(0, c.m_closeWindowFlag);
       }},
      {"-closewindow",
       [](const CCmdLine& c) {
         EXPECT_TRUE(c.m_closeWindow);
         EXPECT_FALSE(c.m_closeWindowPidGiven);
         EXPECT_EQ(1, c.m_closeWindowFlag);
       }},
  });
}

TEST_F(CmdLineTest, RequestsEventsAndChecks) {
  RunCases({
      {"-closeonce", [](const CCmdLine& c) { EXPECT_TRUE(c.m_closeOnce && !c.m_onceAll && c.m_onceTarget.IsEmpty()); }},
      {"-closeonce:", [](const CCmdLine& c) { EXPECT_TRUE(c.m_closeOnce && !c.m_onceAll && c.m_onceTarget.IsEmpty()); }},
      {"-closeonce:ALL", [](const CCmdLine& c) { EXPECT_TRUE(c.m_closeOnce && c.m_onceAll); }},
      {"-logoutonce:\" North \"",
       [](const CCmdLine& c) {
         EXPECT_TRUE(c.m_logoutOnce);
         EXPECT_EQ(CString(u"north"), c.m_onceTarget);
       }},
      {"-logoutduration:anything", [](const CCmdLine& c) { EXPECT_EQ(CString(u"closeskylet"), c.m_logoutDurationAction); }},
      {"-logoutduration:CLOSETSSESSION",
       [](const CCmdLine& c) { EXPECT_EQ(CString(u"closetssession"), c.m_logoutDurationAction); }},
      {"-logoutduration", [](const CCmdLine& c) { EXPECT_FALSE(c.m_logoutDuration); }},
      {"-sdown:closetssession", [](const CCmdLine& c) { EXPECT_EQ(CString(u"closetssession"), c.m_stopActionText); }},
      {"-checkpgchange:0 -checkpgcycle:x",
       [](const CCmdLine& c) {
         EXPECT_TRUE(c.m_checkPgChange && c.m_checkPgCycle);
         EXPECT_EQ(0, c.m_checkPgChangeValue);
         EXPECT_EQ(1, c.m_checkPgCycleValue);
       }},
      {"-displaymode:ZOOM", [](const CCmdLine& c) { EXPECT_EQ(CString(u"zoom"), c.m_displayModeText); }},
  });
}

TEST_F(CmdLineTest, LoginRunValues) {
  RunCases({
      {"\"-loginrunvso:tool.vso,Obj,1,3,say \\\"Hi\\\",twice\"",
       [](const CCmdLine& c) {
         EXPECT_EQ(CString(u"tool.vso"), c.GetLoginRunVsoFile());
         EXPECT_EQ(CString(u"obj"), c.m_runVsoObject);
         EXPECT_EQ(1, c.m_runVsoLookAndFeel);
         EXPECT_EQ(3, c.m_runVsoSize);
         EXPECT_EQ(CString(u"say \"hi\",twice"), c.m_runVsoCustom);  // commas and quotes included
       }},
      {"\"-loginrunvso:tool.vso,obj,0,12,a,b\"",
       [](const CCmdLine& c) {
         EXPECT_EQ(-1, c.m_runVsoSize);  // two characters: ignored
         EXPECT_EQ(CString(u"a,b"), c.m_runVsoCustom);
         EXPECT_FALSE(c.m_error);
       }},
      {"-loginrunvso:tool.vso,obj", [](const CCmdLine& c) { EXPECT_EQ(CString(u"obj"), c.m_runVsoObject); }},
      {"-loginrunvso", [](const CCmdLine& c) { EXPECT_TRUE(c.m_runVso && !c.m_error); }},
      {"-loginrunvso:tool.vso", [](const CCmdLine& c) { EXPECT_TRUE(c.m_error); }},
      {"-loginrunvso:,obj", [](const CCmdLine& c) { EXPECT_TRUE(c.m_error); }},
      {"-loginrunvso:tool.vso,obj,1,5", [](const CCmdLine& c) { EXPECT_TRUE(c.m_error); }},
      {"-loginruntoolid:mytool,5", [](const CCmdLine& c) { EXPECT_TRUE(c.m_error); }},
      {"-loginruntoolid:mytool,x", [](const CCmdLine& c) { EXPECT_TRUE(c.m_error); }},
      {"-loginruntoolid:mytool,12",
       [](const CCmdLine& c) {
         EXPECT_EQ(CString(u"mytool"), c.GetLoginRunToolId());
         EXPECT_EQ(-1, c.m_runToolSize);
         EXPECT_FALSE(c.m_error);
       }},
      {"-loginruntoolid:MyTool,4", [](const CCmdLine& c) { EXPECT_EQ(4, c.m_runToolSize); }},
      {"-loginruntoolid:", [](const CCmdLine& c) { EXPECT_TRUE(c.m_error); }},
  });
}

TEST_F(CmdLineTest, CustomValueQuotedForTheTool) {
  CCmdLine c;
  EXPECT_EQ(CString(), c.GetLoginRunVsoCustom(TRUE));
  const std::pair<const char16_t*, const char16_t*> rows[] = {
      {u"a\"b", u"\"a\\\"b\""}, {u"plain", u"\"plain\""}, {u"\"opened", u"\"opened\""}, {u"\"both\"", u"\"both\""}};
  for (const auto& row : rows) {
    c.m_runVsoCustom = row.first;
    EXPECT_EQ(CString(row.second), c.GetLoginRunVsoCustom(TRUE));
    EXPECT_EQ(CString(row.first), c.GetLoginRunVsoCustom(FALSE));
  }
}

TEST_F(CmdLineTest, KeyedListsTakeTheFirstOccurrenceOfAKey) {
  RunCases({
      {"-pgview:tooltips=2;linestylemode=0",
       [](const CCmdLine& c) {
         EXPECT_FALSE(c.m_pgViewGiven[CCmdLine::kTooltips]);
         EXPECT_FALSE(c.m_pgViewGiven[CCmdLine::kLineStyleMode]);
       }},
      {"-pgview:anchorname=ab;anchor=2",
       [](const CCmdLine& c) {
         EXPECT_EQ(CString(u"ab"), c.m_pgView.anchorName);
         EXPECT_FALSE(c.m_pgViewGiven[CCmdLine::kAnchor]);  // "anchor" first occurs in "anchorname"
       }},
      {"-pgview:reloadcommandstream=1;commandstream=abc",
       [](const CCmdLine& c) { EXPECT_EQ(CString(u"1"), c.m_pgView.commandStream); }},
      {"-PGVIEW:UpdatePeriod=1500;blinkcheckperiod=1234567890;borderstyle=1;tooltips=x",
       [](const CCmdLine& c) {
         EXPECT_EQ(1500, c.m_pgView.updatePeriod);
         EXPECT_FALSE(c.m_pgViewGiven[CCmdLine::kBlinkCheckPeriod]);
         EXPECT_EQ(1, c.m_pgView.borderStyle);
         EXPECT_TRUE(c.m_pgViewGiven[CCmdLine::kTooltips]);  // a non-digit counts as 0
         EXPECT_EQ(0, c.m_pgView.tooltips);
       }},
      {"-xpgview:tooltips=1", [](const CCmdLine& c) { EXPECT_FALSE(c.m_pgViewGiven[CCmdLine::kTooltips]); }},
      {"-locate_object:oi=Breaker;ix=3;showdlg=2;zoomlevel=6;zoomauto=3;matchall=2",
       [](const CCmdLine& c) {
         EXPECT_EQ(CString(u"breaker"), c.GetLocateObjectId());
         EXPECT_EQ(CString(u"3"), c.GetLocateObjectIndex());
         EXPECT_FALSE(c.m_locateLnGiven);
         EXPECT_FALSE(c.m_locateShowDlgGiven);    // only "0" or "1"
         EXPECT_FALSE(c.m_locateZoomLevelGiven);  // above 5
         EXPECT_EQ(3, c.m_locateZoomAuto);
         EXPECT_EQ(2, c.m_locateMatchAll);
       }},
  });
  EXPECT_EQ(CString(u"x"), CCmdLine::GetKeyedValue(u"a=1\nb=x;c=2", u"b"));
  EXPECT_EQ(CString(), CCmdLine::GetKeyedValue(u"a=1", u"z"));
}

TEST_F(CmdLineTest, PositionalValuesAndCollectors) {
  RunCases({
      // A value of a login range is never a file of another option: it may be a password, and a file goes
      // on a new window's command line.
      {"-layout -login x",
       [](const CCmdLine& c) {
         EXPECT_TRUE(c.m_layout);
         EXPECT_TRUE(c.GetLayoutFileName().IsEmpty());
         EXPECT_EQ(CString(u"x"), c.m_loginUser);
       }},
      {"-layout -login ENGINEER Engineer-2 DEMO SHIFT night -loginscript -logoutscript s.txt",
       [](const CCmdLine& c) {
         EXPECT_EQ(CString(u"ENGINEER"), c.m_loginUser);
         EXPECT_EQ(CString(u"night"), c.GetLayoutFileName());
         EXPECT_EQ(CString(u"s.txt"), c.m_loginScriptFile);  // night came before the option
         EXPECT_EQ(CString(u"s.txt"), c.m_logoutScriptFile);
       }},
      {"-layout \"\" b", [](const CCmdLine& c) { EXPECT_TRUE(c.m_layout && c.GetLayoutFileName().IsEmpty()); }},
      // Long options of other programs' habit: a mistyped login option, refused.
      {"--login OPERATOR Operator-1 DEMO",
       [](const CCmdLine& c) {
         EXPECT_TRUE(c.m_error);
         EXPECT_FALSE(c.m_login);
         EXPECT_TRUE(c.m_loginUser.IsEmpty() && c.m_strFileName.IsEmpty());
       }},
      {"-/setlogin U", [](const CCmdLine& c) { EXPECT_TRUE(c.m_error && c.m_setLoginUser.IsEmpty()); }},
      {"--loginrunvso:t.vso,o", [](const CCmdLine& c) { EXPECT_TRUE(c.m_error && !c.m_runVso); }},
      {"-layout a -layout b", [](const CCmdLine& c) { EXPECT_EQ(CString(u"a"), c.GetLayoutFileName()); }},
      {"-login u p a -setlogin z", [](const CCmdLine& c) { EXPECT_TRUE(c.m_error); }},
      // -setlogin takes its user and application, -loginonce no value: the file right after an option
      // after them is that option's.
      {"-setlogin OPERATOR DEMO -layout north.tb2",
       [](const CCmdLine& c) {
         EXPECT_EQ(CString(u"OPERATOR"), c.GetSetLoginUserName());
         EXPECT_EQ(CString(u"DEMO"), c.GetSetLoginApplication());
         EXPECT_EQ(CString(u"north.tb2"), c.GetLayoutFileName());
       }},
      {"-loginonce -layout f -loginscript s.cmd",
       [](const CCmdLine& c) {
         EXPECT_TRUE(c.m_loginOnce);
         EXPECT_EQ(CString(u"f"), c.GetLayoutFileName());
         EXPECT_EQ(CString(u"s.cmd"), c.m_loginScriptFile);
       }},
      {"-setlogin U A -loginscript s.cmd -logoutscript o.cmd",
       [](const CCmdLine& c) {
         EXPECT_EQ(CString(u"U"), c.GetSetLoginUserName());
         EXPECT_EQ(CString(u"A"), c.GetSetLoginApplication());
         EXPECT_EQ(CString(u"s.cmd"), c.m_loginScriptFile);
         EXPECT_EQ(CString(u"o.cmd"), c.m_logoutScriptFile);
       }},
      {"-setlogin U -layout f A",
       [](const CCmdLine& c) {
         EXPECT_EQ(CString(u"U"), c.GetSetLoginUserName());
         EXPECT_EQ(CString(u"A"), c.GetSetLoginApplication());
         EXPECT_EQ(CString(u"f"), c.GetLayoutFileName());
       }},
      {"-setlogin OPERATOR DEMO extra",
       [](const CCmdLine& c) {
         EXPECT_EQ(CString(u"OPERATOR"), c.GetSetLoginUserName());
         EXPECT_EQ(CString(u"DEMO"), c.GetSetLoginApplication());
         EXPECT_FALSE(c.IsSetLoginApplicationOnly());
       }},
      {"EVENTLIST \"My Preset\"",
       [](const CCmdLine& c) {
         EXPECT_EQ(CString(u"EVENTLIST"), c.GetStartDisplay());
         EXPECT_EQ(CString(u"My Preset"), c.GetStartDisplayArgument());
       }},
      {"-layout plant.v \"My Preset\"",
       [](const CCmdLine& c) {
         EXPECT_EQ(CString(u"plant.v"), c.GetStartDisplay());
         EXPECT_TRUE(c.GetStartDisplayArgument().IsEmpty());
         EXPECT_EQ(CString(u"My Preset"), c.GetLayoutFileName());
       }},
      {"EVENTLIST -pid Preset", [](const CCmdLine& c) { EXPECT_TRUE(c.GetStartDisplayArgument().IsEmpty()); }},
      {"eventlist", [](const CCmdLine& c) { EXPECT_EQ(CString(u"eventlist"), c.GetStartDisplay()); }},
      {"-layout Process",
       [](const CCmdLine& c) {
         EXPECT_TRUE(c.m_processDisplay);
         EXPECT_EQ(CString(u"Process"), c.GetLayoutFileName());  // still offered to the collectors
       }},
      {"c:\\plant.views\\Main.V",
       [](const CCmdLine& c) {
         EXPECT_TRUE(c.m_startDisplayGiven);
         EXPECT_EQ(CString(u"c:\\plant.views\\Main.V"), c.GetStartDisplay());
       }},
      {"c:\\plant.v\\main.vso", [](const CCmdLine& c) { EXPECT_FALSE(c.m_startDisplayGiven); }},
  });
}

// The -login password is the next positional value after the user, whatever it looks like and whatever
// stands between: it is never a display, a list, a value of another collector or a later login value, and
// the options between keep their effect.
TEST_F(CmdLineTest, TheLoginPasswordIsTakenAtItsPlaceAlone) {
  const auto login = [](const CCmdLine& c, const char16_t* user, const char16_t* password,
                        const char16_t* application) {
    EXPECT_EQ(CString(user), c.m_loginUser);
    EXPECT_EQ(CString(password), c.m_loginPassword);
    EXPECT_EQ(CString(application), c.m_loginApplication);
  };
  RunCases({
      {"-login U -windowname:W1 Sec9.v DEMO",
       [&](const CCmdLine& c) {
         login(c, u"U", u"Sec9.v", u"DEMO");
         EXPECT_TRUE(c.HasCompleteLoginValues());
         EXPECT_FALSE(c.m_startDisplayGiven);
         EXPECT_EQ(CString(u"w1"), c.GetWindowName());
       }},
      {"-login U -windowname:W1 -Sec10 DEMO",
       [&](const CCmdLine& c) {
         login(c, u"U", u"DEMO", u"");
         EXPECT_TRUE(c.m_error);  // -Sec10 is an option no word matches
         EXPECT_EQ(CString(u"w1"), c.GetWindowName());
       }},
      {"-login U EVENTLIST Preset",
       [&](const CCmdLine& c) {
         login(c, u"U", u"EVENTLIST", u"Preset");
         EXPECT_FALSE(c.m_startDisplayGiven);
         EXPECT_TRUE(c.GetStartDisplayArgument().IsEmpty());
       }},
      {"-login U process DEMO",
       [&](const CCmdLine& c) {
         login(c, u"U", u"process", u"DEMO");
         EXPECT_FALSE(c.m_processDisplay);
       }},
      {"-login U P DEMO SHIFT plant.v",
       [&](const CCmdLine& c) {
         login(c, u"U", u"P", u"DEMO");
         EXPECT_EQ(CString(u"SHIFT"), c.m_loginRole);
         EXPECT_EQ(CString(u"plant.v"), c.GetStartDisplay());
       }},
      // Each option takes its own values alone: no -login value is another option's.
      {"-setlogin -layout -login U P",
       [&](const CCmdLine& c) {
         login(c, u"U", u"P", u"");
         EXPECT_TRUE(c.GetLayoutFileName().IsEmpty());
         EXPECT_FALSE(c.m_setLoginUserGiven || c.m_setLoginApplicationGiven);
       }},
      // The value right after a file option is its file, inside a login range too.
      {"-login op -loginscript start.txt",
       [&](const CCmdLine& c) {
         login(c, u"op", u"", u"");
         EXPECT_FALSE(c.m_loginPasswordGiven);
         EXPECT_EQ(CString(u"start.txt"), c.m_loginScriptFile);
       }},
      {"-login op -logoutscript out.cmd Secret APPL",
       [&](const CCmdLine& c) {
         login(c, u"op", u"Secret", u"APPL");
         EXPECT_EQ(CString(u"out.cmd"), c.m_logoutScriptFile);
       }},
      {"-login U P A -login V Q",
       [&](const CCmdLine& c) {
         login(c, u"U", u"P", u"A");
         EXPECT_EQ(CString(u"V"), c.m_loginRole);
       }},
      // A display value is no login value, before the user too.
      {"-login station.v OPERATOR Operator-1 DEMO",
       [&](const CCmdLine& c) {
         login(c, u"OPERATOR", u"Operator-1", u"DEMO");
         EXPECT_EQ(CString(u"station.v"), c.GetStartDisplay());
       }},
      {"-login EVENTLIST Preset U P DEMO",
       [&](const CCmdLine& c) {
         login(c, u"U", u"P", u"DEMO");
         EXPECT_EQ(CString(u"EVENTLIST"), c.GetStartDisplay());
         EXPECT_EQ(CString(u"Preset"), c.GetStartDisplayArgument());
       }},
      {"-login PROCESS U P DEMO -setlogin process",
       [&](const CCmdLine& c) {
         login(c, u"U", u"P", u"DEMO");
         EXPECT_TRUE(c.m_processDisplay);
         EXPECT_FALSE(c.m_setLoginUserGiven);
       }},
  });
}

// Two -login values: a display value in the password's place is the display or list to open after the
// dialog login, and the first value the application; two plain values keep the application alone.
TEST_F(CmdLineTest, TwoLoginValuesWithADisplayNameTheApplicationAndTheDisplay) {
  const struct {
    const char* args;
    const char16_t* display;
    BOOL processDisplay;
  } rows[] = {
      {"-login DEMO C:\\kn\\apl\\DEMO\\PICT\\bay1.v", u"C:\\kn\\apl\\DEMO\\PICT\\bay1.v", FALSE},
      {"-login DEMO -topmost EVENTLIST", u"EVENTLIST", FALSE},
      {"-login DEMO Process", u"", TRUE},
      {"-login DEMO Sec7ret", u"", FALSE},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.args);
    const auto c = Parse(row.args);
    EXPECT_EQ(CString(u"DEMO"), c->GetLoginApplication());
    EXPECT_TRUE(c->GetLoginUserName().IsEmpty());
    EXPECT_TRUE(c->GetLoginPassword().IsEmpty());
    EXPECT_FALSE(c->HasCompleteLoginValues());
    EXPECT_EQ(CString(row.display), c->GetStartDisplay());
    EXPECT_EQ(row.processDisplay, c->m_processDisplay);
    EXPECT_FALSE(c->m_error);
  }
}

// An option that begins with a login word and is no form the parse accepts is refused, whatever a word
// matches in its value; the accepted ones keep their meaning.
TEST_F(CmdLineTest, MistypedLoginOptionsAreRefused) {
  for (const char* mistyped : {"-login:OPERATOR Sec18ret DEMO", "-loginx", "-Login:display", "-setlogin:U APPL",
                               "-LOGINONCEx", "-loginscript:title", "-LOG\u0130N OPERATOR Sec18ret DEMO",
                               "-log\u0130n OPERATOR Sec18ret DEMO", "-SETLOG\u0130N U APPL",
                               "-log\u00EFn:display", "-LOGINRUNVS\u00D6:t.vso,o"}) {
    SCOPED_TRACE(mistyped);
    const auto c = Parse(mistyped);
    EXPECT_EQ(CCmdLine::kParseError, c->GetRefusedCombination());
    EXPECT_FALSE(c->m_login || c->m_setLogin || c->m_display || c->m_titleGiven || c->m_loginUserGiven ||
                 c->m_runVso);
    EXPECT_TRUE(c->GetLoginPassword().IsEmpty());
  }
  // A dash typed for "-" before a login word, and a login option written as an option's value: refused
  // too, and named for the usage text by the option alone.
  const std::pair<const char*, const char16_t*> named[] = {
      {"\u2014login OPERATOR Sec18ret DEMO", u"\u2014login"},
      {"-topmost \u2013LoginOnce", u"\u2013LoginOnce"},
      {"\u2212setlogin U APPL", u"\u2212setlogin"},
      {"\uFF0Dlogin U", u"\uFF0Dlogin"},
      {"-layout:-login OPERATOR Sec18ret DEMO", u"-layout:-login"},
      {"--login OPERATOR", u"--login"},
      {"-login:OPERATOR Sec18ret", u"-login..."},
      {"--loginSec18ret", u"--login..."},
  };
  for (const auto& [args, name] : named) {
    SCOPED_TRACE(args);
    const auto c = Parse(args);
    EXPECT_EQ(CCmdLine::kParseError, c->GetRefusedCombination());
    EXPECT_EQ(CString(name), c->m_mistypedLoginOption);
    EXPECT_FALSE(c->m_login || c->m_setLogin || c->m_loginOnce || c->m_layout || c->m_loginUserGiven);
    EXPECT_TRUE(c->m_strFileName.IsEmpty());
  }
  EXPECT_TRUE(Parse("-loginx -topmost")->m_error);
  EXPECT_TRUE(Parse("\u2014layout \u2014 -topmost")->m_mistypedLoginOption.IsEmpty());
  const std::pair<const char16_t*, const char16_t*> accepted[] = {
      {u"LOGIN", u"login"},           {u"LoginOnce", u"loginonce"}, {u"loginscript", u"loginscript"},
      {u"setlogin", u"setlogin"},     {u"loginscriptwithargs", u"loginscriptwithargs"},
      {u"loginrunvsoX", u"loginrunvso"}, {u"loginruntoolid:tool", u"loginruntoolid"}};
  for (const auto& [text, word] : accepted) EXPECT_EQ(CString(word), CCmdLine::OptionWordOf(text)) << CString(text);
}

TEST_F(CmdLineTest, LoginValuesAreNormalisedWhenRead) {
  const auto one = Parse("-login APPL");
  EXPECT_EQ(CString(u"APPL"), one->GetLoginApplication());
  EXPECT_TRUE(one->GetLoginUserName().IsEmpty());
  EXPECT_TRUE(one->GetLoginRole().IsEmpty());
  EXPECT_FALSE(one->m_loginUserGiven);

  // The second value stands in the password's place: dropped, never taken for the user.
  const auto two = Parse("-login A B");
  EXPECT_TRUE(two->GetLoginUserName().IsEmpty());
  EXPECT_EQ(CString(u"A"), two->GetLoginApplication());
  EXPECT_TRUE(two->GetLoginPassword().IsEmpty());
  EXPECT_FALSE(two->m_loginUserGiven || two->m_loginPasswordGiven);

  const auto four = Parse("-login u p APPL SHIFT");
  EXPECT_EQ(CString(u"u"), four->GetLoginUserName());
  EXPECT_EQ(CString(u"p"), four->GetLoginPassword());
  EXPECT_EQ(CString(u"SHIFT"), four->GetLoginRole());
  four->EmptyLoginPassword();
  EXPECT_TRUE(four->GetLoginPassword().IsEmpty());
  EXPECT_TRUE(four->HasCompleteLoginValues());
  four->ClearLoginValues();
  EXPECT_FALSE(four->m_login || four->m_loginUserGiven || four->HasCompleteLoginValues());
  EXPECT_TRUE(four->GetLoginApplication().IsEmpty());
}

TEST_F(CmdLineTest, RefusedCombinationsInTheirOrder) {
  const std::pair<const char*, CCmdLine::Refusal> rows[] = {
      {"-topmost", CCmdLine::kNotRefused},
      {"-nosuchoption -debug -notrace -noclose -light", CCmdLine::kDebugWithNoTrace},
      {"-nosuchoption -noclose -light", CCmdLine::kNoCloseWithLightOrNoBorder},
      {"-noclose -noborder", CCmdLine::kNoCloseWithLightOrNoBorder},
      {"-login u p a -loginonce -nosuchoption", CCmdLine::kParseError},
      {"-login u p a -loginonce", CCmdLine::kLoginWithLoginOnce},
      {"-login u -setlogin", CCmdLine::kIncompleteLoginWithSetLogin},
      {"-login u p a -setlogin", CCmdLine::kNotRefused},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.first);
    CCmdLine::SetTraceSwitches(FALSE, FALSE);
    EXPECT_EQ(row.second, Parse(row.first)->GetRefusedCombination());
  }
}

TEST_F(CmdLineTest, TraceSwitchesFollowDebugAndNoTrace) {
  const auto debug = Parse("-debug:4711");
  EXPECT_TRUE(CCmdLine::IsTraceOnSwitchSet());
  EXPECT_TRUE(platform::IsTraceOn());
  EXPECT_EQ(4711, debug->m_traceProcessId);
  Parse("-notrace");
  EXPECT_TRUE(CCmdLine::IsTraceOffSwitchSet());
  EXPECT_FALSE(platform::IsTraceOn());
  CCmdLine::SetTraceSwitches(FALSE, FALSE);
  Parse("-xdebug");  // "debug" must begin the option
  EXPECT_FALSE(CCmdLine::IsTraceOnSwitchSet());
}

// Everything this process writes to standard error while `run` runs.
QByteArray CaptureStandardError(const std::function<void()>& run) {
  QTemporaryFile file;
  EXPECT_TRUE(file.open());
  fflush(stderr);
  const int saved = dup(2);
  dup2(file.handle(), 2);
  run();
  fflush(stderr);
  dup2(saved, 2);
  close(saved);
  QFile read(file.fileName());
  read.open(QIODevice::ReadOnly);
  return read.readAll();
}

// No argument of a login range reaches the trace, whatever its place (a password may stand in any of
// them), nor a mistyped login option and what follows it; the options and what stands outside the ranges do.
TEST_F(CmdLineTest, NoArgumentOfALoginRangeReachesTheTrace) {
  const QByteArray traced = CaptureStandardError([] {
    CCmdLine::SetTraceSwitches(TRUE, FALSE);
    Parse("-login OPERATOR Op-secret1 DEMO");
    Parse("-login OPERATOR -windowname:W1 Op-secret2.v DEMO");
    Parse("-login OPERATOR -Op-secret3");
    Parse("-login station.v OPERATOR Op-secret4 DEMO");
    Parse("-login DEMO Op-secret5.v");
    Parse("-login:OPERATOR Op-secret6 -pid DEMO");
    Parse("-login EVENTLIST OPERATOR Op-secret7 DEMO OPERATOR");
    Parse("-setlogin OPERATOR Op-secret8 DEMO");
    Parse("-loginonce OPERATOR Op-secret9 DEMO");
    Parse("-LOG\u0130N OPERATOR Op-secret10 DEMO");
    Parse("\u2014login OPERATOR Op-secret11 DEMO");
    Parse("-layout:-login OPERATOR Op-secret12 DEMO");
    CCmdLine::SetTraceSwitches(FALSE, FALSE);
  });
  EXPECT_EQ(traced.count("arg:login\n"), 6);
  for (const char* shown : {"arg:setlogin\n", "arg:loginonce\n", "arg:station.v\n", "arg:EVENTLIST\n"}) {
    EXPECT_TRUE(traced.contains(shown)) << shown;
  }
  EXPECT_EQ(traced.count("arg:<hidden>"), 40);
  for (const char* hidden : {"Op-secret", "OPERATOR", "DEMO", "windowname", "LOG"}) {
    EXPECT_FALSE(traced.contains(hidden)) << hidden;
  }
}

// The process id of -debug:, -notrace: and -notify: is the whole value after the first ":": digits that make
// a number a process can have. Any other value leaves no id and refuses the start, which names the first such
// option as typed; an option of a login range is named "<hidden>", whatever it looks like.
TEST_F(CmdLineTest, AProcessIdIsReadWholeAndAnyOtherValueIsRefusedAsTyped) {
  const char* const values[] = {"", "-1", "+42", " 42", "0", "12abc", "abc", "4194304", "2147483648",
                                "9999999999", "99999999999999999999999"};
  for (const char* option : {"-debug", "-NOTRACE", "-notify"}) {
    for (const char* value : values) {
      const QString typed = QString(option) + ":" + value;
      SCOPED_TRACE(typed.toStdString());
      CCmdLine::SetTraceSwitches(FALSE, FALSE);
      const auto c = Parse(("\"" + typed + "\"").toUtf8().constData());
      EXPECT_EQ(CString(typed), c->m_refusedProcessOption);
      EXPECT_EQ(-1, c->m_traceProcessId);
      EXPECT_EQ(-1, c->m_notifyProcessId);
    }
  }
  const struct {
    const char* args;
    LONG trace;
    LONG notify;
    const char16_t* traceOption;
    const char16_t* notifyOption;
    const char16_t* refused;
  } rows[] = {
      {"-debug:4194303 -notify:0042", 4194303, 42, u"-debug:4194303", u"-notify:0042", u""},
      {"-notrace -notify", -1, -1, u"", u"", u""},
      {"-debug:7 -notify:x -notrace:y", 7, -1, u"-debug:7", u"", u"-notify:x"},
      {"-login OPERATOR -debug:1 DEMO", 1, -1, u"<hidden>", u"", u""},
      {"-login OPERATOR -notify:1x DEMO", -1, -1, u"", u"", u"<hidden>"},
      {"-login OPERATOR Operator-1 DEMO -notify:5", -1, 5, u"", u"-notify:5", u""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.args);
    CCmdLine::SetTraceSwitches(FALSE, FALSE);
    const auto c = Parse(row.args);
    EXPECT_EQ(row.trace, c->m_traceProcessId);
    EXPECT_EQ(row.notify, c->m_notifyProcessId);
    EXPECT_EQ(CString(row.traceOption), c->m_traceProcessOption);
    EXPECT_EQ(CString(row.notifyOption), c->m_notifyProcessOption);
    EXPECT_EQ(CString(row.refused), c->m_refusedProcessOption);
  }
  EXPECT_EQ(CString(u"-windowname:north"), Parse("-windowname:North")->m_windowNameOption);
  EXPECT_EQ(CString(u"<hidden>"), Parse("-login OPERATOR -windowname:North DEMO")->m_windowNameOption);
  // Nor does the trace write a value of an option of a login range.
  const QByteArray traced = CaptureStandardError([] {
    CCmdLine::SetTraceSwitches(TRUE, FALSE);
    Parse("-login OPERATOR -pgview:commandstream=Op-secret1 DEMO");
    CCmdLine::SetTraceSwitches(FALSE, FALSE);
  });
  EXPECT_FALSE(traced.contains("Op-secret1")) << traced.constData();
}

}  // namespace
