// The process display view: the note dialogs and the kept mappings of a clicked object, which are not
// built yet: each is a stand-in of the frame's.

#include "view/CorvaneView.h"

#include "app/CorvaneApp.h"
#include "services/FrameServices.h"

namespace {

void NotBuiltYet(const char16_t* name) {
  auto* app = dynamic_cast<CCorvaneApp*>(AfxGetApp());
  if (CFrameServices* frame = app ? app->GetFrameServices() : nullptr) frame->NotBuiltYet(name);
}

}  // namespace

void CCorvaneView::DestroyNoteMarkerDialogs() { NotBuiltYet(u"CCorvaneView::DestroyNoteMarkerDialogs"); }

void CCorvaneView::ReleaseMappedVars() { NotBuiltYet(u"CCorvaneView::ReleaseMappedVars"); }
