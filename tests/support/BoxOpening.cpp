/*
 * Polls every 10 ms for an active modal message box and hands it to the callback; a separate shot
 * after five seconds closes a box that is modal then.
 */
#include "BoxOpening.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

namespace testenv {

void WhenBoxOpens(std::function<void(QMessageBox*)> act) {
  auto* timer = new QTimer;
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, act] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    // Stopped before the callback, which may process events and would otherwise be entered again.
    timer->stop();
    timer->deleteLater();
    act(box);
  });
  timer->start();
  QTimer::singleShot(5000, [] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) box->done(0);
  });
}

}  // namespace testenv
