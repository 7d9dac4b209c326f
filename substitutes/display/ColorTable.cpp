/*
 * Keeps 256 colours and turns indexes or colour references into a QColor. A table file is parsed
 * into a copy that replaces the palette only once the whole text has passed, so a bad line changes
 * nothing.
 */
#include "substitutes/display/ColorTable.h"

#include <QFile>

namespace {

// The standard notes take their colours from 2 (red), 3 (green), 5 (magenta), 6 (yellow) and 7 (cyan).
const QRgb kBuiltIn[16] = {qRgb(0, 0, 0),       qRgb(255, 0, 0),   qRgb(230, 40, 40), qRgb(0, 200, 0),
                           qRgb(0, 80, 255),    qRgb(255, 0, 255), qRgb(255, 255, 0), qRgb(0, 255, 255),
                           qRgb(128, 128, 128), qRgb(64, 64, 64),  qRgb(128, 0, 0),   qRgb(0, 100, 0),
                           qRgb(255, 140, 0),   qRgb(0, 0, 128),   qRgb(139, 69, 19), qRgb(192, 192, 192)};

}  // namespace

CColorTable::CColorTable() { Reset(); }

void CColorTable::Reset() {
  for (int i = 0; i < 256; ++i) {
    if (i < 16) {
      m_colors[i] = kBuiltIn[i];
      continue;
    }
    // Spreads the 240 entries from 16 to 255 evenly from black to white: 16 gives 0, 136 gives 120
    // * 255 / 239 = 128, and 255 gives 255.
    const int grey = (i - 16) * 255 / 239;
    m_colors[i] = qRgb(grey, grey, grey);
  }
}

bool CColorTable::Load(const QString& nativeFile, QString* error) {
  QFile f(nativeFile);
  if (!f.open(QIODevice::ReadOnly)) {
    if (error) *error = QStringLiteral("%1: cannot open the colour table").arg(nativeFile);
    return false;
  }
  QRgb colors[256];
  // Starts from the present colours, not the built-in ones; call Reset first to drop an earlier
  // table.
  std::copy(std::begin(m_colors), std::end(m_colors), colors);
  const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
  for (int i = 0; i < lines.size(); ++i) {
    const QString line = lines[i].trimmed();
    if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
    const QStringList t = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    bool ok = false;
    const int index = t.value(0).toInt(&ok);
    bool good = ok && index >= 0 && index < 256;
    // The two forms are told apart by their number of parts: "12 #FF8C00" and "12 255 140 0" both
    // give entry 12 the same orange. Text after an entry changes that number and fails the line.
    if (good && t.size() == 2 && t[1].startsWith(QLatin1Char('#')) && t[1].size() == 7) {
      const uint rgb = t[1].mid(1).toUInt(&good, 16);
      colors[index] = qRgb((rgb >> 16) & 0xff, (rgb >> 8) & 0xff, rgb & 0xff);
    } else if (good && t.size() == 4) {
      int c[3];
      for (int k = 0; k < 3 && good; ++k) {
        c[k] = t[k + 1].toInt(&good);
        good = good && c[k] >= 0 && c[k] <= 255;
      }
      if (good) colors[index] = qRgb(c[0], c[1], c[2]);
    } else {
      good = false;
    }
    if (!good) {
      if (error) *error = QStringLiteral("%1:%2: bad colour table entry").arg(nativeFile).arg(i + 1);
      return false;
    }
  }
  std::copy(std::begin(colors), std::end(colors), m_colors);
  ++m_loads;
  return true;
}

QColor CColorTable::Color(int index) const {
  // An index outside the table falls back to the document's default colour.
  if (index < 0 || index > 255) return QColor(m_colors[CDisplayDocument::kDefaultColor]);
  return QColor(m_colors[index]);
}

QColor CColorTable::Resolve(const CDisplayDocument::ColorRef& ref) const {
  // No colour is expressed as an invalid QColor, which callers can test with isValid. Otherwise an
  // index of 0 or more takes precedence over the direct RGB value.
  if (ref.none) return QColor();
  return ref.index >= 0 ? Color(ref.index) : QColor(ref.rgb);
}
