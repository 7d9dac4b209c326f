#pragma once
// Runs a toolkit dialog modally through the thread's message queue (MessageQueue.h), the way CDialog::DoModal
// runs its own: posted messages keep being served, and when the program is asked to end (EndModalLoops) the
// dialog ends as rejected before anything around it is torn down. The dialog may be destroyed from outside
// while it runs (its parent window went); that ends it as rejected too. UI thread only.
//
// Every box and dialog that runs such a loop is a waiting box for as long as its loop runs: whatever opened it
// goes on once it is answered, in the window it belongs to, so a step that would end that window or ask the
// operator over it waits for the answer (KeptCloses.h).

#include <QPointer>

#include <functional>

class QDialog;
class QWidget;

namespace platform::ui {

// Shows `dialog` application-modal (blocking nothing when it comes up without the keyboard while a window of
// the program has it: WindowStacking.h) and returns its result code (QDialog::Accepted, Rejected or what done()
// was given), or QDialog::Rejected when it was destroyed, closed first (CloseWaitingBoxes) or the modal loops
// were ended. The dialog is hidden when this returns, unless it was destroyed.
int RunModalDialog(QDialog* dialog);

// Held by whatever runs a box's or dialog's nested loop, for as long as it runs: `box` waits for its answer.
// `end` ends the loop unanswered (it runs at most once, while the loop runs).
class WaitingBoxScope {
 public:
  WaitingBoxScope(QWidget* box, std::function<void()> end);
  ~WaitingBoxScope();
  WaitingBoxScope(const WaitingBoxScope&) = delete;
  WaitingBoxScope& operator=(const WaitingBoxScope&) = delete;
  QWidget* Box() const;
  // Ends the loop unanswered (once).
  void CloseFirst();
  // Whether the loop was ended unanswered by CloseFirst.
  bool ClosedFirst() const { return m_closedFirst; }

 private:
  QPointer<QWidget> m_box;
  std::function<void()> m_end;
  bool m_closedFirst = false;
};

// Whether a box or dialog of this thread waits for its answer now.
bool BoxWaits();
// Whether anything waits: a box or dialog, or any other nested loop (a toolkit dialog's exec(), a popup menu).
// The one question for every step that must not run under one (KeptCloses.h: NothingWaits).
bool AnythingWaits();
// The innermost waiting box or dialog that is still there; null when none is.
QWidget* WaitingBox();
// Ends every waiting box unanswered, as cancelled: their callers return (the innermost first), each to a window
// that is still there; a modal dialog or popup menu running a loop of its own is rejected or closed. For a step that
// nobody at the window asks for and that must not wait for an answer (the automatic logout): it runs once they have
// returned.
void CloseWaitingBoxes();

}  // namespace platform::ui
