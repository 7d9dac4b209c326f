// The executor of custom commands against the real frame and application with the simulated base system:
// what each kind runs, what it refuses logged out, and what a started program gets as its arguments.

#include "../frame/StartupFixture.h"

#include "commandbar/BarMenuItems.h"
#include "controls/ActBarTool.h"
#include "platform/fs/PathMap.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

using frametest::StartupTest;
using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Not;

namespace {

constexpr const char16_t* kPict = u"C:\\kn\\apl\\DEMO\\PICT\\";
const CString kNotConnected(u"Not connected to TORMAN application.");

// A frame whose argument list is fixed by the test (the list is built elsewhere).
class ArgsFrame : public testenv::TestMainFrame {
 public:
  using TestMainFrame::TestMainFrame;
  std::vector<CString> GetArgsForMenusVec(const CString&, const CString&, const CString&, const CString&,
                                          const CString&, const CString&, const CString&, const CString&,
                                          const CString&, const RECT&, const CString&, BOOL) override {
    return argumentList;
  }
  std::vector<CString> argumentList;
};

// Writes a file on the simulated drive (native folders made).
void WriteFile(const CString& path, const QByteArray& text, bool executable = false) {
  const QString native = platform::fs::ToNative(path);
  QDir().mkpath(QFileInfo(native).path());
  QFile file(native);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(text);
  file.close();
  if (executable) file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
}

}  // namespace

class CustCmdExecTest : public StartupTest {
 protected:
  int Run(int kind, const CString& text, int raw, const ObjectCommandContext& context = ObjectCommandContext()) {
    return frame->ExecuteTextCmd(kind, text, raw, context);
  }
  // One entry per new instance the executor asked for.
  std::vector<CString> NewWindows() const {
    return std::vector<CString>(frame->newWindows.size(), CString(u"OnMainNewwindowHelper"));
  }
};

// The same with a frame whose argument list the test fixes (it replaces the fixture's frame, so the
// display control is gone: no displays here).
class CustCmdArgsTest : public CustCmdExecTest {
 protected:
  void SetUp() override {
    CustCmdExecTest::SetUp();
    frame.reset();
    auto* own = new ArgsFrame(*app, u"C:\\kn\\temp\\SDIActiveBar.tb2");
    frame.reset(own);
    args = own;
    frame->ClearStandInCalls();
    platform::ui::ClearShownMessageBoxes();
  }
  ArgsFrame* args = nullptr;
};

TEST_F(CustCmdArgsTest, NothingRunsWithoutACommandAndLoggedOutCommandsAreRefused) {
  struct Case {
    const char* what;
    int kind;
    CString text;
    int raw;
    int result;
    std::vector<CString> boxes;
  };
  const Case cases[] = {
      {"a tool text without a command", 3, u"TFS:2;SGTS:1;", 0, 1, {}},
      {"an empty script field", 3, u"CMD:*PROG3_;", 0, 1, {}},
      {"an empty tool name", 4, u"CMD:*PROG4_@11;", 0, 1, {}},
      {"an empty tool id", 7, u"", 1, 1, {}},
      {"a kind outside 1-7", 9, u"CMD:*PROG3_C:\\kn\\a.kepl;", 0, 0, {}},
      {"a script", 3, u"CMD:*PROG3_C:\\kn\\a.kepl;", 0, 1, {kNotConnected}},
      {"a visual tool", 4, u"T@11", 1, 1, {kNotConnected}},
      {"an alarm indicator", 5, u"CMD:*PROG5_APL:IND;", 0, 1, {kNotConnected}},
      {"a visual tool file", 6, u"C:\\kn\\a.vso@1OBJ@2@3@4", 1, 1, {kNotConnected}},
      {"another tool", 7, u"32771", 1, 1, {kNotConnected}},
      {"a display here", 1, u"CMD:*PROG1_PROCESS_GRAPHICS@1C:\\kn\\a.v@20@30@4@5;", 0, 1,
       {u"A connection to TORMAN base system could not be established."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    platform::ui::ClearShownMessageBoxes();
    EXPECT_EQ(Run(c.kind, c.text, c.raw), c.result);
    EXPECT_EQ(BoxTexts(), c.boxes);
  }
  EXPECT_THAT(NewWindows(), IsEmpty());
}

TEST_F(CustCmdExecTest, ADisplayOpensHereOrInANewInstanceAndShortcutsRestrictTheProcessDisplay) {
  // Connected to an application: the display opens here without the rest of a login.
  handler->m_connected = TRUE;
  handler->m_appNumber = 1;
  frame->ClearStandInCalls();
  const CString bay3 = WriteDisplay(CString(kPict) + u"bay3.v");
  EXPECT_EQ(Run(1, u"TSP:1;CMD:*PROG1_PROCESS_GRAPHICS@1" + bay3 + u"@20@30@4@5;", 0), 1);
  EXPECT_EQ(app->GetLoadedViewFile().CompareNoCase(bay3), 0) << app->GetLoadedViewFile().ToUtf8();
  EXPECT_THAT(NewWindows(), IsEmpty());

  // A new window takes the login over; nothing opens here.
  const CString bay2 = WriteDisplay(CString(kPict) + u"bay2.v");
  EXPECT_EQ(Run(1, u"PROCESS_GRAPHICS@1" + bay2 + u"@21@31@4@5-login x y DEMO", 1), 1);
  EXPECT_THAT(NewWindows(), ElementsAre(u"OnMainNewwindowHelper"));
  EXPECT_EQ(app->GetLoadedViewFile().CompareNoCase(bay3), 0);

  // With display shortcuts only the offered displays open.
  frame->m_displayShortcutsDefined = 1;
  platform::ui::ClearShownMessageBoxes();
  EXPECT_EQ(Run(1, u"PROCESS_GRAPHICS@1" + bay2 + u"@20@30@4@5", 1), 0);
  EXPECT_EQ(Run(1, u"PROCESS_GRAPHICS@1@20@30@4@5", 1), 0) << "also the way back to the process display";
  EXPECT_THAT(BoxTexts(), ElementsAre(u"Process display shortcut file(s) defined, not allowed to continue.",
                                      u"Process display shortcut file(s) defined, not allowed to continue."));
  EXPECT_EQ(app->GetLoadedViewFile().CompareNoCase(bay3), 0);

  // An offered display (bay 2, on the pictures toolbar) is known by its whole file name, letter case
  // ignored: a name that only ends like it is refused.
  ASSERT_TRUE(frame->m_toolInitializations.InitPicFilesToolbar());
  barmenu::Item offeredTool;
  offeredTool.id = 41000;
  offeredTool.name = u"bay2.v";
  offeredTool.caption = u"bay2";
  ASSERT_TRUE(barmenu::Add(COleDispatchDriver(frame->m_toolInitializations.m_tbPicFiles.GetTools()), offeredTool));
  ASSERT_THAT(frame->GetActbarUtils().GetApplicationToolbarFiles(), Contains(CString(u"bay2.v")));
  const CString lookalike = WriteDisplay(u"C:\\kn\\apl\\DEMO\\other\\xbay2.v");
  platform::ui::ClearShownMessageBoxes();
  EXPECT_EQ(Run(1, u"PROCESS_GRAPHICS@1" + lookalike + u"@20@30@4@5", 1), 0);
  EXPECT_THAT(BoxTexts(), ElementsAre(u"Process display shortcut file(s) defined, not allowed to continue."));
  // The zoom area the Specify Display dialog appends is no part of the name.
  platform::ui::ClearShownMessageBoxes();
  EXPECT_EQ(Run(1, u"PROCESS_GRAPHICS@1" + bay2 + u" -ll:100,-250 -ur:900,400@20@30@4@5", 1), 1);
  EXPECT_THAT(BoxTexts(), Not(Contains(CString(u"Process display shortcut file(s) defined, not allowed to continue."))));
  EXPECT_EQ(app->GetLoadedViewFile().CompareNoCase(bay2), 0);
  CString upper = bay2;
  upper.MakeUpper();
  platform::ui::ClearShownMessageBoxes();
  EXPECT_EQ(Run(1, u"PROCESS_GRAPHICS@1" + upper + u"@20@30@4@5", 1), 1);
  EXPECT_THAT(BoxTexts(), Not(Contains(CString(u"Process display shortcut file(s) defined, not allowed to continue."))));
  EXPECT_EQ(app->GetLoadedViewFile().CompareNoCase(bay2), 0);
}

TEST_F(CustCmdArgsTest, AScriptRunsAlsoWithoutWorkplaceValuesAndItsFailuresAreShown) {
  Login();
  const CString good = u"C:\\kn\\apl\\DEMO\\scripts\\good.kepl";
  const CString bad = u"C:\\kn\\apl\\DEMO\\scripts\\bad.kepl";
  WriteFile(good, "#return 1\n");
  WriteFile(bad, "#return NO_SUCH_FUNCTION(1)\n");
  ASSERT_THAT(args->argumentList, IsEmpty());

  EXPECT_EQ(Run(3, u"CMD:*PROG3_\"" + good + u"\";", 0), 1);
  EXPECT_THAT(BoxTexts(), IsEmpty());
  EXPECT_EQ(Run(3, bad, 1), 1);
  ASSERT_EQ(BoxTexts().size(), 1u);
  EXPECT_EQ(BoxTexts()[0].Left(35), CString(u"Could not execute kepl (KEPL error ")) << BoxTexts()[0].ToUtf8();

  platform::ui::ClearShownMessageBoxes();
  const CString outside = u"C:\\kn\\..\\..\\etc\\x.kepl";
  EXPECT_EQ(Run(3, outside, 1), 1);
  EXPECT_THAT(BoxTexts(), ElementsAre(outside + u" was not found."));

  // A display object's attribute cannot add a statement to the script text.
  platform::ui::ClearShownMessageBoxes();
  const CString twoLines = good + u")\n#return NO_SUCH_FUNCTION(2)";
  EXPECT_EQ(Run(3, twoLines, 1), 1);
  EXPECT_THAT(BoxTexts(), ElementsAre(twoLines + u" was not found."));
}

// The object's texts reach the script as values of their entries, also when they hold line breaks: the
// script checks the object name it gets and fails the run (a message) on anything else.
TEST_F(CustCmdExecTest, AnObjectsTextsWithLineBreaksStayValuesOfTheScriptsArguments) {
  Login();
  const CString script = u"C:\\kn\\apl\\DEMO\\scripts\\check.kepl";
  WriteFile(script, "#if %ARGOBJECT_NAME <> \"Pump 1 north\" #then #return NO_SUCH_FUNCTION(1)\n#return 1\n");
  ObjectCommandContext context;
  context.objectName = u"Pump 1\r\nnorth";
  context.attributes = {{u"NOTE", u"first\nsecond\r#return NO_SUCH_FUNCTION(2)"}};
  context.mappedVariables = {{u"LEVEL", u"\"high\nlow\""}};
  platform::ui::ClearShownMessageBoxes();
  EXPECT_EQ(Run(3, script, 1, context), 1);
  EXPECT_THAT(BoxTexts(), IsEmpty());
}

TEST_F(CustCmdArgsTest, AProgramGetsExactlyItsStoredArgumentsAndTheWorkplaceValuesEachAsOneArgument) {
  Login();
  const QString out = platform::fs::ToNative(u"C:\\kn\\temp\\args.out");
  const CString recorder = u"C:\\kn\\temp\\recorder.sh";
  WriteFile(recorder, QByteArray("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '") + out.toUtf8() +
                          ".tmp'\nmv '" + out.toUtf8() + ".tmp' '" + out.toUtf8() + "'\n",
            true);
  auto recorded = [&]() {
    for (int i = 0; i < 200 && !QFile::exists(out); ++i) QThread::msleep(25);
    QFile file(out);
    file.open(QIODevice::ReadOnly);
    QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
    lines.removeLast();
    file.close();
    QFile::remove(out);
    return lines;
  };
  // Raw text (a menu item): the stored arguments may hold ";" here.
  args->argumentList = {u"\"OPERATOR\"", u"\"\"", u"\"a \"\"b\"\" $HOME; rm -rf / & \\\"", u"\"C:\\kn\\\\\""};
  EXPECT_EQ(Run(2, recorder + u"@1one \"two words\" 'q' $X;y&z \"say \"\"hi\"\"\"@20", 1), 1);
  EXPECT_EQ(recorded(), (QStringList{"one", "two words", "'q'", "$X;y&z", "say \"hi\""}))
      << "flag 0: the stored arguments alone";

  EXPECT_EQ(Run(2, recorder + u"@1one@21", 1), 1);
  EXPECT_EQ(recorded(), (QStringList{"OPERATOR", "", "a \"\"b\"\" $HOME; rm -rf / & \\", "C:\\kn\\\\", "one"}))
      << "flag 1: each workplace value one argument, whatever it holds";

  // In a whole list the stored arguments take the place of the caller's raw text (position 30).
  args->argumentList.clear();
  QStringList expected;
  for (int i = 0; i < 32; ++i) {
    args->argumentList.push_back(i == 30 ? CString() : CString::Formatted(u"\"v%d\"", i));
    expected << (i == 30 ? QString("one") : QString("v%1").arg(i));
  }
  expected.insert(31, "two words");
  EXPECT_EQ(Run(2, recorder + u"@1one \"two words\"@21", 1), 1);
  EXPECT_EQ(recorded(), expected);
  EXPECT_THAT(BoxTexts(), IsEmpty());
}

TEST_F(CustCmdArgsTest, AnotherToolRunsOnlyWhenVisibleAndEnabledAndTheLoginToolLogsOutWithSilentExit) {
  Login();
  ASSERT_TRUE(IsUserLoggedIn());
  CActBarTool tool(frame->FindBandToolById(cmd::kLogin, -1, frame->GetActBarPtr()));
  ASSERT_FALSE(tool.IsEmpty());
  auto posted = [&]() {
    std::vector<WPARAM> ids;
    MSG msg;
    while (PeekMessage(&msg, frame->GetSafeHwnd(), WM_COMMAND, WM_COMMAND, PM_REMOVE)) ids.push_back(msg.wParam);
    return ids;
  };
  posted();
  tool.SetVisible(TRUE);
  tool.SetEnabled(FALSE);
  EXPECT_EQ(Run(7, u"32771", 1), 1);
  EXPECT_THAT(posted(), IsEmpty()) << "disabled";
  tool.SetEnabled(TRUE);
  tool.SetVisible(FALSE);
  EXPECT_EQ(Run(7, u"32771", 1), 1);
  EXPECT_THAT(posted(), IsEmpty()) << "hidden";
  tool.SetVisible(TRUE);
  EXPECT_EQ(Run(7, u"32771", 1), 1);
  EXPECT_THAT(posted(), ElementsAre(static_cast<WPARAM>(cmd::kLogin)));
  EXPECT_EQ(Run(7, u"99999", 1), 1);
  EXPECT_THAT(posted(), IsEmpty()) << "no such tool";

  // A tool whose only tag is "*PROG7_" runs nothing through the tool path.
  EXPECT_EQ(frame->ExecuteCustToolTextCmd(u"CMD:*PROG7_32771;", -1, CString(), u"GENERAL", u"0", CString()), 0);
  EXPECT_THAT(posted(), IsEmpty());

  app->m_cmdLine.m_silentExit = TRUE;
  EXPECT_EQ(Run(7, u"32771", 1), 1);
  EXPECT_THAT(posted(), IsEmpty());
  EXPECT_FALSE(IsUserLoggedIn()) << "logged out at once";
}

TEST_F(CustCmdArgsTest, ANewWindowGetsTheOptionsWithoutTheStoredLoginAndTakesOverThisLogin) {
  EXPECT_EQ(Run(1, u"CMD:*PROG1_PROCESS_GRAPHICS@1C:\\kn\\bay 2.v -ll:1,2 -ur:3,4@21@31@4@5-login x y DEMO -topmost;",
                0),
            1);
  EXPECT_EQ(Run(1, u"EVENTLIST@1@22@3@4north@5", 1), 1);
  // Options the new instance would take for a login or a run, in any field of the command: as the display
  // type, as the display file, as a longer word among the extra options.
  EXPECT_EQ(Run(1, u"-loginruntoolid:EVENTS@1@21@3@4@5", 1), 1);
  EXPECT_EQ(Run(1, u"PROCESS_GRAPHICS@1-loginrunvso:C:\\kn\\t.vso,OBJ@21@3@4@5", 1), 1);
  EXPECT_EQ(Run(1, u"EVENTLIST@1@21@3@4@5-loginrunvsoX:C:\\kn\\t.vso,OBJ,1,2,OPS_PROCESS(x) -scoldZ:C:\\kn\\c.kepl",
                1),
            1);
  EXPECT_THAT(args->newWindows, ElementsAre(u" -loginonce \"C:\\kn\\bay 2.v\" -ll:1,2 -ur:3,4 -light -topmost",
                                            u" -loginonce EVENTLIST -windowname:north", u" -loginonce", u" -loginonce",
                                            u" -loginonce EVENTLIST"));
  EXPECT_THAT(BoxTexts(), IsEmpty()) << "no login needed here: the new instance takes this one over";
}

TEST_F(CustCmdExecTest, VisualToolsStartThroughTheLoginManagerAlsoTheOneNamedForTheLogin) {
  app->m_cmdLine.m_runTool = TRUE;
  app->m_cmdLine.m_runToolId = u"EVENTS";
  Login();
  auto runs = [&]() {
    QStringList calls;
    for (const QString& call : CallLog(app->m_loginManager)) {
      // The size follows the two rectangles.
      if (call.startsWith("RunTool"))
        calls << call.section(',', 0, 0) + " size " + call.mid(call.lastIndexOf("], ") + 3).section(',', 0, 0);
    }
    return calls;
  };
  EXPECT_EQ(runs(), QStringList{"RunToolById(EVENTS size -1"})
      << "-loginruntoolid runs at login";

  EXPECT_EQ(Run(4, u"CMD:*PROG4_ALARMS@11;SGTS:3;", 0), 1);
  EXPECT_EQ(Run(6, u"C:\\kn\\tools\\a.vso@1OBJ@2OPS_PROCESS(x)@3@4SGTS:2", 1), 1);
  const QStringList calls = runs();
  ASSERT_EQ(calls.size(), 3);
  EXPECT_EQ(calls[1], "RunToolById(ALARMS size 3");
  EXPECT_TRUE(calls[2].startsWith("RunToolByFile(C:/kn/tools/a.vso")) << calls[2].toStdString();
  bool neutralised = false;
  for (const QString& call : CallLog(app->m_loginManager)) {
    if (call.startsWith("RunToolByFile")) neutralised = call.contains("NOT_SUPPORTED(x)") && !call.contains("OPS_PROCESS");
  }
  EXPECT_TRUE(neutralised) << "a stored command reaches no process call";
  EXPECT_THAT(BoxTexts(), IsEmpty());
}
