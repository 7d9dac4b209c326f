// The real program as an automation server, under a private session bus: /RegServer and /UnregServer write
// and remove its entries; a client that creates the program's class by its class id gets a program of its
// own, started with "/Automation", which shows no window, answers the document's dispatch interface and
// knows no member, and ends with exit code 0 once the client has let go, or by itself when nobody uses it.

#include "platform/com/AutomationBus.h"
#include "platform/com/ClassObjects.h"
#include "platform/com/RemoteDispatch.h"
#include "platform/registry/Registry.h"
#include "platform/ui/WinApi.h"

#include "support/TestEnv.h"

#include <gtest/gtest.h>
#include <QDBusConnectionInterface>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

#include <csignal>

namespace {

namespace bus = platform::com::bus;

// Milliseconds that bound each wait here: a run of the program, the polling in WaitFor and,
// through SetUp, the start of a server on the bus.
constexpr int kBoundMs = 15000;

const CLSID kProgramClass = platform::com::GuidFromText(u"{E117CB32-EEE8-40E3-89B4-51D44CF8D225}");
const IID kDocumentIid = platform::com::GuidFromText(u"{A086A6D8-CC12-4D9B-8184-BE54DB4FFCD7}");
// Holds the same class id as kProgramClass, as text; change the two together, or the registry
// checks look at another class than the one Create asks for.
const CString kClassKey(u"SOFTWARE\\Classes\\CLSID\\{E117CB32-EEE8-40E3-89B4-51D44CF8D225}");
const CString kAppIdRoot(u"SOFTWARE\\Classes\\AppID");

QString Program() { return QFileInfo(CORVANE_PROGRAM).canonicalFilePath(); }
// The program users start becomes the workplace program, which registers its own file as the server.
QString Server() { return QFileInfo(CORVANE_WORKPLACE).canonicalFilePath(); }

// Runs the program with the arguments to its end; its exit code (-1 when it did not end normally in time).
int RunProgram(const QStringList& arguments) {
  QProcess process;
  process.start(Program(), arguments);
  if (!process.waitForFinished(kBoundMs)) {
    process.kill();
    // Collects the killed process before the QProcess object goes. The -1 cannot be mistaken for a
    // result, since a normal exit code lies between 0 and 255.
    process.waitForFinished();
    return -1;
  }
  return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

bool KeyExists(const CString& path) {
  HKEY key = nullptr;
  // Any failure to open counts as absent, not just a missing key.
  if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

// Polls every 10 ms and tests the condition before the clock, so a condition that already holds
// returns without sleeping.
bool WaitFor(const std::function<bool()>& done) {
  QElapsedTimer waited;
  waited.start();
  while (!done()) {
    if (waited.elapsed() > kBoundMs) return false;
    QThread::msleep(10);
  }
  return true;
}

// True when the process has no /proc entry or is a zombie ('Z') or dead ('X'): an ended server
// keeps its entry until its parent collects it. An empty read gives false, so a caller polling
// this asks again.
bool ProcessGone(uint pid) {
  QFile stat(QString("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return true;
  const QByteArray line = stat.readAll();
  // The state letter stands two places after the parenthesis that closes the process name. The
  // last one is sought because the name may contain parentheses itself: in "4711 (corvane) Z 1" it
  // is at 13 and the state at 15.
  const int close = line.lastIndexOf(')');
  return close > 0 && close + 2 < line.size() && (line[close + 2] == 'Z' || line[close + 2] == 'X');
}

QStringList CommandLineOf(uint pid) {
  QFile file(QString("/proc/%1/cmdline").arg(pid));
  file.open(QIODevice::ReadOnly);
  QStringList parts;
  for (const QByteArray& part : file.readAll().split('\0')) {
    // Arguments end in a zero byte, so the split leaves an empty last part. Dropping empty parts
    // removes it, and would also drop an empty argument. A file that cannot be opened gives an
    // empty list.
    if (!part.isEmpty()) parts << QString::fromLocal8Bit(part);
  }
  return parts;
}

// Asks the bus which process owns the service name behind the proxy. An object that is no remote
// proxy gives 0, as does a failed bus reply.
uint ServerPid(IDispatch* object) {
  auto* proxy = dynamic_cast<CRemoteDispatch*>(object);
  return proxy ? bus::Connection().interface()->servicePid(proxy->Service()).value() : 0;
}

// Registers the server anew before each test, so a test may remove the entries without disturbing
// the next.
class AutomationServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(bus::Connection().isConnected()) << "the test needs a session bus: run it under dbus-run-session";
    bus::SetServerStartTimeoutMs(kBoundMs);
    ASSERT_EQ(RunProgram({"/RegServer"}), 0);
  }

  // Returns an object whose reference the caller must release, since the server lives until then.
  // A failure is only recorded here, because a fatal assertion cannot stand in a function that
  // returns a value; callers check for null.
  IDispatch* Create() {
    IDispatch* object = nullptr;
    EXPECT_EQ(S_OK, CoCreateInstance(kProgramClass, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch,
                                     reinterpret_cast<void**>(&object)));
    return object;
  }
};

TEST_F(AutomationServerTest, RegisterAndUnregisterSwitchesWriteAndRemoveTheEntries) {
  CString server;
  ASSERT_TRUE(platform::registry::ReadString(HKEY_LOCAL_MACHINE, kClassKey + u"\\LocalServer32", CString(), &server));
  EXPECT_EQ(server, CString(Server()));
  CString appId;
  ASSERT_TRUE(platform::registry::ReadString(HKEY_LOCAL_MACHINE, kAppIdRoot + u"\\Corvane.EXE", u"AppID", &appId));
  EXPECT_EQ(appId, CString(u"{503565C1-8326-4EBD-998D-0001BB5ECAAB}"));
  EXPECT_TRUE(KeyExists(u"SOFTWARE\\Classes\\TypeLib\\{20FF4449-949A-4394-832B-736A03B6AA20}\\1.0"));

  // Written with a dash and in capitals, unlike "/RegServer" in SetUp, so both spellings of a
  // switch are exercised.
  ASSERT_EQ(RunProgram({"-UNREGSERVER"}), 0);
  EXPECT_FALSE(KeyExists(kClassKey));
  EXPECT_FALSE(KeyExists(kAppIdRoot + u"\\Corvane.EXE"));
  EXPECT_FALSE(KeyExists(kAppIdRoot + u"\\{503565C1-8326-4EBD-998D-0001BB5ECAAB}"));
  EXPECT_FALSE(KeyExists(u"SOFTWARE\\Classes\\TypeLib\\{20FF4449-949A-4394-832B-736A03B6AA20}"));
  // The AppID root is shared with other programs, so only the program's own keys below it may go.
  EXPECT_TRUE(KeyExists(kAppIdRoot));
}

TEST_F(AutomationServerTest, EachCreatedObjectIsServedByAProgramOfItsOwnWithoutAWindow) {
  IDispatch* first = Create();
  ASSERT_NE(first, nullptr);
  // Created while the first object is still held; the test needs both servers alive at once to
  // compare their process ids.
  IDispatch* second = Create();
  ASSERT_NE(second, nullptr);
  const uint firstPid = ServerPid(first);
  const uint secondPid = ServerPid(second);
  ASSERT_NE(firstPid, 0u);
  EXPECT_NE(firstPid, secondPid) << "one program per created object";
  const QStringList command = CommandLineOf(firstPid);
  ASSERT_FALSE(command.isEmpty());
  EXPECT_EQ(QFileInfo(command.first()).canonicalFilePath(), Server());
  EXPECT_TRUE(command.contains("/Automation")) << command.join(' ').toStdString();
  for (const auto& window : platform::ui::ListTopLevelWindows()) {
    EXPECT_NE(window.pid, firstPid) << "a window of the server: " << window.title.ToUtf8();
  }

  IDispatch* document = nullptr;
  ASSERT_EQ(S_OK, first->QueryInterface(kDocumentIid, reinterpret_cast<void**>(&document)));
  // Gives back the extra reference at once, so that the later release of the first object is its
  // last.
  document->Release();
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  // 0 and -4 are the standard ids for the default value and the enumerator; 1 and 7 stand for
  // ordinary members.
  for (DISPID member : {0, 1, 7, -4}) {
    EXPECT_EQ(DISP_E_MEMBERNOTFOUND, first->Invoke(member, DISPATCH_METHOD, &none, nullptr, nullptr)) << member;
  }
  const LPCOLESTR names[] = {u"OpenDisplay"};
  DISPID id = 0;
  EXPECT_EQ(DISP_E_UNKNOWNNAME, first->GetIDsOfNames(names, 1, &id));

  first->Release();
  EXPECT_TRUE(WaitFor([&] { return ProcessGone(firstPid); })) << "the server ends with its last object";
  EXPECT_FALSE(ProcessGone(secondPid)) << "the other client's server serves on";
  second->Release();
  EXPECT_TRUE(WaitFor([&] { return ProcessGone(secondPid); }));
}

TEST_F(AutomationServerTest, AServerStartedForAutomationEndsWithExitCodeZeroAfterTheRelease) {
  QProcess server;
  // Started by the test itself instead of through the bus, so that QProcess can tell the exit
  // code.
  server.start(Program(), {"/Automation"});
  ASSERT_TRUE(server.waitForStarted(kBoundMs));
  // The object must come from this process, so the class's bus name has to be there before Create
  // looks for a server.
  ASSERT_TRUE(WaitFor([] {
    return bus::Connection().interface()->isServiceRegistered(bus::ClassBusName(kProgramClass)).value();
  }));
  IDispatch* object = Create();
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(ServerPid(object), static_cast<uint>(server.processId()));
  object->Release();
  ASSERT_TRUE(server.waitForFinished(kBoundMs));
  EXPECT_EQ(server.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(server.exitCode(), 0);
}

TEST_F(AutomationServerTest, AServerStartedForAutomationThatNobodyUsesEndsByItself) {
  QProcess server;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // Shortens the unused time to 500 ms, far inside the 15 s bound.
  env.insert("CORVANE_AUTOMATION_UNUSED_MS", "500");
  server.setProcessEnvironment(env);
  server.start(Program(), {"/Automation"});
  ASSERT_TRUE(server.waitForStarted(kBoundMs));
  const bool ended = server.waitForFinished(kBoundMs);
  // A failed ASSERT_TRUE leaves the test at once, so a server that still runs is killed first.
  if (!ended) server.kill();
  ASSERT_TRUE(ended) << "the unused server runs on";
  EXPECT_EQ(server.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(server.exitCode(), 0);
  // An ended server must not keep the class's name on the bus.
  EXPECT_FALSE(bus::Connection().interface()->isServiceRegistered(bus::ClassBusName(kProgramClass)).value());
}

}  // namespace
