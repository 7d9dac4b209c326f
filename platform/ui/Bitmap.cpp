#include "platform/ui/Bitmap.h"

#include "platform/fs/PathMap.h"
#include "platform/res/RawResource.h"

#include <QFileInfo>
#include <QImage>
#include <QPixmap>

#include <cstring>

namespace {

QPixmap* Pixmap(HBITMAP bitmap) { return reinterpret_cast<QPixmap*>(bitmap); }

QString NativeName(const CString& name) {
  const QString mapped = platform::fs::ToNative(name);
  return mapped.isEmpty() ? name.qstr() : mapped;
}

}  // namespace

HANDLE LoadImage(void* /*instance*/, LPCTSTR name, UINT type, int cx, int cy, UINT flags) {
  if (name == nullptr || type != IMAGE_BITMAP || (flags & LR_LOADFROMFILE) == 0) return nullptr;
  const QString native = NativeName(CString(name));
  if (native.isEmpty() || !QFileInfo(native).isFile()) return nullptr;
  QImage image(native);
  if (image.isNull()) return nullptr;
  if (cx > 0 || cy > 0) {
    image = image.scaled(cx > 0 ? cx : image.width(), cy > 0 ? cy : image.height(), Qt::IgnoreAspectRatio,
                         Qt::SmoothTransformation);
  }
  return reinterpret_cast<HANDLE>(new QPixmap(QPixmap::fromImage(image)));
}

HBITMAP LoadBitmapResource(UINT id) {
  QByteArray data;
  if (!platform::res::FindRawResource("BITMAP", id, &data)) return nullptr;
  QImage image;
  if (!image.loadFromData(data)) return nullptr;
  return reinterpret_cast<HBITMAP>(new QPixmap(QPixmap::fromImage(image)));
}

HANDLE CopyImage(HANDLE image, UINT type, int cx, int cy, UINT /*flags*/) {
  if (image == nullptr || type != IMAGE_BITMAP) return nullptr;
  const QPixmap& source = *Pixmap(static_cast<HBITMAP>(image));
  if (source.isNull() || (cx <= 0 && cy <= 0)) return reinterpret_cast<HANDLE>(new QPixmap(source));
  return reinterpret_cast<HANDLE>(new QPixmap(source.scaled(cx > 0 ? cx : source.width(), cy > 0 ? cy : source.height(),
                                                            Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
}

BOOL DeleteObject(HBITMAP bitmap) {
  if (bitmap == nullptr) return FALSE;
  delete Pixmap(bitmap);
  return TRUE;
}

int GetObject(HBITMAP bitmap, int bytes, void* out) {
  if (bitmap == nullptr || out == nullptr || bytes < static_cast<int>(sizeof(BITMAP))) return 0;
  BITMAP record;
  record.bmWidth = Pixmap(bitmap)->width();
  record.bmHeight = Pixmap(bitmap)->height();
  std::memcpy(out, &record, sizeof(record));
  return static_cast<int>(sizeof(record));
}

namespace platform::ui {
const QPixmap* PixmapOf(HBITMAP bitmap) { return Pixmap(bitmap); }
}  // namespace platform::ui
