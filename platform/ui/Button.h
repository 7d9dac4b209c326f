#pragma once
// CButton: push button, default push button, check box, radio button, group box or owner-drawn button by
// its BS_ type. Clicks reach the parent as WM_COMMAND BN_CLICKED. Auto radio buttons clear the other radio
// buttons of their group (from the nearest WS_GROUP control before them to the next one). An owner-drawn
// button asks its parent to paint it (WM_DRAWITEM, the DC wrapping the button's painter).

#include "platform/ui/Wnd.h"

class CButton : public CWnd {
 public:
  BOOL Create(LPCTSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id);
  int GetCheck() const;
  void SetCheck(int check);
  UINT GetButtonStyle() const { return GetStyle() & 0xffff; }
  BOOL IsDefault() const;

 protected:
  UINT CtlColorKind() const override { return CTLCOLOR_BTN; }
  void SetTextOfWidget(const CString& text) override;

 public:
  // Platform internals.
  void Clicked();
  void PaintOwnerDrawn(void* painter);
};
