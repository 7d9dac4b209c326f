// Visual tools run through the login manager: the preconditions, "TOPMOST_ARG", the placement beside the
// frame, rectangles as top, left, bottom, right, slashes in file names, neutralised process calls, the
// argument block, the error box of a refused run, and the report of every run.

#include "DisplayFixture.h"

#include "platform/ui/CommandLineInfo.h"
#include "platform/ui/Input.h"
#include "support/StringPrinting.h"

#include <gmock/gmock.h>

#include <new>

using apptest::DisplayTest;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

class CorvaneAppToolsTest : public DisplayTest {
 protected:
  // The offsets are added to the left and top of the frame's tool rectangle: 100 + 10 = 110 and 50
  // + 20 = 70, the position expected in the runs below.
  void SetUp() override {
    DisplayTest::SetUp();
    frame->m_iVKEPLToolOffsetX = 10;
    frame->m_iVKEPLToolOffsetY = 20;
  }
  // Keeps only events and tool runs, so other calls do not shift the indices. A successful run
  // adds three entries in order: the TOPMOST_ARG event, the run itself and the report. A second
  // run therefore has its run call at index 4.
  QStringList LoginManagerCalls() const {
    QStringList calls;
    for (const QString& call : CallLog(app->m_loginManager)) {
      if (call.startsWith("RaiseEvent(") || call.startsWith("RunTool")) calls << call;
    }
    return calls;
  }
  // The rectangle goes in as 1, 2, 3, 4 and is logged as [2, 1, 4, 3], because the tool receives
  // top before left and bottom before right.
  HRESULT RunById(const CString& topmost = u"0", BOOL useBlock = FALSE) {
    return app->ToolRunByToolId(u"EVENTS", 2, topmost, u"ARG=1", 1, 2, 3, 4, useBlock);
  }
  // The mouse position is passed to the tool, so the expected text is built from the live
  // position; the pointer must stay still between the run and the check.
  QString Cursor() const {
    POINT p{0, 0};
    GetCursorPos(&p);
    return QString("%1, %2").arg(p.x).arg(p.y);
  }
};

TEST(ToolAttributes, ProcessCallsAreNeutralisedInAnyCaseOnce) {
  // Both names are replaced wherever they occur, without needing a word boundary: OPS_CALLOPS_CALL
  // becomes two replacements in a row. Near misses such as OPS_PROCES stay as they are.
  struct Case {
    const char16_t* in;
    const char16_t* out;
  } cases[] = {
      {u"a=ops_call(x); b=OPS_PROCESS", u"a=NOT_SUPPORTED(x); b=NOT_SUPPORTED"},
      {u"Ops_Process_OPS_CALL", u"NOT_SUPPORTED_NOT_SUPPORTED"},
      {u"OPS_CALLOPS_CALL", u"NOT_SUPPORTEDNOT_SUPPORTED"},
      {u"OPS_PROCES and OPS-CALL", u"OPS_PROCES and OPS-CALL"},
      {u"", u""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CCorvaneApp::NeutraliseProcessCalls(c.in), CString(c.out)) << CString(c.in).ToUtf8();
  }
}

TEST_F(CorvaneAppToolsTest, PreconditionsRefuseEmptyNamesQuietlyAndALoggedOutUserWithAMessage) {
  // Nobody is logged in yet, but the empty name is refused first, so the "Not connected" box does
  // not appear.
  EXPECT_EQ(app->ToolRunByToolId(CString(), 0, u"0", CString(), 0, 0, 0, 0, FALSE), E_FAIL);
  EXPECT_EQ(app->ToolRunByVsoFile(u"C:\\x.vso", CString(), CString(), u"0", 0, u"0", CString(), 0, 0, 0, 0, FALSE,
                                  FALSE),
            E_FAIL);
  EXPECT_THAT(BoxTexts(), IsEmpty());
  EXPECT_EQ(RunById(), E_FAIL);
  EXPECT_THAT(BoxTexts(), ElementsAre(CString(u"Not connected to TORMAN application.")));
  platform::ui::ClearShownMessageBoxes();
  SetLoginState(u"C:\\kn\\apl\\DEMO\\par\\OPERATOR\\");
  IDispatch* loginManager = app->m_loginManager;
  // A missing login manager fails without a box even for a logged-in user. The pointer is put back
  // before LoginManagerCalls reads its log.
  app->m_loginManager = nullptr;
  EXPECT_EQ(RunById(), E_FAIL);
  app->m_loginManager = loginManager;
  EXPECT_THAT(BoxTexts(), IsEmpty());
  EXPECT_THAT(LoginManagerCalls(), IsEmpty());
}

TEST_F(CorvaneAppToolsTest, ToolByIdOpensBesideTheFrameAndIsReported) {
  LogIn();
  ASSERT_EQ(RunById(u"1"), S_OK);
  // The frame's tool rectangle is 100, 50, 900, 650; the offsets 10 and 20.
  EXPECT_THAT(LoginManagerCalls(),
              ElementsAre("RaiseEvent(TOPMOST_ARG, True)",
                          "RunToolById(EVENTS, <out>, 110, 70, " + Cursor() +
                              ", [50, 100, 650, 900], [2, 1, 4, 3], 2, ARG=1, <empty>)",
                          QString("RaiseEvent(VKEPL_TOOL_ID_OPENED, [MOUSE_X, 110, MOUSE_Y, 70, VKEPL_SGTS, 2, "
                                  "VKEPL_TOOLID, EVENTS])")));
  EXPECT_THAT(frame->calls, ElementsAre(CString(u"GetSessionWindowRect(1)")));
}

TEST_F(CorvaneAppToolsTest, TopmostComesFromTheTextOrTheCommandLine) {
  LogIn();
  // Only the text "1" asks for topmost; "yes" counts as False. The -topmost option wins over a "0"
  // from the caller.
  struct Case {
    const char* options;
    const char16_t* topmost;
    const char* sent;
  } cases[] = {{"", u"1", "True"}, {"", u"0", "False"}, {"", u"yes", "False"}, {"-topmost", u"0", "True"}};
  for (const Case& c : cases) {
    // The member is destroyed and rebuilt in place so that no case inherits options from the one
    // before. The two lines belong together: the application destroys m_cmdLine again at its own
    // end.
    app->m_cmdLine.~CCmdLine();
    new (&app->m_cmdLine) CCmdLine;
    platform::ui::ParseCommandLineText(app->m_cmdLine, CString(c.options));
    // The log keeps growing across cases, so its size before the run is the index of the new run's
    // first entry, the TOPMOST_ARG event. value() yields an empty string if nothing was logged,
    // which fails the comparison instead of reading past the end.
    const int before = LoginManagerCalls().size();
    RunById(c.topmost);
    EXPECT_EQ(LoginManagerCalls().value(before), QString("RaiseEvent(TOPMOST_ARG, %1)").arg(c.sent))
        << c.options << " " << CString(c.topmost).ToUtf8();
  }
}

TEST_F(CorvaneAppToolsTest, VisualObjectFileGoesWithSlashesNeutralisedAttributesAndItsStyle) {
  LogIn();
  // The last argument, TRUE, turns on the neutralising of process calls, and the style "1" reaches
  // the tool as True. The second run below passes FALSE and "2": its attributes stay X=ops_call(1)
  // and the style becomes False.
  ASSERT_EQ(app->ToolRunByVsoFile(u"C:\\kn\\apl\\DEMO\\vso\\panel.vso", u"MAIN", u"X=ops_call(1)", u"1", 3, u"0",
                                  u"A", 5, 6, 7, 8, FALSE, TRUE),
            S_OK);
  const QStringList calls = LoginManagerCalls();
  ASSERT_EQ(calls.size(), 3);
  EXPECT_EQ(calls[1], "RunToolByFile(C:/kn/apl/DEMO/vso/panel.vso, MAIN, <out>, 110, 70, " + Cursor() +
                          ", [50, 100, 650, 900], [6, 5, 8, 7], X=NOT_SUPPORTED(1), True, 3, A, <empty>)");
  EXPECT_TRUE(calls[2].startsWith("RaiseEvent(VKEPL_TOOL_VSO_OPENED, [")) << calls[2].toStdString();
  EXPECT_TRUE(calls[2].contains("VKEPL_VSO, C:/kn/apl/DEMO/vso/panel.vso")) << calls[2].toStdString();
  EXPECT_TRUE(calls[2].contains("VKEPL_STYLE, 1")) << calls[2].toStdString();

  ASSERT_EQ(app->ToolRunByVsoFile(u"panel.vso", u"MAIN", u"X=ops_call(1)", u"2", 3, u"0", u"A", 5, 6, 7, 8, FALSE,
                                  FALSE),
            S_OK);
  // Entries 0 to 2 belong to the first run, so index 4 is the second run's RunToolByFile.
  EXPECT_TRUE(LoginManagerCalls().value(4).contains("X=ops_call(1), False, 3")) << "kept without neutralising";
}

TEST_F(CorvaneAppToolsTest, WithoutAMainWindowTheToolStillRunsAtZero) {
  LogIn();
  CWnd* main = app->m_pMainWnd;
  // Only the application's pointer is cleared; the frame lives on and is put back before anything
  // else uses it.
  app->m_pMainWnd = nullptr;
  const HRESULT hr = RunById();
  app->m_pMainWnd = main;
  EXPECT_EQ(hr, S_OK);
  // Position, cursor and window rectangle all become zero, wherever the mouse really is, while the
  // caller's own rectangle and arguments still go through.
  EXPECT_EQ(LoginManagerCalls().value(1),
            "RunToolById(EVENTS, <out>, 0, 0, 0, 0, [0, 0, 0, 0], [2, 1, 4, 3], 2, ARG=1, <empty>)");
}

TEST_F(CorvaneAppToolsTest, TheFramesArgumentBlockReplacesTheArgumentsWhenItHasOne) {
  LogIn();
  // Asking for the block is not enough: while the frame's block is empty, the caller's ARG=1 is
  // sent.
  RunById(u"0", TRUE);
  EXPECT_TRUE(LoginManagerCalls().value(1).endsWith(", 2, ARG=1, <empty>)")) << "the frame has no arguments";
  frame->argumentBlock = u"LIST(USER=\"OPERATOR\")";
  RunById(u"0", TRUE);
  EXPECT_TRUE(LoginManagerCalls().value(4).endsWith(", 2, LIST(USER=\"OPERATOR\"), <empty>)"))
      << LoginManagerCalls().value(4).toStdString();
}

TEST_F(CorvaneAppToolsTest, ARefusedRunShowsTheScriptErrorAndIsStillReported) {
  // The application believes in a login the base system does not know: the login manager refuses.
  SetLoginState(u"C:\\kn\\apl\\DEMO\\par\\OPERATOR\\");
  // The list communication may already have evaluated other texts, so the count is taken first and
  // mid() below skips those entries, leaving just what the refused run caused.
  const int evaluatedBefore = CallLog(app->m_listComm).filter("Evaluate(").size();
  EXPECT_TRUE(FAILED(RunById()));
  EXPECT_THAT(BoxTexts(), ElementsAre(CString(u"Cannot launch the appropriate tool. KEPL error code: 1003.")));
  const QStringList evaluated = CallLog(app->m_listComm).filter("Evaluate(").mid(evaluatedBefore);
  ASSERT_EQ(evaluated.size(), 1);
  EXPECT_TRUE(evaluated[0].contains("VKEPL_TOOLID=\"EVENTS\"")) << evaluated[0].toStdString();
}

}  // namespace
