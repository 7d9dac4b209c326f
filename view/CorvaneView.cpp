#include "view/CorvaneView.h"

BOOL CCorvaneView::GetVisibleWorldRect(LONG& x1, LONG& y1, LONG& x2, LONG& y2, LONG /*coordSystem*/) {
  x1 = y1 = x2 = y2 = -1;
  return FALSE;
}

BOOL CCorvaneView::GetVisibleCenterPoint(LONG& /*x*/, LONG& /*y*/, BOOL /*convert*/) { return FALSE; }

void CCorvaneView::DoTheZooming(LONG /*x1*/, LONG /*y1*/, LONG /*x2*/, LONG /*y2*/, LONG /*coordSystem*/,
                                LONG /*report*/) {}
