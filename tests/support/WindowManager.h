#pragma once
// A window manager (openbox, or another one Debian has) on an X server of a test's own, for real-program steps
// taken under one (ended with the object); what such steps need, and a run of a steps script.

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <string>

namespace testenv {

class WindowManager {
 public:
  // `program`: openbox, or xfwm4 (a window manager with focus-stealing prevention). Returns once it runs.
  explicit WindowManager(const QString& display, const QString& program = QStringLiteral("openbox"));
  ~WindowManager();
  WindowManager(const WindowManager&) = delete;
  WindowManager& operator=(const WindowManager&) = delete;

 private:
  QProcess m_process;
};

// Why steps that drive the real program's windows from outside (Xvfb, xdotool, python3-xlib; the window manager
// `manager` when `windowManager`) cannot be taken here; empty when they can.
std::string MissingWindowTools(bool windowManager, const QString& manager = QStringLiteral("openbox"));

// Runs a steps script (python3-xlib) with `arguments` in `env` (with --window-manager added when
// `windowManager`), each of its waits bounded inside it and the whole here; its report, and whether it ended 0.
bool RunWindowSteps(const QString& script, QStringList arguments, bool windowManager, const QProcessEnvironment& env,
                    std::string& report);

}  // namespace testenv
