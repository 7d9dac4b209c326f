/*
 * Keeps pictures in one locked table that maps handle values to images, each marked as icon or
 * bitmap. LoadImage checks its arguments and the file, then asks a cache of decoded pictures,
 * which on a miss reads the bytes, picks the best entry, scales it and stores it with the file's
 * stamp; the result goes into the table under a new handle. Table and cache have separate locks,
 * and neither is held while a file is read or decoded. Derived bitmaps, such as an icon's mask,
 * enter the same table and need freeing like loaded ones.
 */
#include "platform/ui/Picture.h"

#include "platform/core/LastError.h"
#include "platform/fs/FileStamp.h"
#include "platform/fs/PathMap.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

#include <cstdint>
#include <map>
#include <mutex>
#include <tuple>

#ifndef ERROR_BAD_FORMAT
#define ERROR_BAD_FORMAT 11L
#endif

namespace {

// A picture file larger than this is no icon or toolbar picture: it is not read.
constexpr qint64 kMaxPictureFileBytes = 4 * 1024 * 1024;
constexpr int kMaxPictureSide = 1024;

enum class Kind { Icon, Bitmap };

struct Entry {
  Kind kind;
  QImage image;
};

// Handle values start well above the small numbers programs use as flags and stay below 2^31.
class HandleTable {
 public:
  std::uintptr_t Add(Kind kind, const QImage& image) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // After the last value the count starts again at kFirst, and the loop steps over handles still
    // in use. Until then a freed value is not given out again, so a stale handle finds nothing.
    if (m_next >= 0x7FFFFFF0u) m_next = kFirst;
    while (m_entries.count(m_next) != 0) ++m_next;
    const std::uintptr_t value = m_next++;
    m_entries.emplace(value, Entry{kind, image});
    return value;
  }
  bool Remove(std::uintptr_t value, Kind kind) {
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_entries.find(value);
    // A handle of the other kind is refused and keeps its entry: DestroyIcon on a bitmap handle
    // returns FALSE.
    if (it == m_entries.end() || it->second.kind != kind) return false;
    m_entries.erase(it);
    return true;
  }
  QImage Image(std::uintptr_t value, const Kind* kind = nullptr) {
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_entries.find(value);
    if (it == m_entries.end() || (kind != nullptr && it->second.kind != *kind)) return QImage();
    // The returned QImage shares its pixels by reference count, so it stays usable after another
    // thread frees the handle.
    return it->second.image;
  }
  int Size() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return static_cast<int>(m_entries.size());
  }

 private:
  static constexpr std::uintptr_t kFirst = 0x10000;
  std::mutex m_mutex;
  std::map<std::uintptr_t, Entry> m_entries;
  std::uintptr_t m_next = kFirst;
};

HandleTable& Table() {
  static HandleTable* table = new HandleTable;  // handles may be freed while static objects go away
  return *table;
}

template <typename H>
std::uintptr_t ValueOf(H handle) {
  return reinterpret_cast<std::uintptr_t>(handle);
}

template <typename H>
H HandleOf(std::uintptr_t value) {
  return reinterpret_cast<H>(value);
}

QString NativeName(const CString& name) {
  if (name.qstr().startsWith('/')) return name.qstr();
  return platform::fs::ToNative(name);
}

// The score of an icon entry for the wanted size: exact first, then the smallest larger, then the largest.
long long Fitness(const QSize& have, const QSize& want) {
  if (have == want) return 0;
  const long long area = static_cast<long long>(have.width()) * have.height();
  if (have.width() >= want.width() && have.height() >= want.height()) return 1 + area;
  // For 32x32 wanted, 48x48 scores 2305, 256x256 scores 65537 and 16x16 scores 2^40 - 256, so
  // larger entries come before smaller ones. An entry larger on one side only, such as 64x16,
  // counts as smaller.
  return (1LL << 40) - area;
}

QImage ReadBestImage(QImageReader& reader, const QSize& want) {
  QImage best;
  long long bestScore = -1;
  const int count = std::max(1, reader.imageCount());
  for (int i = 0; i < count; ++i) {
    if (i > 0 && !reader.jumpToImage(i)) break;
    const QSize size = reader.size();
    // The size is checked before decoding, so an oversized entry costs no pixel memory; a format
    // that cannot tell its size is read anyway.
    if (size.isValid() && (size.width() > kMaxPictureSide || size.height() > kMaxPictureSide)) continue;
    QImage image = reader.read();
    if (image.isNull()) continue;
    if (!want.isValid()) return image;
    const long long score = Fitness(image.size(), want);
    if (bestScore < 0 || score < bestScore) {
      best = image;
      bestScore = score;
    }
    if (score == 0) break;
  }
  return best;
}

// Read as the format its name says (the readers of other formats are not even loaded), else as the content
// says.
QImage DecodePicture(const QByteArray& bytes, const QByteArray& named, const QSize& want) {
  QImage image;
  for (const bool byContent : {false, true}) {
    // A PNG named .bmp yields nothing on the first pass and is found on the second; a name without
    // a suffix goes straight to the second.
    if (!byContent && named.isEmpty()) continue;
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer, byContent ? QByteArray() : named);
    reader.setDecideFormatFromContent(byContent);
    image = ReadBestImage(reader, want);
    if (!image.isNull()) break;
  }
  if (image.isNull()) return image;
  // Premultiplied alpha keeps the colour of transparent pixels from bleeding into the edges when
  // the smooth scaling blends neighbours.
  image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  if (want.isValid() && image.size() != want)
    image = image.scaled(want, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  return image;
}

// The pictures read from files, by file, size wanted and the file's stamp: a bar asks for the same few
// hundred icon files for each of its copies of a tool, and a changed file has another stamp.
class PictureCache {
 public:
  QImage Load(const QString& path, const QSize& want) {
    const platform::fs::FileStamp stamp = platform::fs::FileStamp::Of(QFile::encodeName(path).constData());
    // For the file's own size want is an invalid QSize, -1 by -1, so it has a key apart from the
    // scaled sizes.
    const Key key{path, want.width(), want.height()};
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      const auto it = m_pictures.find(key);
      if (it != m_pictures.end() && it->second.stamp.Unchanged(stamp)) return it->second.image;
    }
    QByteArray bytes;
    platform::fs::FileStamp read;
    if (!platform::fs::ReadWithStamp(QFile::encodeName(path).constData(), &bytes, &read) ||
        bytes.size() > kMaxPictureFileBytes)
      return QImage();
    const QImage image = DecodePicture(bytes, QFileInfo(path).suffix().toLower().toLatin1(), want);
    std::lock_guard<std::mutex> lock(m_mutex);
    // A full cache is emptied as a whole; images already handed out live on through their own
    // references.
    if (m_pictures.size() >= kMaxKept) m_pictures.clear();
    // The stamp stored is the one that came with these bytes, not the earlier one. A null image is
    // kept too, so a file that cannot be decoded is not read again while it stays cached and its
    // stamp is unchanged.
    if (read.exists) m_pictures[key] = Kept{read, image};
    return image;
  }

 private:
  static constexpr std::size_t kMaxKept = 1024;
  using Key = std::tuple<QString, int, int>;
  struct Kept {
    platform::fs::FileStamp stamp;
    QImage image;
  };
  std::mutex m_mutex;
  std::map<Key, Kept> m_pictures;
};

QImage LoadPicture(const QString& path, const QSize& want) {
  static PictureCache* cache = new PictureCache;  // pictures may be loaded while static objects go away
  return cache->Load(path, want);
}

}  // namespace

HANDLE LoadImage(HINSTANCE, LPCTSTR name, UINT type, int cx, int cy, UINT flags) {
  if ((flags & LR_LOADFROMFILE) == 0 || name == nullptr || (type != IMAGE_ICON && type != IMAGE_BITMAP) || cx < 0 ||
      cy < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const QString path = NativeName(CString(name));
  const QFileInfo info(path);
  if (path.isEmpty() || !info.isFile()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  // Both sides must be given: 32 by 0 loads the file's own size.
  const QSize want = cx > 0 && cy > 0 ? QSize(cx, cy) : QSize();
  // Checked here before reading; Load checks the bytes again, as the file may grow in between.
  const QImage image = info.size() <= kMaxPictureFileBytes ? LoadPicture(path, want) : QImage();
  if (image.isNull()) {
    SetLastError(ERROR_BAD_FORMAT);
    return nullptr;
  }
  const Kind kind = type == IMAGE_ICON ? Kind::Icon : Kind::Bitmap;
  return HandleOf<HANDLE>(Table().Add(kind, image));
}

BOOL DestroyIcon(HICON icon) { return Table().Remove(ValueOf(icon), Kind::Icon) ? TRUE : FALSE; }

BOOL DeleteObject(HBITMAP bitmap) { return Table().Remove(ValueOf(bitmap), Kind::Bitmap) ? TRUE : FALSE; }

BOOL GetIconInfo(HICON icon, ICONINFO* info) {
  const Kind kind = Kind::Icon;
  const QImage image = Table().Image(ValueOf(icon), &kind);
  if (image.isNull() || info == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // The mask is white where the picture is transparent.
  QImage mask(image.size(), QImage::Format_Mono);
  mask.fill(0);
  // A picture from IconFromImage may have another format; converting gives rows of 32-bit QRgb
  // that the loop can index.
  const QImage alpha = image.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < alpha.height(); ++y) {
    const auto* pixels = reinterpret_cast<const QRgb*>(alpha.constScanLine(y));
    uchar* bits = mask.scanLine(y);  // one bit a pixel, the leftmost in the highest bit
    for (int x = 0; x < alpha.width(); ++x) {
      // Pixel 10 falls in byte 1 with bit 0x80 >> 2 = 0x20. Only alpha 0 sets the bit; a
      // half-transparent pixel counts as opaque.
      if (qAlpha(pixels[x]) == 0) bits[x >> 3] |= static_cast<uchar>(0x80 >> (x & 7));
    }
  }
  info->fIcon = TRUE;
  info->xHotspot = static_cast<DWORD>(image.width() / 2);
  info->yHotspot = static_cast<DWORD>(image.height() / 2);
  info->hbmColor = platform::ui::BitmapFromImage(image);
  info->hbmMask = platform::ui::BitmapFromImage(mask);
  return TRUE;
}

namespace platform::ui {

QImage ImageOfHandle(HANDLE handle) { return Table().Image(ValueOf(handle)); }

HICON IconFromImage(const QImage& image) {
  if (image.isNull()) return nullptr;
  return HandleOf<HICON>(Table().Add(Kind::Icon, image));
}

HBITMAP BitmapFromImage(const QImage& image) {
  if (image.isNull()) return nullptr;
  return HandleOf<HBITMAP>(Table().Add(Kind::Bitmap, image));
}

HBITMAP DrawIconOnBitmap(HICON icon, int width, int height) {
  const Kind kind = Kind::Icon;
  const QImage image = Table().Image(ValueOf(icon), &kind);
  if (image.isNull() || width <= 0 || height <= 0 || width > kMaxPictureSide || height > kMaxPictureSide)
    return nullptr;
  QImage target(width, height, QImage::Format_ARGB32_Premultiplied);
  // A new QImage holds undefined pixels, and drawing blends over them, so it must be cleared
  // first.
  target.fill(Qt::transparent);
  QPainter painter(&target);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(QRect(0, 0, width, height), image);
  painter.end();
  return BitmapFromImage(target);
}

int LiveImageHandles() { return Table().Size(); }

}  // namespace platform::ui
