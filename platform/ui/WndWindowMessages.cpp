// CWnd: default handlers of the window-system messages, dropped files and the window's scroll bars.

#include "platform/ui/Wnd.h"

#include "platform/ui/DropFiles.h"
#include "platform/ui/WindowScrollBars.h"

#include <QWidget>

// ---- default handlers ----

void CWnd::OnDropFiles(HDROP) { Default(); }
// Default() reruns the message being handled with its stored parameters, so the arguments are left
// unnamed: a changed argument would not reach DefWindowProc. Its result becomes the handler's
// answer.
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) { return static_cast<BOOL>(Default()); }
void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }
void CWnd::OnInitMenu(HMENU) { Default(); }
void CWnd::OnInitMenuPopup(HMENU, UINT, BOOL) { Default(); }
void CWnd::OnMoving(UINT, LPRECT) { Default(); }
void CWnd::OnWindowPosChanging(WINDOWPOS*) { Default(); }
void CWnd::OnWindowPosChanged(WINDOWPOS*) { Default(); }
void CWnd::OnMove(int, int) { Default(); }
void CWnd::OnActivate(UINT, CWnd*, BOOL) { Default(); }
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return static_cast<BOOL>(Default()); }
void CWnd::OnExitSizeMove() { Default(); }
void CWnd::OnHScroll(UINT, UINT, CWnd*) { Default(); }
void CWnd::OnVScroll(UINT, UINT, CWnd*) { Default(); }

// ---- dropped files ----

void CWnd::DragAcceptFiles(BOOL accept) { ::DragAcceptFiles(m_hWnd, accept); }

// ---- scroll bars ----

BOOL CWnd::SetScrollInfo(int bar, LPCSCROLLINFO info, BOOL) {
  // Takes one bar per call: SB_BOTH and SB_CTL are refused, and so is any call made while the
  // window has no widget.
  if (!info || !m_widget || (bar != SB_HORZ && bar != SB_VERT)) return FALSE;
  CWindowScrollBars::Of(m_widget.data(), true)->SetInfo(bar, *info);
  return TRUE;
}

BOOL CWnd::GetScrollInfo(int bar, LPSCROLLINFO info, UINT mask) const {
  if (!info || !m_widget) return FALSE;
  // The mask parameter replaces whatever fMask the caller had put in the structure.
  info->fMask = mask;
  // Passing false keeps a mere query from giving the window scroll bars; null then means it has
  // none.
  CWindowScrollBars* bars = CWindowScrollBars::Of(m_widget.data(), false);
  if (!bars) {
    // A window that never had a bar: an empty one.
    SCROLLINFO none;
    none.fMask = mask;
    *info = none;
    // The structure has been overwritten by now even when the bar is invalid and the answer is
    // FALSE.
    return bar == SB_HORZ || bar == SB_VERT ? TRUE : FALSE;
  }
  return bars->GetInfo(bar, info);
}

void CWnd::ShowScrollBar(UINT bar, BOOL show) {
  // Lets through 0 (SB_HORZ), 1 (SB_VERT) and 3 (SB_BOTH). A negative number converted to UINT is
  // huge and fails the first comparison.
  if (!m_widget || bar > SB_BOTH || bar == SB_CTL) return;
  CWindowScrollBars::Of(m_widget.data(), true)->Show(static_cast<int>(bar), show != FALSE);
}

// ---- the same on handles ----

int SetScrollInfo(HWND hwnd, int bar, LPCSCROLLINFO info, BOOL redraw) {
  CWnd* wnd = CWnd::FromHandle(hwnd);
  if (!wnd || !wnd->SetScrollInfo(bar, info, redraw)) return 0;
  SCROLLINFO now;
  // Read back from the window because info->fMask need not include SIF_POS, in which case
  // info->nPos says nothing about the position.
  wnd->GetScrollInfo(bar, &now, SIF_POS);
  return now.nPos;
}

BOOL GetScrollInfo(HWND hwnd, int bar, LPSCROLLINFO info) {
  CWnd* wnd = CWnd::FromHandle(hwnd);
  // info is tested before its fMask is read; handing that mask on leaves the caller's own choice
  // of members in force.
  return wnd && info ? wnd->GetScrollInfo(bar, info, info->fMask) : FALSE;
}

BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show) {
  CWnd* wnd = CWnd::FromHandle(hwnd);
  // Repeats the member's range test because that one returns void and could not report a bad bar.
  if (!wnd || bar < SB_HORZ || bar > SB_BOTH || bar == SB_CTL) return FALSE;
  wnd->ShowScrollBar(static_cast<UINT>(bar), show);
  return TRUE;
}
