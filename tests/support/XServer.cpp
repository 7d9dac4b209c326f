#include "XServer.h"

#include "TestFiles.h"

namespace testenv {

XServer::XServer() {
  m_server.start("Xvfb", {"-displayfd", "1", "-screen", "0", "1600x1000x24", "-nolisten", "tcp"});
  if (!m_server.waitForStarted(10000)) return;
  QByteArray number;
  WaitFor([&] {
    m_server.waitForReadyRead(100);
    number += m_server.readAllStandardOutput();
    return number.contains('\n') || m_server.state() == QProcess::NotRunning;
  }, 60000);
  bool ok = false;
  const int display = number.trimmed().toInt(&ok);
  if (ok) m_display = QString(":%1").arg(display);
}

XServer::~XServer() {
  m_server.terminate();
  if (!m_server.waitForFinished(10000)) m_server.kill();
}

}  // namespace testenv
