#include "platform/ui/WindowStacking.h"

#include "platform/ui/HeldWindows.h"
#include "platform/ui/KeyboardRule.h"
#include "platform/ui/WindowFront.h"
#include "platform/ui/XKeyboardFacts.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QVariant>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <cstdlib>
#include <thread>

#include <xcb/xcb.h>

namespace platform::ui {
namespace {

using detail::FocusHolder;
using detail::IsOurs;
using detail::XConnection;
using detail::XFocusHolder;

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

// Whether the window is mapped already (else it is about to be).
bool IsMapped(xcb_connection_t* connection, xcb_window_t window) {
  xcb_get_window_attributes_reply_t* attributes =
      xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr);
  const bool mapped = attributes && attributes->map_state != XCB_MAP_STATE_UNMAPPED;
  std::free(attributes);
  return mapped;
}

// Rewrites the window's WM_HINTS through `change`, keeping the rest of the hints the toolkit wrote.
template <typename Change>
void ChangeHints(xcb_connection_t* connection, xcb_window_t window, Change change) {
  std::uint32_t hints[9] = {};
  xcb_get_property_reply_t* reply = xcb_get_property_reply(
      connection, xcb_get_property(connection, 0, window, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 0, 9), nullptr);
  if (reply && reply->format == 32) {
    const auto length = static_cast<std::size_t>(xcb_get_property_value_length(reply));
    std::memcpy(hints, xcb_get_property_value(reply), std::min(sizeof hints, length));
  }
  std::free(reply);
  if (!change(hints)) return;
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32, 9, hints);
  xcb_flush(connection);
}

// Sets whether a window manager may give the window the keyboard (the input field of its WM_HINTS).
void SetInputHint(xcb_connection_t* connection, xcb_window_t window, bool input) {
  constexpr std::uint32_t kInputHint = 1;  // the flag that says the input field is set
  ChangeHints(connection, window, [input](std::uint32_t* hints) {
    hints[0] |= kInputHint;
    hints[1] = input ? 1 : 0;
    return true;
  });
}

// The top-level window (a child of the root: a window manager's frame under one) that `window` lies in.
xcb_window_t TopLevelOf(xcb_connection_t* connection, xcb_window_t window) {
  for (int depth = 0; depth < 16 && window != XCB_NONE; ++depth) {
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr);
    if (!tree) return XCB_NONE;
    const bool top = tree->parent == tree->root;
    const xcb_window_t parent = tree->parent;
    std::free(tree);
    if (top) return window;
    window = parent;
  }
  return XCB_NONE;
}

// Raises the visible windows `window` owns (at any depth) that lie below it among the root window's children
// (under a window manager, their frames), as after a window manager mapped it again on top of them. One that
// lies in front of it already is left alone: a window manager may take a raise of a dialog in front of the
// window that has the keyboard as the operator's turn to it (xfwm4 gives it the keyboard).
void RaiseOwnedWindowsBelow(xcb_connection_t* connection, QWidget* window) {
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, root), nullptr);
  if (!tree) return;
  const xcb_window_t* children = xcb_query_tree_children(tree);
  const int count = xcb_query_tree_children_length(tree);
  const auto place = [&](const QWidget* w) {
    const xcb_window_t top = TopLevelOf(connection, static_cast<xcb_window_t>(w->winId()));
    return static_cast<int>(std::find(children, children + count, top) - children);
  };
  const int own = place(window);
  for (QWidget* owned : window->findChildren<QWidget*>()) {
    if (owned->isWindow() && owned->isVisible() && owned->windowHandle() && place(owned) < own) owned->raise();
  }
  std::free(tree);
}

// The window a window that comes up without the keyboard goes just below: the top-level window that has the
// keyboard (this program's window being typed into, or another program's); none while nobody has it, and for
// a window the one being typed into owns.
xcb_window_t KeyboardWindow(xcb_connection_t* connection, const QWidget* coming) {
  xcb_window_t focus = XCB_NONE;
  const FocusHolder holder = XFocusHolder(connection, &focus);
  if (holder == FocusHolder::Ours) {
    // A window the one being typed into owns (its box) stays in front of it, as window managers keep it.
    const QWidget* active = QApplication::activeWindow();
    if (!active || active == coming || !active->windowHandle() || OwnedBy(coming, active)) return XCB_NONE;
    return static_cast<xcb_window_t>(active->winId());
  }
  if (holder != FocusHolder::Other) return XCB_NONE;
  // Under a window manager the window it manages (a sibling of its own under the root is its frame).
  return detail::WindowManagerRuns(connection) ? detail::ManagedWindowOf(connection, focus)
                                               : TopLevelOf(connection, focus);
}

// Stacks the top-level `window` just below its sibling `sibling` (without a window manager; also before it maps).
void StackBelow(xcb_connection_t* connection, xcb_window_t window, xcb_window_t sibling) {
  const std::uint32_t values[] = {sibling, XCB_STACK_MODE_BELOW};
  xcb_configure_window(connection, window, XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE, values);
  xcb_flush(connection);
}

// Sends the window manager the configure request `window` would make to go just below `sibling`, to the root
// window where it takes it (made on the window itself, it would name a window that is no sibling inside the
// window manager's frame).
void SendStackBelowRequest(xcb_connection_t* connection, xcb_window_t window, xcb_window_t sibling) {
  xcb_configure_request_event_t request{};
  request.response_type = XCB_CONFIGURE_REQUEST;
  request.stack_mode = XCB_STACK_MODE_BELOW;
  request.parent = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  request.window = window;
  request.sibling = sibling;
  request.value_mask = XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE;
  char sent[32] = {};  // an event is sent as 32 bytes
  std::memcpy(sent, &request, sizeof request);
  xcb_send_event(connection, 0, request.parent,
                 XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT, sent);
}

// Under a window manager, asks it to stack the managed window `window` just below the managed window
// `sibling`: as a pager asks (applications may only ask for the top) where it supports that; else by the
// configure request, the windows that own `window` first, outermost first: such a window manager (xfwm4)
// keeps a dialog above its owner and does not move the owner with it.
void AskToStackBelow(xcb_connection_t* connection, const QWindow* window, xcb_window_t sibling) {
  const auto id = static_cast<xcb_window_t>(window->winId());
  if (!detail::WindowManagerSupports(connection, "_NET_RESTACK_WINDOW")) {
    QList<xcb_window_t> owners;
    for (const QWindow* owner = window->transientParent(); owner; owner = owner->transientParent()) {
      const auto ownerId = static_cast<xcb_window_t>(owner->winId());
      if (ownerId != sibling && owner->isVisible()) owners.prepend(ownerId);
    }
    for (const xcb_window_t owner : owners) SendStackBelowRequest(connection, owner, sibling);
    SendStackBelowRequest(connection, id, sibling);
    xcb_flush(connection);
    return;
  }
  static const xcb_atom_t restack = detail::AtomNamed(connection, "_NET_RESTACK_WINDOW");
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  xcb_client_message_event_t event{};
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = id;
  event.type = restack;
  event.data.data32[0] = 2;
  event.data.data32[1] = sibling;
  event.data.data32[2] = XCB_STACK_MODE_BELOW;
  xcb_send_event(connection, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                 reinterpret_cast<const char*>(&event));
  xcb_flush(connection);
}

// For tests: the pipe named by CORVANE_TEST_HOLD_DIALOG with `suffix` appended, while it is there; reading it
// holds the program until the test closes its end.
QString HoldPipe(const char* suffix) {
  static const QByteArray hold = qgetenv("CORVANE_TEST_HOLD_DIALOG");
  if (hold.isEmpty()) return QString();
  const QString pipe = QString::fromLocal8Bit(hold + suffix);
  return QFile::exists(pipe) ? pipe : QString();
}

// The toolkit asks for the keyboard for a modal window the moment it is mapped, whatever the program decided:
// without a window manager it sets the X input focus, under one it asks the window manager to activate the
// window, which agrees when the window that has the keyboard is of the same program. A window manager may also
// give any new window the keyboard by a policy of its own (openbox does when no input came for a moment). For a
// window that is not to take the keyboard from the window that has it:
// - the window tells window managers, before it maps, that it takes no keyboard, and says it takes it again
//   once it has mapped and the toolkit's request has gone (from the loop, after the toolkit's handling of the
//   map): a window manager decides as it maps the window and handles the request before it sees the change,
//   and the operator can still click the window;
// - without a window manager, the focus is set again where it is (another program's window, or nobody's)
//   just before the toolkit's request reaches the X server: the server then finds that request older than
//   the last change of focus and ignores it.
class ModalFocusKeeper : public QAbstractNativeEventFilter {
 public:
  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
    if ((m_windows.isEmpty() && m_below.isEmpty()) || eventType != "xcb_generic_event_t" || !message) return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != XCB_MAP_NOTIFY) return false;
    const xcb_window_t mapped = reinterpret_cast<const xcb_map_notify_event_t*>(event)->window;
    if (const auto below = m_below.find(mapped); below != m_below.end()) {
      const Below asked = below.value();
      m_below.erase(below);
      // Not a later window that was given the number of one that went before it mapped.
      xcb_connection_t* connection = XConnection();
      if (connection && asked.window && asked.window->winId() == mapped)
        AskToStackBelow(connection, asked.window, asked.sibling);
    }
    if (!m_windows.remove(mapped)) return false;
    m_lowered.insert(mapped);
    QTimer::singleShot(0, qApp, [this, mapped] {
      if (xcb_connection_t* connection = XConnection(); m_lowered.remove(mapped) && connection && IsOurs(mapped)) {
        SetInputHint(connection, mapped, true);
      }
    });
    xcb_connection_t* connection = XConnection();
    if (!connection) return false;
    // The toolkit's request carries the time of the last event this program saw, at the latest the time the
    // map was told; the focus set again must be later than that on the server's millisecond clock. It must
    // also be earlier than any change of focus made after the focus is read here (the operator, or a window
    // manager for the operator, turning to the window that just came up): the server ignores it then, where
    // a focus set with the time of its arrival would take the keyboard back from what the operator turned to.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    const std::uint32_t now = detail::XServerNow();
    if (XFocusHolder(connection) == FocusHolder::Ours) return false;
    const xcb_window_t focus = detail::XInputFocus(connection);
    // A test holds it here (the operator turns to the window meanwhile).
    const QString hold = HoldPipe(".focus");
    if (!hold.isEmpty()) {
      QFile pipe(hold);
      if (pipe.open(QIODevice::ReadOnly)) pipe.readAll();
    }
    xcb_set_input_focus(connection, XCB_INPUT_FOCUS_PARENT, focus, now > 1 ? now - 1 : XCB_CURRENT_TIME);
    xcb_flush(connection);
    if (!hold.isEmpty()) {
      // Gone once the server has handled the focus set.
      std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
      QFile::remove(hold);
    }
    return false;
  }

  // Called before the window maps.
  void Keep(xcb_connection_t* connection, xcb_window_t window) {
    m_windows.insert(window);
    SetInputHint(connection, window, false);
  }
  void Forget(xcb_connection_t* connection, xcb_window_t window) {
    const bool lowered = m_lowered.remove(window);
    if (m_windows.remove(window) || lowered) SetInputHint(connection, window, true);
  }
  // Under a window manager, which manages a window only once it maps: asks it then.
  void StackBelowOnceMapped(QWindow* window, xcb_window_t sibling) {
    m_below.insert(static_cast<xcb_window_t>(window->winId()), Below{window, sibling});
  }

 private:
  struct Below {
    QPointer<QWindow> window;
    xcb_window_t sibling = XCB_NONE;
  };
  QHash<xcb_window_t, Below> m_below;  // to map, then to go just below the window it names
  QSet<xcb_window_t> m_windows;  // to map, told to take no keyboard
  QSet<xcb_window_t> m_lowered;  // mapped, still told so until the loop comes round
};

ModalFocusKeeper* FocusKeeper() {
  static ModalFocusKeeper* keeper = nullptr;
  if (!keeper && XConnection()) {
    keeper = new ModalFocusKeeper;
    qApp->installNativeEventFilter(keeper);
  }
  return keeper;
}

// The window each modal dialog that took the keyboard took it from.
QHash<const QWidget*, QPointer<QWidget>>& KeyboardTakenFrom() {
  static QHash<const QWidget*, QPointer<QWidget>> taken;
  return taken;
}

// The modal dialogs that are open blocking nothing (BlockNothing).
QList<QPointer<QWidget>>& UnblockingModals() {
  static QList<QPointer<QWidget>> modals;
  return modals;
}

bool IsUnblockingModal(const QWidget* window) {
  return std::any_of(UnblockingModals().begin(), UnblockingModals().end(),
                     [window](const QPointer<QWidget>& m) { return m == window; });
}

// The toolkit drops every key and click that goes to a window a modal dialog blocks: a modal dialog that comes
// up without the keyboard while a window of this program has it (a box of a hand-over, a timer or another
// start; a question of a close nobody here made) would take what the operator types there. It shows blocking
// nothing instead (the toolkit takes a window's modality as it maps): in front, asking for attention, answered
// when the operator turns to it, its caller waiting for the answer as for any dialog. So does one that comes up
// while a modal window of this program that was given the keyboard is up (the X server may not have moved it
// there yet): that window keeps what the operator types into it. Where the keyboard is with
// another program or nobody, the dialog blocks the program's windows as it was made to.
void BlockNothing(QWidget* dialog) {
  xcb_connection_t* connection = XConnection();
  if (dialog->windowModality() == Qt::NonModal || !connection) return;
  if (XFocusHolder(connection) != FocusHolder::Ours && !ModalGivenKeyboard()) return;
  dialog->setWindowModality(Qt::NonModal);
  UnblockingModals().removeAll(nullptr);
  UnblockingModals().append(dialog);
}

// Sets whether the window asks for the operator's attention (the urgency flag of its WM_HINTS, which a window
// manager shows): a window that must be seen and was not given the keyboard. Cleared when it gets it.
void SetUrgent(QWidget* window, bool urgent) {
  xcb_connection_t* connection = XConnection();
  if (!connection || !window->testAttribute(Qt::WA_WState_Created)) return;
  constexpr std::uint32_t kUrgency = 1u << 8;
  ChangeHints(connection, static_cast<xcb_window_t>(window->internalWinId()), [urgent](std::uint32_t* hints) {
    if (((hints[0] & kUrgency) != 0) == urgent) return false;
    hints[0] = urgent ? hints[0] | kUrgency : hints[0] & ~kUrgency;
    return true;
  });
}

// A window about to map without the keyboard: neither the window manager (which may give a new window the
// keyboard by a policy of its own) nor the toolkit (for a modal one) gives it the keyboard, also where nobody
// has it.
void KeepKeyboardWhereItIs(QWidget* window) {
  xcb_connection_t* connection = XConnection();
  ModalFocusKeeper* keeper = FocusKeeper();
  if (!connection || !keeper || !window->windowHandle()) return;
  const auto id = static_cast<xcb_window_t>(window->windowHandle()->winId());
  if (!IsMapped(connection, id)) {
    keeper->Keep(connection, id);
  } else {
    keeper->Forget(connection, id);
  }
}

// A window that comes up without the keyboard goes just below the window that has it (the program's own window
// being typed into, or another program's), not in front of it: without a window manager, while the X focus
// follows the pointer, a window on top there would get the keys; under one, the window manager would give it the
// keyboard next when the operator's dialog there closes (it picks the top window, or the one mapped last). A
// window manager places a window as it maps, so it is asked once the window has mapped. In front otherwise, and
// while nobody has the keyboard: nothing would ever bring it up to be answered.
void ComeUpBelowKeyboard(QWidget* window) {
  xcb_connection_t* connection = XConnection();
  ModalFocusKeeper* keeper = FocusKeeper();
  if (!connection || !keeper || !window->windowHandle()) {
    RaiseWithOwnedWindows(window);
    return;
  }
  const bool managed = detail::WindowManagerRuns(connection);
  const bool pointerHasKeys = !managed && detail::XInputFocus(connection) == XCB_INPUT_FOCUS_POINTER_ROOT;
  const xcb_window_t sibling =
      managed || pointerHasKeys ? KeyboardWindow(connection, window) : static_cast<xcb_window_t>(XCB_NONE);
  if (sibling == XCB_NONE) {
    RaiseWithOwnedWindows(window);
    return;
  }
  const auto id = static_cast<xcb_window_t>(window->windowHandle()->winId());
  if (!managed) {
    StackBelow(connection, id, sibling);
  } else if (IsMapped(connection, id)) {
    AskToStackBelow(connection, window->windowHandle(), sibling);
  } else {
    keeper->StackBelowOnceMapped(window->windowHandle(), sibling);
  }
}

// Whether the X focus is on `window` (off the X server: whether it is the toolkit's focus window). The toolkit
// learns of a move only from the event that tells it, which may still be on its way: a click that gave a
// dialog the keyboard without a window manager and answered it.
bool HasXFocus(const QWidget* window) {
  const QWindow* native = window->windowHandle();
  if (!native) return false;
  xcb_connection_t* connection = XConnection();
  if (!connection) return QGuiApplication::focusWindow() == native;
  return detail::XInputFocus(connection) == static_cast<xcb_window_t>(native->winId());
}

// Shows `window` in front and decides, once, whether it gets the keyboard. Called as it shows (before it is
// mapped) or when it is shown again while it shows.
void Front(QWidget* window, bool keyboard) {
  if (QWidget* modal = BlockingModal(window)) {
    // The question that is open stays where it can be answered.
    RaiseWithOwnedWindows(window);
    RaiseWithOwnedWindows(modal);
    return;
  }
  // Under a window manager a window that has the keyboard already lies in front with the windows it owns (it
  // was raised as it got it): nothing is asked again. A window manager may take a raise or an activation of
  // a dialog in front of it, which came up without the keyboard, as the operator's turn to it (xfwm4 does).
  xcb_connection_t* connection = XConnection();
  if (keyboard && connection && detail::WindowManagerRuns(connection) && HasXFocus(window)) {
    LetTakeKeyboard(window);
    return;
  }
  if (keyboard || window->isActiveWindow()) RaiseWithOwnedWindows(window);
  if (keyboard) {
    if (QApplication::activeWindow() != window) {
      KeyboardTakenFrom().insert(window, QApplication::activeWindow());
    }
    LetTakeKeyboard(window);
    window->activateWindow();
    return;
  }
  KeyboardTakenFrom().remove(window);
  if (window->isActiveWindow()) return;
  // A dialog of its own has the keyboard (the window's work for what the operator did there): it stays beneath
  // it and asks for nothing. Raised, it would be the window manager's cue to give it the keyboard (xfwm4).
  const QWidget* active = QApplication::activeWindow();
  if (active && active != window && OwnedBy(active, window)) return;
  ComeUpBelowKeyboard(window);
  SetUrgent(window, true);
  KeepKeyboardWhereItIs(window);
}

// Under a window manager, asks it to give `window` the keyboard from `from`, with the time of the operator's
// latest input here: a window manager that keeps the keyboard from programs the operator did not use last
// takes a request without a time for none.
void AskWindowManagerToActivate(xcb_connection_t* connection, const QWidget* window, const QWidget* from) {
  static const xcb_atom_t active = detail::AtomNamed(connection, "_NET_ACTIVE_WINDOW");
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  xcb_client_message_event_t event{};
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = static_cast<xcb_window_t>(window->windowHandle()->winId());
  event.type = active;
  event.data.data32[0] = 1;  // from an application
  event.data.data32[1] = LatestInputTime();
  event.data.data32[2] = from && from->windowHandle() ? static_cast<xcb_window_t>(from->windowHandle()->winId()) : 0;
  xcb_send_event(connection, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                 reinterpret_cast<const char*>(&event));
  xcb_flush(connection);
}

// Under a window manager, moves the X focus from this program's `dialog`, which has it, to `window` at once: a
// window manager notes a move only from the event the X server sends it, and one that sees the window with
// the keyboard unmap first gives the keyboard to a window of its own choosing (openbox: the one mapped last
// without it, another program's start). A move with the time of the operator's latest input is refused where
// the window manager moved the focus later (to the dialog, with the server's time): the dialog still has it
// then, and nobody else had it since, so it moves at the server's time. The window manager is asked too, so
// that it takes the window for the active one; it never has to be waited for.
void MoveXFocus(xcb_connection_t* connection, QWidget* window, const QWidget* dialog) {
  const auto id = static_cast<xcb_window_t>(window->windowHandle()->winId());
  for (const std::uint32_t time : {LatestInputTime(), static_cast<std::uint32_t>(XCB_CURRENT_TIME)}) {
    // A window that cannot take it (not viewable) answers with an error, which is no fault to report.
    std::free(xcb_request_check(connection, xcb_set_input_focus_checked(connection, XCB_INPUT_FOCUS_PARENT, id, time)));
    if (!HasXFocus(dialog)) break;
  }
  AskWindowManagerToActivate(connection, window, dialog);
}

// The window a dialog that goes gives the keyboard back to: the one the operator turned to it from, where
// he typed (a field of a dialog, not only the dialog's owner); the toolkit's active window when it has not
// yet learnt that the dialog has the keyboard; else the dialog's owner.
QWidget* KeyboardGoesBackTo(QWidget* dialog, QWidget* from) {
  if (from && from->isVisible()) return from;
  QWidget* active = QApplication::activeWindow();
  if (active && active != dialog && active->isVisible() && !OwnedBy(active, dialog)) return active;
  return dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
}

// A dialog, request or box that has the keyboard as it goes (modal or modeless, whether it took the keyboard
// as it showed or the operator turned to it) gives it back to the window it came from; without a window
// manager nobody else does, and the keys would go wherever the pointer rests. Called before the dialog
// unmaps (see MoveXFocus).
void GiveKeyboardBack(QWidget* dialog) {
  // Held windows (the display went) go nowhere and take nothing.
  if (WindowsHeld()) return;
  const QPointer<QWidget> from = KeyboardTakenFrom().take(dialog);
  UnblockingModals().removeAll(dialog);
  if (!HasXFocus(dialog)) return;
  QWidget* back = KeyboardGoesBackTo(dialog, from);
  if (!back || !back->isVisible() || back == dialog || !back->windowHandle() || !TakesKeyboardBack(back)) return;
  LetTakeKeyboard(back);
  xcb_connection_t* connection = XConnection();
  if (connection && detail::WindowManagerRuns(connection)) {
    MoveXFocus(connection, back, dialog);
  } else {
    back->activateWindow();
  }
}

// The toolkit tells a window goes (visibleChanged) before it unmaps it, and the hide event only after: the
// keyboard goes back there, ahead of the unmap. Once for each native window.
void GiveKeyboardBackAsItGoes(QWidget* dialog) {
  QWindow* native = dialog->windowHandle();
  if (!native || native->property("corvaneGivesKeyboardBack").toBool()) return;
  native->setProperty("corvaneGivesKeyboardBack", true);
  QObject::connect(native, &QWindow::visibleChanged, dialog, [dialog = QPointer<QWidget>(dialog)](bool visible) {
    if (!visible && dialog) GiveKeyboardBack(dialog);
  });
}

// A test's stand-in for a dialog whose set-up takes long (a busy machine): while CORVANE_TEST_HOLD_DIALOG names
// a file that exists (the test makes it a named pipe), the next dialog that shows reads it to its end first
// and removes it, the program doing nothing else meanwhile. The test holds the dialog for as long as it keeps
// the pipe open.
void HoldForTest() {
  const QString hold = HoldPipe("");
  if (hold.isEmpty()) return;
  QFile pipe(hold);
  if (pipe.open(QIODevice::ReadOnly)) pipe.readAll();
  QFile::remove(pipe.fileName());
}

// Sees every window that shows, goes or gets the keyboard; only dialogs are brought to the front.
class DialogRaiser : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    if (!object->isWidgetType() || WindowsHeld()) return false;
    auto* widget = static_cast<QWidget*>(object);
    if (event->type() == QEvent::WindowDeactivate && widget->isWindow()) {
      m_lastActive = widget;
      return false;
    }
    if (event->type() == QEvent::WindowActivate && widget->isWindow()) {
      if (widget != m_hidWithKeyboard) m_hidWithKeyboard = nullptr;
      // A window manager gives the keyboard of a window that hides to show again at once (full screen on and
      // off) to a window of its choosing meanwhile, a dialog of that window (openbox): the operator did not
      // turn to it, and it still asks for attention.
      if (m_backWithKeyboard && widget != m_backWithKeyboard && OwnedBy(widget, m_backWithKeyboard)) return false;
      SetUrgent(widget, false);
      // A window manager puts a window that maps again on top: the dialogs it owns come up in front of it again.
      if (widget == m_backWithKeyboard) {
        m_backWithKeyboard = nullptr;
        if (xcb_connection_t* connection = XConnection()) {
          widget->raise();
          RaiseOwnedWindowsBelow(connection, widget);
        } else {
          RaiseWithOwnedWindows(widget);
        }
      }
      // The operator turned to a dialog (one that blocks nothing, or a modeless one): the keyboard goes back
      // where it was once it is answered.
      if (IsDialogWindow(widget) && m_lastActive && m_lastActive != widget && !KeyboardTakenFrom().contains(widget)) {
        KeyboardTakenFrom().insert(widget, m_lastActive);
      }
      return false;
    }
    if (event->type() == QEvent::Hide && IsDialogWindow(widget)) {
      // Given back already as its native window went (GiveKeyboardBackAsItGoes); this one when it had none.
      if (KeyboardTakenFrom().contains(widget) || IsUnblockingModal(widget)) GiveKeyboardBack(widget);
      return false;
    }
    // A window that hides with the keyboard to show again at once (full screen on and off) keeps it, unless
    // another window of the program got it meanwhile.
    if (event->type() == QEvent::Hide && widget->isWindow() && !event->spontaneous()) {
      const QWindow* focus = QGuiApplication::focusWindow();
      if (focus && focus == widget->windowHandle()) m_hidWithKeyboard = widget;
      return false;
    }
    if (event->type() != QEvent::Show || !widget->isWindow()) return false;
    if (!IsDialogWindow(widget)) {
      // Any other window (a window of a start, a tool's window) maps with the keyboard only by the same rule,
      // and gets it then also where no window manager gives it; else a window manager does not give it one
      // either, and a main window comes up in front asking for attention. A notice never takes it.
      const Qt::WindowType type = widget->windowType();
      if ((type == Qt::Window || type == Qt::Tool) && !NeverTakesKeyboard(widget)) {
        const bool keyboard = widget == m_hidWithKeyboard || TakesKeyboardAsItShows(widget);
        if (widget == m_hidWithKeyboard) m_backWithKeyboard = widget;
        m_hidWithKeyboard = nullptr;
        SetMapsWithKeyboard(widget, keyboard);
        if (keyboard) {
          LetTakeKeyboard(widget);
          // A modal window that is up (the close's question of this very window, asked while its start ran)
          // keeps the keyboard: it answers a later input than the start.
          QWidget* modal = QApplication::activeModalWidget();
          if (!modal || modal == widget) widget->activateWindow();
        } else {
          if (type == Qt::Window) {
            ComeUpBelowKeyboard(widget);
            SetUrgent(widget, true);
          }
          KeepKeyboardWhereItIs(widget);
        }
      }
      return false;
    }
    HoldForTest();
    GiveKeyboardBackAsItGoes(widget);
    // Decided before it is mapped: it maps in front, with the keyboard or without it.
    const bool keyboard = TakesKeyboardAsItShows(widget);
    if (!keyboard) BlockNothing(widget);
    SetMapsWithKeyboard(widget, keyboard);
    Front(widget, keyboard);
    return false;
  }

 private:
  QPointer<QWidget> m_lastActive;  // the window that had the keyboard last
  QPointer<QWidget> m_hidWithKeyboard;  // a window hidden while it had the keyboard, until it shows again
  QPointer<QWidget> m_backWithKeyboard;  // that window shown again, until it has the keyboard again
};

}  // namespace

void EnsureDialogsInFront() {
  static QPointer<DialogRaiser> raiser;
  if (raiser || !QCoreApplication::instance()) return;
  NoteStart();
  raiser = new DialogRaiser(QCoreApplication::instance());
  QCoreApplication::instance()->installEventFilter(raiser);
}

bool IsDialogWindow(const QWidget* widget) {
  if (!widget || !widget->isWindow()) return false;
  const Qt::WindowType type = widget->windowType();
  return type == Qt::Dialog || type == Qt::Sheet;
}

bool TakesKeyboardAsItShows(const QWidget* window) {
  if (!window) return false;
  // A window that has the keyboard keeps it as it is shown again.
  const QWindow* focus = QGuiApplication::focusWindow();
  if (focus && focus == window->windowHandle()) return true;
  return TakesKeyboard(window, CurrentCause());
}

void MapsWithKeyboard(QWidget* window, bool keyboard) {
  if (window) SetMapsWithKeyboard(window, keyboard);
}

void BringDialogToFront(QWidget* dialog) {
  if (!dialog || !dialog->isWindow()) return;
  Front(dialog, TakesKeyboardAsItShows(dialog));
}

void Activate(QWidget* window) {
  if (!window) return;
  window = window->window();
  Front(window, TakesKeyboardAsItShows(window));
}

void AskForAttention(QWidget* window) {
  if (!window || !window->isVisible()) return;
  window = window->window();
  RaiseWithOwnedWindows(window);
  if (!window->isActiveWindow()) SetUrgent(window, true);
}

void LetTakeKeyboard(QWidget* window) {
  xcb_connection_t* connection = XConnection();
  ModalFocusKeeper* keeper = FocusKeeper();
  if (!window || !connection || !keeper || !window->testAttribute(Qt::WA_WState_Created)) return;
  keeper->Forget(connection, static_cast<xcb_window_t>(window->internalWinId()));
}

}  // namespace platform::ui
