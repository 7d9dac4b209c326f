/*
 * Turns built-in resources and existing picture handles into new handles by way of QImage:
 * resource bytes are decoded or a handle's image is fetched, then resized where asked and wrapped
 * again. A missing resource, undecodable data or an empty image ends the call early with null, or
 * 0 from GetObject.
 */
#include "platform/ui/Bitmap.h"

#include "platform/res/RawResource.h"

#include <QImage>

#include <cstring>

HBITMAP LoadBitmapResource(UINT id) {
  QByteArray data;
  if (!platform::res::FindRawResource("BITMAP", id, &data)) return nullptr;
  QImage image;
  if (!image.loadFromData(data)) return nullptr;
  return platform::ui::BitmapFromImage(image);
}

HICON LoadIconResource(UINT id) {
  constexpr int kDefaultIconSide = 32;
  QByteArray data;
  if (!platform::res::FindRawResource("ICON", id, &data)) return nullptr;
  QImage image;
  if (!image.loadFromData(data)) return nullptr;
  // An icon already at 32 x 32 skips the resampling; a 48 x 24 one is stretched to the square.
  if (image.size() != QSize(kDefaultIconSide, kDefaultIconSide))
    image = image.scaled(kDefaultIconSide, kDefaultIconSide, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  return platform::ui::IconFromImage(image);
}

HANDLE CopyImage(HANDLE image, UINT type, int cx, int cy, UINT /*flags*/) {
  if (image == nullptr || type != IMAGE_BITMAP) return nullptr;
  const QImage source = platform::ui::ImageOfHandle(image);
  if (source.isNull()) return nullptr;
  if (cx <= 0 && cy <= 0) return platform::ui::BitmapFromImage(source);
  // The kept side is not adjusted in proportion: a 40 x 20 source with cx 80 and cy 0 becomes 80 x
  // 20.
  return platform::ui::BitmapFromImage(source.scaled(cx > 0 ? cx : source.width(), cy > 0 ? cy : source.height(),
                                                     Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

int GetObject(HBITMAP bitmap, int bytes, void* out) {
  const QImage image = platform::ui::ImageOfHandle(bitmap);
  if (image.isNull() || out == nullptr || bytes < static_cast<int>(sizeof(BITMAP))) return 0;
  BITMAP record;
  record.bmWidth = image.width();
  record.bmHeight = image.height();
  // Copying from a local record means `out` needs no particular alignment.
  std::memcpy(out, &record, sizeof(record));
  return static_cast<int>(sizeof(record));
}

namespace platform::ui {
QPixmap PixmapOf(HBITMAP bitmap) {
  const QImage image = ImageOfHandle(bitmap);
  return image.isNull() ? QPixmap() : QPixmap::fromImage(image);
}
}  // namespace platform::ui
