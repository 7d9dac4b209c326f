#pragma once
// CDropComboBox: a combo box that carries a drop target (COleEditDropTarget), as CDropCEdit does for an edit
// field; the Specify Display dialog keeps one to register the target on itself. UI thread only.

#include "custom_commands/dialogs/OleEditDropTarget.h"
#include "platform/ui/ComboBox.h"

class CDropComboBox : public CComboBox {
 public:
  // Registers the carried target on `wnd`; FALSE when the window does not exist or it is registered already.
  BOOL RegisterDropTarget(CWnd* wnd);
  COleEditDropTarget& DropTarget() { return m_dropTarget; }

 protected:
  int OnCreate(LPCREATESTRUCT cs);
  DECLARE_MESSAGE_MAP()

 private:
  COleEditDropTarget m_dropTarget;
};
