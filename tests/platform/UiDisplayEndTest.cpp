// The display's end runs once and shows nothing on a display that went, whatever comes first: a box that the
// application's exit shows after its X server ended is not shown, the exit is not run a second time inside itself,
// and it goes on and ends the program with its own code; a SIGTERM that comes with the X server's end while a box
// is up ends the program once, as the display's end does. No window request goes out once the process was told that
// the connection broke (the children preload a library that says each one).

#include "ChildRoles.h"
#include "TestEnv.h"
#include "TestFiles.h"
#include "WindowManager.h"
#include "XServer.h"
#include "platform/ui/DisplayEnd.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/TerminationSignals.h"
#include "platform/ui/WinApp.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QProcess>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include <poll.h>
#include <xcb/xcb.h>

namespace {

// Says "ready" on standard output, then waits until the X server has closed its end of the toolkit's connection
// (the parent ends it on reading that), without serving anything meanwhile.
void ReadyThenWaitForTheServersEnd() {
  std::puts("ready");
  std::fflush(stdout);
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  pollfd socket{xcb_get_file_descriptor(x11->connection()), POLLRDHUP, 0};
  for (int i = 0; i < 200 && !(::poll(&socket, 1, 100) > 0 && (socket.revents & POLLRDHUP)); ++i) {
  }
}

class CExitWithBox : public CWinApp {
 public:
  BOOL InitInstance() override {
    m_exitCode = 7;
    return FALSE;
  }
  int ExitInstance() override {
    std::fprintf(stderr, "exit %d\n", ++m_exits);
    ReadyThenWaitForTheServersEnd();
    ::MessageBox(nullptr, u"The session has timed out.", u"Skylet", MB_OK | MB_ICONINFORMATION);
    std::fprintf(stderr, "exit %d goes on\n", m_exits);
    return CWinApp::ExitInstance();
  }

 private:
  int m_exits = 0;
};

}  // namespace

// The application's exit shows a box once the X server has ended.
TESTENV_CHILD_ROLE(exitBoxAfterTheDisplayWent) {
  CTerminationSignals watch;
  CExitWithBox app;
  return AfxProgramEnd(AfxWinMain());
}

// A main window's title changes once the X server has ended.
TESTENV_CHILD_ROLE(frameTitleAfterTheDisplayWent) {
  CTerminationSignals watch;
  CWinApp app(u"title");
  CFrameWnd frame;
  RECT r{0, 0, 200, 100};
  if (!frame.Create(nullptr, u"Skylet", WS_OVERLAPPEDWINDOW, r, nullptr, 0)) return 3;
  app.m_pMainWnd = &frame;
  frame.ShowWindow(SW_SHOW);
  ReadyThenWaitForTheServersEnd();
  frame.SetWindowText(u"Skylet (bay1)");
  std::fputs("the box returned\n", stderr);
  return 0;
}

// A box is up; the parent sends SIGTERM, then ends the X server; the program serves them both after that.
TESTENV_CHILD_ROLE(signalAndDisplayEndUnderABox) {
  CTerminationSignals watch;
  QTimer::singleShot(0, [] {
    ReadyThenWaitForTheServersEnd();
    // The signal was sent before the X server's end: it is pending now too.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  });
  ::MessageBox(nullptr, u"Close?", u"Skylet", MB_YESNO | MB_ICONQUESTION);
  std::fputs("the box returned\n", stderr);
  return 0;
}

extern "C" int XSync(Display* display, int discard);

// The toolkit has started; before the program watches its connection, Xlib finds the X server gone and ends the
// process itself. With "watch", the program watches it first.
TESTENV_CHILD_ROLE(xlibFindsTheBreakAtTheStart) {
  platform::ui::FailStartWithoutDisplay(true);
  platform::ui::FailStartWithoutDisplay(false);
  std::optional<CTerminationSignals> watch;
  if (argc > 0 && std::string(argv[0]) == "watch") watch.emplace();
  ReadyThenWaitForTheServersEnd();
  XSync(qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->display(), 0);
  std::fputs("Xlib went on\n", stderr);
  return 5;
}

// The toolkit faults as it starts (it reads through a reply it did not get): with "gone", once the X server has
// ended; otherwise while it runs.
TESTENV_CHILD_ROLE(toolkitFaultsAsItStarts) {
  platform::ui::FailStartWithoutDisplay(true);
  if (argc > 0 && std::string(argv[0]) == "gone") {
    ReadyThenWaitForTheServersEnd();
  } else {
    std::puts("ready");
    std::fflush(stdout);
  }
  *static_cast<volatile int*>(nullptr) = 1;
  platform::ui::FailStartWithoutDisplay(false);
  std::fputs("the fault went by\n", stderr);
  return 5;
}

// Under the preloaded watch of window requests: a window of a connection of its own is shown once the X server
// has gone and xcb found the break, before and after xcb_connection_has_error told it.
TESTENV_CHILD_ROLE(requestsAroundTheQuestion) {
  std::signal(SIGPIPE, SIG_IGN);
  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(c) != 0) return 3;
  xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  const xcb_window_t window = xcb_generate_id(c);
  xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 10, 10, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                    screen->root_visual, 0, nullptr);
  xcb_flush(c);
  std::puts("ready");
  std::fflush(stdout);
  pollfd socket{xcb_get_file_descriptor(c), POLLRDHUP, 0};
  for (int i = 0; i < 200 && !(::poll(&socket, 1, 100) > 0 && (socket.revents & POLLRDHUP)); ++i) {
  }
  // xcb finds the break (as the toolkit's reader would on its thread), but nobody asked yet.
  std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
  xcb_map_window(c, window);
  if (xcb_connection_has_error(c) == 0) return 4;
  std::fputs("told\n", stderr);
  xcb_map_window(c, window);
  xcb_disconnect(c);
  return 0;
}

namespace {

// What a child of the roles above did once its X server ended under it (with a SIGTERM first where asked).
struct EndUnder {
  bool ended = false;
  QProcess::ExitStatus status = QProcess::CrashExit;
  int code = -1;
  QString said;  // its standard error
};

EndUnder EndTheServerUnder(const QStringList& role, bool signalFirst, bool watchRequests) {
  EndUnder end;
  testenv::XServer server;
  if (server.Display().isEmpty()) {
    ADD_FAILURE() << "Xvfb did not start";
    return end;
  }
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "xcb");
  env.insert("DISPLAY", server.Display());
  if (watchRequests) env.insert("LD_PRELOAD", CORVANE_X_REQUESTS_AFTER_LOSS);
  QProcess child;
  child.setProcessEnvironment(env);
  child.start(testenv::SelfPath(), QStringList{"--child"} + role);
  const bool ready = child.waitForStarted(10000) &&
                     testenv::WaitFor([&] { return child.canReadLine() || child.waitForReadyRead(100); }, 20000) &&
                     child.readLine().trimmed() == "ready";
  if (ready && signalFirst) ::kill(static_cast<pid_t>(child.processId()), SIGTERM);
  server.End();
  end.ended = ready && child.waitForFinished(20000);
  if (!end.ended) child.kill();
  child.waitForFinished(5000);
  end.status = child.exitStatus();
  end.code = child.exitCode();
  end.said = QString::fromLocal8Bit(child.readAllStandardError());
  if (!ready) ADD_FAILURE() << "the child did not say it is ready:\n" << end.said.toStdString();
  return end;
}

// The watch of window requests says a request made once the process was told that its connection broke, and not
// one made before, after the X server went and xcb found it.
TEST(UiDisplayEnd, TheWatchOfWindowRequestsSaysThoseMadeOnceTheBreakWasTold) {
  if (const std::string missing = testenv::MissingWindowTools(false); !missing.empty()) GTEST_SKIP() << missing;
  const EndUnder end = EndTheServerUnder({"requestsAroundTheQuestion"}, false, true);
  ASSERT_TRUE(end.ended) << end.said.toStdString();
  EXPECT_EQ(end.status, QProcess::NormalExit) << end.said.toStdString();
  EXPECT_EQ(end.code, 0) << end.said.toStdString();
  const QString request = "X request after the connection broke: xcb_map_window";
  EXPECT_EQ(end.said.count(request), 1) << end.said.toStdString();
  EXPECT_GT(end.said.indexOf(request), end.said.indexOf("told\n")) << end.said.toStdString();
}

// Where the toolkit or Xlib ends the start for a break found before the program watches the connection, standard
// error says why as well; once it watches, the program's own end says it.
TEST(UiDisplayEnd, ABreakFoundBeforeTheWatchSaysWhyTheStartEnded) {
  if (const std::string missing = testenv::MissingWindowTools(false); !missing.empty()) GTEST_SKIP() << missing;
  for (const bool watched : {false, true}) {
    SCOPED_TRACE(watched ? "watched" : "before the watch");
    const EndUnder end = EndTheServerUnder({"xlibFindsTheBreakAtTheStart", watched ? "watch" : "no"}, false, false);
    const std::string said = end.said.toStdString();
    ASSERT_TRUE(end.ended) << said;
    EXPECT_EQ(end.status, QProcess::NormalExit) << said;
    EXPECT_EQ(end.code, 1) << said;
    EXPECT_FALSE(end.said.contains("Xlib went on")) << said;
    EXPECT_EQ(end.said.contains("was lost while the toolkit started"), !watched) << said;
    if (watched) {
      EXPECT_TRUE(end.said.contains("corvane: the connection to the X server was lost")) << said;
    }
  }
}

// A fault in the toolkit's start once its X server has gone ends the start as the display's loss does, with 1 and a
// line that says so; with the X server still there it stays a fault that ends the process by its signal.
TEST(UiDisplayEnd, AFaultOfTheToolkitsStartIsTheDisplaysEndOnlyWhereItsXServerWent) {
  if (const std::string missing = testenv::MissingWindowTools(false); !missing.empty()) GTEST_SKIP() << missing;
  for (const bool gone : {true, false}) {
    SCOPED_TRACE(gone ? "the X server went" : "the X server runs");
    testenv::XServer server;
    ASSERT_FALSE(server.Display().isEmpty()) << "Xvfb did not start";
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("DISPLAY", server.Display());
    QProcess child;
    child.setProcessEnvironment(env);
    child.start(testenv::SelfPath(), {"--child", "toolkitFaultsAsItStarts", gone ? "gone" : "runs"});
    ASSERT_TRUE(child.waitForStarted(10000));
    ASSERT_TRUE(testenv::WaitFor([&] { return child.canReadLine() || child.waitForReadyRead(100); }, 20000));
    ASSERT_EQ(child.readLine().trimmed(), "ready");
    if (gone) server.End();
    const bool ended = child.waitForFinished(20000);
    if (!ended) child.kill();
    const QString said = QString::fromLocal8Bit(child.readAllStandardError());
    ASSERT_TRUE(ended) << said.toStdString();
    EXPECT_FALSE(said.contains("the fault went by")) << said.toStdString();
    EXPECT_EQ(child.exitStatus(), gone ? QProcess::NormalExit : QProcess::CrashExit) << said.toStdString();
    if (gone) {
      EXPECT_EQ(child.exitCode(), 1) << said.toStdString();
    }
    EXPECT_EQ(said.contains("corvane: the start failed: the connection to the X server \"" + server.Display() +
                            "\" was lost while the toolkit started"),
              gone)
        << said.toStdString();
  }
}

TEST(UiDisplayEnd, RunsOnceAndShowsNothingOnTheDisplayThatWent) {
  if (const std::string missing = testenv::MissingWindowTools(false); !missing.empty()) GTEST_SKIP() << missing;
  struct Case {
    const char* role;
    bool signal;
    int code;
    const char* said;  // on standard error, in this order
  };
  const Case cases[] = {
      {"exitBoxAfterTheDisplayWent", false, 7,
       "exit 1\ncorvane: the connection to the X server was lost\nexit 1 goes on"},
      {"signalAndDisplayEndUnderABox", true, 1, "corvane: the connection to the X server was lost"},
      {"frameTitleAfterTheDisplayWent", false, 0, "corvane: the connection to the X server was lost"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.role);
    const EndUnder end = EndTheServerUnder({c.role}, c.signal, true);
    const QString& said = end.said;
    ASSERT_TRUE(end.ended) << said.toStdString();
    EXPECT_EQ(end.status, QProcess::NormalExit) << said.toStdString();
    EXPECT_EQ(end.code, c.code) << said.toStdString();
    qsizetype after = -1;
    for (const QString& line : QString::fromLatin1(c.said).split('\n')) {
      const qsizetype at = said.indexOf(line, after + 1);
      EXPECT_GT(at, after) << "standard error does not say \"" << line.toStdString() << "\" there:\n"
                           << said.toStdString();
      after = std::max(after, at);
    }
    EXPECT_FALSE(said.contains("exit 2")) << "the exit ran again inside itself:\n" << said.toStdString();
    EXPECT_FALSE(said.contains("X request after the connection broke")) << said.toStdString();
    EXPECT_FALSE(said.contains("the box returned")) << "the program went on under a display that went";
  }
}

}  // namespace
