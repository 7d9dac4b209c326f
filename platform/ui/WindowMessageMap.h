#pragma once
// Message-map entries of the window-system messages (WindowMessageDefs.h). Each calls the handler of the
// mapped class by its usual name with the message's parameters unpacked; CWnd has a default for every one
// (it runs the default processing, see CWnd::DefWindowProc). Included by MessageMap.h.
//
//   void OnDropFiles(HDROP drop)                            ON_WM_DROPFILES()
//   BOOL OnMouseWheel(UINT flags, short delta, CPoint pt)   ON_WM_MOUSEWHEEL()      pt in screen coordinates
//   void OnSysCommand(UINT id, LPARAM lParam)               ON_WM_SYSCOMMAND()
//   void OnInitMenu(HMENU menu)                             ON_WM_INITMENU()
//   void OnInitMenuPopup(HMENU popup, UINT index, BOOL sys) ON_WM_INITMENUPOPUP()
//   void OnMoving(UINT side, LPRECT rect)                   ON_WM_MOVING()          rect may be changed
//   void OnWindowPosChanging(WINDOWPOS* pos)                ON_WM_WINDOWPOSCHANGING()
//   void OnWindowPosChanged(WINDOWPOS* pos)                 ON_WM_WINDOWPOSCHANGED()
//   void OnMove(int x, int y)                               ON_WM_MOVE()            client origin
//   void OnActivate(UINT state, CWnd* other, BOOL minimized) ON_WM_ACTIVATE()
//   BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) ON_WM_SETCURSOR()
//   void OnExitSizeMove()                                   ON_WM_EXITSIZEMOVE()
//   void OnHScroll(UINT code, UINT pos, CWnd* scrollBar)    ON_WM_HSCROLL()         scrollBar null for the
//   void OnVScroll(UINT code, UINT pos, CWnd* scrollBar)    ON_WM_VSCROLL()         window's own bars

#include "platform/ui/MessageMap.h"

#define AFX_WINDOW_ENTRY(msg, body) {static_cast<UINT>(msg), 0, 0, 0, nullptr, AfxSig_Plain, AFX_THUNK(body)},

#define ON_WM_DROPFILES() \
  AFX_WINDOW_ENTRY(WM_DROPFILES, AFX_SELF->OnDropFiles(reinterpret_cast<HDROP>(c_.wParam)); return 0;)
#define ON_WM_MOUSEWHEEL()                                                                             \
  AFX_WINDOW_ENTRY(WM_MOUSEWHEEL,                                                                      \
                   return AFX_SELF->OnMouseWheel(static_cast<UINT>(LOWORD(c_.wParam)),                 \
                                                 static_cast<short>(HIWORD(c_.wParam)),                \
                                                 CPoint(GET_X_LPARAM(c_.lParam), GET_Y_LPARAM(c_.lParam)));)
#define ON_WM_SYSCOMMAND() \
  AFX_WINDOW_ENTRY(WM_SYSCOMMAND, AFX_SELF->OnSysCommand(static_cast<UINT>(c_.wParam), c_.lParam); return 0;)
#define ON_WM_INITMENU() \
  AFX_WINDOW_ENTRY(WM_INITMENU, AFX_SELF->OnInitMenu(reinterpret_cast<HMENU>(c_.wParam)); return 0;)
#define ON_WM_INITMENUPOPUP()                                                                          \
  AFX_WINDOW_ENTRY(WM_INITMENUPOPUP, AFX_SELF->OnInitMenuPopup(reinterpret_cast<HMENU>(c_.wParam),     \
                                                               static_cast<UINT>(LOWORD(c_.lParam)),   \
                                                               static_cast<BOOL>(HIWORD(c_.lParam)));  \
                   return 0;)
#define ON_WM_MOVING()                                                                                 \
  AFX_WINDOW_ENTRY(WM_MOVING,                                                                          \
                   AFX_SELF->OnMoving(static_cast<UINT>(c_.wParam), reinterpret_cast<LPRECT>(c_.lParam)); \
                   return TRUE;)
#define ON_WM_WINDOWPOSCHANGING() \
  AFX_WINDOW_ENTRY(WM_WINDOWPOSCHANGING, AFX_SELF->OnWindowPosChanging(reinterpret_cast<WINDOWPOS*>(c_.lParam)); return 0;)
#define ON_WM_WINDOWPOSCHANGED() \
  AFX_WINDOW_ENTRY(WM_WINDOWPOSCHANGED, AFX_SELF->OnWindowPosChanged(reinterpret_cast<WINDOWPOS*>(c_.lParam)); return 0;)
#define ON_WM_MOVE() \
  AFX_WINDOW_ENTRY(WM_MOVE, AFX_SELF->OnMove(GET_X_LPARAM(c_.lParam), GET_Y_LPARAM(c_.lParam)); return 0;)
#define ON_WM_ACTIVATE()                                                                               \
  AFX_WINDOW_ENTRY(WM_ACTIVATE, AFX_SELF->OnActivate(static_cast<UINT>(LOWORD(c_.wParam)),             \
                                                     CWnd::FromHandle(reinterpret_cast<HWND>(c_.lParam)), \
                                                     static_cast<BOOL>(HIWORD(c_.wParam)));            \
                   return 0;)
#define ON_WM_SETCURSOR()                                                                              \
  AFX_WINDOW_ENTRY(WM_SETCURSOR, return AFX_SELF->OnSetCursor(CWnd::FromHandle(reinterpret_cast<HWND>(c_.wParam)), \
                                                              static_cast<UINT>(LOWORD(c_.lParam)),    \
                                                              static_cast<UINT>(HIWORD(c_.lParam)));)
#define ON_WM_EXITSIZEMOVE() AFX_WINDOW_ENTRY(WM_EXITSIZEMOVE, AFX_SELF->OnExitSizeMove(); return 0;)
#define ON_WM_HSCROLL()                                                                                \
  AFX_WINDOW_ENTRY(WM_HSCROLL, AFX_SELF->OnHScroll(static_cast<UINT>(LOWORD(c_.wParam)),               \
                                                   static_cast<UINT>(HIWORD(c_.wParam)),               \
                                                   CWnd::FromHandle(reinterpret_cast<HWND>(c_.lParam))); \
                   return 0;)
#define ON_WM_VSCROLL()                                                                                \
  AFX_WINDOW_ENTRY(WM_VSCROLL, AFX_SELF->OnVScroll(static_cast<UINT>(LOWORD(c_.wParam)),               \
                                                   static_cast<UINT>(HIWORD(c_.wParam)),               \
                                                   CWnd::FromHandle(reinterpret_cast<HWND>(c_.lParam))); \
                   return 0;)
