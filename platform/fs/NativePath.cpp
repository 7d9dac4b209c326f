#include "platform/fs/NativePath.h"

#include "platform/core/LastError.h"
#include "platform/fs/FileApi.h"
#include "platform/fs/PathMap.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <sys/stat.h>

namespace platform {
namespace fs {

QString NativeOrFail(const CString& path) { return NativeOrFail(path, ToNative(path)); }

QString NativeOrFail(const CString& path, QString native) {
  if (native.isEmpty()) {
    const bool unc = path.qstr().startsWith(QLatin1String("\\\\"));
    SetLastError(unc ? ERROR_BAD_NETPATH : ERROR_PATH_NOT_FOUND);
    return native;
  }
  while (native.size() > 1 && native.endsWith('/')) native.chop(1);
  return native;
}

QByteArray EncodedOrFail(const CString& path) {
  const QString native = NativeOrFail(path);
  return native.isEmpty() ? QByteArray() : QFile::encodeName(native);
}

DWORD ErrorFromErrno(int error, const QString& native) {
  switch (error) {
    case ENOENT:
      return QFileInfo(QFileInfo(native).absolutePath()).isDir() ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case EBUSY:
      return ERROR_ACCESS_DENIED;
    case EEXIST:
      return ERROR_ALREADY_EXISTS;
    case ENOTEMPTY:
      return ERROR_DIR_NOT_EMPTY;
    case EXDEV:
      return ERROR_NOT_SAME_DEVICE;
    case ENOSPC:
    case EDQUOT:
      return ERROR_DISK_FULL;
    default:
      return ERROR_ACCESS_DENIED;
  }
}

BOOL FailWithErrno(const QString& native) {
  SetLastError(ErrorFromErrno(errno, native));
  return FALSE;
}

BOOL FailWith(DWORD error) {
  SetLastError(error);
  return FALSE;
}

DWORD NativeAttributes(const QByteArray& native) {
  struct stat st;
  if (::stat(native.constData(), &st) != 0) return INVALID_FILE_ATTRIBUTES;
  DWORD attributes = 0;
  if (S_ISDIR(st.st_mode)) attributes |= FILE_ATTRIBUTE_DIRECTORY;
  if ((st.st_mode & S_IWUSR) == 0) attributes |= FILE_ATTRIBUTE_READONLY;
  const QByteArray name = native.mid(native.lastIndexOf('/') + 1);
  if (name.startsWith('.') && name != "." && name != "..") attributes |= FILE_ATTRIBUTE_HIDDEN;
  return attributes ? attributes : FILE_ATTRIBUTE_NORMAL;
}

}  // namespace fs
}  // namespace platform
