// Crash dumps of the application: a helper child that fails on purpose ends by its signal, and the crash
// notice (a second copy of the program) tells the instance handler that it left and shows the crash box;
// dumps switched off leave no file and no box but still the notice; a missing dump folder puts the error
// into the box. An exception escaping a window procedure writes "Corvane_Exception_<stamp>.dmp" and the
// program goes on.

#include "app/CorvaneApp.h"
#include "app/CrashNotice.h"
#include "platform/com/ClassRegistry.h"
#include "platform/com/DispatchByName.h"
#include "platform/core/ProcessInfo.h"
#include "platform/fs/PathMap.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/Wnd.h"
#include "substitutes/basesystem/BaseSystemFactories.h"
#include "substitutes/basesystem/InstanceRecords.h"

#include "ChildProcess.h"
#include "ChildRoles.h"
#include "TestEnv.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <csignal>
#include <pthread.h>
#include <stdexcept>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr LONG kInstanceId = 7;
constexpr LONG kMainWindow = 4660;

// What the failing workplace leaves to its notice: its window name North, its instance and its main window.
CCrashNotice::CleanExit NorthsCleanExit() {
  CCrashNotice::CleanExit values;
  values.instanceHandler = TRUE;
  values.windowName = u"North";
  values.instanceRegistered = TRUE;
  values.instanceId = kInstanceId;
  values.mainWindow = kMainWindow;
  return values;
}

// ---- the failing workplace and its notice ----

__attribute__((noinline)) void FailInTheApplication() {
  volatile int* volatile nowhere = nullptr;
  *nowhere = 1;
}

bool Register(IDispatch* handler, LONG instance, LONG window, const CString& name);
IDispatch* CreateInstanceHandler();

// argv: drive C: folder, "on" | "off" | "missing", box record file. The workplace registers its window name,
// value and main window, then fails.
TESTENV_CHILD_ROLE(appCrash) {
  const rlimit noCore{0, 0};
  setrlimit(RLIMIT_CORE, &noCore);
  RegisterBaseSystemFactories();
  IDispatch* handler = CreateInstanceHandler();
  if (handler == nullptr) return 3;
  if (!Register(handler, kInstanceId, kMainWindow, u"North")) return 4;
  platform::fs::SetDrive(u'C', QString::fromLocal8Bit(argv[0]));
  const QByteArray mode(argv[1]);
  CCorvaneApp app;
  CCrashNotice::SetProgram(testenv::SelfPath(), {"--child", "appCrashNotice", QString::fromLocal8Bit(argv[2])});
  app.InstallCrashHandling();
  app.SetCrashDumpFolder(mode == "missing" ? u"C:\\kn\\notthere\\" : u"C:\\kn\\temp\\");
  app.SetCrashCleanExitValues(NorthsCleanExit());
  if (mode == "off") CCorvaneApp::SetCrashDumpEnabled(FALSE);
  FailInTheApplication();
  return 0;
}

// The program the fault handler starts, as the entry point runs it; its box goes into a file.
TESTENV_CHILD_ROLE(appCrashNotice) {
  const QString record = QString::fromLocal8Bit(argv[0]);
  RegisterBaseSystemFactories();
  platform::ui::SetMessageBoxAnswerer([record](const platform::ui::MessageBoxRequest& box) {
    QFile out(record);
    if (out.open(QIODevice::WriteOnly)) {
      out.write((box.caption.qstr() + "\n" + QString::number(box.style) + "\n" + box.text.qstr()).toUtf8());
    }
    return IDOK;
  });
  return CCrashNotice::Run(argc - 1, argv + 1);
}

// argv: ready file, go file. A workplace that registers its window name and main window, then ends the way a
// process that fails on a busy machine can: its first thread has ended (a zombie), while another thread is
// still on its way out with the process's descriptors, until the go file exists.
TESTENV_CHILD_ROLE(appNameHolder) {
  RegisterBaseSystemFactories();
  IDispatch* handler = CreateInstanceHandler();
  if (handler == nullptr || !Register(handler, kInstanceId, kMainWindow, u"North")) return 3;
  const QString go = QString::fromLocal8Bit(argv[1]);
  std::thread last([go] { _exit(testenv::WaitFor([&] { return QFile::exists(go); }, testenv::kChildBoundMs) ? 0 : 5); });
  last.detach();
  QFile ready(QString::fromLocal8Bit(argv[0]));
  if (!ready.open(QIODevice::WriteOnly)) return 4;
  ready.close();
  pthread_exit(nullptr);
}

// ---- the parent ----

IDispatch* CreateInstanceHandler() {
  CLSID clsid;
  EXPECT_EQ(S_OK, CLSIDFromString(u"{69CC867D-36EE-4B2D-9B3B-31A70F744FFC}", &clsid));
  IDispatch* handler = nullptr;
  EXPECT_EQ(S_OK, CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IDispatch, reinterpret_cast<void**>(&handler)));
  return handler;
}

bool Register(IDispatch* handler, LONG instance, LONG window, const CString& name) {
  using platform::com::TryInvokeByName;
  COleVariant none;
  return TryInvokeByName(handler, u"RegisterWindowName", DISPATCH_METHOD, VT_EMPTY, nullptr,
                         VTS_BSTR VTS_I4 VTS_VARIANT, name, instance, static_cast<const VARIANT*>(&none)) == S_OK &&
         TryInvokeByName(handler, u"SetValue", DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4 VTS_I4, instance, 1) ==
             S_OK &&
         TryInvokeByName(handler, u"AddMainWindow", DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4, window) == S_OK;
}

QString ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

struct CrashCase {
  const char* mode;
  int dumps;          // files left in the temporary folder
  bool box;           // a crash box was shown
  const char* boxPart;  // what the box says about the dump
};

class AppCrash : public ::testing::TestWithParam<CrashCase> {
 protected:
  void SetUp() override {
    m_drive = testenv::NewScratchFolder("drive_c");
    QDir().mkpath(m_drive + "/kn/temp");
    RegisterBaseSystemFactories();
    m_handler = CreateInstanceHandler();
    ASSERT_NE(nullptr, m_handler);
    ASSERT_TRUE(Register(m_handler, 8, 999, u"South"));  // another workplace, which must keep its records
  }
  void TearDown() override {
    if (m_handler) m_handler->Release();
  }

  QString m_drive;
  IDispatch* m_handler = nullptr;
};

TEST_P(AppCrash, NoticeAfterTheDumpThenTheProcessEndsByItsSignal) {
  const CrashCase& c = GetParam();
  const QString record = testenv::NewScratchFolder("box") + "/box.txt";
  testenv::ChildProcess child({"appCrash", m_drive, c.mode, record});
  child.Finish();
  EXPECT_EQ(SIGSEGV, child.TermSignal());

  const QStringList dumps = QDir(m_drive + "/kn/temp").entryList({"*.dmp"}, QDir::Files);
  ASSERT_EQ(c.dumps, dumps.size());
  if (c.dumps == 1) {
    EXPECT_TRUE(QRegularExpression("^Corvane_\\d{8}_\\d{6}\\.dmp$").match(dumps[0]).hasMatch());
    const QString dump = ReadAll(m_drive + "/kn/temp/" + dumps[0]);
    EXPECT_TRUE(dump.contains("\nsignal: 11 SIGSEGV\n"));
    EXPECT_TRUE(dump.contains("FailInTheApplication"));
  }

  // The clean-exit notice reached the instance handler (the companion runs on after the failed process
  // ended): this instance's records are gone, the other's stay.
  const auto keys = [](const QJsonObject& records, const char* name) { return records.value(name).toObject().keys(); };
  testenv::WaitFor([&] { return keys(CInstanceRecords::Read(), "mainWindows") == QStringList{"999"}; },
                   testenv::kChildBoundMs);
  if (c.box) testenv::WaitFor([&] { return !ReadAll(record).isEmpty(); }, testenv::kChildBoundMs);
  const QJsonObject records = CInstanceRecords::Read();
  EXPECT_EQ(QStringList{"999"}, keys(records, "mainWindows"));
  EXPECT_EQ(QStringList{"8"}, keys(records, "instances"));
  EXPECT_FALSE(records.value("windowNames").toObject().contains("NORTH"));
  EXPECT_TRUE(records.value("windowNames").toObject().contains("SOUTH"));

  const QString box = ReadAll(record);
  if (!c.box) {
    EXPECT_TRUE(box.isEmpty()) << box.toStdString();
    return;
  }
  const QStringList parts = box.split('\n');
  ASSERT_GE(parts.size(), 3);
  EXPECT_EQ("Skylet", parts[0]);
  EXPECT_EQ(QString::number(MB_OK | MB_ICONSTOP), parts[1]);
  const QString expected = QString(c.boxPart).replace("<dump>", dumps.value(0));
  EXPECT_TRUE(box.contains(expected)) << box.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Dumps, AppCrash,
    ::testing::Values(
        CrashCase{"on", 1, true, "Skylet is stopped and memory dump file is written to <dump>.\n\n"},
        CrashCase{"off", 0, false, ""},
        CrashCase{"missing", 0, true,
                  "Skylet is stopped (memory dump file generation has failed with error=2).\n\n"}),
    [](const ::testing::TestParamInfo<CrashCase>& info) { return std::string(info.param.mode); });

TEST(CrashNotice, BoxTexts) {
  EXPECT_EQ(CString(u"What happened: Unexpected error occured when running Skylet.\n\n"
                    u"How this will affect you: Skylet is stopped and memory dump file is written to "
                    u"Corvane_20240101_120000.dmp.\n\n"
                    u"What can you do about it: Memory dump file can be sent to product support to further "
                    u"analyze the problem."),
            CCrashNotice::CrashBoxText(0, u"Corvane_20240101_120000.dmp"));
  EXPECT_EQ(CString(u"What happened: Unexpected error occured when running Skylet.\n\n"
                    u"How this will affect you: Skylet is stopped (memory dump file generation has failed with "
                    u"error=13).\n\n"
                    u"What can you do about it: Contact product support to further analyze the problem."),
            CCrashNotice::CrashBoxText(13, u"ignored.dmp"));
  EXPECT_EQ(1048, CCrashNotice::CrashBoxText(0, CString(QString(2000, 'x'))).GetLength());
}

TEST(CrashNotice, OnlyThePrivateArgumentStartsIt) {
  char program[] = "corvane";
  char display[] = "C:\\kn\\apl\\DEMO\\PICT\\bay1.v";
  char* argv[] = {program, display, nullptr};
  EXPECT_EQ(-1, CCrashNotice::RunIfRequested(2, argv, nullptr));
  EXPECT_EQ(-1, CCrashNotice::RunIfRequested(1, argv, nullptr));
  char notice[] = "--crash-notice";
  char bad[] = "x";
  char* unreadable[] = {notice, bad, nullptr};
  EXPECT_EQ(2, CCrashNotice::Run(2, unreadable));
}

// The fault handler starts the notice just before its process ends by its signal. A notice that gets to the
// instance handler while the failed process has not yet ended, every thread of it, waits for its end: the
// window name goes only once its owner has ended, and would stay for good if it were asked for before.
TEST(CrashNotice, ANoticeThatComesBeforeTheFailedProcessEndedStillTakesItsWindowNameAlong) {
  RegisterBaseSystemFactories();
  const QString folder = testenv::NewScratchFolder("holder");
  testenv::ChildProcess holder({"appNameHolder", folder + "/ready", folder + "/go"});
  ASSERT_TRUE(testenv::WaitFor([&] { return QFile::exists(folder + "/ready"); }, testenv::kChildBoundMs));
  const auto north = [] { return CInstanceRecords::Read().value("windowNames").toObject().value("NORTH").toObject(); };
  const QJsonObject entry = north();
  ASSERT_FALSE(entry.isEmpty());
  // By its id the process has ended already: its first thread is a zombie.
  const auto pid = static_cast<std::uint32_t>(holder.Pid());
  ASSERT_TRUE(testenv::WaitFor([&] { return !platform::ProcessRuns(pid, 0); }, testenv::kChildBoundMs));

  CCrashNotice::CleanExit values = NorthsCleanExit();
  values.processNumber = static_cast<std::uint32_t>(entry.value("pid").toInteger());
  values.processMark = entry.value("life").toString();
  // Dumps off: no box.
  testenv::ChildProcess notice(QStringList{"appCrashNotice", folder + "/box.txt"} + CCrashNotice::Arguments(values) +
                               QStringList{"0", "0", "", "11"});
  const auto mainWindow = [] { return CInstanceRecords::Read().value("mainWindows").toObject().contains("4660"); };
  testenv::WaitFor([&] { return !mainWindow(); }, 2000);
  EXPECT_TRUE(mainWindow()) << "nothing of the instance goes while its process has not ended";
  QFile(folder + "/go").open(QIODevice::WriteOnly);
  EXPECT_EQ(0, holder.Finish());
  EXPECT_EQ(0, notice.Finish());
  EXPECT_TRUE(north().isEmpty()) << "the window name stayed with the ended process";
  EXPECT_FALSE(mainWindow());
}

// ---- an exception escaping a window procedure ----

constexpr UINT kFail = WM_USER + 0x33;
constexpr UINT kAfter = WM_USER + 0x34;

class CFailingWnd : public CWnd {
 public:
  BOOL CreateTop() {
    RECT r;
    r.right = 40;
    r.bottom = 30;
    return Create(nullptr, u"failing", WS_OVERLAPPED, r, nullptr, 0);
  }
  LRESULT OnFail(WPARAM, LPARAM) { throw std::runtime_error("menu command failed"); }
  LRESULT OnAfter(WPARAM, LPARAM) {
    ++after;
    return 0;
  }
  int after = 0;

 protected:
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CFailingWnd, CWnd)
  ON_MESSAGE(kFail, &CFailingWnd::OnFail)
  ON_MESSAGE(kAfter, &CFailingWnd::OnAfter)
END_MESSAGE_MAP()

TEST(AppWndProcException, WritesAnExceptionDumpAndTheLoopGoesOn) {
  const QString drive = testenv::NewScratchFolder("drive_c");
  QDir().mkpath(drive + "/kn/temp");
  platform::fs::SetDrive(u'C', drive);
  CCorvaneApp app;
  app.SetCrashDumpFolder(u"C:\\kn\\temp\\");
  CFailingWnd wnd;
  ASSERT_TRUE(wnd.CreateTop());

  ASSERT_TRUE(PostMessage(wnd.m_hWnd, kFail, 0, 0));
  ASSERT_TRUE(PostMessage(wnd.m_hWnd, kAfter, 0, 0));
  ASSERT_TRUE(platform::ui::ProcessEventsUntil([&] { return wnd.after == 1; }, 5000));
  const QStringList dumps = QDir(drive + "/kn/temp").entryList({"*.dmp"}, QDir::Files);
  ASSERT_EQ(1, dumps.size());
  EXPECT_TRUE(QRegularExpression("^Corvane_Exception_\\d{8}_\\d{6}\\.dmp$").match(dumps[0]).hasMatch());
  const QString dump = ReadAll(drive + "/kn/temp/" + dumps[0]);
  EXPECT_TRUE(dump.startsWith("corvane dump 1\nkind: exception\n"));
  EXPECT_TRUE(dump.contains("\nnote: message 0x0433: menu command failed\n")) << dump.toStdString();

  EXPECT_EQ(1, SendMessage(wnd.m_hWnd, kFail, 0, 0)) << "the message's result";
  EXPECT_EQ(0, SendMessage(wnd.m_hWnd, kAfter, 0, 0));
  EXPECT_EQ(2, wnd.after);
  wnd.DestroyWindow();
}

}  // namespace
