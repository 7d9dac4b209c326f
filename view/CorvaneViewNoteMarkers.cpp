// The process display view: the members through which the application and the frame reach the note markers
// and the kept mappings of a clicked object. The view holds no note markers or mappings yet, so each has
// nothing to do.

#include "view/CorvaneView.h"

#include "platform/trace/Trace.h"

void CCorvaneView::NewFileLoadedNoteMarkerActions(BOOL remove, BOOL reload, BOOL lock) {
  TRACE(u"CCorvaneView::NewFileLoadedNoteMarkerActions(%d, %d, %d)\n", remove, reload, lock);
}

void CCorvaneView::RemoveNoteMarkers(BOOL deleteFromDisplay) {
  TRACE(u"CCorvaneView::RemoveNoteMarkers(%d)\n", deleteFromDisplay);
}

void CCorvaneView::ReleaseSelectedNoteMarker() {}

void CCorvaneView::DestroyNoteMarkerDialogs() {}

void CCorvaneView::UpdateNoteMarkerObjectsOnTheView(const CString& noteFile) {
  TRACE(u"CCorvaneView::UpdateNoteMarkerObjectsOnTheView(%s)\n", noteFile);
}

void CCorvaneView::ReleaseMappedVars() {}
