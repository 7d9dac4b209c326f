#include "platform/ui/ModalDialog.h"

#include "platform/ui/MessageQueue.h"
#include "platform/ui/WindowStacking.h"

#include <QDialog>
#include <QWidget>
#include <QPointer>

#include <algorithm>
#include <vector>

namespace platform::ui {
namespace {

// The scopes of the loops that run now, the innermost last (UI thread only).
std::vector<WaitingBoxScope*>& WaitingScopes() {
  static std::vector<WaitingBoxScope*> scopes;
  return scopes;
}

}  // namespace

WaitingBoxScope::WaitingBoxScope(QWidget* box, std::function<void()> end) : m_box(box), m_end(std::move(end)) {
  WaitingScopes().push_back(this);
}

WaitingBoxScope::~WaitingBoxScope() {
  WaitingScopes().erase(std::remove(WaitingScopes().begin(), WaitingScopes().end(), this), WaitingScopes().end());
}

QWidget* WaitingBoxScope::Box() const { return m_box.data(); }

void WaitingBoxScope::CloseFirst() {
  if (m_closedFirst) return;
  m_closedFirst = true;
  if (m_end) m_end();
}

bool BoxWaits() { return !WaitingScopes().empty(); }

QWidget* WaitingBox() {
  for (auto it = WaitingScopes().rbegin(); it != WaitingScopes().rend(); ++it) {
    if (QWidget* box = (*it)->Box()) return box;
  }
  return nullptr;
}

void CloseWaitingBoxes() {
  // A copy: a scope ends only once its loop returns, after this.
  const std::vector<WaitingBoxScope*> scopes = WaitingScopes();
  for (auto it = scopes.rbegin(); it != scopes.rend(); ++it) (*it)->CloseFirst();
}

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
  WaitingBoxScope waiting(dialog, [&] { queue->EndLoop(&token, QDialog::Rejected); });
  if (!queue->ModalLoopsEnding()) dialog->show();
  const int result = queue->RunLoop(&token);
  if (!guard) return QDialog::Rejected;
  QObject::disconnect(finished);
  QObject::disconnect(destroyed);
  const bool answered = token.ended && !queue->ModalLoopsEnding() && !waiting.ClosedFirst();
  if (dialog->isVisible()) dialog->hide();
  return answered ? result : QDialog::Rejected;
}

}  // namespace platform::ui
