#include "WindowManager.h"

#include "ProgramRun.h"
#include "XServer.h"

#include <QProcessEnvironment>
#include <QStandardPaths>

namespace testenv {

WindowManager::WindowManager(const QString& display, const QString& program) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("DISPLAY", display);
  m_process.setProcessEnvironment(env);
  m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  const QStringList arguments = program == QLatin1String("xfwm4")
                                    ? QStringList{"--compositor=off", "--sm-client-disable"}
                                    : QStringList{"--sm-disable"};
  m_process.start(QStandardPaths::findExecutable(program), arguments);
}

WindowManager::~WindowManager() {
  m_process.terminate();
  if (!m_process.waitForFinished(10000)) m_process.kill();
}

std::string MissingWindowTools(bool windowManager, const QString& manager) {
  if (QStandardPaths::findExecutable("Xvfb").isEmpty() || QStandardPaths::findExecutable("xdotool").isEmpty()) {
    return "Xvfb and xdotool are needed (scripts/setup installs them)";
  }
  if (PythonWithXlib().isEmpty()) return "python3-xlib is needed (scripts/setup installs it)";
  if (windowManager && manager == QLatin1String("openbox") && QStandardPaths::findExecutable("openbox").isEmpty()) {
    return "openbox is needed (scripts/setup installs it)";
  }
  if (windowManager && QStandardPaths::findExecutable(manager).isEmpty()) {
    return manager.toStdString() + " is not installed: these steps run by hand where it is (apt-get install " +
           manager.toStdString() + "; CI does not install it for its cost)";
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
