#include "UserInput.h"

#include "platform/text/String.h"
#include "platform/ui/ListBox.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTimer>

#include <memory>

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

// Keys and the file chooser.

namespace {

QLineEdit* NameField(QFileDialog* dialog) { return dialog->findChild<QLineEdit*>("fileNameEdit"); }

void Key(QWidget* widget, int key, const QString& text = QString()) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(widget, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QApplication::sendEvent(widget, &release);
}

}  // namespace

void OnChooser(const std::function<void(QFileDialog*)>& act) {
  auto* timer = new QTimer;
  timer->setInterval(10);
  auto acted = std::make_shared<bool>(false);
  auto ticks = std::make_shared<int>(0);
  QObject::connect(timer, &QTimer::timeout, [timer, act, acted, ticks] {
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      box->reject();
      return;
    }
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    if (dialog == nullptr) {
      if (!*acted) return;
      timer->stop();
      timer->deleteLater();
      return;
    }
    if (!*acted) {
      *acted = true;
      act(dialog);
    } else if (++*ticks > 500) {
      static_cast<QDialog*>(dialog)->reject();
    }
  });
  timer->start();
}

void TypeText(QWidget* field, const QString& text) {
  if (!field) return;
  // Typed keys go to the focus of the active window: the field's window is made that, as a click does.
  field->window()->activateWindow();
  field->setFocus();
  QElapsedTimer clock;
  clock.start();
  while (!field->hasFocus() && clock.elapsed() < 2000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  if (auto* line = qobject_cast<QLineEdit*>(field)) line->clear();
  // A printable ASCII character's key code is its upper-case code point.
  for (const QChar c : text) Key(field, c.toUpper().unicode(), QString(c));
}

void TypeName(QFileDialog* dialog, const QString& text) { TypeText(NameField(dialog), text); }

void PressEnter(QFileDialog* dialog) {
  QLineEdit* name = NameField(dialog);
  if (!name) return;
  if (QCompleter* completer = name->completer(); completer && completer->popup()->isVisible()) {
    Key(completer->popup(), Qt::Key_Escape);
  }
  Key(name, Qt::Key_Return);
}

}  // namespace testenv
