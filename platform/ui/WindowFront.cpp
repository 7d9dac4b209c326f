/*
 * Shows windows without giving them the keyboard and raises a window together with the windows it
 * owns. A held window goes to ShowHeld instead of being shown here, and nothing is raised while
 * windows are held.
 */
#include "platform/ui/WindowFront.h"

#include "platform/ui/HeldWindows.h"
#include "platform/ui/UiDefs.h"
#include "platform/ui/WindowStacking.h"

#include <QVariant>
#include <QWidget>
#include <QWindow>

namespace platform::ui {
namespace {

// Marks a window that only tells something.
constexpr char kNeverKeyboard[] = "corvaneNeverTakesKeyboard";

}  // namespace

void SetMapsWithKeyboard(QWidget* window, bool keyboard) {
  window->setAttribute(Qt::WA_ShowWithoutActivating, !keyboard);
  if (QWindow* handle = window->windowHandle()) handle->setProperty("_q_showWithoutActivating", !keyboard);
}

bool NeverTakesKeyboard(const QWidget* window) { return window && window->property(kNeverKeyboard).toBool(); }

void ShowInFrontWithoutKeyboard(QWidget* window) {
  if (!window) return;
  // Set before the branch, so that a held window carries the mark too.
  window->setProperty(kNeverKeyboard, true);
  if (HeldWindow* held = HeldWindowOf(window)) {
    ShowHeld(*held, SW_SHOW);
    return;
  }
  SetMapsWithKeyboard(window, false);
  window->show();
  RaiseWithOwnedWindows(window);
}

void RaiseWithOwnedWindows(QWidget* widget) {
  if (!widget || WindowsHeld()) return;
  widget->raise();
  if (!widget->isWindow()) return;
  // The search covers every depth of the object tree; raising these after the owner keeps them
  // above it.
  for (QWidget* owned : widget->findChildren<QWidget*>()) {
    if (owned->isWindow() && owned->isVisible()) owned->raise();
  }
}

}  // namespace platform::ui
