/*
 * Ties a file lock to one descriptor: taking the lock stores the descriptor and the encoded path,
 * and closing the descriptor lets go. Writing contents, opening single bytes and removing the file
 * all work through that held descriptor and refuse when it is -1. The static looks need no object;
 * they translate the answers of the fs functions for a path.
 */
#include "platform/sync/LifeLock.h"

#include "platform/fs/FileLock.h"

#include <QFile>

#include <cerrno>

#include <sys/stat.h>

#include <unistd.h>

namespace platform {

LifeLock::~LifeLock() { Release(); }

// The source's descriptor becomes -1, so its destructor does not close the lock that moved here.
LifeLock::LifeLock(LifeLock&& other) noexcept : m_fd(other.m_fd), m_path(std::move(other.m_path)) { other.m_fd = -1; }

LifeLock& LifeLock::operator=(LifeLock&& other) noexcept {
  if (this != &other) {
    Release();
    m_fd = other.m_fd;
    m_path = std::move(other.m_path);
    other.m_fd = -1;
  }
  return *this;
}

LifeLock::Take LifeLock::TakeOn(const QString& path) {
  // Whatever was held goes first, so a failed attempt leaves this object holding nothing.
  Release();
  const QByteArray native = QFile::encodeName(path);
  const int fd = fs::HoldFile(native);
  if (fd < 0) return errno == EAGAIN ? Take::Held : Take::Failed;
  m_fd = fd;
  m_path = native.toStdString();
  return Take::Taken;
}

bool LifeLock::WriteContents(const QByteArray& contents) {
  if (m_fd < 0 || ::ftruncate(m_fd, 0) != 0) return false;
  qsizetype written = 0;
  while (written < contents.size()) {
    // A short write resumes at its offset: if 4 of 10 bytes went out, the next call writes 6 at
    // offset 4.
    const ssize_t n = ::pwrite(m_fd, contents.constData() + written, static_cast<size_t>(contents.size() - written),
                               static_cast<off_t>(written));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    written += n;
  }
  return true;
}

bool LifeLock::StillNamed() const {
  struct stat atName, held;
  // An inode number is unique only within its device, so both must match; lstat makes a symbolic
  // link at the path count as another file.
  return m_fd >= 0 && ::lstat(m_path.c_str(), &atName) == 0 && ::fstat(m_fd, &held) == 0 &&
         atName.st_dev == held.st_dev && atName.st_ino == held.st_ino;
}

bool LifeLock::LeaveOpen(qint64 at, bool open) { return m_fd >= 0 && fs::SetByteLocked(m_fd, at, !open); }

void LifeLock::RemoveAndRelease() {
  if (m_fd < 0) return;
  // Removal comes before Release, because it needs the descriptor that holds the lock.
  fs::RemoveHeldFile(m_fd, m_path.c_str());
  Release();
}

void LifeLock::Release() {
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
  m_path.clear();
}

LifeLock::State LifeLock::StateOf(const QString& path, QByteArray* contents, int maxBytes) {
  switch (fs::FileLockStateOf(QFile::encodeName(path), contents, maxBytes)) {
    case fs::FileLockState::Held:
      return State::Held;
    case fs::FileLockState::Free:
      return State::Free;
    case fs::FileLockState::Missing:
    case fs::FileLockState::Unknown:
      break;
  }
  return State::Missing;
}

LifeLock::Byte LifeLock::ByteOf(const QString& path, qint64 at) {
  switch (fs::ByteLockStateOf(QFile::encodeName(path), at)) {
    case fs::ByteLockState::Open:
      return Byte::Open;
    case fs::ByteLockState::InPart:
      return Byte::InPart;
    case fs::ByteLockState::WholeFile:
      return Byte::WholeFile;
    case fs::ByteLockState::NotHeld:
      break;
  }
  return Byte::NotHeld;
}

bool LifeLock::RemoveIfFree(const QString& path) { return fs::RemoveFileNobodyHolds(QFile::encodeName(path)); }

}  // namespace platform
