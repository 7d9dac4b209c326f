// The demo installation on the first start: copied once, the user's copy kept, an interrupted copy redone,
// the copy's own files synced before it is put in use, drive C: mapped without overriding the user's drive
// table.

#include "app/DemoInstall.h"

#include "foundation/IniFileHandle.h"
#include "layout/LayoutHandling.h"
#include "platform/core/PlatformConfig.h"
#include "platform/fs/AtomicFile.h"
#include "platform/fs/PathMap.h"
#include "platform/profile/IniFileStore.h"
#include "platform/profile/Profile.h"
#include "platform/registry/Registry.h"
#include "OtherUser.h"
#include "ChildRoles.h"
#include "TestEnv.h"
#include "StderrCapture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <QDirIterator>

#include <atomic>
#include <climits>
#include <cstdio>
#include <memory>
#include <mutex>
#include <vector>

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

// What goes to the disk, seen from inside this program: while a recording runs, each sync and rename the
// process makes is noted in its order and then made by the C library as always.
namespace diskcalls {

struct Call {
  std::string name;
  std::string path;  // the file synced, the file renamed
  std::string to;    // the new name of a rename
};

std::atomic<bool> g_recording{false};
std::mutex g_mutex;
std::vector<Call> g_calls;

void Note(const char* name, std::string path, std::string to = std::string()) {
  if (!g_recording) return;
  std::lock_guard<std::mutex> lock(g_mutex);
  g_calls.push_back(Call{name, std::move(path), std::move(to)});
}

std::string PathOf(int fd) {
  char buffer[PATH_MAX];
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t n = ::readlink(link.c_str(), buffer, sizeof buffer);
  return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
}

template <typename Function>
Function Next(const char* name) {
  return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

void Start() {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_calls.clear();
  g_recording = true;
}

std::vector<Call> Stop() {
  g_recording = false;
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_calls;
}

}  // namespace diskcalls

extern "C" int fsync(int fd) {
  if (diskcalls::g_recording) diskcalls::Note("fsync", diskcalls::PathOf(fd));
  static const auto next = diskcalls::Next<int (*)(int)>("fsync");
  return next(fd);
}

extern "C" int fdatasync(int fd) {
  if (diskcalls::g_recording) diskcalls::Note("fdatasync", diskcalls::PathOf(fd));
  static const auto next = diskcalls::Next<int (*)(int)>("fdatasync");
  return next(fd);
}

extern "C" int syncfs(int fd) __THROW {
  if (diskcalls::g_recording) diskcalls::Note("syncfs", diskcalls::PathOf(fd));
  static const auto next = diskcalls::Next<int (*)(int)>("syncfs");
  return next(fd);
}

extern "C" void sync() __THROW {
  diskcalls::Note("sync", std::string());
  static const auto next = diskcalls::Next<void (*)()>("sync");
  next();
}

extern "C" int rename(const char* from, const char* to) __THROW {
  if (diskcalls::g_recording) diskcalls::Note("rename", from, to);
  static const auto next = diskcalls::Next<int (*)(const char*, const char*)>("rename");
  return next(from, to);
}

// One start of the program: argv = demo folder, machine folder.
TESTENV_CHILD_ROLE(ensureDemo) {
  if (argc < 2) return 2;
  CDemoInstall install(QString::fromLocal8Bit(argv[0]), QString::fromLocal8Bit(argv[1]));
  return install.Ensure(nullptr) ? 0 : 1;
}

// A first start as the user makes it, in the user's data folder with the usual umask: the demo copy, a
// registry value and a new settings file. argv = demo folder, settings file (a program path).
TESTENV_CHILD_ROLE(firstStart) {
  if (argc < 2) return 2;
  ::umask(022);
  CDemoInstall install(QString::fromLocal8Bit(argv[0]), platform::MachineFolder());
  if (!install.Ensure(nullptr)) return 3;
  HKEY key = nullptr;
  DWORD disposition = 0;
  if (RegCreateKeyEx(HKEY_CURRENT_USER, u"Software\\Skylet", 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                     nullptr, &key, &disposition) != ERROR_SUCCESS)
    return 4;
  const DWORD one = 1;
  const LONG set = RegSetValueEx(key, u"FirstStart", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), sizeof one);
  RegCloseKey(key);
  if (set != ERROR_SUCCESS) return 5;
  const CString settings = CString(QString::fromLocal8Bit(argv[1]));
  return WritePrivateProfileString(u"STARTUP", u"First", u"1", settings) ? 0 : 6;
}

// Reads a file; 0 when it could be read, 1 when it was refused.
TESTENV_CHILD_ROLE(readFile) {
  if (argc < 1) return 2;
  QFile file(QString::fromLocal8Bit(argv[0]));
  return file.open(QIODevice::ReadOnly) ? 0 : 1;
}

namespace {

QByteArray ReadFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteFile(const QString& path, const QByteArray& data) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
  f.write(data);
}

// The partial copies in the machine folder and the files their copiers hold.
QStringList PartialCopies(const QString& machine) {
  return QDir(machine).entryList({"*.partial", platform::fs::TemporaryPrefix("demo") + "*"},
                                 QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

class DemoInstallTest : public ::testing::Test {
 protected:
  void SetUp() override {
    demo = testenv::NewScratchFolder("demo");
    machine = testenv::NewScratchFolder("machine");
    WriteFile(demo + "/drive_c/kn/apl/DEMO/PICT/station.v", "CORVANE-DISPLAY 1\n");
    WriteFile(demo + "/drive_c/kn/sa_pax/defaults/misc/Corvane.ini",
              "[STARTUP]\r\nStartupPicture=C:\\kn\\apl\\DEMO\\PICT\\station.v\r\n");
    WriteFile(demo + "/basesystem/system.cfg", "[system]\n");
    QDir().mkpath(demo + "/drive_c/kn/temp");  // empty folders are part of the installation too
  }

  QString demo;
  QString machine;
};

TEST_F(DemoInstallTest, FirstStartCopiesTheWholeDemoAndMapsDriveCToTheCopy) {
  CDemoInstall install(demo, machine);
  QString error;
  ASSERT_TRUE(install.Ensure(&error)) << error.toStdString();
  EXPECT_TRUE(install.Copied());
  EXPECT_EQ(install.DriveCFolder(), machine + "/demo/drive_c");
  EXPECT_EQ(install.BaseSystemFolder(), machine + "/demo/basesystem");
  EXPECT_EQ(ReadFile(install.DriveCFolder() + "/kn/apl/DEMO/PICT/station.v"), "CORVANE-DISPLAY 1\n");
  EXPECT_EQ(ReadFile(install.BaseSystemFolder() + "/system.cfg"), "[system]\n");
  EXPECT_TRUE(QFileInfo(install.DriveCFolder() + "/kn/temp").isDir());
  // Named relative to the machine folder: the folder copied or moved elsewhere uses its own copy.
  EXPECT_EQ(ReadFile(machine + "/drives"), "C: demo/drive_c\n");
  EXPECT_TRUE(PartialCopies(machine).isEmpty());
}

// The build's generated files (the icons) join the copy; where the demo holds the same file, the demo's wins.
// A missing overlay folder is no error: the demo alone is copied.
TEST_F(DemoInstallTest, OverlayFilesJoinTheCopyAndTheDemosOwnFilesWin) {
  const QString overlay = testenv::NewScratchFolder("overlay");
  WriteFile(overlay + "/drive_c/kn/sa_pax/defaults/icons/Open.ico", "icon");
  WriteFile(overlay + "/drive_c/kn/apl/DEMO/PICT/station.v", "generated");
  CDemoInstall install(demo, machine, overlay);
  QString error;
  ASSERT_TRUE(install.Ensure(&error)) << error.toStdString();
  EXPECT_EQ(ReadFile(install.DriveCFolder() + "/kn/sa_pax/defaults/icons/Open.ico"), "icon");
  EXPECT_EQ(ReadFile(install.DriveCFolder() + "/kn/apl/DEMO/PICT/station.v"), "CORVANE-DISPLAY 1\n");

  const QString otherMachine = testenv::NewScratchFolder("machine");
  CDemoInstall withoutOverlay(demo, otherMachine, overlay + "/missing");
  ASSERT_TRUE(withoutOverlay.Ensure(&error)) << error.toStdString();
  EXPECT_TRUE(QFileInfo::exists(withoutOverlay.DriveCFolder() + "/kn/apl/DEMO/PICT/station.v"));
  EXPECT_FALSE(QFileInfo::exists(withoutOverlay.DriveCFolder() + "/kn/sa_pax/defaults/icons"));
}

// What a first start leaves in the user's data folder is the user's alone: folders 0700, files 0600,
// whatever the umask; another local user can read none of it. Run as root, the start runs as one
// unprivileged user and the reads as another.
TEST(DemoInstallFirstStartTest, LeavesTheUsersFilesToTheUserAlone) {
  const bool twoUsers = testenv::CanActAsOtherUsers();
  const uid_t user = twoUsers ? testenv::kUserA : ::getuid();
  testenv::UserFolder home(user);
  ASSERT_FALSE(home.Path().isEmpty());
  // The demo to copy, readable by the user (made by this process, with its own umask).
  const QString demo = home.Path() + "/demo-source";
  WriteFile(demo + "/drive_c/kn/apl/DEMO/PICT/station.v", "CORVANE-DISPLAY 1\n");
  WriteFile(demo + "/drive_c/kn/temp/keep.txt", "");
  WriteFile(demo + "/basesystem/users.cfg", "[user OPERATOR]\nsalt = 00\nhash = 00\n");
  const QString dataHome = home.Path() + "/data";
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove("CORVANE_MACHINE_DIR");
  env.insert("XDG_DATA_HOME", dataHome);
  env.insert("HOME", home.Path());
  ASSERT_EQ(testenv::RunChildAs(user, {"firstStart", demo, "C:\\kn\\temp\\first.ini"}, env), 0);

  const QString machine = dataHome + "/corvane/machine";
  struct Expected {
    QString path;
    mode_t mode;
  };
  const Expected expected[] = {
      {dataHome, 0700},
      {dataHome + "/corvane", 0700},
      {machine, 0700},
      {machine + "/drives", 0600},
      {machine + "/demo", 0700},
      {machine + "/demo/basesystem", 0700},
      {machine + "/demo/basesystem/users.cfg", 0600},
      {machine + "/demo/drive_c/kn/apl/DEMO/PICT/station.v", 0600},
      {machine + "/registry/HKCU.json", 0600},
      {machine + "/demo/drive_c/kn/temp/first.ini", 0600},
  };
  for (const Expected& e : expected) {
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(e.path).constData(), &st), 0) << e.path.toStdString();
    EXPECT_EQ(st.st_mode & 07777, e.mode) << e.path.toStdString();
    EXPECT_EQ(st.st_uid, user) << e.path.toStdString();
  }
  if (!twoUsers) return;  // the second user's part needs root
  // The home folder stands open to others, as many are: the data folders themselves must keep them out.
  ASSERT_EQ(::chmod(QFile::encodeName(home.Path()).constData(), 0755), 0);
  for (const QString& file : {machine + "/demo/basesystem/users.cfg", machine + "/registry/HKCU.json"})
    EXPECT_EQ(testenv::RunChildAs(testenv::kUserB, {"readFile", file}, env), 1) << file.toStdString();
}

// The copy is on the disk before its name says it is complete, so that a crash cannot leave a half copy in
// use: each of its files and folders, the overlay's included, is synced before the rename that puts it in
// place. Only the copy is: a sync of the whole file system would wait for every other program's unwritten
// data as well.
TEST_F(DemoInstallTest, EachFileAndFolderOfTheCopyIsSyncedBeforeItIsPutInUseAndNothingElseIs) {
  for (int i = 0; i < 40; ++i) WriteFile(demo + QString("/drive_c/kn/bulk/file%1.txt").arg(i), "x");
  const QString overlay = testenv::NewScratchFolder("overlay");
  WriteFile(overlay + "/drive_c/kn/sa_pax/defaults/icons/Open.ico", "icon");
  CDemoInstall install(demo, machine, overlay);
  QString error;
  diskcalls::Start();
  const bool ensured = install.Ensure(&error);
  const std::vector<diskcalls::Call> calls = diskcalls::Stop();
  ASSERT_TRUE(ensured) << error.toStdString();

  const std::string copy = QFile::encodeName(install.CopyFolder()).toStdString();
  std::size_t renamed = 0;
  while (renamed < calls.size() && !(calls[renamed].name == "rename" && calls[renamed].to == copy)) ++renamed;
  ASSERT_LT(renamed, calls.size()) << "the copy was put in place by a rename";
  // The names the copy's files and folders had before the rename, as the system gives them.
  const QString partial = QFileInfo(machine).canonicalFilePath() + "/" +
                          QFileInfo(QFile::decodeName(calls[renamed].path.c_str())).fileName();
  std::vector<std::string> wanted = {QFile::encodeName(partial).toStdString()};
  QDirIterator it(install.CopyFolder(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext())
    wanted.push_back(QFile::encodeName(partial + it.next().mid(install.CopyFolder().size())).toStdString());
  ASSERT_GT(wanted.size(), 45u);
  std::string unsynced;
  for (const std::string& path : wanted) {
    bool synced = false;
    for (std::size_t i = 0; i < renamed && !synced; ++i) synced = calls[i].name == "fsync" && calls[i].path == path;
    if (!synced) unsynced += "\n" + path;
  }
  EXPECT_TRUE(unsynced.empty()) << "not synced before the copy was put in use:" << unsynced;
  for (const diskcalls::Call& call : calls)
    EXPECT_TRUE(call.name != "syncfs" && call.name != "sync") << call.name << " " << call.path;
}

TEST_F(DemoInstallTest, LaterStartKeepsTheUsersCopyAsItIs) {
  CDemoInstall first(demo, machine);
  ASSERT_TRUE(first.Ensure(nullptr));
  const QString copy = first.DriveCFolder();
  WriteFile(copy + "/kn/apl/DEMO/PICT/station.v", "changed by the user");
  WriteFile(copy + "/kn/apl/DEMO/PICT/mine.v", "added by the user");
  ASSERT_TRUE(QFile::remove(first.BaseSystemFolder() + "/system.cfg"));
  WriteFile(demo + "/drive_c/kn/new-in-the-source.txt", "new");

  CDemoInstall second(demo, machine);
  QString error;
  ASSERT_TRUE(second.Ensure(&error)) << error.toStdString();
  EXPECT_FALSE(second.Copied());
  EXPECT_EQ(ReadFile(copy + "/kn/apl/DEMO/PICT/station.v"), "changed by the user");
  EXPECT_EQ(ReadFile(copy + "/kn/apl/DEMO/PICT/mine.v"), "added by the user");
  EXPECT_FALSE(QFileInfo::exists(second.BaseSystemFolder() + "/system.cfg"));
  EXPECT_FALSE(QFileInfo::exists(copy + "/kn/new-in-the-source.txt"));
}

// A copy made from a demo whose settings template had no history section: the next start gives the copy's
// template and each user's settings file made from it the demo's section, so that visited displays are
// kept; everything else in those files, and the application's own settings file, stay as they were.
TEST_F(DemoInstallTest, ACopyFromAnOlderDemoGetsTheHistorySectionForItsUsers) {
  const QString oldTemplate = "[STARTUP]\r\nStartupPicture=C:\\kn\\apl\\DEMO\\PICT\\station.v\r\n";
  CDemoInstall first(demo, machine);
  ASSERT_TRUE(first.Ensure(nullptr));
  const QString copy = first.DriveCFolder();
  const QString par = copy + "/kn/apl/DEMO/par";
  // The users' files as the program writes them (UTF-16 with byte-order mark); one user has the section.
  auto utf16 = [](const QString& text) {
    QByteArray bytes("\xFF\xFE");
    bytes.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    return bytes;
  };
  WriteFile(par + "/OPERATOR/Corvane.ini", utf16("[INI_INDEX]\r\nCorvaneIniFileRunningIndex=114\r\n[MINE]\r\nKey=kept\r\n"));
  WriteFile(par + "/ENGINEER/Corvane.ini", utf16("[HISTORYNAV]\r\nOwn1=bay3.v\r\n"));
  WriteFile(par + "/apl/Corvane.ini", "[FILEVIEW]\r\nUpdateRate=250\r\n");
  const QByteArray engineer = ReadFile(par + "/ENGINEER/Corvane.ini");
  const QByteArray application = ReadFile(par + "/apl/Corvane.ini");
  // The newer demo seeds the section.
  WriteFile(demo + "/drive_c/kn/sa_pax/defaults/misc/Corvane.ini",
            (oldTemplate + "[HISTORYNAV]\r\nDisplay1=\r\nDisplay2=\r\n").toUtf8());

  CDemoInstall second(demo, machine);
  ASSERT_TRUE(second.Ensure(nullptr));
  EXPECT_FALSE(second.Copied());
  const QString operatorFile = par + "/OPERATOR/Corvane.ini";
  QStringList keys;
  auto slotNames = [&](const QString& file) {
    DWORD error = 0;
    const auto document = platform::profile::IniFileStore::Instance().Load(file, &error);
    keys.clear();
    return document && document->KeyNames("HISTORYNAV", &keys) ? keys : QStringList({"<none>"});
  };
  EXPECT_EQ(slotNames(operatorFile), QStringList({"Display1", "Display2"}));
  EXPECT_EQ(slotNames(copy + "/kn/sa_pax/defaults/misc/Corvane.ini"), QStringList({"Display1", "Display2"}));
  EXPECT_TRUE(ReadFile(operatorFile).startsWith("\xFF\xFE")) << "still UTF-16";
  {
    DWORD error = 0;
    QString value;
    const auto document = platform::profile::IniFileStore::Instance().Load(operatorFile, &error);
    ASSERT_TRUE(document && document->FindValue(u"MINE", u"Key", &value));
    EXPECT_EQ(value, "kept");
  }
  EXPECT_EQ(ReadFile(par + "/ENGINEER/Corvane.ini"), engineer) << "a user's own section stays as it is";
  EXPECT_EQ(ReadFile(par + "/apl/Corvane.ini"), application) << "the application's file is no user's";

  // The settings code keeps the operator's visited displays in the slots now (the drive letter goes).
  platform::fs::SetDrive(u'C', copy);
  CLayoutHandling layout;
  CIniFileHandle ini;
  layout.m_pIniFileHandle = &ini;
  const CString settings(u"C:\\kn\\apl\\DEMO\\par\\OPERATOR\\Corvane.ini");
  EXPECT_TRUE(layout.GetIniFileHandling().UpdateHistoryNavItemsIniVals(u"C:\\kn\\apl\\DEMO\\PICT\\bay1.v", settings));
  std::vector<CString> names, values;
  layout.GetIniFileHandling().GetHistoryNavFileNamesIniVals(names, values, settings);
  EXPECT_EQ(values, std::vector<CString>({u"\\kn\\apl\\DEMO\\PICT\\bay1.v", u""}));
  platform::fs::ReloadDriveTable();
}

// A copy goes on while its copier holds the file beside its folder (in whatever process or pid namespace);
// a copier that was killed holds nothing, and its half copy is removed and redone.
TEST_F(DemoInstallTest, CopyLeftByAnInterruptedStartIsRedoneButOneInProgressIsLeftAlone) {
  const QString mark = machine + "/" + platform::fs::TemporaryPrefix("demo");
  // Left by a killed copier: its file is held by nobody, or is gone already (a write's clean-up took it).
  const QString dead = mark + "Killed";
  WriteFile(dead, "");
  WriteFile(dead + ".partial/drive_c/kn/half.txt", "half");
  const QString markGone = mark + "NoFile.partial";
  WriteFile(markGone + "/drive_c/kn/half.txt", "half");
  // A copy in progress.
  QByteArray running;
  const int copier = platform::fs::CreateTemporaryBeside(QFile::encodeName(machine + "/demo"), &running);
  ASSERT_GE(copier, 0);
  WriteFile(QFile::decodeName(running) + ".partial/drive_c/kn/busy.txt", "busy");

  CDemoInstall install(demo, machine);
  QString error;
  ASSERT_TRUE(install.Ensure(&error)) << error.toStdString();
  EXPECT_TRUE(install.Copied());
  EXPECT_FALSE(QFileInfo::exists(dead));
  EXPECT_FALSE(QFileInfo::exists(dead + ".partial"));
  EXPECT_FALSE(QFileInfo::exists(markGone));
  EXPECT_TRUE(QFileInfo::exists(QFile::decodeName(running) + ".partial/drive_c/kn/busy.txt"));
  EXPECT_TRUE(QFileInfo::exists(QFile::decodeName(running)));
  EXPECT_FALSE(QFileInfo::exists(install.DriveCFolder() + "/kn/half.txt"));
  EXPECT_TRUE(QFileInfo::exists(install.DriveCFolder() + "/kn/apl/DEMO/PICT/station.v"));
  EXPECT_EQ(PartialCopies(machine).size(), 2) << "only the running copy's folder and file";
  ::close(copier);
}

// The user's own lines stay as they are; a missing C: is added, and the line an older version wrote for its
// own copy (its absolute path: of this machine folder or of another machine folder of the program, whose table
// names its own copy) is written relative. Any other folder of that name, a demo installation elsewhere or a
// folder whose table maps C: elsewhere, is the user's. One whose folder is missing (a moved home, a drive not
// mounted yet) is read as this machine folder's copy at that start, and stays as written. Every drive whose folder
// is missing is told once, by its letter and folder, with what the start does instead, and it is named as the
// cause when the start fails; a window the start starts (which inherits its environment) does not tell it again.
// In the texts "%M" stands for the machine folder and "%O" for another folder, which holds the files `other` lists.
TEST_F(DemoInstallTest, DriveTableOfTheUserIsKeptAndOnlyTheCopysDriveCIsWritten) {
  struct Case {
    const char* name;
    QByteArray before;
    QByteArray after;  // empty: as before
    std::vector<std::pair<const char*, QByteArray>> other;
    const char* missing;  // the drives told as missing; "c": C: read from the machine folder's own copy
  };
  const QByteArray other = "D: /data/other";
  const QByteArray otherCopy = "C: %O/demo/drive_c\n";
  const std::pair<const char*, QByteArray> display{"demo/drive_c/kn/apl/DEMO/PICT/station.v", "CORVANE-DISPLAY 1\n"};
  const std::vector<Case> cases = {
      {"user maps C: elsewhere", "C: /data/mine\n" + other + "\n", "", {}, "CD"},
      {"lower-case letter", "c: /data/mine\n", "", {}, "C"},
      {"relative already", "# mine\nC: demo/drive_c\n", "", {}, ""},
      {"no C:, no final line break", other, other + "\nC: demo/drive_c\n", {}, "D"},
      {"comment only", "# C: /not/this\n", "# C: /not/this\nC: demo/drive_c\n", {}, ""},
      {"older table of a moved home, or a drive not mounted yet",
       other + "\nC: /home/was/.local/share/corvane/machine/demo/drive_c\n# end\n", "", {}, "cD"},
      {"a later line of a drive is the one read", "C: /data/mine\nC: demo/drive_c\n", "", {}, ""},
      {"older table naming this machine folder's copy", "C: %M/demo/drive_c\n", "C: demo/drive_c\n", {}, ""},
      {"a demo installation elsewhere", otherCopy, "", {display, {"demo/basesystem/system.cfg", "[system]\n"}}, ""},
      {"a folder whose table maps C: elsewhere", otherCopy, "", {display, {"drives", "C: /data/mine\n"}}, ""},
      {"another machine folder of the program", otherCopy, "C: demo/drive_c\n",
       {display, {"drives", "C: demo/drive_c\n"}}, ""},
      {"another machine folder, its table older too", otherCopy, "C: demo/drive_c\n",
       {display, {"drives", otherCopy}}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    qunsetenv("CORVANE_MISSING_DRIVES_TOLD");
    const QString m = testenv::NewScratchFolder("machine");
    const QString o = testenv::NewScratchFolder("other");
    const auto fill = [&](QByteArray text) {
      return text.replace("%M", QFile::encodeName(m)).replace("%O", QFile::encodeName(o));
    };
    for (const auto& [name, content] : c.other) WriteFile(o + "/" + name, fill(content));
    WriteFile(m + "/drives", fill(c.before));
    CDemoInstall install(demo, m);
    testenv::StderrCapture capture;
    ASSERT_TRUE(install.Ensure(nullptr));
    install.TellMissingDrives();
    install.TellMissingDrives();  // as the window the start starts
    const QString said = capture.Text();
    EXPECT_EQ(ReadFile(m + "/drives"), fill(c.after.isEmpty() ? c.before : c.after));
    const QString missing(c.missing);
    const QString table = QString("corvane: the drive table \"%1/drives\" names for ").arg(m);
    EXPECT_EQ(said.count(table), missing.size()) << "one line a drive, once: " << said.toStdString();
    EXPECT_EQ(said.count("C: the folder \"/data/mine\", which is missing: nothing on C: can be read"),
              missing.contains('C') ? 1 : 0)
        << said.toStdString();
    EXPECT_EQ(said.count("D: the folder \"/data/other\", which is missing: nothing on D: can be read"),
              missing.contains('D') ? 1 : 0)
        << said.toStdString();
    EXPECT_EQ(said.count("which is missing: this start uses the machine folder's own copy \"" + install.DriveCFolder()),
              missing.contains('c') ? 1 : 0)
        << said.toStdString();
    // The cause a failed start names: the drives nothing stands in for.
    const QString cause = CDemoInstall::MissingDrivesCause(m);
    EXPECT_EQ(cause.contains("drive C: names the folder \"/data/mine\", which is missing"), missing.contains('C'));
    EXPECT_EQ(cause.contains("drive D: names the folder \"/data/other\", which is missing"), missing.contains('D'));
    EXPECT_FALSE(cause.contains("/home/was/")) << "the start reads C: from its own copy";
  }
  qunsetenv("CORVANE_MISSING_DRIVES_TOLD");
  const QString m = testenv::NewScratchFolder("machine");
  platform::fs::DriveTableEntry entry;
  ASSERT_TRUE(platform::fs::ReadDriveTableLine("C: /home/was/.local/share/corvane/machine/demo/drive_c", m, &entry));
  EXPECT_EQ(entry.folder, CDemoInstall(demo, m).DriveCFolder()) << "a start uses this machine folder's copy";
  EXPECT_FALSE(entry.olderOwnCopy) << "nothing shows the line to be the program's";
}

TEST_F(DemoInstallTest, MissingOrIncompleteDemoIsAnErrorAndLeavesNothingBehind) {
  const QString incomplete = testenv::NewScratchFolder("incomplete");
  WriteFile(incomplete + "/drive_c/kn/x.txt", "x");  // no basesystem
  for (const QString& source : {machine + "/does-not-exist", incomplete}) {
    const QString m = testenv::NewScratchFolder("machine");
    CDemoInstall install(source, m);
    QString error;
    EXPECT_FALSE(install.Ensure(&error));
    EXPECT_TRUE(error.contains(source)) << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(install.CopyFolder()));
    EXPECT_TRUE(PartialCopies(m).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(m + "/drives"));
  }
}

// A file that cannot be read, in the demo or in the overlay, fails the start after other files were copied:
// no copy is taken for complete and none is left half made; the next start copies again.
TEST_F(DemoInstallTest, CopyThatFailsPartWayLeavesNoHalfDemo) {
  for (int i = 0; i < 20; ++i) WriteFile(demo + QString("/drive_c/kn/bulk/file%1.txt").arg(i), "x");
  const QString overlay = testenv::NewScratchFolder("overlay");
  WriteFile(overlay + "/drive_c/kn/icons/a.ico", "icon");
  for (const QString& broken : {demo + "/drive_c/kn/bulk/unreadable", overlay + "/drive_c/kn/icons/unreadable"}) {
    ASSERT_TRUE(QFile::link(broken + "-target-is-missing", broken));
    const QString m = testenv::NewScratchFolder("machine");
    CDemoInstall install(demo, m, overlay);
    QString error;
    EXPECT_FALSE(install.Ensure(&error)) << broken.toStdString();
    EXPECT_TRUE(error.contains("unreadable")) << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(install.CopyFolder()));
    EXPECT_TRUE(PartialCopies(m).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(m + "/drives"));
    ASSERT_TRUE(QFile::remove(broken));
    EXPECT_TRUE(install.Ensure(&error)) << error.toStdString();
    EXPECT_EQ(ReadFile(install.DriveCFolder() + "/kn/icons/a.ico"), "icon");
  }
}

TEST_F(DemoInstallTest, StartsAtTheSameTimeEndWithOneCompleteCopyAndOneDriveEntry) {
  for (int i = 0; i < 50; ++i) WriteFile(demo + QString("/drive_c/kn/bulk/file%1.txt").arg(i), QByteArray(4096, 'x'));
  std::vector<std::unique_ptr<QProcess>> starts;
  for (int i = 0; i < 4; ++i) {
    starts.push_back(std::make_unique<QProcess>());
    starts.back()->start(testenv::SelfPath(), {"--child", "ensureDemo", demo, machine});
  }
  for (auto& p : starts) {
    ASSERT_TRUE(p->waitForFinished(60000));
    EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p->exitCode(), 0);
  }
  CDemoInstall install(demo, machine);
  EXPECT_EQ(QDir(install.DriveCFolder() + "/kn/bulk").entryList(QDir::Files).size(), 50);
  EXPECT_TRUE(QFileInfo::exists(install.BaseSystemFolder() + "/system.cfg"));
  EXPECT_TRUE(PartialCopies(machine).isEmpty());
  EXPECT_EQ(ReadFile(machine + "/drives"), "C: demo/drive_c\n");
}

TEST_F(DemoInstallTest, StartDisplayIsTheArgumentElseTheTemplatesStartPictureElseTheStationOverview) {
  const QString savedMachine = platform::MachineFolder();
  platform::SetMachineFolder(machine);
  platform::fs::ReloadDriveTable();
  CDemoInstall install(demo, machine);
  ASSERT_TRUE(install.Ensure(nullptr));

  EXPECT_EQ(install.StartDisplay("C:\\kn\\apl\\DEMO\\PICT\\bay1.v"), CString(u"C:\\kn\\apl\\DEMO\\PICT\\bay1.v"));
  EXPECT_EQ(install.StartDisplay("/abs/bay2.v"), CString(u"/abs/bay2.v"));
  EXPECT_EQ(install.StartDisplay("rel/bay2.v"), CString(QDir::current().absoluteFilePath("rel/bay2.v")));
  EXPECT_EQ(install.StartDisplay(QString()), CString(u"C:\\kn\\apl\\DEMO\\PICT\\station.v"));

  WriteFile(install.DriveCFolder() + "/kn/sa_pax/defaults/misc/Corvane.ini",
            "[STARTUP]\r\nStartupPicture=C:\\kn\\apl\\DEMO\\PICT\\busbar.v\r\n");
  EXPECT_EQ(install.StartDisplay(QString()), CString(u"C:\\kn\\apl\\DEMO\\PICT\\busbar.v"));
  ASSERT_TRUE(QFile::remove(install.DriveCFolder() + "/kn/sa_pax/defaults/misc/Corvane.ini"));
  EXPECT_EQ(install.StartDisplay(QString()), CString(u"C:\\kn\\apl\\DEMO\\PICT\\station.v"));

  platform::SetMachineFolder(savedMachine);
  platform::fs::ReloadDriveTable();
}

}  // namespace
