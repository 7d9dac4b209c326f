#pragma once
// CDC: a drawing context. While a window paints it wraps the window's QPainter; without a painter it only
// records the colours and modes that a colour handler (WM_CTLCOLOR) sets, which the window system then applies
// to the control's palette.
//
// Brushes (HBRUSH) are QBrush objects made by CreateSolidBrush / CreatePatternBrush, freed by DeleteObject;
// GetStockObject(HOLLOW_BRUSH) is a shared hollow brush that DeleteObject leaves alone.

#include "platform/text/String.h"
#include "platform/ui/UiDefs.h"

#include <cstdint>

class QPainter;
class QBrush;
class QFont;
class QPixmap;
class CFont;

#define TRANSPARENT 1
#define OPAQUE 2
#define HOLLOW_BRUSH 5
#define NULL_BRUSH HOLLOW_BRUSH

#define DT_LEFT 0x0000
#define DT_CENTER 0x0001
#define DT_RIGHT 0x0002
#define DT_VCENTER 0x0004
#define DT_BOTTOM 0x0008
#define DT_WORDBREAK 0x0010
#define DT_SINGLELINE 0x0020
#define DT_NOPREFIX 0x0800

struct TEXTMETRIC {
  LONG tmHeight = 0;
  LONG tmAscent = 0;
  LONG tmDescent = 0;
  LONG tmAveCharWidth = 0;
  LONG tmMaxCharWidth = 0;
};

HBRUSH CreateSolidBrush(COLORREF color);
HBRUSH CreatePatternBrush(const QPixmap& picture);
HBRUSH GetStockBrush(int stock);
BOOL DeleteObject(HBRUSH brush);
const QBrush* BrushOf(HBRUSH brush);
bool IsHollowBrush(HBRUSH brush);
// System colours (the platform's palette).
COLORREF GetSysColor(int index);
int GetSystemMetrics(int index);
#define SM_CXEDGE 45
#define SM_CYEDGE 46
#define SM_CXVSCROLL 2
#define SM_CXSCREEN 0
#define SM_CYSCREEN 1
// The virtual screen: the rectangle that holds every screen.
#define SM_XVIRTUALSCREEN 76
#define SM_YVIRTUALSCREEN 77
#define SM_CXVIRTUALSCREEN 78
#define SM_CYVIRTUALSCREEN 79
// Device capabilities (GetDeviceCaps).
#define BITSPIXEL 12
#define LOGPIXELSX 88
#define LOGPIXELSY 90

// An OLE colour (an RGB value, or 0x80000000 with a system colour index) as a plain colour.
HRESULT OleTranslateColor(std::uint32_t oleColor, void* palette, COLORREF* color);

namespace platform::ui {
// The pixels per logical inch that drawing contexts report: the primary screen's unless a test has set
// another value (0 gives the screen's back).
void SetLogicalDpiOverride(int dpi);
int LogicalDpi(bool vertical);
}  // namespace platform::ui

class CDC {
 public:
  explicit CDC(QPainter* painter = nullptr);
  ~CDC();
  CDC(const CDC&) = delete;
  CDC& operator=(const CDC&) = delete;

  QPainter* Painter() const { return m_painter; }
  HDC GetSafeHdc() const { return reinterpret_cast<HDC>(m_painter); }
  static CDC* FromHandle(HDC hdc);  // a per-thread temporary wrapper

  COLORREF SetTextColor(COLORREF color);
  COLORREF GetTextColor() const { return m_textColor; }
  bool TextColorSet() const { return m_textColorSet; }
  int SetBkMode(int mode);
  int GetBkMode() const { return m_bkMode; }
  COLORREF SetBkColor(COLORREF color);
  POINT SetBrushOrg(int x, int y);
  POINT GetBrushOrg() const { return m_brushOrg; }

  void FillSolidRect(LPCRECT rect, COLORREF color);
  void FillRect(LPCRECT rect, HBRUSH brush);
  // One-pixel line from the current position to (x, y), the end point not painted.
  void MoveTo(int x, int y);
  void LineTo(int x, int y);
  void SetPenColor(COLORREF color) { m_penColor = color; }
  int DrawText(const CString& text, LPRECT rect, UINT format);
  void DrawFocusRect(LPCRECT rect);
  SIZE GetTextExtent(const CString& text) const;
  BOOL GetTextMetrics(TEXTMETRIC* tm) const;
  CFont* SelectObject(CFont* font);
  // Selects a font by its handle (null: the default font) and returns the handle selected before.
  HFONT SelectFontHandle(HFONT font);
  // LOGPIXELSX, LOGPIXELSY and BITSPIXEL (the primary screen's colour depth); 0 for anything else.
  int GetDeviceCaps(int index) const;

 private:
  QFont MeasuringFont() const;

  QPainter* m_painter;
  COLORREF m_textColor = 0;
  bool m_textColorSet = false;
  int m_bkMode = OPAQUE;
  COLORREF m_bkColor = 0xFFFFFF;
  POINT m_brushOrg;
  POINT m_pos;
  COLORREF m_penColor = 0;
  CFont* m_font = nullptr;
  HFONT m_fontHandle = nullptr;
};
