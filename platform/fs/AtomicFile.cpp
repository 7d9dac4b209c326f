#include "platform/fs/AtomicFile.h"

#include "platform/fs/FileLock.h"

#include <QFile>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace fs {
namespace {

constexpr mode_t kNewFileMode = 0600;

// The file a write replaces: a symbolic link is followed to the file it names (which need not exist yet).
QByteArray ResolveTarget(const QByteArray& path) {
  struct stat st;
  if (::lstat(path.constData(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
  char resolved[PATH_MAX];
  if (::realpath(path.constData(), resolved)) return QByteArray(resolved);
  char target[PATH_MAX];
  const ssize_t n = ::readlink(path.constData(), target, sizeof target - 1);
  if (n <= 0) return path;
  const QByteArray link(target, static_cast<qsizetype>(n));
  if (link.startsWith('/')) return link;
  const qsizetype slash = path.lastIndexOf('/');
  return slash < 0 ? link : path.left(slash + 1) + link;
}

void SplitPath(const QByteArray& path, QByteArray* folder, QByteArray* name) {
  const qsizetype slash = path.lastIndexOf('/');
  *folder = slash < 0 ? QByteArray(".") : (slash == 0 ? QByteArray("/") : path.left(slash));
  *name = slash < 0 ? path : path.mid(slash + 1);
}

// Put between a temporary's target name and its random part: no user names a file so.
constexpr char kTemporaryMark[] = ".corvane-tmp.";
constexpr qsizetype kMarkLength = sizeof kTemporaryMark - 1;
constexpr qsizetype kRandomLength = 6;  // mkostemp's "XXXXXX"

QByteArray Prefix(const QByteArray& name) { return "." + name + kTemporaryMark; }

bool IsLetterOrDigit(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// Removes the temporaries nobody holds from the folder, of whichever file; a held one may be in the middle
// of its write and stays.
void RemoveDeadWritersTemporariesIn(const QByteArray& folder) {
  DIR* dir = ::opendir(folder.constData());
  if (!dir) return;
  while (const dirent* entry = ::readdir(dir)) {
    if (IsTemporaryName(QByteArray::fromRawData(entry->d_name, static_cast<qsizetype>(std::strlen(entry->d_name)))))
      RemoveFileNobodyHolds(::dirfd(dir), entry->d_name);
  }
  ::closedir(dir);
}

bool WriteAll(int fd, const QByteArray& data) {
  const char* p = data.constData();
  qsizetype left = data.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, static_cast<size_t>(left));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    left -= n;
  }
  return true;
}

// The mode the new content gets: the replaced file's, else owner-only.
mode_t ModeFor(const QByteArray& target) {
  struct stat st;
  if (::stat(target.constData(), &st) == 0 && S_ISREG(st.st_mode)) return st.st_mode & 07777;
  return kNewFileMode;
}

}  // namespace

QString TemporaryPrefix(const QString& fileName) { return QFile::decodeName(Prefix(QFile::encodeName(fileName))); }

bool IsTemporaryName(const QByteArray& fileName) {
  // "." and at least one character of the target's name before the mark.
  const qsizetype mark = fileName.size() - kRandomLength - kMarkLength;
  if (mark < 2 || fileName[0] != '.' || fileName.mid(mark, kMarkLength) != kTemporaryMark) return false;
  for (qsizetype i = fileName.size() - kRandomLength; i < fileName.size(); ++i)
    if (!IsLetterOrDigit(fileName[i])) return false;
  return true;
}

int CreateTemporaryBeside(const QByteArray& target, QByteArray* temporary) {
  QByteArray folder, name;
  SplitPath(target, &folder, &name);
  if (name.isEmpty()) {
    errno = EINVAL;
    return -1;
  }
  // A long target name is cut so that the temporary's name stays a legal one: the mark makes it ours.
  constexpr qsizetype kMaxNameBytes = NAME_MAX - 1 - kMarkLength - kRandomLength;
  *temporary = folder + '/' + Prefix(name.left(kMaxNameBytes)) + "XXXXXX";
  return CreateHeldFile(temporary);
}

void RemoveDeadWritersTemporaries(const QString& nativeFolder) {
  if (!nativeFolder.isEmpty()) RemoveDeadWritersTemporariesIn(QFile::encodeName(nativeFolder));
}

bool WriteFileAtomic(const QString& nativePath, const QByteArray& data, Durability durability) {
  if (nativePath.isEmpty()) return false;
  const bool session = durability == Durability::Session;
  const QByteArray target = session ? QFile::encodeName(nativePath) : ResolveTarget(QFile::encodeName(nativePath));
  QByteArray folder, name;
  SplitPath(target, &folder, &name);
  if (name.isEmpty()) return false;
  RemoveDeadWritersTemporariesIn(folder);
  QByteArray temp;
  const int fd = CreateTemporaryBeside(target, &temp);
  if (fd < 0) return false;
  // fchmod is not narrowed by the umask, so the replaced file's mode survives exactly.
  bool ok = ::fchmod(fd, session ? kNewFileMode : ModeFor(target)) == 0 && WriteAll(fd, data);
  if (ok && durability == Durability::Durable) ::fdatasync(fd);
  // The close reports what the file system could not write; a second descriptor of the same description
  // keeps the temporary held until it has its final name.
  const int held = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  ok = ::close(fd) == 0 && held >= 0 && ok;
  ok = ok && ::rename(temp.constData(), target.constData()) == 0;
  if (!ok) ::unlink(temp.constData());
  if (held >= 0) ::close(held);
  return ok;
}

}  // namespace fs
}  // namespace platform
