#pragma once
// CEdit: a one-line (QLineEdit) or, with ES_MULTILINE, multi-line (QPlainTextEdit) text field, framed with
// WS_BORDER only. Text changes reach the parent as EN_CHANGE, focus changes as EN_SETFOCUS / EN_KILLFOCUS.

#include "platform/ui/Wnd.h"

// Replaces the selection with the text of lParam (wParam: whether it can be undone).
#define EM_REPLACESEL 0x00C2

class CEdit : public CWnd {
 public:
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  // Selection in characters; end -1 selects to the end.
  void SetSel(int start, int end, BOOL noScroll = FALSE);
  void GetSel(int& start, int& end) const;
  DWORD GetSel() const;
  void ReplaceSel(LPCTSTR text, BOOL canUndo = FALSE);
  void SetLimitText(UINT max);
  void LimitText(int max = 0) { SetLimitText(static_cast<UINT>(max)); }
  BOOL SetReadOnly(BOOL readOnly = TRUE);
  void Copy();
  void Paste();
  void Cut();
  void Clear();
  // Empties the field and overwrites the characters it held (for a password), as far as the field's own
  // copy goes: the text is taken from the field, the field let go of it, and the taken text is overwritten.
  void SecureClear();

 protected:
  UINT CtlColorKind() const override { return CTLCOLOR_EDIT; }
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};
