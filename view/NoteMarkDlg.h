#pragma once
// CNoteMarkDlg: the note dialog (template 153) of a note on the process display: its text, and the buttons
// for its colour (standard symbols only), its links (when links are enabled), the link settings (with the
// right to configure), deleting the note and the manual. The view owns one, hands it the note before every
// showing (a read-only note allows only Cancel, the links read-only and Help) and stores the edited text
// after OK; a colour is stored as soon as it is picked. UI thread only.

#include "foundation/FontModifierDialog.h"
#include "view/ShowLinks.h"

class CColorSelect;
class CCustomizeNoteMarkerDlg;
class CIniFileHandle;

class CNoteMarkDlg : public CFontModifierDialog {
 public:
  static constexpr UINT IDD = 153;
  // Ends the dialog after the note was deleted.
  static constexpr int kDeleted = 5;
  // Ends the dialog when it is closed from outside (logout): nothing is stored.
  static constexpr int kClosedFromOutside = 101;
  static const char16_t* const kLinksSection;

  CNoteMarkDlg();

  // Given by the view before showing.
  CString m_globalIniFile, m_appIniFile, m_userIniFile;
  CIniFileHandle* m_iniFileHandle = nullptr;
  int m_mayConfigure = 0;
  CString m_noteId;
  int m_colorIndex = -1;
  CString m_storedText;
  CString m_clutFile;
  BOOL m_customSymbol = FALSE;
  int m_readOnly = 0;
  // The link settings of section "CUSTOMNOTEMARKERDLG".
  int m_linksEnabled = 0;
  int m_linksManipulate = 0;
  // After OK: the edited text with escapes.
  CString m_editedText;

  CShowLinks m_showLinks;
  // The colour dialog while "Color..." shows it.
  CColorSelect* ColorDialog() const { return m_colorDialog; }
  // The customize dialog while "Configure..." shows it.
  CCustomizeNoteMarkerDlg* CustomizeDialog() const { return m_customizeDialog; }

  BOOL OnInitDialog() override;
  void OnOK() override;
  // Reads the two link settings and shows "Links..." by the first.
  void ReadLinkSettings();
  // Closes the dialog and the link dialogs above it from outside, innermost first.
  void CloseFromOutside();

 protected:
  void OnColor();
  void OnLinks();
  void OnConfigure();
  void OnDelete();
  void OnHelp();
  DECLARE_MESSAGE_MAP()

 private:
  CColorSelect* m_colorDialog = nullptr;
  CCustomizeNoteMarkerDlg* m_customizeDialog = nullptr;
};
