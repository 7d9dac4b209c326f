// main() of every test program: a Qt application object (offscreen unless told otherwise), private
// machine and runtime folders, and GoogleTest/GoogleMock.
//
// A test program can also serve as its own helper child: when started with "--child <role> args...",
// the role registered with TESTENV_CHILD_ROLE runs instead of the tests.

#include "TestEnv.h"
#include "ChildRoles.h"

#include "platform/core/PlatformConfig.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gmock/gmock.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>

namespace testenv {
namespace {
QTemporaryDir* g_scratch = nullptr;
QString g_self;
std::atomic<int> g_counter{0};

std::map<std::string, ChildRole>& Roles() {
  static std::map<std::string, ChildRole> roles;
  return roles;
}
}  // namespace

QString MachineFolder() { return platform::MachineFolder(); }
QString RuntimeFolder() { return platform::RuntimeFolder(); }
QString SelfPath() { return g_self; }

QString NewScratchFolder(const QString& hint) {
  const QString path = g_scratch->path() + "/" + (hint.isEmpty() ? QString("scratch") : hint) +
                       QString::number(g_counter.fetch_add(1));
  QDir().mkpath(path);
  // Private like the folders the program makes (a runtime folder must be, or it is refused).
  QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  return path;
}

QString SourceFolder() { return QStringLiteral(CORVANE_SOURCE_DIR); }

QString OutputFolder() {
  QString out = QString::fromLocal8Bit(qgetenv("CORVANE_TEST_OUTPUT"));
  if (out.isEmpty()) out = QDir::currentPath() + "/test-output";
  QDir().mkpath(out);
  return out;
}

bool RegisterChildRole(const char* name, ChildRole role) {
  // The test files of a folder share one program: two roles of one name would start the wrong child.
  if (!Roles().emplace(name, role).second) {
    std::fprintf(stderr, "two helper-child roles named %s in one test program\n", name);
    std::abort();
  }
  return true;
}

}  // namespace testenv

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  testenv::g_self = QString::fromLocal8Bit(argv[0]);

  // Child role: the parent already exported its folders through the environment.
  if (argc >= 3 && std::string(argv[1]) == "--child") {
    QApplication app(argc, argv);
    // A child's own scratch folders (fixtures it builds), gone when it ends. They lie in the parent's
    // scratch folder when the child may write there, so a child that is killed or ends through the
    // process exit leaves nothing behind; a child running as another user makes them in the temp folder.
    QString base = QString::fromLocal8Bit(qgetenv("CORVANE_TEST_CHILD_SCRATCH"));
    if (base.isEmpty() || !QFileInfo(base).isWritable()) base = QDir::tempPath();
    QTemporaryDir scratch(base + "/corvane-child-XXXXXX");
    testenv::g_scratch = &scratch;
    auto it = testenv::Roles().find(argv[2]);
    if (it == testenv::Roles().end()) return 97;
    return it->second(argc - 3, argv + 3);
  }

  QApplication app(argc, argv);
  testenv::g_self = QCoreApplication::applicationFilePath();
  QTemporaryDir scratch(QDir::tempPath() + "/corvane-test-XXXXXX");
  testenv::g_scratch = &scratch;
  const QString machine = scratch.path() + "/machine";
  const QString runtime = scratch.path() + "/runtime";
  QDir().mkpath(machine);
  QDir().mkpath(runtime);
  QDir().mkpath(scratch.path() + "/children");
  qputenv("CORVANE_TEST_CHILD_SCRATCH", (scratch.path() + "/children").toLocal8Bit());
  QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  platform::SetMachineFolder(machine);
  platform::SetRuntimeFolder(runtime);
  qputenv("CORVANE_MACHINE_DIR", machine.toLocal8Bit());
  qputenv("CORVANE_RUNTIME_DIR", runtime.toLocal8Bit());

  ::testing::InitGoogleMock(&argc, argv);
  const int rc = RUN_ALL_TESTS();
  testenv::g_scratch = nullptr;
  return rc;
}
