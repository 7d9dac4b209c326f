#include "view/CorvaneView.h"

#include "app/CorvaneApp.h"
#include "controls/DVObject.h"
#include "platform/com/OleException.h"
#include "platform/trace/Trace.h"

namespace {

constexpr LONG kSubdrawing = 21;

}  // namespace

BOOL CCorvaneView::GetVisibleWorldRect(LONG& x1, LONG& y1, LONG& x2, LONG& y2, LONG /*coordSystem*/) {
  x1 = y1 = x2 = y2 = -1;
  return FALSE;
}

BOOL CCorvaneView::GetVisibleCenterPoint(LONG& /*x*/, LONG& /*y*/, BOOL /*convert*/) { return FALSE; }

void CCorvaneView::DoTheZooming(LONG /*x1*/, LONG /*y1*/, LONG /*x2*/, LONG /*y2*/, LONG /*coordSystem*/,
                                LONG /*report*/) {}

void CCorvaneView::DoThePanning(LONG /*mode*/, LONG /*x*/, LONG /*y*/, LONG /*coordSystem*/, LONG /*report*/) {}

// The interaction modes and the zoom reset come with the view's mouse handling.
void CCorvaneView::ResetInteractionModes() {}

void CCorvaneView::EraseTrackingRectangle() {}

void CCorvaneView::DoTheZoomReset() {}

BOOL CCorvaneView::IsEmbeddedDisplay(CDVObject& object, CString& file) {
  file.Empty();
  CString subdrawing;
  try {
    if (object.GetLongProperty2() == kSubdrawing) subdrawing = object.GetSubdrawingFile();
  } catch (const COleException&) {
    subdrawing.Empty();
  }
  // Only a ".v" file is a display; a subdrawing's ".sd" file is not, whatever letters it holds.
  int position = -1;
  if (subdrawing.IsEmpty() || !CCorvaneApp::IsSuffixFound(subdrawing, u".v", position, FALSE)) {
    TRACE(u"CCorvaneView::IsEmbeddedDisplay(...), FALSE\n");
    return FALSE;
  }
  file = subdrawing;
  TRACE(u"CCorvaneView::IsEmbeddedDisplay(...), TRUE, file=%s\n", file);
  return TRUE;
}

BOOL CCorvaneView::IsEmbeddedDisplayFromDispatch(IDispatch* object, CString& file) {
  file.Empty();
  if (!object) return FALSE;
  object->AddRef();
  CDVObject wrapper(object);
  return IsEmbeddedDisplay(wrapper, file);
}
