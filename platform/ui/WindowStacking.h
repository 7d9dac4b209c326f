#pragma once
// Where the program's windows lie, and which of them gets the keyboard. The window system puts a window that
// shows in front and keeps the windows a window owns above it; without a window manager nothing does either,
// and a dialog shown again or shown while its owner was raised lies under its owner, out of sight. One rule for
// every dialog and message box, modal or modeless, made now or kept and shown again: as it shows it is raised;
// and a window that is raised takes the windows it owns up with it.
//
// The keyboard stays where the operator types. A window that shows takes it only when it answers what the
// operator did in this program, or when nobody is typing anywhere (TakesKeyboardAsItShows); any other dialog
// comes up in front without it, and any other window maps without it. A modal dialog takes it from the windows
// of this program it blocks (they take no keys while it is open), never from another program's window. A window
// that only tells something (a notice) never takes it. UI thread only.

#include <cstdint>

class QWidget;

namespace platform::ui {

// How long after the operator's input a window that shows counts as its answer: long enough for the work a key
// or a click starts (a login, a file read) on a busy machine, short enough that a window coming up by itself
// while the operator types elsewhere is not taken for one.
constexpr std::int64_t kAnswerWindowMs = 3000;
// How long after the operator's latest input in this program a window of it that has the keyboard still counts
// as typed into: a pause to think, not the end of the work.
constexpr std::int64_t kTypingPauseMs = 10000;

// Installs the rule for every dialog the application shows from now on; later calls do nothing. Called where
// windows are made and where a dialog is run, so that no dialog shows before it is in place.
void EnsureDialogsInFront();

// True for a top-level window of the dialog kind: a dialog, a message box, a file chooser.
bool IsDialogWindow(const QWidget* widget);

// Whether `window`, showing now, gets the keyboard. It does when it answers the operator: the operator's latest
// key press, mouse click or title-bar close in this program came at most kAnswerWindowMs ago (window-system
// clock) and went to a window of its family (the windows under the same outermost owner; a window without an
// owner belongs to the whole program). Else it does only when nothing is being typed into: the X input focus is
// in no shown window of another program, and no window of this program has it, or one has it that the operator
// has not typed or clicked into for kTypingPauseMs (at a start: the window the start showed first).
bool TakesKeyboardAsItShows(const QWidget* window);

// Lets the window system give `window` the keyboard as it maps, or not (a window manager then leaves the
// keyboard where it is). For a window about to show that is no dialog; dialogs are seen to as they show.
void MapsWithKeyboard(QWidget* window, bool keyboard);

// Raises a shown dialog above every window of the program, and gives it the keyboard when the rule above says
// so. A modal dialog that blocks it (a question open while a modeless dialog shows) stays above it and keeps
// the keyboard.
void BringDialogToFront(QWidget* dialog);

// Lets a window manager give `window` the keyboard again (a modal window that showed without it tells window
// managers it takes none until it has mapped): called before the program itself asks for it to be activated.
void LetTakeKeyboard(QWidget* window);

// Shows `window` (or shows it again) in front without giving it the keyboard, also under a window manager: a
// window that only tells something.
void ShowInFrontWithoutKeyboard(QWidget* window);

// Raises `widget`; when it is a window, the visible windows it owns come up with it and stay above it.
void RaiseWithOwnedWindows(QWidget* widget);

}  // namespace platform::ui
