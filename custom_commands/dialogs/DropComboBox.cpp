/*
 * Registers the carried drop target only after the combo box itself was created; a refused
 * registration leaves that creation successful.
 */
#include "custom_commands/dialogs/DropComboBox.h"

#include "platform/ui/MessageMap.h"

BEGIN_MESSAGE_MAP(CDropComboBox, CComboBox)
  ON_WM_CREATE()
END_MESSAGE_MAP()

BOOL CDropComboBox::RegisterDropTarget(CWnd* wnd) { return m_dropTarget.Register(wnd); }

int CDropComboBox::OnCreate(LPCREATESTRUCT cs) {
  if (CComboBox::OnCreate(cs) == -1) return -1;
  RegisterDropTarget(this);
  return 0;
}
