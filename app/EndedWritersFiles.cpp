#include "app/EndedWritersFiles.h"

#include "foundation/FilePathGen.h"
#include "platform/core/PlatformConfig.h"
#include "platform/fs/AtomicFile.h"
#include "platform/fs/PathMap.h"
#include "platform/ipc/SessionFiles.h"
#include "platform/registry/Registry.h"

#include <QDir>
#include <QSet>

#include <vector>

namespace {

// A folder of display folders and the folders one level below it: each display's own folder (its titles, zoom
// areas and note markers) lies beside the display's file. Deeper folders are not walked: a start lists a
// handful of folders, never the installation.
void AddDisplayFolders(const QString& native, std::vector<QString>* folders) {
  if (native.isEmpty()) return;
  folders->push_back(native);
  const QDir parent(native);
  for (const QString& name : parent.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks | QDir::Hidden))
    folders->push_back(parent.filePath(name));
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
  for (const CString& folder : paths.GetShortcutFoldersWithoutMoving())
    folders.push_back(platform::fs::ToNative(folder));
  // The display folders of the application's displays and of the display engine's own (start-up display).
  const CString pictures = paths.GetPicSpecFolderPath(TRUE);
  if (!pictures.IsEmpty()) AddDisplayFolders(platform::fs::ToNative(pictures), &folders);
  const CString views = paths.GetDisplayViewsFolder();
  if (!views.IsEmpty()) AddDisplayFolders(platform::fs::ToNative(views), &folders);
  // The machine's registry and what the session's processes share.
  folders.push_back(platform::registry::HiveFolder());
  folders.push_back(platform::RuntimeFolder());
  folders.push_back(platform::ipc::SessionFiles::WindowsFolder());

  QSet<QString> done;
  for (const QString& folder : folders) {
    const QString native = QDir::cleanPath(folder);
    if (folder.isEmpty() || done.contains(native)) continue;
    done.insert(native);
    platform::fs::RemoveDeadWritersTemporaries(native);
  }
}
