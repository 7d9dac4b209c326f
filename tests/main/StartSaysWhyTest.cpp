// What a start of the real program says when it does not do what it was asked. A process id after -debug:,
// -notrace: or -notify: is read whole: any other value ends the start with 1 and a line that names the option
// as typed; an option of a login range is named "<hidden>" in every line and trace, as it may be a password.
// A mistyped login option ends the start with the usage before it hands anything to a running window. A -lumen
// start whose display the receiver does not take says why on standard error without the trace (the kernel
// has no socket diagnostics; the receiver was killed right after the start connected to it) and ends with 2
// when its own window ends.

#include "MutexChild.h"
#include "ProgramRun.h"
#include "ProgramWindows.h"
#include "StoppedProgram.h"
#include "TestEnv.h"
#include "TestFiles.h"
#include "XServer.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <optional>

namespace {

constexpr int kBoundMs = 60000;

QString Display(const char* name) { return QString(R"(C:\kn\apl\DEMO\PICT\%1.v)").arg(name); }

// The program with its dialogs answered on standard error, without a screen; traced, or without the trace,
// optionally with a library preloaded.
struct StartRun : testenv::ProgramRun {
  StartRun(const QString& machine, const QString& runtime, bool traced, const QString& preload = QString())
      : testenv::ProgramRun(CORVANE_PROGRAM, Environment(machine, runtime, traced, preload)) {}
  static QProcessEnvironment Environment(const QString& machine, const QString& runtime, bool traced,
                                         const QString& preload) {
    QProcessEnvironment env = testenv::TracedProgramEnvironment(machine, runtime);
    if (!traced) env.remove("CORVANE_TRACE");
    if (!preload.isEmpty()) env.insert("LD_PRELOAD", preload);
    return env;
  }
};

TEST(StartSaysWhy, AProcessIdIsReadWholeAndAnOptionOfALoginRangeIsNeverNamed) {
  const QString machine = testenv::NewScratchFolder("machine");
  const QString runtime = testenv::NewScratchFolder("runtime");
  const char kNoId[] = ": the value is no process id (a number from 1 to 4194303)";
  const struct {
    QStringList args;
    QString line;
    const char* unsaid;
  } cases[] = {
      {{"-debug:-1"}, QString("-debug:-1") + kNoId, nullptr},
      {{"-notify:"}, QString("-notify:") + kNoId, nullptr},
      {{"-notrace:2147483648"}, QString("-notrace:2147483648") + kNoId, nullptr},
      {{"-debug:9999999999"}, QString("-debug:9999999999") + kNoId, nullptr},
      {{"-Notify:27406x"}, QString("-Notify:27406x") + kNoId, nullptr},
      {{"-notrace:abc"}, QString("-notrace:abc") + kNoId, nullptr},
      // The password's place is the value after the option: the option may be the password.
      {{"-login", "OPERATOR", "-debug:1", "DEMO"},
       "<hidden>: no window of this session runs as the process it names",
       "debug:1"},
      {{"-login", "OPERATOR", "-notify:2x", "DEMO"}, QString("<hidden>") + kNoId, "notify:2x"},
      // Before the user and after the login values the option is in no login range: named, the values not.
      {{"-login", "-debug:1", "OPERATOR", "Sec30pw", "DEMO"},
       "-debug:1: no window of this session runs as process 1",
       "Sec30pw"},
      {{"-login", "OPERATOR", "Sec31pw", "-debug:1"}, "-debug:1: no window of this session runs as process 1", "Sec31pw"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    StartRun start(machine, runtime, true);
    ASSERT_TRUE(start.Start(c.args));
    EXPECT_EQ(start.Finish(), 1) << start.ErrorsRead().toStdString();
    EXPECT_EQ(start.ErrorsRead().count("corvane: the start failed: " + c.line + "\n"), 1)
        << start.ErrorsRead().toStdString();
    EXPECT_FALSE(start.ErrorsRead().contains("before ProcessShellCommand")) << "the start made a window";
    if (c.unsaid) {
      EXPECT_FALSE(start.ErrorsRead().contains(c.unsaid)) << start.ErrorsRead().toStdString();
    }
  }
}

// Whether a connection waits in the accept queue of the socket at `path` (its listener stopped): the kernel
// lists the listener's end of it under the socket's path, connecting (state 02) until it is accepted.
bool ConnectionWaitsAt(const QString& path) {
  QFile sockets("/proc/net/unix");
  if (!sockets.open(QIODevice::ReadOnly)) return false;
  // The kernel names a socket by the path it was bound at: the holder binds beside the role's path, at the
  // name that ends in ".next", and only then renames the file to the role's path.
  QString bound = path;
  bound.replace(QRegularExpression("\\.sock$"), ".next");
  for (const QByteArray& line : sockets.readAll().split('\n')) {
    const QList<QByteArray> fields = line.simplified().split(' ');
    if (fields.size() == 8 && fields[5] == "02" && fields[7] == QFile::encodeName(bound)) return true;
  }
  return false;
}

// The machine and runtime folders of a test whose windows end with it.
struct Session {
  ~Session() { testenv::EndWindowPrograms(runtime, kBoundMs); }
  QString machine = testenv::NewScratchFolder("machine");
  QString runtime = testenv::NewScratchFolder("runtime");
};

TEST(StartSaysWhy, AStartThatHandsNothingOverSaysWhy) {
  const Session session;
  const QString& machine = session.machine;
  const QString& runtime = session.runtime;
  const auto shows = [&](qint64 pid, const char* display) {
    return testenv::WaitFor([&] { return testenv::WindowTitle(runtime, pid).contains(display); }, kBoundMs);
  };
  // The window named North, which is also the -lumen receiver.
  StartRun window(machine, runtime, true);
  ASSERT_TRUE(window.Start({"-lumen", "-windowname:North", Display("bay1")}));
  ASSERT_TRUE(shows(window.Pid(), "(bay1)")) << window.Errors().toStdString();

  // A mistyped login option: the usage and 1, and nothing handed over. The next start's display is shown, and
  // the window went through nothing of the refused one's before it.
  {
    StartRun start(machine, runtime, false);
    ASSERT_TRUE(start.Start({"-windowname:North", "\u2014login", "OPERATOR", "Operator-1", "DEMO", Display("bay2")}));
    EXPECT_EQ(start.Finish(), 1) << start.ErrorsRead().toStdString();
    EXPECT_TRUE(start.ErrorsRead().contains("usage dialog: \"\u2014login\" is no option"))
        << start.ErrorsRead().toStdString();
    StartRun next(machine, runtime, false);
    ASSERT_TRUE(next.Start({"-windowname:North", Display("bay3")}));
    EXPECT_EQ(next.Finish(), 0) << next.ErrorsRead().toStdString();
    EXPECT_TRUE(shows(window.Pid(), "(bay3)"));
    EXPECT_FALSE(window.Errors().contains("bay2")) << window.ErrorsRead().toStdString();
  }

  // A -lumen start that names a window by its process id hands nothing over, so it cannot end as if the
  // receiver had taken its display: it is refused with the usage, and the window shows nothing of it.
  for (const QString& option : {QString("-debug:%1"), QString("-notify:%1")}) {
    StartRun start(machine, runtime, false);
    ASSERT_TRUE(start.Start({"-lumen", Display("bay6"), option.arg(window.Pid())}));
    EXPECT_EQ(start.Finish(), 1) << option.toStdString() << start.ErrorsRead().toStdString();
    EXPECT_TRUE(start.ErrorsRead().contains("usage dialog:")) << start.ErrorsRead().toStdString();
  }
  // Whether a -lumen start ends with 0 is told by the running window of its -windowname as well.
  {
    StartRun start(machine, runtime, false);
    ASSERT_TRUE(start.Start({"-lumen", "-windowname:North", Display("bay2")}));
    EXPECT_EQ(start.Finish(), 0) << start.ErrorsRead().toStdString();
    EXPECT_TRUE(shows(window.Pid(), "(bay2)"));
    EXPECT_FALSE(testenv::WindowTitle(runtime, window.Pid()).contains("(bay6)"));
  }

  // Without the kernel's socket diagnostics nothing is handed over, and an untraced start says so.
  const char kNoDiagnostics[] = "the kernel has no socket diagnostics for Unix-domain sockets (unix_diag)";
  {
    StartRun start(machine, runtime, false, CORVANE_NO_SOCKET_DIAGNOSTICS);
    ASSERT_TRUE(start.Start({"-lumen", Display("bay4")}));
    EXPECT_TRUE(start.WaitForErrors(QString("corvane: -lumen: ") + kNoDiagnostics)) << start.ErrorsRead().toStdString();
    // Its own window's box says that another program is the receiver, and why the display did not reach it.
    EXPECT_TRUE(start.WaitForErrors(QString("another program of this session holds the receiver role.\n\nThis "
                                            "start's display was not handed to it: ") +
                                    kNoDiagnostics))
        << start.ErrorsRead().toStdString();
    EXPECT_EQ(start.Close(), 2);
    EXPECT_FALSE(testenv::WindowTitle(runtime, window.Pid()).contains("(bay4)"));
  }

  // The receiver killed right after a start connected to it (stopped until then, so that it has not yet
  // answered): the start says so, untraced, and becomes the receiver itself.
  ASSERT_TRUE(testenv::StopOutsideMutexes(machine, runtime, window.Pid(), kBoundMs));
  StartRun start(machine, runtime, false);
  ASSERT_TRUE(start.Start({"-lumen", Display("bay5")}));
  const QString socket = runtime + "/claims/handover-receiver.sock";
  ASSERT_TRUE(testenv::WaitFor([&] { return ConnectionWaitsAt(socket); }, kBoundMs)) << start.Errors().toStdString();
  ASSERT_EQ(::kill(window.Pid(), SIGKILL), 0);
  EXPECT_TRUE(
      start.WaitForErrors("corvane: -lumen: the receiver ended, or closed the connection, during the "
                          "hand-over; the start goes on with a window of its own"))
      << start.ErrorsRead().toStdString();
  EXPECT_TRUE(shows(start.Pid(), "(bay5)"));
  EXPECT_EQ(start.Close(), 2);
}

// Two -lumen starts whose wait (25 s in all) runs out while another start holds the start-up lock: the
// receiver appears before the last try of one and only after the last try of the other. Neither asks it once
// the wait is over; each says why on standard error and in the box that another program holds the role,
// goes on with a window of its own, says so only then, and ends with 2.
TEST(StartSaysWhy, AStartWhoseWaitRanOutBeforeTheReceiverCameSaysWhyAndEndsWith2) {
  const Session session;
  const QString& machine = session.machine;
  const QString& runtime = session.runtime;
  auto startUp = std::make_unique<testenv::MutexHolder>("mtxHandleStartUp", runtime);
  ASSERT_TRUE(startUp->Holding());
  const char kWaiting[] = "CMtxHandle::CheckStartUpMutexUnLocked()";
  const char kNoReceiver[] = "CanCloseThisInstance, window does not exist";
  // The receiver comes before its last try: it waits for the start-up lock, stopped, until the receiver runs.
  StartRun early(machine, runtime, true);
  ASSERT_TRUE(early.Start({"-lumen", Display("bay2")}));
  ASSERT_TRUE(early.WaitForErrors(kWaiting)) << early.ErrorsRead().toStdString();
  ASSERT_TRUE(testenv::StopOutsideMutexes(machine, runtime, early.Pid(), kBoundMs));
  // The receiver comes after its last try, which found none: stopped right after it.
  StartRun late(machine, runtime, true);
  ASSERT_TRUE(late.Start({"-lumen", Display("bay3")}));
  ASSERT_TRUE(testenv::WaitFor([&] { return late.Errors().count(kNoReceiver) == 2; }, kBoundMs))
      << late.ErrorsRead().toStdString();
  ASSERT_TRUE(startUp->Command("release"));
  ASSERT_TRUE(testenv::StopOutsideMutexes(machine, runtime, late.Pid(), kBoundMs));
  EXPECT_FALSE(late.Errors().contains("goes on with a window of its own")) << "said before it made its window";

  StartRun receiver(machine, runtime, false);
  ASSERT_TRUE(receiver.Start({"-lumen", Display("bay1")}));
  ASSERT_TRUE(testenv::WaitFor([&] { return testenv::WindowTitle(runtime, receiver.Pid()).contains("(bay1)"); },
                               kBoundMs))
      << receiver.Errors().toStdString();
  // Held again once the receiver's start let it go, so that the early start's wait still runs out.
  startUp = std::make_unique<testenv::MutexHolder>("mtxHandleStartUp", runtime);
  ASSERT_TRUE(startUp->Holding());
  ASSERT_EQ(::kill(late.Pid(), SIGCONT), 0);
  ASSERT_EQ(::kill(early.Pid(), SIGCONT), 0);

  const char kNotAsked[] = "the start's wait (25 s in all) ran out before it could ask the receiver";
  for (StartRun* start : {&early, &late}) {
    SCOPED_TRACE(start == &early ? "receiver before the last try" : "receiver after the last try");
    EXPECT_TRUE(start->WaitForErrors(QString("corvane: -lumen: ") + kNotAsked +
                                     "; the start goes on with a window of its own"))
        << start->ErrorsRead().toStdString();
    EXPECT_TRUE(start->ErrorsRead().contains(
        QString("another program of this session holds the receiver role.\n\nThis start's display was not "
                "handed to it: ") +
        kNotAsked))
        << start->ErrorsRead().toStdString();
    EXPECT_EQ(start->Close(), 2) << start->ErrorsRead().toStdString();
  }
  const QString shown = testenv::WindowTitle(runtime, receiver.Pid());
  EXPECT_FALSE(shown.contains("(bay2)") || shown.contains("(bay3)")) << shown.toStdString();
}

// A start held up by a lock of the session that a stopped process holds says once who holds it. Where the lock
// is the table of message names and the table has none of the start's messages yet, the start ends with 1 and
// says why, instead of a window deaf to them; a SIGTERM during the 25 s wait for a mutex ends the start's window
// with 18 at once.
TEST(StartSaysWhy, AStartHeldUpByALockOfAStoppedProcessSaysWhoHoldsItAndEndsAtOnceAtSigterm) {
  const Session session;
  const QString& machine = session.machine;
  const QString& runtime = session.runtime;
  const auto holdsLine = [&](const QString& file, std::uint32_t pid) {
    return QString("corvane: waiting for the lock of %1/%2, held by process %3 (").arg(runtime, file).arg(pid);
  };
  {
    testenv::NameTableLockHolder names(runtime);
    ASSERT_TRUE(names.Holding());
    ASSERT_EQ(::kill(static_cast<pid_t>(names.Pid()), SIGSTOP), 0);
    StartRun start(machine, runtime, false);
    ASSERT_TRUE(start.Start({Display("bay1")}));
    EXPECT_EQ(start.Finish(), 1) << start.ErrorsRead().toStdString();
    EXPECT_EQ(start.ErrorsRead().count(holdsLine("registered-messages.lock", names.Pid())), 1)
        << start.ErrorsRead().toStdString();
    EXPECT_TRUE(start.ErrorsRead().contains(", stopped): waits at most ")) << start.ErrorsRead().toStdString();
    EXPECT_TRUE(start.ErrorsRead().contains("corvane: the start failed: the session's table of message names "
                                            "stayed locked by another process for 5 s"))
        << start.ErrorsRead().toStdString();
    ::kill(static_cast<pid_t>(names.Pid()), SIGCONT);
  }

  // The start's window waits for the layout's mutex as it makes its bar; its end, by SIGTERM or by its X server's
  // end, comes well below the 25 s of that one wait.
  testenv::MutexHolder layout("mtxHandleLayout", runtime);
  ASSERT_TRUE(layout.Holding());
  ASSERT_EQ(::kill(static_cast<pid_t>(layout.Pid()), SIGSTOP), 0);
  for (const bool displayEnds : {false, true}) {
    SCOPED_TRACE(displayEnds ? "the X server's end" : "SIGTERM");
    std::optional<testenv::XServer> server;
    if (displayEnds) {
      server.emplace();
      ASSERT_FALSE(server->Display().isEmpty());
    }
    testenv::ProgramRun start(CORVANE_PROGRAM, displayEnds
                                                   ? testenv::ProgramEnvironmentOn(server->Display(), machine, runtime)
                                                   : StartRun::Environment(machine, runtime, false, QString()));
    ASSERT_TRUE(start.Start({Display("bay1")}));
    ASSERT_TRUE(start.WaitForErrors(holdsLine("mutexes/mtxHandleLayout.mutex", layout.Pid())))
        << start.ErrorsRead().toStdString();
    const auto asked = std::chrono::steady_clock::now();
    if (displayEnds) server->End();
    EXPECT_EQ(displayEnds ? start.Finish() : start.Close(), 18) << start.ErrorsRead().toStdString();
    EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(15)) << start.ErrorsRead().toStdString();
    if (displayEnds) {
      EXPECT_TRUE(start.ErrorsRead().contains("corvane: the connection to the X server was lost"))
          << start.ErrorsRead().toStdString();
    }
  }
  ::kill(static_cast<pid_t>(layout.Pid()), SIGCONT);
}

}  // namespace
