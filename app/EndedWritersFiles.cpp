#include "app/EndedWritersFiles.h"

#include "foundation/FilePathGen.h"
#include "platform/fs/AtomicFile.h"
#include "platform/fs/PathMap.h"

#include <QSet>

void RemoveEndedWritersFiles(CFilePathGen& paths, const CString& userFolder) {
  CString user = userFolder;
  if (user.IsEmpty()) {
    const CString userSettings = paths.GetIniFileFullPathFileName();
    user = userSettings.Left(userSettings.ReverseFind(u'\\') + 1);
  }
  const CString folders[] = {paths.GetConfigurationFolder(), paths.GetTempFolder(), paths.GetApplicationHomeParDir(),
                             user};
  QSet<QString> done;
  for (const CString& folder : folders) {
    if (folder.IsEmpty()) continue;
    const QString native = platform::fs::ToNative(folder);
    if (native.isEmpty() || done.contains(native)) continue;
    done.insert(native);
    platform::fs::RemoveDeadWritersTemporaries(native);
  }
}
