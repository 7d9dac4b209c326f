#pragma once
// CWindowSystemBridge: the window-system messages of one window, made from the Qt events of its widget. It
// runs before the CWidgetBridge of the same widget, so WM_SETCURSOR comes before WM_MOUSEMOVE and
// WM_WINDOWPOSCHANGED before WM_SIZE, as the program expects.
//
// - WM_DROPFILES: files dropped on a window that takes them (DropFiles.h).
// - WM_MOUSEWHEEL: a vertical wheel step over the window (also over its scroll bars). The default processing
//   hands it to the parent window and lets the widget itself have it too (a Qt control scrolls); a handler
//   that does not call Default() keeps it.
// - WM_SYSCOMMAND: SC_MINIMIZE, SC_MAXIMIZE, SC_RESTORE when the user changes the window's state through the
//   window manager (the title bar). The window manager has already applied the state, so the default
//   processing then does nothing; a handler that wants another state sets it (ShowWindow). The program's own
//   ShowWindow sends no system command, nor do the window manager's late echoes of it (within 300 ms). A
//   WM_SYSCOMMAND the program sends is carried out by the default processing (SC_CLOSE sends WM_CLOSE).
// - WM_MOVING, then WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED and WM_MOVE for every move of a window; WM_MOVING
//   only while the user moves a top-level window. Resizes send WM_WINDOWPOSCHANGING and WM_WINDOWPOSCHANGED
//   (WM_SIZE follows from the CWidgetBridge). The window manager reports a move or resize after the fact:
//   when a WM_WINDOWPOSCHANGING handler adds SWP_NOMOVE / SWP_NOSIZE or changes the rectangle, the window is
//   put back or where the handler says, and WM_WINDOWPOSCHANGED reports where it ended.
// - WM_EXITSIZEMOVE: the user's move or resize of a top-level window ended. The window manager does not tell
//   the end, so it is the first moment 300 ms after the last move or resize step; state changes (maximize,
//   restore) and showing the window are no user move.
// - WM_ACTIVATE: a top-level window became the active window (WA_ACTIVE) or stopped being it (WA_INACTIVE),
//   lParam the other window when known.
// - WM_SETCURSOR: before every mouse move and button press over the window (HTCLIENT and the mouse message);
//   the default processing of a child window asks its parent window and answers what that answers. Windows
//   track the mouse so that moves without a button reach them.
// - WM_APPCOMMAND: the mouse's back and forward buttons pressed over the window (APPCOMMAND_BROWSER_BACKWARD,
//   APPCOMMAND_BROWSER_FORWARD); the default processing of a child window hands it to its parent.
// - WM_SYSCOLORCHANGE: the application's palette changed (a top-level window only).
// - WM_INITMENU / WM_INITMENUPOPUP: nothing on this platform opens a native menu for a window (the bar
//   control draws its own, the window manager owns the system menu), so they come only from the program.
//
// UI thread.

#include "platform/ui/UiDefs.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QSize>

class CWnd;
class QTimer;
class QWheelEvent;
class QWidget;

class CWindowSystemBridge : public QObject {
 public:
  CWindowSystemBridge(HWND hwnd, QWidget* widget);

  // Quiet time after the last move or resize step that ends a user's move.
  static constexpr int kSizeMoveQuietMs = 300;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  CWnd* Window() const;
  bool OnWheel(CWnd* wnd, QEvent* event);
  bool OnDrag(CWnd* wnd, QEvent* event);
  bool OnDrop(CWnd* wnd, QEvent* event);
  bool OnMouse(CWnd* wnd, QEvent* event);
  bool IsOverChildWindow(const QPoint& point) const;
  bool OnMove(CWnd* wnd, QEvent* event);
  bool OnResize(CWnd* wnd, QEvent* event);
  void OnStateChange(CWnd* wnd, QEvent* event);
  void OnActivation(CWnd* wnd, bool active);
  bool IsUserSizeMove(QEvent* event) const;
  void NoteUserSizeMove();
  void QuietSizeMove();
  QPoint WindowPos() const;
  QSize WindowSize() const;
  void SendMoved(CWnd* wnd);

  HWND m_hwnd;
  QPointer<QWidget> m_widget;
  QPoint m_lastPos;
  QSize m_lastSize;
  bool m_correcting = false;
  bool m_inSizeMove = false;
  QTimer* m_sizeMoveTimer;
  qint64 m_quietUntil = 0;  // no user move before this (steady clock, ms)
  qint64 m_programStateUntil = 0;  // no user state change before this
};

namespace platform::ui::detail {
// The window whose own widget this is (not a window of a parent or child widget); nullptr when none.
CWnd* WindowOfOwnWidget(QWidget* widget);
// Sends a wheel step to the window as WM_MOUSEWHEEL; true when its default processing ran (the step goes on).
bool SendWheel(CWnd* wnd, QWheelEvent* wheel);
// The default processing of the window-system messages (CWnd::DefWindowProc hands them over). Returns 0 for
// a message it does not know.
LRESULT WindowSystemDefault(CWnd* wnd, UINT message, WPARAM wParam, LPARAM lParam);
}  // namespace platform::ui::detail
