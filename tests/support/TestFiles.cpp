#include "TestFiles.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QList>
#include <QThread>

#include <sys/stat.h>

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

int QueuedInKernel(const QString& path) {
  struct stat info {};
  if (::stat(QFile::encodeName(path).constData(), &info) != 0) return -1;
  QFile locks("/proc/locks");
  if (!locks.open(QIODevice::ReadOnly)) return -1;
  int queued = 0;
  for (const QByteArray& line : locks.readAll().split('\n')) {
    // A blocked request reads "N: -> OFDLCK ADVISORY WRITE -1 <major>:<minor>:<inode> <start> <end>".
    const QList<QByteArray> fields = line.simplified().split(' ');
    if (fields.size() < 7 || fields[1] != "->") continue;
    if (fields[6].split(':').value(2).toULongLong() == static_cast<unsigned long long>(info.st_ino)) ++queued;
  }
  return queued;
}

bool WaitForLockWaiter(const QString& path, int boundMs) {
  for (int waited = 0; waited < boundMs; waited += 2) {
    const int queued = QueuedInKernel(path);
    if (queued < 0) return false;
    if (queued >= 1) return true;
    QThread::msleep(2);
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
