/*
 * Serves a LOGFONT as a read-only automation object. The constructor makes the CFont and registers
 * one getter per font member. Each getter asks the CFont for its LOGFONT again, so the members and
 * the handle describe the same font.
 */
#include "platform/com/OleFont.h"

#include <QFont>
#include <QGuiApplication>
#include <QScreen>

namespace {

int ScreenDpiY() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  // Without a screen, or with a resolution below 1, 96 is used, so the division in Size never
  // meets zero. A fraction is cut off: 96.5 counts as 96.
  const double dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
  return dpi >= 1.0 ? static_cast<int>(dpi) : 96;
}

}  // namespace

COleFont* COleFont::Create(const LOGFONT& font) { return new COleFont(font); }

HFONT COleFont::HandleOf(IDispatch* font) {
  // A null pointer fails the cast as a foreign object does, and both give a null handle.
  const auto* object = dynamic_cast<COleFont*>(font);
  return object ? object->Handle() : nullptr;
}

COleFont::COleFont(const LOGFONT& font) {
  m_font.CreateFontIndirect(&font);
  AddProperty(0, u"Name", [this](CDispArgs&, COleVariant& r) { r = COleVariant(CString(LogFont().lfFaceName)); },
              nullptr);
  AddProperty(2, u"Size", [this](CDispArgs&, COleVariant& r) {
    const LONG height = LogFont().lfHeight;
    // Pixels to points, with the sign of the height dropped: lfHeight -16 at 96 dpi gives 16 *
    // 72.0 / 96 = 12 points.
    r = COleVariant((height < 0 ? -height : height) * 72.0 / ScreenDpiY());
  }, nullptr);
  AddProperty(3, u"Bold", [this](CDispArgs&, COleVariant& r) { r = COleVariant(LogFont().lfWeight >= FW_BOLD); },
              nullptr);
  AddProperty(4, u"Italic", [this](CDispArgs&, COleVariant& r) { r = COleVariant(LogFont().lfItalic != 0); }, nullptr);
  AddProperty(5, u"Underline", [this](CDispArgs&, COleVariant& r) { r = COleVariant(LogFont().lfUnderline != 0); },
              nullptr);
  AddProperty(6, u"Strikethrough", [this](CDispArgs&, COleVariant& r) { r = COleVariant(LogFont().lfStrikeOut != 0); },
              nullptr);
  AddProperty(7, u"Weight", [this](CDispArgs&, COleVariant& r) { r = COleVariant(short(LogFont().lfWeight)); }, nullptr);
  AddProperty(8, u"Charset", [this](CDispArgs&, COleVariant& r) { r = COleVariant(short(LogFont().lfCharSet)); },
              nullptr);
}

LOGFONT COleFont::LogFont() const {
  LOGFONT lf;
  m_font.GetLogFont(&lf);
  return lf;
}
