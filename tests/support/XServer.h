#pragma once
// An X server of a test's own (Xvfb, no window manager) on a display number it chose itself, for tests that
// start the real program under X. Display() is empty when it did not start. Ended with the object.

#include <QProcess>
#include <QString>

namespace testenv {

class XServer {
 public:
  XServer();
  ~XServer();
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;
  // ":N", or empty.
  QString Display() const { return m_display; }
  // Ends the server now (as a desktop session's log-out ends it).
  void End();

 private:
  QProcess m_server;
  QString m_display;
};

// A python that has python3-xlib, for scripts that look at the X server's windows (Debian's own first: another
// python3 may come first on the path); empty when there is none.
QString PythonWithXlib();

}  // namespace testenv
