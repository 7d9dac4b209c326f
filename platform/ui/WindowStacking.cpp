#include "platform/ui/WindowStacking.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace platform::ui {
namespace {

// True when `window` is `owner` or a window it owns, at any depth.
bool OwnedBy(const QWidget* window, const QWidget* owner) {
  for (const QWidget* w = window; w; w = w->parentWidget()) {
    if (w == owner) return true;
  }
  return false;
}

// The modal dialog that takes the input `dialog` would get, if any: an application-modal one, or a
// window-modal one over `dialog`'s owner. A modal dialog that shows is never blocked by an older one: the
// newest modal window takes the input.
QWidget* BlockingModal(const QWidget* dialog) {
  if (dialog->windowModality() != Qt::NonModal) return nullptr;
  QWidget* modal = QApplication::activeModalWidget();
  if (!modal || !modal->isVisible() || OwnedBy(dialog, modal)) return nullptr;
  if (modal->windowModality() == Qt::ApplicationModal) return modal;
  const QWidget* blockedOwner = modal->parentWidget() ? modal->parentWidget()->window() : nullptr;
  return blockedOwner && OwnedBy(dialog, blockedOwner) ? modal : nullptr;
}

// Sees every window that shows; only dialogs are acted on.
class DialogRaiser : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    if (event->type() != QEvent::Show || !object->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(object);
    // Raised before it is mapped: it maps in front, and is given the keyboard once it is mapped.
    if (IsDialogWindow(widget)) BringDialogToFront(widget);
    return false;
  }
};

}  // namespace

void EnsureDialogsInFront() {
  static QPointer<DialogRaiser> raiser;
  if (raiser || !QCoreApplication::instance()) return;
  raiser = new DialogRaiser(QCoreApplication::instance());
  QCoreApplication::instance()->installEventFilter(raiser);
}

bool IsDialogWindow(const QWidget* widget) {
  if (!widget || !widget->isWindow()) return false;
  const Qt::WindowType type = widget->windowType();
  return type == Qt::Dialog || type == Qt::Sheet;
}

void BringDialogToFront(QWidget* dialog) {
  if (!dialog || !dialog->isWindow()) return;
  RaiseWithOwnedWindows(dialog);
  if (QWidget* modal = BlockingModal(dialog)) {
    // The question that is open stays where it can be answered.
    RaiseWithOwnedWindows(modal);
    return;
  }
  if (!dialog->testAttribute(Qt::WA_ShowWithoutActivating)) dialog->activateWindow();
}

void RaiseWithOwnedWindows(QWidget* widget) {
  if (!widget) return;
  widget->raise();
  if (!widget->isWindow()) return;
  for (QWidget* owned : widget->findChildren<QWidget*>()) {
    if (owned->isWindow() && owned->isVisible()) owned->raise();
  }
}

}  // namespace platform::ui
