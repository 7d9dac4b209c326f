#pragma once
// CFrameWnd: a main window (a QMainWindow) whose client area holds its views. Commands are routed to the
// active view (and its document), then to the frame, then to the application. Destroying the application's
// main window ends the message loop.

#include "platform/ui/Wnd.h"

#include <functional>

class CView;
class CDocument;
class CSingleDocTemplate;

struct CCreateContext {
  std::function<CView*()> m_newView;
  CDocument* m_pCurrentDoc = nullptr;
  CSingleDocTemplate* m_pNewDocTemplate = nullptr;
};

#define AFX_IDW_PANE_FIRST 0xE900
#define FWS_ADDTOTITLE 0x00008000L

class CFrameWnd : public CWnd {
 public:
  CFrameWnd();
  ~CFrameWnd() override;

  // Creates the window (hidden until ActivateFrame / ShowWindow) and, with a context, its first view.
  virtual BOOL LoadFrame(UINT resourceId, DWORD style = WS_OVERLAPPEDWINDOW, CWnd* parent = nullptr,
                         CCreateContext* context = nullptr);
  BOOL Create(LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
              void* context = nullptr) override;
  virtual BOOL OnCreateClient(LPCREATESTRUCT cs, CCreateContext* context);
  // WM_CREATE: makes the client (the first view) of the creation context, so that a derived frame's
  // handler finds its view once this base part has run; -1 when the view cannot be made.
  int OnCreate(LPCREATESTRUCT cs);
  // TRUE while and after the creation was given a context (the document template's frame with its view).
  BOOL IsCreatedWithContext() const { return m_createdWithContext; }
  virtual void ActivateFrame(int cmdShow = -1);
  virtual void RecalcLayout(BOOL notify = TRUE);
  virtual void OnUpdateFrameTitle(BOOL addToTitle);
  void InitialUpdateFrame(CDocument* doc, BOOL makeVisible);

  CView* GetActiveView() const { return m_pActiveView; }
  void SetActiveView(CView* view, BOOL notify = TRUE);
  CDocument* GetActiveDocument() const;
  BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) override;

  // Platform internals: makes a view's widget part of the client area.
  void AdoptView(CView* view);
  QWidget* ClientArea() const;

  BOOL m_bAutoMenuEnable = TRUE;
  UINT m_nIDHelp = 0;

  // Dropped files: each is opened as a document through the application, then the handle is finished.
  void OnDropFiles(HDROP drop);
  // Tells the active view (OnActivateFrame) before the default processing.
  void OnActivate(UINT state, CWnd* other, BOOL minimized);

 protected:
  DECLARE_MESSAGE_MAP()

  QWidget* CreateWidgetForCreate(QWidget* parentWidget) override;
  void PostNcDestroy() override;
  CString GetTextOfWidget() const override;
  void SetTextOfWidget(const CString& text) override;

 private:
  static bool HasFocusInside(const QWidget* window);

  CView* m_pActiveView = nullptr;
  // The creation context between Create and the WM_CREATE handling (null once the client is made).
  CCreateContext* m_pendingContext = nullptr;
  BOOL m_clientFailed = FALSE;
  BOOL m_createdWithContext = FALSE;
};
