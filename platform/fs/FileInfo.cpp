/*
 * Reads file times with statx, asks for write rights with access, and tests a folder by really
 * writing to it. The functions share no state, but they report differently: GetFileTimes sets the
 * last error, while WriteProbe returns an errno value that SystemErrorText can put into words.
 */
#include "platform/fs/FileInfo.h"

#include "platform/fs/NativePath.h"

#include <QFile>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace fs {

bool GetFileTimes(const CString& path, FileTimes& times) {
  const QByteArray native = EncodedOrFail(path);
  if (native.isEmpty()) return false;
  struct statx sx;
  if (::statx(AT_FDCWD, native.constData(), 0, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0) {
    FailWithErrno(QFile::decodeName(native));
    return false;
  }
  times.lastWrite = sx.stx_mtime.tv_sec;
  times.lastAccess = sx.stx_atime.tv_sec;
  // The returned mask tells whether the file system supplied a creation time; without that bit the
  // field must not be used.
  times.creationKnown = (sx.stx_mask & STATX_BTIME) != 0;
  times.creation = times.creationKnown ? sx.stx_btime.tv_sec : times.lastWrite;
  return true;
}

bool HasWriteAccess(const CString& path) {
  const QByteArray native = EncodedOrFail(path);
  if (native.isEmpty()) return false;
  return ::access(native.constData(), W_OK) == 0;
}

int WriteProbe(const CString& folder) {
  QByteArray native = EncodedOrFail(folder);
  if (native.isEmpty()) return ENOENT;
  struct stat status {};
  // Climbs one level at a time: with only "/a" present, "/a/b/c" becomes "/a/b" and then "/a".
  // Cutting "/x" leaves nothing, which stands for the root.
  while (::stat(native.constData(), &status) != 0 && native.contains('/')) {
    native.truncate(native.lastIndexOf('/'));
    if (native.isEmpty()) native = "/";
  }
  QByteArray name = native + "/.corvane-write-probe-XXXXXX";
  const int fd = ::mkstemp(name.data());
  if (fd < 0) return errno;
  // More than one block: a disk with a little room left still takes a file's first bytes.
  static const char kBlock[4096] = {};
  int result = 0;
  for (int i = 0; i < 4 && result == 0; ++i) {
    if (::write(fd, kBlock, sizeof kBlock) != static_cast<ssize_t>(sizeof kBlock)) result = errno ? errno : ENOSPC;
  }
  // Some file systems reserve room only when data is flushed, so a full disk may show up here
  // first.
  if (result == 0 && ::fsync(fd) != 0) result = errno;
  ::close(fd);
  ::unlink(name.constData());
  return result;
}

CString SystemErrorText(int error) {
  char buffer[256];
  // This strerror_r returns the text's address, which need not be the buffer, so the result is
  // used.
  return CString(QString::fromLocal8Bit(::strerror_r(error, buffer, sizeof buffer)));
}

}  // namespace fs
}  // namespace platform
