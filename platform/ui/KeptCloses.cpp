#include "platform/ui/KeptCloses.h"

#include "platform/trace/Trace.h"
#include "platform/ui/KeyboardRule.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/ModalDialog.h"
#include "platform/ui/WidgetBridge.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/WindowStacking.h"
#include "platform/ui/XKeyboardFacts.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <utility>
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
  InputCause cause;     // what the close waiting answers (the operator's click, or nothing)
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

bool LoopsAbandoned() { return CMessageQueue::ForCurrentThread()->LoopsAbandoned(); }

// Whether the window's close question is open. A question whose loop was abandoned (the display went) asks no
// more: it never returns.
bool Asking(const Keeper* keeper) { return keeper && keeper->asking > 0 && !LoopsAbandoned(); }

// A kept window acts on a close from the program's message loop itself, never from inside a dialog's or a
// menu's loop nor from a step of the start (no loop at all): its end must not pull it from under such a step.
// Another window gets its close once no modal window blocks it.
bool CanAct(const QWidget* window, bool always) {
  return (!always || (QThread::currentThread()->loopLevel() == 1 && NothingWaits())) && !BlockingModal(window);
}

// A step kept until nothing waits (KeepUntilBoxAnswered).
struct KeptStep {
  QPointer<QWidget> window;
  CString what;
  bool asks = true;  // a close that asks its question
  bool urgent = false;  // nobody at the window asked for it: it goes before the steps the operator asked for
  std::function<void()> step;
  InputCause cause;  // what the step answers: in force again when it runs
};

std::vector<KeptStep>& KeptSteps() {
  static std::vector<KeptStep> steps;
  return steps;
}

// Set while a kept step runs in its turn: what it does now is no newcomer to queue behind the steps after it.
bool g_runningKept = false;

// Whether a step that comes now runs at once: nothing waits, and no step kept before it waits for its turn. One
// nobody at the window asked for goes before those (they would ask first).
bool RunsNow(bool operatorAsked) {
  if (!NothingWaits()) return false;
  return !operatorAsked || g_runningKept || LoopsAbandoned() || KeptSteps().empty();
}

KeptStep* StepWaiting(const QWidget* window, const CString& what) {
  for (KeptStep& k : KeptSteps()) {
    if (k.window == window && k.what == what) return &k;
  }
  return nullptr;
}

const CString& CloseStep() {
  static const CString name(u"close");
  return name;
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

void RunKept(KeptStep& kept) {
  if (kept.window) {
    TRACE(u"The %s of window %s that waited runs now\n", kept.what, Named(kept.window));
    CauseScope cause(kept.cause);
    const bool running = std::exchange(g_runningKept, true);
    kept.step();
    g_runningKept = running;
  } else {
    TRACE(u"The %s that waited changes nothing: its window has gone\n", kept.what);
  }
}

// Each kept close whose window can act now reaches it as its title bar's close would.
void DeliverKept() {
  // An end nobody at the window asked for runs before any close or step the operator asked for (those would
  // ask their question first and keep it waiting); a box that opened meanwhile (a caller's next one) is closed
  // as the first ones were.
  const auto urgent = std::find_if(KeptSteps().begin(), KeptSteps().end(), [](const KeptStep& k) { return k.urgent; });
  if (urgent != KeptSteps().end()) {
    if (!NothingWaits()) {
      CloseWaitingBoxes();
    } else {
      KeptStep kept = std::move(*urgent);
      KeptSteps().erase(urgent);
      RunKept(kept);
    }
    ScheduleDelivery(true);
    return;
  }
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
    // Its question answers the close, however long it was kept.
    CauseScope cause(k.cause);
    const bool running = std::exchange(g_runningKept, true);
    if (bridge && bridge->Handle()) {
      ::SendMessage(bridge->Handle(), WM_CLOSE, 0, 0);
    } else {
      window->close();
    }
    g_runningKept = running;
    // The handler may have run a loop that changed the list: the rest on the next tick.
    waiting = true;
    break;
  }
  Keepers().erase(std::remove_if(Keepers().begin(), Keepers().end(), [](const Keeper& k) { return !k.window || (!k.always && !k.kept); }),
                  Keepers().end());
  if (!waiting && !KeptSteps().empty()) {
    if (!NothingWaits()) {
      waiting = true;
    } else {
      // One step at a time, in the order they came: the step may run a loop that changes the list. The next
      // one follows at once unless something waits by then.
      KeptStep kept = std::move(KeptSteps().front());
      KeptSteps().erase(KeptSteps().begin());
      RunKept(kept);
      if (!KeptSteps().empty()) ScheduleDelivery(!NothingWaits());
      return;
    }
  }
  if (waiting) ScheduleDelivery(true);
}

// Keeps `step` until nothing waits, raising the waiting box (the operator asked) or closing it first.
void KeepStep(QWidget* window, const CString& what, bool asks, bool operatorAsked, std::function<void()> step) {
  QWidget* box = WaitingBox();
  const CString boxTitle = box ? CString(box->windowTitle()) : CString(u"(a nested loop)");
  KeptSteps().push_back(KeptStep{window, what, asks, !operatorAsked, std::move(step), CurrentCause()});
  if (operatorAsked) {
    TRACE(u"The %s of window %s waits until the box \"%s\" is answered\n", what, Named(window), boxTitle);
    if (box) AskForAttention(box);
  } else {
    TRACE(u"The %s of window %s closes the box \"%s\" first\n", what, Named(window), boxTitle);
    CloseWaitingBoxes();
  }
  ScheduleDelivery();
}

// The top-level window of this program with this id; null when there is none (any more).
QWidget* WindowWithId(xcb_window_t id) {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->testAttribute(Qt::WA_WState_Created) && widget->internalWinId() == id) return widget;
  }
  return nullptr;
}

// A close for the window with this id, sent at X server time `time` (0: the sender told none), before the
// toolkit sees it. True: it is taken here.
bool OnCloseRequested(xcb_window_t id, std::uint32_t time) {
  QWidget* target = WindowWithId(id);
  if (!target) {
    TRACE(u"A close of X window 0x%x, which is no window of this program (any more), changes nothing\n",
          static_cast<unsigned>(id));
    return false;
  }
  const InputCause cause = NoteCloseRequest(time, target);
  if (cause.kind == InputCause::Kind::None) {
    TRACE(u"A close of window %s tells no time: nothing the operator did here, it asks without the keyboard\n",
          Named(target));
  }
  QWidget* modal = BlockingModal(target);
  if (Keeper* k = KeeperOf(target)) {
    if (Asking(k)) {
      TRACE(u"A close of window %s changes nothing: its question is open\n", Named(target));
    } else if (k->kept || StepWaiting(target, CloseStep())) {
      TRACE(u"A close of window %s changes nothing: a close of it waits already\n", Named(target));
    } else if (CanAct(target, k->always)) {
      k->kept = true;
      k->cause = cause;
      TRACE(u"A close of window %s arrived; the window acts on it at once\n", Named(target));
    } else if (QWidget* box = WaitingBox()) {
      // The same path as the program's own closes: it waits for the box, which asks for attention.
      k->kept = true;
      k->cause = cause;
      TRACE(u"The close of window %s waits until the box \"%s\" is answered\n", Named(target),
            CString(box->windowTitle()));
      AskForAttention(box);
    } else {
      k->kept = true;
      k->cause = cause;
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
  Keepers().push_back(Keeper{target, false, true, 0, cause});
  ScheduleDelivery();
  return true;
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
    return OnCloseRequested(client->window, client->data.data32[1]);
  }

 private:
  xcb_atom_t m_protocols;
  xcb_atom_t m_deleteWindow;
};

// Raises the question once it is on the screen: other windows' starts (of this program's other windows too)
// may have raised their main windows meanwhile. Its keyboard was decided as it showed (the rule, for the
// close's cause); raising it takes none, and nothing brings it back later: a window the operator went to
// meanwhile keeps the front and the keyboard.
class QuestionRaiser : public QObject {
 public:
  explicit QuestionRaiser(QWidget* window) : QObject(QCoreApplication::instance()), m_window(window) {
    QCoreApplication::instance()->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && watched->isWidgetType() && !m_question) {
      auto* widget = static_cast<QWidget*>(watched);
      if (widget->isWindow() && widget != m_window && widget->isModal()) {
        m_question = widget;
        widget->raise();
      }
    }
    if (event->type() == QEvent::Expose && m_question && !m_shown && watched == m_question->windowHandle() &&
        m_question->windowHandle()->isExposed()) {
      m_shown = true;
      m_question->raise();
      TRACE(u"The question about a close of window %s is in front\n",
            m_window ? Named(m_window) : CString(u"(gone)"));
    }
    return false;
  }

 private:
  QPointer<QWidget> m_window;
  QPointer<QWidget> m_question;
  bool m_shown = false;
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
  const xcb_atom_t protocols = detail::AtomNamed(connection, "WM_PROTOCOLS");
  const xcb_atom_t deleteWindow = detail::AtomNamed(connection, "WM_DELETE_WINDOW");
  if (protocols == XCB_ATOM_NONE || deleteWindow == XCB_ATOM_NONE) return;
  static CloseRequestWatcher watcher(protocols, deleteWindow);
  app->installNativeEventFilter(&watcher);
}

// Loops that can never return (the display went) keep nothing waiting.
bool NothingWaits() { return CMessageQueue::ForCurrentThread()->LoopsAbandoned() || !AnythingWaits(); }

bool KeepUntilBoxAnswered(QWidget* window, const CString& what, bool operatorAsked, bool once,
                          std::function<void()> step) {
  if (!window) return false;
  window = window->window();
  if (RunsNow(operatorAsked)) return false;
  if (once && StepWaiting(window, what)) {
    TRACE(u"The %s of window %s changes nothing: one waits already\n", what, Named(window));
    return true;
  }
  KeepStep(window, what, true, operatorAsked, std::move(step));
  return true;
}

bool KeepInTurn(QWidget* window, const CString& what, bool once, std::function<void()> step) {
  if (!window) return false;
  window = window->window();
  if (RunsNow(true)) return false;
  if (once && StepWaiting(window, what)) {
    TRACE(u"The %s of window %s changes nothing: one waits already\n", what, Named(window));
    return true;
  }
  KeepStep(window, what, true, true, std::move(step));
  return true;
}

bool KeepCloseUntilBoxAnswered(QWidget* window, bool asks, bool operatorAsked, std::function<void()> close) {
  if (!window) return false;
  window = window->window();
  Keeper* keeper = KeeperOf(window);
  if (RunsNow(operatorAsked) && !Asking(keeper)) return false;
  KeptStep* waiting = StepWaiting(window, CloseStep());
  if (asks && Asking(keeper)) {
    TRACE(u"A close of window %s changes nothing: its question is open\n", Named(window));
    return true;
  }
  if (!asks && keeper && keeper->kept) {
    // A title bar's close kept meanwhile would ask its question: this one asks nothing and goes first.
    TRACE(u"A close of window %s that asks nothing takes the place of the one that waits\n", Named(window));
    keeper->kept = false;
  }
  if (waiting || (keeper && keeper->kept)) {
    if (!asks && waiting && waiting->asks) {
      TRACE(u"A close of window %s that asks nothing takes the place of the one that waits\n", Named(window));
      waiting->asks = false;
      waiting->urgent = waiting->urgent || !operatorAsked;
      waiting->step = std::move(close);
      waiting->cause = CurrentCause();
      if (!operatorAsked) CloseWaitingBoxes();
      ScheduleDelivery();
    } else {
      TRACE(u"A close of window %s changes nothing: a close of it waits already\n", Named(window));
    }
    return true;
  }
  KeepStep(window, CloseStep(), asks, operatorAsked, std::move(close));
  return true;
}

void DropKeptSteps() {
  for (const KeptStep& kept : KeptSteps()) {
    TRACE(u"The %s that waited is dropped: the program ends\n", kept.what);
  }
  KeptSteps().clear();
  for (Keeper& k : Keepers()) {
    if (k.kept && k.window) TRACE(u"The close of window %s that waited is dropped: the program ends\n", Named(k.window));
    k.kept = false;
  }
}

void KeepClosesOf(QWidget* window) {
  if (!window) return;
  window = window->window();
  WatchCloses();
  if (Keeper* k = KeeperOf(window)) {
    k->always = true;
  } else {
    Keepers().push_back(Keeper{window, true, false, 0, {}});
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
