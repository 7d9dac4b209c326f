#include "platform/shell/ShellFileInfo.h"

#include "platform/fs/PathMap.h"
#include "platform/fs/ShellLink.h"
#include "platform/ui/Picture.h"

#include <QApplication>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QIcon>
#include <QThread>

namespace {

constexpr int kSmallSide = 16;
constexpr int kLargeSide = 32;

QString NativeOf(const CString& path) {
  if (path.qstr().startsWith(QLatin1Char('/'))) return path.qstr();
  return platform::fs::ToNative(path);
}

bool IsShortcut(const QFileInfo& file) {
  return file.isFile() && file.suffix().compare(QLatin1String("lnk"), Qt::CaseInsensitive) == 0;
}

// The target of a shortcut as a native path; empty when the link cannot be read or its target is gone.
QString ShortcutTarget(const CString& path) {
  platform::fs::ShellLink link;
  CString target;
  if (FAILED(link.Load(path)) || link.GetPath(target) != S_OK) return QString();
  const QString native = NativeOf(target);
  return !native.isEmpty() && QFileInfo::exists(native) ? native : QString();
}

bool CanDrawDesktopPictures() {
  auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  return app != nullptr && QThread::currentThread() == app->thread();
}

HICON IconOf(const QString& native, int side) {
  const QFileInfo file(native);
  if (file.isFile() && file.suffix().compare(QLatin1String("ico"), Qt::CaseInsensitive) == 0) {
    // An icon file shows itself; one that cannot be read shows as any other file.
    if (auto* own = static_cast<HICON>(LoadImage(nullptr, CString(native), IMAGE_ICON, side, side, LR_LOADFROMFILE))) {
      return own;
    }
  }
  if (!CanDrawDesktopPictures()) return nullptr;
  const QFileIconProvider provider;
  const QIcon icon = file.isDir() ? provider.icon(QAbstractFileIconProvider::Folder) : provider.icon(file);
  const QImage image = icon.pixmap(side, side).toImage();
  if (image.isNull()) return nullptr;
  return platform::ui::IconFromImage(image.size() == QSize(side, side)
                                         ? image
                                         : image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

}  // namespace

UINT_PTR SHGetFileInfo(LPCTSTR path, DWORD, SHFILEINFO* info, UINT, UINT flags) {
  if (path == nullptr || info == nullptr) return 0;
  *info = SHFILEINFO();
  const CString name(path);
  const QString native = NativeOf(name);
  const QFileInfo file(native);
  if (native.isEmpty() || !file.exists()) return 0;
  const bool shortcut = IsShortcut(file);
  if (flags & SHGFI_ATTRIBUTES) {
    if (file.isDir()) info->dwAttributes |= SFGAO_FOLDER;
    if (shortcut) info->dwAttributes |= SFGAO_LINK;
  }
  if (flags & SHGFI_ICON) {
    const QString target = shortcut ? ShortcutTarget(name) : QString();
    info->hIcon = IconOf(target.isEmpty() ? native : target, (flags & SHGFI_SMALLICON) ? kSmallSide : kLargeSide);
  }
  return 1;
}
