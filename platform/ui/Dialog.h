#pragma once
// CDialog: a dialog built from a dialog template (DialogTemplate.h), modal (DoModal runs a nested loop that
// keeps serving the thread's messages) or modeless (Create). Controls get their template ids; the platform
// makes an object of the matching control class for each (GetDlgItem); a member control object takes one
// over with DDX_Control / SubclassDlgItem. Enter sends the default button's command (IDOK without one), Esc
// and the window's close button send IDCANCEL; OnOK / OnCancel end the dialog.

#include "platform/ui/Wnd.h"

class CDialogTemplate;
class QFont;

class CDataExchange {
 public:
  CDataExchange(CWnd* dialog, BOOL saveAndValidate) : m_pDlgWnd(dialog), m_bSaveAndValidate(saveAndValidate) {}
  CWnd* m_pDlgWnd;
  BOOL m_bSaveAndValidate;
};

// Binds a member control object to the dialog's control `id` (once).
void DDX_Control(CDataExchange* dx, int id, CWnd& control);
void DDX_Text(CDataExchange* dx, int id, CString& value);
void DDX_Check(CDataExchange* dx, int id, int& value);

class CDialog : public CWnd {
 public:
  CDialog();
  explicit CDialog(UINT templateId, CWnd* parent = nullptr);

  // Shows the dialog modally; returns the value given to EndDialog, or -1 when it could not be created.
  virtual INT_PTR DoModal();
  // Creates the dialog modeless (shown when the template has WS_VISIBLE, else on ShowWindow).
  virtual BOOL Create(UINT templateId, CWnd* parent = nullptr);
  virtual BOOL OnInitDialog();
  virtual void OnOK();
  virtual void OnCancel();
  virtual void DoDataExchange(CDataExchange* dx);
  BOOL UpdateData(BOOL saveAndValidate = TRUE);
  void EndDialog(int result);
  void GotoDlgCtrl(CWnd* control);
  void NextDlgCtrl() const;
  UINT GetTemplateId() const { return m_templateId; }
  // Dialog units of this dialog's font to pixels.
  void MapDialogRect(LPRECT rect) const;
  // Lays the dialog out for `font`, given to its controls: where the font's dialog units are larger than those
  // of the template's font, the dialog and every control grow by that measure (where they lie now), so that
  // the captions the template made room for fit; never smaller than the template lays it out, and never
  // larger than the room its screen gives it (platform/ui/ScreenRoom.h). MapDialogRect follows.
  void FitToFont(const QFont& font);
  // The font to give the controls for `font`: `font` itself where the dialog laid out for it fits its screen,
  // else the largest smaller size of it that fits (at most down to the template's own measure).
  QFont FontForScreen(const QFont& font) const;
  // The id whose command Enter sends.
  int GetDefID() const;
  void SetDefID(UINT id);

  UINT m_nIDHelp = 0;

 protected:
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // Derived dialogs that override this call it: it ends a modal loop whose window was destroyed.
  void PostNcDestroy() override;
  // Builds the window and its controls, sends WM_INITDIALOG.
  BOOL CreateFromTemplate(const CDialogTemplate& dialogTemplate, CWnd* parent);
  CWnd* m_pParentWnd = nullptr;

  DECLARE_MESSAGE_MAP()

 private:
  BOOL CreateControls(const CDialogTemplate& dialogTemplate);
  void ApplyControlColors();
  // The dialog units FitToFont takes for `font`: the font's, bounded by the template's below and by the
  // dialog's room on its screen above.
  SIZE UnitsOnScreen(const QFont& font) const;
  UINT m_templateId = 0;
  UINT m_defId = 0;
  SIZE m_baseUnits;
  SIZE m_templateBaseUnits;
  bool m_modal = false;
  void* m_loopToken = nullptr;
  int m_result = -1;
};
