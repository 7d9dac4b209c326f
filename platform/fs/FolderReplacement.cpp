#include "platform/fs/FolderReplacement.h"

#include "platform/fs/AtomicFile.h"
#include "platform/fs/FileLock.h"
#include "platform/fs/FolderListing.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace fs {
namespace {

constexpr char kSetSuffix[] = ".set";
constexpr char kAsideSuffix[] = ".aside";

QByteArray FollowLink(const QByteArray& path) {
  struct stat st;
  if (::lstat(path.constData(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
  char resolved[PATH_MAX];
  return ::realpath(path.constData(), resolved) ? QByteArray(resolved) : path;
}

QByteArray ParentOf(const QByteArray& path) {
  const qsizetype slash = path.lastIndexOf('/');
  return slash < 0 ? QByteArray(".") : (slash == 0 ? QByteArray("/") : path.left(slash));
}

QByteArray NameOf(const QByteArray& path) { return path.mid(path.lastIndexOf('/') + 1); }

// A native folder's path encoded, without a slash at its end; empty for none.
QByteArray Encoded(const QString& folder) {
  QByteArray encoded = QFile::encodeName(folder);
  while (encoded.size() > 1 && encoded.endsWith('/')) encoded.chop(1);
  return encoded;
}

bool Exists(const QByteArray& path) {
  struct stat st;
  return ::lstat(path.constData(), &st) == 0;
}

bool IsFolder(const QByteArray& path) {
  struct stat st;
  return ::lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Brings a folder's entries to the disk. Only a help against a power cut: a file system that cannot sync a
// folder still keeps the order of the renames for a killed process.
void SyncFolder(const QByteArray& path) {
  const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Whether the folder open on `fd` lies on the mount of the folder open on `parentFd`, and is no mount's root: a
// mount (a bind mount included, which shares the device) is told by its id where the kernel gives one, else by
// its device. Unknown counts as another mount: a cleanup leaves what it cannot place.
bool OnSameMount(int parentFd, int fd) {
  struct statx parent {};
  struct statx own {};
  const unsigned mask = STATX_MNT_ID;
  if (::statx(parentFd, "", AT_EMPTY_PATH, mask, &parent) == 0 && ::statx(fd, "", AT_EMPTY_PATH, mask, &own) == 0) {
    if ((own.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) && (own.stx_attributes & STATX_ATTR_MOUNT_ROOT)) return false;
    if ((parent.stx_mask & own.stx_mask & STATX_MNT_ID) && parent.stx_mnt_id != own.stx_mnt_id) return false;
    return parent.stx_dev_major == own.stx_dev_major && parent.stx_dev_minor == own.stx_dev_minor;
  }
  struct stat parentStat;
  struct stat ownStat;
  return ::fstat(parentFd, &parentStat) == 0 && ::fstat(fd, &ownStat) == 0 && parentStat.st_dev == ownStat.st_dev;
}

// How deep RemoveAt goes: a leftover of the program holds a set of files, a copy the folders of a tree; what lies
// deeper stays, with the folders above it.
constexpr int kMostRemovedLevels = 64;

// Removes `name` of the folder open on `parentFd` as it is: a folder with everything in it, anything else (a
// symbolic link, a file) by its name alone. A link, wherever it stands, goes as a link and what it names stays:
// every folder is opened without following a link, and every step goes through the folder's descriptor, so a
// name swapped for a link meanwhile is never followed. A folder of another mount (a mount point, a bind mount)
// stays with everything below it: the removal stays on the file system of what it removes; a file mounted
// over one cannot be unlinked. False when something stayed.
bool RemoveAt(int parentFd, const char* name, int level) {
  const int fd = ::openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return true;
    // A link (O_NOFOLLOW) or no folder.
    if (errno != ELOOP && errno != ENOTDIR) return false;
    return ::unlinkat(parentFd, name, 0) == 0 || errno == ENOENT;
  }
  DIR* dir = level < kMostRemovedLevels && OnSameMount(parentFd, fd) ? ::fdopendir(fd) : nullptr;
  if (!dir) {
    ::close(fd);
    return false;
  }
  std::vector<QByteArray> names;
  while (const dirent* entry = ::readdir(dir)) {
    if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) names.emplace_back(entry->d_name);
  }
  bool removed = true;
  for (const QByteArray& entry : names) removed = RemoveAt(::dirfd(dir), entry.constData(), level + 1) && removed;
  ::closedir(dir);
  // Only an empty folder goes: one that a link took the name of meanwhile stays (ENOTDIR).
  return removed && (::unlinkat(parentFd, name, AT_REMOVEDIR) == 0 || errno == ENOENT);
}

// The folder that holds the native path `path` and the path's last name, opened for RemoveAt and MoveBackAt.
// The folder itself is found as its path says, links in it followed: it is where the program keeps its files.
struct OpenedParent {
  explicit OpenedParent(const QByteArray& path)
      : fd(::open(ParentOf(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)), name(NameOf(path)) {}
  ~OpenedParent() {
    if (fd >= 0) ::close(fd);
  }
  OpenedParent(const OpenedParent&) = delete;
  OpenedParent& operator=(const OpenedParent&) = delete;
  int fd;
  QByteArray name;
};

bool RemoveTree(const QByteArray& path) {
  const OpenedParent parent(path);
  return parent.fd >= 0 && !parent.name.isEmpty() && parent.name != "." && parent.name != ".." &&
         RemoveAt(parent.fd, parent.name.constData(), 0);
}

// An error by which rename flags are not understood (the file system's, or an old kernel's).
bool FlagsRefused(int error) { return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP; }

// Moves the folder `name` of the folder `parentFd` to `target` there, which must not exist; false, nothing
// moved, when `name` is no folder (a symbolic link is none: it is never put in the target's place, where the
// next replacement would follow it). Should the name have been swapped between the look and the rename, what
// took the target's name goes back.
bool MoveBackAt(int parentFd, const char* name, const char* target) {
  const int fd = ::openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat opened;
  bool moved = ::fstat(fd, &opened) == 0 &&
               (::renameat2(parentFd, name, parentFd, target, RENAME_NOREPLACE) == 0 ||
                (FlagsRefused(errno) && ::renameat(parentFd, name, parentFd, target) == 0));
  ::close(fd);
  struct stat atTarget;
  if (moved && (::fstatat(parentFd, target, &atTarget, AT_SYMLINK_NOFOLLOW) != 0 || atTarget.st_dev != opened.st_dev ||
                atTarget.st_ino != opened.st_ino)) {
    ::renameat(parentFd, target, parentFd, name);
    moved = false;
  }
  return moved;
}

// Clears what killed replacements of `target` left beside it: their folders whose temporary file nobody holds
// go, but the set a replacement had moved aside comes back when the target is missing. What has such a name
// and is no folder (a symbolic link, a file) is nobody's set: it goes by its name alone.
void ClearLeftovers(const QByteArray& target) {
  const QByteArray parent = ParentOf(target);
  const QByteArray prefix = QFile::encodeName(TemporaryPrefix(QFile::decodeName(NameOf(target))));
  const OpenedParent folder(target);
  if (folder.fd < 0) return;
  std::vector<QByteArray> names;
  const int listed = ::openat(folder.fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (DIR* dir = listed < 0 ? nullptr : ::fdopendir(listed)) {
    while (const dirent* entry = ::readdir(dir)) {
      const QByteArray name(entry->d_name);
      if (name.startsWith(prefix) && (name.endsWith(kSetSuffix) || name.endsWith(kAsideSuffix))) names.push_back(name);
    }
    ::closedir(dir);
  } else if (listed >= 0) {
    ::close(listed);
  }
  for (const QByteArray& name : names) {
    const bool aside = name.endsWith(kAsideSuffix);
    const QByteArray mark = name.chopped(static_cast<qsizetype>(aside ? sizeof kAsideSuffix : sizeof kSetSuffix) - 1);
    if (!IsTemporaryName(mark) || IsFileHeld(parent + '/' + mark)) continue;
    if (aside && !Exists(target) && MoveBackAt(folder.fd, name.constData(), folder.name.constData())) continue;
    RemoveAt(folder.fd, name.constData(), 0);
  }
  // Their files, once their folders have gone.
  RemoveDeadWritersTemporaries(QFile::decodeName(parent));
}

bool CopyFileSynced(const QString& from, const QString& to) {
  QFile in(from);
  QFile out(to);
  if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return false;
  const bool written = out.write(in.readAll()) == in.size() && out.flush() && ::fsync(out.handle()) == 0;
  out.close();
  return written && out.setPermissions(in.permissions());
}

// The tree `from` into the existing folder `to`, every file on the disk.
bool CopyTree(const QString& from, const QString& to) {
  return ForEachInTree(from, [&](const QFileInfo& entry, const QString& relativePath) {
    const QString target = to + '/' + relativePath;
    return entry.isDir() && !entry.isSymLink() ? QDir().mkdir(target) : CopyFileSynced(entry.filePath(), target);
  });
}

}  // namespace

FolderReplacement::FolderReplacement(const QString& target) {
  if (target.isEmpty()) return;
  m_target = FollowLink(Encoded(target));
  ClearLeftovers(m_target);
  m_markFd = CreateTemporaryBeside(m_target, &m_mark);
  if (m_markFd < 0) return;
  const QByteArray folder = m_mark + kSetSuffix;
  if (::mkdir(folder.constData(), 0777) != 0) return;
  m_folder = folder;
  struct stat old;
  if (::stat(m_target.constData(), &old) == 0 && S_ISDIR(old.st_mode)) ::chmod(folder.constData(), old.st_mode & 07777);
}

FolderReplacement::~FolderReplacement() {
  Abandon();
  if (m_markFd < 0) return;
  RemoveHeldFile(m_markFd, m_mark.constData());
  ::close(m_markFd);
}

QString FolderReplacement::Folder() const { return QFile::decodeName(m_folder); }

void FolderReplacement::Abandon() {
  if (!m_folder.isEmpty()) RemoveTree(m_folder);
  m_folder.clear();
}

bool FolderReplacement::Commit() {
  if (!Begun()) return false;
  SyncFolder(m_folder);
  const char* folder = m_folder.constData();
  const char* target = m_target.constData();
  QByteArray old;
  if (!Exists(m_target)) {
    // Nothing to replace; a folder another writer made meanwhile is not taken.
    if (::renameat2(AT_FDCWD, folder, AT_FDCWD, target, RENAME_NOREPLACE) != 0 &&
        (!FlagsRefused(errno) || ::rename(folder, target) != 0))
      return false;
  } else if (::renameat2(AT_FDCWD, folder, AT_FDCWD, target, RENAME_EXCHANGE) == 0) {
    old = m_folder;
  } else {
    if (!FlagsRefused(errno)) return false;
    // No exchange here: the target moves aside first, and comes back when the new set cannot take its place.
    const QByteArray aside = m_mark + kAsideSuffix;
    if (::rename(target, aside.constData()) != 0) return false;
    if (::rename(folder, target) != 0) {
      const int why = errno;
      ::rename(aside.constData(), target);
      errno = why;
      return false;
    }
    m_folder = aside;
    old = aside;
  }
  SyncFolder(ParentOf(m_target));
  if (old.isEmpty()) m_folder.clear();
  Abandon();
  return true;
}

void RestoreFolder(const QString& target) {
  const QByteArray encoded = Encoded(target);
  if (!encoded.isEmpty() && !Exists(encoded) && IsFolder(ParentOf(encoded))) ClearLeftovers(encoded);
}

void RemoveDeadReplacements(const QString& target) {
  // Where a replacement of a link puts its folders: beside the folder the link names.
  const QByteArray encoded = Encoded(target);
  if (!encoded.isEmpty()) ClearLeftovers(FollowLink(encoded));
}

bool RemoveWithoutFollowing(const QString& path) { return !path.isEmpty() && RemoveTree(Encoded(path)); }

bool MoveFolderWhole(const QString& from, const QString& to) {
  const QByteArray source = QFile::encodeName(from);
  const QByteArray target = QFile::encodeName(to);
  if (from.isEmpty() || to.isEmpty() || Exists(target) || !IsFolder(source)) return false;
  if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0) return true;
  if (FlagsRefused(errno) && ::rename(source.constData(), target.constData()) == 0) return true;
  if (errno != EXDEV) return false;
  FolderReplacement copy(to);
  if (!copy.Begun() || !CopyTree(from, copy.Folder()) || !copy.Commit()) return false;
  RemoveTree(source);
  return true;
}

}  // namespace fs
}  // namespace platform
