#include "UserInput.h"

#include "platform/text/String.h"
#include "platform/ui/ListBox.h"

#include <QApplication>
#include <QListWidget>
#include <QMouseEvent>

namespace testenv {

namespace {

void Send(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButton button) {
  const QPointF local(at);
  const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::MouseButtons(button) : Qt::NoButton;
  QMouseEvent event(type, local, widget->mapToGlobal(local), button, held, Qt::NoModifier);
  QApplication::sendEvent(widget, &event);
}

}  // namespace

void MousePress(QWidget* widget, QPoint at, Qt::MouseButton button) {
  Send(widget, QEvent::MouseButtonPress, at, button);
}

void MouseClick(QWidget* widget, QPoint at, Qt::MouseButton button) {
  Send(widget, QEvent::MouseButtonPress, at, button);
  Send(widget, QEvent::MouseButtonRelease, at, button);
}

void ClickListRow(CListBox& list, int row) {
  auto* widget = qobject_cast<QListWidget*>(list.GetWidget());
  if (widget == nullptr || row < 0 || row >= widget->count()) return;
  widget->scrollToItem(widget->item(row));
  MouseClick(widget->viewport(), widget->visualItemRect(widget->item(row)).center());
}

bool ClickListRow(CListBox& list, const CString& text) {
  for (int row = 0; row < list.GetCount(); ++row) {
    CString entry;
    list.GetText(row, entry);
    if (entry != text) continue;
    ClickListRow(list, row);
    return true;
  }
  return false;
}

}  // namespace testenv
