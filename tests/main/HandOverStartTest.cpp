// A -windowname or -lumen start of the real program to a window that runs already. It hands its display
// over without the start-up lock, which another start may hold for the whole of its own start (here a
// process that keeps it); where the instance records stay locked it goes on with a window of its own and
// says why on standard error. Starts of a copy of the program in another folder keep the named window's
// records and hand over to it as well; a window name kept in a form this version does not know is neither
// handed to nor taken.

#include "MutexChild.h"
#include "ProgramRun.h"
#include "ProgramWindows.h"
#include "TestEnv.h"
#include "TestFiles.h"
#include "platform/fs/AtomicFile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <csignal>
#include <cstdio>
#include <functional>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kBoundMs = 60000;

QString Display(const QString& name) { return QString(R"(C:\kn\apl\DEMO\PICT\%1.v)").arg(name); }
QString Display(const char* name) { return Display(QString::fromLatin1(name)); }

struct TracedRun : testenv::ProgramRun {
  TracedRun(const QString& machine, const QString& runtime)
      : testenv::ProgramRun(CORVANE_PROGRAM, testenv::TracedProgramEnvironment(machine, runtime)) {}
};

using testenv::WindowTitle;

// The whole of a file; empty when it cannot be read.
QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QJsonObject WindowNames(const QString& runtime) {
  QFile file(runtime + "/instance-records.json");
  if (!file.open(QIODevice::ReadOnly)) return QJsonObject();
  return QJsonDocument::fromJson(file.readAll()).object().value("windowNames").toObject();
}

// A window named North (or `name`) that is also the -lumen receiver, showing bay1 (the receiver shows its
// display without a login).
struct RunningWindow {
  explicit RunningWindow(const QString& name = "North")
      : machine(testenv::NewScratchFolder("machine")),
        runtime(testenv::NewScratchFolder("runtime")),
        run(machine, runtime) {
    // Started once it shows its display and holds its name (which it takes after it shows the display).
    started = run.Start({"-lumen", "-windowname:" + name, Display("bay1")}) && Shows("(bay1)") &&
              testenv::WaitFor([&] { return Holds(name); }, kBoundMs);
  }
  bool Holds(const QString& name) {
    return WindowNames(runtime).value(name.toUpper()).toObject().value("pid").toInteger() == run.Pid();
  }
  ~RunningWindow() { testenv::EndWindowPrograms(runtime, kBoundMs); }
  bool Shows(const QString& display) {
    return testenv::WaitFor([&] { return WindowTitle(runtime, run.Pid()).contains(display); }, kBoundMs);
  }
  QString RecordsFile() const { return runtime + "/instance-records.json"; }
  // The file whose lock marks the window's process number as taken.
  QString NumberFile() const { return QString("%1/numbers/%2.lock").arg(runtime).arg(run.Pid()); }
  QString machine;
  QString runtime;
  TracedRun run;
  bool started = false;
};

TEST(HandOverStart, ARunningWindowTakesTheDisplayWhileAnotherStartHoldsTheStartUpLock) {
  RunningWindow window;
  ASSERT_TRUE(window.started) << window.run.Errors().toStdString();
  const testenv::MutexHolder startUp("mtxHandleStartUp", window.runtime);
  ASSERT_TRUE(startUp.Holding());
  const struct {
    QStringList args;
    const char* shown;
  } cases[] = {
      {{"-windowname:North", Display("bay2")}, "(bay2)"},
      {{"-lumen", Display("bay3")}, "(bay3)"},
  };
  for (const auto& c : cases) {
    TracedRun start(window.machine, window.runtime);
    ASSERT_TRUE(start.Start(c.args));
    EXPECT_EQ(start.Finish(), 0) << start.ErrorsRead().toStdString();
    // It did not wait for the lock the other start holds (which would end only when that wait ran out).
    EXPECT_FALSE(start.ErrorsRead().contains("CheckStartUpMutexUnLocked")) << start.ErrorsRead().toStdString();
    EXPECT_TRUE(window.Shows(c.shown)) << WindowTitle(window.runtime, window.run.Pid()).toStdString();
  }
}

TEST(HandOverStart, AStartWhoseRecordsStayLockedSaysWhyAndOpensItsOwnWindow) {
  RunningWindow window;
  ASSERT_TRUE(window.started) << window.run.Errors().toStdString();
  testenv::MutexHolder records("CorvaneInstanceRecords", window.runtime);
  ASSERT_TRUE(records.Holding());
  TracedRun start(window.machine, window.runtime);
  ASSERT_TRUE(start.Start({"-windowname:North", Display("bay4")}));
  EXPECT_TRUE(start.WaitForErrors(
      "corvane: -windowname:north: the instance records stayed locked; the start goes on with a window of its own"))
      << start.ErrorsRead().toStdString();
  ASSERT_TRUE(records.Command("release"));
  // A window of its own, which asks for the login before it shows the display.
  EXPECT_TRUE(start.WaitForErrors("window shown: Skylet - Login")) << start.ErrorsRead().toStdString();
  EXPECT_TRUE(testenv::WaitFor([&] { return testenv::WindowPrograms(window.runtime).contains(start.Pid()); }, kBoundMs));
  EXPECT_FALSE(WindowTitle(window.runtime, window.run.Pid()).contains("(bay4)"));
  EXPECT_EQ(start.Close(), 18);
}

// The program as a second installation would have it: the files of the program's folder and its language
// folder, copied into a folder of their own. Empty when a file could not be copied.
QString CopyOfTheProgram() {
  const QDir from = QFileInfo(CORVANE_PROGRAM).absoluteDir();
  const QString to = testenv::NewScratchFolder("copy");
  for (const QString& sub : {QString(), QString("EN")}) {
    if (!QDir(to).mkpath(sub.isEmpty() ? "." : sub)) return QString();
    for (const QFileInfo& file : QDir(from.filePath(sub)).entryInfoList(QDir::Files)) {
      if (!QFile::copy(file.filePath(), to + "/" + (sub.isEmpty() ? "" : sub + "/") + file.fileName()))
        return QString();
    }
  }
  return to + "/" + QFileInfo(CORVANE_PROGRAM).fileName();
}

std::string Text(const QJsonObject& object) { return QJsonDocument(object).toJson().toStdString(); }

// A window named CX runs, started from the program's folder with a login. A copy of the program in another
// folder starts in the same session: a -login start (whose new window counts no other process of its own
// program file) and a -windowname start of the same name. CX keeps its name, takes the copy's display and,
// afterwards, one that a start from the first folder hands it; once CX is killed, its name goes at the copy's
// next start, and so does its registration. A record planted from outside that names no process keeps the name,
// and a start says why and opens its own window; records torn from outside are started anew and the window that
// holds the name takes it back, with the display; a window that holds the name but is stopped does not take a
// start's display, and that start says why and opens its own window. A name kept in a form of another version
// stays with its window: a start says so and opens its own window.
TEST(HandOverStart, StartsFromAnotherProgramFolderKeepTheNamedWindowAndHandOverToIt) {
  const QString copy = CopyOfTheProgram();
  ASSERT_FALSE(copy.isEmpty());
  const QString machine = testenv::NewScratchFolder("machine");
  const QString runtime = testenv::NewScratchFolder("runtime");
  struct Cleanup {
    QString runtime;
    ~Cleanup() { testenv::EndWindowPrograms(runtime, kBoundMs); }
  } cleanup{runtime};
  const QProcessEnvironment env = testenv::TracedProgramEnvironment(machine, runtime);
  // A start that ends by itself: its exit code, and its standard error in `errors`.
  QString errors;
  const auto startFrom = [&](const QString& program, const QStringList& args) {
    testenv::ProgramRun start(program, env);
    if (!start.Start(args)) return -2;
    const int code = start.Finish();
    errors = start.ErrorsRead();
    return code;
  };
  const auto loggedIn = [&](qint64* window, const QList<qint64>& besides) {
    return testenv::WaitFor(
        [&] {
          for (const qint64 pid : testenv::WindowPrograms(runtime)) {
            if (besides.contains(pid) || !WindowTitle(runtime, pid).contains("[User : OPERATOR]")) continue;
            *window = pid;
            return true;
          }
          return false;
        },
        kBoundMs);
  };

  int code = startFrom(CORVANE_PROGRAM, {"-windowname:CX", "-login", "OPERATOR", "Operator-1", "DEMO"});
  ASSERT_EQ(code, 0) << errors.toStdString();
  qint64 named = 0;
  ASSERT_TRUE(loggedIn(&named, {}));
  const QJsonObject entry = WindowNames(runtime).value("CX").toObject();
  ASSERT_EQ(entry.value("pid").toInteger(), named) << Text(WindowNames(runtime));

  code = startFrom(copy, {"-login", "OPERATOR", "Operator-1", "DEMO"});
  ASSERT_EQ(code, 0) << errors.toStdString();
  qint64 other = 0;
  ASSERT_TRUE(loggedIn(&other, {named}));
  ASSERT_EQ(Text(WindowNames(runtime).value("CX").toObject()), Text(entry))
      << "the copy's starts removed the name of a window that runs";

  const auto shows = [&](const QString& display) {
    return testenv::WaitFor([&] { return WindowTitle(runtime, named).contains(display); }, kBoundMs);
  };
  code = startFrom(copy, {"-windowname:CX", Display("bay2")});
  EXPECT_EQ(code, 0) << errors.toStdString();
  EXPECT_TRUE(shows("(bay2)")) << WindowTitle(runtime, named).toStdString();
  code = startFrom(CORVANE_PROGRAM, {"-windowname:CX", "bay3.v"});
  EXPECT_EQ(code, 0) << errors.toStdString();
  EXPECT_TRUE(shows("(bay3)")) << WindowTitle(runtime, named).toStdString();
  EXPECT_EQ(testenv::WindowPrograms(runtime).size(), 2) << "a start opened a window of its own";

  // The registrations of the windows of the session, by process, whatever program file they were started from.
  const auto registrations = [&](qint64 pid) {
    QStringList found;
    QDirIterator it(runtime + "/instances", {QString("%1-*.lock").arg(pid)}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) found << it.next();
    return found;
  };
  ASSERT_FALSE(registrations(named).isEmpty());
  ASSERT_EQ(::kill(static_cast<pid_t>(named), SIGKILL), 0);
  ASSERT_TRUE(testenv::WaitFor([&] { return !testenv::WindowPrograms(runtime).contains(named); }, kBoundMs));
  ASSERT_TRUE(WindowNames(runtime).contains("CX"));
  // A start that looks no name up: it tells the copy's window to trace. It removes what the killed window
  // left: its name and its registration.
  code = startFrom(copy, {QString("-debug:%1").arg(other)});
  EXPECT_EQ(code, 0) << errors.toStdString();
  EXPECT_FALSE(WindowNames(runtime).contains("CX")) << Text(WindowNames(runtime));
  EXPECT_EQ(registrations(named), QStringList{}) << "the registration of a killed window stays";
  EXPECT_FALSE(registrations(other).isEmpty()) << "the registration of a running window went";

  // A record planted from outside that names no process: the start says why and opens its own window; the name
  // stays with the record. Without it, the next start takes the name; once that window is stopped, a start's
  // display is not taken, and the start says why and opens its own window; the name stays with the stopped one.
  const auto plant = [&](const QJsonObject& names) {
    QFile file(runtime + "/instance-records.json");
    if (!file.open(QIODevice::ReadOnly)) return false;
    QJsonObject records = QJsonDocument::fromJson(file.readAll()).object();
    records["windowNames"] = names;
    return platform::fs::WriteFileAtomic(runtime + "/instance-records.json", QJsonDocument(records).toJson());
  };
  const QJsonObject planted{{"CX", QJsonObject{{"instance", 4242}}}};
  ASSERT_TRUE(plant(planted));
  {
    TracedRun refused(machine, runtime);
    ASSERT_TRUE(refused.Start({"-windowname:CX", Display("bay5")}));
    EXPECT_TRUE(refused.WaitForErrors(
        "corvane: -windowname:cx: the name's record names no running window of this program (no process: a record "
        "of an older version, or one planted from outside), which would not take the display; the name stays with "
        "it; the start goes on with a window of its own"))
        << refused.ErrorsRead().toStdString();
    EXPECT_TRUE(refused.WaitForErrors("window shown: Skylet - Login")) << refused.ErrorsRead().toStdString();
    EXPECT_EQ(Text(WindowNames(runtime)), Text(planted));
    EXPECT_EQ(refused.Close(), 18);
  }
  ASSERT_TRUE(plant(QJsonObject()));
  TracedRun taker(machine, runtime);
  ASSERT_TRUE(taker.Start({"-windowname:CX", Display("bay6")}));
  ASSERT_TRUE(testenv::WaitFor(
      [&] { return WindowNames(runtime).value("CX").toObject().value("pid").toInteger() == taker.Pid(); }, kBoundMs))
      << Text(WindowNames(runtime));
  EXPECT_TRUE(taker.WaitForErrors("window shown: Skylet - Login")) << taker.ErrorsRead().toStdString();
  // The records torn from outside: the next start starts them anew, the window takes its name back, and the
  // start's display goes to it.
  ASSERT_TRUE(platform::fs::WriteFileAtomic(runtime + "/instance-records.json", "{\"windowNames\": {\"CX\""));
  code = startFrom(CORVANE_PROGRAM, {"-windowname:CX", Display("bay8")});
  EXPECT_EQ(code, 0) << errors.toStdString();
  EXPECT_EQ(WindowNames(runtime).value("CX").toObject().value("pid").toInteger(), taker.Pid())
      << Text(WindowNames(runtime));
  ASSERT_EQ(::kill(static_cast<pid_t>(taker.Pid()), SIGSTOP), 0);
  {
    TracedRun unanswered(machine, runtime);
    ASSERT_TRUE(unanswered.Start({"-windowname:CX", Display("bay7")}));
    EXPECT_TRUE(unanswered.WaitForErrors(
        "corvane: -windowname:cx: the window that holds the name runs but did not take the display within 5 s (it "
        "is stopped or does not answer, or is of an older version, which reads no hand-over of this one); the name "
        "stays with that window; the start goes on with a window of its own"))
        << unanswered.ErrorsRead().toStdString();
    EXPECT_TRUE(unanswered.WaitForErrors("window shown: Skylet - Login")) << unanswered.ErrorsRead().toStdString();
    EXPECT_EQ(WindowNames(runtime).value("CX").toObject().value("pid").toInteger(), taker.Pid());
    EXPECT_FALSE(WindowNames(runtime).value("CX").toObject().contains("handOvers")) << "the hand-over stays queued";
    EXPECT_EQ(unanswered.Close(), 18);
  }
  ASSERT_EQ(::kill(static_cast<pid_t>(taker.Pid()), SIGCONT), 0);
  EXPECT_EQ(taker.Close(), 18);

  // A window of another version holds the name in a form this one does not know.
  QJsonObject records;
  {
    QFile file(runtime + "/instance-records.json");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    records = QJsonDocument::fromJson(file.readAll()).object();
  }
  records["windowNames"] = QJsonObject{{"CX", "kept by another version"}};
  ASSERT_TRUE(platform::fs::WriteFileAtomic(runtime + "/instance-records.json", QJsonDocument(records).toJson()));
  TracedRun start(machine, runtime);
  ASSERT_TRUE(start.Start({"-windowname:CX", Display("bay4")}));
  EXPECT_TRUE(start.WaitForErrors("corvane: -windowname:cx: a window of another version of the program holds the "
                                  "name, and this version cannot hand over to it; the name stays with that window; "
                                  "the start goes on with a window of its own"))
      << start.ErrorsRead().toStdString();
  EXPECT_TRUE(start.WaitForErrors("window shown: Skylet - Login")) << start.ErrorsRead().toStdString();
  EXPECT_EQ(Text(WindowNames(runtime)), Text(records.value("windowNames").toObject()));
  EXPECT_EQ(start.Close(), 18);
  EXPECT_EQ(Text(WindowNames(runtime)), Text(records.value("windowNames").toObject()));
}

// The records file changed from outside while a window named A runs, in each form below; then a start of A's
// name with a display. The start asks the running windows: A answers, writes its entry back and shows the
// display, and the start ends 0. No start opens a second window that holds the name, and none goes on silently.
TEST(HandOverStart, ARunningWindowKeepsItsNameWhateverBecomesOfTheRecordsFile) {
  RunningWindow window("A");
  ASSERT_TRUE(window.started) << window.run.Errors().toStdString();
  const QString& machine = window.machine;
  const QString& runtime = window.runtime;
  TracedRun& named = window.run;
  const QString records = window.RecordsFile();
  const QString numberFile = window.NumberFile();
  const auto rewrite = [&](const std::function<void(QJsonObject&)>& change) {
    QJsonObject r = QJsonDocument::fromJson(ReadAll(records)).object();
    change(r);
    return platform::fs::WriteFileAtomic(records, QJsonDocument(r).toJson());
  };
  const auto names = [&](QJsonObject& r) { return r.value("windowNames").toObject(); };
  // The number file written over in place, as an editor or a script does: the window still holds its lock.
  const auto writeInPlace = [&](const QByteArray& contents) {
    QFile file(numberFile);
    return file.open(QIODevice::ReadWrite) && file.write(contents) == contents.size();
  };
  const QByteArray mark = ReadAll(numberFile);
  ASSERT_EQ(mark.trimmed().size(), 32) << mark.toStdString();
  const QJsonObject own = WindowNames(runtime).value("A").toObject();
  ASSERT_EQ(own.value("pid").toInteger(), named.Pid()) << Text(WindowNames(runtime));
  const struct {
    const char* form;
    std::function<bool()> change;
    const char* display;
  } cases[] = {
      {"removed", [&] { return QFile::remove(records); }, "bay2"},
      {"{}", [&] { return platform::fs::WriteFileAtomic(records, "{}"); }, "bay3"},
      {"no windowNames", [&] { return rewrite([](QJsonObject& r) { r.remove("windowNames"); }); }, "bay4"},
      {"the entry under another key",
       [&] {
         return rewrite([&](QJsonObject& r) {
           QJsonObject n = names(r);
           n["B"] = n.take("A");
           r["windowNames"] = n;
         });
       },
       "bay5"},
      {"its life changed by one digit",
       [&] {
         return rewrite([&](QJsonObject& r) {
           QJsonObject n = names(r);
           QJsonObject entry = n.value("A").toObject();
           QString life = entry.value("life").toString();
           life[0] = life[0] == u'0' ? u'1' : u'0';
           entry["life"] = life;
           n["A"] = entry;
           r["windowNames"] = n;
         });
       },
       "bay6"},
      {"the number file holding another mark", [&] { return writeInPlace("0123456789abcdef0123456789abcdef\n"); },
       "busbar"},
      {"torn", [&] { return platform::fs::WriteFileAtomic(records, R"({"windowNames": {"A")"); }, "line1"},
      {"0 bytes", [&] { return platform::fs::WriteFileAtomic(records, ""); }, "line2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.form);
    // Each form is made from the records as the window left them.
    ASSERT_TRUE(rewrite([&](QJsonObject& r) { r["windowNames"] = QJsonObject{{"A", own}}; }));
    ASSERT_TRUE(writeInPlace(mark));
    ASSERT_TRUE(c.change());
    TracedRun start(machine, runtime);
    ASSERT_TRUE(start.Start({"-windowname:A", Display(c.display)}));
    if (start.WaitForErrorsOrEnd("window shown:")) {
      ADD_FAILURE() << "a second window opened: " << start.ErrorsRead().right(300).toStdString();
      start.Close();
      continue;
    }
    EXPECT_EQ(start.Finish(), 0) << start.ErrorsRead().toStdString();
    EXPECT_TRUE(window.Shows(QString("(%1)").arg(c.display))) << WindowTitle(runtime, named.Pid()).toStdString();
    EXPECT_EQ(WindowNames(runtime).value("A").toObject().value("pid").toInteger(), named.Pid())
        << Text(WindowNames(runtime));
  }
  EXPECT_EQ(testenv::WindowPrograms(runtime), QList<qint64>{named.Pid()});
}

// What another process of the user can do to the session's files while a window named A runs: a one-byte
// read lock on A's number file (on the byte of A's mark, on byte 0, on both with the records removed), A's
// number file removed, and something other than a records file at the records' name (a FIFO, a link to
// /dev/zero, a link to a file elsewhere, a file beyond the records' bound). A start of A's name reaches A and
// ends 0; no start opens a second window that holds the name, none waits on the FIFO or reads the device, and the
// file a link names stays as it was. A whose number file went makes it again.
TEST(HandOverStart, NothingDoneToTheSessionFilesFromOutsideMovesARunningWindowsName) {
  RunningWindow window("A");
  ASSERT_TRUE(window.started) << window.run.Errors().toStdString();
  const QString& runtime = window.runtime;
  TracedRun& named = window.run;
  const QString records = window.RecordsFile();
  const QString numberFile = window.NumberFile();
  const QByteArray mark = ReadAll(numberFile).trimmed();
  ASSERT_EQ(mark.size(), 32) << mark.toStdString();
  const qint64 markByte = 1 + mark.left(12).toLongLong(nullptr, 16);
  // Descriptors of this process's locks, let go after each case.
  std::vector<int> held;
  const auto lockByte = [&](qint64 at) {
    const int fd = ::open(QFile::encodeName(numberFile).constData(), O_RDONLY | O_CLOEXEC);
    struct flock lock {};
    lock.l_type = F_RDLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = at;
    lock.l_len = 1;
    if (fd < 0 || ::fcntl(fd, F_OFD_SETLK, &lock) != 0) return false;
    held.push_back(fd);
    return true;
  };
  const QString elsewhere = testenv::NewScratchFolder("elsewhere") + "/kept.txt";
  const QByteArray kept = "not the records\n";
  ASSERT_TRUE(platform::fs::WriteFileAtomic(elsewhere, kept));
  const auto replaceRecords = [&](const std::function<bool()> make) { return QFile::remove(records) && make(); };
  const struct {
    const char* form;
    std::function<bool()> change;
    const char* display;
  } cases[] = {
      {"a read lock on the byte of its mark", [&] { return lockByte(markByte); }, "bay2"},
      {"a read lock on byte 0", [&] { return lockByte(0); }, "bay3"},
      {"read locks on both, the records removed",
       [&] { return lockByte(0) && lockByte(markByte) && QFile::remove(records); }, "bay4"},
      {"a FIFO at the records' name",
       [&] { return replaceRecords([&] { return ::mkfifo(QFile::encodeName(records).constData(), 0600) == 0; }); },
       "bay5"},
      {"a link to /dev/zero at the records' name",
       [&] { return replaceRecords([&] { return QFile::link("/dev/zero", records); }); }, "bay6"},
      {"a link to a file elsewhere at the records' name",
       [&] { return replaceRecords([&] { return QFile::link(elsewhere, records); }); }, "busbar"},
      {"100 MB of JSON at the records' name",
       [&] {
         QByteArray big = QJsonDocument(QJsonObject{{"windowNames", WindowNames(runtime)}}).toJson(QJsonDocument::Compact);
         big.chop(1);
         big += ",\"pad\":\"" + QByteArray(100 << 20, 'x') + "\"}";
         return platform::fs::WriteFileAtomic(records, big, platform::fs::Durability::Session);
       },
       "line1"},
      {"its number file removed", [&] { return QFile::remove(numberFile); }, "line2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.form);
    ASSERT_TRUE(c.change());
    TracedRun start(window.machine, runtime);
    ASSERT_TRUE(start.Start({"-windowname:A", Display(c.display)}));
    if (start.WaitForErrorsOrEnd("window shown:")) {
      ADD_FAILURE() << "a second window opened: " << start.ErrorsRead().right(300).toStdString();
      start.Close();
    } else {
      EXPECT_EQ(start.Finish(), 0) << start.ErrorsRead().right(600).toStdString();
      EXPECT_TRUE(window.Shows(QString("(%1)").arg(c.display))) << WindowTitle(runtime, named.Pid()).toStdString();
    }
    EXPECT_TRUE(window.Holds("A")) << Text(WindowNames(runtime));
    EXPECT_TRUE(QFileInfo(records).isFile() && !QFileInfo(records).isSymLink());
    EXPECT_LT(QFileInfo(records).size(), 1 << 20);
    for (const int fd : held) ::close(fd);
    held.clear();
  }
  EXPECT_EQ(ReadAll(elsewhere), kept);
  EXPECT_TRUE(testenv::WaitFor([&] { return ReadAll(numberFile).trimmed() == mark; }, kBoundMs)) << "made again";
  EXPECT_EQ(testenv::WindowPrograms(runtime), QList<qint64>{named.Pid()});
}

// A window named A is stopped and the records torn: a start of A's name asks the running windows, A does not
// answer, and the start takes the name, saying so, with a window of its own (S). A goes on: it learns that
// the name is S's now and lets it be, also at its end. The next start of the name hands over to S.
TEST(HandOverStart, AWindowThatLostItsNameLeavesItToTheWindowThatTookIt) {
  RunningWindow window("A");
  ASSERT_TRUE(window.started) << window.run.Errors().toStdString();
  const auto holder = [&] { return WindowNames(window.runtime).value("A").toObject().value("pid").toInteger(); };
  ASSERT_EQ(::kill(window.run.Pid(), SIGSTOP), 0);
  ASSERT_TRUE(platform::fs::WriteFileAtomic(window.runtime + "/instance-records.json", R"({"windowNames": {"A")"));
  TracedRun taker(window.machine, window.runtime);
  ASSERT_TRUE(taker.Start({"-windowname:A", Display("bay2")}));
  EXPECT_TRUE(taker.WaitForErrors(QString("corvane: -windowname:a: the windows of processes %1, which hold window "
                                          "names, did not answer within 5 s whether one holds this name (they are "
                                          "stopped or hang); this start takes it; the start goes on with a window of "
                                          "its own")
                                      .arg(window.run.Pid())))
      << taker.ErrorsRead().right(300).toStdString();
  EXPECT_TRUE(taker.WaitForErrors("window shown:")) << taker.ErrorsRead().toStdString();
  EXPECT_TRUE(testenv::WaitFor([&] { return holder() == taker.Pid(); }, kBoundMs)) << Text(WindowNames(window.runtime));
  ASSERT_EQ(::kill(window.run.Pid(), SIGCONT), 0);
  EXPECT_TRUE(window.run.WaitForErrors("the window name A is held by another window"))
      << window.run.Errors().right(300).toStdString();
  EXPECT_EQ(window.run.Close(), 18);
  EXPECT_EQ(holder(), taker.Pid()) << Text(WindowNames(window.runtime));
  TracedRun next(window.machine, window.runtime);
  ASSERT_TRUE(next.Start({"-windowname:A", Display("bay3")}));
  EXPECT_EQ(next.Finish(), 0) << next.ErrorsRead().toStdString();
  EXPECT_EQ(testenv::WindowPrograms(window.runtime), QList<qint64>{taker.Pid()});
  EXPECT_EQ(taker.Close(), 18);
}

// As many displays as a window keeps wait for it (here while it is not told): the next start is refused, says
// so and ends with 2 without a window of its own. With room for one more, a start's notice makes the window take
// all 10,000 at once (the start ends 0 once its own is taken); the window shows them one per turn of its loop,
// so a close meanwhile ends it long before it has shown them all.
TEST(HandOverStart, AWindowTakesItsWholeQueueAtOnceAnswersItsCloseMeanwhileAndRefusesBeyondItsBound) {
  RunningWindow window;
  ASSERT_TRUE(window.started) << window.run.Errors().toStdString();
  const QString records = window.runtime + "/instance-records.json";
  const auto queue = [&](int count) {
    QFile file(records);
    if (!file.open(QIODevice::ReadOnly)) return false;
    QJsonObject r = QJsonDocument::fromJson(file.readAll()).object();
    QJsonObject names = r.value("windowNames").toObject();
    QJsonObject entry = names.value("NORTH").toObject();
    QJsonArray waiting;
    for (int i = 0; i < count; ++i) {
      waiting.append(QJsonObject{{"from", QString("earlier-%1").arg(i)}, {"texts", QJsonArray{Display("bay2"), ""}}});
    }
    entry["handOvers"] = waiting;
    names["NORTH"] = entry;
    r["windowNames"] = names;
    return platform::fs::WriteFileAtomic(records, QJsonDocument(r).toJson(QJsonDocument::Compact));
  };
  const auto waiting = [&] {
    QFile file(records);
    if (!file.open(QIODevice::ReadOnly)) return qsizetype{-1};
    return QJsonDocument::fromJson(file.readAll())
        .object()
        .value("windowNames")
        .toObject()
        .value("NORTH")
        .toObject()
        .value("handOvers")
        .toArray()
        .size();
  };
  ASSERT_TRUE(queue(10000));
  {
    TracedRun refused(window.machine, window.runtime);
    ASSERT_TRUE(refused.Start({"-windowname:North", Display("bay3")}));
    EXPECT_EQ(refused.Finish(), 2);
    EXPECT_TRUE(refused.ErrorsRead().contains(
        "corvane: -windowname:north: as many displays as it keeps (10000, or 8 MiB of their texts) wait for the "
        "window that holds the name already: it refused this one; the start ends without a window of its own"))
        << refused.ErrorsRead().right(400).toStdString();
    EXPECT_FALSE(refused.ErrorsRead().contains("before ProcessShellCommand")) << "the start made a window of its own";
    EXPECT_EQ(waiting(), 10000);
  }
  ASSERT_TRUE(queue(9999));
  TracedRun last(window.machine, window.runtime);
  ASSERT_TRUE(last.Start({"-windowname:North", Display("bay3")}));
  EXPECT_EQ(last.Finish(), 0) << last.ErrorsRead().right(400).toStdString();
  EXPECT_EQ(waiting(), 0) << "all taken at once";
  EXPECT_TRUE(window.Shows("(bay2)"));
  EXPECT_EQ(window.run.Close(), 18);
  // Each turn that shows one traces what it took first (nothing, after the first).
  EXPECT_LT(window.run.ErrorsRead().count("(GetWindowNameMsgID), InstanceID from InstanceHandler"), 10000)
      << "it showed all before it closed";
}


// A window named B is stopped; a start of another name finds that name in no record and asks the windows that
// hold names once, in one wait for their answers (before the start-up lock and again under it it would wait
// twice), then takes the name with a window of its own and says why.
TEST(HandOverStart, AStartAsksTheWindowsThatHoldNamesOnce) {
  RunningWindow window("B");
  ASSERT_TRUE(window.started) << window.run.Errors().toStdString();
  ASSERT_EQ(::kill(window.run.Pid(), SIGSTOP), 0);
  TracedRun start(window.machine, window.runtime);
  QElapsedTimer took;
  took.start();
  ASSERT_TRUE(start.Start({"-windowname:C", Display("bay2")}));
  EXPECT_TRUE(start.WaitForErrors("window shown:")) << start.ErrorsRead().right(400).toStdString();
  std::printf("the start showed its window after %lld ms\n", static_cast<long long>(took.elapsed()));
  EXPECT_EQ(start.ErrorsRead().count("the windows that hold names are asked for C"), 1)
      << start.ErrorsRead().right(400).toStdString();
  EXPECT_TRUE(start.WaitForErrors(QString("the windows of processes %1, which hold window names, did not answer "
                                          "within 5 s")
                                      .arg(window.run.Pid())))
      << start.ErrorsRead().right(400).toStdString();
  ASSERT_EQ(::kill(window.run.Pid(), SIGCONT), 0);
  EXPECT_EQ(start.Close(), 18);
}

// A window named A is stopped; a start queues its display for A, and the records file goes before A took it. The
// start does not end 0 as if A had taken it: it says that its display went with the records, and opens it in a
// window of its own.
TEST(HandOverStart, AStartWhoseDisplayWentWithTheRecordsSaysSoAndShowsItItself) {
  RunningWindow window("A");
  ASSERT_TRUE(window.started) << window.run.Errors().toStdString();
  const QString records = window.runtime + "/instance-records.json";
  ASSERT_EQ(::kill(window.run.Pid(), SIGSTOP), 0);
  TracedRun start(window.machine, window.runtime);
  ASSERT_TRUE(start.Start({"-windowname:A", Display("bay2")}));
  EXPECT_TRUE(testenv::WaitFor(
      [&] { return !WindowNames(window.runtime).value("A").toObject().value("handOvers").toArray().isEmpty(); },
      kBoundMs));
  ASSERT_TRUE(QFile::remove(records));
  EXPECT_TRUE(start.WaitForErrorsOrEnd(
      "corvane: -windowname:a: the display went with the instance records, which were removed or written over from "
      "outside while the start waited, before the window that holds the name took it"))
      << start.ErrorsRead().right(600).toStdString();
  ASSERT_EQ(::kill(window.run.Pid(), SIGCONT), 0);
  EXPECT_TRUE(start.WaitForErrors("window shown:")) << start.ErrorsRead().right(400).toStdString();
  EXPECT_EQ(start.Close(), 18);
}

// The most a process keeps in memory at once, in kB (VmHWM).
qint64 PeakKb(qint64 pid) {
  QFile status(QString("/proc/%1/status").arg(pid));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').first().toLongLong();
  }
  return -1;
}

// A window shows what it took in the order it came, also 1,000 at once (all but one planted, the last by a
// start; MainFrameWndProcTest shows 10,000 behind a box), and one of 8 MiB, without keeping more in memory at
// once than a dozen copies of what it was handed.
TEST(HandOverStart, AWindowShowsWhatItTookInOrderWithinWhatItsSizeExplains) {
  RunningWindow window;
  ASSERT_TRUE(window.started) << window.run.Errors().toStdString();
  const QString records = window.runtime + "/instance-records.json";
  const auto plant = [&](const QJsonArray& queue) {
    QFile file(records);
    if (!file.open(QIODevice::ReadOnly)) return false;
    QJsonObject r = QJsonDocument::fromJson(file.readAll()).object();
    QJsonObject names = r.value("windowNames").toObject();
    QJsonObject entry = names.value("NORTH").toObject();
    entry["handOvers"] = queue;
    names["NORTH"] = entry;
    r["windowNames"] = names;
    return platform::fs::WriteFileAtomic(records, QJsonDocument(r).toJson(QJsonDocument::Compact));
  };
  const struct {
    const char* what;
    int planted;
    qsizetype size;  // of each planted display's name
  } cases[] = {{"1,000", 999, 0}, {"8 MiB", 1, (8 << 20) - 64}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QJsonArray queue;
    QStringList shown;
    for (int i = 0; i < c.planted; ++i) {
      const QString name = c.size == 0 ? QString("gone%1").arg(i) : QString(c.size, u'g');
      // Planted without the start that would wait for each (the window leaves no mark of them).
      queue.append(QJsonObject{{"texts", QJsonArray{Display(name), ""}}});
      if (c.size == 0) shown << "message box: " + Display(name) + " was not found.";
    }
    const qint64 before = PeakKb(window.run.Pid());
    ASSERT_TRUE(plant(queue));
    TracedRun last(window.machine, window.runtime);
    ASSERT_TRUE(last.Start({"-windowname:North", Display(c.size == 0 ? "bay3" : "bay2")}));
    EXPECT_EQ(last.Finish(), 0) << last.ErrorsRead().right(400).toStdString();
    EXPECT_TRUE(window.Shows(c.size == 0 ? "(bay3)" : "(bay2)"))
        << WindowTitle(window.runtime, window.run.Pid()).toStdString();
    const qint64 peak = PeakKb(window.run.Pid());
    std::printf("%s: peak RSS %lld kB before, %lld kB after\n", c.what, static_cast<long long>(before),
                static_cast<long long>(peak));
    // The window keeps no more at once than a dozen copies of what it was handed (as UTF-16), and 64 MiB.
    EXPECT_LT(peak - before, 12 * 2 * c.size / 1024 + 64 * 1024);
    // The window's standard error may still hold the last boxes' lines when its title says the display shows.
    if (!shown.isEmpty()) {
      EXPECT_TRUE(window.run.WaitForErrors(shown.last()));
    }
    QString errors = window.run.Errors();
    qsizetype at = 0;
    for (const QString& line : shown) {
      at = errors.indexOf(line, at);
      ASSERT_GE(at, 0) << line.toStdString();
    }
  }
  EXPECT_EQ(window.run.Close(), 18);
}

}  // namespace
