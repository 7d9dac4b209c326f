#pragma once
// CStatic: a static text (a QLabel); SS_LEFT / SS_CENTER / SS_RIGHT align it.

#include "platform/ui/Wnd.h"

class CStatic : public CWnd {
 public:
  BOOL Create(LPCTSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id = 0xffff);

 protected:
  UINT CtlColorKind() const override { return CTLCOLOR_STATIC; }
};
