#include "app/DemoInstall.h"

#include "platform/fs/AtomicFile.h"
#include "platform/fs/FileLock.h"
#include "platform/fs/FolderListing.h"
#include "platform/fs/FolderReplacement.h"
#include "platform/fs/PathMap.h"
#include "platform/fs/PrivateFolder.h"
#include "platform/profile/Profile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <map>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <thread>
#include <vector>
#include <fcntl.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

const char kCopyName[] = "demo";
// What a start told of the drive table's missing folders, for the windows it starts.
const char kMissingDrivesTold[] = "CORVANE_MISSING_DRIVES_TOLD";
const char16_t kSettingsTemplate[] = u"C:\\kn\\sa_pax\\defaults\\misc\\Corvane.ini";
const char16_t kStationOverview[] = u"C:\\kn\\apl\\DEMO\\PICT\\station.v";
// A partial copy is the folder of its copier's held temporary file (platform/fs/AtomicFile.h) with this
// after the file's name: the file is held before the folder is made and until the folder has been renamed
// into place, so a partial folder whose file nobody holds, or that has none, is one nobody finishes.
const char kPartialSuffix[] = ".partial";

// The held file that proves a copy into a partial folder goes on; closing it lets go (a killed copier's goes
// with it).
class CopierMark {
 public:
  explicit CopierMark(const QString& machine) {
    m_fd = platform::fs::CreateTemporaryBeside(QFile::encodeName(machine + "/" + kCopyName), &m_path);
  }
  ~CopierMark() {
    if (m_fd < 0) return;
    platform::fs::RemoveHeldFile(m_fd, m_path.constData());
    ::close(m_fd);
  }
  CopierMark(const CopierMark&) = delete;
  CopierMark& operator=(const CopierMark&) = delete;
  bool Held() const { return m_fd >= 0; }
  QString PartialFolder() const { return QFile::decodeName(m_path) + kPartialSuffix; }

 private:
  QByteArray m_path;
  int m_fd = -1;
};

// The copy is the user's alone (it holds the users' password hashes): folders 0700, files 0600, 0700 for
// programs.
constexpr mode_t kOwnerFile = S_IRUSR | S_IWUSR;
constexpr mode_t kOwnerProgram = kOwnerFile | S_IXUSR;

// Copies the file `from` into a new file `to` with `mode`, in the kernel and with the fewest calls: a first
// start copies some hundred files. The file's writing to the disk is started here, not waited for: the copy's
// files are synced together once all are written (SyncAll). False with errno set (EEXIST when `to` is there
// already).
bool CopyFileContent(const QByteArray& from, const QByteArray& to, mode_t mode) {
  const int in = ::open(from.constData(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  const int out = ::open(to.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  bool ok = out >= 0;
  while (ok) {
    const ssize_t n = ::sendfile(out, in, nullptr, 1 << 30);
    if (n == 0) break;
    ok = n > 0 || errno == EINTR;
  }
  // The mode as given, whatever the umask.
  ok = ok && ::fchmod(out, mode) == 0;
  // Only a hint: the sync below waits for the data and reports what failed.
  if (ok) ::sync_file_range(out, 0, 0, SYNC_FILE_RANGE_WRITE);
  const int why = errno;
  if (out >= 0 && ::close(out) != 0) ok = false;
  ::close(in);
  if (!ok) errno = why;
  return ok;
}

// Syncs the files and folders `paths` (file content and their entries in the folders) and nothing else: a
// sync of the whole file system would also wait for every other program's unwritten data. Several at once:
// the file system then commits them together, where one after the other each sync would wait for a commit
// of its own. False with errno set when one of them could not be synced.
bool SyncAll(const std::vector<QByteArray>& paths) {
  constexpr std::size_t kAtOnce = 16;
  std::atomic<std::size_t> next{0};
  std::atomic<int> failure{0};
  auto work = [&] {
    for (std::size_t i = next++; i < paths.size() && failure.load() == 0; i = next++) {
      const int fd = ::open(paths[i].constData(), O_RDONLY | O_CLOEXEC);
      const bool synced = fd >= 0 && ::fsync(fd) == 0;
      const int why = errno;
      if (fd >= 0) ::close(fd);
      int none = 0;
      if (!synced) failure.compare_exchange_strong(none, why != 0 ? why : EIO);
    }
  };
  std::vector<std::thread> helpers;
  const std::size_t wanted = paths.empty() ? 0 : std::min(kAtOnce, paths.size()) - 1;
  for (std::size_t i = 0; i < wanted; ++i) {
    // A helper that cannot be made leaves its share to the others: slower, not wrong.
    try {
      helpers.emplace_back(work);
    } catch (const std::system_error&) {
      break;
    }
  }
  work();
  for (std::thread& helper : helpers) helper.join();
  if (failure.load() == 0) return true;
  errno = failure.load();
  return false;
}

// Copies the tree `from` into `to`; with `keepExisting` a file `to` already holds stays as it is. The folders
// and files written are added to `written`.
bool CopyTree(const QString& from, const QString& to, bool keepExisting, std::vector<QByteArray>* written,
              QString* error) {
  if (!platform::fs::CreateFoldersOwnerOnly(to)) {
    *error = QString("cannot create \"%1\"").arg(to);
    return false;
  }
  written->push_back(QFile::encodeName(to));
  return platform::fs::ForEachInTree(from, [&](const QFileInfo& info, const QString& relativePath) {
    const QString target = to + "/" + relativePath;
    if (info.isDir()) {
      if (platform::fs::CreateFoldersOwnerOnly(target)) {
        written->push_back(QFile::encodeName(target));
        return true;
      }
      *error = QString("cannot create \"%1\"").arg(target);
      return false;
    }
    const mode_t mode = info.permission(QFile::ExeOwner) ? kOwnerProgram : kOwnerFile;
    const QByteArray targetName = QFile::encodeName(target);
    if (CopyFileContent(QFile::encodeName(info.filePath()), targetName, mode)) {
      written->push_back(targetName);
      return true;
    }
    const int why = errno;
    if (keepExisting && why == EEXIST) return true;
    *error = QString("cannot copy \"%1\" to \"%2\" (%3)")
                 .arg(info.filePath(), target, QString::fromLocal8Bit(strerror(why)));
    return false;
  });
}

}  // namespace

CDemoInstall::CDemoInstall(const QString& demoFolder, const QString& machineFolder, const QString& overlayFolder)
    : m_demo(QDir::cleanPath(demoFolder)),
      m_machine(QDir::cleanPath(machineFolder)),
      m_overlay(overlayFolder.isEmpty() ? QString() : QDir::cleanPath(overlayFolder)) {}

QString CDemoInstall::CopyFolder() const { return m_machine + "/" + kCopyName; }
QString CDemoInstall::DriveCFolder() const { return CopyFolder() + "/drive_c"; }
QString CDemoInstall::BaseSystemFolder() const { return CopyFolder() + "/basesystem"; }

CString CDemoInstall::StartDisplay(const QString& argument) const {
  if (argument.size() >= 2 && argument[1] == QLatin1Char(':')) return CString(argument);
  if (!argument.isEmpty()) return CString(QFileInfo(argument).absoluteFilePath());
  TCHAR buffer[1024];
  GetPrivateProfileString(u"STARTUP", u"StartupPicture", kStationOverview, buffer, 1024, kSettingsTemplate);
  return buffer[0] != 0 ? CString(buffer) : CString(kStationOverview);
}

bool CDemoInstall::Ensure(QString* error) {
  QString ignored;
  if (error == nullptr) error = &ignored;
  m_copied = false;
  if (!platform::fs::CreateFoldersOwnerOnly(m_machine)) {
    *error = QString("cannot create the machine folder \"%1\"").arg(m_machine);
    return false;
  }
  RemoveStaleCopies();
  const bool hadCopy = QFileInfo(CopyFolder()).isDir();
  if (!hadCopy && !CopyIntoPlace(error)) return false;
  if (hadCopy) AddHistorySection();
  return MapDriveC(error);
}

bool CDemoInstall::SourceIsComplete() const {
  return QFileInfo(m_demo + "/drive_c").isDir() && QFileInfo(m_demo + "/basesystem").isDir();
}

// Left over by a start that was interrupted while copying: nobody holds its copier's file, so nobody
// finishes it. A copy that goes on, in whatever process or pid namespace, stays.
void CDemoInstall::RemoveStaleCopies() const {
  const QDir machine(m_machine);
  const QStringList partials =
      machine.entryList({QString("*") + kPartialSuffix}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
  for (const QString& name : partials) {
    const QByteArray mark = QFile::encodeName(name.chopped(static_cast<int>(sizeof kPartialSuffix) - 1));
    if (!platform::fs::IsTemporaryName(mark)) continue;
    if (platform::fs::IsFileHeld(QFile::encodeName(m_machine) + "/" + mark)) continue;
    platform::fs::RemoveWithoutFollowing(machine.filePath(name));
  }
  // The copiers' files that nobody holds any more.
  platform::fs::RemoveDeadWritersTemporaries(m_machine);
}

bool CDemoInstall::CopyIntoPlace(QString* error) {
  if (!SourceIsComplete()) {
    *error = QString("the demo installation \"%1\" is missing or incomplete (drive_c, basesystem)").arg(m_demo);
    return false;
  }
  const CopierMark mark(m_machine);
  if (!mark.Held()) {
    const int why = errno;
    *error = QString("cannot create a file in the machine folder \"%1\" (%2)")
                 .arg(m_machine, QString::fromLocal8Bit(strerror(why)));
    return false;
  }
  const QString partial = mark.PartialFolder();
  const bool withOverlay = !m_overlay.isEmpty() && QFileInfo(m_overlay).isDir();
  std::vector<QByteArray> written;
  if (!CopyTree(m_demo, partial, false, &written, error) ||
      (withOverlay && !CopyTree(m_overlay, partial, true, &written, error))) {
    platform::fs::RemoveWithoutFollowing(partial);
    return false;
  }
  // The overlay's folders are mostly the demo's: each is synced once.
  std::sort(written.begin(), written.end());
  written.erase(std::unique(written.begin(), written.end()), written.end());
  // The copy is on the disk before its name says it is complete: a crash after the rename finds whole files.
  if (!SyncAll(written)) {
    const int why = errno;
    platform::fs::RemoveWithoutFollowing(partial);
    *error = QString("cannot write the demo copy \"%1\" to the disk (%2)")
                 .arg(partial, QString::fromLocal8Bit(strerror(why)));
    return false;
  }
  // rename() never replaces a non-empty folder: if another start finished first, its copy stays.
  if (std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(CopyFolder()).constData()) != 0) {
    const int why = errno;
    platform::fs::RemoveWithoutFollowing(partial);
    if (QFileInfo(CopyFolder()).isDir()) return true;
    *error = QString("cannot move the demo copy into \"%1\" (%2)").arg(CopyFolder(), QString::fromLocal8Bit(strerror(why)));
    return false;
  }
  m_copied = true;
  return true;
}

bool CDemoInstall::MapDriveC(QString* error) const {
  const QString path = m_machine + "/drives";
  QFile file(path);
  QByteArray table;
  if (file.exists()) {
    if (!file.open(QIODevice::ReadOnly)) {
      *error = QString("cannot read the drive table \"%1\"").arg(path);
      return false;
    }
    table = file.readAll();
    file.close();
  }
  // The copy's drive is named relative to the machine folder, so that the folder copied or moved elsewhere
  // uses its own copy. An older version named it absolutely: that line is written anew; the others, a C: the
  // user set included, stay.
  const QByteArray ownLine = QByteArray("C: ") + kCopyName + "/drive_c";
  QList<QByteArray> lines = table.split('\n');
  // The last entry for C: is the one read.
  int mapping = -1;
  bool older = false;
  QString missing;
  for (int i = 0; i < lines.size(); ++i) {
    platform::fs::DriveTableEntry entry;
    if (platform::fs::ReadDriveTableLine(QString::fromUtf8(lines[i]), m_machine, &entry) && entry.letter == u'C') {
      mapping = i;
      older = entry.olderOwnCopy;
      missing = entry.missingFolder;
    }
  }
  // Nothing shows such a line to be the program's (a site's copy on a drive not mounted yet is the user's): it
  // stays, and TellMissingDrives says which copy the start uses.
  if (!missing.isEmpty()) return true;
  if (mapping >= 0 && !older) return true;
  const bool rewritten = mapping >= 0;
  if (rewritten) {
    lines[mapping] = ownLine;
    table = lines.join('\n');
  } else {
    if (!table.isEmpty() && !table.endsWith('\n')) table += '\n';
    table += ownLine + '\n';
  }
  if (!platform::fs::WriteFileAtomic(path, table)) {
    // An older table's line is read as the copy's all the same: only a missing entry stops the start.
    if (rewritten) return true;
    *error = QString("cannot write the drive table \"%1\"").arg(path);
    return false;
  }
  platform::fs::ReloadDriveTable();
  return true;
}

std::vector<CDemoInstall::MissingDrive> CDemoInstall::MissingDrives(const QString& machineFolder) {
  const QString machine = QDir::cleanPath(machineFolder);
  QFile file(machine + "/drives");
  std::map<char16_t, platform::fs::DriveTableEntry> drives;
  // A drive table is a few lines: a file far longer is no drive table of this program.
  constexpr qint64 kMaxTable = 64 * 1024;
  if (file.open(QIODevice::ReadOnly)) {
    // The last line of a drive is the one read.
    for (const QByteArray& line : file.read(kMaxTable).split('\n')) {
      platform::fs::DriveTableEntry entry;
      if (platform::fs::ReadDriveTableLine(QString::fromUtf8(line), machine, &entry)) drives[entry.letter] = entry;
    }
  }
  std::vector<MissingDrive> missing;
  for (const auto& [letter, entry] : drives) {
    if (!entry.missingFolder.isEmpty())
      missing.push_back({letter, entry.missingFolder, entry.folder});
    else if (!QFileInfo(entry.folder).isDir())
      missing.push_back({letter, entry.folder, QString()});
  }
  return missing;
}

QString CDemoInstall::MissingDrivesCause(const QString& machineFolder) {
  QStringList drives;
  for (const MissingDrive& drive : MissingDrives(machineFolder)) {
    if (drive.ownCopy.isEmpty())
      drives << QString("drive %1: names the folder \"%2\", which is missing").arg(QChar(drive.letter), drive.folder);
  }
  return drives.join("; ");
}

void CDemoInstall::TellMissingDrives() const {
  const QString table = m_machine + "/drives";
  QString notice;
  for (const MissingDrive& drive : MissingDrives(m_machine)) {
    notice += QString("corvane: the drive table \"%1\" names for %2: the folder \"%3\", which is missing: ")
                  .arg(table, QChar(drive.letter), drive.folder);
    notice += drive.ownCopy.isEmpty()
                  ? QString("nothing on %1: can be read, and the line stays as it is\n").arg(QChar(drive.letter))
                  : QString("this start uses the machine folder's own copy \"%1\" and keeps the line as it is\n")
                        .arg(drive.ownCopy);
  }
  // Once a start: the windows it starts (a -login start's new one) inherit what it told.
  const QByteArray told = notice.toLocal8Bit();
  if (told.isEmpty() || qgetenv(kMissingDrivesTold) == told) return;
  std::fputs(told.constData(), stderr);
  std::fflush(stderr);
  qputenv(kMissingDrivesTold, told);
}
