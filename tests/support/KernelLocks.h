#pragma once
// How many lock requests wait in the kernel for a file or folder: the blocked entries "->" that
// /proc/locks lists for its inode. Lets a test line waiters up one after the other. -1 when unknown.

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

#include <sys/stat.h>

namespace testenv {

inline int QueuedInKernel(const QString& path) {
  struct stat st;
  if (::stat(QFile::encodeName(path).constData(), &st) != 0) return -1;
  QFile locks("/proc/locks");
  if (!locks.open(QIODevice::ReadOnly)) return -1;
  int queued = 0;
  for (const QByteArray& line : locks.readAll().split('\n')) {
    // "<n>: -> OFDLCK ADVISORY WRITE <pid> <major>:<minor>:<inode> <start> <end>"
    const QList<QByteArray> fields = line.simplified().split(' ');
    if (fields.size() < 7 || fields[1] != "->") continue;
    if (fields[6].split(':').value(2).toULongLong() == static_cast<unsigned long long>(st.st_ino)) ++queued;
  }
  return queued;
}

}  // namespace testenv
