#include "platform/fs/PrivateFolder.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>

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

bool CheckLevel(const QString& folder, const QByteArray& native, QString* error) {
  struct stat st;
  if (::lstat(native.constData(), &st) != 0) {
    *error = Refused(folder, QString::fromLocal8Bit(std::strerror(errno)));
    return false;
  }
  if (S_ISLNK(st.st_mode)) {
    *error = Refused(folder, "it is a symbolic link");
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
  if ((mode & ~kPrivate) != 0) {
    *error =
        Refused(folder, QString("other users may use it (mode %1, expected 700)").arg(mode, 3, 8, QLatin1Char('0')));
    return false;
  }
  // The user's own folder that nobody else may use, made under a umask that also takes the owner's rights
  // (by this program or any other): the owner's rights are given back.
  if (mode != kPrivate && ::chmod(native.constData(), kPrivate) != 0) {
    *error = Refused(folder, QString::fromLocal8Bit(std::strerror(errno)));
    return false;
  }
  return true;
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
