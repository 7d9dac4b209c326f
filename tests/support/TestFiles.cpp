#include "TestFiles.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QThread>

namespace testenv {

bool WaitFor(const std::function<bool()>& done, int boundMs) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > boundMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(5);
  }
  return true;
}

bool WaitForFile(const QString& path, int boundMs) {
  for (int waited = 0; waited < boundMs; waited += 5) {
    if (QFile::exists(path)) return true;
    QThread::msleep(5);
  }
  return false;
}

QString ReadTextFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

void WriteTextFileAtomic(const QString& path, const QString& text) {
  QFile f(path + ".tmp");
  f.open(QIODevice::WriteOnly);
  f.write(text.toUtf8());
  f.close();
  QFile::rename(path + ".tmp", path);
}

QByteArray Utf16LeWithBom(const QString& text) {
  QByteArray bytes("\xFF\xFE", 2);
  for (QChar c : text) {
    bytes.append(static_cast<char>(c.unicode() & 0xFF));
    bytes.append(static_cast<char>(c.unicode() >> 8));
  }
  return bytes;
}

}  // namespace testenv
