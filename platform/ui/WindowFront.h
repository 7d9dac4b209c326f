#pragma once

// The part of the window stacking that needs nothing but the toolkit, so that a small program of its own (the
// base system's stand-in programs) can show its windows by the same rules without the rest of the platform.

class QWidget;

namespace platform::ui {

// Whether the window system may give `window` the keyboard as it maps (a window manager reads it as the time of
// the last user input for the window: none). Set on the widget and on its native window, which may exist.
void SetMapsWithKeyboard(QWidget* window, bool keyboard);

// True for a window that only tells something (ShowInFrontWithoutKeyboard): it never takes the keyboard.
bool NeverTakesKeyboard(const QWidget* window);

}  // namespace platform::ui
