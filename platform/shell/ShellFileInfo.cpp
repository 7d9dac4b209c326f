#include "platform/shell/ShellFileInfo.h"

#include "platform/fs/PathMap.h"
#include "platform/fs/ShellLink.h"
#include "platform/ui/Picture.h"

#include <QApplication>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QIcon>
#include <QThread>

#include <map>
#include <tuple>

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

// The desktop's pictures by kind: every folder shows the folder picture, every file the picture of its type
// (its extension) and whether it is a symbolic link. A menu of hundreds of files has a handful of kinds,
// and drawing a picture costs far more than the rest of an entry, so each kind is drawn once per size for
// the process. UI thread only (as the drawing).
struct DesktopKind {
  bool folder = false;
  bool link = false;
  QString type;  // the lower-case extension of a file
  int side = 0;
  bool operator<(const DesktopKind& other) const {
    return std::tie(folder, link, type, side) < std::tie(other.folder, other.link, other.type, other.side);
  }
};

std::map<DesktopKind, QImage>& DesktopPictures() {
  static auto* pictures = new std::map<DesktopKind, QImage>;  // never destroyed: pictures outlive the toolkit
  return *pictures;
}

long long g_desktopLookups = 0;

QImage DesktopPicture(const QFileInfo& file, int side) {
  DesktopKind kind;
  kind.folder = file.isDir();
  kind.link = !kind.folder && file.isSymLink();
  if (!kind.folder) kind.type = file.suffix().toLower();
  kind.side = side;
  auto& pictures = DesktopPictures();
  const auto known = pictures.find(kind);
  if (known != pictures.end()) return known->second;
  ++g_desktopLookups;
  const QFileIconProvider provider;
  const QIcon icon = kind.folder ? provider.icon(QAbstractFileIconProvider::Folder) : provider.icon(file);
  QImage image = icon.pixmap(side, side).toImage();
  if (!image.isNull() && image.size() != QSize(side, side))
    image = image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  pictures.emplace(kind, image);
  return image;
}

HICON IconOf(const QFileInfo& file, int side) {
  if (file.isFile() && file.suffix().compare(QLatin1String("ico"), Qt::CaseInsensitive) == 0) {
    // An icon file shows itself; one that cannot be read shows as any other file.
    if (auto* own = static_cast<HICON>(
            LoadImage(nullptr, CString(file.filePath()), IMAGE_ICON, side, side, LR_LOADFROMFILE))) {
      return own;
    }
  }
  if (!CanDrawDesktopPictures()) return nullptr;
  return platform::ui::IconFromImage(DesktopPicture(file, side));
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
    const int side = (flags & SHGFI_SMALLICON) ? kSmallSide : kLargeSide;
    info->hIcon = target.isEmpty() ? IconOf(file, side) : IconOf(QFileInfo(target), side);
  }
  return 1;
}

namespace platform::shell {

long long DesktopPictureLookups() { return g_desktopLookups; }

}  // namespace platform::shell
