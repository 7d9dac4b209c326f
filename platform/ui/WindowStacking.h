#pragma once
// Where the program's windows lie, and which of them gets the keyboard. The window system puts a window that
// shows in front and keeps the windows a window owns above it; without a window manager nothing does either,
// and a dialog shown again or shown while its owner was raised lies under its owner, out of sight. One rule for
// every dialog and message box, modal or modeless, made now or kept and shown again: as it shows it is raised;
// and a window that is raised takes the windows it owns up with it.
//
// The keyboard stays where the operator types: a window that shows or is activated takes it only by the rule
// of KeyboardRule.h (it answers the operator's input or the start, and nothing was typed or clicked elsewhere
// since); any other dialog or main window comes up without it, in front (without a window manager while the X
// focus follows the pointer, just below the window under the pointer, where it would take the keys), and
// asks for
// attention (the urgency hint a window manager shows), so that the keyboard goes back to where the operator
// typed when that window goes; any other window maps without it; and neither the toolkit nor a window manager
// gives it one, also where nobody has the keyboard. A modal dialog that is not to take it does not get it from
// the toolkit either, which would ask for it as the dialog maps; and while a window of the program has the
// keyboard, such a dialog blocks nothing (the toolkit drops the keys of a window a modal dialog blocks): it
// waits in front, asking for attention, until the operator turns to it and answers it. A window that only
// tells something (a notice) never takes it. UI thread only.

class QWidget;

namespace platform::ui {

// Installs the rule for every dialog the application shows from now on; later calls do nothing. Called where
// windows are made and where a dialog is run, so that no dialog shows before it is in place.
void EnsureDialogsInFront();

// True for a top-level window of the dialog kind: a dialog, a message box, a file chooser.
bool IsDialogWindow(const QWidget* widget);

// Whether `window`, showing or activated now, gets the keyboard: it has it already, or it does by the rule for
// the cause in force (KeyboardRule.h).
bool TakesKeyboardAsItShows(const QWidget* window);

// Lets the window system give `window` the keyboard as it maps, or not (a window manager then leaves the
// keyboard where it is). For a window about to show that is no dialog; dialogs are seen to as they show.
void MapsWithKeyboard(QWidget* window, bool keyboard);

// Raises a shown dialog above every window of the program and gives it the keyboard when the rule above says
// so. A modal dialog that blocks it (a question open while a modeless dialog shows) stays above it and keeps
// the keyboard.
void BringDialogToFront(QWidget* dialog);

// Raises `window` (the top-level window of it) with the windows it owns and gives it the keyboard when the rule
// says so; else it asks for attention. Every activation the program asks for goes through here.
void Activate(QWidget* window);

// Lets a window manager give `window` the keyboard again (a modal window that showed without it tells window
// managers it takes none until it has mapped): called before the program itself asks for it to be activated.
void LetTakeKeyboard(QWidget* window);

// Shows `window` (or shows it again) in front without giving it the keyboard, also under a window manager: a
// window that only tells something.
void ShowInFrontWithoutKeyboard(QWidget* window);

// Raises the dialog `window` that waits for its answer, and makes it ask for attention unless it has the
// keyboard: a step waits for the operator to answer it. The keyboard stays where it is.
void AskForAttention(QWidget* window);

// Raises `widget`; when it is a window, the visible windows it owns come up with it and stay above it.
void RaiseWithOwnedWindows(QWidget* widget);

}  // namespace platform::ui
