#pragma once
// CSpecialFileDlg: the workplace's only file chooser. The user picks a file (or a name to save under) but
// cannot rename, delete, copy, move or create anything from it: see platform::ui::FileChooserRequest::locked.
//
//   CSpecialFileDlg dlg(folder, CSpecialFileDlg::kSelect, CString(), CString(), GetKeplFilesFilter(), this);
//   if (dlg.DoModal() == IDOK) path = dlg.GetPathName();
//
// Modes: 0 open ("Open File", "&Open"), 1 select ("Select File", "&Select"), 2 save ("Save File", "&Save"),
// 3 import ("Import File", "&Import"), 4 export ("Export File", "&Export"); 2 and 4 choose a name to save
// under and ask before overwriting, the others take existing files only. Another mode is an open chooser
// with the platform's caption and button. The filter is "description|pattern|...||"; its first pattern's
// extension is added to a name typed without one (none for "*.*"). One chooser at a time; UI thread only.

#include "platform/text/String.h"
#include "platform/ui/UiDefs.h"

class CFont;
class CWnd;

class CSpecialFileDlg {
 public:
  enum Mode { kOpen = 0, kSelect = 1, kSave = 2, kImport = 3, kExport = 4 };
  // The longest initial file name the chooser takes (the other platform's file buffer less its end).
  static constexpr int kMaxFileName = 259;

  // An empty title is the mode's own; an empty folder the platform's choice; owner may be null.
  CSpecialFileDlg(const CString& initialFolder, int mode, const CString& title, const CString& fileName,
                  const CString& filter, CWnd* owner);
  virtual ~CSpecialFileDlg() = default;

  // Colours (0x00BBGGRR) and font of the owner's dialogs; without it the platform's.
  void SetColorsAndFont(COLORREF textColor, COLORREF backColor, const CFont* font);
  // Keeps the user inside `folder` (see platform::ui::FileChooserRequest::keepInside); a name that leads
  // out of it is refused with `refusal`.
  void KeepInside(const CString& folder, const CString& refusal);
  // Shows the chooser modally: IDOK when the user confirmed a path, else IDCANCEL (the path then keeps its
  // value). An initial file name longer than kMaxFileName is refused with a message and gives IDCANCEL.
  INT_PTR DoModal();
  CString GetPathName() const { return m_pathName; }
  // Closes the chooser that is open, as if the user cancelled it; nothing when none is open.
  static void CloseOpenDialog();

  // The default extension that `filter` gives (empty for none).
  static CString DefaultExtension(const CString& filter);

 private:
  CString m_initialFolder;
  int m_mode;
  CString m_title;
  CString m_fileName;
  CString m_filter;
  CWnd* m_owner;
  CString m_pathName;
  COLORREF m_textColor;
  COLORREF m_backColor;
  const CFont* m_font = nullptr;
  CString m_keepInside;
  CString m_refusal;
};

// The choosers' filters, their descriptions in the workplace's language.
CString GetAllFilesFilter();       // "All Files (*.*)|*.*||"
CString GetExecutablesFilter();    // "Executables (*.exe)|*.exe|All Files (*.*)|*.*||"
CString GetDisplayFilesFilter();   // "Process Displays (*.v)|*.v|..."
CString GetIniFilesFilter();       // "INI files (*.ini)|*.ini|..."
CString GetKeplFilesFilter();      // "KEPL files (*.kepl)|*.kepl|..."
CString GetVsoFilesFilter();       // "VKEPL files (*.vso)|*.vso|..."
