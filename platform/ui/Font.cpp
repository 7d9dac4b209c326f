/*
 * Converts between Qt fonts and the logical font record, and holds the QFont behind an HFONT. Both
 * ways of creating a font end in CreateFromQFont, which copies the font and takes the copy's
 * address as the handle. A handle is therefore good only until the next creation, DeleteObject or
 * the end of its CFont.
 */
#include "platform/ui/Font.h"

#include "platform/ui/DC.h"

#include <QFont>
#include <QString>

#include <algorithm>

CFont::CFont() = default;
CFont::~CFont() = default;


LOGFONT CFont::LogFontOf(const QFont& font) {
  LOGFONT lf;
  // A font sized in points has no pixel size, so it is converted at 96 dpi: 12 points give 16.5
  // with the rounding half, cut to 16 and stored as -16.
  lf.lfHeight = font.pixelSize() > 0 ? -font.pixelSize() : -static_cast<LONG>(font.pointSizeF() * 96.0 / 72.0 + 0.5);
  lf.lfWeight = font.bold() ? FW_BOLD : FW_NORMAL;
  lf.lfItalic = font.italic() ? 1 : 0;
  lf.lfUnderline = font.underline() ? 1 : 0;
  lf.lfStrikeOut = font.strikeOut() ? 1 : 0;
  const QString face = font.family().left(LF_FACESIZE - 1);
  std::copy(face.utf16(), face.utf16() + face.size(), lf.lfFaceName);
  lf.lfFaceName[face.size()] = 0;
  return lf;
}

QFont CFont::QFontOf(const LOGFONT& lf) {
  QFont font(QString::fromUtf16(lf.lfFaceName));
  // Both signs are taken as a pixel size; 0 leaves the size a new QFont has.
  const LONG h = lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight;
  if (h > 0) font.setPixelSize(static_cast<int>(h));
  font.setBold(lf.lfWeight >= 600);
  font.setItalic(lf.lfItalic != 0);
  font.setUnderline(lf.lfUnderline != 0);
  font.setStrikeOut(lf.lfStrikeOut != 0);
  return font;
}

BOOL CFont::CreateFontIndirect(const LOGFONT* lf) {
  if (!lf) return FALSE;
  CreateFromQFont(QFontOf(*lf));
  return TRUE;
}

BOOL CFont::CreatePointFont(int pointSizeTenths, LPCTSTR faceName) {
  QFont font(QString::fromUtf16(faceName ? faceName : u""));
  font.setPointSizeF(pointSizeTenths / 10.0);
  CreateFromQFont(font);
  return TRUE;
}

void CFont::CreateFromQFont(const QFont& font) {
  m_font = std::make_unique<QFont>(font);
  m_hFont = reinterpret_cast<HFONT>(m_font.get());
}

int CFont::GetLogFont(LOGFONT* lf) const {
  if (!m_font || !lf) return 0;
  *lf = LogFontOf(*m_font);
  return static_cast<int>(sizeof(LOGFONT));
}

BOOL CFont::DeleteObject() {
  if (!m_font) return FALSE;
  m_font.reset();
  m_hFont = nullptr;
  return TRUE;
}

namespace platform::ui {

LONG BoundedMenuFontHeight(LONG height) {
  const int dpi = LogicalDpi(true);
  // Adding 36, half of 72, rounds to the nearest pixel. At 96 dpi the limits are 8 and 96, so 0
  // becomes -8 and -200 becomes -96.
  const LONG least = (kMenuFontMinPoints * dpi + 36) / 72;
  const LONG most = (kMenuFontMaxPoints * dpi + 36) / 72;
  const LONG pixels = height < 0 ? -height : height;
  return -std::clamp(pixels, least, most);
}

}  // namespace platform::ui
