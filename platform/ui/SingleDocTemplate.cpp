/*
 * Builds a document, its frame and a view through factories, and loads files into that document.
 * OpenDocumentFile makes what does not exist yet, hands the frame a context with the document and
 * the view factory, then loads and shows. The document belongs to the template and is reused by
 * later openings, while the frame belongs to its window, so GetFrame compares the window handle
 * before it gives the pointer out.
 */
#include "platform/ui/SingleDocTemplate.h"

#include "platform/ui/Document.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/View.h"
#include "platform/ui/WinApp.h"

CSingleDocTemplate::CSingleDocTemplate(UINT resourceId, std::function<CDocument*()> makeDocument,
                                       std::function<CFrameWnd*()> makeFrame, std::function<CView*()> makeView)
    : m_resourceId(resourceId),
      m_makeDocument(std::move(makeDocument)),
      m_makeFrame(std::move(makeFrame)),
      m_makeView(std::move(makeView)) {}

CSingleDocTemplate::~CSingleDocTemplate() {
  // This body runs before the members are destroyed, so the window goes while m_document still
  // exists.
  if (CFrameWnd* frame = GetFrame()) frame->DestroyWindow();
}

CDocument* CSingleDocTemplate::CreateNewDocument() {
  CDocument* document = m_makeDocument ? m_makeDocument() : nullptr;
  if (document) document->m_pDocTemplate = this;
  return document;
}

CDocument* CSingleDocTemplate::OpenDocumentFile(LPCTSTR pathName, BOOL makeVisible) {
  const bool created = !m_document;
  if (created) {
    m_document.reset(m_makeDocument());
    if (!m_document) return nullptr;
    m_document->m_pDocTemplate = this;
  }
  // Checked apart from the document: after the frame's window went, the next call puts a new frame
  // round the document kept from before.
  if (!GetFrame()) {
    CFrameWnd* frame = m_makeFrame();
    if (!frame) return nullptr;
    CCreateContext context;
    context.m_newView = m_makeView;
    context.m_pCurrentDoc = m_document.get();
    context.m_pNewDocTemplate = this;
    if (!frame->LoadFrame(m_resourceId, WS_OVERLAPPEDWINDOW, nullptr, &context)) {
      // A frame that made itself the main window while it was created is not left behind there.
      if (CWinApp* app = AfxGetApp(); app && app->m_pMainWnd == frame) app->m_pMainWnd = nullptr;
      // Deleted by hand, since m_bAutoDelete is set only after LoadFrame has succeeded.
      delete frame;
      return nullptr;
    }
    // From here on the frame goes with its window.
    frame->m_bAutoDelete = true;
    m_frame = frame;
    m_frameWindow = frame->m_hWnd;
    if (CWinApp* app = AfxGetApp()) {
      if (!app->m_pMainWnd) app->m_pMainWnd = frame;
    }
  }
  const BOOL opened = pathName ? m_document->OnOpenDocument(pathName) : m_document->OnNewDocument();
  // A failed load keeps the document and the frame made above, and a later call reuses them.
  if (!opened) return nullptr;
  if (pathName) m_document->SetPathName(pathName);
  m_frame->InitialUpdateFrame(m_document.get(), makeVisible);
  return m_document.get();
}

CFrameWnd* CSingleDocTemplate::GetFrame() const {
  // The frame deletes itself with its window: only a window that is still this frame's counts.
  return m_frame && CWnd::FromHandle(m_frameWindow) == m_frame ? m_frame : nullptr;
}
