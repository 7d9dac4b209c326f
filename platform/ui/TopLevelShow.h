#pragma once
// Where every top-level window, box and dialog of the program is shown, hidden or changed in how it shows. The X
// connection is asked first (DisplayEnd.h: EndIfDisplayLost): once it broke, nothing reaches the window system,
// and the display's end runs here as it does from the queue, before the toolkit would make a window on a
// connection that is gone. Once the windows are held (HeldWindows.h), the command is kept as values. A child
// window is shown as the toolkit shows it, after the same question. UI thread only.

#include <functional>

class QWidget;

namespace platform::ui {

// Carries out the SW_ show command `command` (SW_HIDE hides) on `widget`; returns whether it was visible before.
bool ShowTopLevel(QWidget* widget, int command);

// For a window the toolkit shows its own way (a menu's popup() at a place, a dialog's open()): `show` runs only
// while the display is there. Returns whether it ran.
bool ShowTopLevel(QWidget* widget, const std::function<void()>& show);

}  // namespace platform::ui
