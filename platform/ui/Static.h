#pragma once
// CStatic: a static text (a QLabel); SS_LEFT / SS_CENTER / SS_RIGHT align it. With SS_BITMAP it is a picture
// control instead: it shows the bitmap given to it at its top left corner, at the bitmap's own size. A picture
// control of a dialog template starts with the template's built-in picture, which the control owns until
// SetBitmap hands it back to the caller.

#include "platform/ui/Bitmap.h"
#include "platform/ui/Wnd.h"

class CStatic : public CWnd {
 public:
  ~CStatic() override;
  BOOL Create(LPCTSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id = 0xffff);

  // Shows the bitmap (null: none) and returns the one shown before; the control never deletes either.
  HBITMAP SetBitmap(HBITMAP bitmap);
  HBITMAP GetBitmap() const { return m_bitmap; }
  // Shows a bitmap that the control deletes (when it is replaced by SetBitmap, the caller gets it).
  void SetOwnedBitmap(HBITMAP bitmap);

 protected:
  UINT CtlColorKind() const override { return CTLCOLOR_STATIC; }

 private:
  HBITMAP m_bitmap = nullptr;
  bool m_ownsBitmap = false;
};
