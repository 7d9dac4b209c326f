#pragma once
// CHookedMessageBox: every message box of the program. A mix-in base: the application, the document, the
// views, the frame, the login handler and most dialogs derive from it and call these as their own members.
// The box gets the product name (string 127) as its title and button captions in the workplace's language,
// both set before it shows. Any thread may show a box; the object keeps no state.

#include "platform/core/Types.h"
#include "platform/text/String.h"
#include "platform/ui/Font.h"
#include "platform/ui/UiDefs.h"

#include <utility>
#include <vector>

// The font dialog record.
#define CF_SCREENFONTS 0x00000001L
#define CF_INITTOLOGFONTSTRUCT 0x00000040L
#define CF_EFFECTS 0x00000100L

struct CHOOSEFONT {
  DWORD lStructSize = sizeof(CHOOSEFONT);
  HWND hwndOwner = nullptr;
  LPLOGFONT lpLogFont = nullptr;
  int iPointSize = 0;  // tenths of a point, set on return
  DWORD Flags = 0;
  COLORREF rgbColors = 0;
};
typedef CHOOSEFONT* LPCHOOSEFONT;

class CHookedMessageBox {
 public:
  CHookedMessageBox() = default;

  // Shows a modal box with the text and the MB_ style (passed on unchanged); returns the closing button's id.
  int DoMessageBox(const CString& text, UINT style);
  // The same with the text of a string-table id.
  int DoMessageBoxId(UINT stringId, UINT style);
  // Runs the font dialog with the caller's record, its texts localized; TRUE when a font was chosen with OK.
  BOOL HookedChooseFont(LPCHOOSEFONT chooseFont);

  // The localized captions a box of `style` gets, in button order (none for button sets 7 to 15).
  static std::vector<std::pair<int, CString>> LocalizedButtonCaptions(UINT style);
};
