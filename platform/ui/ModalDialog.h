#pragma once
// Runs a toolkit dialog modally through the thread's message queue (MessageQueue.h), the way CDialog::DoModal
// runs its own: posted messages keep being served, and when the program is asked to end (EndModalLoops) the
// dialog ends as rejected before anything around it is torn down. The dialog may be destroyed from outside
// while it runs (its parent window went); that ends it as rejected too. UI thread only.

class QDialog;

namespace platform::ui {

// Shows `dialog` application-modal (blocking nothing when it comes up without the keyboard while a window of
// the program has it: WindowStacking.h) and returns its result code (QDialog::Accepted, Rejected or what done()
// was given), or QDialog::Rejected when it was destroyed or the modal loops were ended. The dialog is hidden
// when this returns, unless it was destroyed.
int RunModalDialog(QDialog* dialog);

}  // namespace platform::ui
