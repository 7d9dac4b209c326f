#include "OtherUser.h"

#include "TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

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
const QString& ProgramForOtherUsers() {
  static QTemporaryDir folder(QDir::tempPath() + "/corvane-program-XXXXXX");
  static const QString program = [] {
    if (!folder.isValid()) return QString();
    constexpr QFile::Permissions kEveryoneRuns = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                 QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                                 QFile::ExeOther;
    QFile::setPermissions(folder.path(), kEveryoneRuns);
    const QString path = folder.path() + "/" + QFileInfo(SelfPath()).fileName();
    // A second name of the same file costs nothing; a copy only where the program's own bits keep others
    // out or the file system does not allow the link.
    const bool othersRun =
        (QFile::permissions(SelfPath()) & (QFile::ReadOther | QFile::ExeOther)) == (QFile::ReadOther | QFile::ExeOther);
    if (othersRun && ::link(QFile::encodeName(SelfPath()).constData(), QFile::encodeName(path).constData()) == 0) {
      return path;
    }
    if (!QFile::copy(SelfPath(), path) || !QFile::setPermissions(path, kEveryoneRuns)) return QString();
    return path;
  }();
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
