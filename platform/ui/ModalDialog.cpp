#include "platform/ui/ModalDialog.h"

#include "platform/ui/MessageQueue.h"
#include "platform/ui/WindowStacking.h"

#include <QDialog>
#include <QPointer>

namespace platform::ui {

int RunModalDialog(QDialog* dialog) {
  if (!dialog) return QDialog::Rejected;
  // A box may show before the program has made any window of its own.
  EnsureDialogsInFront();
  auto queue = CMessageQueue::ForCurrentThread();
  CMessageQueue::LoopToken token;
  token.endsOnQuit = false;  // as the toolkit's own modal loop: only the dialog ends it
  QPointer<QDialog> guard(dialog);
  const auto finished =
      QObject::connect(dialog, &QDialog::finished, dialog, [&](int result) { queue->EndLoop(&token, result); });
  const auto destroyed =
      QObject::connect(dialog, &QObject::destroyed, [&] { queue->EndLoop(&token, QDialog::Rejected); });
  if (!dialog->testAttribute(Qt::WA_ShowModal)) dialog->setWindowModality(Qt::ApplicationModal);
  if (!queue->ModalLoopsEnding()) dialog->show();
  const int result = queue->RunLoop(&token);
  if (!guard) return QDialog::Rejected;
  QObject::disconnect(finished);
  QObject::disconnect(destroyed);
  const bool answered = token.ended && !queue->ModalLoopsEnding();
  if (dialog->isVisible()) dialog->hide();
  return answered ? result : QDialog::Rejected;
}

}  // namespace platform::ui
