#pragma once
// Closes the window system sends this program's windows (a title bar's close button: WM_DELETE_WINDOW). Each
// passes here before the toolkit and is traced with what became of it, so that none goes unseen. The toolkit
// drops a close sent to a window that a modal dialog blocks, and a window in the middle of its start or of a
// step cannot act on one yet: such a close is kept and acted on once the window can. UI thread only.

#include "platform/text/String.h"

#include <QPointer>

#include <functional>

class QObject;
class QWidget;

namespace platform::ui {

// Watches the closes from now until the program ends (on the X server; elsewhere no window system sends
// any). Repeated calls do nothing.
void WatchCloses();

// Each close the window system sends `window` (a top-level window with a window procedure) reaches it as
// WM_CLOSE, once, from the program's message loop while no modal window is open: a close that comes earlier
// (during the start, a wait, a dialog) is kept until then. A further close while one is kept, or while the
// window's question shows, changes nothing.
void KeepClosesOf(QWidget* window);

// Whether a step that ends a window or asks the operator about it may run now: no box or dialog waits for its
// answer (ModalDialog.h: its caller goes on in its window once it is answered) and no other nested loop (a
// menu's) runs. One function for every such step: closes, logouts, hand-overs.
bool NothingWaits();

// A step that ends `window` (a logout) or that would open a box of its own over one that waits (a hand-over):
// runs now (false) when nothing waits and no step the operator asked for, kept before it, waits for its turn.
// Else (true) it is kept and runs from the program's message loop once nothing waits any more and the steps
// kept before it have run, the window still there; the trace says why it waits. A step the operator asked for,
// here or in another window (`operatorAsked`), waits until the box is answered: the box is raised and asks
// for attention. A step nobody at the window asked for (the automatic logout) must not wait for an answer that
// may never come: the waiting boxes are closed first, as cancelled. `what` names the step; with `once`, while
// a step of that name waits for the window, another changes nothing.
bool KeepUntilBoxAnswered(QWidget* window, const CString& what, bool operatorAsked, bool once,
                          std::function<void()> step);

// A step that comes while a box waits, or while steps kept before it wait, and that may open a box of its own
// (a posted message's handler: Wnd.h, MessageOpensBox): runs now (false) when neither is so. Else (true) it is
// kept behind them and runs once the box is answered, in the order it came, never inside the box. With `once`,
// while a step of that name waits for the window, another changes nothing (a timer's later ticks).
bool KeepInTurn(QWidget* window, const CString& what, bool once, std::function<void()> step);

// A close of `window` that the program makes (Exit, Ctrl+Q, another window's request), on the same path as a
// title bar's close: runs now (false) when KeepUntilBoxAnswered's step would; else (true) it waits until the box
// is answered and its turn comes, as KeepUntilBoxAnswered says. A further close while one waits, or while the window's question is open, changes
// nothing, unless it asks nothing (`asks` false) where the one waiting would ask: it takes that one's place.
bool KeepCloseUntilBoxAnswered(QWidget* window, bool asks, bool operatorAsked, std::function<void()> close);

// The display went (DisplayEnd.h): the closes and steps kept for later are dropped (traced), since no loop will
// run them; the program's end that follows is the close. From then on nothing is kept: the loops open count as
// abandoned, and a close question open in them asks no more.
void DropKeptSteps();

// While one lives, the question that answers a close of `window` is open: a close of the window meanwhile
// changes nothing, and the modal window that shows next (the question) comes up in front, with the keyboard by
// the rule for the close's cause (KeyboardRule.h): a title bar's close that nothing followed elsewhere gives it,
// a close that tells no time (another client's) does not.
class CloseQuestion {
 public:
  explicit CloseQuestion(QWidget* window);
  ~CloseQuestion();
  CloseQuestion(const CloseQuestion&) = delete;
  CloseQuestion& operator=(const CloseQuestion&) = delete;

 private:
  QPointer<QWidget> m_window;
  QPointer<QObject> m_raiser;
};

}  // namespace platform::ui
