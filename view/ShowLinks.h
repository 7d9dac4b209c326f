#pragma once
// CShowLinks: the note links dialog (template 173): the links of the selected note in stored order, opened,
// added (through the add-link dialog) and removed through the process display view. "Add" and "Remove" are
// there only with links manipulation enabled and do nothing for a read-only note; "Open" always works.
//
// A link is opened only as a document, by the desktop's opener: a file path (re-rooted under this
// installation when it is missing) or an http or https address. A program or script, or any other kind of
// address, is refused with a message: links are free text that other users write. UI thread only.

#include "foundation/FontModifierDialog.h"
#include "view/AddLinkDlg.h"

class CListBox;

class CShowLinks : public CFontModifierDialog {
 public:
  static constexpr UINT IDD = 173;

  CShowLinks();

  // What a link may be opened as.
  enum class LinkKind { kDocument, kWebAddress, kProgram, kRefused };
  // The kind of a link: an http(s) address, a file path naming a program or script (by its extension or
  // because it is an executable file), another file path, or something else (refused).
  static LinkKind ClassifyLink(const CString& link);
  // Opens a link as stated above; FALSE (after its message) when it was not opened.
  static BOOL OpenLink(const CString& link);

  // Given by the note dialog before showing.
  int m_readOnly = 0;
  int m_linksManipulate = 0;

  CAddLinkDlg m_addLinkDlg;

  BOOL OnInitDialog() override;
  // Fills the list with the selected note's links; FALSE for a note without links.
  BOOL FillList();
  CListBox* List() const;

 protected:
  void OnSelChange();
  void OnOpen();
  void OnAdd();
  void OnRemove();
  DECLARE_MESSAGE_MAP()

 private:
  void UpdateButtons();
  void EnableAfterFill(BOOL filled);
  CString SelectedLink() const;
};
