#include "platform/shell/ShellFileInfo.h"

#include "platform/com/OlePicture.h"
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

// A file's kind as the desktop pictures it, from what is known of it: whether it is a folder (a link to a
// folder is one), whether it is a symbolic link, and its name.
DesktopKind KindOf(bool folder, bool link, const QString& name, int side) {
  DesktopKind kind;
  kind.folder = folder;
  kind.link = !folder && link;
  if (!folder) {
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0) kind.type = name.mid(dot + 1).toLower();
  }
  kind.side = side;
  return kind;
}

QImage DesktopPicture(const QFileInfo& file, int side) {
  const DesktopKind kind = KindOf(file.isDir(), file.isSymLink(), file.fileName(), side);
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

// An icon file shows its own picture, not its kind's.
bool IsIconFile(const QString& name) { return name.endsWith(QLatin1String(".ico"), Qt::CaseInsensitive); }

HICON IconOf(const QFileInfo& file, int side) {
  if (file.isFile() && IsIconFile(file.fileName())) {
    // An icon file shows itself; one that cannot be read shows as any other file.
    if (auto* own = static_cast<HICON>(
            LoadImage(nullptr, CString(file.filePath()), IMAGE_ICON, side, side, LR_LOADFROMFILE))) {
      return own;
    }
  }
  if (!CanDrawDesktopPictures()) return nullptr;
  return platform::ui::IconFromImage(DesktopPicture(file, side));
}

// The picture object of each kind's small picture, made once and shared by every entry of the kind.
std::map<DesktopKind, IDispatch*>& KindPictureObjects() {
  static auto* objects = new std::map<DesktopKind, IDispatch*>;  // never released: pictures outlive the toolkit
  return *objects;
}

// A new picture object that owns the icon (null for none).
IDispatch* PictureObjectOwning(HICON icon) {
  if (!icon) return nullptr;
  PICTDESC desc;
  desc.picType = PICTYPE_ICON;
  desc.hicon = icon;
  IDispatch* picture = nullptr;
  if (FAILED(OleCreatePictureIndirect(&desc, IID_IPictureDisp, TRUE, reinterpret_cast<void**>(&picture)))) {
    DestroyIcon(icon);
    return nullptr;
  }
  return picture;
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

int SharedKindPictures() { return static_cast<int>(KindPictureObjects().size()); }

IDispatch* SmallPictureOfListedEntry(const CString& path, const QString& nativePath, bool folder, bool link) {
  const qsizetype slash = nativePath.lastIndexOf(QLatin1Char('/'));
  const QString name = nativePath.mid(slash + 1);
  const bool ownPicture = !folder && (IsIconFile(name) || name.endsWith(QLatin1String(".lnk"), Qt::CaseInsensitive));
  if (ownPicture || !CanDrawDesktopPictures()) {
    SHFILEINFO info;
    if (!SHGetFileInfo(path, 0, &info, sizeof(info), SHGFI_ICON | SHGFI_SMALLICON)) return nullptr;
    return PictureObjectOwning(info.hIcon);
  }
  const DesktopKind kind = KindOf(folder, link, name, kSmallSide);
  auto& objects = KindPictureObjects();
  auto known = objects.find(kind);
  if (known == objects.end()) {
    IDispatch* made = PictureObjectOwning(platform::ui::IconFromImage(DesktopPicture(QFileInfo(nativePath), kSmallSide)));
    if (!made) return nullptr;
    known = objects.emplace(kind, made).first;
  }
  known->second->AddRef();
  return known->second;
}

}  // namespace platform::shell
