#include "ChildProcess.h"

#include "TestEnv.h"

#include <QProcessEnvironment>

namespace testenv {

ChildProcess::ChildProcess(const QStringList& args, const QString& runtimeFolder, int boundMs)
    : m_boundMs(boundMs) {
  if (!runtimeFolder.isEmpty()) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("CORVANE_RUNTIME_DIR", runtimeFolder);
    m_process.setProcessEnvironment(env);
  }
  m_process.start(SelfPath(), QStringList{"--child"} + args);
  m_process.waitForStarted(m_boundMs);
}

ChildProcess::~ChildProcess() { Kill(); }

// Only a running child is killed: once it has ended its process id is no longer ours to signal.
void ChildProcess::Kill() {
  if (m_process.state() == QProcess::NotRunning) return;
  m_process.kill();
  m_process.waitForFinished(m_boundMs);
}

int ChildProcess::Finish() {
  if (!m_process.waitForFinished(m_boundMs)) return -1;
  return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -2;
}

int ChildProcess::TermSignal() const {
  if (m_process.state() != QProcess::NotRunning || m_process.exitStatus() != QProcess::CrashExit) return 0;
  return m_process.exitCode();  // a crashed child's exit code is the signal's number
}

}  // namespace testenv
