#pragma once
// COleEditDropTarget: the drop target of the custom-command dialogs and the note-link dialog. Registered on a
// dialog, it takes every drag over the dialog (as a copy) and puts a dropped file's full path, or dropped
// plain text, into the dialog's path field, chosen by control id:
//   1023 when the dialog has it; else 1044 or 1045, whichever lies under the drop point (nothing when
//   neither does); else 1045; else 1046; else nothing.
// The field's whole text is replaced as if typed, so the dialog's EN_CHANGE handler runs, and with 1044/1045 the
// field takes the focus; a file dropped on 1045 beside 1044 (the arguments beside an executable) is quoted as one
// argument when its path needs it. A drop of two or more files changes nothing. Text never goes anywhere but a field.
// A file list naming no file of the machine changes nothing either. Every drop reports success. UI thread only.

#include "platform/ui/OleDropTarget.h"

class COleEditDropTarget : public COleDropTarget {
 public:
  DROPEFFECT OnDragEnter(CWnd* wnd, COleDataObject* data, DWORD keyState, CPoint point) override;
  DROPEFFECT OnDragOver(CWnd* wnd, COleDataObject* data, DWORD keyState, CPoint point) override;
  BOOL OnDrop(CWnd* wnd, COleDataObject* data, DROPEFFECT effect, CPoint point) override;
};
