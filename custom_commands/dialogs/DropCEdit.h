#pragma once
// CDropCEdit: an edit field that carries a drop target (COleEditDropTarget). Created as a window, it
// registers the target on itself; the dialogs keep one unattached and register its target on the whole
// dialog instead, so a drop anywhere on the dialog reaches the path field the target picks:
//
//   m_dropCarrier.RegisterDropTarget(this);   // in OnInitDialog
//
// The registration lasts as long as the object. UI thread only.

#include "custom_commands/dialogs/OleEditDropTarget.h"
#include "platform/ui/Edit.h"

class CDropCEdit : public CEdit {
 public:
  // Registers the carried target on `wnd`; FALSE when the window does not exist or it is registered already.
  BOOL RegisterDropTarget(CWnd* wnd);
  // The carried target, registered on one window at most (tests drive its drops).
  COleEditDropTarget& DropTarget() { return m_dropTarget; }

 protected:
  int OnCreate(LPCREATESTRUCT cs);
  DECLARE_MESSAGE_MAP()

 private:
  COleEditDropTarget m_dropTarget;
};
