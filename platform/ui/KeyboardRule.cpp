#include "platform/ui/KeyboardRule.h"

#include "platform/trace/Trace.h"
#include "platform/ui/InputApplication.h"
#include "platform/ui/WindowFront.h"
#include "platform/ui/XKeyboardFacts.h"

#include <QApplication>
#include <QByteArray>
#include <QEvent>
#include <QFile>
#include <QGuiApplication>
#include <QInputEvent>
#include <QPointer>
#include <QThread>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace platform::ui {

// ---------------------------------------------------------------------------------------------------------
// The X server's facts

namespace detail {

xcb_connection_t* XConnection() {
  auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  if (!app || QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
  auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
  // A broken connection (the X server went) is none: nothing is sent on it any more.
  return connection && xcb_connection_has_error(connection) == 0 ? connection : nullptr;
}

bool IsOurs(xcb_window_t id) {
  for (QWindow* window : QGuiApplication::allWindows()) {
    if (window->handle() && window->winId() == id) return true;
  }
  return false;
}

xcb_atom_t AtomNamed(xcb_connection_t* connection, const char* name) {
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
  const xcb_atom_t atom = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
  std::free(reply);
  return atom;
}

namespace {

// The single 32-bit value of the window's property, if it has one of that type. A window that is gone has none
// (the error is the answer, not a fault to report).
bool Value32(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property, xcb_atom_t type,
             std::uint32_t* value) {
  xcb_generic_error_t* error = nullptr;
  xcb_get_property_reply_t* reply =
      xcb_get_property_reply(connection, xcb_get_property(connection, 0, window, property, type, 0, 1), &error);
  const bool found = reply && reply->format == 32 && reply->type == type && xcb_get_property_value_length(reply) >= 4;
  if (found) std::memcpy(value, xcb_get_property_value(reply), 4);
  std::free(reply);
  std::free(error);
  return found;
}

// The clients a running window manager lists (_NET_CLIENT_LIST); none when none runs.
std::vector<xcb_window_t> WindowManagerClients(xcb_connection_t* connection) {
  static const xcb_atom_t list = AtomNamed(connection, "_NET_CLIENT_LIST");
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  std::vector<xcb_window_t> clients;
  if (!WindowManagerRuns(connection)) return clients;
  xcb_get_property_reply_t* reply =
      xcb_get_property_reply(connection, xcb_get_property(connection, 0, root, list, XCB_ATOM_WINDOW, 0, 8192), nullptr);
  if (reply && reply->format == 32) {
    const auto* values = static_cast<const xcb_window_t*>(xcb_get_property_value(reply));
    clients.assign(values, values + xcb_get_property_value_length(reply) / 4);
  }
  std::free(reply);
  return clients;
}

}  // namespace

bool WindowManagerRuns(xcb_connection_t* connection) {
  static const xcb_atom_t check = AtomNamed(connection, "_NET_SUPPORTING_WM_CHECK");
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  // A window manager that ended leaves the root window naming its check window; the window, which names
  // itself while the window manager lives, went with it.
  std::uint32_t manager = 0;
  std::uint32_t itself = 0;
  return Value32(connection, root, check, XCB_ATOM_WINDOW, &manager) &&
         Value32(connection, manager, check, XCB_ATOM_WINDOW, &itself) && itself == manager;
}

bool WindowManagerSupports(xcb_connection_t* connection, const char* name) {
  static const xcb_atom_t supportedAtom = AtomNamed(connection, "_NET_SUPPORTED");
  const xcb_atom_t wanted = AtomNamed(connection, name);
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  if (!WindowManagerRuns(connection)) return false;
  xcb_get_property_reply_t* reply = xcb_get_property_reply(
      connection, xcb_get_property(connection, 0, root, supportedAtom, XCB_ATOM_ATOM, 0, 4096), nullptr);
  bool supported = false;
  if (reply && reply->format == 32) {
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
    supported = std::find(atoms, atoms + xcb_get_property_value_length(reply) / 4, wanted) !=
                atoms + xcb_get_property_value_length(reply) / 4;
  }
  std::free(reply);
  return supported;
}

xcb_window_t XInputFocus(xcb_connection_t* connection) {
  xcb_get_input_focus_reply_t* reply = xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr);
  const xcb_window_t focus = reply ? reply->focus : static_cast<xcb_window_t>(XCB_NONE);
  std::free(reply);
  return focus;
}

namespace {

// The innermost window under the pointer: the one that gets the keys while the focus is PointerRoot. None when
// the pointer rests on the root (or on another screen).
xcb_window_t WindowUnderPointer(xcb_connection_t* connection) {
  xcb_window_t w = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  const xcb_window_t root = w;
  for (int depth = 0; depth < 16; ++depth) {
    xcb_query_pointer_reply_t* reply = xcb_query_pointer_reply(connection, xcb_query_pointer(connection, w), nullptr);
    const xcb_window_t child = reply && reply->same_screen ? reply->child : static_cast<xcb_window_t>(XCB_NONE);
    std::free(reply);
    if (child == XCB_NONE) break;
    w = child;
  }
  return w == root ? static_cast<xcb_window_t>(XCB_NONE) : w;
}

}  // namespace

xcb_window_t ManagedWindowOf(xcb_connection_t* connection, xcb_window_t window) {
  const std::vector<xcb_window_t> clients = WindowManagerClients(connection);
  for (int depth = 0; depth < 16 && window != XCB_NONE && !clients.empty(); ++depth) {
    if (std::find(clients.begin(), clients.end(), window) != clients.end()) return window;
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr);
    if (!tree) break;
    window = tree->parent == tree->root ? static_cast<xcb_window_t>(XCB_NONE) : tree->parent;
    std::free(tree);
  }
  return XCB_NONE;
}

FocusHolder XFocusHolder(xcb_connection_t* connection, xcb_window_t* focus) {
  xcb_window_t held = XInputFocus(connection);
  // While the focus is PointerRoot (the X server's own until a client sets one) the window under the pointer
  // gets the keys: its client has the keyboard as much as one that set the focus.
  if (held == XCB_INPUT_FOCUS_POINTER_ROOT) held = WindowUnderPointer(connection);
  if (focus) *focus = held;
  if (held == XCB_NONE || held == XCB_INPUT_FOCUS_POINTER_ROOT) return FocusHolder::Nobody;
  // The window that has it, or a window it lies in, may be ours.
  xcb_window_t w = held;
  for (int depth = 0; depth < 16 && w != XCB_NONE; ++depth) {
    if (IsOurs(w)) return FocusHolder::Ours;
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, w), nullptr);
    if (!tree) break;
    const xcb_window_t parent = tree->parent;
    const bool isRoot = tree->root == w;
    std::free(tree);
    if (isRoot) {
      if (w == held) return FocusHolder::Nobody;
      break;
    }
    w = parent;
  }
  xcb_get_window_attributes_reply_t* attributes =
      xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, held), nullptr);
  const bool shown = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
  std::free(attributes);
  if (!shown) return FocusHolder::Nobody;
  // A window manager keeps the focus on a window of its own while none of its clients has it (also while it
  // has none).
  if (!WindowManagerRuns(connection)) return FocusHolder::Other;
  const std::vector<xcb_window_t> clients = WindowManagerClients(connection);
  for (w = held; w != XCB_NONE;) {
    if (std::find(clients.begin(), clients.end(), w) != clients.end()) return FocusHolder::Other;
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, w), nullptr);
    if (!tree) break;
    w = tree->parent == tree->root ? XCB_NONE : tree->parent;
    std::free(tree);
  }
  return FocusHolder::Nobody;
}

bool UserTimeOf(xcb_connection_t* connection, xcb_window_t window, std::uint32_t* time) {
  static const xcb_atom_t userTime = AtomNamed(connection, "_NET_WM_USER_TIME");
  static const xcb_atom_t userTimeWindow = AtomNamed(connection, "_NET_WM_USER_TIME_WINDOW");
  // The focus may be on a window inside the top-level one that tells it (under a window manager, inside its
  // frame too): each window up to the root is asked.
  xcb_window_t w = window;
  for (int depth = 0; depth < 16 && w != XCB_NONE; ++depth) {
    std::uint32_t timeWindow = 0;
    if (Value32(connection, w, userTimeWindow, XCB_ATOM_WINDOW, &timeWindow) &&
        Value32(connection, timeWindow, userTime, XCB_ATOM_CARDINAL, time)) {
      return true;
    }
    if (Value32(connection, w, userTime, XCB_ATOM_CARDINAL, time)) return true;
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, w), nullptr);
    if (!tree) return false;
    const bool isRoot = tree->root == w || tree->parent == tree->root;
    w = tree->parent;
    std::free(tree);
    if (isRoot) return false;
  }
  return false;
}

// The X server's time now: the time of a property change on a window of a connection of its own (the
// toolkit's connection hands its events to the toolkit); 0 when it cannot tell.
std::uint32_t XServerNow() {
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  std::uint32_t now = 0;
  if (xcb_connection_has_error(connection) == 0) {
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const xcb_window_t window = xcb_generate_id(connection);
    const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(connection, 0, window, root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT,
                      XCB_CW_EVENT_MASK, &events);
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0, "");
    xcb_flush(connection);
    while (xcb_generic_event_t* event = xcb_wait_for_event(connection)) {
      const bool told = (event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY;
      if (told) now = reinterpret_cast<xcb_property_notify_event_t*>(event)->time;
      std::free(event);
      if (told) break;
    }
  }
  xcb_disconnect(connection);
  return now;
}

}  // namespace detail

namespace {

using detail::FocusHolder;

bool OnUiThread() {
  const QCoreApplication* app = QCoreApplication::instance();
  return app && QThread::currentThread() == app->thread();
}

int LoopLevel() { return QThread::currentThread()->loopLevel(); }

// This program's record of facts, in the order they came: operator inputs, the keyboard leaving its windows.
struct Record {
  std::uint64_t order = 0;           // the last fact's place
  InputCause latest;                 // the operator's latest input in this program
  std::uint64_t focusLeft = 0;       // the place of the last time the keyboard left this program's windows
  InputCause start;
  bool startOver = false;            // the program's message loop runs
};
Record g_record;

// The causes put in force, innermost last, each with the loop level it was put in force at.
struct InForce {
  InputCause cause;
  int level;
};
std::vector<InForce>& Scopes() {
  static std::vector<InForce> scopes;
  return scopes;
}

std::uintptr_t FamilyOf(const QWidget* widget) {
  if (!widget) return 0;
  const QWidget* w = widget->window();
  while (w->parentWidget()) w = w->parentWidget()->window();
  return reinterpret_cast<std::uintptr_t>(w);
}

// The keyboard left the program when the toolkit's focus window goes to none (a change between the program's
// own windows goes from one to the other).
void WatchFocusLeaving() {
  static bool watching = false;
  auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  if (watching || !app) return;
  watching = true;
  QObject::connect(app, &QGuiApplication::focusWindowChanged, app, [](QWindow* now) {
    if (!now) g_record.focusLeft = ++g_record.order;
  });
}

// The launch's time, as a launcher that follows the startup-notification convention tells it: the _TIME of
// DESKTOP_STARTUP_ID in the environment the program was started with (the toolkit removes the variable).
std::uint32_t LaunchTime() {
  QFile environ(QStringLiteral("/proc/self/environ"));
  if (!environ.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& entry : environ.readAll().split('\0')) {
    if (!entry.startsWith("DESKTOP_STARTUP_ID=")) continue;
    const int at = entry.lastIndexOf("_TIME");
    if (at < 0) return 0;
    bool ok = false;
    const std::uint32_t time = entry.mid(at + 5).toUInt(&ok);
    return ok ? time : 0;
  }
  return 0;
}

// A launch comes before the start it launched: a launch time ahead of the X server's clock (a launcher's
// mistake, or a time made up to take the keyboard from where the operator types on) tells nothing, and the
// start counts as one nobody here launched. Taken as now instead, it would beat every key typed since the
// launch that the window typed into has not told yet.
std::uint32_t NotAheadOfNow(std::uint32_t launch) {
  if (launch == 0 || !detail::XConnection()) return launch;
  const std::uint32_t now = detail::XServerNow();
  if (now == 0 || !XTimeAfter(launch, now)) return launch;
  TRACE(u"The launch time %u is ahead of the X server's clock (%u): the start counts as one nobody launched\n", launch,
        now);
  return 0;
}

// Whether the operator used the window that has the keyboard (another program's) after `time`, or cannot tell.
bool UsedSince(xcb_connection_t* connection, xcb_window_t focus, std::uint32_t time) {
  std::uint32_t used = 0;
  if (time == 0 || !detail::UserTimeOf(connection, focus, &used)) return true;
  return XTimeAfter(used, time);
}

}  // namespace

InputCause CurrentCause() {
  if (!OnUiThread()) return {};
  const int level = LoopLevel();
  const std::vector<InForce>& scopes = Scopes();
  if (!scopes.empty()) return scopes.back().level == level ? scopes.back().cause : InputCause{};
  return level == 0 && !g_record.startOver ? g_record.start : InputCause{};
}

CauseScope::CauseScope(const InputCause& cause) {
  if (!OnUiThread()) return;
  Scopes().push_back(InForce{cause, LoopLevel()});
  m_pushed = true;
}

CauseScope::~CauseScope() {
  if (m_pushed && !Scopes().empty()) Scopes().pop_back();
}

InputCause NoteOperatorInput(std::uint32_t time, const QWidget* target) {
  WatchFocusLeaving();
  InputCause input;
  input.kind = InputCause::Kind::Input;
  input.time = time;
  input.order = ++g_record.order;
  input.family = FamilyOf(target);
  g_record.latest = input;
  return input;
}

namespace {

// The latest close the window system brought, until the toolkit has handed it to its window.
struct CloseRequest {
  QPointer<const QWidget> window;
  InputCause cause;
};
CloseRequest g_close;

}  // namespace

InputCause NoteCloseRequest(std::uint32_t time, const QWidget* window) {
  const InputCause cause = time ? NoteOperatorInput(time, window) : InputCause{};
  g_close = CloseRequest{window ? window->window() : nullptr, cause};
  return cause;
}

InputCause ForeignInput(std::uint32_t time) {
  InputCause input;
  if (time == 0) return input;
  input.kind = InputCause::Kind::Input;
  input.time = time;
  return input;
}

void NoteStart() {
  if (g_record.start.kind == InputCause::Kind::Start || !OnUiThread()) return;
  WatchFocusLeaving();
  g_record.start.kind = InputCause::Kind::Start;
  g_record.start.time = NotAheadOfNow(LaunchTime());
  g_record.start.order = g_record.order;
}

InputCause SessionEndedByItself() {
  WatchFocusLeaving();
  InputCause ended;
  ended.kind = InputCause::Kind::Start;
  ended.order = g_record.order;
  return ended;
}

QByteArray LaunchEntryToPassOn() {
  const InputCause cause = CurrentCause();
  if (cause.kind == InputCause::Kind::None || cause.time == 0) return QByteArray();
  static unsigned starts = 0;
  // The id only has to be unique; the launch's time follows "_TIME", as launchers write it.
  return "DESKTOP_STARTUP_ID=corvane-" + QByteArray::number(static_cast<qint64>(getpid())) + "-" +
         QByteArray::number(++starts) + "_TIME" + QByteArray::number(cause.time);
}

namespace {

bool Decide(const InputCause& cause, FocusHolder holder, xcb_connection_t* connection, xcb_window_t focus) {
  const InputCause& latest = g_record.latest;
  if (cause.kind == InputCause::Kind::Start) {
    // Nobody has typed since the start: no window of this program has been used since, and another program's
    // window that has the keyboard was last used before the launch. A start nobody here launched takes it from
    // no other program's window.
    // A session that ended by itself (not the start) counts what came up to its end as before it.
    const bool theStart = cause.order == g_record.start.order;
    if (holder == FocusHolder::Ours) {
      return latest.kind == InputCause::Kind::None || (!theStart && latest.order <= cause.order);
    }
    if (holder == FocusHolder::Other) return cause.time != 0 && !UsedSince(connection, focus, cause.time);
    return true;
  }
  // An input. A later input of this program went to another window family (an input of another program:
  // one of this program's went there later).
  const bool later = cause.order ? latest.order > cause.order
                                 : latest.kind == InputCause::Kind::Input && XTimeAfter(latest.time, cause.time);
  if (later && cause.family && latest.family != cause.family) return false;
  if (holder == FocusHolder::Ours) return true;
  // The keyboard left this program after the input, or another program's window that has it was used since.
  if (cause.order && g_record.focusLeft > cause.order) return false;
  if (holder == FocusHolder::Other) return !UsedSince(connection, focus, cause.time);
  return true;
}

// The latest modal window given the keyboard, and what it answers.
struct GivenToModal {
  QPointer<const QWidget> window;
  InputCause cause;
};
GivenToModal g_givenToModal;

// Whether cause `a` came after `b`: by their places in this program's record, else (an input of another
// program) by their X server times.
bool CameAfter(const InputCause& a, const InputCause& b) {
  if (a.order != b.order) return a.order > b.order;
  return a.time != 0 && b.time != 0 && XTimeAfter(a.time, b.time);
}

// A modal window that is up with the keyboard and answers a later cause than `cause` (the close's question
// asked while a start still shows its windows) keeps it: the operator is about to answer it.
bool KeptByLaterModal(const QWidget* window, const InputCause& cause) {
  const QWidget* modal = ModalGivenKeyboard();
  if (!modal || modal == window) return false;
  for (const QWidget* w = window; w; w = w->parentWidget()) {
    if (w == modal) return false;  // its own dialog answers what it asks
  }
  return CameAfter(g_givenToModal.cause, cause);
}

// The window of this program that has the keyboard when `window` owns it (a dialog in front of it, at any
// depth), else null: the operator works there, and the owner's own work for it (a document the dialog's
// button opens in it) leaves the keyboard there. A window manager that activated the owner at its own time
// would leave the dialog without the keyboard, the toolkit's later request for it being older.
const QWidget* OwnedKeyboardWindow(const QWidget* window, xcb_connection_t* connection, xcb_window_t focus) {
  const QWidget* holder = nullptr;
  if (connection) {
    if (const QWidget* w = QWidget::find(static_cast<WId>(focus))) holder = w->window();
  } else {
    for (const QWidget* top : QApplication::topLevelWidgets()) {
      if (top->windowHandle() && top->windowHandle() == QGuiApplication::focusWindow()) holder = top;
    }
  }
  if (!holder || holder == window || !holder->isVisible()) return nullptr;
  for (const QWidget* w = holder->parentWidget(); w; w = w->parentWidget()) {
    if (w == window) return holder;
  }
  return nullptr;
}

}  // namespace

const QWidget* ModalGivenKeyboard() {
  const QWidget* modal = g_givenToModal.window;
  return modal && modal->isVisible() && modal->windowModality() != Qt::NonModal ? modal : nullptr;
}

void EndStart() {
  if (OnUiThread()) g_record.startOver = true;
}

bool TakesKeyboard(const QWidget* window, const InputCause& cause) {
  if (!window || NeverTakesKeyboard(window) || cause.kind == InputCause::Kind::None) {
    TRACE(u"The keyboard: \"%s\" takes none (nothing the operator did caused it, or it only tells)\n",
          CString(window ? window->windowTitle() : QString()));
    return false;
  }
  xcb_connection_t* connection = detail::XConnection();
  xcb_window_t focus = XCB_NONE;
  FocusHolder holder = FocusHolder::Nobody;
  if (connection) {
    holder = detail::XFocusHolder(connection, &focus);
  } else if (QGuiApplication::focusWindow()) {
    holder = FocusHolder::Ours;
  }
  const bool kept = KeptByLaterModal(window, cause);
  const QWidget* owned = holder == FocusHolder::Ours ? OwnedKeyboardWindow(window, connection, focus) : nullptr;
  const bool takes = !kept && !owned && Decide(cause, holder, connection, focus);
  if (takes && window->windowModality() != Qt::NonModal) g_givenToModal = GivenToModal{window, cause};
  if (kept) {
    TRACE(u"The keyboard: \"%s\" does not take it (\"%s\" answers a later input)\n", CString(window->windowTitle()),
          CString(g_givenToModal.window->windowTitle()));
    return false;
  }
  if (owned) {
    TRACE(u"The keyboard: \"%s\" does not take it (\"%s\", a window it owns, has it)\n",
          CString(window->windowTitle()), CString(owned->windowTitle()));
    return false;
  }
  std::uint32_t used = 0;
  if (holder == FocusHolder::Other) detail::UserTimeOf(connection, focus, &used);
  TRACE(u"The keyboard: \"%s\" %s it (%s at %u; the keyboard is with %s, used at %u)\n",
        CString(window->windowTitle()), CString(takes ? u"takes" : u"does not take"),
        CString(cause.kind != InputCause::Kind::Start ? u"an input"
                : cause.time                          ? u"the launch"
                                                      : u"a start nobody here launched"),
        cause.time,
        CString(holder == FocusHolder::Ours    ? u"this program"
                : holder == FocusHolder::Other ? u"another program"
                                               : u"nobody"),
        used);
  return takes;
}

std::uint32_t LatestInputTime() { return g_record.latest.kind == InputCause::Kind::Input ? g_record.latest.time : 0; }

bool TakesKeyboardBack(const QWidget* window) {
  if (!window) return false;
  xcb_connection_t* connection = detail::XConnection();
  const bool takes = !connection || detail::XFocusHolder(connection) != FocusHolder::Other;
  TRACE(u"The keyboard: \"%s\" %s it back (the keyboard is %s)\n", CString(window->windowTitle()),
        CString(takes ? u"takes" : u"does not take"), CString(takes ? u"with nobody else" : u"with another program"));
  return takes;
}

bool IsOperatorInput(QObject* receiver, QEvent* event, InputCause* cause) {
  // A shortcut runs from the toolkit's look at the key press before the press itself is handed on: the key
  // (recorded as its override was asked for) is its cause.
  if (event->type() == QEvent::Shortcut) {
    *cause = g_record.latest;
    return cause->kind == InputCause::Kind::Input;
  }
  if (!event->spontaneous()) return false;
  const QWidget* target = nullptr;
  if (receiver->isWidgetType()) {
    target = static_cast<QWidget*>(receiver);
  } else if (receiver->isWindowType()) {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (top->windowHandle() == receiver) target = top;
    }
  }
  if (event->type() == QEvent::Close) {
    // A close is recorded as the window system brings it (NoteCloseRequest).
    if (!target || g_close.window != target->window()) return false;
    *cause = g_close.cause;
    return true;
  }
  switch (event->type()) {
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
      break;
    default:
      return false;
  }
  // On the X server an input event's time stamp is the server's time of it.
  *cause = NoteOperatorInput(static_cast<std::uint32_t>(static_cast<QInputEvent*>(event)->timestamp()), target);
  return true;
}

// ---------------------------------------------------------------------------------------------------------

InputApplication::InputApplication(int& argc, char** argv) : QApplication(argc, argv) { NoteStart(); }

bool InputApplication::notify(QObject* receiver, QEvent* event) {
  // The toolkit hands an input to the window first and from there to the widget: recorded once, in force for
  // both deliveries.
  static QEvent* handled = nullptr;
  InputCause cause;
  if (event == handled || !IsOperatorInput(receiver, event, &cause)) return QApplication::notify(receiver, event);
  QEvent* outer = handled;
  handled = event;
  CauseScope scope(cause);
  const bool result = QApplication::notify(receiver, event);
  handled = outer;
  return result;
}

}  // namespace platform::ui
