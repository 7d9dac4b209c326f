// The instance handler's records shared between two workplace processes: a window name registered by one
// process receives the other's hand-over, a keyed notice reaches it with its texts, and a login-once deposit
// hands the password over once, to the process that asks, without writing it to a file, and only when that
// process runs this program untraced.

#include "BaseSystemTestSupport.h"

#include "ChildRoles.h"
#include "OtherUser.h"
#include "platform/core/Handles.h"
#include "platform/fs/AtomicFile.h"
#include "platform/ipc/Ipc.h"
#include "platform/ipc/SessionFiles.h"
#include "platform/shell/Shell.h"
#include "platform/sync/Sync.h"
#include "substitutes/basesystem/InstanceRecords.h"
#include "substitutes/basesystem/LoginOnceHandOver.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <gmock/gmock.h>

#include <functional>
#include <vector>

#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace basesys;
using bstest::Call;

namespace {

constexpr int kBoundMs = 15000;
constexpr long kChildInstance = 5001;

bool WaitFor(const std::function<bool()>& done, int boundMs = kBoundMs) {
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

// Child: owns the window name "PANEL"; writes the window-name hand-over and the keyed notice it receives,
// one line each, then exits.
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
  QStringList lines;
  QEventLoop loop;
  platform::ipc::SetDeliveryHandler([&](HWND, UINT msg, WPARAM wParam, LPARAM) {
    if (msg == windowNameMsg && static_cast<long>(wParam) == kChildInstance) {
      LONG owner = 0;
      VARIANT args;
      args.vt = VT_EMPTY;
      Call(handler, instance::kGetWindowNameHandOver, VTS_BSTR VTS_PI4 VTS_PVARIANT, u"PANEL", &owner, &args);
      lines << QString("hand-over %1 %2").arg(owner).arg(TextsOf(args).join(","));
      VariantClear(&args);
    } else if (msg == userInputMsg) {
      VARIANT texts;
      texts.vt = VT_EMPTY;
      Call(handler, instance::kReadNotice, VTS_I4 VTS_PVARIANT, static_cast<LONG>(wParam), &texts);
      lines << QString("notice %1 %2").arg(wParam).arg(TextsOf(texts).join(","));
      VariantClear(&texts);
    }
    if (lines.size() == 2) loop.quit();
  });
  platform::ipc::PublishTopLevelWindows({{platform::MakeHandle(::getpid(), 3), CString("Skylet panel")}});
  if (!platform::fs::WriteFileAtomic(ready, "ready")) return 4;
  QTimer::singleShot(kBoundMs, &loop, &QEventLoop::quit);
  loop.exec();
  if (!platform::fs::WriteFileAtomic(out, lines.join('\n').toUtf8())) return 4;
  return lines.size() == 2 ? 0 : 3;
}

// Child: the process started with the login-once option; collects the deposit and reports whether the
// password it got is the expected one (the password itself is never written).
TESTENV_CHILD_ROLE(loginOnceTaker) {
  if (argc < 1) return 2;
  RegisterBaseSystemFactories();
  COleDispatchDriver handler;
  if (!handler.CreateDispatch(InstanceHandlerClsid())) return 4;
  BSTR texts[6] = {};
  const HRESULT hr = Call(handler, instance::kGetSessionInfoWithRole,
                          VTS_I4 VTS_PBSTR VTS_PBSTR VTS_PBSTR VTS_PBSTR VTS_PBSTR VTS_PBSTR, -1L, &texts[0],
                          &texts[1], &texts[2], &texts[3], &texts[4], &texts[5]);
  QStringList report{QString::number(hr)};
  for (int i = 0; i < 6; ++i) {
    report << (i == 1 ? QString(CString(texts[i]) == CString(u"Op-pass1") ? "password-ok" : "password-wrong")
                      : CString(texts[i]).qstr());
    SysFreeString(texts[i]);
  }
  return platform::fs::WriteFileAtomic(QString::fromLocal8Bit(argv[0]), report.join('|').toUtf8()) ? 0 : 4;
}

// Child: asks for the last deposited session and the hand-over text, as the receiver of hand-overs (its own
// window registered as the receiver window), as a process that writes its own window into the shared
// records as the receiver ("forger"), or as any other process; reports what it got (never the password
// itself).
TESTENV_CHILD_ROLE(handOverReceiver) {
  if (argc < 2) return 2;
  RegisterBaseSystemFactories();
  COleDispatchDriver handler;
  if (!handler.CreateDispatch(InstanceHandlerClsid())) return 4;
  const QString mode = QString::fromLocal8Bit(argv[1]);
  const auto ownWindow = static_cast<LONG>(platform::HandleValue(platform::MakeHandle(::getpid(), 3)));
  if (mode == "receiver" && Call(handler, instance::kSetReceiverWindow, VTS_I4, ownWindow) != S_OK) return 5;
  const auto nameOwnWindow = [ownWindow](QJsonObject& r) { r["receiverWindow"] = static_cast<qint64>(ownWindow); };
  if (mode == "forger" && !CInstanceRecords::Update(nameOwnWindow)) return 5;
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
  return platform::fs::WriteFileAtomic(QString::fromLocal8Bit(argv[0]), report.join('|').toUtf8()) ? 0 : 4;
}

// Child: runs another child role as its own child under its trace, as a debugger would (the traced
// program is this very program); ends with the traced program's exit code.
TESTENV_CHILD_ROLE(underTracer) {
  const QByteArray self = QFile::encodeName(testenv::SelfPath());
  std::vector<QByteArray> texts{self, "--child"};
  for (int i = 0; i < argc; ++i) texts.emplace_back(argv[i]);
  std::vector<char*> arguments;
  for (QByteArray& text : texts) arguments.push_back(text.data());
  arguments.push_back(nullptr);
  const pid_t traced = ::fork();
  if (traced == 0) {
    ::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
    ::execv(arguments[0], arguments.data());
    ::_exit(127);
  }
  for (;;) {
    int status = 0;
    if (::waitpid(traced, &status, 0) < 0) return 126;
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    // The stop at the program's start and the stops of the signals it gets: it runs on (with the signal).
    const int signal = WSTOPSIG(status);
    ::ptrace(PTRACE_CONT, traced, nullptr, reinterpret_cast<void*>(static_cast<long>(signal == SIGTRAP ? 0 : signal)));
  }
}

// Another program of the user (Python) that goes for a deposit: it takes the receiver role first when given
// the role's socket (binding it where the role's holder listens, a socket left there removed), may hide
// itself as a workplace does (no process of the user may trace it or read its program), connects to the
// depositor and writes what it got.
const char kImpostor[] = R"(
import ctypes, os, socket, sys
role, deposit, report, hide = sys.argv[1:5]
if hide == "1":
    ctypes.CDLL(None).prctl(4, 0, 0, 0, 0)
if role:
    if os.path.exists(role):
        os.unlink(role)
    holder = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    holder.bind(role)
    holder.listen(8)
taker = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
taker.settimeout(20)
taker.connect(deposit)
data = b""
while True:
    chunk = taker.recv(256)
    if not chunk:
        break
    data += chunk
with open(report, "w") as out:
    out.write("password" if b"Op-pass1" in data else "nothing")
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
      child.waitForFinished(5000);
    }
  }
  void Start(const char* role, const QStringList& args) {
    child.start(testenv::SelfPath(), QStringList{"--child", role} + args);
    ASSERT_TRUE(child.waitForStarted(5000));
  }
  COleDispatchDriver handler;
  QString folder;
  QProcess child;
};

TEST_F(InstanceHandlerTest, WindowNameHandOverAndKeyedNoticeReachTheOtherProcess) {
  Start("windowNameOwner", {folder + "/ready", folder + "/out"});
  ASSERT_TRUE(WaitFor([&] { return QFile::exists(folder + "/ready"); }));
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
  EXPECT_EQ(S_OK, Call(handler, instance::kHandOverToWindowName, VTS_BSTR VTS_I4 VTS_VARIANT VTS_BOOL, u"PANEL",
                       owner, TextArray({"bay1.v", "-ll:1,2"}), TRUE));
  EXPECT_EQ(S_OK, Call(handler, instance::kPublishNotice, VTS_BSTR VTS_VARIANT, u"SkylUserInput",
                       TextArray({"4998", "OPERATOR", "DEMO", "1"})));
  ASSERT_TRUE(child.waitForFinished(kBoundMs));
  EXPECT_EQ(0, child.exitCode());
  const QStringList lines = QString::fromUtf8(ReadAll(folder + "/out")).split('\n');
  EXPECT_THAT(lines, testing::UnorderedElementsAre("hand-over 5001 bay1.v,-ll:1,2", "notice 4998 OPERATOR,DEMO,1"));
}

// Only the program the depositor starts to log in once gets the password: processes of the same user that
// come first get nothing and leave the deposit for it.
TEST_F(InstanceHandlerTest, LoginOnceHandsThePasswordOverOnceToTheStartedProgramAndNeverStoresIt) {
  LONG state = -1;
  EXPECT_EQ(S_OK, Call(handler, instance::kLoginOnceState, VTS_PI4, &state));
  EXPECT_EQ(0, state);
  ASSERT_EQ(S_OK, Call(handler, instance::kSetSessionInfoForLoginOnce,
                       VTS_I4 VTS_BSTR VTS_BSTR VTS_BSTR VTS_BSTR VTS_BSTR VTS_BSTR, 4242L, u"OPERATOR",
                       u"Op-pass1", u"DEMO", u"SHIFT", u"bay1.v", u""));
  EXPECT_FALSE(ReadAll(CInstanceRecords::FilePath()).contains("Op-pass1"));
  EXPECT_EQ(S_OK, Call(handler, instance::kLoginOnceState, VTS_PI4, &state));
  EXPECT_EQ(1, state);
  // Peers that come first: a process of the same user started by other means, and a program the depositor
  // started without the login-once option (a login script). Each is served (and refused) from the
  // depositor's wait loop and leaves the deposit.
  Start("loginOnceTaker", {folder + "/racer", "-loginonce"});
  const auto startTaker = [&](const QString& report, bool loginOnce) {
    std::vector<CString> arguments{u"--child", u"loginOnceTaker", CString(report)};
    if (loginOnce) arguments.emplace_back(u"-loginonce");
    HANDLE started = nullptr;
    EXPECT_GT(platform::shell::StartProgram(CString(testenv::SelfPath()), arguments, CString(), &started), 32);
    return started;
  };
  const HANDLE script = startTaker(folder + "/script", false);
  ASSERT_TRUE(WaitFor([&] {
    Call(handler, instance::kLoginOnceState, VTS_PI4, &state);
    return child.state() == QProcess::NotRunning && WaitForSingleObject(script, 0) == WAIT_OBJECT_0;
  }));
  CloseHandle(script);
  EXPECT_EQ(1, state) << "a peer took the hand-over";
  for (const char* peer : {"/racer", "/script"}) {
    const QStringList report = QString::fromUtf8(ReadAll(folder + peer)).split('|');
    EXPECT_LT(report.value(0).toLongLong(), 0) << peer << ": " << report.join('|').toStdString();
    EXPECT_FALSE(report.contains("password-ok")) << peer;
  }

  const HANDLE started = startTaker(folder + "/report", true);
  ASSERT_TRUE(WaitFor([&] {
    Call(handler, instance::kLoginOnceState, VTS_PI4, &state);
    return state >= 2;
  }));
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(started, kBoundMs));
  CloseHandle(started);
  EXPECT_EQ("0|OPERATOR|password-ok|DEMO|SHIFT|bay1.v|", ReadAll(folder + "/report").toStdString());
  // The deposit is gone: a second taker gets nothing.
  BSTR texts[6] = {};
  EXPECT_TRUE(FAILED(Call(handler, instance::kGetSessionInfoWithRole,
                          VTS_I4 VTS_PBSTR VTS_PBSTR VTS_PBSTR VTS_PBSTR VTS_PBSTR VTS_PBSTR, 4242L, &texts[0],
                          &texts[1], &texts[2], &texts[3], &texts[4], &texts[5])));
  for (BSTR b : texts) SysFreeString(b);
  for (const QString& line : bstest::CallLog(handler)) EXPECT_FALSE(line.contains("Op-pass1"));
}

// The receiver of the distribution-management product's hand-overs takes the last deposited session and the
// hand-over text once; any other process of the user gets neither and leaves both to it, also one that names
// itself the receiver in the shared records. A deposit the receiver took was not taken by a started program:
// the depositor's state query says so instead of reporting it taken.
TEST_F(InstanceHandlerTest, TheHandOverReceiverTakesTheDepositedSessionAndTheDisplayOnce) {
  ASSERT_EQ(S_OK, Call(handler, instance::kSetSessionInfoForLoginOnce,
                       VTS_I4 VTS_BSTR VTS_BSTR VTS_BSTR VTS_BSTR VTS_BSTR VTS_BSTR, 4243L, u"OPERATOR",
                       u"Op-pass1", u"DEMO", u"", u"", u""));
  ASSERT_EQ(S_OK, Call(handler, instance::kSetHandOverText, VTS_BSTR, u"bay1.v -ll:1,2 -ur:3,4"));
  const auto run = [&](const char* role, const QString& report) {
    Start("handOverReceiver", {report, role});
    EXPECT_TRUE(WaitFor([&] { return child.state() == QProcess::NotRunning; }));
    EXPECT_EQ(0, child.exitCode());
    return QString::fromUtf8(ReadAll(report)).split('|');
  };
  for (const char* mode : {"other", "forger"}) {
    const QStringList other = run(mode, folder + "/" + mode);
    ASSERT_EQ(other.size(), 6) << mode;
    EXPECT_LT(other[0].toLongLong(), 0) << mode;
    EXPECT_EQ(other[2], "no-password") << mode;
    EXPECT_LT(other[4].toLongLong(), 0) << mode;
  }
  LONG state = -1;
  EXPECT_EQ(S_OK, Call(handler, instance::kLoginOnceState, VTS_PI4, &state));
  EXPECT_EQ(1, state) << "the deposit waits for its taker";

  const QStringList receiver = run("receiver", folder + "/receiver");
  EXPECT_EQ(receiver.join('|').toStdString(), "0|OPERATOR|password-ok|DEMO|0|bay1.v -ll:1,2 -ur:3,4");
  EXPECT_TRUE(FAILED(Call(handler, instance::kLoginOnceState, VTS_PI4, &state)));

  const QStringList again = run("receiver", folder + "/again");
  ASSERT_EQ(again.size(), 6);
  EXPECT_LT(again[0].toLongLong(), 0) << "taken once";
  EXPECT_EQ(again[2], "no-password");
  EXPECT_EQ(again[5], "");
  EXPECT_FALSE(ReadAll(CInstanceRecords::FilePath()).contains("Op-pass1"));
}

// A deposit goes only to this program untraced. Processes of the user that go for it first get nothing and
// leave it for the receiver: another program that took the receiver role before it (as it is, or hidden from
// the depositor as a workplace hides itself) or that only connects, and this program run under a debugger.
// Run as another user than root, who may see every program.
TEST_F(InstanceHandlerTest, OnlyThisProgramUntracedTakesADeposit) {
  if (testenv::RanAsOtherUserWhenRoot()) return;
  const QString python = QStandardPaths::findExecutable("python3");
  if (python.isEmpty()) GTEST_SKIP() << "python3 is needed for a program other than this one";
  ASSERT_EQ(S_OK, Call(handler, instance::kSetSessionInfoForLoginOnce,
                       VTS_I4 VTS_BSTR VTS_BSTR VTS_BSTR VTS_BSTR VTS_BSTR VTS_BSTR, 4244L, u"OPERATOR",
                       u"Op-pass1", u"DEMO", u"", u"", u""));
  const QString role = platform::ipc::SessionFiles::ClaimSocket("handover-receiver");
  const QString deposit = CLoginOnceHandOver::SocketPath(::getpid());
  ASSERT_FALSE(role.isEmpty());
  // Runs `program` while the depositor serves; the report it wrote.
  const auto run = [&](const QString& program, const QStringList& arguments, const QString& report) {
    child.start(program, arguments);
    EXPECT_TRUE(child.waitForStarted(5000));
    LONG state = -1;
    EXPECT_TRUE(WaitFor([&] {
      Call(handler, instance::kLoginOnceState, VTS_PI4, &state);
      return child.state() == QProcess::NotRunning;
    }));
    EXPECT_EQ(0, child.exitCode()) << report.toStdString();
    return QString::fromUtf8(ReadAll(report));
  };
  const struct {
    const char* what;
    QString role;
    const char* hide;
  } impostors[] = {{"with the role", role, "0"}, {"with the role, hidden", role, "1"}, {"without the role", "", "0"}};
  for (const auto& impostor : impostors) {
    const QString report = folder + "/" + impostor.what;
    EXPECT_EQ("nothing", run(python, {"-c", kImpostor, impostor.role, deposit, report, impostor.hide}, report))
        << impostor.what;
  }
  const QString self = testenv::SelfPath();
  const QStringList traced =
      run(self, {"--child", "underTracer", "handOverReceiver", folder + "/traced", "receiver"}, folder + "/traced")
          .split('|');
  ASSERT_EQ(traced.size(), 6);
  EXPECT_LT(traced[0].toLongLong(), 0);
  EXPECT_EQ(traced[2], "no-password");
  LONG state = -1;
  EXPECT_EQ(S_OK, Call(handler, instance::kLoginOnceState, VTS_PI4, &state));
  EXPECT_EQ(1, state) << "the deposit waits for its taker";

  const QStringList receiver =
      run(self, {"--child", "handOverReceiver", folder + "/receiver", "receiver"}, folder + "/receiver").split('|');
  ASSERT_EQ(receiver.size(), 6);
  EXPECT_EQ(receiver.mid(0, 4).join('|').toStdString(), "0|OPERATOR|password-ok|DEMO");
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
