// The process display view: the note dialogs, which are not built yet: a stand-in of the frame's.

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

