#include "platform/ui/ModalDialog.h"

#include "platform/ui/MessageQueue.h"
#include "platform/ui/TopLevelShow.h"
#include "platform/ui/UiDefs.h"
#include "platform/ui/WindowStacking.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QThread>
#include <QWidget>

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

bool AnythingWaits() {
  // A loop that is no scope of ours (a toolkit dialog's exec(), a menu's) counts as much as a box: whatever
  // opened it goes on once it returns.
  return BoxWaits() || QThread::currentThread()->loopLevel() > 1 || QApplication::activeModalWidget() ||
         QApplication::activePopupWidget();
}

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
  // A nested loop run past the scopes (a toolkit dialog's own exec(), a popup menu's) ends with its window:
  // rejected, as Cancel or Escape would.
  auto registered = [](const QWidget* w) {
    return std::any_of(WaitingScopes().begin(), WaitingScopes().end(),
                       [w](const WaitingBoxScope* s) { return s->Box() == w; });
  };
  while (QWidget* popup = QApplication::activePopupWidget()) {
    if (!popup->close()) break;
  }
  for (QWidget* w : QApplication::topLevelWidgets()) {
    auto* dialog = qobject_cast<QDialog*>(w);
    if (dialog && dialog->isVisible() && dialog->isModal() && !registered(dialog)) dialog->reject();
  }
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
  if (!queue->ModalLoopsEnding()) ShowTopLevel(dialog, SW_SHOW);
  const int result = queue->RunLoop(&token);
  if (!guard) return QDialog::Rejected;
  QObject::disconnect(finished);
  QObject::disconnect(destroyed);
  const bool answered = token.ended && !queue->ModalLoopsEnding() && !waiting.ClosedFirst();
  if (dialog->isVisible()) dialog->hide();
  return answered ? result : QDialog::Rejected;
}

}  // namespace platform::ui
