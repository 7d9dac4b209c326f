#pragma once
// Helpers shared by the file functions: the native form of a program path for POSIX calls and the other
// platform's error code for an errno value. Internal to platform/fs.

#include "platform/core/Types.h"
#include "platform/text/String.h"

#include <QByteArray>
#include <QString>

namespace platform {
namespace fs {

// The native path (without a trailing separator, except for "/") of a program path; empty, with the last
// error set, when the name has no mapping.
QString NativeOrFail(const CString& path);
// The same for `native`, the result of ToNative(path) the caller already has.
QString NativeOrFail(const CString& path, QString native);
// The same as encoded bytes for the system calls.
QByteArray EncodedOrFail(const CString& path);
// The last-error value for an errno of a call on `native`: a missing name is ERROR_FILE_NOT_FOUND when its
// folder exists, else ERROR_PATH_NOT_FOUND.
DWORD ErrorFromErrno(int error, const QString& native);
// Sets the last error from errno and returns FALSE, for one-line failure exits.
BOOL FailWithErrno(const QString& native);
BOOL FailWith(DWORD error);
// The attribute bits (FileApi.h) of an encoded native path; INVALID_FILE_ATTRIBUTES with errno set when it
// cannot be read.
DWORD NativeAttributes(const QByteArray& native);

}  // namespace fs
}  // namespace platform
