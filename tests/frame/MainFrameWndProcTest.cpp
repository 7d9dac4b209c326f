// The main frame's window procedure in one process: which messages are consumed and which are passed on to
// the owned windows, keyed notices, the window-name hand-over, trace and notice switches, close and
// once requests, the base system going down, the logout-event exit, display rules, activation and the
// wait cursor.

#include "FrameFixture.h"
#include "WindowNameHandOver.h"

#include "BoxOpening.h"
#include "platform/ui/ModalDialog.h"
#include "protocol/WindowMessages.h"

#include "app/InstanceHandOverDriver.h"
#include "app/InstanceNoticeDriver.h"
#include "controls/DVView.h"
#include "foundation/FileSysUtils.h"
#include "foundation/NLSResourceLoader.h"
#include "platform/com/SafeArray.h"
#include "platform/trace/Trace.h"
#include "platform/ui/Input.h"
#include "platform/ui/MessageTexts.h"
#include "platform/ui/View.h"
#include "protocol/BaseSystemIds.h"
#include "platform/sync/WaitBound.h"
#include "substitutes/basesystem/InstanceRecords.h"
#include "substitutes/basesystem/VariantArrays.h"
#include "substitutes/display/DisplayEngineFactories.h"

#include <gmock/gmock.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QKeyEvent>
#include <QMessageBox>

#include <memory>

#include <unistd.h>

using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Not;

namespace {

class MainFrameWndProcTest : public frametest::FrameTest {
 protected:
  // Owned windows whose titles do and do not hold the product name, and a window of its own.
  void OpenProbes() {
    ASSERT_TRUE(skylet.Open(u"Skylet tool", Frame()));
    ASSERT_TRUE(other.Open(u"Tool", Frame()));
    ASSERT_TRUE(plain.Open(u"Skylet panel", nullptr));
  }
  // The logouts asked of the test's login handler.
  const std::vector<CString>& Logouts() const {
    return static_cast<testenv::LoginHandlerStub*>(app->m_loginHandler)->calls;
  }
  void TearDown() override {
    for (frametest::ProbeWindow* probe : {&skylet, &other, &plain}) {
      if (probe->GetSafeHwnd()) probe->DestroyWindow();
    }
    FrameTest::TearDown();
  }
  LRESULT Send(const char16_t* name, WPARAM wParam, LPARAM lParam = 0) {
    const LRESULT result = ::SendMessage(Frame(), Id(name), wParam, lParam);
    platform::ui::PumpMessages();
    return result;
  }
  void LogIn(LONG appNumber = 1) { ASSERT_TRUE(frametest::LogIn(*app, appNumber)); }
  // A display shown in the frame's display control; `ownView` is its view as the display engine names it.
  void ShowADisplay(WPARAM& ownView) {
    RegisterDisplayEngineFactories();
    ASSERT_EQ(S_OK, app->CreateSingleton());
    auto* view = new CView;
    const RECT rect{0, 0, 200, 100};
    ASSERT_TRUE(view->Create(nullptr, u"", WS_CHILD | WS_VISIBLE, rect, frame.get(), 0xE900));
    app->m_views.push_back(view);
    ASSERT_TRUE(app->CreateDVPlayerControl());
    ASSERT_TRUE(QFile::copy(testenv::SourceFolder() + "/demo/drive_c/kn/prog/graphicsEngine/etc/logo.v",
                            root + "/drive_c/kn/temp/shown.v"));
    app->m_dvPlayer.SetViewFile(u"C:\\kn\\temp\\shown.v");
    CDVView current = app->m_dvPlayer.GetView();
    ASSERT_FALSE(current.IsEmpty());
    ownView = reinterpret_cast<WPARAM>(static_cast<IDispatch*>(current));
  }
  CInstanceNoticeDriver Notices() const { return CInstanceNoticeDriver(app->GetInstanceHandler()); }

  frametest::ProbeWindow skylet, other, plain;
};

TEST_F(MainFrameWndProcTest, RegisteredMessagesTheFrameDoesNotConsumeGoOnToOwnedSkyletWindows) {
  LogIn();
  OpenProbes();
  const WPARAM ownWindow = reinterpret_cast<WPARAM>(Frame());
  const WPARAM otherWindow = reinterpret_cast<WPARAM>(plain.GetSafeHwnd());
  struct Case {
    const char16_t* message;
    WPARAM wParam;
    bool passedOn;
    const char16_t* call;  // the stand-in call it makes, or null
  };
  const Case cases[] = {
      {u"SkylUserLogsIn", ownWindow, true, nullptr},
      {u"CorvaneClosed", otherWindow, true, nullptr},
      {u"SignalConnectorDataChanged", 0, true, nullptr},
      {u"OptSettingsChanged", ownWindow, false, nullptr},
      {u"OptSettingsChanged", otherWindow, true, nullptr},
      {u"OpenCST", otherWindow, true, nullptr},
      {u"OpenCST", ownWindow, false, nullptr},
      // The application pictures toolbar is refilled from the display shortcuts.
      {u"RefreshDisplayShortcuts", otherWindow, false, u"DoPicSpecFolderBrowsing"},
      {u"RefreshDisplayShortcuts", ownWindow, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(CString(c.message).ToUtf8() + (c.wParam == ownWindow ? " from this frame" : ""));
    skylet.got.clear();
    other.got.clear();
    frame->ClearStandInCalls();
    Send(c.message, c.wParam);
    EXPECT_EQ(skylet.Count(c.message, c.wParam), c.passedOn ? 1 : 0);
    EXPECT_EQ(other.Count(c.message), 0) << "an owned window without the product name";
    EXPECT_EQ(plain.Count(c.message), 0) << "a window the frame does not own";
    if (c.call) {
      EXPECT_THAT(Calls(), ElementsAre(CString(c.call)));
    } else {
      EXPECT_THAT(Calls(), IsEmpty());
    }
  }
  // A private code is handled, then the map runs; it is no registered message and is not passed on. (The
  // session saving of WM_USER+0x4F is shown by the placement tests.)
  skylet.got.clear();
  frame->ClearStandInCalls();
  ::SendMessage(Frame(), CMainFrame::kSaveSessionMsg, 0, 0);
  ::SendMessage(Frame(), WM_USER + 0x60, 0, 0);
  EXPECT_THAT(Calls(), IsEmpty()) << "the request handler runs (no request: nothing to show)";
  EXPECT_TRUE(skylet.got.empty());
}

TEST_F(MainFrameWndProcTest, KeyedNoticesOfOtherInstancesCountOnlyForTheSameUserAndApplication) {
  LogIn();
  const LONG ownInputKey = CCorvaneApp::GetInstanceId() - 2;
  const LONG ownMarkerKey = CCorvaneApp::GetInstanceId() - 1;
  const LONG otherKey = 4242;
  struct Case {
    const char* name;
    const char16_t* notice;
    LONG key;
    std::vector<CString> texts;
    bool inputCounts;  // the notice counts as input here: the inactivity countdown stops
  };
  const Case cases[] = {
      {"own input notice", u"SkylUserInput", ownInputKey, {u"OPERATOR", u"DEMO", u"1"}, false},
      {"same user elsewhere", u"SkylUserInput", otherKey, {u"operator", u"demo", u"1"}, true},
      {"other application number", u"SkylUserInput", otherKey, {u"OPERATOR", u"DEMO", u"2"}, false},
      {"other user", u"SkylUserInput", otherKey, {u"ENGINEER", u"DEMO", u"1"}, false},
      {"own note markers", u"NoteMarkersChanged", ownMarkerKey, {u"station"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<CString> published{CString::Formatted(u"%ld", c.key)};
    published.insert(published.end(), c.texts.begin(), c.texts.end());
    Notices().PublishNotice(c.notice, published);
    frame->ClearStandInCalls();
    frame->StartFrameTimer(CActBarHelper::kInactivityTimerId, 600000);
    EXPECT_EQ(Send(c.notice, static_cast<WPARAM>(c.key)), 1) << "a keyed notice is never passed on";
    EXPECT_EQ(frame->IsFrameTimerRunning(CActBarHelper::kInactivityTimerId), c.inputCounts ? FALSE : TRUE);
    EXPECT_TRUE(Calls().empty());
    frame->KillFrameTimer(CActBarHelper::kInactivityTimerId);
  }
  // Another instance's note markers reach the view, when there is one.
  Notices().PublishNotice(u"NoteMarkersChanged", {CString::Formatted(u"%ld", otherKey), u"station"});
  frame->ClearStandInCalls();
  Send(u"NoteMarkersChanged", static_cast<WPARAM>(otherKey));
  EXPECT_THAT(Calls(), IsEmpty()) << "no view";
  frametest::RecordingView view;
  app->view = &view;
  Send(u"NoteMarkersChanged", static_cast<WPARAM>(otherKey));
  EXPECT_THAT(view.noteUpdates, ElementsAre(CString(u"station")));
  // While a logout runs, user input of other instances does not count.
  app->m_loginHandler->m_logoutInProgress = TRUE;
  Notices().PublishNotice(u"SkylUserInput", {CString::Formatted(u"%ld", otherKey), u"OPERATOR", u"DEMO", u"1"});
  frame->ClearStandInCalls();
  Send(u"SkylUserInput", static_cast<WPARAM>(otherKey));
  EXPECT_THAT(Calls(), IsEmpty());
}

TEST_F(MainFrameWndProcTest, WindowNameHandOverOpensWhatWasHandedToThisInstance) {
  ASSERT_EQ(S_OK, app->CreateSingleton());
  const LONG ownId = CCorvaneApp::GetInstanceId();
  app->m_cmdLine.m_windowNameGiven = 1;
  app->m_cmdLine.m_windowName = u"panel";
  ASSERT_TRUE(app->RegisterWindowName());
  auto texts = [](std::vector<CString> list) {
    SAFEARRAY* array = SafeArrayCreateVector(VT_BSTR, 0, static_cast<ULONG>(list.size()));
    for (LONG i = 0; i < static_cast<LONG>(list.size()); ++i) {
      BSTR text = SysAllocString(list[static_cast<size_t>(i)]);
      SafeArrayPutElement(array, &i, text);
      SysFreeString(text);
    }
    return COleVariant::FromArray(array);
  };
  struct Case {
    const char* name;
    std::vector<CString> handed;
    WPARAM instance;
    std::vector<CString> calls;
    std::vector<CString> boxes;  // the display texts go to HandleListAndPicLLURArgs, which reports a missing file
    HRESULT startsAnswer;        // another instance's window does not take it: the start says so
  };
  const Case cases[] = {
      {"display with corners", {u"C:\\kn\\pict\\a.v", u"-ll:1,2"}, static_cast<WPARAM>(ownId), {},
       {u"C:\\kn\\pict\\a.v was not found."}, S_OK},
      {"back to the process display", {u"PROCESS"}, static_cast<WPARAM>(ownId),
       {u"SubscribeColorEvent", u"MakeZoomSelectPanStates"}, {}, S_OK},
      {"another instance's hand-over", {u"alarmlist"}, static_cast<WPARAM>(ownId + 1), {}, {},
       basesys::instance::kWindowNameNotTaken},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    frame->ClearStandInCalls();
    boxes.clear();
    const HRESULT answer = testenv::HandOverAsLaterStart(
        app->GetInstanceHandler(), u"panel", ownId, texts(c.handed), [&] { Send(u"SkylWindowName", c.instance); },
        c.startsAnswer == S_OK ? 5000 : 300);
    EXPECT_EQ(answer, c.startsAnswer);
    EXPECT_EQ(Calls(), c.calls);
    EXPECT_EQ(boxes, c.boxes);
  }
  // A start of the previous version leaves its one hand-over in the window's entry itself, and does not wait
  // for it: the window shows it all the same, once.
  const auto entry = [] { return CInstanceRecords::Read().value("windowNames").toObject().value("PANEL").toObject(); };
  ASSERT_TRUE(CInstanceRecords::Update([&](QJsonObject& r) {
    QJsonObject names = r.value("windowNames").toObject();
    QJsonObject own = entry();
    own["handOver"] = QJsonArray{QString(R"(C:\kn\pict\old.v)"), QString("-ll:1,2")};
    names["PANEL"] = own;
    r["windowNames"] = names;
  }));
  boxes.clear();
  Send(u"SkylWindowName", static_cast<WPARAM>(ownId));
  Send(u"SkylWindowName", static_cast<WPARAM>(ownId));
  EXPECT_EQ(boxes, std::vector<CString>{u"C:\\kn\\pict\\old.v was not found."});
  EXPECT_FALSE(entry().contains("handOver"));
}

// While a box of the window waits, it takes what starts hand it at once into its own list, and that list counts
// with the records' queue against the bound: with as many as it keeps taken, the next start is refused at once.
// After the answer they are shown one per turn, in the order they came, and what the list holds goes from the
// records with them, so that a start has room again.
TEST_F(MainFrameWndProcTest, WhatAWindowHoldsWhileItsBoxWaitsCountsAgainstTheBoundAndIsShownInOrderAfterIt) {
  ASSERT_EQ(S_OK, app->CreateSingleton());
  const LONG ownId = CCorvaneApp::GetInstanceId();
  app->m_cmdLine.m_windowNameGiven = 1;
  app->m_cmdLine.m_windowName = u"panel";
  ASSERT_TRUE(app->RegisterWindowName());
  const auto texts = [](const QString& display) { return basesys::TextArray({display, QString()}); };
  const auto entry = [] { return CInstanceRecords::Read().value("windowNames").toObject().value("PANEL").toObject(); };
  const int most = basesys::instance::kMaxWaitingHandOvers;
  const auto display = [](int i) { return QString(R"(C:\kn\pict\d%1.v)").arg(i); };
  // All but one planted (without the start that would wait for each: no mark of what was taken is left for
  // them), the last by a start that waits for the window.
  ASSERT_TRUE(CInstanceRecords::Update([&](QJsonObject& r) {
    QJsonArray queue;
    for (int i = 0; i < most - 1; ++i)
      queue.append(QJsonObject{{"texts", QJsonArray{display(i), ""}}});
    QJsonObject names = r.value("windowNames").toObject();
    QJsonObject own = names.value("PANEL").toObject();
    own["handOvers"] = queue;
    names["PANEL"] = own;
    r["windowNames"] = names;
  }));
  boxes.clear();
  QWidget waitingBox;
  auto box = std::make_unique<platform::ui::WaitingBoxScope>(&waitingBox, [] {});
  EXPECT_EQ(S_OK, testenv::HandOverAsLaterStart(app->GetInstanceHandler(), u"panel", ownId, texts(display(most - 1)),
                                                [&] { Send(u"SkylWindowName", static_cast<WPARAM>(ownId)); }));
  EXPECT_TRUE(boxes.empty()) << "nothing is shown while the box waits";
  EXPECT_FALSE(entry().contains("handOvers")) << "all taken at once";
  EXPECT_EQ(entry().value("held").toObject().value("count").toInteger(), most);
  {
    const platform::WaitBound startsWait(300);
    CInstanceHandOverDriver start(app->GetInstanceHandler());
    EXPECT_EQ(basesys::instance::kWindowNameQueueFull,
              start.HandOverToWindowName(u"panel", ownId, texts("over.v"), FALSE));
  }
  box.reset();
  platform::ui::ProcessEventsUntil(
      [&] {
        platform::ui::PumpMessages();
        return boxes.size() >= static_cast<std::size_t>(most);
      },
      120000);
  ASSERT_EQ(boxes.size(), static_cast<std::size_t>(most));
  for (int i = 0; i < most; ++i) {
    ASSERT_EQ(boxes[static_cast<std::size_t>(i)].qstr(), display(i) + " was not found.") << i;
  }
  EXPECT_FALSE(entry().contains("held")) << "shown to the end, the list holds nothing";
  EXPECT_EQ(S_OK, testenv::HandOverAsLaterStart(app->GetInstanceHandler(), u"panel", ownId, texts("again.v"),
                                                [&] { Send(u"SkylWindowName", static_cast<WPARAM>(ownId)); }));
}

TEST_F(MainFrameWndProcTest, TraceAndNoticeSwitchesActOnlyForThisProcess) {
  const WPARAM self = static_cast<WPARAM>(CCorvaneApp::GetProcessId());
  CCmdLine::SetTraceSwitches(FALSE, FALSE);
  Send(u"SkylDebugOrNoTraceProcessMsg", self + 1, 1);
  EXPECT_FALSE(CCmdLine::IsTraceOnSwitchSet());
  Send(u"SkylDebugOrNoTraceProcessMsg", self, 1);
  EXPECT_TRUE(CCmdLine::IsTraceOnSwitchSet());
  EXPECT_FALSE(CCmdLine::IsTraceOffSwitchSet());
  Send(u"SkylDebugOrNoTraceProcessMsg", self, 1);  // already tracing: every other request switches it off
  EXPECT_FALSE(CCmdLine::IsTraceOnSwitchSet());
  EXPECT_TRUE(CCmdLine::IsTraceOffSwitchSet());
  CCmdLine::SetTraceSwitches(FALSE, FALSE);

  Send(u"SkylNotifyProcessMsg", self);
  EXPECT_TRUE(app->m_cmdLine.m_notify);
  Send(u"SkylNotifyProcessMsg", self + 1);
  EXPECT_TRUE(app->m_cmdLine.m_notify);
  Send(u"SkylNotifyProcessMsg", self);
  EXPECT_FALSE(app->m_cmdLine.m_notify);
}

TEST_F(MainFrameWndProcTest, CloseRequestAsksUnlessSilentAndIsRefusedInFullScreen) {
  struct Case {
    const char* name;
    int fullScreen;
    BOOL silentExit;
    int answer;
    std::vector<CString> boxes;
    int exitCode;  // -1: the program goes on
  };
  const CString question(u"Are you sure you want to end the Skylet session?");
  const Case cases[] = {
      {"full screen", 1, FALSE, IDYES, {u"Action is not allowed in full screen mode."}, -1},
      {"answered no", 0, FALSE, IDNO, {question}, -1},
      {"answered yes", 0, FALSE, IDYES, {question}, 18},
      {"silent exit", 0, TRUE, IDNO, {}, 18},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!frame) SetUp();
    frame->m_bFullScreen = c.fullScreen;
    app->m_cmdLine.m_silentExit = c.silentExit;
    boxAnswer = c.answer;
    boxes.clear();
    ::SendMessage(Frame(), WM_CLOSE, 0, 0);
    EXPECT_EQ(boxes, c.boxes);
    EXPECT_EQ(TakeQuit(), c.exitCode);
    EXPECT_EQ(frame->GetSafeHwnd() != nullptr, c.exitCode == -1) << "a confirmed close destroys the frame";
    if (c.exitCode != -1) TearDown();
  }
}

TEST_F(MainFrameWndProcTest, AnEndingSessionClosesWithoutAsking) {
  LogIn();
  boxAnswer = IDNO;
  ::SendMessage(Frame(), WM_ENDSESSION, FALSE, 0);
  EXPECT_TRUE(frame->GetSafeHwnd()) << "a session that goes on leaves the frame";
  ::SendMessage(Frame(), WM_ENDSESSION, TRUE, 0);
  EXPECT_TRUE(boxes.empty());
  EXPECT_NE(TakeQuit(), -1);
  EXPECT_FALSE(frame->GetSafeHwnd());
  TearDown();
}

TEST_F(MainFrameWndProcTest, NoCloseSwallowsAltF4) {
  app->m_cmdLine.m_noClose = TRUE;
  QKeyEvent press(QEvent::KeyPress, Qt::Key_F4, Qt::AltModifier);
  QApplication::sendEvent(frame->GetWidget(), &press);
  EXPECT_EQ(::SendMessage(Frame(), WM_CLOSE, 0, 0), 1);
  EXPECT_TRUE(boxes.empty());
  EXPECT_TRUE(frame->GetSafeHwnd());
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_F4, Qt::NoModifier);
  QApplication::sendEvent(frame->GetWidget(), &release);
  boxAnswer = IDNO;
  ::SendMessage(Frame(), WM_CLOSE, 0, 0);
  EXPECT_EQ(boxes.size(), 1u) << "without the keys the close asks as usual";
}

TEST_F(MainFrameWndProcTest, CloseOnceActsOnceAndOnlyForALiveWorkplaceWindow) {
  LogIn();
  OpenProbes();
  app->m_cmdLine.m_closeOnce = TRUE;
  const WPARAM ownWindow = reinterpret_cast<WPARAM>(Frame());
  const WPARAM madeUp = reinterpret_cast<WPARAM>(platform::MakeHandle(0x3FFFFF, 7));
  const WPARAM live = reinterpret_cast<WPARAM>(plain.GetSafeHwnd());
  Send(u"SkylAppWindowCloseOnce", ownWindow);
  Send(u"SkylAppWindowCloseOnce", madeUp);
  EXPECT_EQ(TakeQuit(), -1) << "neither the frame's own request nor a window that is none closes it";
  EXPECT_EQ(skylet.Count(u"SkylAppWindowCloseOnce"), 2) << "both are passed on";
  EXPECT_TRUE(app->m_cmdLine.m_closeOnce);
  Send(u"SkylAppWindowCloseOnce", live);
  EXPECT_FALSE(app->m_cmdLine.m_closeOnce);
  EXPECT_THAT(Logouts(), ElementsAre(CString(u"LogoutCleaning(1, 0, 0)"))) << "the close logs out";
  EXPECT_EQ(TakeQuit(), 18);
  EXPECT_TRUE(boxes.empty()) << "no question";
  Send(u"SkylAppWindowCloseOnce", live);
  EXPECT_EQ(Logouts().size(), 1u) << "the request was taken";
  EXPECT_EQ(TakeQuit(), -1);
}

TEST_F(MainFrameWndProcTest, CloseWindowWhenExitedClosesOnlyForAnotherNamedProcessOrTheOwnersRequest) {
  struct Case {
    const char* name;
    BOOL closeWindow;
    LONG process;
    LONG ask;
    BYTE parent;
    bool madeUpWindow;  // a window of a process that does not exist
    bool ownWindow;     // the request names this frame (as an owner asks its owned frames)
    bool closes;
    bool asks;
  };
  // (The named process's exit closing this one is shown across processes, in MainFrameInstancesTest.)
  const LONG self = static_cast<LONG>(::getpid());
  const Case cases[] = {
      {"this process's own exit", TRUE, self, 0, 0, false, true, false, false},
      {"another process", TRUE, self + 1, 0, 0, false, false, false, false},
      {"no such window", TRUE, 0x3FFFFF, 0, 0, true, false, false, false},
      {"owner asks this frame", FALSE, -1, 1, 1, false, true, true, false},
      {"owner names another window", FALSE, -1, 1, 1, false, false, false, false},
      {"no option", FALSE, -1, 1, 0, false, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!frame) SetUp();
    OpenProbes();
    CCmdLine& cmdLine = app->m_cmdLine;
    cmdLine.m_closeWindow = c.closeWindow;
    cmdLine.m_closeWindowPidGiven = c.closeWindow;
    cmdLine.m_closeWindowPid = c.process;
    cmdLine.m_closeWindowFlag = c.ask;
    cmdLine.m_parentGiven = c.parent;
    boxes.clear();
    HWND named = plain.GetSafeHwnd();
    if (c.madeUpWindow) named = platform::MakeHandle(0x3FFFFF, 9);
    if (c.ownWindow) named = Frame();
    Send(u"CloseWindowWhenExited", reinterpret_cast<WPARAM>(named));
    EXPECT_EQ(TakeQuit(), c.closes ? 18 : -1);
    EXPECT_EQ(boxes.size(), c.asks ? 1u : 0u);
    TearDown();
  }
}

TEST_F(MainFrameWndProcTest, AnExitingFrameStartedWithAParentLetsGoOfItsOwner) {
  OpenProbes();
  app->m_cmdLine.m_parentGiven = 1;
  frame->SetOwnerHandle(plain.GetSafeHwnd());
  ::SendMessage(Frame(), WM_NULL, 0, 0);
  EXPECT_EQ(frame->GetOwnerHandle(), plain.GetSafeHwnd());
  frame->MakeApplicationWindowExit(FALSE, FALSE);
  ::SendMessage(Frame(), WM_NULL, 0, 0);
  EXPECT_EQ(frame->GetOwnerHandle(), nullptr);
  EXPECT_EQ(TakeQuit(), 18);
}

TEST_F(MainFrameWndProcTest, LogoutOnceLogsOutOnceForTheSameApplication) {
  LogIn();
  OpenProbes();
  app->m_cmdLine.m_logoutOnce = TRUE;
  const WPARAM live = reinterpret_cast<WPARAM>(plain.GetSafeHwnd());
  app->m_cmdLine.m_onceTarget = u"other";  // names a window this instance does not have
  Send(u"SkylAppWindowLogoutOnce", live);
  EXPECT_THAT(Logouts(), IsEmpty());
  app->m_cmdLine.m_onceTarget.Empty();
  Send(u"SkylAppWindowLogoutOnce", live);
  Send(u"SkylAppWindowLogoutOnce", live);
  EXPECT_THAT(Logouts(), ElementsAre(CString(u"LogoutCleaning(0, 0, 0)")));
  EXPECT_FALSE(app->IsUserLoggedIn());
  EXPECT_EQ(TakeQuit(), -1);
}

TEST_F(MainFrameWndProcTest, BaseSystemDownEndsTheProgramOnce) {
  LogIn();
  OpenProbes();
  const WPARAM ownWindow = reinterpret_cast<WPARAM>(Frame());
  EXPECT_EQ(Send(u"OpcServerDown", 0), 1);
  // A second copy (the frame's window is gone by now) changes nothing.
  EXPECT_EQ(frame->WindowProc(Id(u"OpcServerDown"), 0, 0), 1);
  platform::ui::PumpMessages();
  EXPECT_EQ(TakeQuit(), 18);
  EXPECT_EQ(frame->GetSafeHwnd(), nullptr);
  EXPECT_EQ(plain.Count(u"KELVDownFromSkyl", ownWindow), 1);
  EXPECT_EQ(plain.Count(u"CorvaneClosed", ownWindow), 1);
  EXPECT_EQ(plain.Count(u"CloseWindowWhenExited", ownWindow), 1);
  EXPECT_EQ(app->m_serverDown, 1);
  EXPECT_FALSE(app->m_loginHandler->m_connected);
  EXPECT_THAT(Logouts(), ElementsAre(CString(u"LogoutCleaning(1, 0, 0)")));
}

TEST_F(MainFrameWndProcTest, BaseSystemDownIsIgnoredWhileALogoutEventIsHandled) {
  frame->m_iLogoutEventHandling = 1;
  EXPECT_EQ(Send(u"OpcServerDown", 0), 1);
  EXPECT_EQ(TakeQuit(), -1);
  EXPECT_TRUE(frame->GetSafeHwnd());
}

TEST_F(MainFrameWndProcTest, LogoutEventExitRunsOncePerProcess) {
  auto* handler = new testenv::LoginHandlerStub;
  handler->m_connected = TRUE;
  handler->m_appNumber = 1;
  app->m_loginHandler = handler;
  EXPECT_EQ(::SendMessage(Frame(), CMainFrame::kLogoutEventExitMsg, 0, 3), 1);
  EXPECT_THAT(handler->calls, ElementsAre(CString(u"LogoutCleaning(0, 0, 0)")));
  EXPECT_EQ(frame->GetSafeHwnd(), nullptr);
  EXPECT_EQ(TakeQuit(), 18);
  handler->m_connected = TRUE;
  EXPECT_EQ(frame->WindowProc(CMainFrame::kLogoutEventExitMsg, 0, 3), 1);
  EXPECT_EQ(handler->calls.size(), 1u) << "a second copy does nothing";
}

// Ends nobody at the window asked for, while a real box of the frame waits: the box is closed first (its
// caller finds it cancelled), the end runs once it has returned, and a box of the end's own opens after it,
// never inside it; the base system's exit goes before a close the operator asked for meanwhile (which would
// ask its question first).
TEST_F(MainFrameWndProcTest, AnEndNobodyAskedForClosesAWaitingBoxFirstAndRunsOnceItReturned) {
  struct Row {
    const char* name;
    std::function<void()> end;
    std::function<bool()> ran;
  };
  const Row rows[] = {
      {"a -logoutonce window's logout",
       [&] {
         app->m_cmdLine.m_logoutOnce = TRUE;
         Send(u"SkylAppWindowLogoutOnce", reinterpret_cast<WPARAM>(plain.GetSafeHwnd()));
       },
       [&] { return !Logouts().empty(); }},
      {"the base system's logout event", [&] { ::SendMessage(Frame(), wm::kLogoutEvent, 0, 2); },
       [&] { return !Logouts().empty(); }},
      {"the base system's exit after a kept close",
       [&] {
         ::SendMessage(Frame(), WM_CLOSE, 0, 0);
         Send(u"OpcServerDown", 0);
       },
       [&] { return frame->GetSafeHwnd() == nullptr; }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    if (!frame) SetUp();
    LogIn();
    OpenProbes();
    boxes.clear();
    std::vector<bool> nested;  // per box asked meanwhile: whether it was asked inside another
    bool ranUnderTheBox = true;
    platform::ui::SetMessageBoxAnswerer({});
    testenv::WhenBoxOpens([&](QMessageBox*) {
      platform::ui::SetMessageBoxAnswerer([&](const platform::ui::MessageBoxRequest& request) {
        boxes.push_back(request.text);
        nested.push_back(platform::ui::BoxWaits());
        return IDYES;
      });
      row.end();
      ranUnderTheBox = row.ran();
    });
    EXPECT_EQ(::MessageBox(Frame(), u"Can not open file nope.v", u"Skylet", MB_OK), IDCANCEL);
    EXPECT_FALSE(ranUnderTheBox) << "the end ran while the box waited";
    EXPECT_TRUE(platform::ui::ProcessEventsUntil(row.ran, 5000)) << "the end did not run once the box returned";
    platform::ui::PumpMessages();
    EXPECT_THAT(nested, Not(Contains(true))) << "a box opened inside the waiting one";
    EXPECT_THAT(boxes, Not(Contains(CString(u"Are you sure you want to end the Skylet session?"))));
    if (!frame->GetSafeHwnd()) {
      EXPECT_EQ(TakeQuit(), 18);
      TearDown();
    } else {
      TearDown();
    }
  }
}

// Posted messages whose handlers open a box, arriving while a box of the frame waits: none opens inside it;
// once the operator answers it, they open one after the other in the order they came. The delayed start display
// goes on at once (the start's first display is no box), but its notice that the display is not there waits
// its turn as well.
TEST_F(MainFrameWndProcTest, PostedMessagesThatOpenBoxesWaitForTheBoxAndRunInTheOrderTheyCame) {
  constexpr UINT kLauncherText = 204;          // the launcher's "not registered"
  constexpr UINT kVersionMissingText = 61732;  // the display's version is not known
  WPARAM ownView = 0;
  ShowADisplay(ownView);
  boxes.clear();
  struct Row {
    const char* name;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    CString text;
  };
  const auto text = [](UINT id) { return CNLSResourceLoader::LoadLocalizedString(id); };
  const Row rows[] = {
      {"a posted notice", wm::kShowMessageBox, kLauncherText, 0, text(kLauncherText)},
      {"the display rules' notice (nobody logged in)", Id(u"RulesInDisplayObject"), ownView,
       platform::ui::DepositMessageText(u"C:\\kn\\pict\\next.v"), text(163)},
      {"the start display that is not there", wm::kDelayedStartDisplay, 0, 0, u"C:\\kn\\temp\\gone.v was not found."},
      {"the version notice", wm::kVersionNotice, 0, 0, text(kVersionMissingText)},
  };
  frame->m_sDelayedStartDisplay = u"C:\\kn\\temp\\gone.v";
  std::vector<bool> nested;  // per box asked meanwhile: whether it was asked inside another
  platform::ui::SetMessageBoxAnswerer({});
  testenv::WhenBoxOpens([&](QMessageBox* box) {
    platform::ui::SetMessageBoxAnswerer([&](const platform::ui::MessageBoxRequest& request) {
      boxes.push_back(request.text);
      nested.push_back(platform::ui::BoxWaits());
      return IDOK;
    });
    for (const Row& row : rows) ::PostMessage(Frame(), row.message, row.wParam, row.lParam);
    platform::ui::PumpMessages();
    EXPECT_THAT(boxes, IsEmpty()) << "a box opened while the first one waited";
    box->buttons().front()->click();
  });
  EXPECT_EQ(::MessageBox(Frame(), u"Can not open file nope.v", u"Skylet", MB_OK), IDOK);
  EXPECT_TRUE(platform::ui::ProcessEventsUntil([&] { return boxes.size() >= std::size(rows); }, 5000));
  std::vector<CString> expected;
  for (const Row& row : rows) expected.push_back(row.text);
  EXPECT_EQ(boxes, expected);
  EXPECT_THAT(nested, Not(Contains(true)));
}

TEST_F(MainFrameWndProcTest, DisplayRulesOpenOnlyTheNameTheDisplayEngineLeftForItsView) {
  WPARAM ownView = 0;
  ShowADisplay(ownView);
  LogIn();

  // The frame's display opening marks the display for the history when it opens it.
  ASSERT_TRUE(QDir().mkpath(root + "/drive_c/kn/pict"));
  ASSERT_TRUE(QFile::copy(root + "/drive_c/kn/temp/shown.v", root + "/drive_c/kn/pict/next.v"));
  const LPARAM token = platform::ui::DepositMessageText(u"C:\\kn\\pict\\next.v");
  frame->GetViewHistory().m_bRecordInHistory = 7;
  Send(u"RulesInDisplayObject", ownView + 8, token);
  EXPECT_EQ(frame->GetViewHistory().m_bRecordInHistory, 7) << "another view's rule";
  Send(u"RulesInDisplayObject", ownView, token + 1);
  EXPECT_EQ(frame->GetViewHistory().m_bRecordInHistory, 7) << "a number that names no text";
  Send(u"RulesInDisplayObject", ownView, token);
  EXPECT_EQ(frame->GetViewHistory().m_bRecordInHistory, TRUE);
  EXPECT_EQ(app->GetOpeningFile(), CString(u"C:\\kn\\pict\\next.v"));
  frame->GetViewHistory().m_bRecordInHistory = 7;
  Send(u"RulesInDisplayObject", ownView, token);
  EXPECT_EQ(frame->GetViewHistory().m_bRecordInHistory, 7) << "the name is taken once";

  app->m_loginHandler->m_connected = FALSE;
  Send(u"RulesInDisplayObject", ownView, platform::ui::DepositMessageText(u"C:\\kn\\pict\\x.v"));
  EXPECT_THAT(boxes, ElementsAre(CString(u"A connection to TORMAN base system could not be established.")));
  app->m_dvPlayer.DestroyWindow();
}

TEST_F(MainFrameWndProcTest, ActivationStartsTheLoginOnceTimerAndKeepsABlockedFrameDisabled) {
  OpenProbes();
  ::SendMessage(Frame(), WM_ACTIVATE, WA_ACTIVE, 0);
  platform::ui::PumpMessages();
  EXPECT_FALSE(frame->IsFrameTimerRunning(CActBarHelper::kLoginOnceInfoTimerId)) << "nobody logged in";
  EXPECT_EQ(plain.Count(u"CorvaneActivated", reinterpret_cast<WPARAM>(Frame())), 1);
  LogIn();
  frame->m_iWindowBlocked = 1;
  ::SendMessage(Frame(), WM_ACTIVATE, WA_CLICKACTIVE, 0);
  EXPECT_TRUE(frame->IsFrameTimerRunning(CActBarHelper::kLoginOnceInfoTimerId));
  EXPECT_FALSE(frame->IsWindowEnabled());
}

TEST_F(MainFrameWndProcTest, WaitCursorFollowsTheRequestAndIsRestoredWhenItEnds) {
  frame->BeginWaitCursorRequest();
  for (int i = 0; i < 5; ++i) ::SendMessage(Frame(), WM_NULL, 0, 0);
  EXPECT_TRUE(IsWaitCursorShown());
  frame->EndWaitCursorRequest();
  ::SendMessage(Frame(), WM_NULL, 0, 0);
  EXPECT_FALSE(IsWaitCursorShown()) << "one end restores the cursor, however many messages passed meanwhile";
  EXPECT_EQ(app->m_nWaitCursorCount, 0);
}

TEST_F(MainFrameWndProcTest, DelegatedFileChangesGoToTheBaseSystemInsideTheInstallationOnly) {
  CFileSysUtils* files = frame->m_pIniFileHandle->GetFileSysUtils();
  frame->ConnectFileChangeDelegate(*files);
  files->SetDelegateMode(Frame(), TRUE);
  EXPECT_FALSE(files->CreateFolderOrDelegate(u"C:\\kn\\apl\\DEMO\\par\\OPERATOR\\new")) << "nobody logged in";
  LogIn();
  EXPECT_TRUE(files->CreateFolderOrDelegate(u"C:\\kn\\apl\\DEMO\\par\\OPERATOR\\new"));
  EXPECT_TRUE(QFileInfo(root + "/drive_c/kn/apl/DEMO/par/OPERATOR/new").isDir());
  QFile::copy(root + "/basesystem/system.cfg", root + "/drive_c/kn/temp/old.txt");
  EXPECT_TRUE(files->DeleteFileOrDelegate(u"C:\\kn\\temp\\old.txt", FALSE));
  EXPECT_FALSE(QFile::exists(root + "/drive_c/kn/temp/old.txt"));
  platform::fs::SetDrive(u'D', root + "/basesystem");
  EXPECT_FALSE(files->DeleteFileOrDelegate(u"D:\\system.cfg", FALSE)) << "outside the installation";
  EXPECT_TRUE(QFile::exists(root + "/basesystem/system.cfg"));
}

}  // namespace
