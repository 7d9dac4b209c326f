#include "platform/ui/HeldWindows.h"

#include "platform/ui/UiDefs.h"

#include <QApplication>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <unordered_map>

namespace platform::ui {
namespace {

bool g_held = false;

std::unordered_map<const QWidget*, HeldWindow>& Held() {
  static std::unordered_map<const QWidget*, HeldWindow> held;
  return held;
}

HeldWindow& Hold(QWidget* widget, bool asItIs) {
  HeldWindow& held = Held()[widget];
  held.visible = asItIs && widget->isVisible();
  held.state = !asItIs || !(widget->isMaximized() || widget->isMinimized()) ? SW_SHOWNORMAL
               : widget->isMinimized()                                       ? SW_SHOWMINIMIZED
                                                                             : SW_SHOWMAXIMIZED;
  held.geometry = widget->geometry();
  held.normal = held.state != SW_SHOWNORMAL && widget->normalGeometry().isValid() ? widget->normalGeometry()
                                                                                 : held.geometry;
  const QRect frame = widget->frameGeometry();
  held.frame = QMargins(held.geometry.left() - frame.left(), held.geometry.top() - frame.top(),
                        frame.right() - held.geometry.right(), frame.bottom() - held.geometry.bottom());
  held.title = widget->windowTitle();
  QObject::connect(widget, &QObject::destroyed, [widget] { Held().erase(widget); });
  return held;
}

// Without a window manager a window keeps its geometry when it is maximized or minimized; it comes back to the
// geometry it had when normal.
void SetState(HeldWindow& held, int state) {
  if (held.state == state) return;
  if (held.state == SW_SHOWNORMAL) held.normal = held.geometry;
  if (state == SW_SHOWNORMAL && held.normal.isValid()) held.geometry = held.normal;
  held.state = state;
}

}  // namespace

void HoldWindows() {
  if (g_held || !QCoreApplication::instance()) return;
  for (QWidget* widget : QApplication::topLevelWidgets()) Hold(widget, true);
  g_held = true;
  // Released after the values were taken: the toolkit hides a window whose native window goes.
  for (QWindow* window : QGuiApplication::allWindows()) window->destroy();
}

bool WindowsHeld() { return g_held; }

HeldWindow* HeldWindowOf(QWidget* widget) {
  if (!g_held || !widget || !widget->isWindow()) return nullptr;
  const auto found = Held().find(widget);
  return found != Held().end() ? &found->second : &Hold(widget, false);
}

bool ShowHeld(HeldWindow& held, int command) {
  const bool wasVisible = held.visible;
  switch (command) {
    case SW_HIDE: held.visible = false; return wasVisible;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE: SetState(held, SW_SHOWMINIMIZED); break;
    case SW_SHOWMAXIMIZED: SetState(held, SW_SHOWMAXIMIZED); break;
    case SW_RESTORE:
    case SW_SHOWNORMAL: SetState(held, SW_SHOWNORMAL); break;
    default: break;
  }
  held.visible = true;
  return wasVisible;
}

void MoveHeld(HeldWindow& held, const QPoint& frameTopLeft, const QSize& size) {
  held.geometry = QRect(frameTopLeft + QPoint(held.frame.left(), held.frame.top()), size);
  if (held.state == SW_SHOWNORMAL) held.normal = held.geometry;
}

QRect HeldFrame(const HeldWindow& held) { return held.geometry.marginsAdded(held.frame); }

}  // namespace platform::ui
