#include "OtherUser.h"

#include "TestEnv.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

#include <sys/stat.h>
#include <unistd.h>

namespace testenv {

bool CanActAsOtherUsers() { return ::geteuid() == 0 && !QStandardPaths::findExecutable("setpriv").isEmpty(); }

UserFolder::UserFolder(uid_t uid, mode_t mode) {
  QByteArray pattern = QFile::encodeName(QDir::tempPath() + "/corvane-user-XXXXXX");
  if (!::mkdtemp(pattern.data())) return;
  m_path = QFile::decodeName(pattern);
  if (::geteuid() == 0 && ::chown(pattern.constData(), uid, uid) != 0) m_path.clear();
  if (!m_path.isEmpty()) ::chmod(pattern.constData(), mode);
}

UserFolder::~UserFolder() {
  if (!m_path.isEmpty()) QDir(m_path).removeRecursively();
}

namespace {

// The test program as other users start it. The checkout and its build folder may lie where only their
// owner may enter (a clone in root's home folder), so the program gets a place of its own that every user
// may enter: a folder of root's in the system's temporary folder, made once per test program and removed at
// its end. The program is all a child needs from there: its texts, dialogs and layouts are built into it,
// and every test makes its files in folders of its own.
constexpr QFile::Permissions kEveryoneRuns = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                             QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
constexpr QFile::Permissions kEveryoneReads =
    QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;

// The folder of root's in the system's temporary folder that every user may enter, made once per test
// program and removed at its end; empty when it cannot be made.
QString SharedFolder() {
  static QTemporaryDir folder(QDir::tempPath() + "/corvane-program-XXXXXX");
  if (!folder.isValid()) return QString();
  QFile::setPermissions(folder.path(), kEveryoneRuns);
  return folder.path();
}

// `from` as `to`, readable by everyone (runnable where it was): a second name of the same file costs
// nothing; a copy only where the file's own bits keep others out or the file system does not allow the link.
bool ShareFile(const QString& from, const QString& to) {
  const QFile::Permissions own = QFile::permissions(from);
  const bool runs = (own & QFile::ExeOwner) != 0;
  const QFile::Permissions othersNeed = runs ? (QFile::ReadOther | QFile::ExeOther) : QFile::ReadOther;
  if ((own & othersNeed) == othersNeed &&
      ::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0) {
    return true;
  }
  return QFile::copy(from, to) && QFile::setPermissions(to, runs ? kEveryoneRuns : kEveryoneReads);
}

// The test program as other users start it. The checkout and its build folder may lie where only their
// owner may enter (a clone in root's home folder), so the program gets a place of its own that every user
// may enter. The program is all a child needs from there: its texts, dialogs and layouts are built into it,
// and every test makes its files in folders of its own.
const QString& ProgramForOtherUsers() {
  static const QString program = ShareWithOtherUsers(SelfPath());
  return program;
}

void StartAs(QProcess& child, uid_t uid, const QStringList& childArgs, const QProcessEnvironment& env,
             const QString& workingFolder = QString()) {
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::ForwardedChannels);
  if (::geteuid() == 0) {
    const QString program = ProgramForOtherUsers();
    // The folder this test runs in may be closed to the child as well.
    child.setWorkingDirectory(workingFolder.isEmpty() ? QFileInfo(program).path() : workingFolder);
    const QString id = QString::number(uid);
    child.start("setpriv", QStringList{"--reuid=" + id, "--regid=" + id, "--clear-groups", "--", program} + childArgs);
  } else {
    child.start(SelfPath(), childArgs);
  }
}

int RunAs(uid_t uid, const QStringList& childArgs, const QProcessEnvironment& env, int boundMs,
          const QString& workingFolder = QString()) {
  QProcess child;
  StartAs(child, uid, childArgs, env, workingFolder);
  if (!child.waitForStarted(boundMs)) return -1;
  if (!child.waitForFinished(boundMs)) {
    child.kill();
    child.waitForFinished(boundMs);
    return -1;
  }
  return child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -2;
}

}  // namespace

QString ShareWithOtherUsers(const QString& path, const QStringList& beside) {
  static QMutex lock;
  static std::map<QString, QString> shared;
  const QMutexLocker guard(&lock);
  const auto known = shared.find(path);
  if (known != shared.end()) return known->second;
  const QString folder = SharedFolder();
  if (folder.isEmpty()) return QString();
  const QFileInfo source(path);
  // A folder of its own keeps the name (two shared paths may end alike).
  const QString own = folder + "/" + QString::number(shared.size());
  const QString target = own + "/" + source.fileName();
  bool made = QDir().mkpath(own) && QFile::setPermissions(own, kEveryoneRuns);
  if (made && source.isDir()) {
    made = QDir().mkpath(target) && QFile::setPermissions(target, kEveryoneRuns);
    QDirIterator it(path, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    const QDir base(path);
    while (made && it.hasNext()) {
      const QFileInfo entry(it.next());
      const QString to = target + "/" + base.relativeFilePath(entry.filePath());
      made = entry.isDir() ? QDir().mkpath(to) && QFile::setPermissions(to, kEveryoneRuns)
                           : ShareFile(entry.filePath(), to);
    }
  } else if (made) {
    made = source.isFile() && ShareFile(path, target);
  }
  for (const QString& file : beside) made = made && ShareFile(file, own + "/" + QFileInfo(file).fileName());
  const QString result = made ? target : QString();
  shared[path] = result;
  return result;
}

std::unique_ptr<QProcess> StartChildAs(uid_t uid, const QStringList& args, const QProcessEnvironment& env) {
  auto child = std::make_unique<QProcess>();
  StartAs(*child, uid, QStringList{"--child"} + args, env);
  child->waitForStarted(20000);
  return child;
}

int RunChildAs(uid_t uid, const QStringList& args, const QProcessEnvironment& env, int boundMs) {
  return RunAs(uid, QStringList{"--child"} + args, env, boundMs);
}

int RunTestAs(uid_t uid, const QString& testName, int boundMs) {
  UserFolder tmp(uid);
  if (tmp.Path().isEmpty()) return -3;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("TMPDIR", tmp.Path());
  env.remove("CORVANE_MACHINE_DIR");
  env.remove("CORVANE_RUNTIME_DIR");
  env.remove("XDG_RUNTIME_DIR");
  return RunAs(uid, {"--gtest_filter=" + testName}, env, boundMs, tmp.Path());
}

bool RanAsOtherUserWhenRoot() {
  if (::geteuid() != 0) return false;
  if (!CanActAsOtherUsers()) {
    ADD_FAILURE() << "setpriv is needed to run this test as another user";
    return true;
  }
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  const QString name = QString("%1.%2").arg(test->test_suite_name(), test->name());
  EXPECT_EQ(RunTestAs(kUserA, name), 0) << "the test run as user " << kUserA << ": " << name.toStdString();
  return true;
}

}  // namespace testenv
