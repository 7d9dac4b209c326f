#include "FakeMainFrame.h"

#include "app/CorvaneApp.h"
#include "platform/ui/View.h"
#include "substitutes/bar/BarControlFactory.h"

namespace testenv {

FakeMainFrame::FakeMainFrame(CCorvaneApp& app, std::function<CView*()> newView) : m_app(app) {
  m_pIniFileHandle = &m_ini;
  RegisterBarControlFactories();
  CCreateContext context;
  context.m_newView = newView ? std::move(newView) : [] { return new CView; };
  const RECT rect{0, 0, 800, 600};
  if (!Create(nullptr, u"Skylet", WS_OVERLAPPEDWINDOW, rect, nullptr, 0, &context)) return;
  m_processDisplayView = GetActiveView();
  m_actBar.Create(u"", COleControlWnd::kStyleVisible, QRect(), ClientArea(), 2);
  ShowWindow(SW_SHOW);
  if (m_app.m_views.empty()) m_app.m_views.push_back(m_processDisplayView);
  m_app.m_pMainWnd = this;
}

FakeMainFrame::~FakeMainFrame() {
  // Out of the application first, so that the frame's end is no quit request for the test's message loop.
  if (m_app.m_pMainWnd == this) m_app.m_pMainWnd = nullptr;
  if (m_actBar.GetSafeHwnd()) m_actBar.DestroyWindow();
  if (GetSafeHwnd()) DestroyWindow();
  if (!m_app.m_views.empty() && m_app.m_views.front() == m_processDisplayView) m_app.m_views.clear();
}

BOOL FakeMainFrame::CheckSavingLayoutMutexUnLocked() {
  layoutMutexCalls.push_back(u"check");
  return TRUE;
}

void FakeMainFrame::ReleaseSavingLayoutMutex(BOOL) { layoutMutexCalls.push_back(u"release"); }

const CFont* FakeMainFrame::GetDlgColorsAndFont(COLORREF& text, COLORREF& back) {
  text = textColor;
  back = backColor;
  return nullptr;
}

BOOL FakeMainFrame::OpenDocumentFileHelper(const CString& path, int, int, int, int) {
  openedDisplays.push_back(path);
  return TRUE;
}

}  // namespace testenv
