/*
 * Works out where a top-level window and its frame may lie on a screen, and shifts a window that
 * reaches past the edge. ScreenOf picks the screen, ExpectedMargins supplies the thickness of the
 * frame, and ClientRoomOf and ExpectedFrame combine these with Qt's geometry. MovedInto is plain
 * rectangle arithmetic, which MoveOntoScreen applies to a live window. Nothing is stored between
 * calls, so an answer holds for the geometry at that moment.
 */
#include "platform/ui/ScreenRoom.h"

#include <QGuiApplication>
#include <QMargins>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace platform::ui {

namespace {

// Thickness per side as the gap between the outer and the inner rectangle. QRect's right and
// bottom are inclusive in both, so no correction by one is needed: a frame from 100 to 499 round
// an inner area from 104 to 495 gives 4 on either side.
QMargins FrameMargins(const QWidget* window) {
  const QRect frame = window->frameGeometry();
  const QRect inner = window->geometry();
  return QMargins(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                  frame.bottom() - inner.bottom());
}

bool HasFrame(const QMargins& m) { return m.left() > 0 || m.top() > 0 || m.right() > 0 || m.bottom() > 0; }

}  // namespace

namespace {

// The window's own parent wins; the `owner` passed in is a fallback.
const QWidget* OwnerOf(const QWidget* top, const QWidget* owner) {
  if (top && top->parentWidget()) return top->parentWidget()->window();
  return owner ? owner->window() : nullptr;
}

}  // namespace

QScreen* ScreenOf(const QWidget* window, const QWidget* owner) {
  const QWidget* top = window ? window->window() : nullptr;
  owner = OwnerOf(top, owner);
  if (owner && owner->isVisible()) {
    // The middle of the owner's frame can lie off every screen; then the screen Qt assigns to it
    // stands in.
    if (QScreen* screen = QGuiApplication::screenAt(owner->frameGeometry().center())) return screen;
    if (QScreen* screen = owner->screen()) return screen;
  }
  if (top && top->isVisible()) {
    if (QScreen* screen = QGuiApplication::screenAt(top->frameGeometry().center())) return screen;
  }
  return QGuiApplication::primaryScreen();
}

namespace {

QMargins ExpectedMargins(const QWidget* window, const QWidget* owner) {
  if (!window) return {};
  const QWidget* top = window->window();
  const QMargins margins = FrameMargins(top);
  owner = OwnerOf(top, owner);
  // Without a frame and without an owner the margins stay zero, so ClientRoomOf yields the whole
  // available area.
  return !HasFrame(margins) && owner ? FrameMargins(owner) : margins;
}

}  // namespace

QRect ClientRoomOf(const QWidget* window, const QWidget* owner) {
  QScreen* screen = ScreenOf(window, owner);
  if (!screen) return {};
  return screen->availableGeometry().marginsRemoved(ExpectedMargins(window, owner));
}

QRect ExpectedFrame(const QWidget* window, const QWidget* owner) {
  if (!window) return {};
  const QWidget* top = window->window();
  return top->geometry().marginsAdded(ExpectedMargins(top, owner));
}

QRect MovedInto(QRect frame, const QRect& area) {
  if (!area.isValid()) return frame;
  // Right and bottom go first, left and top last, so that the later pair wins for a frame that is
  // too large. In an area from 0 to 99, a frame 120 wide at 10 is moved to -20 and then back to 0.
  if (frame.right() > area.right()) frame.moveRight(area.right());
  if (frame.bottom() > area.bottom()) frame.moveBottom(area.bottom());
  if (frame.left() < area.left()) frame.moveLeft(area.left());
  if (frame.top() < area.top()) frame.moveTop(area.top());
  return frame;
}

void MoveOntoScreen(QWidget* window) {
  if (!window || !window->isWindow()) return;
  // The window's own middle decides before its owner here, unlike in ScreenOf, so a window lying
  // on another screen than its owner stays on that screen.
  QScreen* screen = QGuiApplication::screenAt(window->frameGeometry().center());
  if (!screen) screen = ScreenOf(window);
  if (!screen) return;
  const QRect frame = window->frameGeometry();
  const QRect moved = MovedInto(frame, screen->availableGeometry());
  // pos() of a top-level widget includes its frame, so the shift of the frame can be added to it
  // directly.
  if (moved != frame) window->move(window->pos() + (moved.topLeft() - frame.topLeft()));
}

}  // namespace platform::ui
