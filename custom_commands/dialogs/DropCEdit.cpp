/*
 * Registers the carried drop target once the edit window exists; a refused registration does not
 * make the window's creation fail.
 */
#include "custom_commands/dialogs/DropCEdit.h"

#include "platform/ui/MessageMap.h"

BEGIN_MESSAGE_MAP(CDropCEdit, CEdit)
  ON_WM_CREATE()
END_MESSAGE_MAP()

BOOL CDropCEdit::RegisterDropTarget(CWnd* wnd) { return m_dropTarget.Register(wnd); }

int CDropCEdit::OnCreate(LPCREATESTRUCT cs) {
  if (CEdit::OnCreate(cs) == -1) return -1;
  RegisterDropTarget(this);
  return 0;
}
