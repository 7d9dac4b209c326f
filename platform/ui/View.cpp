/*
 * Binds a view window to its frame and its document. Create forces the child style and hands the
 * finished window to its parent frame. WM_INITIALUPDATE then leads through OnInitialUpdate to
 * OnUpdate, which by default schedules a repaint. Activation moves the keyboard focus into the
 * view, and commands that the window itself leaves unhandled go on to m_pDocument. That pointer
 * may be null, so each use tests it first.
 */
#include "platform/ui/View.h"

#include "platform/ui/Document.h"
#include "platform/ui/FrameWnd.h"

#include <QApplication>
#include <QWidget>

IMPLEMENT_DYNAMIC(CView, CWnd)

CView::CView() = default;

CView::~CView() {
  if (m_pDocument) m_pDocument->RemoveView(this);
}

BOOL CView::Create(LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                   void* context) {
  if (!CWnd::Create(className, windowName, style | WS_CHILD, rect, parent, id, context)) return FALSE;
  // A view of a frame fills the frame's client area.
  if (auto* frame = dynamic_cast<CFrameWnd*>(parent)) frame->AdoptView(this);
  return TRUE;
}

LRESULT CView::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // WM_INITIALUPDATE ends here with result 0 and is not passed on to CWnd.
  if (message != WM_INITIALUPDATE) return CWnd::DefWindowProc(message, wParam, lParam);
  OnInitialUpdate();
  return 0;
}

void CView::OnInitialUpdate() { OnUpdate(nullptr, 0, nullptr); }

void CView::OnUpdate(CView*, LPARAM, CCmdTarget*) {
  if (GetWidget()) GetWidget()->update();
}

void CView::OnActivateView(BOOL activate, CView* activated, CView*) {
  if (activate && activated == this) TakeFocus();
}

void CView::TakeFocus() {
  QWidget* view = GetWidget();
  if (view == nullptr || !view->isVisible() || !view->isActiveWindow()) return;
  QWidget* focus = QApplication::focusWidget();
  if (focus != nullptr && focus->isVisible() && (focus == view || view->isAncestorOf(focus))) return;
  // findChildren searches the whole subtree, so a control nested inside a panel is found too.
  for (QWidget* part : view->findChildren<QWidget*>()) {
    // The policy is tested as a bit mask: StrongFocus includes the TabFocus bit and passes, while
    // a part with ClickFocus alone is skipped.
    const bool takesFocus = (part->focusPolicy() & Qt::TabFocus) && part->isEnabled() && !part->isWindow();
    if (takesFocus && part->isVisibleTo(view)) {
      part->setFocus(Qt::OtherFocusReason);
      return;
    }
  }
  view->setFocus(Qt::OtherFocusReason);
}

void CView::OnActivateFrame(UINT, CFrameWnd*) {}

BOOL CView::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) {
  if (CWnd::OnCmdMsg(id, code, extra, info)) return TRUE;
  return m_pDocument && m_pDocument->OnCmdMsg(id, code, extra, info);
}

void CView::PostNcDestroy() {
  if (m_pDocument) m_pDocument->RemoveView(this);
}
