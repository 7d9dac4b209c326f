/*
 * Passes show commands on to Qt, or to the record of a held window. Both forms ask about the
 * display first, since that decides which way is open.
 */
#include "platform/ui/TopLevelShow.h"

#include "platform/ui/DisplayEnd.h"
#include "platform/ui/HeldWindows.h"
#include "platform/ui/UiDefs.h"

#include <QWidget>

namespace platform::ui {

bool ShowTopLevel(QWidget* widget, int command) {
  if (!widget) return false;
  // Where this returns with the display gone, its windows are held: the command is kept below.
  EndIfDisplayLost();
  if (HeldWindow* held = HeldWindowOf(widget)) return ShowHeld(*held, command);
  const bool wasVisible = widget->isVisible();
  switch (command) {
    case SW_HIDE: widget->hide(); break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE: widget->showMinimized(); break;
    case SW_SHOWMAXIMIZED: widget->showMaximized(); break;
    case SW_RESTORE:
    // showNormal() changes the state of a window, so a child is simply shown.
    case SW_SHOWNORMAL: widget->isWindow() ? widget->showNormal() : widget->show(); break;
    default: widget->show(); break;
  }
  return wasVisible;
}

bool ShowTopLevel(QWidget* widget, const std::function<void()>& show) {
  // A callable cannot be kept like a command value, so it is dropped while windows are held.
  if (!widget || EndIfDisplayLost() || WindowsHeld()) return false;
  show();
  return true;
}

}  // namespace platform::ui
