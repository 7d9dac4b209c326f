#include "platform/fs/SessionFile.h"

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::fs {

int OpenSessionFile(const QByteArray& path, SessionFileRead* outcome) {
  *outcome = SessionFileRead::Failed;
  if (path.isEmpty()) {
    *outcome = SessionFileRead::Missing;
    return -1;
  }
  const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    // ELOOP: the name is a symbolic link, which is never followed.
    if (errno == ENOENT || errno == ENOTDIR) *outcome = SessionFileRead::Missing;
    if (errno == ELOOP || errno == ENXIO) *outcome = SessionFileRead::NotRegular;
    return -1;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    ::close(fd);
    return -1;
  }
  if (!S_ISREG(st.st_mode)) {
    *outcome = SessionFileRead::NotRegular;
  } else if (st.st_uid != ::geteuid()) {
    *outcome = SessionFileRead::OtherOwner;
  } else {
    *outcome = SessionFileRead::Read;
    return fd;
  }
  ::close(fd);
  return -1;
}

SessionFileRead ReadSessionFile(int fd, qint64 bound, QByteArray* contents) {
  contents->clear();
  struct stat st;
  if (::fstat(fd, &st) != 0) return SessionFileRead::Failed;
  if (st.st_size > bound) return SessionFileRead::TooLarge;
  // The size may grow while it is read (a writer of the same file in place): no more than the bound is read.
  contents->resize(static_cast<qsizetype>(st.st_size) + 1);
  qint64 at = 0;
  for (;;) {
    if (at == contents->size()) {
      if (at > bound) break;
      contents->resize(static_cast<qsizetype>(std::min<qint64>(bound + 1, at * 2 + 4096)));
    }
    const ssize_t n = ::pread(fd, contents->data() + at, static_cast<size_t>(contents->size() - at), at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      contents->clear();
      return SessionFileRead::Failed;
    }
    if (n == 0) break;
    at += n;
  }
  if (at > bound) {
    contents->clear();
    return SessionFileRead::TooLarge;
  }
  contents->resize(static_cast<qsizetype>(at));
  return SessionFileRead::Read;
}

SessionFileRead ReadSessionFile(const QByteArray& path, qint64 bound, QByteArray* contents) {
  contents->clear();
  SessionFileRead outcome;
  const int fd = OpenSessionFile(path, &outcome);
  if (fd < 0) return outcome;
  outcome = ReadSessionFile(fd, bound, contents);
  ::close(fd);
  return outcome;
}

QString DescribeSessionFileRead(SessionFileRead outcome, qint64 bound) {
  switch (outcome) {
    case SessionFileRead::Read: return QStringLiteral("was read");
    case SessionFileRead::Missing: return QStringLiteral("is missing");
    case SessionFileRead::NotRegular: return QStringLiteral("is not a regular file (a link, a FIFO or a device)");
    case SessionFileRead::OtherOwner: return QStringLiteral("belongs to another user");
    case SessionFileRead::TooLarge: return QString("is larger than %1 bytes").arg(bound);
    case SessionFileRead::Failed: break;
  }
  return QStringLiteral("could not be read");
}

}  // namespace platform::fs
