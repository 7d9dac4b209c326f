#include "platform/fs/FileInfo.h"

#include "platform/fs/NativePath.h"

#include <QFile>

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
  times.creationKnown = (sx.stx_mask & STATX_BTIME) != 0;
  times.creation = times.creationKnown ? sx.stx_btime.tv_sec : times.lastWrite;
  return true;
}

bool HasWriteAccess(const CString& path) {
  const QByteArray native = EncodedOrFail(path);
  if (native.isEmpty()) return false;
  return ::access(native.constData(), W_OK) == 0;
}

}  // namespace fs
}  // namespace platform
