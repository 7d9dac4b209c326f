// The document and the opening of displays through the application: the document's automation side, the
// load with its debugger lines and notify output, missing files, the three retries and the dump on the
// fourth failure; the application's refusal, the already-shown display, the re-entry guard, the updates
// that follow a load in their order, the open-file command, the start display and the command line's
// locate and zoom options.

#include "DisplayFixture.h"
#include "StderrCapture.h"

#include "platform/com/OleLockApp.h"
#include "platform/ipc/Ipc.h"
#include "platform/trace/Trace.h"
#include "platform/ui/CommandLineInfo.h"
#include "platform/ui/FileChooser.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/UiClock.h"
#include "platform/ui/WinApi.h"

#include <gmock/gmock.h>

#include <QDir>

#include <new>

using apptest::DisplayTest;
using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Not;

namespace {

// An interface id that the document does not support. The query at the end of the first test must
// fail with E_NOINTERFACE, so this value has to stay different from CCorvaneDoc::kDispatchIid.
const IID kOtherIid = platform::com::GuidFromText(u"{7D1B2C3A-0000-4000-8000-00000000D0C5}");

// Matches by name pattern and looks at plain files only, so anything else in the folder does not
// disturb the count. A folder that does not exist gives an empty list as well.
QStringList DumpsIn(const QString& folder) { return QDir(folder).entryList({"Corvane_Exception_*.dmp"}, QDir::Files); }

// The lock is process-wide, so this works only if nothing else holds it at the start. The first
// assertion stops the test in that case, as neither later check of the lock would mean anything.
TEST(CorvaneDoc, AnswersItsEmptyDispatchInterfaceAndHoldsTheApplicationLock) {
  ASSERT_TRUE(AfxOleCanExitApp());
  auto* document = new CCorvaneDoc;
  EXPECT_FALSE(AfxOleCanExitApp()) << "a document holds the lock";
  IDispatch* dispatch = nullptr;
  // A successful query adds a reference. From here on the document has two, the creator's and this
  // one, and both have to be released before it goes.
  ASSERT_EQ(S_OK, document->ExternalQueryInterface(CCorvaneDoc::kDispatchIid, reinterpret_cast<void**>(&dispatch)));
  const LPCOLESTR names[] = {u"Open"};
  DISPID id = 0;
  EXPECT_EQ(DISP_E_UNKNOWNNAME, dispatch->GetIDsOfNames(names, 1, &id));
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  // COM reserves zero and negative ids for standard members. They are tried next to ordinary
  // positive ids to show that the interface is empty for both kinds.
  for (DISPID member : {0, 1, 2, -4}) {
    EXPECT_EQ(DISP_E_MEMBERNOTFOUND, dispatch->Invoke(member, DISPATCH_METHOD, &none, nullptr, nullptr));
  }
  void* other = nullptr;
  EXPECT_EQ(E_NOINTERFACE, document->ExternalQueryInterface(kOtherIid, &other));
  // This reference goes first, so that the creator's release below is the last one. The lock can
  // be checked right after it because the document ends within that call.
  dispatch->Release();
  document->ExternalRelease();  // the creator's reference: the document goes, and with it the lock
  EXPECT_TRUE(AfxOleCanExitApp());
}

class CorvaneAppDocumentTest : public DisplayTest {
 protected:
  // The clock and the chooser answer are set through free functions, not on the fixture's own
  // objects. They are undone here, before the base class takes down the rest, because TearDown
  // also runs when an assertion has ended a test early.
  void TearDown() override {
    platform::ui::SetVirtualClock(false);
    platform::ui::SetFileChooserAnswerer({});
    DisplayTest::TearDown();
  }
  // A fresh command line with these options.
  void UseCommandLine(const char* text) {
    // The member is ended and built again at the same address, so pointers to it stay valid and no
    // option or flag of an earlier call remains, such as m_notify. Between these two lines there
    // is no living object, so nothing may read m_cmdLine there.
    app->m_cmdLine.~CCmdLine();
    new (&app->m_cmdLine) CCmdLine;
    platform::ui::ParseCommandLineText(app->m_cmdLine, CString(text));
  }
  // The list communication object's variable writes, as it recorded them.
  QStringList VariableWrites() const { return CallLog(app->m_listComm).filter("WriteVariable("); }
};

// The load's timing lines are debugger output: with tracing off they reach standard error only while
// somebody reads it (here CORVANE_TRACE; no debugger is attached), never on a plain start's terminal.
TEST_F(CorvaneAppDocumentTest, LoadShowsTheDisplayAndWritesItsTimingOnlyForAReaderOfTheDebuggerOutput) {
  // Whether the variable was set is kept apart from its value, since qgetenv returns an empty
  // array both for an unset variable and for an empty one. Both are needed to put the environment
  // back as it was.
  const bool hadTraceEnv = qEnvironmentVariableIsSet("CORVANE_TRACE");
  const QByteArray traceEnv = qgetenv("CORVANE_TRACE");
  qunsetenv("CORVANE_TRACE");
  // Tracing is off for both loads, so the environment variable is what differs between them.
  // Because it changes within one process, the load has to look at it at the time of output and
  // not remember an earlier answer.
  platform::SetTraceOn(false);
  const CString path = WriteDisplay("A.v");
  const CString other = WriteDisplay("B.v");
  QString unread;
  {
    // The inner block ends this capture before the second one begins. The text is copied to a
    // variable outside the block because the capture does not live that long.
    testenv::StderrCapture capture;
    ASSERT_NE(app->OpenDocumentFile(path), nullptr);
    unread = capture.Text();
  }
  EXPECT_EQ(app->GetLoadedViewFile(), path);
  EXPECT_EQ(Document()->m_isOpening, 0);
  EXPECT_EQ(app->GetDisplayInfoHelper().GetControl(), &app->m_dvPlayer);
  EXPECT_FALSE(unread.contains("Skyt:")) << unread.toStdString();

  qputenv("CORVANE_TRACE", "1");
  testenv::StderrCapture capture;
  // A second path is needed here: opening the display that is already shown would return null
  // without loading anything, and no timing would be written.
  ASSERT_NE(app->OpenDocumentFile(other), nullptr);
  const QString output = capture.Text();
  if (hadTraceEnv) qputenv("CORVANE_TRACE", traceEnv);
  else qunsetenv("CORVANE_TRACE");
  EXPECT_EQ(app->GetLoadedViewFile(), other);
  // Each search starts where the previous line was found, so a line that was written too early is
  // not found and the order is checked along with the presence.
  int at = 0;
  // The third text stops before the measured time, which differs from run to run. The second and
  // fourth carry the path, so they must belong to this load.
  for (const QString& line : {QStringLiteral("Skyt: OnOpenDocument start..."),
                              "Skyt: Calling SetViewFile (" + other.qstr() + ")...",
                              QStringLiteral("Skyt: Time spent in opening .v file: "),
                              "Skyt: SetViewFile (" + other.qstr() + ") finished..."}) {
    const int found = output.indexOf(line, at);
    EXPECT_GE(found, 0) << line.toStdString() << " in order";
    // A line that is not found gives -1, and indexOf would take that as a position counted from
    // the end of the text. With lines found at 0 and 40 and the next at -1, the search goes on
    // from 40.
    at = std::max(at, found);
  }
  // The first debugger line contains "OnOpenDocument" too, but without the class name in front, so
  // it does not trip this check.
  EXPECT_FALSE(output.contains("CCorvaneDoc::OnOpenDocument")) << "tracing stays off";
}

// Three loads lead to the full condition step by step: logged out, logged in without the option,
// logged in with it. The first two must write nothing, so the two writes found at the end belong
// to the third load.
TEST_F(CorvaneAppDocumentTest, NotifyOutputIsWrittenAroundTheLoadOnlyWithTheOptionWhileLoggedIn) {
  const CString path = WriteDisplay("A.v");
  const CString other = WriteDisplay("B.v");
  ASSERT_NE(app->OpenDocumentFile(path), nullptr);
  EXPECT_THAT(VariableWrites(), IsEmpty()) << "nobody logged in";
  LogIn();
  ASSERT_NE(app->OpenDocumentFile(other), nullptr);
  EXPECT_THAT(VariableWrites(), IsEmpty()) << "no -notify";
  EXPECT_EQ(app->GetDisplayInfoHelper().GetUserLanguage(), CString(u"EN")) << "the session's language";
  app->m_cmdLine.m_notify = TRUE;
  // The first display can be loaded again because the other one has been shown in between.
  ASSERT_NE(app->OpenDocumentFile(path), nullptr);
  const QStringList writes = VariableWrites();
  // The size is asserted, not just expected, because both entries are indexed below. The arrow
  // tells them apart: "->" is written before the load and "<-" after it.
  ASSERT_EQ(writes.size(), 2);
  EXPECT_TRUE(writes[0].contains("LOG_OUTPUT") && writes[0].contains("-> " + path.qstr())) << writes[0].toStdString();
  EXPECT_TRUE(writes[1].contains("LOG_OUTPUT") && writes[1].contains("<- " + path.qstr())) << writes[1].toStdString();
}

TEST_F(CorvaneAppDocumentTest, AMissingFileIsReportedUnlessTheControlStillShowsIt) {
  const CString shown = WriteDisplay("A.v");
  ASSERT_NE(app->OpenDocumentFile(shown), nullptr);
  // This path is not written by the test, in contrast to the shown display, whose file exists at
  // first and is removed later.
  const CString missing(u"C:\\kn\\apl\\DEMO\\PICT\\Gone.v");
  EXPECT_EQ(app->OpenDocumentFile(missing), nullptr);
  EXPECT_THAT(BoxTexts(), ElementsAre(missing + u" was not found."));
  EXPECT_EQ(app->GetLoadedViewFile(), shown);

  // The shown display's file is gone: no "was not found.", but the file cannot be opened either.
  platform::ui::ClearShownMessageBoxes();
  RemoveFile(shown);
  // Without the reloading state, opening the shown path would just reset the zoom and also return
  // null. The state forces a real load, so that the null below comes from the file that cannot be
  // opened.
  app->SetReloadingChangedDisplay(TRUE);
  EXPECT_EQ(app->OpenDocumentFile(shown), nullptr);
  const std::vector<CString> texts = BoxTexts();
  // One message must appear, and it has to name the file without using the "was not found."
  // wording of the first case.
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].Find(u"was not found."), -1);
  EXPECT_NE(texts[0].Find(shown), -1);
  // This failure leaves the frame usable at once, whereas a load failure that is retried keeps it
  // disabled until the retry.
  EXPECT_TRUE(frame->IsWindowEnabled());
}

TEST_F(CorvaneAppDocumentTest, FirstThreeLoadFailuresAreRetriedByTheFrameAndTheFourthWritesADump) {
  // The application is given the Windows form of the folder, while QDir needs the path on the
  // host, so both forms of the same folder are used.
  const QString dumps = platform::fs::ToNative(u"C:\\kn\\temp\\");
  app->SetCrashDumpFolder(u"C:\\kn\\temp\\");
  // Switched before the first failure starts the delay, so that the delay passes through
  // AdvanceVirtualTime below and the test does not wait in real time.
  platform::ui::SetVirtualClock(true);
  const CString broken = WriteDisplay("Broken.v", kBrokenDisplay);
  // The document's counter goes up by one in each round and is not cleared in between. The frame's
  // record is cleared, so every round has to show its own scheduled retry.
  for (int failure = 1; failure <= CCorvaneDoc::kRetriedLoadFailures; ++failure) {
    frame->Clear();
    EXPECT_EQ(app->OpenDocumentFile(broken), nullptr);
    EXPECT_THAT(frame->calls, Contains(CString(u"ScheduleDelayedStartDisplay()")));
    EXPECT_FALSE(frame->IsWindowEnabled()) << "disabled until the retry";
    EXPECT_TRUE(app->IsReloadingChangedDisplay());
    EXPECT_EQ(Document()->m_viewFileLoadFailures, failure);
    EXPECT_EQ(Document()->m_isOpening, 0);
    // Advancing the clock makes the timer due, and pumping the messages delivers it. Both are
    // needed, in this order, before the timer shows up among the frame's messages and the frame is
    // enabled again.
    platform::ui::AdvanceVirtualTime(CCorvaneApp::kDelayedStartDelayMs);
    platform::ui::PumpMessages();
    EXPECT_THAT(frame->messages, Contains(CString(u"Timer(1560)")));
    EXPECT_TRUE(frame->IsWindowEnabled()) << "the retry enables the frame";
  }
  EXPECT_THAT(BoxTexts(), IsEmpty());
  EXPECT_THAT(DumpsIn(dumps), IsEmpty());

  frame->Clear();
  // The return value changes here: the display is just as broken as before, but the caller gets a
  // document instead of null, and no further retry is scheduled.
  EXPECT_NE(app->OpenDocumentFile(broken), nullptr) << "the fourth failure counts as opened";
  EXPECT_THAT(frame->calls, Not(Contains(CString(u"ScheduleDelayedStartDisplay()"))));
  const CString problem(u"Problem has been detected loading the Process Display. Please, contact product support.");
  EXPECT_THAT(BoxTexts(), ElementsAre(problem));
  EXPECT_EQ(DumpsIn(dumps).size(), 1);
  // The counter stays at the limit and does not move on to one above it.
  EXPECT_EQ(Document()->m_viewFileLoadFailures, CCorvaneDoc::kRetriedLoadFailures);

  ASSERT_NE(app->OpenDocumentFile(WriteDisplay("A.v")), nullptr);
  EXPECT_EQ(Document()->m_viewFileLoadFailures, CCorvaneDoc::kRetriedLoadFailures) << "a success resets nothing";
}

TEST_F(CorvaneAppDocumentTest, TheShownDisplayIsOnlyZoomedBackUnlessItIsReloaded) {
  const CString path = WriteDisplay("A.v");
  ASSERT_NE(app->OpenDocumentFile(path), nullptr);
  // The same path in upper case must count as the shown display, because Windows file names do not
  // depend on case.
  CString typed(path);
  typed.MakeUpper();
  frame->Clear();
  // Null here means that nothing was loaded, not that something went wrong. A caller cannot tell
  // the two apart from the return value alone.
  EXPECT_EQ(app->OpenDocumentFile(typed), nullptr);
  EXPECT_THAT(frame->calls, ElementsAre(CString(u"OnViewZoomReset()"))) << "nothing loaded, frame never disabled";
  EXPECT_TRUE(frame->IsWindowEnabled());

  LogIn();
  TakeAutoZoomSetting(*frame, u"1");
  frame->Clear();
  EXPECT_EQ(app->OpenDocumentFile(path), nullptr);
  EXPECT_THAT(frame->calls, IsEmpty()) << "with auto zoom the zoom stays";

  // While it is reloaded (after a failure, or changed on disk) the shown display is loaded again.
  app->SetReloadingChangedDisplay(TRUE);
  EXPECT_NE(app->OpenDocumentFile(path), nullptr);
  EXPECT_THAT(frame->messages, Contains(CString(u"DisplayOpened")));
}

TEST_F(CorvaneAppDocumentTest, ADisplayAboveTheUsersLevelIsRefusedWithBothLevels) {
  LogIn();
  const CString shown = WriteDisplay("A.v");
  const CString guarded = WriteDisplay("Guarded.v");
  // Stores level 3 for this one display. After LogIn the user has level 1, as the expected message
  // shows, and 1 is below 3, so the open is refused.
  ASSERT_TRUE(frame->GetProcessDisplayDefs().SaveAppSpecificIniPgViewDefs(CString(), u"GENERAL", u"3", guarded));
  // A permitted display is opened first, so that the refusal can be seen to leave it in place.
  ASSERT_NE(app->OpenDocumentFile(shown), nullptr);
  platform::ui::ClearShownMessageBoxes();
  frame->Clear();
  EXPECT_EQ(app->OpenDocumentFile(guarded), nullptr);
  EXPECT_THAT(BoxTexts(), ElementsAre(CString(
                              u"Not authorized to open display (current authorization level: 1, required "
                              u"authorization level: 3).")));
  EXPECT_EQ(app->GetLoadedViewFile(), shown);
  EXPECT_THAT(frame->calls, IsEmpty());
}

TEST_F(CorvaneAppDocumentTest, ASecondOpenWhileOneLoadsIsRefused) {
  const CString shown = WriteDisplay("A.v");
  ASSERT_NE(app->OpenDocumentFile(shown), nullptr);
  // OpenDocumentFile returns after its load has ended, so the test cannot call it from outside
  // during one. The flag is set by hand to put the document in that state.
  Document()->m_isOpening = 1;
  // The file exists and is not the shown one, so neither of those reasons can explain the null;
  // the guard has to be what refuses it.
  EXPECT_EQ(app->OpenDocumentFile(WriteDisplay("B.v")), nullptr);
  Document()->m_isOpening = 0;
  EXPECT_EQ(app->GetLoadedViewFile(), shown);
}

TEST_F(CorvaneAppDocumentTest, TheFrameBarAndViewFollowANewDisplayInOrder) {
  // The number of a registered message is given out at run time. It must be set before the load
  // that sends it, and the expected text below is built from it.
  app->m_uCorvaneClosedMsg = RegisterWindowMessage(u"CorvaneClosed");
  ASSERT_NE(app->OpenDocumentFile(WriteDisplay("A.v")), nullptr);
  const CString path = WriteDisplay("B.v");
  // Messages left from the first load are delivered before the record is cleared. In the opposite
  // order they would turn up among those of the second load.
  platform::ui::PumpMessages();
  frame->Clear();
  ASSERT_NE(app->OpenDocumentFile(path), nullptr);
  // ElementsAre demands this exact sequence with nothing in between, so a call added to or moved
  // within the load breaks the test. DeleteHighLightObjects is expected twice, before and after
  // the scrollbars are set up.
  EXPECT_THAT(frame->calls,
              ElementsAre(CString(u"ReleaseSelectedNoteMarker()"), CString(u"RemoveNoteMarkers(1)"),
                          CString(u"ReleaseMappedVars()"), CString(u"DeleteHighLightObjects()"),
                          CString(u"UpdateBusbarColoringTools(1, 0, 0)"), CString(u"SetupScrollbars()"),
                          CString(u"DeleteHighLightObjects()"), CString(u"NewFileLoadedNoteMarkerActions(0, 1, 1)"),
                          CString(u"LoadAutoZoomingVals()"), CString(u"ResetInitialZoomArea()"),
                          CString(u"ResetStoredZoomArea()"),
                          CString(u"SelectProcessDisplayComboboxFileName(") + path + u")",
                          CString(u"ShowTheFileNameInInfoField(0, 1)"),
                          CString(u"SetNewDVPlayerFilePath(") + path + u", Shown name)",
                          CString(u"AddHistoryNavItem(") + path + u")",
                          CString(u"BuildPicSpecificMenu(1, 1, 1, 1, 0, )"),
                          CString(u"CommonPartForEnablingDVplayerSpecificMIs(1, 0, 1)"),
                          CString(u"HideZoomAreaDialog()")));
  EXPECT_TRUE(frame->IsWindowEnabled());
  EXPECT_EQ(app->GetOpeningFile(), path);
  // The calls above are made directly during the load, but these two messages are seen only after
  // the queue has been pumped.
  platform::ui::PumpMessages();
  EXPECT_THAT(frame->messages,
              ElementsAre(CString(u"DisplayOpened"),
                          CString::Formatted(u"Registered(%u, %u)", app->m_uCorvaneClosedMsg,
                                             static_cast<unsigned>(app->GetMainWindowValue()))));

  // A system display is no history item, and its busbar colouring tools are those of a system display.
  frame->Clear();
  ASSERT_NE(app->OpenDocumentFile(WriteDisplay("logo.v", kValidDisplay, "C:\\kn\\temp\\")), nullptr);
  EXPECT_THAT(frame->calls, Contains(CString(u"UpdateBusbarColoringTools(0, 0, 0)")));
  for (const CString& call : frame->calls) {
    EXPECT_EQ(call.Find(u"AddHistoryNavItem"), -1);
  }
}

TEST_F(CorvaneAppDocumentTest, OpenFileCommandLetsTheFrameOpenTheChosenDisplay) {
  CString offered;
  platform::ui::FileChooserRequest shown;
  // Takes the place of the dialog: TRUE stands for the user's confirmation, with the path in the
  // second parameter. The lambda holds references to locals of this test, so it must not be called
  // after the test; it is replaced below and removed in TearDown.
  platform::ui::SetFileChooserAnswerer([&](const platform::ui::FileChooserRequest& request, CString& chosen) {
    offered = request.filter;
    shown = request;
    chosen = u"C:\\kn\\apl\\DEMO\\PICT\\Chosen.v";
    return TRUE;
  });
  EXPECT_TRUE(app->OnCmdMsg(CCorvaneApp::kFileOpenCommand, CN_COMMAND, nullptr, nullptr));
  // The filter consists of pairs of label and pattern separated by a bar and closed by two bars.
  // The first pair covers both file kinds.
  EXPECT_EQ(offered, CString(u"Process Displays and Subdrawings (*.v;*.sd)|*.v;*.sd|Process Displays (*.v)|*.v|"
                             u"Subdrawings (*.sd)|*.sd||"));
  // The restricted chooser in its open mode.
  EXPECT_TRUE(shown.locked);
  EXPECT_EQ(shown.title, CString(u"Open File"));
  EXPECT_EQ(shown.okCaption, CString(u"&Open"));
  EXPECT_EQ(shown.defaultSuffix, CString(u"v"));
  // The chosen file is not created by this test. What counts is the path handed to the frame, not
  // a load.
  EXPECT_THAT(frame->openedDisplays, ElementsAre(CString(u"C:\\kn\\apl\\DEMO\\PICT\\Chosen.v")));
  // FALSE stands for a cancelled dialog. The list still holds the one display from before, so its
  // size must remain 1.
  platform::ui::SetFileChooserAnswerer([](const platform::ui::FileChooserRequest&, CString&) { return FALSE; });
  app->OnCmdMsg(CCorvaneApp::kFileOpenCommand, CN_COMMAND, nullptr, nullptr);
  EXPECT_EQ(frame->openedDisplays.size(), 1u) << "cancelled";
}

TEST_F(CorvaneAppDocumentTest, StartDisplayIsThePathOrTheNameInTheProgramFolder) {
  const CString existing = WriteDisplay("A.v");
  EXPECT_EQ(app->DocumentStartupHandle(existing, FALSE), existing);

  const CString name(u"DocumentTestStart.v");
  // The name is added directly, so the directory has to end with a separator.
  const CString inProgramFolder = GetAppDirectory() + name;
  QString native = platform::fs::ToNative(inProgramFolder);
  // An empty result means the path has no host form, and it is then used as it stands.
  if (native.isEmpty()) native = inProgramFolder.qstr();
  QFile file(native);
  // An empty file is enough, because the lookup depends on whether the file exists and not on its
  // content.
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  EXPECT_EQ(app->DocumentStartupHandle(name, FALSE), inProgramFolder);
  // With FALSE the joined path comes back even though there is no such file. With TRUE the file
  // must exist, and an empty string is returned otherwise.
  EXPECT_EQ(app->CatCurrentFileRunningProcess(u"Nothing.v", FALSE), GetAppDirectory() + u"Nothing.v");
  EXPECT_EQ(app->CatCurrentFileRunningProcess(u"Nothing.v", TRUE), CString());
  // The file lies in the program folder, so it is removed here by hand; left there, a later lookup
  // of this name would find it.
  QFile::remove(native);

  // The result is an empty string in all three cases. The message box appears only when the call
  // is not quiet and -loginonce is not given.
  struct Case {
    const char* options;
    BOOL quiet;
    bool box;
  } cases[] = {{"", FALSE, true}, {"", TRUE, false}, {"-loginonce", FALSE, false}};
  for (const Case& c : cases) {
    platform::ui::ClearShownMessageBoxes();
    UseCommandLine(c.options);
    EXPECT_EQ(app->DocumentStartupHandle(u"C:\\kn\\none.v", c.quiet), CString());
    EXPECT_EQ(BoxTexts().size(), c.box ? 1u : 0u) << c.options << " quiet " << c.quiet;
    if (c.box) {
      EXPECT_EQ(BoxTexts()[0], CString(u"C:\\kn\\none.v was not found."));
    }
  }
}

TEST_F(CorvaneAppDocumentTest, LocateWinsOverTheZoomRectangleWhichIsZoomedInWorldCoordinates) {
  ASSERT_NE(app->OpenDocumentFile(WriteDisplay("A.v")), nullptr);
  LONG x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  // The screen case below expects corners computed by the player itself, since they depend on its
  // current view. This needs a loaded display, so the open above must come first.
  ASSERT_TRUE(app->m_dvPlayer.TransformRect(10, 20, 30, 40, 112, &x1, &y1, &x2, &y2, 119));
  // The result is 1 where a zoom is made. It is 0 when an object is located, even with a full
  // rectangle on the same command line, and 0 when -ur is absent, as one corner gives no
  // rectangle.
  struct Case {
    const char* options;
    int result;
    std::vector<CString> calls;
  } cases[] = {
      {"-locate_object:oi=breaker;ln=q1;ix=3 -ll:1,2 -ur:3,4", 0,
       {u"LocateLNIXObjectCmdLine(breaker, q1, 3, 1)"}},
      {"-ll:10,20 -ur:30,40", 1, {u"DoTheZooming(10, 20, 30, 40, 119, 1)"}},
      {"-ll:10,20 -ur:30,40 -coordsys:screen", 1,
       {CString::Formatted(u"DoTheZooming(%d, %d, %d, %d, 119, 1)", x1, y1, x2, y2)}},
      {"-ll:10,20", 0, {}},
  };
  for (const Case& c : cases) {
    UseCommandLine(c.options);
    frame->Clear();
    EXPECT_EQ(app->HandleStartupLocateAndZoomArgs(), c.result) << c.options;
    EXPECT_EQ(frame->calls, c.calls) << c.options;
  }
}

}  // namespace
