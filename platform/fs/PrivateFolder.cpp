#include "platform/fs/PrivateFolder.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace fs {
namespace {

constexpr mode_t kPrivate = 0700;

QString Refused(const QString& folder, const QString& why) {
  return QString("The folder \"%1\" cannot be used: %2. Remove it (or correct it) and start again.").arg(folder, why);
}

// Creates one level, with mode 0700 from its creation on (mkdir's mode is only narrowed by the umask, and
// no umask opens a folder to others); an existing one is fine here (it is checked afterwards).
bool MakeLevel(const QByteArray& native) { return ::mkdir(native.constData(), kPrivate) == 0 || errno == EEXIST; }

// Why a level could not be opened as a folder: the path is looked at again only to word the refusal.
QString WhyNotOpened(const QByteArray& native, int openError) {
  struct stat st;
  if (::lstat(native.constData(), &st) == 0) {
    if (S_ISLNK(st.st_mode)) return "it is a symbolic link";
    if (!S_ISDIR(st.st_mode)) return "it is not a folder";
  }
  return QString::fromLocal8Bit(std::strerror(openError));
}

// Gives the opened folder `fd` the mode `mode`. A descriptor opened only as a path (the folder lacked the
// owner's read right) takes no fchmod: its entry in /proc/self/fd names that very folder, whatever its path
// names meanwhile.
bool ChangeMode(int fd, bool pathOnly, mode_t mode) {
  if (!pathOnly) return ::fchmod(fd, mode) == 0;
  return ::chmod(QByteArray("/proc/self/fd/").append(QByteArray::number(fd)).constData(), mode) == 0;
}

// Takes away what another user put into the folder `fd` of this user's while its mode let others write there:
// what lives in it must be this user's alone. A folder of another user's that is not empty stays, and the
// level with it is refused. Every step goes through `fd`, never through the folder's path.
bool RemoveOthersEntries(const QString& folder, int fd, QString* error) {
  const int listed = ::openat(fd, ".", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  DIR* dir = listed < 0 ? nullptr : ::fdopendir(listed);
  if (!dir) {
    const int listError = errno;
    if (listed >= 0) ::close(listed);
    *error = Refused(folder, QString::fromLocal8Bit(std::strerror(listError)));
    return false;
  }
  bool ok = true;
  while (const dirent* entry = ::readdir(dir)) {
    const char* name = entry->d_name;
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
    struct stat st;
    if (::fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0 || st.st_uid == ::geteuid()) continue;
    if (::unlinkat(fd, name, S_ISDIR(st.st_mode) ? AT_REMOVEDIR : 0) == 0) continue;
    *error = Refused(folder, QString("other users could write into it, and \"%1\" in it belongs to user id %2")
                                 .arg(QFile::decodeName(name))
                                 .arg(st.st_uid));
    ok = false;
    break;
  }
  ::closedir(dir);
  return ok;
}

// Checks the level through one descriptor of it: opened without following a link, judged by fstat, narrowed
// and cleared through it, so that a path swapped for a link or another folder after the look cannot turn the
// change onto something else.
bool CheckOpenedLevel(const QString& folder, int fd, bool pathOnly, QString* error) {
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    *error = Refused(folder, QString::fromLocal8Bit(std::strerror(errno)));
    return false;
  }
  if (!S_ISDIR(st.st_mode)) {
    *error = Refused(folder, "it is not a folder");
    return false;
  }
  if (st.st_uid != ::geteuid()) {
    *error = Refused(folder, QString("it belongs to user id %1, not to this user (%2)").arg(st.st_uid).arg(::geteuid()));
    return false;
  }
  const mode_t mode = st.st_mode & 07777;
  if (mode == kPrivate) return true;
  // The user's own folder with other rights than the owner's alone (made with the umask by an earlier version,
  // or narrowed by one that also takes the owner's): it becomes the user's alone. Only this user (or the
  // administrator) can change it, and nobody else can reach into it once its mode is narrowed.
  if (!ChangeMode(fd, pathOnly, kPrivate)) {
    *error = Refused(folder, QString::fromLocal8Bit(std::strerror(errno)));
    return false;
  }
  if ((mode & (S_IWGRP | S_IWOTH)) == 0 || RemoveOthersEntries(folder, fd, error)) return true;
  // Refused: the folder is left with its mode, so that the next look refuses it as well until it is corrected.
  static_cast<void>(ChangeMode(fd, pathOnly, mode));
  return false;
}

bool CheckLevel(const QString& folder, const QByteArray& native, QString* error) {
  constexpr int kFlags = O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
  bool pathOnly = false;
  int fd = ::open(native.constData(), O_RDONLY | kFlags);
  if (fd < 0 && errno == EACCES) {
    // A folder without the owner's read right (a umask that took it) is still the user's to put right.
    fd = ::open(native.constData(), O_PATH | kFlags);
    pathOnly = fd >= 0;
  }
  if (fd < 0) {
    *error = Refused(folder, WhyNotOpened(native, errno));
    return false;
  }
  const bool ok = CheckOpenedLevel(folder, fd, pathOnly, error);
  ::close(fd);
  return ok;
}

}  // namespace

bool EnsurePrivateFolder(const QString& folder, QString* error) {
  QString ignored;
  if (!error) error = &ignored;
  const QByteArray native = QFile::encodeName(folder);
  // Asked for often, the folder is there and right nearly always: one look then.
  if (CheckLevel(folder, native, error)) return true;
  error->clear();
  if (!MakeLevel(native)) {
    *error = Refused(folder, QString::fromLocal8Bit(std::strerror(errno)));
    return false;
  }
  return CheckLevel(folder, native, error);
}

bool EnsurePrivateFolderChain(const QString& base, const QStringList& levels, QString* error) {
  QString folder = QDir::cleanPath(base);
  for (const QString& level : levels) {
    folder += "/" + level;
    if (!EnsurePrivateFolder(folder, error)) return false;
  }
  return true;
}

bool CreateFoldersOwnerOnly(const QString& path) {
  const QString clean = QDir::cleanPath(QDir(path).absolutePath());
  const QStringList parts = clean.split('/', Qt::SkipEmptyParts);
  QString folder;
  for (const QString& part : parts) {
    folder += "/" + part;
    const QByteArray native = QFile::encodeName(folder);
    struct stat st;
    if (::stat(native.constData(), &st) == 0) {
      if (!S_ISDIR(st.st_mode)) return false;
      continue;
    }
    if (!MakeLevel(native)) return false;
  }
  return true;
}

}  // namespace fs
}  // namespace platform
