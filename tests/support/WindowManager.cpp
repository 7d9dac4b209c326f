#include "WindowManager.h"

#include "ProgramRun.h"
#include "XServer.h"

#include <QProcessEnvironment>
#include <QStandardPaths>

namespace testenv {

WindowManager::WindowManager(const QString& display) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("DISPLAY", display);
  m_process.setProcessEnvironment(env);
  m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  m_process.start(QStandardPaths::findExecutable("openbox"), {"--sm-disable"});
}

WindowManager::~WindowManager() {
  m_process.terminate();
  if (!m_process.waitForFinished(10000)) m_process.kill();
}

std::string MissingWindowTools(bool windowManager) {
  if (QStandardPaths::findExecutable("Xvfb").isEmpty() || QStandardPaths::findExecutable("xdotool").isEmpty()) {
    return "Xvfb and xdotool are needed (scripts/setup installs them)";
  }
  if (PythonWithXlib().isEmpty()) return "python3-xlib is needed (scripts/setup installs it)";
  if (windowManager && QStandardPaths::findExecutable("openbox").isEmpty()) {
    return "openbox is needed (scripts/setup installs it)";
  }
  return {};
}

bool RunWindowSteps(const QString& script, QStringList arguments, bool windowManager, const QProcessEnvironment& env,
                    std::string& report) {
  QProcess steps;
  steps.setProcessEnvironment(env);
  steps.setProcessChannelMode(QProcess::MergedChannels);
  if (windowManager) arguments << "--window-manager";
  steps.start(PythonWithXlib(), QStringList{script} + arguments);
  const bool finished = steps.waitForFinished(10 * kProgramBoundMs);
  if (!finished) steps.kill();
  report = QString::fromLocal8Bit(steps.readAll()).toStdString();
  if (!finished) report += "\n(the steps did not end in time)";
  return finished && steps.exitStatus() == QProcess::NormalExit && steps.exitCode() == 0;
}

}  // namespace testenv
