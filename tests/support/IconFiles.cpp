/*
 * Builds a Windows icon file in memory and writes it in one go. The overload taking sizes draws
 * square pictures and passes them to the one taking images. That one encodes every picture into
 * its own block first, because the directory in front of the blocks states their lengths and
 * offsets.
 */
#include "IconFiles.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace testenv {

// Only inner pixels are coloured: a 16 x 16 picture has 14 x 14 solid ones, and one with a side of
// 2 or less stays fully transparent.
QImage SolidPicture(int width, int height, const QColor& colour) {
  QImage image(width, height, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  for (int y = 1; y < height - 1; ++y) {
    for (int x = 1; x < width - 1; ++x) image.setPixelColor(x, y, colour);
  }
  return image;
}

bool WriteIconFile(const QString& nativePath, const std::vector<int>& sizes, const QColor& colour) {
  std::vector<QImage> pictures;
  for (const int size : sizes) pictures.push_back(SolidPicture(size, size, colour));
  return WriteIconFile(nativePath, pictures);
}

// Each entry: a BITMAPINFOHEADER (height doubled for the mask), the BGRA rows bottom up, the AND mask rows.
bool WriteIconFile(const QString& nativePath, const std::vector<QImage>& pictures) {
  QByteArray bitmaps;
  std::vector<QByteArray> entries;
  for (const QImage& source : pictures) {
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    QByteArray entry;
    QDataStream out(&entry, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out << quint32(40) << qint32(image.width()) << qint32(image.height() * 2) << quint16(1) << quint16(32)
        << quint32(0) << quint32(0) << qint32(0) << qint32(0) << quint32(0) << quint32(0);
    for (int y = image.height() - 1; y >= 0; --y) {
      for (int x = 0; x < image.width(); ++x) {
        const QRgb p = image.pixel(x, y);
        out << quint8(qBlue(p)) << quint8(qGreen(p)) << quint8(qRed(p)) << quint8(qAlpha(p));
      }
    }
    // One bit per pixel, padded to whole 4-byte units: width 16 gives 4 bytes, width 48 gives (79
    // / 32) * 4 = 8.
    const int maskRow = ((image.width() + 31) / 32) * 4;
    for (int y = image.height() - 1; y >= 0; --y) {
      QByteArray row(maskRow, '\0');
      for (int x = 0; x < image.width(); ++x) {
        // The leftmost pixel is the highest bit: x = 10 sets 0x80 >> 2 = 0x20 in byte 1.
        if (qAlpha(image.pixel(x, y)) == 0) row[x / 8] = static_cast<char>(row[x / 8] | (0x80 >> (x % 8)));
      }
      out.writeRawData(row.constData(), row.size());
    }
    entries.push_back(entry);
  }
  QByteArray file;
  QDataStream out(&file, QIODevice::WriteOnly);
  out.setByteOrder(QDataStream::LittleEndian);
  out << quint16(0) << quint16(1) << quint16(pictures.size());
  // Picture data starts after the 6-byte header and 16 bytes per entry: at 6 + 48 = 54 for three
  // pictures.
  quint32 offset = 6 + 16 * static_cast<quint32>(pictures.size());
  for (size_t i = 0; i < pictures.size(); ++i) {
    const int w = pictures[i].width();
    const int h = pictures[i].height();
    // Width and height have one byte each, in which 0 means 256.
    out << quint8(w >= 256 ? 0 : w) << quint8(h >= 256 ? 0 : h) << quint8(0) << quint8(0) << quint16(1)
        << quint16(32) << quint32(entries[i].size()) << quint32(offset);
    offset += static_cast<quint32>(entries[i].size());
  }
  for (const QByteArray& entry : entries) file += entry;
  QDir().mkpath(QFileInfo(nativePath).absolutePath());
  QFile target(nativePath);
  return target.open(QIODevice::WriteOnly) && target.write(file) == file.size();
}

}  // namespace testenv
