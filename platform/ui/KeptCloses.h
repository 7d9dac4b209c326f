#pragma once
// Closes that a wait would lose. While a modal dialog is open, the toolkit drops the close the window system
// sends any window the dialog blocks (a title bar's close button), and the window never hears of it. That is
// right while the dialog is one the operator can answer: it shows why the window stays. A dialog that only
// makes the program wait offers nothing to answer; it keeps such closes instead, and once it has gone each
// window it kept a close for gets the close (WM_CLOSE, posted) as from its title bar. UI thread only.

class QWidget;

namespace platform::ui {

// From now on until `dialog` is hidden or destroyed, a close sent to a window that `dialog` blocks as the
// modal window on top is kept and posted to that window afterwards, once per window.
void KeepBlockedCloses(QWidget* dialog);

}  // namespace platform::ui
