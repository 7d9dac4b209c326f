#include "platform/ui/FrameWnd.h"

#include "platform/ui/Document.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/DropFiles.h"
#include "platform/ui/View.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/WindowStacking.h"

#include <QMainWindow>
#include <QResizeEvent>

#include <string>
#include <vector>

namespace {

// Keeps every view filling the client area.
class ViewArea : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void resizeEvent(QResizeEvent* e) override {
    QWidget::resizeEvent(e);
    for (QObject* child : children()) {
      if (auto* w = qobject_cast<QWidget*>(child)) w->setGeometry(rect());
    }
  }
};

}  // namespace

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
  ON_WM_CREATE()
  ON_WM_DROPFILES()
  ON_WM_ACTIVATE()
END_MESSAGE_MAP()

CFrameWnd::CFrameWnd() = default;
CFrameWnd::~CFrameWnd() = default;

QWidget* CFrameWnd::CreateWidgetForCreate(QWidget* parentWidget) {
  auto* main = new QMainWindow(parentWidget);
  main->setCentralWidget(new ViewArea(main));
  return main;
}

QWidget* CFrameWnd::ClientArea() const {
  auto* main = qobject_cast<QMainWindow*>(GetWidget());
  return main ? main->centralWidget() : nullptr;
}

CString CFrameWnd::GetTextOfWidget() const { return GetWidget() ? CString(GetWidget()->windowTitle()) : CString(); }

// A frame's text is its title, which the display is asked for first, as for every top-level window.
void CFrameWnd::SetTextOfWidget(const CString& text) { CWnd::SetTextOfWidget(text); }

BOOL CFrameWnd::Create(LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                       void* context) {
  m_pendingContext = static_cast<CCreateContext*>(context);
  m_createdWithContext = context != nullptr;
  m_clientFailed = FALSE;
  // A frame that deletes itself is gone when its creation failed: nothing of it is touched then.
  if (!CWnd::Create(className, windowName, style & ~WS_VISIBLE, rect, parent, id, context)) return FALSE;
  CCreateContext* pending = m_pendingContext;
  m_pendingContext = nullptr;
  CREATESTRUCT cs;
  if (m_clientFailed || (pending && !OnCreateClient(&cs, pending))) {
    DestroyWindow();
    return FALSE;
  }
  if (style & WS_VISIBLE) ShowWindow(SW_SHOW);
  return TRUE;
}

BOOL CFrameWnd::LoadFrame(UINT resourceId, DWORD style, CWnd* parent, CCreateContext* context) {
  m_nIDHelp = resourceId;
  RECT r;
  r.right = 800;
  r.bottom = 600;
  return Create(nullptr, CWinApp::AppName(), style, r, parent, 0, context);
}

int CFrameWnd::OnCreate(LPCREATESTRUCT cs) {
  if (CWnd::OnCreate(cs) == -1) return -1;
  CCreateContext* context = m_pendingContext;
  m_pendingContext = nullptr;
  if (context && !OnCreateClient(cs, context)) {
    m_clientFailed = TRUE;
    return -1;
  }
  return 0;
}

BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext* context) {
  if (!context || !context->m_newView) return TRUE;
  CView* view = context->m_newView();
  if (!view) return FALSE;
  view->m_bAutoDelete = true;
  RECT r;
  if (!view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, r, this, AFX_IDW_PANE_FIRST, context)) {
    delete view;
    return FALSE;
  }
  if (context->m_pCurrentDoc) context->m_pCurrentDoc->AddView(view);
  SetActiveView(view, FALSE);
  return TRUE;
}

void CFrameWnd::AdoptView(CView* view) {
  QWidget* area = ClientArea();
  QWidget* w = view ? view->GetWidget() : nullptr;
  if (!area || !w) return;
  w->setParent(area);
  w->setGeometry(area->rect());
  if (view->GetStyle() & WS_VISIBLE) w->show();
}

void CFrameWnd::ActivateFrame(int cmdShow) {
  // In front, and with the keyboard only by the rule (a start's window while the operator types into another
  // program's keeps out of the way), also as the window system maps it.
  QWidget* window = GetWidget() ? GetWidget()->window() : nullptr;
  platform::ui::MapsWithKeyboard(window, window && platform::ui::TakesKeyboardAsItShows(window));
  ShowWindow(cmdShow == -1 ? SW_SHOW : cmdShow);
  platform::ui::Activate(window);
}

void CFrameWnd::RecalcLayout(BOOL) {
  if (QWidget* area = ClientArea()) {
    for (QObject* child : area->children()) {
      if (auto* w = qobject_cast<QWidget*>(child)) w->setGeometry(area->rect());
    }
  }
}

void CFrameWnd::OnUpdateFrameTitle(BOOL addToTitle) {
  CDocument* doc = GetActiveDocument();
  CString title = CWinApp::AppName();
  if (addToTitle && doc && !doc->GetTitle().IsEmpty()) title = doc->GetTitle() + CString(u" - ") + title;
  SetWindowText(title);
}

void CFrameWnd::InitialUpdateFrame(CDocument* doc, BOOL makeVisible) {
  if (doc) {
    for (CView* v : doc->GetViews()) v->OnInitialUpdate();
  }
  OnUpdateFrameTitle(TRUE);
  if (makeVisible) ActivateFrame();
}

// Whether a shown widget inside the window (not the window itself) has the toolkit's focus, or last had it.
bool CFrameWnd::HasFocusInside(const QWidget* window) {
  const QWidget* last = window->focusWidget();
  return last != nullptr && last != window && last->isVisible();
}

void CFrameWnd::SetActiveView(CView* view, BOOL notify) {
  CView* old = m_pActiveView;
  if (old == view) return;
  m_pActiveView = view;
  // A window activated before it had a view (shown with the keyboard as its start made it) has the focus
  // nowhere: the view takes it, so that keys reach it at once.
  QWidget* window = GetWidget();
  if (view && window && window->isActiveWindow() && !HasFocusInside(window)) view->TakeFocus();
  if (!notify) return;
  if (old) old->OnActivateView(FALSE, view, old);
  if (view) view->OnActivateView(TRUE, view, old);
}

CDocument* CFrameWnd::GetActiveDocument() const { return m_pActiveView ? m_pActiveView->GetDocument() : nullptr; }

BOOL CFrameWnd::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) {
  if (m_pActiveView && m_pActiveView->OnCmdMsg(id, code, extra, info)) return TRUE;
  if (CWnd::OnCmdMsg(id, code, extra, info)) return TRUE;
  CWinApp* app = AfxGetApp();
  return app && app->OnCmdMsg(id, code, extra, info);
}

void CFrameWnd::PostNcDestroy() {
  m_pActiveView = nullptr;
  CWinApp* app = AfxGetApp();
  if (app && app->m_pMainWnd == this) {
    app->m_pMainWnd = nullptr;
    // A quit the program posted already (with its exit code) is not overridden by the window's end.
    if (!CMessageQueue::ForCurrentThread()->IsQuitPosted()) PostQuitMessage(0);
  }
}

void CFrameWnd::OnDropFiles(HDROP drop) {
  SetForegroundWindow();
  const UINT count = DragQueryFile(drop, 0xFFFFFFFFu, nullptr, 0);
  std::vector<CString> files;
  for (UINT i = 0; i < count; ++i) {
    std::u16string name(DragQueryFile(drop, i, nullptr, 0) + 1, u'\0');
    DragQueryFile(drop, i, name.data(), static_cast<UINT>(name.size()));
    files.emplace_back(name.c_str());
  }
  DragFinish(drop);
  CWinApp* app = AfxGetApp();
  for (const CString& file : files) {
    if (app) app->OpenDocumentFile(file);
  }
}

void CFrameWnd::OnActivate(UINT state, CWnd* other, BOOL minimized) {
  if (m_pActiveView) m_pActiveView->OnActivateFrame(state, this);
  CWnd::OnActivate(state, other, minimized);
  // The window comes back with the focus where it left it; where that is gone (none yet, or in a view no
  // longer shown), the active view takes it.
  QWidget* window = GetWidget();
  if (state == WA_INACTIVE || minimized || m_pActiveView == nullptr || window == nullptr) return;
  if (!HasFocusInside(window)) m_pActiveView->TakeFocus();
}
