/*
 * Builds the environments for starting the real program and runs one start of it through QProcess.
 * Start launches it, bare or behind a prefix command. The waits and Finish then read standard
 * error through Errors, which appends to m_errors, so text once read stays searchable. Close sends
 * SIGTERM and ends in Finish, which turns the program's end into an exit code.
 */
#include "ProgramRun.h"

#include "TestFiles.h"

#include <QFile>

#include <csignal>

namespace testenv {

QProcessEnvironment ProgramEnvironment(const QString& machine, const QString& runtime) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("CORVANE_MACHINE_DIR", machine);
  env.insert("CORVANE_RUNTIME_DIR", runtime);
  env.remove("CORVANE_DEMO_DIR");
  env.remove("CORVANE_BASESYSTEM_DIR");
  return env;
}

QProcessEnvironment TracedProgramEnvironment(const QString& machine, const QString& runtime) {
  QProcessEnvironment env = ProgramEnvironment(machine, runtime);
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("CORVANE_TEST_DIALOGS", "1");
  env.insert("CORVANE_TRACE", "1");
  return env;
}

QProcessEnvironment ProgramEnvironmentOn(const QString& display, const QString& machine, const QString& runtime) {
  QProcessEnvironment env = ProgramEnvironment(machine, runtime);
  env.insert("QT_QPA_PLATFORM", "xcb");
  env.insert("DISPLAY", display);
  // The program traces whenever the variable is set, whatever its value.
  env.remove("CORVANE_TRACE");
  return env;
}

ProgramRun::ProgramRun(const QString& program, const QProcessEnvironment& env, const QStringList& prefix)
    : m_prefix(prefix), m_program(program) {
  m_process.setProcessEnvironment(env);
}

// Only a running program is killed: once it has ended its process id is no longer ours to signal.
ProgramRun::~ProgramRun() {
  if (m_process.state() == QProcess::NotRunning) return;
  m_process.kill();
  m_process.waitForFinished(kProgramBoundMs);
}

bool ProgramRun::Start(const QStringList& args) {
  // With prefix {"unshare", "-r"} and args {"a"} the command run is "unshare -r -- PROGRAM a".
  if (m_prefix.isEmpty())
    m_process.start(m_program, args);
  else
    m_process.start(m_prefix.first(), m_prefix.mid(1) + QStringList{"--", m_program} + args);
  return m_process.waitForStarted(10000);
}

QString ProgramRun::Errors() {
  m_errors += QString::fromLocal8Bit(m_process.readAllStandardError());
  return m_errors;
}

bool ProgramRun::WaitForErrors(const QString& text) {
  return WaitFor(
      [&] {
        // QProcess takes in output only while it is waited on or an event loop runs, so each try
        // waits up to 50 ms first.
        m_process.waitForReadyRead(50);
        return Errors().contains(text);
      },
      kProgramBoundMs);
}

bool ProgramRun::WaitForErrorsOrEnd(const QString& text) {
  WaitFor(
      [&] {
        m_process.waitForReadyRead(50);
        return Errors().contains(text) || m_process.state() == QProcess::NotRunning;
      },
      kProgramBoundMs);
  // Asked again because the wait also succeeds when the program ended without writing the text.
  return Errors().contains(text);
}

int ProgramRun::Finish() {
  // Ended already (seen while its output was read): there is nothing to wait for.
  if (m_process.state() != QProcess::NotRunning && !m_process.waitForFinished(kProgramBoundMs)) return -1;
  Errors();
  return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
}

int ProgramRun::Close() {
  if (m_process.state() == QProcess::NotRunning) return Finish();
  qint64 program = m_process.processId();
  // The signal must reach the prefix command's first child, not the command: a list of "4312 "
  // gives 4312. With no child, or an unreadable list, the id is 0 and nothing is signalled, since
  // kill on 0 would hit the test's own process group.
  if (!m_prefix.isEmpty()) {
    QFile children(QString("/proc/%1/task/%1/children").arg(program));
    program = children.open(QIODevice::ReadOnly) ? children.readAll().trimmed().split(' ').value(0).toLongLong() : 0;
  }
  if (program > 0) ::kill(static_cast<pid_t>(program), SIGTERM);
  return Finish();
}

}  // namespace testenv
