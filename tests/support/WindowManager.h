#pragma once
// A window manager (openbox) on an X server of a test's own, for real-program steps taken under one; and what
// such steps need. Ended with the object.

#include <QProcess>
#include <QString>

#include <string>

namespace testenv {

class WindowManager {
 public:
  explicit WindowManager(const QString& display);
  ~WindowManager();
  WindowManager(const WindowManager&) = delete;
  WindowManager& operator=(const WindowManager&) = delete;

 private:
  QProcess m_process;
};

// Why steps that drive the real program's windows from outside (Xvfb, xdotool, python3-xlib; openbox when
// `windowManager`) cannot be taken here; empty when they can.
std::string MissingWindowTools(bool windowManager);

}  // namespace testenv
