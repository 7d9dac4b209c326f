#pragma once
// Windows held after their display went (DisplayEnd.h). The program's end still runs its steps on its windows
// as on any end (full screen is left, the stored placement is put back and saved again, titles change), but
// nothing may reach the window system any more: a window shown, moved or renamed there would be made anew on a
// connection that is gone. So from HoldWindows on, what the program sets on a top-level window (shown or
// hidden; normal, maximized or minimized; its geometry and title) is kept here as values and read back from
// here (CWnd and ShowWindow ask HeldWindowOf), with the rules the window system applies without a window
// manager, and what the end writes is what it would write with the display there. A child window's own state
// stays the toolkit's: it reaches the window system only through its top-level window. UI thread only.

#include <QMargins>
#include <QRect>
#include <QString>

class QWidget;

namespace platform::ui {

struct HeldWindow {
  bool visible = false;
  int state = 1;    // SW_SHOWNORMAL, SW_SHOWMAXIMIZED or SW_SHOWMINIMIZED
  QRect geometry;   // of the client area, on the screen
  QRect normal;     // the geometry it comes back to when normal
  QMargins frame;   // the frame around the client area
  QString title;
};

// Takes every top-level window's state as it is now, then releases the native windows. Once only.
void HoldWindows();
bool WindowsHeld();
// The values of `widget` while windows are held and it is a top-level window (one made meanwhile starts
// hidden); null otherwise, and the toolkit's window is asked.
HeldWindow* HeldWindowOf(QWidget* widget);

// An SW_ show command carried out on held values; returns whether the window was visible before.
bool ShowHeld(HeldWindow& held, int command);
// Moves and sizes it as a window's move and resize would: `frameTopLeft` is where its frame goes, `size` the
// client area's.
void MoveHeld(HeldWindow& held, const QPoint& frameTopLeft, const QSize& size);
// Where its frame lies on the screen.
QRect HeldFrame(const HeldWindow& held);

}  // namespace platform::ui
