#pragma once
// CPropertyPage: one page of a property sheet, a child dialog built from its template, with a tab caption.

#include "platform/ui/Dialog.h"

class CPropertySheet;

class CPropertyPage : public CDialog {
 public:
  explicit CPropertyPage(UINT templateId, UINT captionId = 0);
  // The tab caption (the template's caption unless set).
  void SetCaption(const CString& caption) { m_caption = caption; }
  CString GetCaption() const;

  virtual BOOL OnSetActive() { return TRUE; }
  virtual BOOL OnKillActive() { return UpdateData(TRUE); }
  virtual BOOL OnApply() { return TRUE; }
  void OnOK() override {}
  void OnCancel() override {}
  void SetModified(BOOL changed = TRUE) { m_modified = changed; }
  BOOL IsModified() const { return m_modified; }
  UINT GetCaptionId() const { return m_captionId; }

  // Platform internals: builds the page as a child of the sheet's page area.
  BOOL CreatePage(CWnd* sheet, QWidget* area);

 private:
  CString m_caption;
  UINT m_captionId;
  BOOL m_modified = FALSE;
};
