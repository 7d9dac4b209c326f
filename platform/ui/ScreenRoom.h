#pragma once
// Where a top-level window may lie on the screen it is on: the screen's available area (what the desktop's
// panels leave), less the frame a window manager puts round the window. Nothing else moves a window without a
// window manager, so a window placed or sized past this has parts that cannot be reached.

#include <QRect>

class QScreen;
class QWidget;

namespace platform::ui {

// The screen `window` is on, or is to be shown on: that of its owner's window where it has one (`owner` for a
// window without one: the window it is to be shown over), else the one under its middle, else the primary
// screen. Null without any screen.
QScreen* ScreenOf(const QWidget* window, const QWidget* owner = nullptr);

// The room `window`'s own area (without its frame) has on its screen (ScreenOf): the screen's available area
// less the window's frame margins, or its owner's while it has no frame yet (a window manager frames both
// alike). Empty without a screen.
QRect ClientRoomOf(const QWidget* window, const QWidget* owner = nullptr);

// Where `window`'s frame lies: its frame geometry once it has a frame, else its geometry with the margins of
// its owner's frame (`owner` for a window without one), the frame a window manager will put round it.
QRect ExpectedFrame(const QWidget* window, const QWidget* owner = nullptr);

// `frame` moved into `area` as far as it goes: where it is larger than the area, its left or top edge lies on
// the area's, so that the title and the start of every row stay reachable. Its size is kept.
QRect MovedInto(QRect frame, const QRect& area);

// Moves the top-level `window` (by its frame) into the available area of its screen as MovedInto does.
void MoveOntoScreen(QWidget* window);

}  // namespace platform::ui
