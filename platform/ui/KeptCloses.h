#pragma once
// Closes the window system sends this program's windows (a title bar's close button: WM_DELETE_WINDOW). Each
// passes here before the toolkit and is traced with what became of it, so that none goes unseen. The toolkit
// drops a close sent to a window that a modal dialog blocks, and a window in the middle of its start or of a
// step cannot act on one yet: such a close is kept and acted on once the window can. UI thread only.

#include <QPointer>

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
