#pragma once
// Real input on the bar's window for the tests of the frame's bar handlers: its widgets found by their
// tools' names, mouse clicks and typing through QTest, and a drop delivered as the window system delivers
// one (the widget under the point that takes drops gets the drag's enter, move and drop).

// The mouse goes through the window as the window system's does (QTEST_QPA_MOUSE_HANDLING, set for every test
// program).

#include "platform/ui/MessageQueue.h"
#include "platform/ui/WinApi.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QStringList>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QWidget>

#include <functional>

namespace barinput {

// Shows the window and makes it the active one, so that clicks give the keyboard to what they hit.
inline bool Activate(QWidget* window) {
  window->show();
  window->activateWindow();
  return QTest::qWaitForWindowActive(window);
}

// Runs the event loop (and the program's posted messages) until `done` holds, at most five seconds.
inline bool WaitFor(const std::function<bool()>& done) {
  for (int i = 0; i < 500; ++i) {
    if (done()) return true;
    QApplication::processEvents(QEventLoop::AllEvents, 10);
    platform::ui::PumpMessages();
    QTest::qWait(0);
  }
  return done();
}

// Delivers what is pending now (posted events, widgets deleted later, the program's posted messages).
inline void Settle() {
  QApplication::processEvents();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  platform::ui::PumpMessages();
}

// The names of the toolbars `window` shows, sorted, once the bar has laid itself out (`relayout`).
inline QStringList ShownToolbars(QWidget* window, const std::function<void()>& relayout) {
  relayout();
  Settle();
  QStringList names;
  for (QToolBar* toolBar : window->findChildren<QToolBar*>()) {
    if (toolBar->isVisible()) names << toolBar->objectName();
  }
  names.sort();
  return names;
}

// The shown widget of that object name and type below `root` (the bar names its widgets after their tools).
template <class T>
T* Find(QWidget* root, const QString& name) {
  for (T* widget : root->findChildren<T*>(name)) {
    if (widget->isVisible()) return widget;
  }
  return nullptr;
}

// The button of a toolbar tool.
inline QToolButton* Button(QWidget* root, const QString& tool) {
  for (QToolBar* toolBar : root->findChildren<QToolBar*>()) {
    if (!toolBar->isVisible()) continue;
    for (QAction* action : toolBar->actions()) {
      if (action->objectName() != tool) continue;
      if (auto* button = qobject_cast<QToolButton*>(toolBar->widgetForAction(action))) return button;
    }
  }
  return nullptr;
}

inline void Click(QWidget* widget, Qt::MouseButton button = Qt::LeftButton) {
  QTest::mouseClick(widget, button, Qt::NoModifier, widget->rect().center());
}

// Clicks into an edit field and replaces its text by typing (an empty text: the old one deleted).
inline void TypeInto(QWidget* edit, const QString& text) {
  Click(edit);
  QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(edit, Qt::Key_Backspace);
  QTest::keyClicks(edit, text);
}

// The entry of that object name in the popup menu that is open.
inline QWidget* PopupEntry(const QString& name) {
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  return menu ? menu->findChild<QWidget*>(name) : nullptr;
}

// Clicks the entry of that object name in the popup menu that is open; false when there is none.
inline bool ClickPopupAction(const QString& name) {
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  if (menu == nullptr) return false;
  for (QAction* action : menu->actions()) {
    if (action->objectName() != name || !action->isVisible()) continue;
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(action).center());
    return true;
  }
  return false;
}

// The shown top-level window of that object name (dialogs, prompts, questions).
inline QWidget* Window(const QString& name) {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window->isVisible() && window->objectName() == name) return window;
  }
  return nullptr;
}

// A drop at `global` (screen pixels) with `mime`: the pointer goes there, the widget under it that takes
// drops gets the drag; true when it took the drop.
inline bool Drop(const QPoint& global, const QMimeData& mime) {
  QCursor::setPos(global);
  QWidget* target = QApplication::widgetAt(global);
  while (target != nullptr && !target->acceptDrops() && !target->isWindow()) target = target->parentWidget();
  if (target == nullptr || !target->acceptDrops()) return false;
  const QPointF at = target->mapFromGlobal(QPointF(global));
  QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &enter);
  if (!enter.isAccepted()) return false;
  QDragMoveEvent move(at.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &move);
  if (!move.isAccepted()) return false;
  QDropEvent drop(at, Qt::CopyAction, &mime, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(target, &drop);
  return drop.isAccepted();
}

// Clicks the list's item (it becomes the current one).
inline void ClickItem(QListWidget* list, QListWidgetItem* item) {
  list->scrollToItem(item);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(item).center());
}

// What a file manager's drag carries for the files (native paths).
inline void SetFiles(QMimeData& mime, const QStringList& natives) {
  QList<QUrl> urls;
  for (const QString& native : natives) urls.push_back(QUrl::fromLocalFile(native));
  mime.setUrls(urls);
}

}  // namespace barinput
