// The instance handler's records shared between two workplace processes: a window name registered by one
// process receives the other's hand-over, and a keyed notice reaches it with its texts. A login-once deposit
// goes whole, once, to the program the depositor starts to log in once, over the channel that program is
// given, and to no other process; the receiver of hand-overs gets a start's display and the login it was
// given delivered to it, and the last deposit of any workplace without its password. The records hold only
// what lives: a window's entries leave at its logout and its clean end, and a start removes those of every
// process that has ended, told by the lock on its number in any pid namespace; what an older version recorded
// stays and is read; a deposit reaches its program when the records cannot be written.

#include "BaseSystemTestSupport.h"

#include "ChildProcess.h"
#include "ChildRoles.h"
#include "TestFiles.h"
#include "MutexChild.h"
#include "StderrCapture.h"
#include "WindowNameHandOver.h"
#include "platform/core/Handles.h"
#include "platform/core/PlatformConfig.h"
#include "platform/core/ProcessInfo.h"
#include "platform/fs/AtomicFile.h"
#include "platform/ipc/Ipc.h"
#include "platform/ipc/MessageNameRegistry.h"
#include "platform/ipc/NamedMessages.h"
#include "platform/ipc/ProcessNumber.h"
#include "platform/ipc/SessionFiles.h"
#include "platform/shell/Shell.h"
#include "platform/shell/StartChannel.h"
#include "platform/sync/LifeLock.h"
#include "platform/sync/Sync.h"
#include "platform/sync/WaitBound.h"
#include "substitutes/basesystem/InstanceRecords.h"

#include <gmock/gmock.h>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

#include <functional>
#include <vector>

#include <csignal>
#include <unistd.h>

using namespace basesys;
using bstest::Call;

namespace {

// Waits with no end of the other side to watch (a child's wait for this test's message, this test's wait for
// a helper's first file): only a step that never comes reaches it. Every other wait here ends with what it
// waits for (a file, a child's end).
constexpr int kStepBoundMs = 120000;
constexpr long kChildInstance = 5001;

bool WaitFor(const std::function<bool()>& done, int boundMs = kStepBoundMs) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > boundMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(5);
  }
  return true;
}

QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Child: owns the window name "PANEL" and answers asks; writes the window-name hand-overs and the keyed
// notice it receives, one line each, then exits.
TESTENV_CHILD_ROLE(windowNameOwner) {
  if (argc < 2) return 2;
  const QString ready = QString::fromLocal8Bit(argv[0]);
  const QString out = QString::fromLocal8Bit(argv[1]);
  RegisterBaseSystemFactories();
  COleDispatchDriver handler;
  if (!handler.CreateDispatch(InstanceHandlerClsid())) return 4;
  if (Call(handler, instance::kRegisterWindowName, VTS_BSTR VTS_I4 VTS_VARIANT, u"Panel", kChildInstance,
           COleVariant()) != S_OK)
    return 5;
  const UINT windowNameMsg = RegisterWindowMessage(u"SkylWindowName");
  const UINT userInputMsg = RegisterWindowMessage(u"SkylUserInput");
  const UINT askedMsg = RegisterWindowMessage(instance::kWindowNameAskedMessage);
  QStringList lines;
  QEventLoop loop;
  platform::ipc::SetDeliveryHandler([&](HWND, UINT msg, WPARAM wParam, LPARAM) {
    if (msg == askedMsg) {
      // A start looks for a name the records give to no window: this window keeps its own, which answers.
      Call(handler, instance::kRegisterWindowName, VTS_BSTR VTS_I4 VTS_VARIANT, u"Panel", kChildInstance,
           COleVariant());
    } else if (msg == windowNameMsg && static_cast<long>(wParam) == kChildInstance) {
      // Everything queued, oldest first, at once, as a window takes it.
      VARIANT all;
      all.vt = VT_EMPTY;
      Call(handler, instance::kTakeWindowNameHandOvers, VTS_BSTR VTS_I4 VTS_PVARIANT, u"PANEL", kChildInstance, &all);
      for (const COleVariant& handOver : VariantsOf(all)) {
        lines << QString("hand-over %1").arg(TextsOf(VariantsOf(handOver).at(0)).join(","));
      }
      VariantClear(&all);
    } else if (msg == userInputMsg) {
      VARIANT texts;
      texts.vt = VT_EMPTY;
      Call(handler, instance::kReadNotice, VTS_I4 VTS_PVARIANT, static_cast<LONG>(wParam), &texts);
      lines << QString("notice %1 %2").arg(wParam).arg(TextsOf(texts).join(","));
      VariantClear(&texts);
    }
    if (lines.size() == 3) loop.quit();
  });
  platform::ipc::PublishTopLevelWindows({{platform::MakeHandle(::getpid(), 3), CString("Skylet panel")}});
  if (!platform::fs::WriteFileAtomic(ready, "ready")) return 4;
  QTimer::singleShot(kStepBoundMs, &loop, &QEventLoop::quit);
  loop.exec();
  if (!platform::fs::WriteFileAtomic(out, lines.join('\n').toUtf8())) return 4;
  return lines.size() == 3 ? 0 : 3;
}

// What a workplace window does with the instance handler at its start, its logins and logouts and its clean
// end (the instance's keyed notices and values use the keys id - 2 and id - 1).
struct WindowCalls {
  COleDispatchDriver& handler;
  LONG id;
  bool ok = true;  // every call answered S_OK
  void Do(HRESULT hr) { ok = ok && hr == S_OK; }
  LONG Window() const { return static_cast<LONG>(platform::HandleValue(platform::MakeHandle(::getpid(), 1))); }
  void Start() {
    Do(Call(handler, instance::kCleanExit, VTS_BOOL, TRUE));
    Do(Call(handler, instance::kAddMainWindow, VTS_I4, Window()));
  }
  void LogIn() {
    Do(Call(handler, instance::kSetSessionInfoForLoginOnce,
            VTS_I4 VTS_BSTR VTS_BSTR VTS_BSTR VTS_BSTR VTS_BSTR VTS_BSTR, id, u"OPERATOR", u"Op-pass1",
            u"DEMO", u"OPERATOR", u"", u""));
    Do(Call(handler, instance::kPublishNotice, VTS_BSTR VTS_VARIANT, u"SkylUserInput",
            TextArray({QString::number(id - 2), "OPERATOR", "DEMO", "1"})));
    Do(Call(handler, instance::kPublishNotice, VTS_BSTR VTS_VARIANT, u"NoteMarkersChanged",
            TextArray({QString::number(id - 1), "bay1"})));
  }
  void LogOut() {
    Do(Call(handler, instance::kRemoveInstance, VTS_I4, id));
    Do(Call(handler, instance::kSetValue, VTS_I4 VTS_I4, id - 2, -1L));
    Do(Call(handler, instance::kSetValue, VTS_I4 VTS_I4, id - 1, -1L));
    Do(Call(handler, instance::kSetSessionUser, VTS_BSTR VTS_BSTR, u"OPERATOR", u"DEMO"));
  }
  void EndCleanly() {
    Do(Call(handler, instance::kRemoveInstance, VTS_I4, id));
    Do(Call(handler, instance::kRemoveMainWindow, VTS_I4, Window()));
    Do(Call(handler, instance::kCleanExit, VTS_BOOL, FALSE));
  }
};

// Child: a window with the instance id it is given that logs in and then ends as `how` says: "logout" (logs
// out, ends cleanly), "clean" (ends cleanly while logged in) or "killed" (ends without a word).
TESTENV_CHILD_ROLE(recordsWindow) {
  if (argc < 2) return 2;
  RegisterBaseSystemFactories();
  COleDispatchDriver handler;
  if (!handler.CreateDispatch(InstanceHandlerClsid())) return 4;
  WindowCalls window{handler, static_cast<LONG>(QByteArray(argv[0]).toLong())};
  const QByteArray how(argv[1]);
  window.Start();
  window.LogIn();
  if (how == "logout") window.LogOut();
  if (how != "killed") window.EndCleanly();
  return window.ok ? 0 : 3;
}

// Child: a process of the user that goes for the deposit of the instance id it is given (the program started
// to log in once, or another one); reports what it got, the password only as right or wrong.
TESTENV_CHILD_ROLE(loginOnceTaker) {
  if (argc < 2) return 2;
  platform::shell::start_channel::Adopt();
  RegisterBaseSystemFactories();
  COleDispatchDriver handler;
  if (!handler.CreateDispatch(InstanceHandlerClsid())) return 4;
  BSTR texts[6] = {};
  const HRESULT hr = Call(handler, instance::kGetSessionInfoWithRole,
                          VTS_I4 VTS_PBSTR VTS_PBSTR VTS_PBSTR VTS_PBSTR VTS_PBSTR VTS_PBSTR,
                          static_cast<LONG>(QByteArray(argv[1]).toLong()), &texts[0], &texts[1], &texts[2], &texts[3],
                          &texts[4], &texts[5]);
  QStringList report{QString::number(hr)};
  for (int i = 0; i < 6; ++i) {
    report << (i == 1 ? QString(CString(texts[i]) == CString(u"Op-pass1") ? "password-ok" : "no-password")
                      : CString(texts[i]).qstr());
    SysFreeString(texts[i]);
  }
  return platform::fs::WriteFileAtomic(QString::fromLocal8Bit(argv[0]), report.join('|').toUtf8()) ? 0 : 4;
}

// Child: a program started to log in once that ends without taking its deposit.
TESTENV_CHILD_ROLE(neverTakes) { return 0; }

// Child: the receiver of hand-overs (its own window registered as the receiver window) or any other process
// of the user ("other"). The receiver waits for the notice of a hand-over; then it asks for the handed-over
// session and the display and reports what it got (never the password itself). A "busy" receiver takes none.
TESTENV_CHILD_ROLE(handOverReceiver) {
  if (argc < 3) return 2;
  RegisterBaseSystemFactories();
  COleDispatchDriver handler;
  if (!handler.CreateDispatch(InstanceHandlerClsid())) return 4;
  const QString mode = QString::fromLocal8Bit(argv[2]);
  const UINT notice = RegisterWindowMessage(u"MessageFromLumenCommandlineUsing");
  bool notified = false;
  if (mode != "other") {
    platform::ipc::SetDeliveryHandler([&](HWND, UINT msg, WPARAM, LPARAM) { notified = notified || msg == notice; });
    const auto ownWindow = static_cast<LONG>(platform::HandleValue(platform::MakeHandle(::getpid(), 3)));
    if (Call(handler, instance::kSetHandOverMessage, VTS_I4, static_cast<LONG>(notice)) != S_OK ||
        Call(handler, instance::kSetReceiverWindow, VTS_I4, ownWindow) != S_OK) {
      return 5;
    }
  }
  if (!platform::fs::WriteFileAtomic(QString::fromLocal8Bit(argv[0]), "ready")) return 4;
  // A receiver whose window takes nothing: what is handed over waits, until the test ends it.
  if (mode == "busy") return WaitFor([] { return false; }) ? 0 : 7;
  if (mode == "receiver" && !WaitFor([&] { return notified; })) return 6;
  BSTR texts[6] = {};
  const HRESULT hr = Call(handler, instance::kGetSessionInfoWithRole,
                          VTS_I4 VTS_PBSTR VTS_PBSTR VTS_PBSTR VTS_PBSTR VTS_PBSTR VTS_PBSTR, -1L, &texts[0],
                          &texts[1], &texts[2], &texts[3], &texts[4], &texts[5]);
  BSTR display = nullptr;
  const HRESULT textHr = Call(handler, instance::kGetHandOverText, VTS_PBSTR, &display);
  const QStringList report{QString::number(hr), CString(texts[0]).qstr(),
                           CString(texts[1]) == CString(u"Op-pass1") ? "password-ok" : "no-password",
                           CString(texts[2]).qstr(), QString::number(textHr), CString(display).qstr()};
  for (BSTR b : texts) SysFreeString(b);
  SysFreeString(display);
  return platform::fs::WriteFileAtomic(QString::fromLocal8Bit(argv[1]), report.join('|').toUtf8()) ? 0 : 4;
}

// Another program of the user (Python) that goes for a deposit through every name it can reach: it connects
// to every socket of the session's runtime folder, sends a request and reads what comes back.
const char kImpostor[] = R"(
import os, socket, sys
folder, report = sys.argv[1:3]
got = b""
for root, dirs, files in os.walk(folder):
    for name in dirs + files:
        path = os.path.join(root, name)
        try:
            s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            s.settimeout(2)
            s.connect(path)
            s.sendall(b"\0\0\0\0")
            while True:
                chunk = s.recv(4096)
                if not chunk:
                    break
                got += chunk
        except OSError:
            pass
with open(report, "w") as out:
    out.write("password" if b"Op-pass1" in got else "nothing")
)";

class InstanceHandlerTest : public testing::Test {
 protected:
  void SetUp() override {
    bstest::MakeInstallation();
    ASSERT_TRUE(handler.CreateDispatch(InstanceHandlerClsid()));
    folder = testenv::NewScratchFolder("ih");
  }
  void TearDown() override {
    if (child.state() != QProcess::NotRunning) {
      child.kill();
      child.waitForFinished(-1);
    }
  }
  // Whether the child wrote its ready file; false once it ended without.
  bool ChildReady() {
    const QString ready = folder + "/ready";
    while (!QFile::exists(ready) && child.state() != QProcess::NotRunning) child.waitForFinished(5);
    return QFile::exists(ready);
  }
  void Start(const char* role, const QStringList& args) {
    child.start(testenv::SelfPath(), QStringList{"--child", role} + args);
    ASSERT_TRUE(child.waitForStarted(-1));
  }
  COleDispatchDriver handler;
  QString folder;
  QProcess child;
};

TEST_F(InstanceHandlerTest, WindowNameHandOverAndKeyedNoticeReachTheOtherProcess) {
  Start("windowNameOwner", {folder + "/ready", folder + "/out"});
  ASSERT_TRUE(ChildReady());
  LONG owner = 0;
  VARIANT none;
  none.vt = VT_EMPTY;
  short found = 0;
  ASSERT_EQ(S_OK, Call(handler, instance::kLookUpWindowName, VTS_BSTR VTS_PI4 VTS_PVARIANT VTS_PBOOL, u"panel",
                       &owner, &none, &found));
  EXPECT_EQ(kChildInstance, owner);
  EXPECT_NE(0, found);
  LONG nobody = 0;
  Call(handler, instance::kLookUpWindowName, VTS_BSTR VTS_PI4 VTS_PVARIANT VTS_PBOOL, u"OTHER", &nobody, &none,
       &found);
  EXPECT_EQ(-1, nobody);
  // A second registration of the same name by another instance is refused.
  EXPECT_TRUE(FAILED(Call(handler, instance::kRegisterWindowName, VTS_BSTR VTS_I4 VTS_VARIANT, u"PANEL", 77L,
                          COleVariant())));
  // Each call returns once the owner has taken its hand-over.
  EXPECT_EQ(S_OK, Call(handler, instance::kHandOverToWindowName, VTS_BSTR VTS_I4 VTS_VARIANT VTS_BOOL, u"PANEL",
                       owner, TextArray({"bay1.v", "-ll:1,2"}), TRUE));
  EXPECT_EQ(S_OK, Call(handler, instance::kHandOverToWindowName, VTS_BSTR VTS_I4 VTS_VARIANT VTS_BOOL, u"PANEL",
                       owner, TextArray({"bay2.v", ""}), TRUE));
  EXPECT_EQ(S_OK, Call(handler, instance::kPublishNotice, VTS_BSTR VTS_VARIANT, u"SkylUserInput",
                       TextArray({"4998", "OPERATOR", "DEMO", "1"})));
  ASSERT_TRUE(child.waitForFinished(-1));
  EXPECT_EQ(0, child.exitCode());
  const QStringList lines = QString::fromUtf8(ReadAll(folder + "/out")).split('\n');
  EXPECT_THAT(lines, testing::UnorderedElementsAre("hand-over bay1.v,-ll:1,2", "hand-over bay2.v,",
                                                   "notice 4998 OPERATOR,DEMO,1"));
  EXPECT_LT(lines.indexOf("hand-over bay1.v,-ll:1,2"), lines.indexOf("hand-over bay2.v,"));
}

// A deposit goes whole to the program the depositor starts next with the login-once option, once. Processes
// of the same user that come first get nothing: this program started by other means, a program the depositor
// started without the option (a login script), and another program that tries every name of the session.
TEST_F(InstanceHandlerTest, ADepositGoesOnlyToTheProgramStartedToLogInOnceAndIsNeverStored) {
  LONG state = -1;
  EXPECT_EQ(S_OK, Call(handler, instance::kLoginOnceState, VTS_PI4, &state));
  EXPECT_EQ(0, state);
  ASSERT_EQ(S_OK, Call(handler, instance::kSetSessionInfoForLoginOnce,
                       VTS_I4 VTS_BSTR VTS_BSTR VTS_BSTR VTS_BSTR VTS_BSTR VTS_BSTR, 4242L, u"OPERATOR",
                       u"Op-pass1", u"DEMO", u"SHIFT", u"bay1.v", u""));
  EXPECT_FALSE(ReadAll(CInstanceRecords::FilePath()).contains("Op-pass1"));
  EXPECT_EQ(S_OK, Call(handler, instance::kLoginOnceState, VTS_PI4, &state));
  EXPECT_EQ(1, state);
  Start("loginOnceTaker", {folder + "/racer", "4242", "-loginonce"});
  ASSERT_TRUE(child.waitForFinished(-1));
  const auto startTaker = [&](const QString& report, bool loginOnce) {
    std::vector<CString> arguments{u"--child", u"loginOnceTaker", CString(report), u"4242"};
    if (loginOnce) arguments.emplace_back(u"-loginonce");
    HANDLE started = nullptr;
    EXPECT_GT(platform::shell::StartProgram(CString(testenv::SelfPath()), arguments, CString(), &started), 32);
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(started, INFINITE));
    CloseHandle(started);
  };
  startTaker(folder + "/script", false);
  const QString python = QStandardPaths::findExecutable("python3");
  if (!python.isEmpty()) {
    child.start(python, {"-c", kImpostor, platform::RuntimeFolder(), folder + "/impostor"});
    ASSERT_TRUE(child.waitForFinished(-1));
    EXPECT_EQ("nothing", ReadAll(folder + "/impostor").toStdString());
  }
  EXPECT_EQ(S_OK, Call(handler, instance::kLoginOnceState, VTS_PI4, &state));
  EXPECT_EQ(1, state) << "a peer took the hand-over";
  for (const char* peer : {"/racer", "/script"}) {
    const QStringList report = QString::fromUtf8(ReadAll(folder + peer)).split('|');
    EXPECT_LT(report.value(0).toLongLong(), 0) << peer << ": " << report.join('|').toStdString();
    EXPECT_FALSE(report.contains("password-ok")) << peer;
  }

  startTaker(folder + "/report", true);
  EXPECT_EQ("0|OPERATOR|password-ok|DEMO|SHIFT|bay1.v|", ReadAll(folder + "/report").toStdString());
  EXPECT_EQ(S_OK, Call(handler, instance::kLoginOnceState, VTS_PI4, &state));
  EXPECT_EQ(2, state);
  // Taken once: a second program started to log in once gets nothing, and the records forget the deposit.
  startTaker(folder + "/again", true);
  EXPECT_LT(ReadAll(folder + "/again").split('|').value(0).toLongLong(), 0);
  EXPECT_FALSE(CInstanceRecords::Read().value("loginOnce").toObject().contains("4242"));
  for (const QString& line : bstest::CallLog(handler)) EXPECT_FALSE(line.contains("Op-pass1"));
}

// The starter learns at once that the program it started ended without taking the deposit.
TEST_F(InstanceHandlerTest, AProgramThatEndsWithoutTakingItsDepositFailsTheStartersWait) {
  ASSERT_EQ(S_OK, Call(handler, instance::kSetSessionInfoForLoginOnce,
                       VTS_I4 VTS_BSTR VTS_BSTR VTS_BSTR VTS_BSTR VTS_BSTR VTS_BSTR, 4245L, u"OPERATOR",
                       u"Op-pass1", u"DEMO", u"", u"", u""));
  HANDLE started = nullptr;
  ASSERT_GT(platform::shell::StartProgram(CString(testenv::SelfPath()), {u"--child", u"neverTakes", u"-LOGINONCE"},
                                          CString(), &started),
            32);
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(started, INFINITE));
  CloseHandle(started);
  LONG state = -1;
  EXPECT_TRUE(FAILED(Call(handler, instance::kLoginOnceState, VTS_PI4, &state)));
}

// A later start hands the receiver its display and the login it was given, delivered to the receiver role's
// holder and taken once by it; without a login of its own the receiver finds the last deposit of any
// workplace, which carries no password. Another process of the user gets no display.
TEST_F(InstanceHandlerTest, TheReceiverTakesTheDisplayAndTheLoginAStartHandsIt) {
  Start("handOverReceiver", {folder + "/ready", folder + "/receiver", "receiver"});
  ASSERT_TRUE(ChildReady());
  // A -lumen start given a complete login.
  ASSERT_EQ(S_OK, Call(handler, instance::kSetSessionInfoForLoginOnce,
                       VTS_I4 VTS_BSTR VTS_BSTR VTS_BSTR VTS_BSTR VTS_BSTR VTS_BSTR, 4243L, u"OPERATOR",
                       u"Op-pass1", u"DEMO", u"", u"", u""));
  ASSERT_EQ(S_OK, Call(handler, instance::kSetHandOverText, VTS_BSTR, u"bay1.v -ll:1,2 -ur:3,4"));
  EXPECT_EQ(S_OK, Call(handler, instance::kNotifyReceiver, VTS_NONE));
  ASSERT_TRUE(child.waitForFinished(-1));
  EXPECT_EQ(0, child.exitCode());
  EXPECT_EQ("0|OPERATOR|password-ok|DEMO|0|bay1.v -ll:1,2 -ur:3,4", ReadAll(folder + "/receiver").toStdString());
  LONG state = -1;
  EXPECT_EQ(S_OK, Call(handler, instance::kLoginOnceState, VTS_PI4, &state));
  EXPECT_EQ(0, state) << "the deposit went to the receiver, not to a program started later";
  EXPECT_FALSE(CInstanceRecords::Read().value("loginOnce").toObject().contains("4243"));

  // A start without a login; another window's last deposit waits in the records.
  QFile::remove(folder + "/ready");
  Start("handOverReceiver", {folder + "/ready", folder + "/second", "receiver"});
  ASSERT_TRUE(ChildReady());
  COleDispatchDriver otherWindow;
  ASSERT_TRUE(otherWindow.CreateDispatch(InstanceHandlerClsid()));
  ASSERT_EQ(S_OK, Call(otherWindow, instance::kSetSessionInfoForLoginOnce,
                       VTS_I4 VTS_BSTR VTS_BSTR VTS_BSTR VTS_BSTR VTS_BSTR VTS_BSTR, 4244L, u"ENGINEER",
                       u"Op-pass1", u"DEMO", u"", u"", u""));
  COleDispatchDriver start;
  ASSERT_TRUE(start.CreateDispatch(InstanceHandlerClsid()));
  ASSERT_EQ(S_OK, Call(start, instance::kSetHandOverText, VTS_BSTR, u"bay2.v"));
  EXPECT_EQ(S_OK, Call(start, instance::kNotifyReceiver, VTS_NONE));
  ASSERT_TRUE(child.waitForFinished(-1));
  EXPECT_EQ("0|ENGINEER|no-password|DEMO|0|bay2.v", ReadAll(folder + "/second").toStdString());

  // Any other process of the user: no display, no password.
  QFile::remove(folder + "/ready");
  Start("handOverReceiver", {folder + "/ready", folder + "/other", "other"});
  ASSERT_TRUE(child.waitForFinished(-1));
  const QStringList other = QString::fromUtf8(ReadAll(folder + "/other")).split('|');
  ASSERT_EQ(other.size(), 6);
  EXPECT_EQ(other[2], "no-password");
  EXPECT_LT(other[4].toLongLong(), 0);
  EXPECT_EQ(other[5], "");
}

// Nobody holds the receiver role (its holder ended): a start's hand-over is taken by nobody, and the start
// is told so.
TEST_F(InstanceHandlerTest, AHandOverThatNoReceiverTakesFails) {
  Start("handOverReceiver", {folder + "/ready", folder + "/gone", "receiver"});
  ASSERT_TRUE(ChildReady());
  child.kill();
  ASSERT_TRUE(child.waitForFinished(-1));
  ASSERT_EQ(S_OK, Call(handler, instance::kSetHandOverText, VTS_BSTR, u"bay1.v"));
  EXPECT_TRUE(FAILED(Call(handler, instance::kNotifyReceiver, VTS_NONE)));
}

// What waits for the receiver window is bounded: a start beyond kMaxWaitingBytes of what waits is refused, and
// told why; those before it were taken.
TEST_F(InstanceHandlerTest, TheReceiverRefusesAHandOverBeyondWhatWaitsForItsWindow) {
  Start("handOverReceiver", {folder + "/ready", folder + "/busy", "busy"});
  ASSERT_TRUE(ChildReady());
  // Each hand-over takes its text and the lengths of its seven texts.
  const QString text(60 * 1024, u'x');
  const long long each = text.size() + 7 * 4;
  long long taken = 0;
  HRESULT hr = S_OK;
  while (hr == S_OK && taken <= instance::kMaxWaitingBytes / each) {
    ASSERT_EQ(S_OK, Call(handler, instance::kSetHandOverText, VTS_BSTR, CString(text)));
    hr = Call(handler, instance::kNotifyReceiver, VTS_NONE);
    if (hr == S_OK) ++taken;
  }
  EXPECT_EQ(instance::kReceiverFull, hr);
  EXPECT_EQ(instance::kMaxWaitingBytes / each, taken);
}

TEST_F(InstanceHandlerTest, NamedValuesComeFromTheInstallation) {
  VARIANT v;
  v.vt = VT_EMPTY;
  ASSERT_EQ(S_OK, Call(handler, instance::kNamedValue, VTS_BSTR VTS_PVARIANT, u"SYS_STARTUP_PATH", &v));
  EXPECT_EQ("C:", Describe(v).toStdString());
  VariantClear(&v);
  ASSERT_EQ(S_OK, Call(handler, instance::kNamedValue, VTS_BSTR VTS_PVARIANT, u"SYSINFO_SYS_RUNNING", &v));
  EXPECT_EQ(VT_BOOL, v.vt);
  EXPECT_EQ(-1, v.boolVal);
  VariantClear(&v);
  EXPECT_EQ(DISP_E_UNKNOWNNAME, Call(handler, instance::kNamedValue, VTS_BSTR VTS_PVARIANT, u"NO_SUCH_VALUE", &v));
  BSTR name = nullptr;
  ASSERT_EQ(S_OK, Call(handler, instance::kWorkstationName, VTS_PBSTR, &name));
  EXPECT_EQ("TESTWS", CString(name).qstr().toStdString());
  SysFreeString(name);
}

// The handler keeps the installation it read, but a file written since (also in place, to the same size)
// is read again.
TEST_F(InstanceHandlerTest, NamedValuesFollowAChangedInstallation) {
  const QString system = InstallationFolder() + "/system.cfg";
  const QString text = QString::fromUtf8(ReadAll(system));
  auto ask = [&] {
    VARIANT v;
    v.vt = VT_EMPTY;
    const HRESULT hr = Call(handler, instance::kNamedValue, VTS_BSTR VTS_PVARIANT, u"SITE_NAME", &v);
    const std::string value = hr == S_OK ? Describe(v).toStdString() : "failed";
    VariantClear(&v);
    return value;
  };
  auto age = [&] {
    QFile file(system);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
  };
  age();
  EXPECT_EQ("Test site", ask());
  EXPECT_EQ("Test site", ask());
  bstest::WriteText(system, QString(text).replace("Test site", "Next site"));
  EXPECT_EQ("Next site", ask());
  age();
  bstest::WriteText(system, QString(text).replace("[values]", "[values\n"));
  EXPECT_EQ("failed", ask());
  bstest::WriteText(system, text);
  EXPECT_EQ("Test site", ask());
}

}  // namespace

namespace {

// A window of this process logs in and out 200 times while 30 others start, log in and end in each way: the
// records hold only this window's entries then, exactly as after its first login.
TEST_F(InstanceHandlerTest, TheRecordsStayFlatOverManyLoginsAndWindows) {
  QFile::remove(CInstanceRecords::FilePath());
  WindowCalls own{handler, 7000L};
  own.Start();
  own.LogIn();
  own.LogOut();
  own.LogIn();
  const QJsonObject one = CInstanceRecords::Read();
  const qint64 oneSize = ReadAll(CInstanceRecords::FilePath()).size();
  ASSERT_EQ("7000", QString::number(one.value("lastLoginOnce").toInteger()));

  for (int i = 0; i < 200; ++i) {
    own.LogOut();
    own.LogIn();
  }
  const char* const ends[] = {"logout", "clean", "killed"};
  for (int w = 0; w < 30; ++w) {
    Start("recordsWindow", {QString::number(7100 + w), ends[w % 3]});
    ASSERT_TRUE(child.waitForFinished(-1));
    ASSERT_EQ(0, child.exitCode()) << ends[w % 3];
  }
  // The next start removes what the windows that ended without a word left.
  ASSERT_EQ(S_OK, Call(handler, instance::kCleanExit, VTS_BOOL, TRUE));

  EXPECT_TRUE(own.ok);
  const QJsonObject now = CInstanceRecords::Read();
  EXPECT_EQ(one.keys(), now.keys());
  for (const char* name : {"loginOnce", "notices", "mainWindows"}) {
    EXPECT_EQ(one.value(name).toObject().keys(), now.value(name).toObject().keys()) << name;
  }
  // The receiver still finds this window's login as the last one.
  EXPECT_EQ(7000, now.value("lastLoginOnce").toInteger());
  EXPECT_EQ(oneSize, ReadAll(CInstanceRecords::FilePath()).size())
      << QJsonDocument(now).toJson().toStdString();
  // Logged out and ended cleanly, the window leaves nothing of its own.
  own.LogOut();
  own.EndCleanly();
  EXPECT_TRUE(own.ok);
  const QJsonObject left = CInstanceRecords::Read();
  EXPECT_EQ(QStringList{"sessionUser"}, left.keys()) << QJsonDocument(left).toJson().toStdString();
}

// A start removes the entries whose process has ended, in whatever pid namespace it ran: its number free (it
// ended, also when killed), held by a later process (another mark) or never held; an entry of the last
// version, which names its process by id and start time, is checked by them; one that names no process (an
// older program's) and one of a form this program does not know stay, as does a collection of such a form.
// The start's clearing of window names and instances (an empty name, instance -1) judges each entry the same
// way, whatever program file the processes were started from. A clean end takes the process's own entries
// along, and only those.
TEST_F(InstanceHandlerTest, AStartRemovesTheEntriesOfEndedProcessesAndACleanEndItsOwn) {
  using platform::LifeLock;
  QFile::remove(CInstanceRecords::FilePath());
  // Numbers as processes of any pid namespace hold them: a lock on the number's file, which names the mark.
  const auto hold = [](std::uint32_t number, const char* mark, LifeLock* lock) {
    ASSERT_EQ(lock->TakeOn(platform::ipc::SessionFiles::NumberFile(number)), LifeLock::Take::Taken);
    ASSERT_TRUE(lock->WriteContents(QByteArray(mark) + '\n'));
  };
  const char live[] = "11111111111111111111111111111111";
  const char ended[] = "22222222222222222222222222222222";
  const char later[] = "33333333333333333333333333333333";
  const char earlier[] = "44444444444444444444444444444444";
  LifeLock liveLock, endedLock, laterLock;
  hold(701001, live, &liveLock);
  hold(701002, ended, &endedLock);
  endedLock.Release();
  hold(701003, later, &laterLock);
  const auto pid = static_cast<qint64>(::getpid());
  const QString started = QString::number(platform::OwnStartTime());
  const auto owned = [](qint64 number, const char* mark) {
    return QJsonObject{{"value", 1}, {"pid", number}, {"life", mark}};
  };
  struct Case {
    const char* key;
    QJsonValue entry;
    bool keptAtStart;
    bool keptAtEnd;
  };
  const Case cases[] = {
      {"own", CInstanceRecords::Owned({{"value", 1}}), true, false},
      {"live", owned(701001, live), true, true},
      {"ended", owned(701002, ended), false, false},
      {"reused number", owned(701003, earlier), false, false},
      {"never held", owned(701004, earlier), false, false},
      {"last version, running", QJsonObject{{"value", 1}, {"pid", pid}, {"started", started}}, true, true},
      {"last version, id reused", QJsonObject{{"value", 1}, {"pid", pid}, {"started", "1"}}, false, false},
      {"names no process", QJsonObject{{"value", 1}}, true, true},
      {"unknown form", QJsonValue(5), true, true},
  };
  const QJsonArray unknownNotices{"kept as it is"};
  const char* const collections[] = {"values", "windowNames", "instances", "loginOnce", "mainWindows"};
  ASSERT_TRUE(CInstanceRecords::Update([&](QJsonObject& r) {
    QJsonObject entries;
    for (const Case& c : cases) entries[c.key] = c.entry;
    for (const char* name : collections) r[name] = entries;
    r["notices"] = unknownNotices;
  }));
  // Each collection holds the entries `kept` says, by case.
  const auto expectKept = [&](const char* when, const char* name, bool Case::*kept) {
    const QJsonObject entries = CInstanceRecords::Read().value(name).toObject();
    for (const Case& c : cases) EXPECT_EQ(c.*kept, entries.contains(c.key)) << when << ", " << name << ": " << c.key;
  };
  // The start's clearing of the window names and instances touches nothing else.
  ASSERT_EQ(S_OK, Call(handler, instance::kRemoveWindowName, VTS_BSTR, u""));
  ASSERT_EQ(S_OK, Call(handler, instance::kRemoveInstance, VTS_I4, -1L));
  for (const char* name : {"windowNames", "instances"}) expectKept("cleared", name, &Case::keptAtStart);
  for (const char* name : {"values", "loginOnce", "mainWindows"}) {
    EXPECT_EQ(CInstanceRecords::Read().value(name).toObject().size(), static_cast<qsizetype>(std::size(cases)));
  }
  ASSERT_EQ(S_OK, Call(handler, instance::kCleanExit, VTS_BOOL, TRUE));
  for (const char* name : collections) expectKept("start", name, &Case::keptAtStart);
  EXPECT_EQ(CInstanceRecords::Read().value("notices"), unknownNotices);
  EXPECT_TRUE(FAILED(Call(handler, instance::kPublishNotice, VTS_BSTR VTS_VARIANT, u"SkylUserInput",
                          TextArray({"4998", "OPERATOR"}))));
  EXPECT_EQ(CInstanceRecords::Read().value("notices"), unknownNotices);

  ASSERT_EQ(S_OK, Call(handler, instance::kCleanExit, VTS_BOOL, FALSE));
  for (const char* name : collections) expectKept("clean end", name, &Case::keptAtEnd);
  EXPECT_EQ(CInstanceRecords::Read().value("values").toObject().value("unknown form"), QJsonValue(5));
}

// A window name kept by another version in a form this one does not know (an entry that is not this program's
// entry of an instance id, or a collection of another form) is neither handed to nor taken: the look-up and the
// hand-over fail with kWindowNameOtherForm, the registration as taken, and the records stay as they were. An
// entry of this form whose process has ended goes, and the name is free; so does one whose life mark cannot be
// read where nobody holds its number. An entry that names no process keeps the name, but a hand-over to it
// fails at once (kWindowNameNoProcess). An owner that runs but does not take a hand-over (stopped; here this
// process, which reads no notice, also under a mark that cannot be read) keeps its name: the hand-over fails
// with kWindowNameNotTaken once the start's wait has passed, and is withdrawn.
TEST_F(InstanceHandlerTest, AWindowNameGoesToNoOtherFormNoProcessAndNoOwnerThatTakesNothing) {
  const QJsonObject ended{{"instance", 12}, {"pid", 701005}, {"life", "55555555555555555555555555555555"}};
  QJsonObject endedTornMark = ended;
  endedTornMark["life"] = "";
  const QJsonObject running = CInstanceRecords::Owned({{"instance", 12}});
  QJsonObject runningTornMark = running;
  runningTornMark["life"] = "5555";
  enum Holder { kOtherForm, kFree, kNoProcess, kTakesNothing };
  const struct {
    const char* form;
    QJsonValue names;
    Holder holder;
  } cases[] = {
      {"a text", QJsonObject{{"CX", "kept by another version"}}, kOtherForm},
      {"no instance id", QJsonObject{{"CX", QJsonObject{{"window", 12}}}}, kOtherForm},
      {"a collection of another form", QJsonArray{"CX"}, kOtherForm},
      {"this form, its process ended", QJsonObject{{"CX", ended}}, kFree},
      {"a mark that cannot be read, nobody holds its number", QJsonObject{{"CX", endedTornMark}}, kFree},
      {"no process at all", QJsonObject{{"CX", QJsonObject{{"instance", 12}}}}, kNoProcess},
      {"an owner that runs and takes nothing", QJsonObject{{"CX", running}}, kTakesNothing},
      {"the same under a mark that cannot be read", QJsonObject{{"CX", runningTornMark}}, kTakesNothing},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.form);
    ASSERT_TRUE(CInstanceRecords::Update([&](QJsonObject& r) { r = QJsonObject{{"windowNames", c.names}}; }));
    LONG owner = 0;
    VARIANT none;
    none.vt = VT_EMPTY;
    short found = 0;
    const HRESULT lookUp = Call(handler, instance::kLookUpWindowName, VTS_BSTR VTS_PI4 VTS_PVARIANT VTS_PBOOL,
                                u"cx", &owner, &none, &found);
    HRESULT handOver = S_OK;
    {
      // The start's wait for the owner's answer, cut short here.
      const platform::WaitBound startsWait(300);
      handOver = Call(handler, instance::kHandOverToWindowName, VTS_BSTR VTS_I4 VTS_VARIANT VTS_BOOL, u"cx", 12L,
                      TextArray({"bay3", ""}), FALSE);
    }
    const QJsonValue afterHandOver = CInstanceRecords::Read().value("windowNames");
    const HRESULT registered = Call(handler, instance::kRegisterWindowName, VTS_BSTR VTS_I4 VTS_VARIANT, u"cx",
                                    7400L, COleVariant());
    const QJsonValue now = CInstanceRecords::Read().value("windowNames");
    switch (c.holder) {
      case kFree:
        EXPECT_EQ(S_OK, lookUp);
        EXPECT_EQ(-1, owner);
        EXPECT_EQ(E_INVALIDARG, handOver) << "nobody who runs holds the name";
        EXPECT_EQ(S_OK, registered);
        EXPECT_EQ(7400, now.toObject().value("CX").toObject().value("instance").toInteger());
        break;
      case kOtherForm:
        EXPECT_EQ(instance::kWindowNameOtherForm, lookUp);
        EXPECT_EQ(instance::kWindowNameOtherForm, handOver);
        EXPECT_EQ(E_ACCESSDENIED, registered);
        EXPECT_EQ(c.names, now);
        break;
      case kNoProcess:
      case kTakesNothing:
        EXPECT_EQ(S_OK, lookUp);
        EXPECT_EQ(12, owner);
        EXPECT_EQ(c.holder == kNoProcess ? instance::kWindowNameNoProcess : instance::kWindowNameNotTaken, handOver);
        EXPECT_EQ(c.names, afterHandOver) << "the hand-over is withdrawn, the name stays";
        EXPECT_EQ(E_ACCESSDENIED, registered);
        break;
    }
  }
}

// Records emptied or torn from outside are started anew by the look-up; where no window holds a name (none
// answers asks), nobody is asked, and the name is free at once.
TEST_F(InstanceHandlerTest, DamagedRecordsAreStartedAnewByTheLookUp) {
  for (const QByteArray& damage : {QByteArray(), QByteArray(R"({"windowNames": {"CX")")}) {
    SCOPED_TRACE(damage.toStdString());
    ASSERT_TRUE(platform::fs::WriteFileAtomic(CInstanceRecords::FilePath(), damage));
    LONG owner = 0;
    VARIANT why;
    why.vt = VT_EMPTY;
    short found = 0;
    ASSERT_EQ(S_OK, Call(handler, instance::kLookUpWindowName, VTS_BSTR VTS_PI4 VTS_PVARIANT VTS_PBOOL, u"cx", &owner,
                         &why, &found));
    EXPECT_EQ(-1, owner);
    EXPECT_EQ(VT_EMPTY, why.vt) << "nobody was asked, so nobody failed to answer";
    bool damaged = true;
    CInstanceRecords::Read(&damaged);
    EXPECT_FALSE(damaged) << "started anew";
  }
}

// Child: a window that holds the name "Panel" (instance 5002) and answers asks as a window does: it registers
// its name again at each ask. Once another window holds the name, it ends as a window does, giving up its own
// name only, and writes "lost" to <out>.
TESTENV_CHILD_ROLE(askedWindow) {
  if (argc < 2) return 2;
  RegisterBaseSystemFactories();
  COleDispatchDriver handler;
  if (!handler.CreateDispatch(InstanceHandlerClsid())) return 4;
  const auto keep = [&] {
    return Call(handler, instance::kRegisterWindowName, VTS_BSTR VTS_I4 VTS_VARIANT, u"Panel", 5002L, COleVariant());
  };
  if (keep() != S_OK) return 5;
  const UINT asked = RegisterWindowMessage(instance::kWindowNameAskedMessage);
  bool lost = false;
  platform::ipc::SetDeliveryHandler([&](HWND, UINT msg, WPARAM, LPARAM) {
    if (msg == asked) lost = lost || keep() == E_ACCESSDENIED;
  });
  if (!platform::fs::WriteFileAtomic(QString::fromLocal8Bit(argv[0]), "ready")) return 4;
  if (!WaitFor([&] { return lost; })) return 6;
  if (Call(handler, instance::kRemoveWindowName, VTS_BSTR VTS_I4, u"Panel", 5002L) != S_OK) return 7;
  return platform::fs::WriteFileAtomic(QString::fromLocal8Bit(argv[1]), "lost") ? 0 : 4;
}

// The records give a name to no live window, whatever was done to them from outside (the file removed, the
// entry under another key or with another life mark, the owner's number file written over with another
// mark): the look-up asks the windows that hold names, and the one that holds it writes its entry back. A
// name that no window holds is free once they have answered. A window that does not answer (stopped) is
// named, and a start may take the name over it; once it goes on, it learns that another window holds its
// name, and its end leaves that window's entry alone.
TEST_F(InstanceHandlerTest, ALookUpAsksTheRunningWindowsWhereTheRecordsGiveTheNameToNone) {
  Start("askedWindow", {folder + "/ready", folder + "/out"});
  ASSERT_TRUE(ChildReady());
  const qint64 window = child.processId();
  const auto lookUp = [&](const char16_t* name, QString* why) {
    LONG owner = 0;
    VARIANT unanswered;
    unanswered.vt = VT_EMPTY;
    short found = 0;
    EXPECT_EQ(S_OK, Call(handler, instance::kLookUpWindowName, VTS_BSTR VTS_PI4 VTS_PVARIANT VTS_PBOOL, name, &owner,
                         &unanswered, &found));
    *why = unanswered.vt == VT_BSTR ? CString(unanswered.bstrVal).qstr() : QString();
    VariantClear(&unanswered);
    return owner;
  };
  const auto names = [] { return CInstanceRecords::Read().value("windowNames").toObject(); };
  const auto change = [&](const std::function<void(QJsonObject&)>& entry) {
    return CInstanceRecords::Update([&](QJsonObject& r) {
      QJsonObject n = r.value("windowNames").toObject();
      QJsonObject panel = n.value("PANEL").toObject();
      entry(panel);
      n["PANEL"] = panel;
      r["windowNames"] = n;
    });
  };
  const struct {
    const char* form;
    std::function<bool()> make;
  } forms[] = {
      {"removed", [] { return QFile::remove(CInstanceRecords::FilePath()); }},
      {"under another key",
       [] {
         return CInstanceRecords::Update([](QJsonObject& r) {
           QJsonObject n = r.value("windowNames").toObject();
           n["OTHER"] = n.take("PANEL");
           r["windowNames"] = n;
         });
       }},
      {"another life mark",
       [&] { return change([](QJsonObject& e) { e["life"] = "0123456789abcdef0123456789abcdef"; }); }},
      {"the number file written over",
       [&] {
         QFile number(platform::ipc::SessionFiles::NumberFile(static_cast<std::uint32_t>(window)));
         return number.open(QIODevice::ReadWrite) && number.write("0123456789abcdef0123456789abcdef\n") == 33;
       }},
  };
  QString why;
  for (const auto& f : forms) {
    SCOPED_TRACE(f.form);
    ASSERT_TRUE(f.make());
    EXPECT_EQ(5002, lookUp(u"panel", &why));
    EXPECT_EQ(window, names().value("PANEL").toObject().value("pid").toInteger());
    EXPECT_EQ(QStringList{"PANEL"}, names().keys());
  }
  EXPECT_EQ(-1, lookUp(u"nobody's", &why));
  EXPECT_EQ(QString(), why) << "every window answered";

  ASSERT_EQ(0, ::kill(static_cast<pid_t>(window), SIGSTOP));
  ASSERT_TRUE(QFile::remove(CInstanceRecords::FilePath()));
  {
    // The start's wait for the answers, cut short here.
    const platform::WaitBound startsWait(300);
    EXPECT_EQ(-1, lookUp(u"panel", &why));
  }
  EXPECT_EQ(QString::number(window), why);
  ASSERT_EQ(S_OK,
            Call(handler, instance::kRegisterWindowName, VTS_BSTR VTS_I4 VTS_VARIANT, u"panel", 7500L, COleVariant()));
  ASSERT_EQ(0, ::kill(static_cast<pid_t>(window), SIGCONT));
  ASSERT_TRUE(child.waitForFinished(-1));
  EXPECT_EQ(0, child.exitCode());
  EXPECT_EQ("lost", ReadAll(folder + "/out").toStdString());
  EXPECT_EQ(7500, names().value("PANEL").toObject().value("instance").toInteger()) << "the name stays with its taker";
  ASSERT_EQ(S_OK, Call(handler, instance::kRemoveWindowName, VTS_BSTR VTS_I4, u"panel", 7500L));
  EXPECT_FALSE(names().contains("PANEL"));
  EXPECT_FALSE(platform::ipc::ProcessNumber::Answers(platform::ipc::ProcessNumber::Own()))
      << "a window that gave its name up answers no asks";
}

// A window takes every hand-over that waits for its name at once, in the order they came, the one a start of
// the previous version left in the entry itself (a start that does not wait for it) first; another instance
// takes none. As many as a window keeps (kMaxWaitingHandOvers of them, or kMaxWaitingBytes of their texts)
// refuse the next start at once.
TEST_F(InstanceHandlerTest, AWindowTakesEveryWaitingHandOverAtOnceAndABoundRefusesMore) {
  const auto plant = [](const QJsonArray& queue, bool previousVersion) {
    QJsonObject entry = CInstanceRecords::Owned({{"instance", 7600}, {"handOvers", queue}});
    if (previousVersion) {
      entry["handOver"] = QJsonArray{"old.v", "-ll:1,2"};
      entry["handOverHidden"] = true;
    }
    return CInstanceRecords::Update([&](QJsonObject& r) { r = {{"windowNames", QJsonObject{{"QUEUE", entry}}}}; });
  };
  const auto queued = [] { return CInstanceRecords::Read().value("windowNames").toObject().value("QUEUE").toObject(); };
  QJsonArray most;
  for (int i = 0; i < instance::kMaxWaitingHandOvers; ++i) {
    most.append(QJsonObject{{"from", QString("s-%1").arg(i)}, {"texts", QJsonArray{QString("bay%1.v").arg(i), ""}}});
  }
  const QJsonArray largest{QJsonObject{
      {"from", "s"}, {"texts", QJsonArray{QString(static_cast<qsizetype>(instance::kMaxWaitingBytes), u'x')}}}};
  for (const QJsonArray& queue : {most, largest}) {
    ASSERT_TRUE(plant(queue, false));
    HRESULT hr = S_OK;
    {
      const platform::WaitBound startsWait(300);
      hr = Call(handler, instance::kHandOverToWindowName, VTS_BSTR VTS_I4 VTS_VARIANT VTS_BOOL, u"queue", 7600L,
                TextArray({"one.v", ""}), FALSE);
    }
    EXPECT_EQ(instance::kWindowNameQueueFull, hr);
    EXPECT_EQ(QJsonValue(queue), queued().value("handOvers")) << "nothing more queued";
  }

  ASSERT_TRUE(plant(most, true));
  const auto take = [&](LONG id) {
    VARIANT all;
    all.vt = VT_EMPTY;
    EXPECT_EQ(S_OK,
              Call(handler, instance::kTakeWindowNameHandOvers, VTS_BSTR VTS_I4 VTS_PVARIANT, u"queue", id, &all));
    std::vector<std::pair<QStringList, bool>> taken;
    for (const COleVariant& one : VariantsOf(all)) {
      const std::vector<COleVariant> parts = VariantsOf(one);
      taken.emplace_back(TextsOf(parts.at(0)), parts.at(1).boolVal != 0);
    }
    VariantClear(&all);
    return taken;
  };
  EXPECT_TRUE(take(7601).empty()) << "another instance takes nothing";
  const auto taken = take(7600);
  ASSERT_EQ(static_cast<std::size_t>(instance::kMaxWaitingHandOvers) + 1, taken.size());
  EXPECT_EQ(QStringList({"old.v", "-ll:1,2"}), taken.front().first);
  EXPECT_TRUE(taken.front().second);
  for (int i = 0; i < instance::kMaxWaitingHandOvers; ++i) {
    const auto& one = taken[static_cast<std::size_t>(i) + 1];
    ASSERT_EQ(QStringList({QString("bay%1.v").arg(i), ""}), one.first) << i;
    ASSERT_FALSE(one.second) << i;
  }
  // Each taken once; what was taken stays marked for the starts that wait for it.
  EXPECT_EQ(QStringList({"instance", "life", "pid", "started", "taken"}), queued().keys());
  EXPECT_EQ(instance::kMaxWaitingHandOvers, queued().value("taken").toString().split('\n').size());
}

// What the name's window holds in its own list (taken, not yet shown, as it wrote it into its entry) counts with
// the records' queue against the bound. A take writes what the list holds then and marks what it took for the
// starts that wait; a start whose hand-over is neither queued nor marked (the records went meanwhile) is told so,
// never that its window took it.
TEST_F(InstanceHandlerTest, WhatTheWindowHoldsCountsWithItsQueueAndAStartLearnsWhetherItsHandOverWasTaken) {
  const auto plant = [](qint64 heldCount, qint64 heldBytes, int queued) {
    QJsonArray queue;
    for (int i = 0; i < queued; ++i) {
      queue.append(QJsonObject{{"from", QString("s-%1").arg(i)}, {"texts", QJsonArray{"a.v"}}});
    }
    QJsonObject entry = CInstanceRecords::Owned({{"instance", 7800}});
    if (queued > 0) entry["handOvers"] = queue;
    if (heldCount > 0) entry["held"] = QJsonObject{{"count", heldCount}, {"bytes", heldBytes}};
    return CInstanceRecords::Update([&](QJsonObject& r) { r = {{"windowNames", QJsonObject{{"HELD", entry}}}}; });
  };
  const auto entry = [] { return CInstanceRecords::Read().value("windowNames").toObject().value("HELD").toObject(); };
  const qint64 most = instance::kMaxWaitingHandOvers;
  const qint64 bytes = instance::kMaxWaitingBytes;
  // "one.v" is 5 bytes; a hand-over of "a.v" 3.
  const struct {
    qint64 heldCount, heldBytes;
    int queued;
    bool room;
  } cases[] = {
      {most - 1, 10, 0, true},   {most - 2, 10, 1, true},    {most - 1, 10, 1, false},
      {most, 10, 0, false},      {1, bytes - 5, 0, true},    {1, bytes - 4, 0, false},
      {1, bytes - 8, 1, true},   {1, bytes - 7, 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.heldCount << " held, " << c.heldBytes << " bytes, " << c.queued << " queued");
    ASSERT_TRUE(plant(c.heldCount, c.heldBytes, c.queued));
    const platform::WaitBound startsWait(100);
    const HRESULT hr = Call(handler, instance::kHandOverToWindowName, VTS_BSTR VTS_I4 VTS_VARIANT VTS_BOOL, u"held",
                            7800L, TextArray({"one.v", ""}), FALSE);
    // With room, it is queued and withdrawn again, since nobody takes it here.
    EXPECT_EQ(c.room ? instance::kWindowNameNotTaken : instance::kWindowNameQueueFull, hr);
    EXPECT_EQ(c.queued, entry().value("handOvers").toArray().size());
  }

  const auto take = [&](LONG heldCount, LONG heldBytes) {
    VARIANT all;
    all.vt = VT_EMPTY;
    EXPECT_EQ(S_OK, Call(handler, instance::kTakeWindowNameHandOvers, VTS_BSTR VTS_I4 VTS_PVARIANT VTS_I4 VTS_I4,
                         u"held", 7800L, &all, heldCount, heldBytes));
    std::vector<LONG> sizes;
    for (const COleVariant& one : VariantsOf(all)) sizes.push_back(VariantsOf(one).at(2).lVal);
    VariantClear(&all);
    return sizes;
  };
  ASSERT_TRUE(plant(0, 0, 2));
  EXPECT_EQ(std::vector<LONG>({3, 3}), take(3, 100));
  EXPECT_EQ(QJsonValue(QJsonObject{{"count", 5}, {"bytes", 106}}), entry().value("held"));
  // A line for each: the time it was taken and its start.
  const QStringList marks = entry().value("taken").toString().split('\n');
  ASSERT_EQ(2, marks.size());
  EXPECT_EQ("s-0", marks.at(0).section(' ', 1));
  EXPECT_EQ("s-1", marks.at(1).section(' ', 1));
  EXPECT_TRUE(take(0, 0).empty());
  EXPECT_FALSE(entry().contains("held")) << "a list shown to its end holds nothing";

  // A later start: taken by the window (its mark goes once read), taken by a window of an earlier version (which
  // marks nothing, and whose entry does not say it marks), or gone with the records file or its queue.
  const QString records = CInstanceRecords::FilePath();
  const auto dropQueue = [&](bool marksTaken) {
    EXPECT_TRUE(CInstanceRecords::Update([&](QJsonObject& r) {
      QJsonObject names = r.value("windowNames").toObject();
      QJsonObject own = names.value("HELD").toObject();
      own.remove("handOvers");
      if (marksTaken) own["marksTaken"] = true;
      names["HELD"] = own;
      r["windowNames"] = names;
    }));
  };
  const struct {
    const char* what;
    std::function<void()> deliver;
    HRESULT answer;
  } starts[] = {
      {"taken", [&] { take(0, 0); }, S_OK},
      {"taken by an earlier version", [&] { dropQueue(false); }, S_OK},
      {"its queue emptied from outside", [&] { dropQueue(true); }, instance::kWindowNameLost},
      {"the records removed", [&] { EXPECT_TRUE(QFile::remove(records)); }, instance::kWindowNameLost},
      {"the records written over", [&] { EXPECT_TRUE(platform::fs::WriteFileAtomic(records, "{}")); },
       instance::kWindowNameLost},
  };
  for (const auto& start : starts) {
    SCOPED_TRACE(start.what);
    ASSERT_TRUE(plant(0, 0, 0));
    EXPECT_EQ(start.answer, testenv::HandOverAsLaterStart(handler, u"held", 7800L,
                                                          TextArray({"two.v", ""}), start.deliver));
    EXPECT_FALSE(entry().contains("taken")) << "the start took its mark out";
  }
}

// A window gives up its own name only: at its end (this process) or in the notice after its fault (another
// process, once the window's process has ended). A name another window holds now stays, whatever instance id
// it carries.
TEST_F(InstanceHandlerTest, AnEndGivesUpOnlyItsOwnWindowName) {
  const QJsonObject own = CInstanceRecords::Owned({{"instance", 7700}});
  const QJsonObject ended{{"instance", 7700}, {"pid", 701006}, {"life", "66666666666666666666666666666666"}};
  // A process that runs: it holds its number, which names its mark.
  platform::LifeLock running;
  ASSERT_EQ(running.TakeOn(platform::ipc::SessionFiles::NumberFile(701007)), platform::LifeLock::Take::Taken);
  ASSERT_TRUE(running.WriteContents("77777777777777777777777777777777\n"));
  const QJsonObject live{{"instance", 7700}, {"pid", 701007}, {"life", "77777777777777777777777777777777"}};
  QJsonObject otherInstance = own;
  otherInstance["instance"] = 7701;
  const struct {
    const char* holder;
    QJsonObject entry;
    bool given;
  } cases[] = {
      {"this process's", own, true},
      {"an ended process's", ended, true},
      {"another instance's of this process", otherInstance, false},
      {"a running process's (one that took it since)", live, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.holder);
    ASSERT_TRUE(CInstanceRecords::Update([&](QJsonObject& r) {
      r = {{"windowNames", QJsonObject{{"NAMED", c.entry}}}};
    }));
    ASSERT_EQ(S_OK, Call(handler, instance::kRemoveWindowName, VTS_BSTR VTS_I4, u"named", 7700L));
    EXPECT_EQ(!c.given, CInstanceRecords::Read().value("windowNames").toObject().contains("NAMED"));
  }
}

// Child: a window of another workplace process, published as window 3 of its number with the title given;
// writes its number to <ready>, then stays until it is killed.
TESTENV_CHILD_ROLE(shownWindow) {
  if (argc < 2) return 2;
  const std::uint32_t number = platform::ipc::ProcessNumber::Own();
  platform::ipc::PublishTopLevelWindows({{platform::MakeHandle(number, 3), CString(argv[1])}});
  const pid_t parent = ::getppid();
  if (!platform::fs::WriteFileAtomic(QString::fromLocal8Bit(argv[0]), QByteArray::number(number))) return 4;
  while (::getppid() == parent) QThread::msleep(20);
  return 0;
}

// The main windows listed by WindowsOfAllInstances.
QList<long> ListedMainWindows(COleDispatchDriver& handler) {
  VARIANT all;
  all.vt = VT_EMPTY;
  QList<long> mains;
  if (Call(handler, instance::kWindowsOfAllInstances, VTS_PVARIANT, &all) != S_OK) return mains;
  for (const COleVariant& instance : VariantsOf(all)) {
    const std::vector<COleVariant> parts = VariantsOf(instance);
    if (!parts.empty()) mains << parts[0].lVal;
  }
  VariantClear(&all);
  return mains;
}

// An older program kept the instances and main windows as arrays of ids, values as plain numbers and entries
// that name no process; two of its windows run. A start of this program keeps all of it: both windows are
// still found, also after this window's clean end, the instances are counted, the notice and the window name
// read, and what it does not know stays as it was.
TEST_F(InstanceHandlerTest, AStartKeepsWhatAnOlderProgramRecorded) {
  QFile::remove(CInstanceRecords::FilePath());
  testenv::ChildProcess first({"shownWindow", folder + "/first", "Skylet first"});
  testenv::ChildProcess second({"shownWindow", folder + "/second", "Skylet second"});
  ASSERT_TRUE(testenv::WaitForFile(folder + "/first", kStepBoundMs));
  ASSERT_TRUE(testenv::WaitForFile(folder + "/second", kStepBoundMs));
  const auto window = [&](const char* name) {
    return static_cast<qint64>(platform::HandleValue(platform::MakeHandle(ReadAll(folder + "/" + name).toUInt(), 3)));
  };
  const qint64 windows[] = {window("first"), window("second")};
  const QJsonObject older{
      {"instances", QJsonArray{11, 12}},
      {"mainWindows", QJsonArray{windows[0], windows[1]}},
      {"values", QJsonObject{{"11", 5}}},
      {"notices",
       QJsonObject{{"9", QJsonObject{{"name", "SkylUserInput"}, {"texts", QJsonArray{"OPERATOR", "DEMO"}}}}}},
      {"windowNames", QJsonObject{{"OLD", QJsonObject{{"instance", 11}}}}},
      {"laterKey", QJsonObject{{"kept", true}}},
  };
  ASSERT_TRUE(CInstanceRecords::Update([&](QJsonObject& r) { r = older; }));

  WindowCalls own{handler, 7300L};
  own.Start();
  EXPECT_TRUE(own.ok);
  EXPECT_THAT(ListedMainWindows(handler),
              testing::IsSupersetOf({static_cast<long>(windows[0]), static_cast<long>(windows[1])}));
  LONG count = 0;
  ASSERT_EQ(S_OK, Call(handler, instance::kInstanceCount, VTS_PI4, &count));
  EXPECT_EQ(2, count);
  VARIANT texts;
  texts.vt = VT_EMPTY;
  ASSERT_EQ(S_OK, Call(handler, instance::kReadNotice, VTS_I4 VTS_PVARIANT, 9L, &texts));
  EXPECT_EQ(QStringList({"OPERATOR", "DEMO"}), TextsOf(texts));
  VariantClear(&texts);
  LONG owner = 0;
  VARIANT none;
  none.vt = VT_EMPTY;
  short found = 0;
  ASSERT_EQ(S_OK, Call(handler, instance::kLookUpWindowName, VTS_BSTR VTS_PI4 VTS_PVARIANT VTS_PBOOL, u"old", &owner,
                       &none, &found));
  EXPECT_EQ(11, owner);
  const QJsonObject records = CInstanceRecords::Read();
  EXPECT_EQ(records.value("values"), older.value("values"));
  EXPECT_EQ(records.value("laterKey"), older.value("laterKey"));

  own.EndCleanly();
  EXPECT_TRUE(own.ok);
  EXPECT_THAT(ListedMainWindows(handler),
              testing::UnorderedElementsAre(static_cast<long>(windows[0]), static_cast<long>(windows[1])));
  EXPECT_EQ(QStringList({"11", "12"}), CInstanceRecords::Read().value("instances").toObject().keys());
}

// Records that cannot be written (a full disk; here a folder stands where the file goes) do not stop a login:
// the deposit goes whole to the program started to log in once.
TEST_F(InstanceHandlerTest, ADepositReachesItsProgramWhenTheRecordsCannotBeWritten) {
  const QString records = CInstanceRecords::FilePath();
  QFile::remove(records);
  ASSERT_TRUE(QDir().mkpath(records));
  EXPECT_EQ(S_OK, Call(handler, instance::kSetSessionInfoForLoginOnce,
                       VTS_I4 VTS_BSTR VTS_BSTR VTS_BSTR VTS_BSTR VTS_BSTR VTS_BSTR, 4250L, u"OPERATOR",
                       u"Op-pass1", u"DEMO", u"SHIFT", u"bay1.v", u""));
  HANDLE started = nullptr;
  ASSERT_GT(platform::shell::StartProgram(CString(testenv::SelfPath()),
                                          {u"--child", u"loginOnceTaker", CString(folder + "/report"), u"4250",
                                           u"-loginonce"},
                                          CString(), &started),
            32);
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(started, INFINITE));
  CloseHandle(started);
  EXPECT_EQ("0|OPERATOR|password-ok|DEMO|SHIFT|bay1.v|", ReadAll(folder + "/report").toStdString());
  LONG state = -1;
  EXPECT_EQ(S_OK, Call(handler, instance::kLoginOnceState, VTS_PI4, &state));
  EXPECT_EQ(2, state);
  EXPECT_TRUE(QDir(records).removeRecursively());
}

// Child: listens for the message <name>, whose id it learns once the name has one, and writes "<id> <key>" of
// the first <count> it receives, one line each.
TESTENV_CHILD_ROLE(noticeListener) {
  if (argc < 4) return 2;
  const QString name = QString::fromLocal8Bit(argv[0]);
  const int count = std::atoi(argv[3]);
  UINT id = 0;
  QStringList lines;
  platform::ipc::SetDeliveryHandler([&](HWND, UINT msg, WPARAM wParam, LPARAM) {
    if (id != 0 && msg == id) lines << QString("%1 %2").arg(msg).arg(wParam);
  });
  platform::ipc::WhenNamed(name, [&](UINT named) { id = named; });
  if (!platform::fs::WriteFileAtomic(QString::fromLocal8Bit(argv[1]), "ready")) return 4;
  if (!WaitFor([&] { return lines.size() >= count; })) return 6;
  return platform::fs::WriteFileAtomic(QString::fromLocal8Bit(argv[2]), lines.join('\n').toUtf8()) ? 0 : 4;
}

// A notice an automation client names, new to the session, while a stopped process holds the lock of the table
// of message names: the call returns without waiting for the lock, nothing goes out, and once the lock is free
// the notices go out in their order with the name's new id, which another process that listens for the name
// learns and receives them by.
TEST_F(InstanceHandlerTest, ANoticeWithANewNameWaitsForTheTableOfNamesAndThenGoesOut) {
  const QString name = QString("AutomationNotice%1").arg(QDateTime::currentMSecsSinceEpoch());
  testenv::NameTableLockHolder names;
  ASSERT_TRUE(names.Holding());
  const auto pid = static_cast<pid_t>(names.Pid());
  ASSERT_EQ(::kill(pid, SIGSTOP), 0);
  Start("noticeListener", {name, folder + "/ready", folder + "/out", "2"});
  ASSERT_TRUE(ChildReady());

  testenv::StderrCapture capture;
  QElapsedTimer timer;
  timer.start();
  for (const char* key : {"4711", "4712"}) {
    EXPECT_EQ(S_OK, Call(handler, instance::kPublishNotice, VTS_BSTR VTS_VARIANT, CString(name),
                         TextArray({key, "OPERATOR"})));
  }
  // A start waits 5 s for the lock; a running window does not wait for it.
  EXPECT_LT(timer.elapsed(), 5000);
  const QString said = capture.Text();
  EXPECT_EQ(said.count(name + " has no id yet and waits"), 1) << said.toStdString();
  EXPECT_TRUE(said.contains(QString("held by process %1 (").arg(pid))) << said.toStdString();
  // No id, so nothing went out.
  EXPECT_FALSE(ReadAll(platform::ipc::SessionFiles::RegisteredNamesFile()).contains(name.toUtf8()));
  EXPECT_EQ(child.state(), QProcess::Running);

  ASSERT_EQ(::kill(pid, SIGCONT), 0);
  ASSERT_TRUE(names.Release());
  ASSERT_TRUE(WaitFor([&] { return child.state() == QProcess::NotRunning; }));
  EXPECT_EQ(0, child.exitCode());
  const UINT id = platform::ipc::MessageNameRegistry::Register(name);
  ASSERT_NE(id, 0u);
  EXPECT_EQ(QString("%1 4711\n%1 4712").arg(id), QString::fromUtf8(ReadAll(folder + "/out")));
}

}  // namespace
