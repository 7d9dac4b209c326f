/*
 * Makes a folder refuse writes by mounting over it or changing its mode, and keeps in two path
 * members what has to be undone. Both Make functions call Undo first, so an object holds one fault
 * at a time, and Undo clears both members so that repeating it does nothing.
 */
#include "FolderFault.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <map>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testenv {

bool FolderFault::MakeFull(const QString& folder, std::string* problem, unsigned mode) {
  Undo();
  std::map<QString, QByteArray> kept;
  QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    QFile file(it.next());
    // Read before the mount, which hides the folder's own files; a file that cannot be opened is
    // left out.
    if (file.open(QIODevice::ReadOnly)) kept[QDir(folder).relativeFilePath(file.fileName())] = file.readAll();
  }
  // Room for the files (whole pages each) and a megabyte more.
  qint64 pages = 256;
  // A file of 5000 bytes counts (5000 + 4095) / 4096 + 1 = 3 pages; alone it makes 259 pages,
  // mounted as size=1036k.
  for (const auto& entry : kept) pages += (entry.second.size() + 4095) / 4096 + 1;
  const QByteArray options =
      "size=" + QByteArray::number(pages * 4) + "k,mode=" + QByteArray::number(mode & 07777, 8).rightJustified(4, '0');
  if (::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, options.constData()) != 0) {
    *problem = std::strerror(errno);
    return false;
  }
  // Set before the copying, so that Undo unmounts even when a file did not fit.
  m_mounted = folder;
  for (const auto& [name, content] : kept) {
    QDir().mkpath(QFileInfo(folder + "/" + name).path());
    QFile file(folder + "/" + name);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size()) *problem = "no room for the files";
  }
  const int fd = ::open(QFile::encodeName(folder + "/filler").constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  const QByteArray block(4096, 'x');
  while (fd >= 0 && ::write(fd, block.constData(), static_cast<size_t>(block.size())) > 0) {
  }
  if (fd >= 0) ::close(fd);
  return problem->empty();
}

bool FolderFault::MakeReadOnly(const QString& folder, std::string* problem) {
  Undo();
  const QByteArray path = QFile::encodeName(folder);
  if (::geteuid() != 0) {
    // The owner is held back by the write bits; root is not.
    if (::chmod(path.constData(), 0555) != 0) {
      *problem = std::strerror(errno);
      return false;
    }
    m_readOnly = folder;
    return true;
  }
  if (::mount(path.constData(), path.constData(), nullptr, MS_BIND, nullptr) != 0) {
    *problem = std::strerror(errno);
    return false;
  }
  m_mounted = folder;
  // Linux ignores the read-only flag while a bind mount is being made, so it takes this second,
  // remounting call.
  if (::mount(nullptr, path.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
    *problem = std::strerror(errno);
    Undo();
    return false;
  }
  return true;
}

void FolderFault::FreeRoom() {
  if (!m_mounted.isEmpty()) QFile::remove(m_mounted + "/filler");
}

void FolderFault::Undo() {
  // MNT_DETACH takes the mount off the path at once, even while files on it are open.
  if (!m_mounted.isEmpty()) ::umount2(QFile::encodeName(m_mounted).constData(), MNT_DETACH);
  if (!m_readOnly.isEmpty()) ::chmod(QFile::encodeName(m_readOnly).constData(), 0755);
  m_mounted.clear();
  m_readOnly.clear();
}

}  // namespace testenv
