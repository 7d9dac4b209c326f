#include "platform/fs/AtomicFile.h"

#include "platform/core/ProcessInfo.h"

#include <QFile>

#include <atomic>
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
constexpr int kMaxNameAttempts = 100;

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

constexpr char kTemporaryMark[] = ".tmp.";

QByteArray Prefix(const QByteArray& name) { return "." + name + kTemporaryMark; }

// Reads the digits at `*text` and moves past them; false when there are none.
bool ReadNumber(const char** text, unsigned long long* value) {
  const char* digits = *text;
  if (*digits < '0' || *digits > '9') return false;
  char* end = nullptr;
  *value = std::strtoull(digits, &end, 10);
  *text = end;
  return true;
}

// The writer of a temporary file of ours, ".<name>.tmp.<pid>-<start>.<n>" with a name of any file; false
// for any other file name.
bool ParseTemporary(const char* fileName, std::uint32_t* pid, unsigned long long* start) {
  if (fileName[0] != '.') return false;
  const char* mark = nullptr;
  for (const char* at = std::strstr(fileName + 1, kTemporaryMark); at; at = std::strstr(at + 1, kTemporaryMark)) {
    mark = at;
  }
  if (!mark || mark == fileName + 1) return false;  // no name before the mark
  const char* rest = mark + sizeof kTemporaryMark - 1;
  unsigned long long p = 0, s = 0, n = 0;
  if (!ReadNumber(&rest, &p) || *rest++ != '-' || !ReadNumber(&rest, &s) || *rest++ != '.' ||
      !ReadNumber(&rest, &n) || *rest != '\0') {
    return false;
  }
  *pid = static_cast<std::uint32_t>(p);
  *start = s;
  return true;
}

// Removes the temporary files that writers which no longer run left in the folder, of whichever file; a
// temporary of a writer that runs may be in the middle of its write and stays.
void RemoveDeadWritersTemporariesIn(const QByteArray& folder) {
  DIR* dir = ::opendir(folder.constData());
  if (!dir) return;
  const std::uint32_t self = platform::OwnProcessId();
  while (const dirent* entry = ::readdir(dir)) {
    std::uint32_t pid = 0;
    unsigned long long start = 0;
    if (!ParseTemporary(entry->d_name, &pid, &start)) continue;
    if (pid == self || platform::ProcessRuns(pid, start)) continue;
    ::unlinkat(::dirfd(dir), entry->d_name, 0);
  }
  ::closedir(dir);
}

// Creates a fresh temporary file beside the target; -1 when none can be made.
int CreateTemporary(const QByteArray& folder, const QByteArray& name, QByteArray* tempPath) {
  static std::atomic<unsigned> counter{0};
  const QByteArray writer = QByteArray::number(static_cast<qulonglong>(platform::OwnProcessId())) + '-' +
                            QByteArray::number(platform::OwnStartTime()) + '.';
  for (int attempt = 0; attempt < kMaxNameAttempts; ++attempt) {
    *tempPath = folder + '/' + Prefix(name) + writer + QByteArray::number(counter++);
    const int fd = ::open(tempPath->constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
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

void RemoveDeadWritersTemporaries(const QString& nativeFolder) {
  if (!nativeFolder.isEmpty()) RemoveDeadWritersTemporariesIn(QFile::encodeName(nativeFolder));
}

bool WriteFileAtomic(const QString& nativePath, const QByteArray& data, Durability durability) {
  if (nativePath.isEmpty()) return false;
  const QByteArray target = ResolveTarget(QFile::encodeName(nativePath));
  QByteArray folder, name;
  SplitPath(target, &folder, &name);
  if (name.isEmpty()) return false;
  RemoveDeadWritersTemporariesIn(folder);
  QByteArray temp;
  const int fd = CreateTemporary(folder, name, &temp);
  if (fd < 0) return false;
  // fchmod is not narrowed by the umask, so the replaced file's mode survives exactly.
  bool ok = ::fchmod(fd, ModeFor(target)) == 0 && WriteAll(fd, data);
  if (ok && durability == Durability::Durable) ::fdatasync(fd);
  ok = ::close(fd) == 0 && ok;
  if (ok && ::rename(temp.constData(), target.constData()) == 0) return true;
  ::unlink(temp.constData());
  return false;
}

}  // namespace fs
}  // namespace platform
