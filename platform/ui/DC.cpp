/*
 * Carries out GDI-style drawing, brushes, system colours and screen metrics with Qt. A CDC borrows
 * a QPainter and keeps the device state beside it: colours, position, brush origin and the
 * selected font. Drawing calls combine that state with the painter and do nothing without one,
 * while text can still be measured from the selected font. Brush handles are disguised pointers to
 * BrushBox objects, which the caller frees with DeleteObject.
 */
#include "platform/ui/DC.h"

#include "platform/com/ComTypes.h"
#include "platform/ui/Font.h"

#include <QApplication>
#include <QBrush>
#include <QColor>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QScreen>

namespace {
// Zero means no override; otherwise this resolution applies to both directions in the whole
// process.
int g_dpiOverride = 0;

QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }
COLORREF FromQColor(const QColor& c) { return RGB(c.red(), c.green(), c.blue()); }

struct BrushBox {
  QBrush brush;
  bool hollow = false;
};
// The single hollow brush is recognised by its address, so DeleteObject and IsHollowBrush compare
// pointers and every request must return this same object.
BrushBox& HollowBox() {
  static BrushBox box{QBrush(Qt::NoBrush), true};
  return box;
}
}  // namespace

// The box is allocated here and belongs to the caller until DeleteObject frees it.
HBRUSH CreateSolidBrush(COLORREF color) { return reinterpret_cast<HBRUSH>(new BrushBox{QBrush(ToQColor(color)), false}); }
HBRUSH CreatePatternBrush(const QPixmap& picture) { return reinterpret_cast<HBRUSH>(new BrushBox{QBrush(picture), false}); }
HBRUSH GetStockBrush(int stock) { return stock == HOLLOW_BRUSH ? reinterpret_cast<HBRUSH>(&HollowBox()) : nullptr; }

BOOL DeleteObject(HBRUSH brush) {
  auto* box = reinterpret_cast<BrushBox*>(brush);
  if (!box || box == &HollowBox()) return FALSE;  // stock objects are never freed
  delete box;
  return TRUE;
}

// The result points into the box, so it must not be used after DeleteObject; a null handle gives
// null.
const QBrush* BrushOf(HBRUSH brush) {
  auto* box = reinterpret_cast<BrushBox*>(brush);
  return box ? &box->brush : nullptr;
}

bool IsHollowBrush(HBRUSH brush) { return reinterpret_cast<BrushBox*>(brush) == &HollowBox(); }

// Reads the application palette on each call, so a changed palette shows at once. An unlisted
// index gives 0, which is black.
COLORREF GetSysColor(int index) {
  const QPalette pal = QApplication::palette();
  switch (index) {
    case COLOR_WINDOW: return FromQColor(pal.color(QPalette::Base));
    case COLOR_WINDOWTEXT: return FromQColor(pal.color(QPalette::WindowText));
    case COLOR_HIGHLIGHT: return FromQColor(pal.color(QPalette::Highlight));
    case COLOR_HIGHLIGHTTEXT: return FromQColor(pal.color(QPalette::HighlightedText));
    case COLOR_BTNFACE: return FromQColor(pal.color(QPalette::Button));
    case COLOR_BTNSHADOW: return FromQColor(pal.color(QPalette::Mid));
    case COLOR_GRAYTEXT: return FromQColor(pal.color(QPalette::Disabled, QPalette::Text));
    case COLOR_BTNTEXT: return FromQColor(pal.color(QPalette::ButtonText));
    case COLOR_BTNHIGHLIGHT: return FromQColor(pal.color(QPalette::Light));
    case COLOR_3DDKSHADOW: return FromQColor(pal.color(QPalette::Shadow));
    case COLOR_3DLIGHT: return FromQColor(pal.color(QPalette::Midlight));
    default: return 0;
  }
}

// The top bit tells a system colour index from a plain colour. 0x80000005 asks GetSysColor for
// index 5, while 0x000000FF passes through as pure red, since red is the lowest byte.
HRESULT OleTranslateColor(std::uint32_t oleColor, void*, COLORREF* color) {
  if (!color) return E_POINTER;
  *color = (oleColor & 0x80000000u) ? GetSysColor(static_cast<int>(oleColor & 0xFFu)) : (oleColor & 0xFFFFFFu);
  return S_OK;
}

namespace platform::ui {

void SetLogicalDpiOverride(int dpi) { g_dpiOverride = dpi > 0 ? dpi : 0; }

int LogicalDpi(bool vertical) {
  if (g_dpiOverride > 0) return g_dpiOverride;
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return 96;
  const double dpi = vertical ? screen->logicalDotsPerInchY() : screen->logicalDotsPerInchX();
  // The fraction is cut off, so 101.6 becomes 101. A reading below 1 is treated like a missing
  // screen and gives 96.
  return dpi >= 1.0 ? static_cast<int>(dpi) : 96;
}

}  // namespace platform::ui

int GetSystemMetrics(int index) {
  switch (index) {
    case SM_CXEDGE:
    case SM_CYEDGE: return 2;
    case SM_CXVSCROLL: return 17;
    case SM_CXSCREEN: {
      QScreen* s = QGuiApplication::primaryScreen();
      return s ? s->geometry().width() : 0;
    }
    case SM_CYSCREEN: {
      QScreen* s = QGuiApplication::primaryScreen();
      return s ? s->geometry().height() : 0;
    }
    case SM_XVIRTUALSCREEN:
    case SM_YVIRTUALSCREEN:
    case SM_CXVIRTUALSCREEN:
    case SM_CYVIRTUALSCREEN: {
      QScreen* s = QGuiApplication::primaryScreen();
      if (!s) return 0;
      // The rectangle spans all monitors of the desktop. Its origin can be negative when a monitor
      // lies to the left of the primary one or above it.
      const QRect all = s->virtualGeometry();
      if (index == SM_XVIRTUALSCREEN) return all.x();
      if (index == SM_YVIRTUALSCREEN) return all.y();
      return index == SM_CXVIRTUALSCREEN ? all.width() : all.height();
    }
    default: return 0;
  }
}

CDC::CDC(QPainter* painter) : m_painter(painter) {}
CDC::~CDC() = default;

CDC* CDC::FromHandle(HDC hdc) {
  // One wrapper per thread is reused: the next call on the same thread points it at another
  // painter, so callers must not keep the returned pointer.
  thread_local CDC temp;
  temp.m_painter = reinterpret_cast<QPainter*>(hdc);
  return &temp;
}

COLORREF CDC::SetTextColor(COLORREF color) {
  const COLORREF old = m_textColor;
  m_textColor = color;
  m_textColorSet = true;
  return old;
}

int CDC::SetBkMode(int mode) {
  const int old = m_bkMode;
  m_bkMode = mode;
  if (m_painter) m_painter->setBackgroundMode(mode == TRANSPARENT ? Qt::TransparentMode : Qt::OpaqueMode);
  return old;
}

COLORREF CDC::SetBkColor(COLORREF color) {
  const COLORREF old = m_bkColor;
  m_bkColor = color;
  return old;
}

POINT CDC::SetBrushOrg(int x, int y) {
  const POINT old = m_brushOrg;
  m_brushOrg.x = x;
  m_brushOrg.y = y;
  if (m_painter) m_painter->setBrushOrigin(x, y);
  return old;
}

void CDC::FillSolidRect(LPCRECT rect, COLORREF color) {
  if (!m_painter || !rect) return;
  // The right and bottom edges are exclusive: left 10 and right 30 fill 20 columns, 10 to 29.
  m_painter->fillRect(QRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top), ToQColor(color));
}

void CDC::FillRect(LPCRECT rect, HBRUSH brush) {
  // A null handle stops here. The hollow brush passes the test, but its NoBrush style paints
  // nothing.
  if (!m_painter || !rect || !BrushOf(brush)) return;
  m_painter->fillRect(QRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top), *BrushOf(brush));
}

void CDC::MoveTo(int x, int y) {
  m_pos.x = x;
  m_pos.y = y;
}

void CDC::LineTo(int x, int y) {
  // A line from (2,3) to (6,3) gets ex 5 and ey 3, painting columns 2 to 5. The position still
  // moves to (6,3), so a following LineTo starts on the pixel left out. A line of no length paints
  // nothing.
  if (m_painter && (x != m_pos.x || y != m_pos.y)) {
    // The end point is not painted: stop one pixel short along the line's direction.
    const int ex = x == m_pos.x ? x : (x > m_pos.x ? x - 1 : x + 1);
    const int ey = y == m_pos.y ? y : (y > m_pos.y ? y - 1 : y + 1);
    // The pen is set for every line because DrawText and DrawFocusRect put their own pens on the
    // same painter.
    m_painter->setPen(QPen(ToQColor(m_penColor), 1));
    m_painter->drawLine(m_pos.x, m_pos.y, ex, ey);
  }
  MoveTo(x, y);
}

int CDC::DrawText(const CString& text, LPRECT rect, UINT format) {
  if (!m_painter || !rect) return 0;
  int flags = 0;
  // Centring wins when both DT_CENTER and DT_RIGHT are given, and left is the default; the
  // vertical flags follow the same pattern.
  if (format & DT_CENTER) flags |= Qt::AlignHCenter;
  else if (format & DT_RIGHT) flags |= Qt::AlignRight;
  else flags |= Qt::AlignLeft;
  if (format & DT_VCENTER) flags |= Qt::AlignVCenter;
  else if (format & DT_BOTTOM) flags |= Qt::AlignBottom;
  else flags |= Qt::AlignTop;
  if (format & DT_WORDBREAK) flags |= Qt::TextWordWrap;
  QString shown = text.qstr();
  // Unless DT_NOPREFIX is set, "&" marks a mnemonic: "&Open" is drawn as "Open" with its first
  // letter underlined.
  if (!(format & DT_NOPREFIX)) flags |= Qt::TextShowMnemonic;
  m_painter->setPen(ToQColor(m_textColor));
  const QRect r(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
  m_painter->drawText(r, flags, shown);
  return m_painter->fontMetrics().height();
}

void CDC::DrawFocusRect(LPCRECT rect) {
  if (!m_painter || !rect) return;
  QPen pen(Qt::DotLine);
  m_painter->setPen(pen);
  m_painter->setBrush(Qt::NoBrush);
  // Qt's outline covers one pixel more than the width it is given, hence the - 1: a rectangle from
  // 0 to 10 is outlined on pixels 0 to 9.
  m_painter->drawRect(rect->left, rect->top, rect->right - rect->left - 1, rect->bottom - rect->top - 1);
}

// Used when there is no painter to ask. A selected CFont with a live handle comes first, then a
// bare handle, then the application's font.
QFont CDC::MeasuringFont() const {
  if (m_font && m_font->GetSafeHandle()) return *CFont::ToQFont(m_font->GetSafeHandle());
  if (m_fontHandle) return *CFont::ToQFont(m_fontHandle);
  return QApplication::font();
}

SIZE CDC::GetTextExtent(const CString& text) const {
  SIZE s;
  // A painter's own font is preferred, because that is the font DrawText will draw with.
  const QFontMetrics fm = m_painter ? m_painter->fontMetrics() : QFontMetrics(MeasuringFont());
  s.cx = fm.horizontalAdvance(text.qstr());
  s.cy = fm.height();
  return s;
}

BOOL CDC::GetTextMetrics(TEXTMETRIC* tm) const {
  if (!tm) return FALSE;
  const QFontMetrics fm = m_painter ? m_painter->fontMetrics() : QFontMetrics(MeasuringFont());
  tm->tmHeight = fm.height();
  tm->tmAscent = fm.ascent();
  tm->tmDescent = fm.descent();
  tm->tmAveCharWidth = fm.averageCharWidth();
  tm->tmMaxCharWidth = fm.maxWidth();
  return TRUE;
}

HFONT CDC::SelectFontHandle(HFONT font) {
  const HFONT old = m_font ? m_font->GetSafeHandle() : m_fontHandle;
  // At most one of m_font and m_fontHandle is set: selecting through one clears the other, so
  // MeasuringFont can't pick up a stale font. The old handle is returned for restoring later, and
  // a null font brings back the application's font.
  m_font = nullptr;
  m_fontHandle = font;
  if (m_painter) m_painter->setFont(font ? *CFont::ToQFont(font) : QApplication::font());
  return old;
}

int CDC::GetDeviceCaps(int index) const {
  if (index == LOGPIXELSX) return platform::ui::LogicalDpi(false);
  if (index == LOGPIXELSY) return platform::ui::LogicalDpi(true);
  if (index == BITSPIXEL) {
    QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->depth() : 0;
  }
  return 0;
}

CFont* CDC::SelectObject(CFont* font) {
  // Null when the previous font was selected by bare handle, since only SelectFontHandle reports
  // those.
  CFont* old = m_font;
  m_font = font;
  m_fontHandle = nullptr;
  if (m_painter && font && font->GetSafeHandle()) m_painter->setFont(*CFont::ToQFont(font->GetSafeHandle()));
  return old;
}
