// The password of a login stays in memory: with tracing on, a login (with its login-once deposit and login
// script), a logout (with its logout script) and a failed login leave the passwords in no trace line, no
// file of the simulated machine, the session runtime or the installation, and no argument list of a
// process.

#include "LoginFixture.h"

#include "ChildProcess.h"
#include "StderrCapture.h"

#include "platform/trace/Trace.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <gmock/gmock.h>

namespace {

using logintest::LoginTest;

const QString kPassword = "Op-pass1";
const QString kWrongPassword = "Op-wrong9";

QByteArray Utf16(const QString& text) {
  return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}

// Files below the folders whose bytes hold the text in UTF-8 or UTF-16LE.
QStringList FilesHolding(const QStringList& folders, const QString& text) {
  QStringList found;
  for (const QString& folder : folders) {
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      QFile file(it.next());
      if (!file.open(QIODevice::ReadOnly)) continue;
      const QByteArray bytes = file.readAll();
      if (bytes.contains(text.toUtf8()) || bytes.contains(Utf16(text))) found << file.fileName();
    }
  }
  return found;
}

// Processes whose argument list holds the text.
// The parent of a process, from /proc/<pid>/stat ("pid (name) state ppid ..."; the name may hold blanks).
qint64 ParentOf(qint64 pid) {
  QFile stat(QString("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return 0;
  const QByteArray text = stat.readAll();
  const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
  return fields.size() > 1 ? fields[1].toLongLong() : 0;
}

bool StartedByThisTest(qint64 pid) {
  const qint64 self = QCoreApplication::applicationPid();
  for (int depth = 0; pid > 1 && depth < 64; ++depth) {
    if (pid == self) return true;
    pid = ParentOf(pid);
  }
  return false;
}

// The processes this test started (the program itself and what it runs) whose argument list holds `text`.
// Other programs of the machine are not looked at: tests running beside this one may start the program
// with a password of their own for a moment.
QStringList ProcessesHolding(const QString& text) {
  QStringList found;
  QDirIterator it("/proc", QDir::Dirs | QDir::NoDotAndDotDot);
  while (it.hasNext()) {
    const QString folder = it.next();
    bool number = false;
    const qint64 pid = QFileInfo(folder).fileName().toLongLong(&number);
    if (!number || !StartedByThisTest(pid)) continue;
    QFile cmdline(folder + "/cmdline");
    if (!cmdline.open(QIODevice::ReadOnly)) continue;
    if (cmdline.readAll().contains(text.toUtf8())) found << folder;
  }
  return found;
}

// A script that notes how it was started and stays a moment, so that its process can be looked at.
QString WriteScript(const CString& programPath, const QString& note) {
  const QString native = platform::fs::ToNative(programPath);
  QDir().mkpath(QFileInfo(native).path());
  QFile file(native);
  file.open(QIODevice::WriteOnly | QIODevice::Truncate);
  file.write(QString("#!/bin/sh\necho \"$0 $*\" > '%1'\nsleep 1\n").arg(note).toUtf8());
  file.close();
  file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  return native;
}

bool WaitForFile(const QString& path) {
  QElapsedTimer timer;
  timer.start();
  while (!QFile::exists(path) && timer.elapsed() < testenv::kChildBoundMs) QThread::msleep(20);
  return QFile::exists(path);
}

TEST_F(LoginTest, ThePasswordAppearsInNoTraceFileOrArgumentList) {
  const QString notes = testenv::NewScratchFolder("notes");
  WriteScript(u"C:\\kn\\temp\\login.sh", notes + "/login.txt");
  WriteScript(u"C:\\kn\\temp\\logout.sh", notes + "/logout.txt");
  app->m_cmdLine.m_loginScript = TRUE;
  app->m_cmdLine.m_loginScriptFile = u"C:\\kn\\temp\\login.sh";
  app->m_cmdLine.m_logoutScript = TRUE;
  app->m_cmdLine.m_logoutScriptFile = u"C:\\kn\\temp\\logout.sh";

  platform::SetTraceOn(true);
  QStringList processes;
  QString traces;
  {
    testenv::StderrCapture capture;
    ASSERT_EQ(S_OK, Login(u"OPERATOR", u"Op-pass1"));
    // The login-once deposit is waiting at the instance handler for a new window.
    LONG deposited = 0;
    bstest::Call(COleDispatchDriver(app->m_instanceHandler, FALSE), basesys::instance::kLoginOnceState, VTS_PI4,
                 &deposited);
    EXPECT_EQ(deposited, 1);
    EXPECT_TRUE(handler->GetLoginArgText().IsEmpty()) << "new windows get no password on their command line";
    processes << ProcessesHolding(kPassword);
    handler->LogoutCleaning(FALSE, FALSE, FALSE);
    processes << ProcessesHolding(kPassword);
    EXPECT_TRUE(handler->m_password.IsEmpty());
    EXPECT_EQ(E_FAIL, Login(u"OPERATOR", u"Op-wrong9"));
    EXPECT_TRUE(handler->m_password.IsEmpty());
    processes << ProcessesHolding(kWrongPassword);
    traces = capture.Text();
  }
  platform::SetTraceOn(false);

  ASSERT_TRUE(WaitForFile(notes + "/login.txt")) << "the login script ran";
  ASSERT_TRUE(WaitForFile(notes + "/logout.txt")) << "the logout script ran";
  EXPECT_TRUE(traces.contains("CLoginHandler::LoginToSystem(...)\n"));
  EXPECT_TRUE(traces.contains("CLoginHandler::LogoutCleaning(...)"));
  for (const QString& password : {kPassword, kWrongPassword}) {
    EXPECT_FALSE(traces.contains(password)) << password.toStdString();
    EXPECT_THAT(FilesHolding({testenv::MachineFolder(), testenv::RuntimeFolder(), installation, notes}, password),
                testing::IsEmpty())
        << password.toStdString();
  }
  EXPECT_THAT(processes, testing::IsEmpty());
}

}  // namespace
