#pragma once
// CView: a child window of a frame that shows its document. Commands go to the view first, then to its
// document.

#include "platform/ui/Wnd.h"

class CDocument;
class CFrameWnd;

class CView : public CWnd {
  DECLARE_DYNAMIC(CView)

 public:
  CView();
  ~CView() override;

  CDocument* GetDocument() const { return m_pDocument; }
  virtual void OnInitialUpdate();
  virtual void OnUpdate(CView* sender, LPARAM hint, CCmdTarget* hintObject);
  virtual void OnActivateView(BOOL activate, CView* activated, CView* deactivated);
  // The frame became active (WA_ACTIVE, WA_CLICKACTIVE) or inactive (WA_INACTIVE).
  virtual void OnActivateFrame(UINT state, CFrameWnd* frame);
  BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) override;
  BOOL Create(LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
              void* context = nullptr) override;
  // WM_INITIALUPDATE runs OnInitialUpdate.
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  CDocument* m_pDocument = nullptr;

 protected:
  void PostNcDestroy() override;
};
