// The process display view: the members through which the application and the frame reach the note markers.
// The view holds no note markers yet: each is a stand-in of the frame's.

#include "view/CorvaneView.h"

#include "app/CorvaneApp.h"
#include "services/FrameServices.h"

namespace {

void NotBuiltYet(const char16_t* name) {
  auto* app = dynamic_cast<CCorvaneApp*>(AfxGetApp());
  if (CFrameServices* frame = app ? app->GetFrameServices() : nullptr) frame->NotBuiltYet(name);
}

}  // namespace

void CCorvaneView::NewFileLoadedNoteMarkerActions(BOOL, BOOL, BOOL) {
  NotBuiltYet(u"CCorvaneView::NewFileLoadedNoteMarkerActions");
}

void CCorvaneView::RemoveNoteMarkers(BOOL) { NotBuiltYet(u"CCorvaneView::RemoveNoteMarkers"); }

void CCorvaneView::ReleaseSelectedNoteMarker() { NotBuiltYet(u"CCorvaneView::ReleaseSelectedNoteMarker"); }

void CCorvaneView::DestroyNoteMarkerDialogs() { NotBuiltYet(u"CCorvaneView::DestroyNoteMarkerDialogs"); }

void CCorvaneView::UpdateNoteMarkerObjectsOnTheView(const CString&) {
  NotBuiltYet(u"CCorvaneView::UpdateNoteMarkerObjectsOnTheView");
}

