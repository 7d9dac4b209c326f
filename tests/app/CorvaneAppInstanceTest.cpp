// Hand-overs between instances: what a -windowname start hands to the owner of its name, the -windowname
// and -lumen hand-overs between two processes, and a complete -login that starts a fresh instance which
// takes the login once through the instance handler: the password is on no command line, in no trace and
// in no file, and the starter reports a new instance that never takes it or a deposit another process took.

#include "ChildRoles.h"
#include "TestEnv.h"

#include "app/CorvaneApp.h"
#include "app/InstanceHandOverDriver.h"
#include "app/InstanceNoticeDriver.h"
#include "app/NewInstanceStarter.h"
#include "app/ProcessIdentity.h"
#include "foundation/NLSResourceLoader.h"
#include "platform/com/Bstr.h"
#include "platform/com/DispatchByName.h"
#include "platform/com/DispatchObject.h"
#include "platform/com/OleDispatchDriver.h"
#include "platform/com/OleException.h"
#include "platform/com/SafeArray.h"
#include "platform/core/Handles.h"
#include "platform/fs/AtomicFile.h"
#include "platform/ipc/Ipc.h"
#include "platform/ipc/SessionClaim.h"
#include "platform/ipc/SessionFiles.h"
#include "platform/shell/StartChannel.h"
#include "platform/ui/CommandLineInfo.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/Wnd.h"
#include "protocol/BaseSystemIds.h"
#include "substitutes/basesystem/BaseSystemFactories.h"
#include "substitutes/basesystem/InstanceRecords.h"

#include <gmock/gmock.h>

#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryFile>
#include <QThread>

#include <csignal>
#include <cstring>
#include <functional>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kBoundMs = 15000;
constexpr UINT kLumenStartMessage = WM_USER + 0x44;
const char kPassword[] = "Op-secret1";

QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool WaitForFile(const QString& path, int boundMs = kBoundMs) {
  return platform::ui::ProcessEventsUntil([&] { return QFile::exists(path); }, boundMs);
}

std::vector<CString> Arguments(int argc, char** argv, int first) {
  std::vector<CString> out;
  for (int i = first; i < argc; ++i) out.emplace_back(QString::fromLocal8Bit(argv[i]));
  return out;
}

QStringList Texts(const VARIANT& value) {
  QStringList out;
  if (value.vt != (VT_ARRAY | VT_BSTR)) return out;
  LONG low = 0, high = -1;
  SafeArrayGetLBound(value.parray, 1, &low);
  SafeArrayGetUBound(value.parray, 1, &high);
  for (LONG i = low; i <= high; ++i) {
    BSTR text = nullptr;
    SafeArrayGetElement(value.parray, &i, &text);
    out << CString(text).qstr();
    SysFreeString(text);
  }
  return out;
}

// A top-level window that records the messages it gets.
class CRecordingWnd : public CWnd {
 public:
  BOOL CreateTopLevel(const CString& title) {
    RECT r{0, 0, 320, 200};
    return Create(nullptr, title, WS_OVERLAPPEDWINDOW, r, nullptr, 0);
  }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    messages.emplace_back(message, wParam);
    return CWnd::WindowProc(message, wParam, lParam);
  }
  int Count(UINT message) const {
    int n = 0;
    for (const auto& m : messages) n += m.first == message ? 1 : 0;
    return n;
  }
  std::vector<std::pair<UINT, WPARAM>> messages;
};

// The application object of a start, with the simulated instance handler.
class StartingApp : public CCorvaneApp {
 public:
  explicit StartingApp(const std::vector<CString>& arguments) {
    RegisterBaseSystemFactories();
    platform::ui::ParseCommandLine(m_cmdLine, arguments);
    ApplyCommandLineInstanceId();
    m_handler.CreateDispatch(basesys::InstanceHandlerClsid());
    SetInstanceHandler(m_handler);
  }
  ~StartingApp() override { SetInstanceHandler(nullptr); }
  BOOL TransformScreenRectToWorld(LONG& x1, LONG& y1, LONG& x2, LONG& y2) override {
    x1 *= 10, y1 *= 10, x2 *= 10, y2 *= 10;
    return TRUE;
  }
  COleDispatchDriver m_handler;
};

// ---- What a -windowname start hands over (a recording instance handler) ----

class FakeWindowNames : public CDispatchObject {
 public:
  FakeWindowNames() {
    AddMethod(11, u"RegisterWindowName", [this](CDispArgs& a, COleVariant&) {
      calls << QString("register %1 %2").arg(a.String(0).qstr()).arg(a.Long(1));
    });
    AddMethod(13, u"LookUpWindowName", [this](CDispArgs& a, COleVariant&) {
      a.SetLong(1, owner);
      a.SetBool(3, owner != -1);
    });
    AddMethod(14, u"HandOverToWindowName", [this](CDispArgs& a, COleVariant&) {
      calls << QString("hand over %1 %2 [%3] %4%5")
                   .arg(a.String(0).qstr())
                   .arg(a.Long(1))
                   .arg(Texts(a.Variant(2)).join("|"))
                   .arg(a.Bool(3) ? 1 : 0)
                   .arg(a.Count() > 4 && a.Bool(4) ? " hidden" : "");
    });
  }
  LONG owner = -1;
  QStringList calls;
};

class WindowNameTest : public testing::Test {
 protected:
  void SetUp() override {
    CProcessIdentity::ResetForTests();
    handler = new FakeWindowNames();
  }
  void TearDown() override {
    handler->Release();
    CProcessIdentity::ResetForTests();
  }
  // Runs the -windowname step of one start; returns its result, registerLater and the handler's calls.
  QString Start(const std::vector<CString>& arguments) {
    StartingApp app(arguments);
    app.SetInstanceHandler(handler);
    handler->calls.clear();
    BOOL registerLater = FALSE;
    const BOOL handedOver = app.HandStartToNamedWindow(registerLater);
    if (registerLater && app.RegisterWindowName()) handler->calls << QString("registered %1").arg(app.m_windowNameRegistered);
    return QString("%1 %2 %3").arg(handedOver).arg(registerLater).arg(handler->calls.join("; "));
  }
  FakeWindowNames* handler = nullptr;
};

TEST_F(WindowNameTest, TheOwnerGetsTheDisplayOrTheListKeywordAndItsPreconfiguration) {
  handler->owner = 5001;
  const std::pair<std::vector<CString>, const char*> rows[] = {
      {{u"-windowname:North", u"bay7.v", u"-ll:1,2", u"-ur:3,4"},
       "1 0 hand over north 5001 [bay7.v| -ll:1,2 -ur:3,4] 1"},
      {{u"-windowname:North", u"bay7.v", u"-ll:1,2", u"-ur:3,4", u"-coordsys:screen"},
       "1 0 hand over north 5001 [bay7.v| -ll:10,20 -ur:30,40] 1"},
      {{u"-windowname:North", u"process"}, "1 0 hand over north 5001 [process|] 1"},
      {{u"-windowname:North"}, "1 0 hand over north 5001 [|] 1"},
      {{u"-windowname:North", u"EVENTLIST", u"Night shift"}, "1 0 hand over north 5001 [EVENTLIST|Night shift] 1"},
      // What stood in a login range may be a password typed in another place: the owner is told to hide it.
      {{u"-windowname:North", u"-login", u"EVENTLIST", u"Sec25pw", u"OPERATOR"},
       "1 0 hand over north 5001 [EVENTLIST|Sec25pw] 1 hidden"},
      {{u"-windowname:North", u"-login", u"OPERATOR", u"Operator-1", u"bay7.v", u"DEMO"},
       "1 0 hand over north 5001 [bay7.v|] 1 hidden"},
      {{u"-windowname:North", u"-login", u"OPERATOR", u"Operator-1", u"DEMO", u"bay7.v"},
       "1 0 hand over north 5001 [bay7.v|] 1"},
      {{u"-topmost"}, "0 0 "},
  };
  for (const auto& row : rows) EXPECT_EQ(row.second, Start(row.first).toStdString());
}

TEST_F(WindowNameTest, AFreeNameIsRegisteredWithThisInstanceId) {
  EXPECT_EQ("0 1 register north 777; registered 1",
            Start({u"-windowname:North", u"-instanceid:777"}).toStdString());
}

// ---- Two processes with the simulated instance handler ----

// Child: owns the window name "north" and writes the hand-over it receives.
TESTENV_CHILD_ROLE(windowNameOwner) {
  if (argc < 2) return 2;
  const QString ready = QString::fromLocal8Bit(argv[0]);
  const QString out = QString::fromLocal8Bit(argv[1]);
  StartingApp app({u"-windowname:North", u"-instanceid:5001"});
  BOOL registerLater = FALSE;
  if (app.HandStartToNamedWindow(registerLater) || !registerLater || !app.RegisterWindowName()) return 3;
  CRecordingWnd frame;
  if (!frame.CreateTopLevel(u"Skylet North")) return 4;
  const UINT windowNameMsg = RegisterWindowMessage(u"SkylWindowName");
  if (!platform::fs::WriteFileAtomic(ready, "ready")) return 8;
  if (!platform::ui::ProcessEventsUntil([&] { return frame.Count(windowNameMsg) > 0; }, kBoundMs)) return 5;
  const std::vector<CInstanceNoticeDriver::HandedOver> taken =
      CInstanceNoticeDriver(app.m_handler).TakeWindowNameHandOvers(u"north", 5001, 0, 0);
  if (taken.size() != 1) return 6;
  QStringList texts;
  for (const CString& text : taken.front().texts) texts << text.qstr();
  if (!platform::fs::WriteFileAtomic(out, QString("5001 [%1]").arg(texts.join("|")).toUtf8())) return 9;
  frame.DestroyWindow();
  return 0;
}

// Child: the first -lumen start becomes the receiver and writes the text handed to it by a later start.
TESTENV_CHILD_ROLE(lumenReceiver) {
  if (argc < 2) return 2;
  const QString ready = QString::fromLocal8Bit(argv[0]);
  const QString out = QString::fromLocal8Bit(argv[1]);
  StartingApp app({u"-lumen", u"-instanceid:6001"});
  CRecordingWnd frame;
  if (!frame.CreateTopLevel(u"Skylet Lumen")) return 4;
  app.m_pMainWnd = &frame;
  HWND receiver = nullptr;
  if (app.CanCloseThisInstance(receiver)) return 3;  // nobody receives yet
  if (!app.BecomeLumenReceiver(receiver)) return 3;
  const UINT lumenMsg = app.m_lumenMsg;
  // Its own start message, and the notice of its own (empty) start display.
  if (!platform::ui::ProcessEventsUntil(
          [&] { return frame.Count(kLumenStartMessage) == 1 && frame.Count(lumenMsg) == 1; }, kBoundMs))
    return 5;
  // Each notice's hand-over is taken in turn, as the window takes them: its own (empty) start display first.
  CString own;
  if (FAILED(CInstanceHandOverDriver(app.m_handler).GetHandOverText(own)) || !own.IsEmpty()) return 10;
  if (!platform::fs::WriteFileAtomic(ready, "ready")) return 8;
  if (!platform::ui::ProcessEventsUntil([&] { return frame.Count(lumenMsg) == 2; }, kBoundMs)) return 6;
  CString text;
  if (FAILED(CInstanceHandOverDriver(app.m_handler).GetHandOverText(text))) return 7;
  if (!platform::fs::WriteFileAtomic(out, QString("%1 %2").arg(app.m_isLumenReceiver).arg(text.qstr()).toUtf8())) return 9;
  app.m_pMainWnd = nullptr;
  frame.DestroyWindow();
  return 0;
}

// Child: another process of the user that holds the receiver role of the session without a receiver window
// the records name.
TESTENV_CHILD_ROLE(receiverRoleHolder) {
  if (argc < 2) return 2;
  platform::ipc::SessionClaim role(QStringLiteral("handover-receiver"));
  if (!role.Take()) return 3;
  if (!platform::fs::WriteFileAtomic(QString::fromLocal8Bit(argv[0]), "ready")) return 8;
  return WaitForFile(QString::fromLocal8Bit(argv[1])) ? 0 : 7;
}

// Child: a -lumen start that became the receiver and stays until the test writes its second file.
TESTENV_CHILD_ROLE(liveReceiver) {
  if (argc < 2) return 2;
  StartingApp app({u"-lumen", u"-instanceid:6002"});
  CRecordingWnd frame;
  if (!frame.CreateTopLevel(u"Skylet Lumen")) return 4;
  app.m_pMainWnd = &frame;
  HWND receiver = nullptr;
  if (app.CanCloseThisInstance(receiver) || !app.BecomeLumenReceiver(receiver)) return 3;
  if (!platform::fs::WriteFileAtomic(QString::fromLocal8Bit(argv[0]), "ready")) return 8;
  const bool finished = platform::ui::ProcessEventsUntil([&] { return QFile::exists(QString::fromLocal8Bit(argv[1])); },
                                                         kBoundMs);
  app.m_pMainWnd = nullptr;
  frame.DestroyWindow();
  return finished ? 0 : 7;
}

class HandOverTest : public testing::Test {
 protected:
  void SetUp() override {
    CProcessIdentity::ResetForTests();
    folder = testenv::NewScratchFolder("handover");
  }
  void TearDown() override {
    if (child.state() != QProcess::NotRunning) {
      child.kill();
      child.waitForFinished(5000);
    }
    CProcessIdentity::ResetForTests();
  }
  void StartChild(const char* role) {
    child.start(testenv::SelfPath(), {"--child", role, folder + "/ready", folder + "/out"});
    ASSERT_TRUE(child.waitForStarted(5000));
    ASSERT_TRUE(WaitForFile(folder + "/ready"));
  }
  // A later -lumen start of bay7.v with a window of its own: whether it ended as handed over, and the
  // message boxes it showed when it went on to take the receiver role. `shown`: the display its window was
  // told to show, when it went on.
  std::vector<std::string> LaterLumenStart(BOOL* handedOver, HWND* receiver, QString* shown = nullptr) {
    std::vector<std::string> boxes;
    platform::ui::SetMessageBoxAnswerer([&boxes](const platform::ui::MessageBoxRequest& box) {
      boxes.push_back(box.text.qstr().toStdString());
      return IDOK;
    });
    StartingApp app({u"-lumen", u"bay7.v"});
    CRecordingWnd frame;
    EXPECT_TRUE(frame.CreateTopLevel(u"Skylet Lumen"));
    app.m_pMainWnd = &frame;
    *receiver = nullptr;
    *handedOver = app.CanCloseThisInstance(*receiver);
    if (!*handedOver) app.BecomeLumenReceiver(*receiver);
    platform::ui::PumpMessages();
    CString text;
    if (shown && frame.Count(app.m_lumenMsg) > 0 &&
        SUCCEEDED(CInstanceHandOverDriver(app.m_handler).GetHandOverText(text))) {
      *shown = text.qstr();
    }
    platform::ui::SetMessageBoxAnswerer({});
    app.m_pMainWnd = nullptr;
    frame.DestroyWindow();
    return boxes;
  }
  void ExpectChildReported(const char* report) {
    ASSERT_TRUE(child.waitForFinished(kBoundMs));
    EXPECT_EQ(0, child.exitCode());
    EXPECT_EQ(report, ReadAll(folder + "/out").toStdString());
  }
  QString folder;
  QProcess child;
};

TEST_F(HandOverTest, ASecondStartWithTheSameWindowNameHandsItsDisplayToTheFirst) {
  StartChild("windowNameOwner");
  StartingApp second({u"-windowname:north", u"bay7.v", u"-ll:1,2", u"-ur:3,4"});
  BOOL registerLater = TRUE;
  EXPECT_TRUE(second.HandStartToNamedWindow(registerLater));
  EXPECT_FALSE(registerLater);
  ExpectChildReported("5001 [bay7.v| -ll:1,2 -ur:3,4]");
}

TEST_F(HandOverTest, ALaterLumenStartHandsItsDisplayToTheReceiver) {
  StartChild("lumenReceiver");
  StartingApp later({u"-lumen", u"bay7.v", u"-ll:1,2", u"-ur:3,4"});
  HWND receiver = nullptr;
  EXPECT_TRUE(later.CanCloseThisInstance(receiver));
  EXPECT_EQ(static_cast<std::uint32_t>(child.processId()), platform::HandleProcess(receiver));
  ExpectChildReported("1 bay7.v -ll:1,2 -ur:3,4");
}

// A -lumen start that finds the receiver role held by another process cannot become the receiver: the user
// is told so, not only the trace, and its window shows its display itself.
TEST_F(HandOverTest, ALumenStartThatCannotTakeTheReceiverRoleSaysSo) {
  StartChild("receiverRoleHolder");
  // The program's own string table, as the start-up loads it.
  static CNLSResourceLoader* const texts = [] {
    auto* loader = new CNLSResourceLoader();
    loader->LoadDefaultResourceDll(CNLSResourceLoader::GetAppPath() + CNLSResourceLoader::GetAppFileName());
    return loader;
  }();
  ASSERT_NE(texts, nullptr);
  BOOL handedOver = TRUE;
  HWND receiver = nullptr;
  QString shown;
  EXPECT_THAT(LaterLumenStart(&handedOver, &receiver, &shown),
              testing::ElementsAre(testing::HasSubstr("another program of this session holds the receiver role")));
  EXPECT_FALSE(handedOver);
  EXPECT_EQ("bay7.v", shown.toStdString());
  ASSERT_TRUE(platform::fs::WriteFileAtomic(folder + "/out", "done"));
  ASSERT_TRUE(child.waitForFinished(kBoundMs));
  EXPECT_EQ(0, child.exitCode());
}

// The receiver's socket was replaced by a process that takes nothing, before the receiver could see it: a
// later -lumen start sends it nothing and is not told that its display was taken, so it does not end as
// handed over; it cannot take the role either, and says so. It asks that listener once, not again when it
// looks for a receiver that appeared meanwhile. The receiver, let go on, listens at its socket again and
// takes the next start's display.
TEST_F(HandOverTest, ALumenStartWhoseDisplayNobodyTakesDoesNotEndAsHandedOver) {
  StartChild("liveReceiver");
  const auto receiverPid = static_cast<pid_t>(child.processId());
  ASSERT_EQ(0, ::kill(receiverPid, SIGSTOP));
  const QByteArray path = QFile::encodeName(platform::ipc::SessionFiles::ClaimSocket("handover-receiver"));
  ASSERT_EQ(0, ::unlink(path.constData()));
  const int impostor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
  ASSERT_EQ(0, ::bind(impostor, reinterpret_cast<const sockaddr*>(&address), sizeof address));
  ASSERT_EQ(0, ::listen(impostor, 8));
  BOOL handedOver = TRUE;
  HWND receiver = nullptr;
  EXPECT_THAT(LaterLumenStart(&handedOver, &receiver),
              testing::ElementsAre(testing::HasSubstr("holds the receiver role")));
  EXPECT_FALSE(handedOver) << "the start would end as if its display was shown";
  EXPECT_EQ(static_cast<std::uint32_t>(receiverPid), platform::HandleProcess(receiver));
  std::size_t sentToImpostor = 0;
  int connections = 0;
  for (int reached; (reached = ::accept4(impostor, nullptr, nullptr, SOCK_CLOEXEC)) >= 0; ::close(reached)) {
    ++connections;
    char buffer[256];
    for (ssize_t n; (n = ::recv(reached, buffer, sizeof buffer, 0)) > 0;) sentToImpostor += static_cast<std::size_t>(n);
  }
  EXPECT_EQ(0u, sentToImpostor);
  EXPECT_EQ(1, connections) << "the start asked the listener that did not answer again";

  ASSERT_EQ(0, ::kill(receiverPid, SIGCONT));
  ASSERT_TRUE(platform::ui::ProcessEventsUntil(
      [&] {
        pid_t holder = 0;
        // Asked a short while each time: the listener that does not answer may still stand there at first.
        return platform::ipc::SessionClaim::Holder("handover-receiver", 500, &holder) && holder == receiverPid;
      },
      kBoundMs));
  EXPECT_THAT(LaterLumenStart(&handedOver, &receiver), testing::IsEmpty());
  EXPECT_TRUE(handedOver);
  ::close(impostor);
  ASSERT_TRUE(platform::fs::WriteFileAtomic(folder + "/out", "done"));
  ASSERT_TRUE(child.waitForFinished(kBoundMs));
  EXPECT_EQ(0, child.exitCode());
}

// A program of an older version holds the receiver role (a lock of its process on a lock file put in place of
// the receiver's, which the receiver, stopped, has not seen yet): a later -lumen start sends nothing, cannot take
// the role, and its box names the older version as the reason, not a receiver that has ended.
TEST_F(HandOverTest, ALumenStartSaysThatAnOlderVersionHoldsTheReceiverRole) {
  StartChild("liveReceiver");
  const auto receiverPid = static_cast<pid_t>(child.processId());
  ASSERT_EQ(0, ::kill(receiverPid, SIGSTOP));
  const QByteArray lock = QFile::encodeName(platform::ipc::SessionFiles::ClaimLock("handover-receiver"));
  const QByteArray placed = lock + ".older";
  // The older version's process: its lock is its process's, which a fork does not pass on.
  int ready[2];
  ASSERT_EQ(0, ::pipe2(ready, O_CLOEXEC));
  const pid_t older = ::fork();
  if (older == 0) {
    // Only what is safe after a fork.
    struct flock first {};
    first.l_type = F_WRLCK;
    first.l_whence = SEEK_SET;
    first.l_len = 1;
    const int fd = ::open(placed.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0 && ::fcntl(fd, F_SETLK, &first) == 0 && ::write(ready[1], "L", 1) == 1) ::pause();
    ::_exit(0);
  }
  ::close(ready[1]);
  char locked = 0;
  ASSERT_EQ(1, ::read(ready[0], &locked, 1));
  ::close(ready[0]);
  ASSERT_EQ(0, ::rename(placed.constData(), lock.constData()));
  BOOL handedOver = TRUE;
  HWND receiver = nullptr;
  EXPECT_THAT(LaterLumenStart(&handedOver, &receiver),
              testing::ElementsAre(testing::HasSubstr(
                  "This start's display was not handed to it: a program of an older version holds the receiver role")));
  EXPECT_FALSE(handedOver);
  ::kill(older, SIGKILL);
  ::waitpid(older, nullptr, 0);
  // The receiver, whose lock file was replaced, would give the role up and say so in a box: it ends here.
}

// ---- A complete -login: a fresh instance logs in once ----

// Child: the instance started with -loginonce. Takes the deposit of its -instanceid, reports what it got
// (the password only as right or wrong) and whether a second take finds anything, then waits until the
// test has read its argument vector.
TESTENV_CHILD_ROLE(loginOnceTaker) {
  if (argc < 1) return 2;
  // As the program's first steps do: the channel its starter gave it.
  platform::shell::start_channel::Adopt();
  const QString folder = QString::fromLocal8Bit(argv[0]);
  StartingApp app(Arguments(argc, argv, 1));
  const CCmdLine& c = app.m_cmdLine;
  QStringList report{QString::number(::getpid())};
  for (int take = 0; take < 2; ++take) {
    BSTR texts[6] = {};
    const HRESULT hr = platform::com::TryInvokeByName(
        app.m_handler, u"GetSessionInfoWithRole", DISPATCH_METHOD, VT_EMPTY, nullptr,
        VTS_I4 VTS_PBSTR VTS_PBSTR VTS_PBSTR VTS_PBSTR VTS_PBSTR VTS_PBSTR, CCorvaneApp::GetInstanceId(),
        &texts[0], &texts[1], &texts[2], &texts[3], &texts[4], &texts[5]);
    report << (SUCCEEDED(hr) ? "taken" : "nothing");
    for (int i = 0; i < 6; ++i) {
      const CString text(texts[i]);
      if (SUCCEEDED(hr)) report << (i == 1 ? QString(text == CString(kPassword) ? "password-ok" : "password-wrong")
                                           : text.qstr());
      SysFreeString(texts[i]);
    }
  }
  report << QString("loginonce=%1 topmost=%2 lang=%3 error=%4")
                .arg(c.m_loginOnce)
                .arg(c.m_topmost)
                .arg(c.GetLang().qstr())
                .arg(c.m_error);
  if (!platform::fs::WriteFileAtomic(folder + "/report", report.join('|').toUtf8())) return 8;
  return WaitForFile(folder + "/finish") ? 0 : 7;
}

// Child: an instance that never takes the login.
TESTENV_CHILD_ROLE(neverTakes) { return 0; }

// Child: another process of the user that goes for the deposit as soon as it is made: as the receiver of
// hand-overs (it registers its own window) or after writing its own window into the shared records as the
// receiver ("forger"). Reports whether it got the password.
TESTENV_CHILD_ROLE(depositCollector) {
  if (argc < 2) return 2;
  const QString folder = QString::fromLocal8Bit(argv[0]);
  const QString mode = QString::fromLocal8Bit(argv[1]);
  StartingApp app({});
  const auto ownWindow = static_cast<LONG>(platform::HandleValue(platform::MakeHandle(::getpid(), 3)));
  if (mode == "receiver" &&
      FAILED(platform::com::TryInvokeByName(app.m_handler, u"SetReceiverWindow", DISPATCH_METHOD, VT_EMPTY, nullptr,
                                            VTS_I4, ownWindow))) {
    return 5;
  }
  if (!platform::fs::WriteFileAtomic(folder + "/collector-ready", "ready")) return 8;
  if (!platform::ui::ProcessEventsUntil([] { return CInstanceRecords::Read().contains("lastLoginOnce"); }, kBoundMs)) {
    return 6;
  }
  if (mode == "forger" && !CInstanceRecords::Update([ownWindow](QJsonObject& r) {
        r["receiverWindow"] = static_cast<qint64>(ownWindow);
      })) {
    return 5;
  }
  BSTR texts[6] = {};
  const HRESULT hr = platform::com::TryInvokeByName(
      app.m_handler, u"GetSessionInfoWithRole", DISPATCH_METHOD, VT_EMPTY, nullptr,
      VTS_I4 VTS_PBSTR VTS_PBSTR VTS_PBSTR VTS_PBSTR VTS_PBSTR VTS_PBSTR, -1L, &texts[0], &texts[1], &texts[2],
      &texts[3], &texts[4], &texts[5]);
  const bool got = SUCCEEDED(hr) && CString(texts[1]) == CString(kPassword);
  for (BSTR text : texts) SysFreeString(text);
  return platform::fs::WriteFileAtomic(folder + "/collector", got ? "password" : "nothing") ? 0 : 8;
}

// Everything this process (and what it starts meanwhile) writes to standard error while `run` runs.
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
  return ReadAll(file.fileName());
}

class LoginOnceTest : public testing::Test {
 protected:
  void SetUp() override {
    CProcessIdentity::ResetForTests();
    CProcessIdentity::SetInstanceId(4242);
    folder = testenv::NewScratchFolder("loginonce");
  }
  void TearDown() override {
    CNewInstanceStarter::SetForTests({}, 0);
    CCmdLine::SetTraceSwitches(FALSE, FALSE);
    CProcessIdentity::ResetForTests();
  }
  // The start-up's steps for a complete -login: read the values, empty the kept password, start.
  HRESULT StartWithLogin(StartingApp& app) {
    CCmdLine& c = app.m_cmdLine;
    EXPECT_TRUE(c.HasCompleteLoginValues());
    const CString user = c.GetLoginUserName();
    CString password = c.GetLoginPassword();
    const CString application = c.GetLoginApplication();
    const CString role = c.GetLoginRole();
    c.EmptyLoginPassword();
    const HRESULT hr = app.CreateNewCVProcess(CString(), user, password, application, role, c.GetStartDisplay(),
                                              c.GetStartDisplayArgument(), TRUE);
    password.Empty();
    return hr;
  }
  QString folder;
};

QByteArray CommandLineOf(const QString& pid) { return ReadAll(QString("/proc/%1/cmdline").arg(pid)); }

TEST_F(LoginOnceTest, TheNewInstanceTakesTheLoginOnceAndThePasswordIsOnNoCommandLine) {
  CNewInstanceStarter::SetForTests({u"--child", u"loginOnceTaker", CString(folder)}, kBoundMs);
  HRESULT hr = E_UNEXPECTED;
  const QByteArray traced = CaptureStandardError([&] {
    CCmdLine::SetTraceSwitches(TRUE, FALSE);  // the new instance traces too (-debug is handed on)
    StartingApp app({u"-login", u"OPERATOR", CString(kPassword), u"DEMO", u"SHIFT", u"-topmost", u"-lang:DE",
                     u"C:\\my plant\\bay7.v"});
    hr = StartWithLogin(app);
    EXPECT_TRUE(app.m_cmdLine.GetLoginPassword().IsEmpty());
    ASSERT_TRUE(WaitForFile(folder + "/report"));
  });
  EXPECT_EQ(S_OK, hr);
  const QStringList report = QString::fromUtf8(ReadAll(folder + "/report")).split('|');
  ASSERT_EQ(10, report.size()) << report.join('|').toStdString();
  EXPECT_EQ("taken|OPERATOR|password-ok|DEMO|SHIFT|C:\\my plant\\bay7.v||nothing|"
            "loginonce=1 topmost=1 lang=de error=0",
            report.mid(1).join('|').toStdString());
  const QByteArray childArguments = CommandLineOf(report[0]);
  EXPECT_TRUE(childArguments.contains("-loginonce"));
  EXPECT_TRUE(childArguments.contains("-instanceid:4242"));
  EXPECT_FALSE(childArguments.contains(kPassword));
  EXPECT_FALSE(CommandLineOf(QString::number(::getpid())).contains(kPassword));
  ASSERT_TRUE(platform::fs::WriteFileAtomic(folder + "/finish", "finish"));

  EXPECT_TRUE(traced.contains("CCorvaneApp::CreateNewCVProcess()"));
  EXPECT_TRUE(traced.contains("arg:loginonce"));  // the new instance's own trace
  EXPECT_FALSE(traced.contains(kPassword));
  EXPECT_FALSE(ReadAll(CInstanceRecords::FilePath()).contains(kPassword));
}

// The new instance ended without taking the login: the starter fails at once instead of waiting out its bound.
TEST_F(LoginOnceTest, TheStarterFailsWhenTheNewInstanceEndsWithoutTakingTheLogin) {
  CNewInstanceStarter::SetForTests({u"--child", u"neverTakes"}, kBoundMs);
  StartingApp app({u"-login", u"OPERATOR", CString(kPassword), u"DEMO"});
  EXPECT_EQ(E_FAIL, StartWithLogin(app));
}

// Another process of the user goes for the deposit while the new instance starts: one that names itself the
// receiver in the shared records, and the receiver of hand-overs. Neither gets the password (the shared
// records never hold it) and neither counts as the new instance for the starter.
TEST_F(LoginOnceTest, NoOtherProcessGetsThePasswordOfALoginHandedToANewInstance) {
  for (const char* mode : {"forger", "receiver"}) {
    QFile::remove(folder + "/collector");
    QFile::remove(folder + "/collector-ready");
    QProcess collector;
    collector.start(testenv::SelfPath(), {"--child", "depositCollector", folder, mode});
    ASSERT_TRUE(collector.waitForStarted(5000));
    ASSERT_TRUE(WaitForFile(folder + "/collector-ready"));
    // The new instance ends without taking the login: the starter reports that, whoever else asked.
    CNewInstanceStarter::SetForTests({u"--child", u"neverTakes"}, kBoundMs);
    StartingApp app({u"-login", u"OPERATOR", CString(kPassword), u"DEMO"});
    EXPECT_EQ(E_FAIL, StartWithLogin(app)) << mode;
    ASSERT_TRUE(WaitForFile(folder + "/collector")) << mode;
    EXPECT_EQ("nothing", ReadAll(folder + "/collector").toStdString()) << mode;
    EXPECT_TRUE(collector.waitForFinished(kBoundMs));
    ASSERT_TRUE(CInstanceRecords::Update([](QJsonObject& r) {
      r.remove("lastLoginOnce");
      r.remove("loginOnce");
    }));
  }
}

TEST_F(LoginOnceTest, NothingIsStartedWithoutTheInstanceHandler) {
  CNewInstanceStarter::SetForTests({u"--child", u"neverTakes"}, 1000);
  StartingApp app({u"-login", u"OPERATOR", CString(kPassword), u"DEMO"});
  app.SetInstanceHandler(nullptr);
  EXPECT_EQ(E_FAIL, StartWithLogin(app));
}

}  // namespace
