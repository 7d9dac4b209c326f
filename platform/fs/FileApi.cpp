/*
 * Carries out Windows-style file calls with POSIX ones. Each path is first turned into encoded
 * native bytes, where an empty result means that the conversion failed and the function gives up;
 * a failed system call then becomes the thread's last error through FailWith or FailWithErrno.
 * CopyFile fills a temporary beside the target and renames it into place, and a move between file
 * systems is built from CopyFile and an unlink. FailWithErrno relies on errno, so cleanup before
 * it must save and restore that value.
 */
#include "platform/fs/FileApi.h"

#include "platform/fs/AtomicFile.h"
#include "platform/fs/FileLock.h"
#include "platform/fs/NativePath.h"
#include "platform/fs/PathMap.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using platform::fs::EncodedOrFail;
using platform::fs::FailWith;
using platform::fs::FailWithErrno;

namespace {

bool IsOwnerWritable(const struct stat& st) { return (st.st_mode & S_IWUSR) != 0; }

QString Decode(const QByteArray& native) { return QFile::decodeName(native); }

// Writes all of `size` bytes, riding over short writes and interruptions.
bool WriteAll(int fd, const char* data, ssize_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, static_cast<size_t>(size));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= n;
  }
  return true;
}

bool CopyContent(int in, int out) {
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t n = ::read(in, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    if (!WriteAll(out, buffer, n)) return false;
  }
}

// Writes a complete copy of the open source into a temporary of ours beside the target (AtomicFile.h) and
// returns the descriptor that holds it, its name in `temp`; -1 on failure (errno set, nothing left behind).
// The caller closes the descriptor once the temporary has its final name or is gone.
int WriteTemporaryCopy(int in, const struct stat& st, const QByteArray& target, QByteArray* temp) {
  const int out = platform::fs::CreateTemporaryBeside(target, temp);
  if (out < 0) return -1;
  // futimens expects the access time first, then the modification time.
  const struct timespec times[2] = {st.st_atim, st.st_mtim};
  // The order matters: writing content changes the modification time, so the times are set after
  // the copy, and fsync comes last to cover content, mode and times before the caller renames the
  // file. A mode without write permission does no harm here, as the descriptor is already open.
  const bool ok = CopyContent(in, out) && ::fchmod(out, st.st_mode & 07777) == 0 &&
                  ::futimens(out, times) == 0 && ::fsync(out) == 0;
  if (ok) return out;
  // The removal and the close may change errno, which the caller turns into the last error.
  const int saved = errno;
  // Must come before the close: the descriptor is used to check that the name still belongs to
  // this file.
  platform::fs::RemoveHeldFile(out, temp->constData());
  ::close(out);
  errno = saved;
  return -1;
}

// rename() that never replaces an existing target; errno EEXIST when the target is there.
int RenameNoReplace(const QByteArray& from, const QByteArray& to) {
  if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0) return 0;
  // Only EINVAL leads to the fallback. EEXIST and EXDEV go back to the caller, which tells them
  // apart.
  if (errno != EINVAL) return -1;
  // File systems without the flag: link + unlink keeps the no-replace promise for files.
  if (::link(from.constData(), to.constData()) != 0) return -1;
  ::unlink(from.constData());
  return 0;
}

BOOL MoveAcrossDevices(const QByteArray& from, const QByteArray& to, LPCTSTR source, LPCTSTR target,
                       bool replace) {
  struct stat st;
  // stat follows links, so a link to a folder is refused like the folder itself.
  if (::stat(from.constData(), &st) != 0) return FailWithErrno(Decode(from));
  if (S_ISDIR(st.st_mode)) return FailWith(ERROR_NOT_SAME_DEVICE);
  // Takes the program paths, not the native ones, because CopyFile resolves them itself. It has
  // also set the last error when it fails.
  if (!CopyFile(source, target, replace ? FALSE : TRUE)) return FALSE;
  if (::unlink(from.constData()) == 0) return TRUE;
  // Recorded before the copy is removed, as that second unlink may overwrite errno.
  const BOOL result = FailWithErrno(Decode(from));
  ::unlink(to.constData());  // keep one copy only: the source stays
  return result;
}

}  // namespace

DWORD GetFileAttributes(LPCTSTR path) {
  // A name resolved before is looked at as it was resolved; only when it is not there any more is it
  // resolved again (a folder may have another spelling now).
  const CString program(path);
  bool resolvedBefore = false;
  QString native = platform::fs::ToNativeResolvedBefore(program, &resolvedBefore);
  // Trailing slashes are dropped but a lone "/" stays: "/a/b//" is looked up as "/a/b".
  if (resolvedBefore) {
    while (native.size() > 1 && native.endsWith('/')) native.chop(1);
    const DWORD attributes = platform::fs::NativeAttributes(QFile::encodeName(native));
    // A miss is not reported yet; the name is resolved afresh and the second look decides.
    if (attributes != INVALID_FILE_ATTRIBUTES) return attributes;
    native = platform::fs::ToNative(program);
  }
  native = platform::fs::NativeOrFail(program, std::move(native));
  if (native.isEmpty()) return INVALID_FILE_ATTRIBUTES;
  const QByteArray encoded = QFile::encodeName(native);
  const DWORD attributes = platform::fs::NativeAttributes(encoded);
  if (attributes == INVALID_FILE_ATTRIBUTES) FailWithErrno(native);
  return attributes;
}

BOOL SetFileAttributes(LPCTSTR path, DWORD attributes) {
  const QByteArray native = EncodedOrFail(path);
  if (native.isEmpty()) return FALSE;
  struct stat st;
  if (::stat(native.constData(), &st) != 0) return FailWithErrno(Decode(native));
  mode_t mode = st.st_mode & 07777;
  // Read-only takes the write bit from everyone, but clearing it gives it back to the owner alone:
  // 0664 becomes 0444 and then 0644.
  if (attributes & FILE_ATTRIBUTE_READONLY)
    mode &= ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH);
  else
    mode |= S_IWUSR;
  if (::chmod(native.constData(), mode) != 0) return FailWithErrno(Decode(native));
  return TRUE;
}

BOOL CreateDirectory(LPCTSTR path, void*) {
  const QByteArray native = EncodedOrFail(path);
  if (native.isEmpty()) return FALSE;
  // The umask narrows this mode; with 022 the folder gets 0755.
  if (::mkdir(native.constData(), 0777) != 0) return FailWithErrno(Decode(native));
  return TRUE;
}

BOOL RemoveDirectory(LPCTSTR path) {
  const QByteArray native = EncodedOrFail(path);
  if (native.isEmpty()) return FALSE;
  if (::rmdir(native.constData()) != 0) {
    // POSIX lets rmdir report a folder with entries as either code; folding them gives callers one
    // error.
    if (errno == EEXIST) errno = ENOTEMPTY;
    return FailWithErrno(Decode(native));
  }
  return TRUE;
}

BOOL CopyFile(LPCTSTR source, LPCTSTR target, BOOL failIfExists) {
  const QByteArray from = EncodedOrFail(source);
  if (from.isEmpty()) return FALSE;
  const QByteArray to = EncodedOrFail(target);
  if (to.isEmpty()) return FALSE;
  struct stat existing;
  // Refuses early, before any data is copied. The write bit has to be tested here because rename
  // asks for rights on the folder, not on the file it replaces. A target that appears after this
  // check is still caught by RenameNoReplace when failIfExists is set.
  if (::stat(to.constData(), &existing) == 0) {
    if (failIfExists) return FailWith(ERROR_FILE_EXISTS);
    if (S_ISDIR(existing.st_mode) || !IsOwnerWritable(existing)) return FailWith(ERROR_ACCESS_DENIED);
  }
  const int in = ::open(from.constData(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return FailWithErrno(Decode(from));
  struct stat st;
  // Opening a folder for reading succeeds, so it is turned away here.
  if (::fstat(in, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(in);
    return FailWith(ERROR_ACCESS_DENIED);
  }
  QByteArray temp;
  const int held = WriteTemporaryCopy(in, st, to, &temp);
  ::close(in);
  if (held < 0) return FailWithErrno(Decode(to));
  // The temporary stays held across the rename; closed earlier, it could be taken by another
  // writer's cleanup while it still has its temporary name.
  const int rc = failIfExists ? RenameNoReplace(temp, to) : ::rename(temp.constData(), to.constData());
  const int saved = errno;
  if (rc != 0) platform::fs::RemoveHeldFile(held, temp.constData());
  ::close(held);
  if (rc == 0) return TRUE;
  if (saved == EEXIST) return FailWith(ERROR_FILE_EXISTS);
  errno = saved;
  return FailWithErrno(Decode(to));
}

BOOL MoveFile(LPCTSTR source, LPCTSTR target) { return MoveFileEx(source, target, MOVEFILE_COPY_ALLOWED); }

BOOL MoveFileEx(LPCTSTR source, LPCTSTR target, DWORD flags) {
  const QByteArray from = EncodedOrFail(source);
  if (from.isEmpty()) return FALSE;
  const QByteArray to = EncodedOrFail(target);
  if (to.isEmpty()) return FALSE;
  struct stat st;
  // lstat lets a link be moved even when the file it names is gone.
  if (::lstat(from.constData(), &st) != 0) return FailWithErrno(Decode(from));
  const bool replace = (flags & MOVEFILE_REPLACE_EXISTING) != 0;
  int rc;
  if (replace) {
    struct stat existing;
    // rename would ignore the target's write bit and could replace an empty folder by another
    // folder, so both cases are refused beforehand.
    if (::stat(to.constData(), &existing) == 0 && (S_ISDIR(existing.st_mode) || !IsOwnerWritable(existing)))
      return FailWith(ERROR_ACCESS_DENIED);
    rc = ::rename(from.constData(), to.constData());
  } else {
    rc = RenameNoReplace(from, to);
  }
  if (rc == 0) return TRUE;
  // errno still comes from the failed rename; no call may be put between the two.
  if (errno == EXDEV && (flags & MOVEFILE_COPY_ALLOWED))
    return MoveAcrossDevices(from, to, source, target, replace);
  if (errno == EEXIST) return FailWith(ERROR_ALREADY_EXISTS);
  return FailWithErrno(Decode(from));
}

BOOL DeleteFile(LPCTSTR path) {
  const QByteArray native = EncodedOrFail(path);
  if (native.isEmpty()) return FALSE;
  struct stat st;
  if (::lstat(native.constData(), &st) != 0) return FailWithErrno(Decode(native));
  if (S_ISDIR(st.st_mode)) return FailWith(ERROR_ACCESS_DENIED);
  // A link's own mode says nothing about write rights, so it is exempt, and unlink removes the
  // link rather than its file. For other files the bit is tested because unlink itself does not
  // look at it.
  if (!S_ISLNK(st.st_mode) && !IsOwnerWritable(st)) return FailWith(ERROR_ACCESS_DENIED);
  if (::unlink(native.constData()) != 0) return FailWithErrno(Decode(native));
  return TRUE;
}

BOOL PathFileExists(LPCTSTR path) { return GetFileAttributes(path) != INVALID_FILE_ATTRIBUTES ? TRUE : FALSE; }
