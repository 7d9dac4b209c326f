// The application object's side of the process display view: finding the view, its watchdog's period and
// the zoom-changed notification.

#include "app/CorvaneApp.h"

#include "platform/ui/FrameWnd.h"
#include "view/CorvaneView.h"

CCorvaneView* CCorvaneApp::GetCorvaneView() const {
  CFrameWnd* frame = GetMainFrame();
  if (frame == nullptr || frame->GetActiveView() == nullptr) return nullptr;
  if (CCorvaneView* view = CCorvaneView::FromView(frame->GetActiveView())) return view;
  if (m_views.empty()) return nullptr;
  return CCorvaneView::FromView(m_views[kProcessDisplaySlot]);
}

IShownView* CCorvaneApp::GetShownView() const { return GetCorvaneView(); }

void CCorvaneApp::SetDisplayViewUpdatePeriod(int period) {
  if (CCorvaneView* view = GetCorvaneView()) view->m_displayWatchdog.SetUpdatePeriod(period);
}

