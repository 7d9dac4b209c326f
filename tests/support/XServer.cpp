/*
 * Runs a private Xvfb process: the constructor waits for the display number the server prints and
 * leaves the display name empty when none can be read, End stops the process, and a separate
 * search finds a Python that can import Xlib.
 */
#include "XServer.h"

#include "TestFiles.h"

#include <QStandardPaths>

namespace testenv {

XServer::XServer() {
  m_server.start("Xvfb", {"-displayfd", "1", "-screen", "0", "1600x1000x24", "-nolisten", "tcp"});
  if (!m_server.waitForStarted(10000)) return;
  QByteArray number;
  // The number can arrive in pieces, so only a newline, the server's exit or the timeout ends the
  // gathering.
  WaitFor([&] {
    m_server.waitForReadyRead(100);
    number += m_server.readAllStandardOutput();
    return number.contains('\n') || m_server.state() == QProcess::NotRunning;
  }, 60000);
  bool ok = false;
  const int display = number.trimmed().toInt(&ok);
  if (ok) m_display = QString(":%1").arg(display);
}

XServer::~XServer() { End(); }

void XServer::End() {
  if (m_server.state() == QProcess::NotRunning) return;
  m_server.terminate();
  if (!m_server.waitForFinished(10000)) m_server.kill();
}

QString PythonWithXlib() {
  for (const QString& python : {QString("/usr/bin/python3"), QStandardPaths::findExecutable("python3")}) {
    if (python.isEmpty()) continue;
    QProcess probe;
    probe.start(python, {"-c", "import Xlib.display"});
    if (probe.waitForFinished(60000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0) {
      return python;
    }
  }
  return {};
}

}  // namespace testenv
