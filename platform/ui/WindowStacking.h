#pragma once
// Where the program's windows lie. The window system puts a window that shows in front and keeps the windows
// a window owns above it; without a window manager nothing does either, and a dialog shown again or shown
// while its owner was raised lies under its owner, out of sight. One rule for every dialog and message box,
// modal or modeless, made now or kept and shown again: as it shows it is raised and gets the keyboard; and a
// window that is raised takes the windows it owns up with it. UI thread only.

class QWidget;

namespace platform::ui {

// Installs the rule for every dialog the application shows from now on; later calls do nothing. Called where
// windows are made and where a dialog is run, so that no dialog shows before it is in place.
void EnsureDialogsInFront();

// True for a top-level window of the dialog kind: a dialog, a message box, a file chooser.
bool IsDialogWindow(const QWidget* widget);

// Raises a shown dialog above every window of the program and gives it the keyboard. A modal dialog that
// blocks it (a question open while a modeless dialog shows) stays above it and keeps the keyboard.
void BringDialogToFront(QWidget* dialog);

// Raises `widget`; when it is a window, the visible windows it owns come up with it and stay above it.
void RaiseWithOwnedWindows(QWidget* widget);

}  // namespace platform::ui
