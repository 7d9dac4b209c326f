#include "platform/ui/KeptCloses.h"

#include "platform/trace/Trace.h"
#include "platform/ui/WidgetBridge.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/WindowStacking.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QThread>
#include <QTimerEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace platform::ui {
namespace {

constexpr int kRetryMs = 50;

// The direct child of `object` of type T (the bridge declares no meta-object of its own, so no findChild).
template <typename T>
T* ChildOf(const QObject* object) {
  for (QObject* child : object->children()) {
    if (auto* found = dynamic_cast<T*>(child)) return found;
  }
  return nullptr;
}

bool OwnedBy(const QWidget* window, const QWidget* owner) {
  for (const QWidget* w = window; w; w = w->parentWidget()) {
    if (w == owner) return true;
  }
  return false;
}

// The modal window that keeps the toolkit from handing `window` a close, if any (all our modal windows are
// application-modal: any other open one blocks it).
QWidget* BlockingModal(const QWidget* window) {
  QWidget* modal = QApplication::activeModalWidget();
  return modal && !OwnedBy(window, modal) ? modal : nullptr;
}

CString Named(const QWidget* window) {
  return CString::Formatted(u"\"%s\" (0x%x)", CString(window->windowTitle()),
                            static_cast<unsigned>(window->internalWinId()));
}

struct Keeper {
  QPointer<QWidget> window;
  bool always = false;  // KeepClosesOf's window; else kept for one close a modal window would have dropped
  bool kept = false;    // a close waits to be acted on
  int asking = 0;       // its question is open
};

// Windows whose closes are kept until they can act on them, and other windows whose close a modal window
// would have dropped (kept until it has gone).
std::vector<Keeper>& Keepers() {
  static std::vector<Keeper> keepers;
  return keepers;
}

Keeper* KeeperOf(const QWidget* window) {
  for (Keeper& k : Keepers()) {
    if (k.window == window) return &k;
  }
  return nullptr;
}

// A kept window acts on a close from the program's message loop itself, never from inside a dialog's or a
// menu's loop nor from a step of the start (no loop at all): its end must not pull it from under such a step.
// Another window gets its close once no modal window blocks it.
bool CanAct(const QWidget* window, bool always) {
  return (!always || QThread::currentThread()->loopLevel() == 1) && !BlockingModal(window);
}

void DeliverKept();

// The kept closes are looked at again from the loop: at once, and then every few ticks while one waits.
QPointer<QTimer>& DeliveryTimer() {
  static QPointer<QTimer> timer;
  return timer;
}

void ScheduleDelivery(bool retry = false) {
  QPointer<QTimer>& timer = DeliveryTimer();
  if (!timer) {
    timer = new QTimer(QCoreApplication::instance());
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, [] { DeliverKept(); });
  }
  if (!timer->isActive()) timer->start(retry ? kRetryMs : 0);
}

// Each kept close whose window can act now reaches it as its title bar's close would.
void DeliverKept() {
  bool waiting = false;
  for (std::size_t i = 0; i < Keepers().size(); ++i) {
    Keeper& k = Keepers()[i];
    if (!k.kept) continue;
    if (!k.window) {
      k.kept = false;
      continue;
    }
    if (!CanAct(k.window, k.always)) {
      waiting = true;
      continue;
    }
    k.kept = false;
    QPointer<QWidget> window = k.window;
    auto* bridge = ChildOf<CWidgetBridge>(window);
    TRACE(u"The kept close goes to window %s\n", Named(window));
    if (bridge && bridge->Handle()) {
      ::SendMessage(bridge->Handle(), WM_CLOSE, 0, 0);
    } else {
      window->close();
    }
    // The handler may have run a loop that changed the list: the rest on the next tick.
    waiting = true;
    break;
  }
  Keepers().erase(std::remove_if(Keepers().begin(), Keepers().end(), [](const Keeper& k) { return !k.window || (!k.always && !k.kept); }),
                  Keepers().end());
  if (waiting) ScheduleDelivery(true);
}

// The top-level window of this program with this id; null when there is none (any more).
QWidget* WindowWithId(xcb_window_t id) {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->testAttribute(Qt::WA_WState_Created) && widget->internalWinId() == id) return widget;
  }
  return nullptr;
}

// A close for the window with this id, before the toolkit sees it. True: it is taken here.
bool OnCloseRequested(xcb_window_t id) {
  QWidget* target = WindowWithId(id);
  if (!target) {
    TRACE(u"A close of X window 0x%x, which is no window of this program (any more), changes nothing\n",
          static_cast<unsigned>(id));
    return false;
  }
  QWidget* modal = BlockingModal(target);
  if (Keeper* k = KeeperOf(target)) {
    if (k->asking) {
      TRACE(u"A close of window %s changes nothing: its question is open\n", Named(target));
    } else if (k->kept) {
      TRACE(u"A close of window %s changes nothing: a close of it waits already\n", Named(target));
    } else if (CanAct(target, k->always)) {
      k->kept = true;
      TRACE(u"A close of window %s arrived; the window acts on it at once\n", Named(target));
    } else {
      k->kept = true;
      TRACE(u"A close of window %s arrived; it is kept until %s\n", Named(target),
            modal ? CString(u"\"") + CString(modal->windowTitle()) + CString(u"\" has gone")
                  : CString(u"the window's step is over"));
    }
    // Acted on from the loop (at once when it can), never inside the toolkit's handling of the event.
    if (k->kept) ScheduleDelivery();
    return true;
  }
  if (!modal) {
    TRACE(u"A close of window %s goes to the window\n", Named(target));
    return false;
  }
  if (!ChildOf<CWidgetBridge>(target) && target->windowType() == Qt::Window && !target->isModal()) {
    // A plain window without a procedure of its own (a notice) asks nothing: it goes now, as it would
    // without the dialog.
    TRACE(u"A close of window %s arrived while \"%s\" is open; the window closes\n", Named(target),
          CString(modal->windowTitle()));
    QPointer<QWidget> window = target;
    QTimer::singleShot(0, target, [window] {
      if (window) window->close();
    });
    return true;
  }
  TRACE(u"A close of window %s arrived; it is kept until \"%s\" has gone\n", Named(target),
        CString(modal->windowTitle()));
  Keepers().push_back(Keeper{target, false, true, 0});
  ScheduleDelivery();
  return true;
}

xcb_atom_t InternAtom(xcb_connection_t* connection, const char* name) {
  const xcb_intern_atom_cookie_t cookie =
      xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name);
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
  if (!reply) return XCB_ATOM_NONE;
  const xcb_atom_t atom = reply->atom;
  std::free(reply);
  return atom;
}

// Sees each WM_DELETE_WINDOW the X server brings before the toolkit handles it.
class CloseRequestWatcher : public QAbstractNativeEventFilter {
 public:
  CloseRequestWatcher(xcb_atom_t protocols, xcb_atom_t deleteWindow)
      : m_protocols(protocols), m_deleteWindow(deleteWindow) {}

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
    if (eventType != "xcb_generic_event_t" || !message) return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE) return false;
    const auto* client = reinterpret_cast<const xcb_client_message_event_t*>(event);
    if (client->format != 32 || client->type != m_protocols || client->data.data32[0] != m_deleteWindow) return false;
    return OnCloseRequested(client->window);
  }

 private:
  xcb_atom_t m_protocols;
  xcb_atom_t m_deleteWindow;
};

xcb_connection_t* Connection() {
  auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  auto* x11 = app ? app->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->connection() : nullptr;
}

// The property's values of type WINDOW (empty when it has none).
std::vector<xcb_window_t> WindowsOf(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property) {
  std::vector<xcb_window_t> windows;
  xcb_get_property_reply_t* reply =
      xcb_get_property_reply(c, xcb_get_property(c, 0, window, property, XCB_ATOM_WINDOW, 0, 8192), nullptr);
  if (!reply) return windows;
  if (reply->format == 32) {
    const auto* values = static_cast<const xcb_window_t*>(xcb_get_property_value(reply));
    windows.assign(values, values + xcb_get_property_value_length(reply) / 4);
  }
  std::free(reply);
  return windows;
}

// The window's class (WM_CLASS: instance and class name), which every window of a program carries; empty when
// it has none.
std::string ClassOf(xcb_connection_t* c, xcb_window_t window) {
  std::string name;
  xcb_get_property_reply_t* reply =
      xcb_get_property_reply(c, xcb_get_property(c, 0, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 256), nullptr);
  if (!reply) return name;
  if (reply->format == 8) {
    name.assign(static_cast<const char*>(xcb_get_property_value(reply)),
                static_cast<std::size_t>(xcb_get_property_value_length(reply)));
  }
  std::free(reply);
  return name;
}

// Whether a main window of this program (mapped, of any of its starts: its class is the question's; no dialog:
// it names no window it belongs to) that shows no dialog of its own lies above the window with this id. (A
// window manager raises a dialog's main window with it: another question's window is left alone. A window of
// another program lies there because the operator put it there.) The stacking is the window manager's list of
// its clients when one runs, else the screen's own order of its top-level windows.
bool CoveredByMainWindow(xcb_window_t id) {
  xcb_connection_t* c = Connection();
  if (!c) return false;
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  static const xcb_atom_t wmCheck = InternAtom(c, "_NET_SUPPORTING_WM_CHECK");
  static const xcb_atom_t wmStacking = InternAtom(c, "_NET_CLIENT_LIST_STACKING");
  std::vector<xcb_window_t> stack;
  if (!WindowsOf(c, root, wmCheck).empty()) {
    stack = WindowsOf(c, root, wmStacking);
  } else if (xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr)) {
    const xcb_window_t* children = xcb_query_tree_children(tree);
    stack.assign(children, children + xcb_query_tree_children_length(tree));
    std::free(tree);
  }
  const auto at = std::find(stack.begin(), stack.end(), id);
  if (at == stack.end()) return false;
  const std::string ours = ClassOf(c, id);
  std::vector<xcb_window_t> mains;    // the shown main windows above it
  std::vector<xcb_window_t> owners;   // the windows a shown dialog belongs to
  for (auto w = stack.begin(); w != stack.end(); ++w) {
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, *w), nullptr);
    if (!attributes) continue;
    const bool shown = attributes->map_state == XCB_MAP_STATE_VIEWABLE && !attributes->override_redirect;
    std::free(attributes);
    if (!shown) continue;
    const std::vector<xcb_window_t> owner = WindowsOf(c, *w, XCB_ATOM_WM_TRANSIENT_FOR);
    if (!owner.empty()) owners.push_back(owner.front());
    if (owner.empty() && w > at && ClassOf(c, *w) == ours) mains.push_back(*w);
  }
  return std::any_of(mains.begin(), mains.end(), [&](xcb_window_t main) {
    return std::find(owners.begin(), owners.end(), main) == owners.end();
  });
}

// Asks a running window manager to raise the window and give it the keyboard, as the operator's own request
// (the close was theirs): a request in the program's own name may be refused while another window was used
// last. False when no window manager runs.
bool AskWindowManagerToActivate(xcb_window_t id) {
  xcb_connection_t* c = Connection();
  if (!c) return false;
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  static const xcb_atom_t wmCheck = InternAtom(c, "_NET_SUPPORTING_WM_CHECK");
  static const xcb_atom_t activeWindow = InternAtom(c, "_NET_ACTIVE_WINDOW");
  if (WindowsOf(c, root, wmCheck).empty()) return false;
  xcb_client_message_event_t event = {};
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = id;
  event.type = activeWindow;
  event.data.data32[0] = 2;  // the user's request
  event.data.data32[1] = XCB_CURRENT_TIME;
  xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                 reinterpret_cast<const char*>(&event));
  xcb_flush(c);
  return true;
}

// Brings the question up in front with the keyboard once it is on the screen, and keeps it there for a
// while: other windows' starts (of this program's other windows too) raise their main windows meanwhile,
// which would bury it. Dialogs are left where they are, so that two questions never take turns.
class QuestionRaiser : public QObject {
 public:
  explicit QuestionRaiser(QWidget* window) : QObject(QCoreApplication::instance()), m_window(window) {
    QCoreApplication::instance()->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::WindowDeactivate && m_shown.isValid() && watched == m_question) {
      // Another window took the keyboard: a main window that came up over it is not left there.
      GuardFront();
      return false;
    }
    if (event->type() == QEvent::Show && watched->isWidgetType() && !m_question) {
      auto* widget = static_cast<QWidget*>(watched);
      if (widget->isWindow() && widget != m_window && widget->isModal()) {
        m_question = widget;
        widget->raise();
      }
    }
    if (event->type() == QEvent::Expose && m_question && !m_shown.isValid() &&
        watched == m_question->windowHandle() && m_question->windowHandle()->isExposed()) {
      // Mapped now: raised above what came meanwhile, and given the keyboard.
      m_shown.start();
      BringToFront();
      TRACE(u"The question about a close of window %s is in front\n",
            m_window ? Named(m_window) : CString(u"(gone)"));
      startTimer(kGuardTickMs);
    }
    return false;
  }

  void timerEvent(QTimerEvent* event) override {
    if (!m_question || !m_question->isVisible() || m_shown.elapsed() > kGuardMs) {
      killTimer(event->timerId());
      return;
    }
    GuardFront();
  }

 private:
  static constexpr int kGuardTickMs = 50;

  void GuardFront() {
    if (!m_question || !m_question->isVisible() || m_shown.elapsed() > kGuardMs) return;
    if (!CoveredByMainWindow(static_cast<xcb_window_t>(m_question->internalWinId()))) return;
    TRACE(u"The question about a close of window %s was covered; it is brought to the front again\n",
          m_window ? Named(m_window) : CString(u"(gone)"));
    BringToFront();
  }

  static constexpr qint64 kGuardMs = 15000;

  void BringToFront() {
    m_question->raise();
    LetTakeKeyboard(m_question);
    if (!AskWindowManagerToActivate(static_cast<xcb_window_t>(m_question->internalWinId()))) {
      m_question->activateWindow();
    }
  }

  QPointer<QWidget> m_window;
  QPointer<QWidget> m_question;
  QElapsedTimer m_shown;
};

}  // namespace

void WatchCloses() {
  static bool tried = false;
  if (tried) return;
  auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  if (!app || QGuiApplication::platformName() != QLatin1String("xcb")) return;
  tried = true;
  auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
  if (!connection) return;
  const xcb_atom_t protocols = InternAtom(connection, "WM_PROTOCOLS");
  const xcb_atom_t deleteWindow = InternAtom(connection, "WM_DELETE_WINDOW");
  if (protocols == XCB_ATOM_NONE || deleteWindow == XCB_ATOM_NONE) return;
  static CloseRequestWatcher watcher(protocols, deleteWindow);
  app->installNativeEventFilter(&watcher);
}

void KeepClosesOf(QWidget* window) {
  if (!window) return;
  window = window->window();
  WatchCloses();
  if (Keeper* k = KeeperOf(window)) {
    k->always = true;
  } else {
    Keepers().push_back(Keeper{window, true, false, 0});
  }
}

CloseQuestion::CloseQuestion(QWidget* window) : m_window(window ? window->window() : nullptr) {
  if (Keeper* k = KeeperOf(m_window)) ++k->asking;
  if (QCoreApplication::instance()) m_raiser = new QuestionRaiser(m_window);
}

CloseQuestion::~CloseQuestion() {
  if (Keeper* k = KeeperOf(m_window)) --k->asking;
  if (m_raiser) m_raiser->deleteLater();
}

}  // namespace platform::ui
