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
namespace {

// True for an absolute path without empty, "." or ".." components, as ToNative gives them.
bool IsClean(QStringView native) {
  if (!native.startsWith(u'/')) return false;
  const qsizetype size = native.size();
  for (qsizetype i = 0; i < size; ++i) {
    if (native[i] != u'/') continue;
    qsizetype dots = 0;
    while (i + 1 + dots < size && native[i + 1 + dots] == u'.') ++dots;
    const bool componentEnds = i + 1 + dots == size || native[i + 1 + dots] == u'/';
    if (componentEnds && dots <= 2 && !(dots == 0 && i + 1 == size)) return false;
  }
  return true;
}

// The folder part of a native path; one that is not clean is made so first.
QString ParentOf(const QString& native) {
  if (!IsClean(native)) return QFileInfo(native).absolutePath();
  const qsizetype slash = native.lastIndexOf(u'/');
  return slash == 0 ? QStringLiteral("/") : native.left(slash);
}

bool IsFolder(const QString& native) {
  struct stat st;
  return ::stat(QFile::encodeName(native).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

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
      return IsFolder(ParentOf(native)) ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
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
