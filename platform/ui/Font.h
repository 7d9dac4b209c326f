#pragma once
// CFont and the logical font record. An HFONT is the QFont held by a CFont (or by a window).

#include "platform/ui/UiDefs.h"

#include <memory>

class QFont;

#define LF_FACESIZE 32
#define FW_NORMAL 400
#define FW_BOLD 700

struct LOGFONT {
  LONG lfHeight = 0;  // negative: character height in pixels; positive: cell height
  LONG lfWidth = 0;
  LONG lfEscapement = 0;
  LONG lfOrientation = 0;
  LONG lfWeight = FW_NORMAL;
  BYTE lfItalic = 0;
  BYTE lfUnderline = 0;
  BYTE lfStrikeOut = 0;
  BYTE lfCharSet = 0;
  BYTE lfOutPrecision = 0;
  BYTE lfClipPrecision = 0;
  BYTE lfQuality = 0;
  BYTE lfPitchAndFamily = 0;
  TCHAR lfFaceName[LF_FACESIZE] = {};
};
typedef LOGFONT* LPLOGFONT;

class CFont {
 public:
  CFont();
  ~CFont();
  CFont(const CFont&) = delete;
  CFont& operator=(const CFont&) = delete;

  BOOL CreateFontIndirect(const LOGFONT* lf);
  BOOL CreatePointFont(int pointSizeTenths, LPCTSTR faceName);
  // Takes a copy of a Qt font.
  void CreateFromQFont(const QFont& font);
  int GetLogFont(LOGFONT* lf) const;
  BOOL DeleteObject();
  HFONT GetSafeHandle() const { return m_hFont; }
  operator HFONT() const { return m_hFont; }

  static QFont* ToQFont(HFONT font) { return reinterpret_cast<QFont*>(font); }
  static LOGFONT LogFontOf(const QFont& font);
  static QFont QFontOf(const LOGFONT& lf);

 private:
  std::unique_ptr<QFont> m_font;
  HFONT m_hFont = nullptr;
};

namespace platform::ui {
// The sizes a menu font may take, in points: those the font dialog offers (QFontDatabase::standardSizes()).
constexpr int kMenuFontMinPoints = 6;
constexpr int kMenuFontMaxPoints = 72;
// A logical font height (negative: the character height in pixels) brought within those sizes at the logical
// dpi (LogicalDpi), as a character height in pixels.
LONG BoundedMenuFontHeight(LONG height);
}  // namespace platform::ui
