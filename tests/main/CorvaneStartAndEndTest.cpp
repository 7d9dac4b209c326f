// The real program's start and end outside the window: SIGTERM, SIGINT and SIGHUP end it in order (the
// workplace's own exit code 18 of every close, its endpoint and window list gone), a runtime folder that is
// not the user's own is refused before anything starts, and the start-up sequence's ways: refused option
// combinations show the usage (answered on stderr) without a window and end with 1, the maintenance starts
// -touch, -updateicons and -refreshcat run unattended and end with their outcome, a list keyword chooses its start-up
// message, -debug:<pid> switches another instance's tracing on and ends with 0, a second instance waits for
// the session mutex until the first lets go of it, starts that hand their display to a running window
// (-windowname, -lumen, a complete -login) end with 0, a -lumen start without a display that was found shows
// the login dialog, the display control takes the -pgview settings (read from the run-time information page,
// under Xvfb), and the window name of a killed window is taken by the next start. Read from /proc while the
// program starts: core files are off, the memory is closed to the user's other processes and every value of a
// login range, in any order, has left the argument vector in the program's first step, and the password is
// shown nowhere; the program users start becomes the workplace program with its arguments in their places,
// and one whose -login arguments cannot be handed over ends before anything runs; an early fault's dump goes
// to the folder current at the start.

#include "TestEnv.h"
#include "ProgramWindows.h"
#include "OtherUser.h"
#include "TestFiles.h"
#include "UnreapedChild.h"

#include "app/DemoInstall.h"
#include "platform/core/Handles.h"
#include "platform/core/PlatformConfig.h"
#include "platform/core/ProcessInfo.h"
#include "platform/fs/AtomicFile.h"
#include "platform/sync/Sync.h"
#include "platform/ui/LoginSecrets.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>

#include <QThread>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

constexpr int kBoundMs = 60000;

QProcessEnvironment Environment(const QString& machine, const QString& runtime) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("CORVANE_MACHINE_DIR", machine);
  env.insert("CORVANE_RUNTIME_DIR", runtime);
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.remove("CORVANE_DEMO_DIR");
  env.remove("CORVANE_BASESYSTEM_DIR");
  return env;
}

// Sends `signal` to the program while it runs; false once it has ended (its process id is then 0, and a
// signal to 0 would reach this test's whole process group).
bool Signal(const QProcess& program, int signal) {
  const qint64 pid = program.processId();
  return program.state() != QProcess::NotRunning && pid > 0 && ::kill(static_cast<pid_t>(pid), signal) == 0;
}

TEST(CorvaneStartAndEnd, TerminationSignalsEndTheProgramInOrder) {
  const QString machine = testenv::NewScratchFolder("machine");
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    const QString runtime = testenv::NewScratchFolder("runtime");
    QProcess program;
    program.setProcessEnvironment(Environment(machine, runtime));
    program.start(CORVANE_PROGRAM, QStringList());
    ASSERT_TRUE(program.waitForStarted(10000));
    const QString windows = runtime + QString("/windows/%1.txt").arg(program.processId());
    // The window is up once the program has published it.
    ASSERT_TRUE(testenv::WaitFor([&] { return QFileInfo::exists(windows); }, kBoundMs)) << signal;
    ASSERT_TRUE(Signal(program, signal));
    ASSERT_TRUE(program.waitForFinished(kBoundMs)) << signal;
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << "signal " << signal << " killed the program";
    EXPECT_EQ(program.exitCode(), 18) << signal << ": " << program.readAllStandardError().toStdString();
    EXPECT_FALSE(QFileInfo::exists(windows)) << signal << ": the window list is taken along";
    EXPECT_TRUE(QDir(runtime + "/endpoints").isEmpty()) << signal << ": the endpoint is taken along";
  }
}

TEST(CorvaneStartAndEnd, ARuntimeFolderThatIsALinkIsRefused) {
  const QString target = testenv::NewScratchFolder("elsewhere");
  const QString runtime = target + "-link";
  ASSERT_TRUE(QFile::link(target, runtime));
  QProcess program;
  QProcessEnvironment env = Environment(testenv::NewScratchFolder("machine"), runtime);
  env.insert("CORVANE_TEST_DIALOGS", "1");  // the refusal's box goes to stderr
  program.setProcessEnvironment(env);
  program.start(CORVANE_PROGRAM, QStringList());
  ASSERT_TRUE(program.waitForFinished(kBoundMs));
  EXPECT_EQ(program.exitCode(), 1);
  const QString errors = QString::fromLocal8Bit(program.readAllStandardError());
  EXPECT_TRUE(errors.contains(runtime) && errors.contains("it is a symbolic link")) << errors.toStdString();
  EXPECT_TRUE(QDir(target).isEmpty()) << "nothing was made in the refused folder";
}

// For a test whose body runs as another user than root (RunAsOtherUserWhenRoot): the program (with the
// workplace program it runs from its folder) and the demo it installs, put where that user may read them
// (the checkout may be closed to it).
QString ProgramToRun() { return qEnvironmentVariable("CORVANE_TEST_PROGRAM", CORVANE_PROGRAM); }

// Run as root: runs the current test again as another user, with the program and the demo shared with that
// user, and returns true (the caller returns). Run as anyone else: false, and the test goes on here.
bool RanAsOtherUserWithTheProgram() {
  if (::geteuid() != 0) return false;
  const std::pair<const char*, QString> shared[] = {
      {"CORVANE_TEST_PROGRAM", testenv::ShareWithOtherUsers(CORVANE_PROGRAM, {CORVANE_WORKPLACE})},
      {"CORVANE_TEST_DEMO_DIR", testenv::ShareWithOtherUsers(CORVANE_DEMO_SOURCE)},
      {"CORVANE_TEST_DEMO_OVERLAY_DIR", testenv::ShareWithOtherUsers(CORVANE_DEMO_OVERLAY)}};
  for (const auto& [name, path] : shared) {
    EXPECT_FALSE(path.isEmpty()) << name;
    qputenv(name, path.toLocal8Bit());
  }
  testenv::RanAsOtherUserWhenRoot();
  for (const auto& entry : shared) qunsetenv(entry.first);
  return true;
}

// A program run with the dialogs answered on stderr and, with `trace`, its trace on stderr too.
struct ProgramRun {
  explicit ProgramRun(const QString& machine, const QString& runtime, bool trace) {
    QProcessEnvironment env = Environment(machine, runtime);
    env.insert("CORVANE_TEST_DIALOGS", "1");
    if (trace) env.insert("CORVANE_TRACE", "1");
    else env.remove("CORVANE_TRACE");
    if (qEnvironmentVariableIsSet("CORVANE_TEST_DEMO_DIR")) {
      env.insert("CORVANE_DEMO_DIR", qEnvironmentVariable("CORVANE_TEST_DEMO_DIR"));
      env.insert("CORVANE_DEMO_OVERLAY_DIR", qEnvironmentVariable("CORVANE_TEST_DEMO_OVERLAY_DIR"));
    }
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::SeparateChannels);
  }
  void Start(const QStringList& args) {
    process.start(ProgramToRun(), args);
    ASSERT_TRUE(process.waitForStarted(10000));
  }
  QString Errors() {
    errors += QString::fromLocal8Bit(process.readAllStandardError());
    return errors;
  }
  bool WaitForErrors(const QString& text) {
    return testenv::WaitFor([&] {
      process.waitForReadyRead(50);
      return Errors().contains(text);
    }, kBoundMs);
  }
  int Finish() {
    // Ended already (seen while its output was read): there is nothing to wait for.
    if (process.state() != QProcess::NotRunning && !process.waitForFinished(kBoundMs)) return -1;
    Errors();
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  }
  int Close() {
    Signal(process, SIGTERM);
    return Finish();
  }
  QProcess process;
  QString errors;
};

TEST(CorvaneStartUp, RefusedCombinationsShowTheUsageAndEndWithoutAWindow) {
  const QString machine = testenv::NewScratchFolder("machine");
  const QStringList cases[] = {{"-debug", "-notrace"}, {"-noclose", "-light"}, {"-noclose", "-noborder"}};
  for (const QStringList& args : cases) {
    const QString runtime = testenv::NewScratchFolder("runtime");
    ProgramRun run(machine, runtime, true);
    run.Start(args);
    EXPECT_EQ(run.Finish(), 1) << args.join(' ').toStdString();
    EXPECT_TRUE(run.errors.contains("usage dialog: Usage: corvane")) << run.errors.toStdString();
    EXPECT_FALSE(run.errors.contains("before ProcessShellCommand")) << args.join(' ').toStdString();
    EXPECT_TRUE(QDir(runtime + "/windows").isEmpty()) << args.join(' ').toStdString();
  }
}

// The maintenance starts run unattended on a fresh demo: no window and no box (a box would wait for somebody,
// so the run is made without the test's answers; the messages go to stderr), their files written and the
// exit code 0. A start that cannot write its files says so and ends with 1.
TEST(CorvaneStartUp, MaintenanceStartsDoTheirWorkUnattendedAndEndWithTheirOutcome) {
  const QRegularExpression stamped("^\\d{14}_SDIActiveBar\\.tb2$");
  const QString machine = testenv::NewScratchFolder("machine");
  const QString misc = machine + "/demo/drive_c/kn/sa_pax/defaults/misc";
  struct Outcome {
    int code;
    QString errors;
  };
  auto start = [&](const QString& option) {
    ProgramRun run(machine, testenv::NewScratchFolder("runtime"), true);
    QProcessEnvironment env = run.process.processEnvironment();
    env.remove("CORVANE_TEST_DIALOGS");
    run.process.setProcessEnvironment(env);
    run.Start({option});
    const int code = run.Finish();
    return Outcome{code, run.errors};
  };

  const Outcome touch = start("-touch");
  EXPECT_EQ(touch.code, 0) << touch.errors.toStdString();
  EXPECT_TRUE(touch.errors.contains("-touch command line argument defined, exiting...")) << touch.errors.toStdString();
  EXPECT_FALSE(touch.errors.contains("start-up message")) << "no window";
  for (const char* file : {"default_SDIActiveBar.tb2", "default_SDIActiveBar.chg", "default_MenuUsage.mnu"})
    EXPECT_TRUE(QFileInfo(misc + "/" + file).size() > 0) << file;

  // The layouts saved by their time, files or not.
  auto removeStamped = [&] {
    for (const QString& name : QDir(misc).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot).filter(stamped))
      ASSERT_TRUE(QFileInfo(misc + "/" + name).isDir() ? QDir(misc + "/" + name).removeRecursively()
                                                       : QFile::remove(misc + "/" + name));
  };
  struct Saving {
    const char* option;
    const char* message;
  };
  for (const Saving& s : {Saving{"-updateicons", "Layout with updated icons saved to"},
                          Saving{"-refreshcat", "Layout with updated categories saved to"}}) {
    removeStamped();
    const Outcome saving = start(s.option);
    EXPECT_EQ(saving.code, 0) << s.option << ": " << saving.errors.toStdString();
    const QStringList saved = QDir(misc).entryList(QDir::Files).filter(stamped);
    ASSERT_EQ(saved.size(), 1) << s.option << ": the default layout, named by its time";
    EXPECT_GT(QFileInfo(misc + "/" + saved.front()).size(), 0) << s.option;
    const QString said = QString("corvane: %1 C:\\kn\\sa_pax\\defaults\\misc\\%2.").arg(s.message, saved.front());
    EXPECT_TRUE(saving.errors.contains(said)) << s.option << ": " << saving.errors.toStdString();
  }

  // A folder stands at the layout's name for every second of the next two minutes: nothing can be saved.
  removeStamped();
  const QDateTime now = QDateTime::currentDateTime();
  for (int second = 0; second < 120; ++second)
    ASSERT_TRUE(QDir().mkpath(misc + "/" + now.addSecs(second).toString("yyyyMMddHHmmss") + "_SDIActiveBar.tb2"));
  const Outcome unsaved = start("-refreshcat");
  EXPECT_EQ(unsaved.code, 1) << unsaved.errors.toStdString();
  EXPECT_TRUE(unsaved.errors.contains("corvane: Failed to save layout changes.")) << unsaved.errors.toStdString();
  removeStamped();

  // The changes file cannot be written where a folder of that name stands.
  ASSERT_TRUE(QFile::remove(misc + "/default_SDIActiveBar.chg"));
  ASSERT_TRUE(QDir().mkpath(misc + "/default_SDIActiveBar.chg"));
  const Outcome failed = start("-touch");
  EXPECT_EQ(failed.code, 1) << failed.errors.toStdString();
  EXPECT_TRUE(failed.errors.contains("corvane: Could not make")) << failed.errors.toStdString();
}

TEST(CorvaneStartUp, ListKeywordInLowerCaseChoosesTheListStartAndDebugSwitchesAnotherInstanceTracing) {
  const QString machine = testenv::NewScratchFolder("machine");
  const QString runtime = testenv::NewScratchFolder("runtime");
  ProgramRun first(machine, runtime, true);
  first.Start({"eventlist"});
  ASSERT_TRUE(first.WaitForErrors("start-up message WM_USER+0x45")) << first.Errors().toStdString();
  EXPECT_EQ(first.Close(), 18);

  // An instance without tracing is switched on by a start with -debug and its process id, once the session's
  // records name its main window.
  ProgramRun quiet(machine, runtime, false);
  quiet.Start({});
  const auto recorded = [&] {
    QFile file(runtime + "/instance-records.json");
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QJsonObject windows = QJsonDocument::fromJson(file.readAll()).object().value("mainWindows").toObject();
    for (const QString& key : windows.keys()) {
      if (platform::HandleProcess(platform::HandleFromValue(static_cast<std::uint32_t>(key.toLongLong()))) ==
          static_cast<std::uint32_t>(quiet.process.processId()))
        return true;
    }
    return false;
  };
  ASSERT_TRUE(testenv::WaitFor(recorded, kBoundMs)) << quiet.Errors().toStdString();
  // A number at which no window of the session runs is refused with a line that names it, also when some
  // process has that id (this test's own).
  for (const QString& option : {QString("-debug:%1").arg(::getpid()), QString("-notify:%1").arg(::getpid())}) {
    ProgramRun refused(machine, runtime, false);
    refused.Start({option});
    EXPECT_EQ(refused.Finish(), 1) << option.toStdString() << ": " << refused.errors.toStdString();
    EXPECT_EQ(refused.errors.count("corvane: the start failed: " + option + ": no window of this session runs as "
                                   "process"),
              1)
        << refused.errors.toStdString();
  }
  ProgramRun starter(machine, runtime, false);
  starter.Start({QString("-debug:%1").arg(quiet.process.processId())});
  EXPECT_EQ(starter.Finish(), 0) << "the switch was sent: the start did its work";
  EXPECT_FALSE(starter.errors.contains("usage dialog")) << starter.errors.toStdString();
  // The switch arrives through the message transport: the instance's first trace line says it took effect,
  // and the exit is traced too.
  ASSERT_TRUE(quiet.WaitForErrors("CMainFrame::OnTraceSwitch(...), tracing switched on"))
      << quiet.Errors().toStdString();
  EXPECT_EQ(quiet.Close(), 18);
  EXPECT_TRUE(quiet.errors.contains("CCorvaneApp::ExitInstance(...)")) << quiet.errors.toStdString();
}

// Starting instances finish their start one after the other: while another instance holds the session mutex
// (here the test, as an instance that has not handled its start-up message yet), a start waits before it
// posts its start-up message; once the mutex is free it goes on, and after it ended the next starts at once.
TEST(CorvaneStartUp, AStartWaitsForTheSessionMutexAndTheNextStartsAtOnceAfterwards) {
  const QString machine = testenv::NewScratchFolder("machine");
  const QString runtime = testenv::NewScratchFolder("runtime");
  platform::SetMachineFolder(machine);
  HANDLE held = ::CreateMutex(nullptr, TRUE, u"Global\\CorvaneSessionMutex");
  ASSERT_NE(held, nullptr);
  ProgramRun waiting(machine, runtime, true);
  waiting.Start({});
  // The start says that it waits (its wait dialog is up) once it found the mutex held.
  ASSERT_TRUE(waiting.WaitForErrors("CWaitServiceDlg::OnInitDialog(), waiting for the other instance's start"))
      << waiting.Errors().toStdString();
  EXPECT_FALSE(waiting.Errors().contains("start-up message")) << "the start did not wait";
  ASSERT_TRUE(::ReleaseMutex(held));
  ::CloseHandle(held);
  ASSERT_TRUE(waiting.WaitForErrors("start-up message")) << waiting.Errors().toStdString();
  EXPECT_EQ(waiting.Close(), 18);
  ProgramRun next(machine, runtime, true);
  next.Start({});
  EXPECT_TRUE(next.WaitForErrors("start-up message")) << next.Errors().toStdString();
  EXPECT_EQ(next.Close(), 18);
}

// The process whose runtime folder is `runtime` (0 when there is none), and its arguments.
qint64 ProcessOfRuntime(const QString& runtime, QByteArray* arguments) {
  for (const QString& entry : QDir("/proc").entryList(QDir::Dirs)) {
    QFile environment("/proc/" + entry + "/environ");
    if (entry.toLongLong() <= 0 || !environment.open(QIODevice::ReadOnly)) continue;
    if (!environment.readAll().contains(("CORVANE_RUNTIME_DIR=" + runtime).toLocal8Bit())) continue;
    QFile commandLine("/proc/" + entry + "/cmdline");
    if (!commandLine.open(QIODevice::ReadOnly)) continue;
    if (arguments) *arguments = commandLine.readAll();
    return entry.toLongLong();
  }
  return 0;
}

// The child of a complete -login logs in once with values handed over through the instance handler: the
// password is never on its command line. The starter ends with 0 and without a window of its own once the
// child took the hand-over (it gives the start-up mutex back first, so the child's start does not wait for
// it).
TEST(CorvaneStartUp, CompleteLoginStartsALoginOnceChildAndEndsWithoutAWindow) {
  const QString machine = testenv::NewScratchFolder("machine");
  const QString runtime = testenv::NewScratchFolder("runtime");
  ProgramRun starter(machine, runtime, true);
  starter.Start({"-login", "OPERATOR", "Op-pass1", "DEMO"});
  const qint64 starterId = starter.process.processId();
  EXPECT_EQ(starter.Finish(), 0) << starter.errors.toStdString();
  // The child writes to the same stderr; the starter's own trace lines carry its process id.
  const QString own = QString("[%1] ").arg(starterId);
  EXPECT_TRUE(starter.errors.contains(own + "AfxWinMain, InitInstance FAILED")) << starter.errors.toStdString();
  EXPECT_FALSE(starter.errors.contains(own + "CCorvaneApp::InitInstance, before ProcessShellCommand"))
      << "the starter made a window";
  EXPECT_FALSE(QFileInfo::exists(runtime + QString("/windows/%1.txt").arg(starterId)));
  // The child: the process of this test's runtime folder that logs in once.
  QByteArray arguments;
  const qint64 child = ProcessOfRuntime(runtime, &arguments);
  ASSERT_NE(child, 0) << "no child was started; what the starter printed:\n" << starter.errors.toStdString();
  EXPECT_TRUE(arguments.contains("-loginonce")) << arguments.toStdString();
  EXPECT_FALSE(arguments.contains("Op-pass1")) << arguments.toStdString();
  ::kill(static_cast<pid_t>(child), SIGKILL);
}

// A file system of `megabytes` of its own (a tmpfs) for a test, unmounted at the end. Mounting needs a right
// that not every machine gives a test: Mounted() is false then, with Problem() telling why.
class SmallDisk {
 public:
  explicit SmallDisk(int megabytes) : m_path(testenv::NewScratchFolder("disk")) {
    const QByteArray options = "size=" + QByteArray::number(megabytes) + "m,mode=0700";
    m_mounted = ::mount("tmpfs", m_path.toLocal8Bit().constData(), "tmpfs", 0, options.constData()) == 0;
    if (!m_mounted) m_problem = QString::fromLocal8Bit(std::strerror(errno));
  }
  ~SmallDisk() {
    if (m_mounted) ::umount2(m_path.toLocal8Bit().constData(), MNT_DETACH);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;
  bool Mounted() const { return m_mounted; }
  QString Problem() const { return m_problem; }
  // A folder on the disk, private to the user as the runtime folder must be.
  QString Folder(const QString& name) const {
    const QString path = m_path + "/" + name;
    QDir().mkpath(path);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
  }
  // Writes one file until the disk is full.
  void Fill() const {
    const int fd = ::open((m_path + "/filler").toLocal8Bit().constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    const QByteArray block(4096, 'x');
    while (::write(fd, block.constData(), static_cast<size_t>(block.size())) > 0) {
    }
    ::close(fd);
  }

 private:
  QString m_path;
  bool m_mounted = false;
  QString m_problem;
};

// With the user's folders on a full disk, a complete -login still logs its new window in (the instance records,
// which cannot be written, are not needed for that): the starter ends with 0 and the new window logs in.
TEST(CorvaneStartUp, ACompleteLoginOnAFullDiskLogsTheNewWindowIn) {
  SmallDisk disk(6);
  if (!disk.Mounted()) GTEST_SKIP() << "no small file system can be mounted here: " << disk.Problem().toStdString();
  const QString machine = disk.Folder("machine");
  const QString runtime = disk.Folder("runtime");
  const QString home = disk.Folder("home");
  // Starts `-login`, waits until the new window has logged in and ends it; returns the starter's trace.
  auto logIn = [&]() -> QString {
    const QString trace = testenv::NewScratchFolder("trace") + "/stderr.txt";
    QProcess starter;
    QProcessEnvironment env = Environment(machine, runtime);
    env.insert("CORVANE_TEST_DIALOGS", "1");
    env.insert("CORVANE_TRACE", "1");
    env.insert("HOME", home);
    starter.setProcessEnvironment(env);
    starter.setStandardErrorFile(trace);
    starter.start(CORVANE_PROGRAM, {"-login", "ENGINEER", "Engineer-2", "DEMO", "ENGINEER"});
    EXPECT_TRUE(starter.waitForFinished(kBoundMs));
    EXPECT_EQ(starter.exitCode(), 0) << testenv::ReadTextFile(trace).toStdString();
    const qint64 child = ProcessOfRuntime(runtime, nullptr);
    EXPECT_NE(child, 0) << "no new window:\n" << testenv::ReadTextFile(trace).toStdString();
    if (child == 0) return QString();
    const QString loggedIn = QString("[%1] CLoginHandler::MakePostLoginActions").arg(child);
    EXPECT_TRUE(testenv::WaitFor([&] { return testenv::ReadTextFile(trace).contains(loggedIn); }, kBoundMs))
        << testenv::ReadTextFile(trace).toStdString();
    ::kill(static_cast<pid_t>(child), SIGTERM);
    EXPECT_TRUE(testenv::WaitFor([&] { return ::kill(static_cast<pid_t>(child), 0) != 0; }, kBoundMs));
    return testenv::ReadTextFile(trace);
  };
  // The demo copy and the user's files are made while there is room, by a session that was used before.
  logIn();
  disk.Fill();
  EXPECT_TRUE(logIn().contains("the records could not be written")) << "the disk was not full";
}

// A first start whose demo copy does not fit on the disk ends with 1, says why on stderr and in a box.
TEST(CorvaneStartUp, AFirstStartWhoseDemoCopyFailsSaysWhyInABox) {
  SmallDisk disk(2);
  if (!disk.Mounted()) GTEST_SKIP() << "no small file system can be mounted here: " << disk.Problem().toStdString();
  ProgramRun run(disk.Folder("machine"), disk.Folder("runtime"), false);
  run.Start({});
  EXPECT_EQ(run.Finish(), 1);
  const QRegularExpression line("^corvane: the start failed: cannot ", QRegularExpression::MultilineOption);
  EXPECT_TRUE(line.match(run.errors).hasMatch()) << run.errors.toStdString();
  EXPECT_TRUE(run.errors.contains("corvane: message box: The start failed: cannot ")) << run.errors.toStdString();
}

// The processes named by the entries of the instance records (each entry names the process that left it).
QString Records(const QString& runtime) { return testenv::ReadTextFile(runtime + "/instance-records.json"); }

QSet<qint64> RecordOwners(const QString& runtime) {
  const QJsonObject records = QJsonDocument::fromJson(Records(runtime).toUtf8()).object();
  QSet<qint64> owners;
  for (const QJsonValue& collection : records) {
    if (!collection.isObject()) continue;
    for (const QJsonValue& entry : collection.toObject()) {
      if (entry.toObject().contains("pid")) owners.insert(entry.toObject().value("pid").toInteger());
    }
  }
  return owners;
}

// The instance records hold only what lives: the next start removes what a killed window left, and a window
// closed in order takes its entries along.
TEST(CorvaneStartUp, TheInstanceRecordsHoldOnlyTheWindowsThatRun) {
  const QString machine = testenv::NewScratchFolder("machine");
  const QString runtime = testenv::NewScratchFolder("runtime");
  ProgramRun killed(machine, runtime, false);
  killed.Start({});
  const qint64 killedId = killed.process.processId();
  ASSERT_TRUE(testenv::WaitFor([&] { return RecordOwners(runtime).contains(killedId); }, kBoundMs));
  ASSERT_TRUE(Signal(killed.process, SIGKILL));
  killed.Finish();

  ProgramRun live(machine, runtime, false);
  live.Start({});
  const qint64 liveId = live.process.processId();
  ASSERT_TRUE(testenv::WaitFor([&] { return RecordOwners(runtime).contains(liveId); }, kBoundMs));
  EXPECT_EQ(RecordOwners(runtime), QSet<qint64>{liveId}) << Records(runtime).toStdString();
  EXPECT_EQ(live.Close(), 18) << live.errors.toStdString();
  EXPECT_TRUE(RecordOwners(runtime).isEmpty()) << Records(runtime).toStdString();
}

// A complete -login with a start display, a display file or a list, logs the new instance in on the demo
// installation, which then shows that display or list, not the user's own start display (the station
// overview). The new instance writes its trace into the file the starter's went to; its window's title is in
// the runtime folder's window list.
TEST(CorvaneStartUp, ACompleteLoginShowsTheStartDisplayNamedWithIt) {
  struct Case {
    const char* start;
    const char* title;  // how the window's title begins once the start display has been opened
  };
  const Case cases[] = {{R"(C:\kn\apl\DEMO\PICT\bay1.v)", "Process Display (bay1) - "},
                        {"EVENTLIST", "Event Display"}};
  const QString machine = testenv::NewScratchFolder("machine");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    const QString runtime = testenv::NewScratchFolder("runtime");
    const QString trace = testenv::NewScratchFolder("trace") + "/stderr.txt";
    QProcess starter;
    QProcessEnvironment env = Environment(machine, runtime);
    env.insert("CORVANE_TEST_DIALOGS", "1");
    env.insert("CORVANE_TRACE", "1");
    starter.setProcessEnvironment(env);
    starter.setStandardErrorFile(trace);
    starter.start(CORVANE_PROGRAM, {"-login", "OPERATOR", "Operator-1", "DEMO", c.start});
    ASSERT_TRUE(starter.waitForFinished(kBoundMs));
    EXPECT_EQ(starter.exitCode(), 0);
    const qint64 child = ProcessOfRuntime(runtime, nullptr);
    ASSERT_NE(child, 0) << "no new instance";
    auto traced = [&](const QString& text) {
      QFile file(trace);
      return file.open(QIODevice::ReadOnly) && file.readAll().contains(QString("[%1] %2").arg(child).arg(text).toUtf8());
    };
    auto title = [&] {
      QFile file(runtime + QString("/windows/%1.txt").arg(child));
      return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    };
    // Logged in, and the start display's delay over.
    EXPECT_TRUE(testenv::WaitFor([&] { return traced("CMainFrame::OnDelayedStartupDisplay()"); }, kBoundMs));
    EXPECT_TRUE(testenv::WaitFor([&] {
      return title().contains(QString("\t") + c.title) && title().contains("[User : OPERATOR]");
    }, kBoundMs)) << title().toStdString();
    ::kill(static_cast<pid_t>(child), SIGTERM);
    EXPECT_TRUE(testenv::WaitFor([&] { return ::kill(static_cast<pid_t>(child), 0) != 0; }, kBoundMs));
  }
}

// A second start with the window name of a running window hands it its list and ends with 0 without a
// window; the first -lumen start with a display becomes the receiver without a login dialog, and a later
// -lumen start hands it its display and ends with 0.
TEST(CorvaneStartUp, StartsThatHandTheirDisplayToARunningWindowEndWithZero) {
  const QString machine = testenv::NewScratchFolder("machine");
  const QString runtime = testenv::NewScratchFolder("runtime");
  ProgramRun named(machine, runtime, true);
  named.Start({"-windowname:North"});
  // The frame handles its start-up message once the start-up, the name's registration included, is done.
  ASSERT_TRUE(named.WaitForErrors("CMainFrame::CreateControlsWithLoginDlg()")) << named.Errors().toStdString();
  ProgramRun toNamed(machine, runtime, true);
  toNamed.Start({"-windowname:North", "EVENTLIST"});
  EXPECT_EQ(toNamed.Finish(), 0) << toNamed.errors.toStdString();
  EXPECT_FALSE(toNamed.errors.contains("before ProcessShellCommand")) << "the second start made a window";

  ProgramRun receiver(machine, runtime, true);
  receiver.Start({"-lumen", R"(C:\kn\apl\DEMO\PICT\bay1.v)"});
  ASSERT_TRUE(receiver.WaitForErrors("CMainFrame::CreateControlsWithoutStartupIniAndLoginDlg()"))
      << receiver.Errors().toStdString();
  EXPECT_TRUE(receiver.Errors().contains("start-up message WM_USER+0x44"));
  ProgramRun toReceiver(machine, runtime, true);
  toReceiver.Start({"-lumen", R"(C:\kn\apl\DEMO\PICT\bay2.v)"});
  EXPECT_EQ(toReceiver.Finish(), 0) << toReceiver.errors.toStdString();
  EXPECT_TRUE(toReceiver.errors.contains("CanCloseThisInstance, window exists")) << toReceiver.errors.toStdString();
  EXPECT_FALSE(toReceiver.errors.contains("before ProcessShellCommand")) << "the second -lumen start made a window";

  EXPECT_EQ(receiver.Close(), 18);
  EXPECT_EQ(named.Close(), 18);
}

using testenv::WindowTitle;

// The -lumen receiver follows the logins handed to it, for every user (run as another user than root):
// a later -lumen start given a complete -login logs it in with that login and hands it its display; another
// window's login, which reaches the receiver without its password, is offered in its login dialog while
// its own session stays; a -login start hands its login to the window it starts, which logs in.
TEST(CorvaneStartUp, TheLumenReceiverFollowsTheLoginsHandedToItForEveryUser) {
  if (RanAsOtherUserWithTheProgram()) return;
  const QString machine = testenv::NewScratchFolder("machine");
  const QString runtime = testenv::NewScratchFolder("runtime");
  const auto display = [](const char* name) { return QString(R"(C:\kn\apl\DEMO\PICT\%1.v)").arg(name); };
  ProgramRun receiver(machine, runtime, true);
  receiver.Start({"-lumen", display("bay1")});
  ASSERT_TRUE(receiver.WaitForErrors("CMainFrame::CreateControlsWithoutStartupIniAndLoginDlg()"))
      << receiver.Errors().toStdString();
  const qint64 receiverId = receiver.process.processId();
  const auto receiverShows = [&](const char* user, const char* bay) {
    return testenv::WaitFor([&] {
      const QString title = WindowTitle(runtime, receiverId);
      return title.contains(QString("[User : %1]").arg(user)) && title.contains(QString("(%1)").arg(bay));
    }, kBoundMs);
  };
  const auto handOver = [&](const QStringList& args) {
    ProgramRun start(machine, runtime, true);
    start.Start(args);
    EXPECT_EQ(start.Finish(), 0) << args.join(' ').toStdString() << "\n" << start.errors.toStdString();
    EXPECT_FALSE(start.errors.contains("before ProcessShellCommand")) << "the start made a window";
  };
  handOver({"-lumen", "-login", "ENGINEER", "Engineer-2", "DEMO", "ENGINEER", display("bay2")});
  EXPECT_TRUE(receiverShows("ENGINEER", "bay2")) << WindowTitle(runtime, receiverId).toStdString();

  // Another window logs in with -login: the window it starts takes the login.
  ProgramRun starter(machine, runtime, true);
  starter.Start({"-login", "OPERATOR", "Operator-1", "DEMO"});
  EXPECT_EQ(starter.Finish(), 0) << starter.errors.toStdString();
  qint64 window = 0;
  EXPECT_TRUE(testenv::WaitFor([&] {
    for (const QString& name : QDir(runtime + "/windows").entryList({"*.txt"})) {
      const qint64 pid = name.section('.', 0, 0).toLongLong();
      if (pid != receiverId && WindowTitle(runtime, pid).contains("[User : OPERATOR]")) window = pid;
    }
    return window != 0;
  }, kBoundMs)) << "the new window did not log in:\n" << starter.errors.toStdString();

  // A -lumen start without a login: the receiver finds that window's login without its password, offers it in
  // its login dialog and stays logged in as it was.
  handOver({"-lumen", display("bay3")});
  EXPECT_TRUE(receiverShows("ENGINEER", "bay3")) << WindowTitle(runtime, receiverId).toStdString();
  EXPECT_TRUE(receiver.WaitForErrors("ShowLoginDialogForHandOver(...)"));

  handOver({"-lumen", "-login", "OPERATOR", "Operator-1", "DEMO", display("bay4")});
  EXPECT_TRUE(receiverShows("OPERATOR", "bay4")) << WindowTitle(runtime, receiverId).toStdString();
  EXPECT_FALSE(receiver.Errors().contains("Operator-1")) << "the password in the receiver's trace";

  if (window != 0) ::kill(static_cast<pid_t>(window), SIGTERM);
  EXPECT_EQ(receiver.Close(), 18);
}

// Another program of the user (Python) that takes the receiver role's socket: it listens there in place of
// the receiver and reports, after each connection, how many reached it, how many bytes they sent and whether
// the password was among them.
const char kRoleSocketTaker[] = R"(
import os, socket, sys
path, ready, report = sys.argv[1:4]
try:
    os.unlink(path)
except OSError:
    pass
listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
listener.bind(path)
listener.listen(16)
open(ready, "w").write("ready")
listener.settimeout(120)
got, connections = b"", 0
while True:
    try:
        connection, _ = listener.accept()
    except OSError:
        break
    connection.settimeout(10)
    try:
        while True:
            chunk = connection.recv(65536)
            if not chunk:
                break
            got += chunk
    except OSError:
        pass
    connection.close()
    connections += 1
    with open(report + ".new", "w") as out:
        out.write("%d %d %s" % (connections, len(got), "password" if b"Operator-1" in got else "-"))
    os.replace(report + ".new", report)
)";

// Another program of the user takes the socket of the running receiver's role before the receiver sees it
// (the receiver is stopped meanwhile): a -lumen start given a login sends it nothing, says that another
// program holds the receiver role and starts a logged-in window of its own with its display, ending with the
// code of a hand-over not taken. The receiver,
// let go on, listens at its socket again and shows the next -lumen start's display.
TEST(CorvaneStartUp, AProgramThatTakesTheReceiversSocketGetsNothingFromALumenStart) {
  const QString machine = testenv::NewScratchFolder("machine");
  const QString runtime = testenv::NewScratchFolder("runtime");
  const QString scratch = testenv::NewScratchFolder("taker");
  const auto display = [](const char* name) { return QString(R"(C:\kn\apl\DEMO\PICT\%1.v)").arg(name); };
  ProgramRun receiver(machine, runtime, true);
  receiver.Start({"-lumen", display("bay1")});
  ASSERT_TRUE(receiver.WaitForErrors("CMainFrame::CreateControlsWithoutStartupIniAndLoginDlg()"))
      << receiver.Errors().toStdString();
  const auto receiverId = static_cast<pid_t>(receiver.process.processId());
  // Stopped once its start is over: its session mutex let go (a new window waits for it), its display shown.
  ASSERT_TRUE(receiver.WaitForErrors("CCorvaneApp::ReleaseSessionMutex()")) << receiver.Errors().toStdString();
  ASSERT_TRUE(testenv::WaitFor([&] { return WindowTitle(runtime, receiverId).contains("(bay1)"); }, kBoundMs))
      << WindowTitle(runtime, receiverId).toStdString();
  ASSERT_EQ(0, ::kill(receiverId, SIGSTOP));
  QProcess taker;
  taker.start("python3", {"-c", kRoleSocketTaker, runtime + "/claims/handover-receiver.sock", scratch + "/ready",
                          scratch + "/report"});
  ASSERT_TRUE(testenv::WaitFor([&] { return QFileInfo::exists(scratch + "/ready"); }, kBoundMs))
      << taker.readAllStandardError().toStdString();

  ProgramRun start(machine, runtime, true);
  start.Start({"-lumen", "-login", "OPERATOR", "Operator-1", "DEMO", display("bay2")});
  EXPECT_TRUE(start.WaitForErrors("another program of this session holds the receiver role"))
      << start.Errors().toStdString();
  EXPECT_EQ(start.Finish(), 2) << start.errors.toStdString();
  qint64 window = 0;
  EXPECT_TRUE(testenv::WaitFor([&] {
    for (const QString& name : QDir(runtime + "/windows").entryList({"*.txt"})) {
      const qint64 pid = name.section('.', 0, 0).toLongLong();
      const QString title = WindowTitle(runtime, pid);
      if (pid != receiverId && title.contains("[User : OPERATOR]") && title.contains("(bay2)")) window = pid;
    }
    return window != 0;
  }, kBoundMs)) << "no window of its own logged in with the start's display:\n" << start.errors.toStdString();
  const QStringList report = testenv::ReadTextFile(scratch + "/report").split(' ');
  ASSERT_EQ(report.size(), 3) << "the start did not reach the socket";
  EXPECT_EQ(report[1], "0") << "bytes sent to the program in the receiver's place";
  EXPECT_EQ(report[2], "-");

  ASSERT_EQ(0, ::kill(receiverId, SIGCONT));
  ASSERT_TRUE(receiver.WaitForErrors("its holder listens there again")) << receiver.Errors().toStdString();
  ProgramRun next(machine, runtime, true);
  next.Start({"-lumen", display("bay3")});
  EXPECT_EQ(next.Finish(), 0) << next.errors.toStdString();
  EXPECT_TRUE(testenv::WaitFor([&] { return WindowTitle(runtime, receiverId).contains("(bay3)"); }, kBoundMs))
      << WindowTitle(runtime, receiverId).toStdString();
  taker.kill();
  taker.waitForFinished(kBoundMs);
  if (window != 0) ::kill(static_cast<pid_t>(window), SIGTERM);
  EXPECT_EQ(receiver.Close(), 18);
}

// The window of a name was killed while another window runs: the name is free. A later start with it opens
// its own window with its display instead of handing it to nobody and ending with 0, and takes the name,
// so the start after it hands its list to that window.
TEST(CorvaneStartUp, TheWindowNameOfAKilledWindowIsTakenByTheNextStart) {
  const QString machine = testenv::NewScratchFolder("machine");
  const QString runtime = testenv::NewScratchFolder("runtime");
  ProgramRun other(machine, runtime, false);
  other.Start({});
  ProgramRun named(machine, runtime, true);
  named.Start({"-windowname:North"});
  ASSERT_TRUE(named.WaitForErrors("CMainFrame::CreateControlsWithLoginDlg()")) << named.Errors().toStdString();
  ::kill(static_cast<pid_t>(named.process.processId()), SIGKILL);
  named.Finish();

  ProgramRun next(machine, runtime, true);
  next.Start({"-windowname:North", R"(C:\kn\apl\DEMO\PICT\bay1.v)"});
  ASSERT_TRUE(next.WaitForErrors("CMainFrame::CreateControlsWithLoginDlg()")) << next.Errors().toStdString();
  EXPECT_TRUE(next.errors.contains("before ProcessShellCommand")) << "the start made its own window";
  ProgramRun toNext(machine, runtime, true);
  toNext.Start({"-windowname:North", "EVENTLIST"});
  EXPECT_EQ(toNext.Finish(), 0) << toNext.errors.toStdString();
  EXPECT_TRUE(next.WaitForErrors("(GetWindowNameMsgID), InstanceID from InstanceHandler")) << next.Errors().toStdString();
  EXPECT_EQ(next.Close(), 18);
  EXPECT_EQ(other.Close(), 18);
}

// A home restored, copied or renamed elsewhere keeps working: the machine folder a first start made, its drive
// table as older versions wrote it (the copy's drive C: by its absolute path), is copied to another path and
// the original removed. A start from the copy loads its layout and shows its display from its own copy and
// says so once; nothing shows the line's missing folder to be the program's (it may be a site's copy on a drive
// not mounted yet), so the line stays as written.
TEST(CorvaneStartUp, AMachineFolderCopiedElsewhereUsesItsOwnCopy) {
  const QString first = testenv::NewScratchFolder("home") + "/machine";
  CDemoInstall made(CORVANE_DEMO_SOURCE, first, CORVANE_DEMO_OVERLAY);
  QString error;
  ASSERT_TRUE(made.Ensure(&error)) << error.toStdString();
  const QByteArray line = "C: " + QFile::encodeName(made.DriveCFolder()) + "\n";
  {
    QFile table(first + "/drives");
    ASSERT_TRUE(table.open(QIODevice::WriteOnly | QIODevice::Truncate));
    table.write(line);
  }
  const QString copy = testenv::NewScratchFolder("home") + "/machine";
  ASSERT_EQ(QProcess::execute("cp", {"-a", first, copy}), 0);
  ASSERT_TRUE(QDir(first).removeRecursively());

  const QString runtime = testenv::NewScratchFolder("runtime");
  ProgramRun run(copy, runtime, false);
  run.Start({});
  const auto title = [&] {
    QFile file(runtime + QString("/windows/%1.txt").arg(run.process.processId()));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  };
  EXPECT_TRUE(testenv::WaitFor([&] { return title().contains("\tProcess Display (startup) - Skylet"); }, kBoundMs))
      << title().toStdString() << run.Errors().toStdString();
  EXPECT_EQ(run.Close(), 18) << run.errors.toStdString();
  EXPECT_FALSE(run.errors.contains("layout")) << "no layout failed to load: " << run.errors.toStdString();
  QFile table(copy + "/drives");
  ASSERT_TRUE(table.open(QIODevice::ReadOnly));
  EXPECT_EQ(table.readAll(), line);
  EXPECT_EQ(run.errors.count(QString("names for C: the folder \"%1\", which is missing: this start uses the machine "
                                     "folder's own copy \"%2/demo/drive_c\"")
                                 .arg(made.DriveCFolder(), copy)),
            1)
      << run.errors.toStdString();
  EXPECT_FALSE(QFileInfo::exists(first)) << "nothing was made where the home was";
}

// A first start killed while writing the default layout, an exit killed while saving the user's layout
// changes, a copy killed half-way and a note or registry write killed leave the program's temporary files. The
// next start removes those nobody holds beside the settings and layout files and in the registry, in the
// display folders at any depth and in the runtime folders, and its login those in the user's folder; a running
// writer's stay, and so do the user's own files, whatever their names look like, and files the walk would reach
// only through a link. A link named like a killed shortcut save's folder goes as a link: the folder of the user's
// it names stays whole.
TEST(CorvaneStartUp, AStartAndItsLoginRemoveTheTemporaryFilesOfEndedWriters) {
  const QString machine = testenv::NewScratchFolder("machine");
  // A -login start: its window logs in; returns the window's process once it shows the user.
  const auto logIn = [&](const QString& runtime) -> qint64 {
    ProgramRun start(machine, runtime, true);
    start.Start({"-login", "OPERATOR", "Operator-1", "DEMO"});
    EXPECT_EQ(start.Finish(), 0) << start.errors.toStdString();
    qint64 window = 0;
    EXPECT_TRUE(testenv::WaitFor([&] {
      for (const QString& name : QDir(runtime + "/windows").entryList({"*.txt"})) {
        const qint64 pid = name.section('.', 0, 0).toLongLong();
        if (WindowTitle(runtime, pid).contains("[User : OPERATOR]")) window = pid;
      }
      return window != 0;
    }, kBoundMs)) << "the window did not log in:\n" << start.Errors().toStdString();
    return window;
  };
  const auto end = [&](const QString& runtime, qint64 window) {
    if (window != 0) ::kill(static_cast<pid_t>(window), SIGTERM);
    EXPECT_TRUE(testenv::WaitFor([&] { return ProcessOfRuntime(runtime, nullptr) == 0; }, kBoundMs));
  };
  // The user's first session: the user's settings and layout files are made, so that a later login writes
  // nothing into the user's folder.
  const QString firstRuntime = testenv::NewScratchFolder("runtime");
  end(firstRuntime, logIn(firstRuntime));

  const QString misc = machine + "/demo/drive_c/kn/sa_pax/defaults/misc/";
  const QString temp = machine + "/demo/drive_c/kn/temp/";
  const QString user = machine + "/demo/drive_c/kn/apl/DEMO/par/OPERATOR/";
  // A display's own folder, which holds its note markers; one of a display two folders down, one deeper.
  const QString pictures = machine + "/demo/drive_c/kn/apl/DEMO/PICT/";
  const QString display = pictures + "bay1/";
  const QString below = pictures + "area/bay9/";
  const QString deeper = pictures + "site/area/line/bay7/";
  // What a link leads to is not the walk's: a folder elsewhere, reached from the picture folder by a link.
  const QString elsewhere = machine + "/elsewhere/";
  for (const QString& folder : {below, deeper, elsewhere}) ASSERT_TRUE(QDir().mkpath(folder));
  ASSERT_TRUE(QFile::link(elsewhere, pictures + "linked"));
  const QString runtime = testenv::NewScratchFolder("runtime");
  const QString instances = runtime + "/instances/";
  ASSERT_TRUE(QDir().mkpath(instances));
  ASSERT_TRUE(QFileInfo::exists(user + "SDIActiveBar.chg"));
  using platform::fs::TemporaryPrefix;
  // Nobody holds these: their writers were killed.
  const QString gone[] = {misc + TemporaryPrefix("SDIActiveBar.tb2") + "Killed",
                          misc + TemporaryPrefix("Corvane.ini") + "Copy00",
                          temp + TemporaryPrefix("~temp_Corvane.ini") + "Killed",
                          user + TemporaryPrefix("SDIActiveBar.chg") + "Exit00",
                          user + TemporaryPrefix("MenuUsage.mnu") + "Copy00",
                          display + TemporaryPrefix("NoteMarker.ini") + "Killed",
                          below + TemporaryPrefix("NoteMarker.ini") + "Killed",
                          deeper + TemporaryPrefix("NoteMarker.ini") + "Killed",
                          instances + TemporaryPrefix("instance-records.json") + "Killed",
                          machine + "/registry/" + TemporaryPrefix("HKEY_CURRENT_USER.json") + "Killed"};
  const QString users[] = {misc + ".notes.tmp.1-2.3", misc + ".report.tmp.2024-05.1",
                           user + ".backup.tmp.20240501-1200.1", user + ".a.tmp.01-02.03",
                           elsewhere + TemporaryPrefix("NoteMarker.ini") + "Linked"};
  const auto put = [](const QString& path, const QByteArray& text) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
  };
  for (const QString& file : gone) ASSERT_TRUE(put(file, "left")) << file.toStdString();
  for (const QString& file : users) ASSERT_TRUE(put(file, "the user's")) << file.toStdString();
  const QString link = user + TemporaryPrefix("Corvane.ini") + "Link00";
  ASSERT_TRUE(QFile::link(users[2], link));
  // Writers that are still at work (this test).
  std::vector<std::pair<int, QByteArray>> writers;
  for (const QString& target : {user + "SDIActiveBar.tb2", below + "NoteMarker.ini", instances + "records.json"}) {
    QByteArray running;
    const int writer = platform::fs::CreateTemporaryBeside(QFile::encodeName(target), &running);
    ASSERT_GE(writer, 0) << target.toStdString();
    writers.emplace_back(writer, running);
  }

  // A shortcut save killed before its new set took the folder's place: the set's folder and the file its
  // writer held lie beside the user's shortcut folder.
  const QString shortcutsMark = user + "Process/" + TemporaryPrefix("TOOLBAR_SHORTCUTS") + "Killed";
  ASSERT_TRUE(QDir().mkpath(shortcutsMark + ".set"));
  ASSERT_TRUE(QDir().mkpath(user + "Process/TOOLBAR_SHORTCUTS"));
  ASSERT_TRUE(put(shortcutsMark, ""));
  ASSERT_TRUE(put(shortcutsMark + ".set/0001__-bay1.lnk", "half a set"));
  // Links that have the names of a killed save's folders, to a folder of the user's: beside the user's shortcut
  // folder the new set's form, beside the application's, which is missing, the form of a set moved aside. Each
  // goes as a link: what it names stays whole, and none takes the shortcut folder's place, where the next save
  // would follow it.
  const QString important = machine + "/home/Documents/important/";
  ASSERT_TRUE(QDir().mkpath(important + "sub"));
  ASSERT_TRUE(put(important + "report.txt", "the user's"));
  ASSERT_TRUE(put(important + "sub/notes.txt", "the user's"));
  const QString applicationProcess = machine + "/demo/drive_c/kn/apl/DEMO/par/apl/Process/";
  ASSERT_TRUE(QDir().mkpath(applicationProcess));
  const QString linkedSet = user + "Process/" + TemporaryPrefix("TOOLBAR_SHORTCUTS") + "abcdef.set";
  const QString linkedAside = applicationProcess + TemporaryPrefix("TOOLBAR_SHORTCUTS") + "ghijkl.aside";
  ASSERT_TRUE(QFile::link(important, linkedSet));
  ASSERT_TRUE(QFile::link(important, linkedAside));

  const qint64 window = logIn(runtime);
  for (const QString& file : gone) EXPECT_FALSE(QFileInfo::exists(file)) << file.toStdString();
  for (const QString& file : users) EXPECT_EQ(testenv::ReadTextFile(file), "the user's") << file.toStdString();
  EXPECT_FALSE(QFileInfo::exists(shortcutsMark + ".set"));
  EXPECT_FALSE(QFileInfo::exists(shortcutsMark));
  EXPECT_TRUE(QFileInfo(link).isSymLink());
  for (const QString& linked : {linkedSet, linkedAside}) {
    EXPECT_FALSE(QFileInfo(linked).isSymLink()) << linked.toStdString();
  }
  EXPECT_FALSE(QFileInfo(applicationProcess + "TOOLBAR_SHORTCUTS").isSymLink()) << "a link took the folder's place";
  EXPECT_EQ(testenv::ReadTextFile(important + "report.txt"), "the user's");
  EXPECT_EQ(testenv::ReadTextFile(important + "sub/notes.txt"), "the user's");
  for (const auto& [writer, running] : writers) {
    EXPECT_TRUE(QFileInfo::exists(QFile::decodeName(running))) << running.toStdString();
    ::close(writer);
  }
  end(runtime, window);
}

// -lumen without a display, or with one that is not found, has nothing to show or hand on: the start-up
// message is chosen as for any start without a display, and the login dialog is shown.
TEST(CorvaneStartUp, ALumenStartWithoutAFoundDisplayShowsTheLoginDialog) {
  const QString machine = testenv::NewScratchFolder("machine");
  const QStringList cases[] = {{"-lumen"}, {"-lumen", R"(C:\kn\apl\DEMO\PICT\nowhere.v)"}};
  for (const QStringList& args : cases) {
    ProgramRun run(machine, testenv::NewScratchFolder("runtime"), true);
    run.Start(args);
    ASSERT_TRUE(run.WaitForErrors("CMainFrame::CreateControlsWithLoginDlg()"))
        << args.join(' ').toStdString() << "\n" << run.Errors().toStdString();
    EXPECT_TRUE(run.errors.contains("start-up message WM_USER+0x42")) << args.join(' ').toStdString();
    EXPECT_FALSE(run.errors.contains("CreateControlsWithoutStartupIniAndLoginDlg")) << args.join(' ').toStdString();
    EXPECT_EQ(run.Close(), 18) << args.join(' ').toStdString();
  }
}

// The environment of a script run by RunUnderXvfb: the program to start, where its stderr goes and the
// folder of its windows' titles.
QProcessEnvironment XvfbEnvironment(const QString& machine, const QString& runtime, const QString& errors) {
  QProcessEnvironment env = Environment(machine, runtime);
  env.insert("QT_QPA_PLATFORM", "xcb");
  env.insert("CORVANE_PROGRAM", CORVANE_PROGRAM);
  env.insert("CORVANE_ERRORS", errors);
  env.insert("CORVANE_WINDOWS", runtime + "/windows");
  return env;
}

// Runs the shell `script` with `args` under its own Xvfb and returns what it wrote to stderr; empty when it
// did not end within two minutes.
QString RunUnderXvfb(const QProcessEnvironment& env, const QString& script, const QStringList& args) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    QProcess process;
    process.setProcessEnvironment(env);
    process.start("xvfb-run", QStringList{"-a", "--server-args=-screen 0 1600x1000x24", "sh", "-c", script,
                                          "corvane"} + args);
    if (!process.waitForStarted(10000) || !process.waitForFinished(120000)) {
      process.kill();
      process.waitForFinished(5000);
      return QString();
    }
    const QString errors = QString::fromLocal8Bit(process.readAllStandardError());
    // xvfb-run -a can lose the race for a display number against a test running at the same time.
    if (!errors.contains("Xvfb failed to start")) return errors;
  }
  return QString();
}

// The run-time information page (Ctrl+Alt+Shift+D in the view) of a program started with `args` under its
// own Xvfb: the page as the usage dialog's answerer wrote it to stderr, or empty. A -lumen start with a
// display has no login dialog in front of the view. Keys are sent until the page is there, since the window
// takes none while its start display is pending.
QString RuntimeInformationPage(const QStringList& args) {
  const QString machine = testenv::NewScratchFolder("machine");
  const QString runtime = testenv::NewScratchFolder("runtime");
  QProcessEnvironment env = XvfbEnvironment(machine, runtime, runtime + "/../program-stderr.txt");
  env.insert("CORVANE_TEST_DIALOGS", "1");
  const QString script =
      "\"$CORVANE_PROGRAM\" \"$@\" 2>\"$CORVANE_ERRORS\" & pid=$!\n"
      "i=0; while [ $i -lt 600 ] && ! ls \"$CORVANE_WINDOWS\"/*.txt >/dev/null 2>&1; do sleep 0.1; i=$((i+1)); done\n"
      "i=0; while [ $i -lt 60 ] && ! grep -q 'Layer Mask:' \"$CORVANE_ERRORS\"; do\n"
      "  w=$(xdotool search --onlyvisible --pid $pid --name Skylet | head -n 1)\n"
      "  if [ -n \"$w\" ]; then\n"
      "    eval $(xdotool getwindowgeometry --shell $w)\n"
      "    xdotool mousemove --sync $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 1\n"
      "    xdotool windowfocus --sync $w key ctrl+alt+shift+d\n"
      "  fi\n"
      "  sleep 0.5; i=$((i+1)); done\n"
      "kill -TERM $pid; wait $pid\n"
      "cat \"$CORVANE_ERRORS\" >&2\n";
  const QString errors = RunUnderXvfb(env, script, args);
  const int start = errors.indexOf("usage dialog: Absolute Scale Factor:");
  return start < 0 ? errors : errors.mid(start);
}

QString PageEntry(const QString& page, const QString& label) {
  for (const QString& line : page.split('\n')) {
    if (line.startsWith(label)) return line.mid(label.size()).trimmed();
  }
  return QString();
}

TEST(CorvaneStartUp, TheDisplayControlTakesThePgviewSettings) {
  if (QStandardPaths::findExecutable("xvfb-run").isEmpty() || QStandardPaths::findExecutable("xdotool").isEmpty()) {
    GTEST_SKIP() << "xvfb-run and xdotool are needed to press keys in the program (scripts/setup installs them)";
  }
  const QString page = RuntimeInformationPage(
      {"-lumen", R"(C:\kn\apl\DEMO\PICT\bay1.v)", "-pgview:errorfilter=1;anchor=2;layermask=7"});
  ASSERT_TRUE(page.startsWith("usage dialog: Absolute Scale Factor:")) << page.toStdString();
  EXPECT_EQ(PageEntry(page, "Error Filter:"), "1");
  EXPECT_EQ(PageEntry(page, "Anchor:"), "2");
  EXPECT_EQ(PageEntry(page, "Layer Mask:"), "7");
  // Settings not given take the start's defaults.
  EXPECT_EQ(PageEntry(page, "Error Message Type:"), "0");
  EXPECT_EQ(PageEntry(page, "Anchor Name:"), "Bounding Box");
  // The visible area: its lower-left corner lies below and left of its upper-right one.
  const QRegularExpressionMatch corners =
      QRegularExpression("ll_x: (-?\\d+), ll_y: (-?\\d+), ur_x: (-?\\d+), ur_y: (-?\\d+)")
          .match(PageEntry(page, "Current Dimensions:"));
  ASSERT_TRUE(corners.hasMatch()) << page.toStdString();
  EXPECT_LT(corners.captured(1).toInt(), corners.captured(3).toInt());
  EXPECT_LT(corners.captured(2).toInt(), corners.captured(4).toInt());
}

// `corvane -login DEMO <display>`: the login dialog is shown for the application, the operator types user and
// password into it, and the display named with the application is shown then. While the dialog waits,
// neither is in the argument vector (the display may be a password typed without its application) nor in the
// parse's trace. Under its own Xvfb, typed with xdotool.
TEST(CorvaneStartUp, TheDisplayAfterAnApplicationAloneIsShownAfterTheDialogLogin) {
  if (QStandardPaths::findExecutable("xvfb-run").isEmpty() || QStandardPaths::findExecutable("xdotool").isEmpty()) {
    GTEST_SKIP() << "xvfb-run and xdotool are needed to type into the program (scripts/setup installs them)";
  }
  const QString machine = testenv::NewScratchFolder("machine");
  const QString runtime = testenv::NewScratchFolder("runtime");
  const QString work = testenv::NewScratchFolder("work");
  QProcessEnvironment env = XvfbEnvironment(machine, runtime, work + "/program-stderr.txt");
  env.insert("CORVANE_TRACE", "1");
  env.insert("CORVANE_WAITING", work + "/waiting-cmdline");
  // Types into the dialog's user and password fields (clicked at their places, as the operator does) once it
  // is shown, and ends the program once its window's title names the display and the user (or gives up after
  // forty seconds). While the window starts, its main window may carry the dialog's name for a moment: the
  // dialog is the smaller one.
  const QString script =
      "\"$CORVANE_PROGRAM\" \"$@\" 2>\"$CORVANE_ERRORS\" & pid=$!\n"
      "dialog() {\n"
      "  for x in $(xdotool search --onlyvisible --pid $pid --name '^Skylet - Login'); do\n"
      "    eval $(xdotool getwindowgeometry --shell $x); [ \"$WIDTH\" -lt 800 ] && w=$x && return 0; done\n"
      "  return 1\n"
      "}\n"
      "i=0; while [ $i -lt 600 ] && ! dialog; do sleep 0.1; i=$((i+1)); done\n"
      "cat /proc/$pid/cmdline > \"$CORVANE_WAITING\"\n"
      "type_at() {\n"
      "  xdotool windowraise $w mousemove --sync $((X + WIDTH * 159 / 255)) $((Y + HEIGHT * $1 / 175)) click 1\n"
      "  xdotool windowfocus --sync $w key ctrl+a type --delay 20 \"$2\"\n"
      "}\n"
      "type_at 82 OPERATOR; type_at 102 Operator-1; xdotool key Return\n"
      "i=0; while [ $i -lt 400 ] && ! grep -q 'Process Display (bay1).*User : OPERATOR' \"$CORVANE_WINDOWS\"/$pid.txt; do\n"
      "  sleep 0.1; i=$((i+1)); done\n"
      "cat \"$CORVANE_WINDOWS\"/$pid.txt >&2\n"
      "kill -TERM $pid; wait $pid\n";
  const QString display = R"(C:\kn\apl\DEMO\PICT\bay1.v)";
  const QString titles = RunUnderXvfb(env, script, {"-login", "DEMO", display});
  EXPECT_TRUE(titles.contains(QRegularExpression("Process Display \\(bay1\\).*\\[User : OPERATOR\\]")))
      << titles.toStdString();
  const QList<QByteArray> waiting = testenv::ReadTextFile(work + "/waiting-cmdline").toUtf8().split('\0');
  EXPECT_TRUE(waiting.contains("-login")) << "the program was not waiting at its dialog";
  EXPECT_FALSE(waiting.contains("DEMO"));
  EXPECT_FALSE(waiting.contains(display.toUtf8()));
  const QString traced = testenv::ReadTextFile(work + "/program-stderr.txt");
  EXPECT_TRUE(traced.contains("arg:<hidden>")) << traced.toStdString();
  EXPECT_FALSE(traced.contains("arg:" + display));
}

// The processes of this test's runtime folder whose command line holds `argument` (the test's own children
// and what they started), by process id.
QList<qint64> ProcessesOf(const QString& runtime, const QByteArray& argument) {
  QList<qint64> found;
  for (const QString& entry : QDir("/proc").entryList(QDir::Dirs)) {
    QFile environment("/proc/" + entry + "/environ");
    QFile commandLine("/proc/" + entry + "/cmdline");
    if (entry.toLongLong() <= 0 || !environment.open(QIODevice::ReadOnly) || !commandLine.open(QIODevice::ReadOnly)) {
      continue;
    }
    if (!environment.readAll().split('\0').contains(("CORVANE_RUNTIME_DIR=" + runtime).toLocal8Bit())) continue;
    if (commandLine.readAll().split('\0').contains(argument)) found << entry.toLongLong();
  }
  return found;
}

QByteArray ReadProcFile(qint64 pid, const char* name) {
  QFile file(QString("/proc/%1/%2").arg(pid).arg(name));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Without a session bus a plain start starts none (the toolkit's accessibility bridge would), while a start
// that serves automation still starts the display's bus and connects to it. Each run has its own Xvfb; a bus
// started for it is told by the run's runtime folder in its environment and ends with that display.
TEST(CorvaneStartUp, OnlyAutomationStartsASessionBusWhenThereIsNone) {
  if (QStandardPaths::findExecutable("xvfb-run").isEmpty() ||
      QStandardPaths::findExecutable("dbus-launch").isEmpty()) {
    GTEST_SKIP() << "xvfb-run and dbus-launch are needed (a bus is started only for a display)";
  }
  const QString machine = testenv::NewScratchFolder("machine");
  struct Case {
    QStringList args;
    bool busStarted;
  };
  for (const Case& c : {Case{{}, false}, Case{{"-Automation"}, true}}) {
    const QString runtime = testenv::NewScratchFolder("runtime");
    const QString done = testenv::NewScratchFolder("done") + "/done";
    QProcessEnvironment env = Environment(machine, runtime);
    env.remove("DBUS_SESSION_BUS_ADDRESS");
    env.insert("XDG_RUNTIME_DIR", runtime);
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("CORVANE_PROGRAM", CORVANE_PROGRAM);
    env.insert("CORVANE_DONE", done);
    const QString script =
        "\"$CORVANE_PROGRAM\" \"$@\" 2>\"$CORVANE_DONE.err\" & pid=$!\n"
        "i=0; while [ $i -lt 600 ] && [ ! -e \"$CORVANE_DONE\" ]; do sleep 0.1; i=$((i+1)); done\n"
        "kill -TERM $pid; wait $pid\n";
    QProcess run;
    run.setProcessEnvironment(env);
    run.start("xvfb-run", QStringList{"-a", "sh", "-c", script, "corvane"} + c.args);
    ASSERT_TRUE(run.waitForStarted(10000));
    const auto busProcesses = [&] {
      return ProcessesOf(runtime, "--autolaunch") + ProcessesOf(runtime, "--session");
    };
    QElapsedTimer clock;
    clock.start();
    if (c.busStarted) {
      while (busProcesses().isEmpty() && clock.elapsed() < kBoundMs) QThread::msleep(50);
    } else {
      while (QDir(runtime + "/windows").entryList({"*.txt"}, QDir::Files).isEmpty() && clock.elapsed() < kBoundMs)
        QThread::msleep(50);
      EXPECT_LT(clock.elapsed(), kBoundMs) << "the window did not come";
      QThread::msleep(1000);  // the window is up; the toolkit's bus users have asked by now
    }
    const bool busStarted = !busProcesses().isEmpty();
    QFile(done).open(QIODevice::WriteOnly);
    EXPECT_TRUE(run.waitForFinished(kBoundMs));
    QFile errors(done + ".err");
    errors.open(QIODevice::ReadOnly);
    EXPECT_EQ(busStarted, c.busStarted) << c.args.join(' ').toStdString() << "\n" << errors.readAll().toStdString();
  }
}

// A signal while a message box is open: the box answers as cancelled and the program ends after it, with
// the close's exit code, and no fault. Before the main window exists (the refused runtime folder's box) it
// ends the box and the program.
TEST(CorvaneStartAndEnd, ASignalWhileAMessageBoxShowsEndsTheProgramAfterTheBox) {
  const QString machine = testenv::NewScratchFolder("machine");
  const QString runtime = testenv::NewScratchFolder("runtime");
  QProcess owner;
  QProcessEnvironment env = Environment(machine, runtime);
  env.insert("CORVANE_TRACE", "1");  // real boxes; the trace tells when one is open
  owner.setProcessEnvironment(env);
  owner.start(CORVANE_PROGRAM, {"-windowname:w"});
  ASSERT_TRUE(owner.waitForStarted(10000));
  // The name is registered once the start is complete.
  ASSERT_TRUE(testenv::WaitFor(
      [&] { return testenv::ReadTextFile(runtime + "/instance-records.json").contains("\"W\""); }, kBoundMs));
  ProgramRun feeder(machine, runtime, false);
  feeder.Start({"-windowname:w", "C:\\kn\\apl\\DEMO\\PICT\\missing.v"});
  feeder.Finish();
  QString errors;
  ASSERT_TRUE(testenv::WaitFor(
      [&] {
        owner.waitForReadyRead(50);
        errors += QString::fromLocal8Bit(owner.readAllStandardError());
        return errors.contains("MessageBox(...), ");
      },
      kBoundMs))
      << errors.toStdString();
  ASSERT_TRUE(Signal(owner, SIGTERM)) << errors.toStdString();
  const bool ended = owner.waitForFinished(kBoundMs);
  if (!ended) owner.kill();
  ASSERT_TRUE(ended) << "the box kept the program";
  errors += QString::fromLocal8Bit(owner.readAllStandardError());
  EXPECT_EQ(owner.exitStatus(), QProcess::NormalExit) << errors.right(3000).toStdString();
  EXPECT_EQ(owner.exitCode(), 18);
  EXPECT_TRUE(ProcessesOf(runtime, "--crash-notice").isEmpty()) << "a crash box";

  const QString refused = testenv::NewScratchFolder("runtime") + "-link";
  ASSERT_TRUE(QFile::link(refused.chopped(5), refused));
  QProcess early;
  QProcessEnvironment earlyEnvironment = Environment(machine, refused);
  earlyEnvironment.insert("CORVANE_TRACE", "1");  // the trace tells when the box is open
  early.setProcessEnvironment(earlyEnvironment);
  early.start(CORVANE_PROGRAM, QStringList());
  ASSERT_TRUE(early.waitForStarted(10000));
  QString refusal;
  ASSERT_TRUE(testenv::WaitFor(
      [&] {
        early.waitForReadyRead(50);
        refusal += QString::fromLocal8Bit(early.readAllStandardError());
        // The refusal is written before the program handles signals; the box comes after.
        return refusal.contains(refused) && refusal.contains("MessageBox(...), ");
      },
      kBoundMs));
  ASSERT_TRUE(Signal(early, SIGTERM)) << refusal.toStdString();
  const bool earlyEnded = early.waitForFinished(kBoundMs);
  if (!earlyEnded) early.kill();
  ASSERT_TRUE(earlyEnded) << "only SIGKILL ends the box before the main window";
  EXPECT_EQ(early.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(early.exitCode(), 1);
}

// The toolkit's own options are the program's arguments like any other: unknown ones show the usage.
TEST(CorvaneStartUp, ToolkitOptionsAreNotTakenBeforeTheProgramsParser) {
  const QString machine = testenv::NewScratchFolder("machine");
  const QStringList cases[] = {{"-reverse"}, {"-style", "fusion", "EVENTLIST"}};
  for (const QStringList& args : cases) {
    ProgramRun run(machine, testenv::NewScratchFolder("runtime"), false);
    run.Start(args);
    EXPECT_EQ(run.Finish(), 1) << args.join(' ').toStdString();
    EXPECT_TRUE(run.errors.contains("usage dialog: Usage: corvane")) << run.errors.toStdString();
  }
}

// Other users of the machine can read a process's argument vector: the values of a -login leave it as soon
// as the command line is parsed, while the program runs on (here at its login dialog). So they do when the
// workplace program is started directly, without its first stage.
TEST(CorvaneStartUp, TheLoginPasswordLeavesTheArgumentVector) {
  const QString machine = testenv::NewScratchFolder("machine");
  for (const QString program : {CORVANE_PROGRAM, CORVANE_WORKPLACE}) {
    const QString runtime = testenv::NewScratchFolder("runtime");
    ProgramRun run(machine, runtime, true);
    run.process.start(program, {"-login", "OPERATOR", "Op-pass1"});
    ASSERT_TRUE(run.WaitForErrors("start-up message")) << run.Errors().toStdString();
    const QByteArray arguments = ReadProcFile(run.process.processId(), "cmdline");
    EXPECT_TRUE(arguments.contains("-login")) << program.toStdString() << ": " << arguments.toStdString();
    EXPECT_FALSE(arguments.contains("OPERATOR")) << program.toStdString();
    EXPECT_FALSE(arguments.contains("Op-pass1")) << program.toStdString();
    EXPECT_EQ(run.Close(), 18) << program.toStdString();
  }
}

// The program users start becomes the workplace program beside it, in the same process: the arguments reach
// it in their places as typed, but for those of a login range, which are left empty there and which the
// program still parses (the -windowname between the user and the password names the window).
TEST(CorvaneStartUp, TheStartBecomesTheWorkplaceProgramWithItsArgumentsInTheirPlaces) {
  const QString machine = testenv::NewScratchFolder("machine");
  const struct {
    QStringList arguments;
    QStringList passed;  // the workplace program's arguments while it waits at its login dialog
    QString title;       // in its window's title
  } starts[] = {
      {{}, {}, "Process Display (startup) - Skylet"},
      {{"-windowname:Nörth", "", "a b"}, {"-windowname:Nörth", "", "a b"}, "[windowname : nörth]"},
      {{"-login", "OPERATOR"}, {"-login", ""}, "Process Display (startup) - Skylet"},
      {{"-windowname:Nörth", "-login", "OPERATOR", "-windowname:W1", "Op-pass1.v"},
       {"-windowname:Nörth", "-login", "", "", ""},
       "[windowname : w1]"},
  };
  const QString workplace = QFileInfo(CORVANE_WORKPLACE).canonicalFilePath();
  for (const auto& start : starts) {
    const std::string what = start.arguments.join(' ').toStdString();
    const QString runtime = testenv::NewScratchFolder("runtime");
    ProgramRun run(machine, runtime, false);
    run.Start(start.arguments);
    const qint64 pid = run.process.processId();
    EXPECT_TRUE(run.WaitForErrors("window shown: Skylet - Login, ")) << what << "\n" << run.Errors().toStdString();
    QList<QByteArray> expected{QFile::encodeName(ProgramToRun())};
    for (const QString& argument : start.passed) expected << argument.toUtf8();
    QList<QByteArray> arguments = ReadProcFile(pid, "cmdline").split('\0');
    arguments.removeLast();  // after the last argument's zero byte
    EXPECT_EQ(arguments, expected) << what;
    EXPECT_EQ(QFileInfo(QString("/proc/%1/exe").arg(pid)).canonicalFilePath(), workplace) << what;
    const QString windows = runtime + QString("/windows/%1.txt").arg(pid);
    EXPECT_TRUE(testenv::WaitFor([&] { return testenv::ReadTextFile(windows).contains(start.title); }, kBoundMs))
        << what << ": " << testenv::ReadTextFile(windows).toStdString();
    EXPECT_EQ(run.Close(), 18) << what;
  }
}

// A start whose -login arguments cannot be handed over ends with 1 and a line on stderr before anything
// runs: the program users start, when it cannot make its sealed file (no descriptor left), and the workplace
// program started with a hand-over variable that names no sealed file. The password is shown nowhere.
TEST(CorvaneStartUp, AStartWhoseLoginHandOverFailsEndsBeforeAnythingRuns) {
  const struct {
    QString program;
    const char* variable;
    bool descriptorsLeft;
  } starts[] = {{CORVANE_PROGRAM, nullptr, false}, {CORVANE_WORKPLACE, "7", true}, {CORVANE_WORKPLACE, "x", true}};
  for (const auto& start : starts) {
    const std::string what = start.program.toStdString() + " " + (start.variable ? start.variable : "");
    const QString machine = testenv::NewScratchFolder("machine");
    const QString runtime = testenv::NewScratchFolder("runtime");
    ProgramRun run(machine, runtime, true);
    QProcessEnvironment env = run.process.processEnvironment();
    if (start.variable) env.insert(platform::ui::kSealedSecretsVariable, start.variable);
    run.process.setProcessEnvironment(env);
    if (!start.descriptorsLeft) {
      run.process.setChildProcessModifier([] {
        const rlimit standardStreamsOnly{3, 3};
        ::setrlimit(RLIMIT_NOFILE, &standardStreamsOnly);
      });
    }
    run.process.start(start.program, {"-login", "OPERATOR", "Op-pass1", "DEMO"});
    EXPECT_EQ(run.Finish(), 1) << what;
    const QStringList lines = run.errors.split('\n', Qt::SkipEmptyParts);
    EXPECT_EQ(lines.size(), 1) << what << "\n" << run.errors.toStdString();
    EXPECT_TRUE(run.errors.startsWith("corvane: the start failed: ")) << what << "\n" << run.errors.toStdString();
    EXPECT_FALSE(run.errors.contains("Op-pass1")) << what;
    EXPECT_TRUE(QDir(machine).isEmpty() && QDir(runtime).isEmpty()) << what << ": nothing ran";
  }
}

// What /proc shows of a starting program, sampled on a thread of its own until `stop` is set: the starts
// of the samples that found a step done, and what such a sample found wrong. Each sample reads the status
// (the signal masks) before the rest, so a step the status shows done had been done before the rest was
// read. The program's first step (before any static object) wipes the -login secret range from the argument
// vector, turns core files off, keeps the user's other processes out of its memory and then holds SIGTERM,
// SIGINT and SIGHUP; main's first steps then ignore SIGPIPE. The program must start with neither held nor
// ignored and with a core limit.
struct EarlySteps {
  int firstStepSeen = 0;
  int mainStepsSeen = 0;
  QStringList faults;
};

quint64 SignalMask(const QByteArray& status, const QByteArray& field) {
  for (const QByteArray& line : status.split('\n')) {
    if (line.startsWith(field)) return line.mid(field.size()).trimmed().toULongLong(nullptr, 16);
  }
  return 0;
}

EarlySteps SampleEarlySteps(qint64 pid, const QByteArray& option, const QStringList& wiped,
                            const std::atomic<bool>& stop) {
  constexpr quint64 kHeld = (1ull << (SIGHUP - 1)) | (1ull << (SIGINT - 1)) | (1ull << (SIGTERM - 1));
  constexpr quint64 kPipe = 1ull << (SIGPIPE - 1);
  const QRegularExpression coreOff("Max core file size +0 ");
  EarlySteps steps;
  while (!stop.load()) {
    // Until the program runs, the process is a copy of the test.
    const QList<QByteArray> running = ReadProcFile(pid, "cmdline").split('\0');
    if (!running.value(0).endsWith("/corvane") || !running.contains(option)) continue;
    const QByteArray status = ReadProcFile(pid, "status");
    const QByteArray limits = ReadProcFile(pid, "limits");
    const QList<QByteArray> arguments = ReadProcFile(pid, "cmdline").split('\0');
    // Root may read any process's memory; another process of the user may not read a guarded one's.
    QFile environment(QString("/proc/%1/environ").arg(pid));
    const bool memoryOpen = ::geteuid() != 0 && environment.open(QIODevice::ReadOnly);
    if (status.isEmpty() || limits.isEmpty() || arguments.size() < 2) continue;
    if ((SignalMask(status, "SigBlk:") & kHeld) == kHeld) {
      ++steps.firstStepSeen;
      if (!coreOff.match(QString::fromLatin1(limits)).hasMatch()) steps.faults << "core files on after the first step";
      if (memoryOpen) steps.faults << "the memory open to the user's other processes after the first step";
      for (const QString& argument : wiped) {
        if (arguments.contains(argument.toUtf8())) steps.faults << argument + " in the argument vector after the first step";
      }
    }
    if (SignalMask(status, "SigIgn:") & kPipe) ++steps.mainStepsSeen;
  }
  steps.faults.removeDuplicates();
  return steps;
}

// What the program shows once it waits: the usage dialog (then it ends with 1), its login dialog or its
// window (ended with SIGTERM: 18), or the new instance it handed a complete login to, logged in or told that
// the login failed (the start itself ends with 0).
enum LoginFormShows { kUsage, kLoginDialog, kWindow, kLoggedIn, kLoginFailed, kLoginRefused };

// A start with login values, and what it must show.
struct LoginForm {
  QStringList arguments;
  QStringList wiped;   // gone from the argument vector
  QStringList hidden;  // what was typed in the password's place: written and shown nowhere
  LoginFormShows shows;
  QString title;  // what the title of a window of the start then holds
  QString says = {};  // what the start writes besides (the usage text's first line)
};

// Starts each form (as another user than root), samples its first steps and checks what it shows, writes
// and passes on.
template <std::size_t N>
void CheckLoginForms(const LoginForm (&forms)[N]) {
  const char* const shownBy[] = {"corvane: usage dialog: ", "corvane: window shown: Skylet - Login, ",
                                 "corvane: window shown: Skylet, ", "CMainFrame::OnDelayedStartupDisplay()",
                                 "corvane: message box: Invalid user name or password.",
                                 "corvane: message box: Could not login, please try again."};
  // One start of a form, to its end and the end of the instance it started.
  struct Outcome {
    EarlySteps steps;
    bool shown = false;
    QList<QByteArray> waitingArguments;  // the argument vector while it waits at its login dialog
    QByteArray othersArguments;          // the argument vectors of the instances it started
    QString titles;
    bool titled = false;
    int code = -1;
    bool othersEnded = true;
    QString errors;  // everything the start and the instance it started wrote
  };
  const QString machine = testenv::NewScratchFolder("machine");
  const auto start = [&](const auto& form) {
    Outcome out;
    const QString runtime = testenv::NewScratchFolder("runtime");
    ProgramRun run(machine, runtime, true);
    // The instance a complete login started writes on after the start has ended: to a file, not a pipe.
    const QString errorFile = testenv::NewScratchFolder("stderr") + "/stderr.txt";
    run.process.setStandardErrorFile(errorFile);
    run.process.setChildProcessModifier([] {
      rlimit limit{};
      ::getrlimit(RLIMIT_CORE, &limit);
      limit.rlim_cur = limit.rlim_max;
      ::setrlimit(RLIMIT_CORE, &limit);
      sigset_t none;
      sigemptyset(&none);
      ::sigprocmask(SIG_SETMASK, &none, nullptr);
      ::signal(SIGPIPE, SIG_DFL);
    });
    std::atomic<bool> stop{false};
    run.process.start(ProgramToRun(), form.arguments);
    const qint64 pid = run.process.processId();
    if (pid <= 0) return out;
    const QRegularExpression loginOption("^[-/](set)?login(once)?$", QRegularExpression::CaseInsensitiveOption);
    const int at = form.arguments.indexOf(loginOption);
    const QByteArray option = form.arguments[at < 0 ? 0 : at].toUtf8();
    std::thread sampler([&] { out.steps = SampleEarlySteps(pid, option, form.wiped, stop); });
    out.shown = testenv::WaitFor([&] { return testenv::ReadTextFile(errorFile).contains(shownBy[form.shows]); },
                                 kBoundMs);
    stop = true;
    sampler.join();
    if (form.shows == kLoginDialog || form.shows == kWindow) {
      out.waitingArguments = ReadProcFile(pid, "cmdline").split('\0');
    }
    // The titles of the start's window, or of the window of the instance it handed a complete login to.
    QList<qint64> windowOwners;
    out.titled = testenv::WaitFor([&] {
      out.titles.clear();
      windowOwners.clear();
      for (const QFileInfo& file : QDir(runtime + "/windows").entryInfoList({"*.txt"}, QDir::Files)) {
        out.titles += testenv::ReadTextFile(file.filePath());
        windowOwners << file.baseName().toLongLong();
      }
      return out.titles.contains(form.title);
    }, kBoundMs);
    const bool waits = form.shows == kLoginDialog || form.shows == kWindow;
    out.code = waits ? run.Close() : run.Finish();
    for (const qint64 owner : windowOwners) {
      if (owner == pid) continue;
      out.othersArguments += ReadProcFile(owner, "cmdline") + '\0';
      ::kill(static_cast<pid_t>(owner), SIGTERM);
      out.othersEnded = testenv::WaitFor([&] { return ::kill(static_cast<pid_t>(owner), 0) != 0; }, kBoundMs) &&
                        out.othersEnded;
    }
    out.errors = testenv::ReadTextFile(errorFile);
    return out;
  };
  for (const auto& form : forms) {
    const std::string what = form.arguments.join(' ').toStdString();
    // The first step is over in a few milliseconds: a start whose samples all came before or after it is made
    // again.
    Outcome out;
    for (int attempt = 0; attempt < 3 && out.steps.firstStepSeen == 0; ++attempt) out = start(form);
    EXPECT_TRUE(out.shown) << what << "\n" << out.errors.toStdString();
    EXPECT_TRUE(out.errors.contains(form.says)) << what << ": " << form.says.toStdString() << "\n"
                                                << out.errors.toStdString();
    EXPECT_TRUE(out.steps.faults.isEmpty()) << what << ": " << out.steps.faults.join("; ").toStdString();
    EXPECT_GT(out.steps.firstStepSeen, 0) << what;
    EXPECT_GT(out.steps.mainStepsSeen, 0) << what;
    // Waiting, the program shows its options, but nothing of a login range.
    if (form.shows == kLoginDialog || form.shows == kWindow) {
      EXPECT_TRUE(out.waitingArguments.contains(form.arguments[0].toUtf8())) << what;
      for (const QString& argument : form.wiped) {
        EXPECT_FALSE(out.waitingArguments.contains(argument.toUtf8())) << what << ": " << argument.toStdString();
      }
    }
    EXPECT_TRUE(out.titled) << what << ": " << out.titles.toStdString();
    const int code = form.shows == kUsage ? 1 : form.shows == kLoginDialog || form.shows == kWindow ? 18 : 0;
    EXPECT_EQ(out.code, code) << what;
    EXPECT_TRUE(out.othersEnded) << what << ": the instance the start handed its login to";
    for (const QString& value : form.hidden) {
      EXPECT_FALSE(out.errors.contains(value)) << what << ": " << value.toStdString() << " written or shown\n"
                                               << out.errors.toStdString();
      EXPECT_FALSE(out.titles.contains(value)) << what << ": " << value.toStdString() << " in a window's title";
      EXPECT_FALSE(out.othersArguments.contains(value.toUtf8()))
          << what << ": " << value.toStdString() << " in the argument vector of the window the start started";
    }
    // Nor does any other value of the range stand as an argument of its own there.
    const QList<QByteArray> othersArguments = out.othersArguments.split('\0');
    for (const QString& argument : form.wiped) {
      if (argument.startsWith('-') || argument.startsWith('/')) continue;  // an option keeps its effect
      EXPECT_FALSE(othersArguments.contains(argument.toUtf8()))
          << what << ": " << argument.toStdString() << " in the argument vector of the window the start started";
    }
  }
}

// Every user of the machine can read a process's argument vector and find a core file where it lands: every
// argument of a login range (of -login, -setlogin or -loginonce: the user, the password, the next positional
// value after the user, whatever it looks like, the application and role, whatever stands between, and a
// list's preconfiguration in the range) leaves the vector in the program's first step, before the usage
// dialog, the login dialog or the hand-over to a new instance, and core files are off and
// the memory is closed to the user's other processes before any static object is made. Read from /proc
// while the program starts (the first start installs the demo after that), once more while it waits, and
// the password is nowhere in what it writes (the trace, also after the login and the list it shows, the fields
// of each window shown, the message boxes) nor in a window's title or the argument vector of the window a
// complete login started. The options in the range keep their effect. Run as another user than root, whom
// nothing keeps out of a process's memory.
TEST(CorvaneStartUp, ThePasswordLeavesTheArgumentVectorAndTheMemoryClosesBeforeAnythingElseRuns) {
  if (RanAsOtherUserWithTheProgram()) return;
  rlimit core{};
  ASSERT_EQ(::getrlimit(RLIMIT_CORE, &core), 0);
  if (core.rlim_max == 0) GTEST_SKIP() << "core files are off for the tests already (hard limit 0)";
  const LoginForm forms[] = {
      {{"-login", "OPERATOR", "Op-pass1"}, {"OPERATOR", "Op-pass1"}, {"Op-pass1"}, kLoginDialog, "Skylet"},
      {{"-login", "OPERATOR", "-Op-pass1"}, {"OPERATOR", "-Op-pass1"}, {"Op-pass1"}, kUsage, ""},
      {{"/LOGIN", "OPERATOR", "/Op-pass1"}, {"OPERATOR", "/Op-pass1"}, {"Op-pass1"}, kUsage, ""},
      {{"-login", "OPERATOR", "Op-pass1.v"}, {"OPERATOR", "Op-pass1.v"}, {"Op-pass1"}, kLoginDialog, "Skylet"},
      {{"-login", "OPERATOR", "EVENTlist"}, {"OPERATOR", "EVENTlist"}, {"EVENTlist"}, kLoginDialog, "Skylet"},
      {{"-topmost", "-login", "OPERATOR", "Op-pass1", "DEMO", "-instanceid:7", "-loginonce"},
       {"OPERATOR", "Op-pass1", "DEMO"}, {"Op-pass1"}, kUsage, ""},
      {{"-login", "OPERATOR", "Operator-1", "DEMO"}, {"OPERATOR", "Operator-1", "DEMO"}, {"Operator-1"}, kLoggedIn,
       "[User : OPERATOR]"},
      {{"-login", "OPERATOR", "Operator-1", "DEMO", "OPERATOR", "EVENTLIST"}, {"OPERATOR", "Operator-1", "DEMO"},
       {"Operator-1"}, kLoggedIn, "Event Display"},
      {{"-login", "OPERATOR", "-windowname:W1", "Sec9.v", "DEMO"}, {"OPERATOR", "-windowname:W1", "Sec9.v", "DEMO"},
       {"Sec9"}, kLoginFailed, "[windowname : w1]"},
      {{"-login", "OPERATOR", "-windowname:W1", "-Sec10", "APPX"}, {"OPERATOR", "-windowname:W1", "-Sec10", "APPX"},
       {"Sec10", "APPX"}, kUsage, ""},
      // A display before the user is the display; the password is still the value after the user.
      {{"-login", R"(C:\kn\apl\DEMO\PICT\bay2.v)", "OPERATOR", "Operator-1", "DEMO"},
       {"OPERATOR", "Operator-1", "DEMO"}, {"Operator-1"}, kLoggedIn, "Process Display (bay2) - "},
      // The display after an application alone opens after the dialog login; until then it is hidden like a
      // password, which it may be.
      {{"-login", "DEMO", R"(C:\kn\apl\DEMO\PICT\bay1.v)"}, {"DEMO", R"(C:\kn\apl\DEMO\PICT\bay1.v)"}, {"bay1"},
       kLoginDialog, "Skylet"},
      // A list keyword before the user: the value after it is its preconfiguration, so the password the
      // operator typed is read as the user (or, without a role, the application), and hidden as such.
      {{"-login", "EVENTLIST", "OPERATOR", "Sec19pw", "DEMO"}, {"OPERATOR", "Sec19pw", "DEMO"}, {"Sec19pw"},
       kLoginDialog, "Skylet"},
      {{"-login", "EVENTLIST", "OPERATOR", "Sec20pw", "DEMO", "OPERATOR"}, {"OPERATOR", "Sec20pw", "DEMO"},
       {"Sec20pw"}, kLoginRefused, "Skylet"},
      {{"-lumen", "-login", "EVENTLIST", "OPERATOR", "Sec21pw", "DEMO"}, {"OPERATOR", "Sec21pw", "DEMO"},
       {"Sec21pw"}, kWindow, "Skylet"},
      // A complete login: the preconfiguration (a password typed in another place, perhaps) goes to the new
      // window in the login's deposit, not on its command line, and is applied to the list there after the
      // login without being traced.
      {{"-login", "EVENTLIST", "Sec25pw", "OPERATOR", "Operator-1", "DEMO"},
       {"Sec25pw", "OPERATOR", "Operator-1", "DEMO"}, {"Sec25pw", "Operator-1"}, kLoggedIn, "Event Display"},
      // -setlogin and -loginonce take no password, but what an operator types after them may hold one.
      {{"-setlogin", "OPERATOR", "Sec22pw", "DEMO"}, {"OPERATOR", "Sec22pw", "DEMO"}, {"Sec22pw"}, kLoginDialog,
       "Skylet"},
      {{"-loginonce", "OPERATOR", "Sec23pw", "DEMO"}, {"OPERATOR", "Sec23pw", "DEMO"}, {"Sec23pw"}, kLoginDialog,
       "Skylet"},
      // A mistyped login option: the usage text, and nothing after it in the vector or the trace; so for a
      // login word with a letter outside ASCII, which no reader takes for -login.
      {{"-topmost", "-login:OPERATOR", "Sec18ret", "DEMO"}, {"-login:OPERATOR", "Sec18ret", "DEMO"},
       {"Sec18ret", "login:OPERATOR"}, kUsage, ""},
      {{"-nosplash", "-log\u0130n", "OPERATOR", "Sec24pw", "DEMO"}, {"-log\u0130n", "OPERATOR", "Sec24pw", "DEMO"},
       {"Sec24pw", "OPERATOR"}, kUsage, ""},
  };
  CheckLoginForms(forms);
}

// A value of a login range is never another option's value, and a long option of other programs' habit, a
// login option with a dash that documents and chats put for "-" and one written as another option's value
// are mistyped login options: none leaves a login value in the argument vector of the start or of the new
// window a complete login starts (which gets no layout file here), and the usage text, which names the
// mistyped option, or the login follows. In a -login's user, password or application place each is that
// value, and shown nowhere.
TEST(CorvaneStartUp, NoOtherOptionTakesALoginValueAndALongLoginOptionIsAMistypedOne) {
  if (RanAsOtherUserWithTheProgram()) return;
  rlimit core{};
  ASSERT_EQ(::getrlimit(RLIMIT_CORE, &core), 0);
  if (core.rlim_max == 0) GTEST_SKIP() << "core files are off for the tests already (hard limit 0)";
  const LoginForm forms[] = {
      {{"-nosplash", "--login", "OPERATOR", "Sec26pw", "DEMO"}, {"--login", "OPERATOR", "Sec26pw", "DEMO"},
       {"Sec26pw", "OPERATOR"}, kUsage, "", "usage dialog: \"--login\" is no option"},
      {{"-nosplash", "\u2014login", "OPERATOR", "Sec27pw", "DEMO"}, {"\u2014login", "OPERATOR", "Sec27pw", "DEMO"},
       {"Sec27pw", "OPERATOR"}, kUsage, "", "usage dialog: \"\u2014login\" is no option"},
      {{"-nosplash", "\u2013login", "OPERATOR", "Sec28pw", "DEMO"}, {"\u2013login", "OPERATOR", "Sec28pw", "DEMO"},
       {"Sec28pw", "OPERATOR"}, kUsage, "", "usage dialog: \"\u2013login\" is no option"},
      {{"-nosplash", "-layout:-login", "OPERATOR", "Sec29pw", "DEMO"},
       {"-layout:-login", "OPERATOR", "Sec29pw", "DEMO"}, {"Sec29pw", "OPERATOR"}, kUsage, "",
       "usage dialog: \"-layout:-login\" is no option"},
      {{"-layout", "-login", "ENGINEER", "Engineer-2", "DEMO", "ENGINEER"}, {"ENGINEER", "Engineer-2", "DEMO"},
       {"Engineer-2"}, kLoggedIn, "[User : ENGINEER]"},
      // In a -login's user, password or application place such a text is that value, whatever it looks like:
      // the login is made (and refused by the base system), and no line, box or trace shows one of them.
      {{"-login", "\u2014login", "--login", "-layout:-login"}, {"\u2014login", "--login", "-layout:-login"},
       {"\u2014login", "--login", "layout:-login"}, kLoginRefused, "Skylet"},
      {{"-login", "-layout:-login", "\u2014login", "--login"}, {"-layout:-login", "\u2014login", "--login"},
       {"\u2014login", "--login", "layout:-login"}, kLoginRefused, "Skylet"},
      {{"-login", "--login", "-layout:-login", "\u2014login"}, {"--login", "-layout:-login", "\u2014login"},
       {"\u2014login", "--login", "layout:-login"}, kLoginRefused, "Skylet"},
  };
  CheckLoginForms(forms);
}

// A fault before the main window exists writes its dump into the folder that was current when the program
// started, although the program works in its own folder by then (here it waits for the start-up mutex,
// which the test holds).
TEST(CorvaneFault, AnEarlyFaultsDumpGoesToTheFolderCurrentAtTheStart) {
  const QString machine = testenv::NewScratchFolder("machine");
  const QString runtime = testenv::NewScratchFolder("runtime");
  const QString startFolder = testenv::NewScratchFolder("start");
  const QDir programFolder = QFileInfo(CORVANE_PROGRAM).absoluteDir();
  const QStringList dumps{"Corvane_*.dmp"};
  const QStringList programFolderDumps = programFolder.entryList(dumps, QDir::Files);
  const QString testRuntime = platform::RuntimeFolder();
  platform::SetRuntimeFolder(runtime);
  HANDLE held = ::CreateMutex(nullptr, TRUE, u"mtxHandleStartUp");
  ASSERT_NE(held, nullptr);
  ProgramRun run(machine, runtime, true);
  run.process.setWorkingDirectory(startFolder);
  run.Start({});
  EXPECT_TRUE(run.WaitForErrors("CMtxHandle::CheckStartUpMutexUnLocked()")) << run.Errors().toStdString();
  EXPECT_EQ(QFileInfo(QString("/proc/%1/cwd").arg(run.process.processId())).canonicalFilePath(),
            programFolder.canonicalPath())
      << "the program works in its own folder";
  ASSERT_TRUE(Signal(run.process, SIGSEGV));
  ASSERT_TRUE(run.process.waitForFinished(kBoundMs));
  EXPECT_EQ(run.process.exitStatus(), QProcess::CrashExit);
  EXPECT_EQ(QDir(startFolder).entryList(dumps, QDir::Files).size(), 1) << run.Errors().toStdString();
  EXPECT_EQ(programFolder.entryList(dumps, QDir::Files), programFolderDumps);
  EXPECT_TRUE(::ReleaseMutex(held));
  ::CloseHandle(held);
  platform::SetRuntimeFolder(testRuntime);
  QList<qint64> companions;
  testenv::WaitFor([&] { return !(companions = ProcessesOf(runtime, "--crash-notice")).isEmpty(); }, kBoundMs);
  for (qint64 companion : companions) {
    if (companion > 0) ::kill(static_cast<pid_t>(companion), SIGKILL);
  }
}

// A fault: the failed program writes no core file and ends by its signal without waiting for its crash box
// (its companion, still open for a click). The companion's clean-exit notice takes the window name along,
// so a later start with that name opens a window of its own, and it gets the session mutex at once.
TEST(CorvaneFault, ACrashedInstanceLeavesItsNameAndMutexesWhileTheCrashBoxWaits) {
  const QString machine = testenv::NewScratchFolder("machine");
  const QString runtime = testenv::NewScratchFolder("runtime");
  ProgramRun crashed(machine, runtime, true);
  crashed.Start({"-windowname:north"});
  // The start is complete, and the fault handling knows the window name and the registered instance.
  ASSERT_TRUE(crashed.WaitForErrors("SetCrashCleanExitValues(1, north, 1)")) << crashed.Errors().toStdString();
  const qint64 crashedId = crashed.process.processId();
  const QString records = runtime + "/instance-records.json";
  ASSERT_TRUE(testenv::ReadTextFile(records).contains("NORTH"));
  EXPECT_TRUE(
      QString::fromLatin1(ReadProcFile(crashedId, "limits")).contains(QRegularExpression("Max core file size +0 ")))
      << ReadProcFile(crashedId, "limits").toStdString();

  ASSERT_TRUE(Signal(crashed.process, SIGSEGV));
  ASSERT_TRUE(crashed.process.waitForFinished(kBoundMs)) << "the failed program waits for its crash box";
  EXPECT_EQ(crashed.process.exitStatus(), QProcess::CrashExit);
  // The companion was forked before the end; it may take a moment to become the crash notice.
  QList<qint64> companions;
  EXPECT_TRUE(
      testenv::WaitFor([&] { return !(companions = ProcessesOf(runtime, "--crash-notice")).isEmpty(); }, kBoundMs));
  EXPECT_EQ(companions.size(), 1) << "the crash box waits for its click";
  EXPECT_TRUE(testenv::WaitFor([&] { return !testenv::ReadTextFile(records).contains("NORTH"); }, kBoundMs))
      << "the clean-exit notice left the window name: " << testenv::ReadTextFile(records).toStdString();

  ProgramRun next(machine, runtime, true);
  next.Start({"-windowname:north"});
  EXPECT_TRUE(next.WaitForErrors("start-up message")) << next.Errors().toStdString();
  EXPECT_TRUE(testenv::WaitFor(
      [&] { return QFileInfo::exists(runtime + QString("/windows/%1.txt").arg(next.process.processId())); }, kBoundMs));
  EXPECT_EQ(next.Close(), 18) << next.errors.toStdString();
  for (qint64 companion : companions) {
    if (companion > 0) ::kill(static_cast<pid_t>(companion), SIGKILL);
  }
}

// A complete -login whose new window ends before it took the login ends with 1 and says so, on stderr and in
// a box, without naming a login value (the new window is ended here as soon as it appears: it takes the login
// only once its window is made).
TEST(CorvaneStartUp, ACompleteLoginWhoseNewWindowEndsWithoutTheLoginSaysSo) {
  const QString runtime = testenv::NewScratchFolder("runtime");
  ProgramRun starter(testenv::NewScratchFolder("machine"), runtime, false);
  starter.Start({"-login", "OPERATOR", "Op-pass1", "DEMO"});
  QList<qint64> children;
  ASSERT_TRUE(testenv::WaitFor([&] { return !(children = ProcessesOf(runtime, "-loginonce")).isEmpty(); }, kBoundMs));
  for (qint64 child : children) ::kill(static_cast<pid_t>(child), SIGKILL);
  EXPECT_EQ(starter.Finish(), 1);
  EXPECT_FALSE(starter.errors.contains("OPERATOR")) << "the failure names no value of the login";
  QString failure("the start failed: the new window could not be started or ended without taking the login");
  EXPECT_TRUE(starter.errors.contains("corvane: " + failure)) << starter.errors.toStdString();
  failure[0] = 'T';
  EXPECT_TRUE(starter.errors.contains("corvane: message box: " + failure)) << starter.errors.toStdString();
}

}  // namespace
