#pragma once
// CDialogTemplate: the layout of a dialog: caption, font, size and controls in dialog units. Templates are
// text (format in docs/dialog-templates.md) registered by id at start-up; the program's templates are
// embedded from resources/dialogs/.
//
// Dialog units: x pixels = x * average character width / 4, y pixels = y * character height / 8, with the
// metrics of the dialog's font (the average width is that of "A".."Z" "a".."z", rounded).
//
// Registration and look-up are thread-safe.

#include "platform/text/String.h"
#include "platform/ui/UiDefs.h"

#include <QString>
#include <vector>

class QFont;

struct DialogControlTemplate {
  int id = -1;
  CString kind;  // LTEXT CTEXT RTEXT GROUPBOX PUSHBUTTON DEFPUSHBUTTON CHECKBOX RADIOBUTTON EDITTEXT LISTBOX
                 // COMBOBOX TAB TREE CUSTOM PICTURE
  CString text;
  DWORD style = 0;
  int x = 0, y = 0, cx = 0, cy = 0;
};

class CDialogTemplate {
 public:
  UINT id = 0;
  CString caption;
  CString fontFace = CString(u"MS Shell Dlg");
  int fontPointSize = 8;
  int cx = 0, cy = 0;
  DWORD style = 0;
  std::vector<DialogControlTemplate> controls;

  // Parses every dialog of a template text. False with a message naming the line on a syntax error.
  static bool Parse(const QString& text, std::vector<CDialogTemplate>* out, QString* error);
  // Parses and registers the dialogs of a text (a later registration of an id replaces the earlier one).
  static bool Register(const QString& text, QString* error = nullptr);
  // The registered template, or nullptr.
  static const CDialogTemplate* Find(UINT id);

  // The dialog font and its base units (average character width, character height) in pixels.
  QFont Font() const;
  static SIZE BaseUnits(const QFont& font);
  // Dialog units to pixels with the given base units (rounded as MulDiv does).
  static RECT ToPixels(const RECT& dlu, SIZE baseUnits);
  // A style token ("WS_GROUP", "ES_AUTOHSCROLL", "0x80" ...), or false when unknown.
  static bool StyleOfToken(const QString& token, DWORD* style);
};

int MulDiv(int number, int numerator, int denominator);
