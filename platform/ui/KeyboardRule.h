#pragma once
// Who gets the keyboard, decided by the order of the operator's input, never by a clock. Each window that
// shows, rises or asks for the keyboard answers a cause (InputCause.h): the operator input being handled as it
// shows (the X server's time of the key, click or title bar's close), the input under which the message being
// handled was posted, the program's start, or nothing (a timer, a message from another process, a hand-over).
// It takes the keyboard only when it answers an input or the start and no later operator input went to
// another window, however long it took to show:
// - not to another window family of this program (a later key or click there, in this program's record);
// - not to another program's window: the keyboard left this program after the input, or the window that has
//   it now tells a later _NET_WM_USER_TIME (toolkits write it at each key and click) or tells none at all.
// A start is the operator's input only where its launch says so: a launcher's DESKTOP_STARTUP_ID with its
// time, which this program passes on to a start of its own that an input of the operator caused (New Window,
// the instance a -login start logs in). Its windows then take the keyboard when nobody has typed since the
// launch: no window of this program has been used and the window that has the keyboard was last used before.
// Any other start (a script, another program, the base system, a -lumen hand-over) answers no input: its
// windows take the keyboard only where no window has it (or one of its own has it, nothing typed here yet);
// else they come up in front asking for attention. UI thread only.

#include "platform/ui/InputCause.h"

#include <cstdint>

class QByteArray;
class QObject;
class QEvent;
class QWidget;

namespace platform::ui {

// The cause in force now: the one a scope below put in force at the current loop level; during the start's own
// work (before the program's message loop runs, outside any loop), the start's; else none.
InputCause CurrentCause();

// Puts `cause` in force for what runs in the scope at the current loop level; a loop started inside it runs
// without it (what it serves has causes of its own), and once that loop returns the cause is in force again.
class CauseScope {
 public:
  explicit CauseScope(const InputCause& cause);
  ~CauseScope();
  CauseScope(const CauseScope&) = delete;
  CauseScope& operator=(const CauseScope&) = delete;

 private:
  bool m_pushed = false;
};

// Records an operator input at X server time `time` (0: not known) that went to `target`'s window family,
// and returns it as a cause.
InputCause NoteOperatorInput(std::uint32_t time, const QWidget* target);

// An input of another program (the operator chose one of this program's windows there) at X server time `time`.
InputCause ForeignInput(std::uint32_t time);

// Records a close the window system brought for `window`: a title bar's close carries the X server's time of
// the click; another client's close usually carries none (0), and nothing the operator did here caused it. A
// close with a time counts as an operator input. Its cause is in force while the toolkit hands the close to
// the window, and is returned for a close kept to be handed later.
InputCause NoteCloseRequest(std::uint32_t time, const QWidget* window);

// Records the start: with the launch's time when the launch tells it (DESKTOP_STARTUP_ID), else as a start
// nobody here launched (time 0). Called once, when the toolkit is up (later calls do nothing).
void NoteStart();

// The window's session ended by itself (the automatic logout): what it shows for that (its login dialog) answers
// it as the first windows of a start nobody here launched answer the start, from now on: it takes the keyboard
// where nobody has it, or where this program has it and nothing was typed or clicked here since; never from
// another program.
InputCause SessionEndedByItself();

// The environment entry a start of this program caused now is given, so that it answers the same input as
// the handling in force: DESKTOP_STARTUP_ID with the X server's time of the operator's input (or of the
// launch of a start that is one); empty when nothing the operator did causes it (the start then answers no
// input either). Off the UI thread: empty.
QByteArray LaunchEntryToPassOn();

// The start's own work is over: the program's message loop runs (what the start posted still carries its cause).
void EndStart();

// Whether `window` takes the keyboard as the answer to `cause` (the rule above). A window that only tells
// something never does.
bool TakesKeyboard(const QWidget* window, const InputCause& cause);

// The modal window of this program that was last given the keyboard, while it is up (the X server may not have
// moved the keyboard to it yet); null when none is.
const QWidget* ModalGivenKeyboard();

// The X server's time of the operator's latest input in this program; 0 before the first.
std::uint32_t LatestInputTime();

// Whether `window` takes the keyboard back from a dialog of this program that had it and goes: unless another
// program has it now (the operator turned there before the dialog went). Nothing is taken from anyone else.
bool TakesKeyboardBack(const QWidget* window);

// Whether `event`, delivered to `receiver`, is handled as the operator's input: a key or button press or release
// the window system brought (recorded here), a shortcut of the latest key, a close the window system brought
// with a time (NoteCloseRequest); if so, `cause` is set to what it causes.
bool IsOperatorInput(QObject* receiver, QEvent* event, InputCause* cause);

// An X time later than another, on the server's wrapping millisecond clock.
constexpr bool XTimeAfter(std::uint32_t a, std::uint32_t b) { return static_cast<std::int32_t>(a - b) > 0; }

}  // namespace platform::ui
