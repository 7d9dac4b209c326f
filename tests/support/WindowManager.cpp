#include "WindowManager.h"

#include "ProgramRun.h"
#include "XServer.h"

#include <QProcessEnvironment>
#include <QStandardPaths>

#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace testenv {
namespace {

// The window the window's _NET_SUPPORTING_WM_CHECK names; none when it names none.
xcb_window_t CheckWindowNamedBy(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t check) {
  xcb_generic_error_t* error = nullptr;
  xcb_get_property_reply_t* reply =
      xcb_get_property_reply(connection, xcb_get_property(connection, 0, window, check, XCB_ATOM_WINDOW, 0, 1), &error);
  xcb_window_t named = XCB_NONE;
  if (reply && reply->format == 32 && xcb_get_property_value_length(reply) >= 4) {
    std::memcpy(&named, xcb_get_property_value(reply), 4);
  }
  std::free(reply);
  std::free(error);
  return named;
}

// Waits until the window manager runs on the display (the check window the root window names names itself),
// as a desktop's start has it before it starts its programs; 30 s at most.
void WaitUntilItRuns(const QString& display) {
  xcb_connection_t* connection = xcb_connect(display.toLocal8Bit().constData(), nullptr);
  if (xcb_connection_has_error(connection) == 0) {
    const char name[] = "_NET_SUPPORTING_WM_CHECK";
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, sizeof name - 1, name), nullptr);
    const xcb_atom_t check = atom ? atom->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    std::free(atom);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < until) {
      const xcb_window_t named = CheckWindowNamedBy(connection, root, check);
      if (named != XCB_NONE && CheckWindowNamedBy(connection, named, check) == named) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
  xcb_disconnect(connection);
}

}  // namespace

WindowManager::WindowManager(const QString& display, const QString& program) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("DISPLAY", display);
  m_process.setProcessEnvironment(env);
  m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  const QStringList arguments = program == QLatin1String("xfwm4")
                                    ? QStringList{"--compositor=off", "--sm-client-disable"}
                                    : QStringList{"--sm-disable"};
  m_process.start(QStandardPaths::findExecutable(program), arguments);
  if (m_process.waitForStarted()) WaitUntilItRuns(display);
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
