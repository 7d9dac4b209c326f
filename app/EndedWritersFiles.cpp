#include "app/EndedWritersFiles.h"

#include "foundation/FilePathGen.h"
#include "platform/core/PlatformConfig.h"
#include "platform/fs/AtomicFile.h"
#include "platform/fs/FolderReplacement.h"
#include "platform/fs/PathMap.h"
#include "platform/registry/Registry.h"

#include <QDir>
#include <QFile>
#include <QSet>

#include <cstring>
#include <deque>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// How far a walk of a folder tree goes: display folders lie a few levels below the picture folder, and the
// runtime folder's are two deep; a huge tree someone put there must not hold a start up.
constexpr int kMostLevels = 16;
constexpr int kMostFolders = 4096;
constexpr long kMostEntries = 200000;

// The folder `native` and the folders below it, nearest first, within the bounds above, never through a
// symbolic link (a link may lead out of the tree, to folders that are not the program's to clear).
void AddFolderTree(const QString& native, std::vector<QString>* folders) {
  if (native.isEmpty()) return;
  struct Pending {
    QByteArray path;
    int level;
  };
  std::deque<Pending> pending{{QFile::encodeName(QDir::cleanPath(native)), 0}};
  int taken = 0;
  long entries = 0;
  while (!pending.empty() && taken < kMostFolders) {
    const Pending folder = pending.front();
    pending.pop_front();
    folders->push_back(QFile::decodeName(folder.path));
    ++taken;
    if (folder.level >= kMostLevels || entries >= kMostEntries) continue;
    const int fd =
        ::open(folder.path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | (folder.level > 0 ? O_NOFOLLOW : 0));
    DIR* dir = fd < 0 ? nullptr : ::fdopendir(fd);
    if (!dir) {
      if (fd >= 0) ::close(fd);
      continue;
    }
    while (const dirent* entry = ::readdir(dir)) {
      if (++entries > kMostEntries) break;
      const char* name = entry->d_name;
      if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
      bool isFolder = entry->d_type == DT_DIR;
      if (entry->d_type == DT_UNKNOWN) {
        struct stat st;
        isFolder = ::fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
      }
      if (isFolder) pending.push_back({folder.path + '/' + name, folder.level + 1});
    }
    ::closedir(dir);
  }
}

}  // namespace

void RemoveEndedWritersFiles(CFilePathGen& paths, const CString& userFolder) {
  CString user = userFolder;
  if (user.IsEmpty()) {
    const CString userSettings = paths.GetIniFileFullPathFileName();
    user = userSettings.Left(userSettings.ReverseFind(u'\\') + 1);
  }
  std::vector<QString> folders;
  // The settings and layout files.
  for (const CString& folder :
       {paths.GetConfigurationFolder(), paths.GetTempFolder(), paths.GetApplicationHomeParDir(), user}) {
    if (!folder.IsEmpty()) folders.push_back(platform::fs::ToNative(folder));
  }
  // A shortcut set is saved whole, beside its folder: what a killed save left there goes, and a set it had
  // moved aside comes back.
  for (const CString& folder : paths.GetShortcutFoldersWithoutMoving()) {
    folders.push_back(platform::fs::ToNative(folder));
    platform::fs::RemoveDeadReplacements(platform::fs::ToNative(folder));
  }
  // The display folders of the application's displays and of the display engine's own (start-up display), at
  // any depth, as displays in sub-folders have theirs.
  const CString pictures = paths.GetPicSpecFolderPath(TRUE);
  if (!pictures.IsEmpty()) AddFolderTree(platform::fs::ToNative(pictures), &folders);
  const CString views = paths.GetDisplayViewsFolder();
  if (!views.IsEmpty()) AddFolderTree(platform::fs::ToNative(views), &folders);
  // The machine's registry and what the session's processes share (the window lists, the instance records).
  folders.push_back(platform::registry::HiveFolder());
  AddFolderTree(platform::RuntimeFolder(), &folders);

  QSet<QString> done;
  for (const QString& folder : folders) {
    const QString native = QDir::cleanPath(folder);
    if (folder.isEmpty() || done.contains(native)) continue;
    done.insert(native);
    platform::fs::RemoveDeadWritersTemporaries(native);
  }
}
