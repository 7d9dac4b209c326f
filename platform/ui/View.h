#pragma once
// CView: a child window of a frame that shows its document. Commands go to the view first, then to its
// document. A view that its frame makes the active one takes the keyboard focus (when the frame's window is
// the active window), so the keys a user types reach the view that shows, whatever it shows.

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
  // Activated: the view takes the focus (TakeFocus).
  virtual void OnActivateView(BOOL activate, CView* activated, CView* deactivated);
  // The frame became active (WA_ACTIVE, WA_CLICKACTIVE) or inactive (WA_INACTIVE).
  virtual void OnActivateFrame(UINT state, CFrameWnd* frame);
  BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) override;
  BOOL Create(LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
              void* context = nullptr) override;
  // WM_INITIALUPDATE runs OnInitialUpdate.
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // While its top-level window is the active window and the focus is not in the view already: the focus goes
  // to the first part of the view that takes it (a control it hosts, in the order they were made), else to
  // the view itself (a hosted control that shows nothing to focus still has its keys pass the view).
  void TakeFocus();

  CDocument* m_pDocument = nullptr;

 protected:
  void PostNcDestroy() override;
};
