#include "platform/ui/PropertyPage.h"

#include "platform/ui/DialogTemplate.h"

#include <QWidget>

CPropertyPage::CPropertyPage(UINT templateId, UINT captionId) : CDialog(templateId, nullptr), m_captionId(captionId) {}

CString CPropertyPage::GetCaption() const {
  if (!m_caption.IsEmpty()) return m_caption;
  const CDialogTemplate* t = CDialogTemplate::Find(GetTemplateId());
  return t ? t->caption : CString();
}

BOOL CPropertyPage::CreatePage(CWnd* sheet, QWidget* area) {
  if (!CDialog::Create(GetTemplateId(), sheet)) return FALSE;
  QWidget* w = GetWidget();
  // A page is a child of the sheet's page area, not a window of its own.
  w->setParent(area, Qt::Widget);
  w->move(0, 0);
  w->show();
  return TRUE;
}
