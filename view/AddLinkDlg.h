#pragma once
// CAddLinkDlg: the add-link dialog (template 172): a link typed into the edit box, dropped on the dialog
// (a single dropped file's path, or dropped text) or chosen with the frame's restricted file chooser
// ("Select File...", starting in the picture folder). OK needs a link; the link text is the result. The file
// chooser can be closed from outside while it is open (logout). UI thread only.

#include "foundation/FontModifierDialog.h"

#include <memory>

class COleDropTarget;

class CAddLinkDlg : public CFontModifierDialog {
 public:
  static constexpr UINT IDD = 172;
  static constexpr UINT kEditId = 1023;

  CAddLinkDlg();
  ~CAddLinkDlg() override;

  // The result after OK; the links dialog takes it and empties it.
  CString m_link;
  // The file chooser is open.
  int m_chooserOpen = 0;

  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  // Closes an open file chooser.
  void CloseFileChooser();

 protected:
  void OnEditChange();
  void OnSelectFile();
  void OnDestroy();
  DECLARE_MESSAGE_MAP()

 private:
  // The frame's drop target, registered on this dialog while its window exists.
  std::unique_ptr<COleDropTarget> m_dropTarget;
};
