#include "TestFiles.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QThread>

#include <fstream>
#include <string>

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

bool WaitForLockWaiter(const QString& path, int boundMs) {
  struct stat info {};
  if (::stat(QFile::encodeName(path).constData(), &info) != 0) return false;
  // A blocked request reads "N: -> OFDLCK ADVISORY WRITE -1 <major>:<minor>:<inode> <start> <end>".
  const std::string inode = ":" + std::to_string(info.st_ino) + " ";
  for (int waited = 0; waited < boundMs; waited += 2) {
    std::ifstream locks("/proc/locks");
    for (std::string line; std::getline(locks, line);) {
      if (line.find("->") != std::string::npos && line.find(inode) != std::string::npos) return true;
    }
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
