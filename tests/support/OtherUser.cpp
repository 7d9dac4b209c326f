#include "OtherUser.h"

#include "TestEnv.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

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

void StartAs(QProcess& child, uid_t uid, const QStringList& childArgs, const QProcessEnvironment& env) {
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::ForwardedChannels);
  if (::geteuid() == 0) {
    const QString id = QString::number(uid);
    child.start("setpriv", QStringList{"--reuid=" + id, "--regid=" + id, "--clear-groups", "--", SelfPath()} +
                               childArgs);
  } else {
    child.start(SelfPath(), childArgs);
  }
}

int RunAs(uid_t uid, const QStringList& childArgs, const QProcessEnvironment& env, int boundMs) {
  QProcess child;
  StartAs(child, uid, childArgs, env);
  if (!child.waitForStarted(boundMs)) return -1;
  if (!child.waitForFinished(boundMs)) {
    child.kill();
    child.waitForFinished(boundMs);
    return -1;
  }
  return child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -2;
}

// 0 when `uid` may read the path.
int RunReadCheckAs(uid_t uid, const QString& path) {
  const QString id = QString::number(uid);
  return QProcess::execute("setpriv", {"--reuid=" + id, "--regid=" + id, "--clear-groups", "--", "test", "-r", path});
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
  return RunAs(uid, {"--gtest_filter=" + testName}, env, boundMs);
}

bool RanAsOtherUserWhenRoot() {
  if (::geteuid() != 0) return false;
  if (!CanActAsOtherUsers()) {
    ADD_FAILURE() << "setpriv is needed to run this test as another user";
    return true;
  }
  // The run as the other user reads the test program and the source tree around it (the texts, the demo
  // installation): a checkout inside a folder that only root may enter (a private temporary folder, root's
  // home) hides them.
  if (RunReadCheckAs(kUserA, SelfPath()) != 0) {
    ADD_FAILURE() << "user " << kUserA << " cannot read " << SelfPath().toStdString()
                  << ": this test runs as that user and needs the checkout and the build folder readable by other "
                     "users (each folder above them at least executable)";
    return true;
  }
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  const QString name = QString("%1.%2").arg(test->test_suite_name(), test->name());
  EXPECT_EQ(RunTestAs(kUserA, name), 0) << "the test run as user " << kUserA << ": " << name.toStdString();
  return true;
}

}  // namespace testenv
