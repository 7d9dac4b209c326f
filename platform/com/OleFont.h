#pragma once
// COleFont: a font as an automation object, what a control's font property (-512) holds and what a program
// hands a control for one of its items. It answers the usual font members by dispatch id (Name 0, Size 2 in
// points, Bold 3, Italic 4, Underline 5, Strikethrough 6, Weight 7, Charset 8; read only here) and gives
// the program the font handle behind it, owned by the object and valid while it lives. UI thread only.

#include "platform/com/DispatchObject.h"
#include "platform/ui/Font.h"

class COleFont : public CDispatchObject {
 public:
  // A new font object with one reference.
  static COleFont* Create(const LOGFONT& font);
  // The font handle of a font object; null for anything else.
  static HFONT HandleOf(IDispatch* font);

  HFONT Handle() const { return m_font.GetSafeHandle(); }
  LOGFONT LogFont() const;

 protected:
  explicit COleFont(const LOGFONT& font);
  ~COleFont() override = default;

 private:
  CFont m_font;
};
