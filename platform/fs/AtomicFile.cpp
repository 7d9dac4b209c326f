#include "platform/fs/AtomicFile.h"

#include <QSaveFile>

namespace platform {
namespace fs {

bool WriteFileAtomic(const QString& nativePath, const QByteArray& data) {
  QSaveFile file(nativePath);
  if (!file.open(QIODevice::WriteOnly)) return false;
  if (file.write(data) != data.size()) {
    file.cancelWriting();
    return false;
  }
  return file.commit();
}

}  // namespace fs
}  // namespace platform
