/*
 * Gives a thread a message queue that runs on Qt's event loop. Posted messages, messages sent from
 * other threads and due timers are stored under m_mutex, and a wake event to a receiver object
 * makes the owning thread serve them, with the mutex released while window procedures run. RunLoop
 * nests Qt loops and records them in m_loops, which belongs to the owning thread and has no lock.
 * A quit lets the posted messages run out before it ends the loops. Timers become posted WM_TIMER
 * messages, driven by a real QTimer or by AdvanceTimersTo.
 */
#include "platform/ui/MessageQueue.h"

#include "platform/ui/DisplayEnd.h"
#include "platform/ui/KeptCloses.h"
#include "platform/ui/KeyboardRule.h"
#include "platform/ui/UiClock.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/WindowRegistry.h"
#include "platform/ui/Wnd.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QObject>
#include <QTimer>

#include <algorithm>
#include <chrono>

namespace {

const QEvent::Type kWakeType = static_cast<QEvent::Type>(QEvent::User + 0x3a1);
// Also keeps AdvanceTimersTo finite: a period of 0 would never move a timer past the target time.
constexpr UINT kMinimumTimerMs = 10;

// Qt delivers an object's events on the thread it lives in, so a wake posted from any thread is
// served on the queue's own.
class QueueReceiver : public QObject {
 public:
  explicit QueueReceiver(CMessageQueue* queue) : m_queue(queue) {}
  bool event(QEvent* e) override {
    if (e->type() != kWakeType) return QObject::event(e);
    m_queue->ServeWake();
    return true;
  }

 private:
  CMessageQueue* m_queue;
};

// The address of a thread-local differs between threads alive at the same time, which makes it an
// identity without a system call.
std::uintptr_t ThreadTag() {
  thread_local char marker = 0;
  return reinterpret_cast<std::uintptr_t>(&marker);
}

// Runs Shutdown when the thread ends, even if other threads still hold the queue; they then find
// it dead.
struct Holder {
  std::shared_ptr<CMessageQueue> queue;
  ~Holder() {
    if (queue) queue->Shutdown();
  }
};
thread_local Holder t_holder;

// Guards the list below, whose weak pointers do not keep a queue alive.
std::mutex g_allMutex;
std::vector<std::weak_ptr<CMessageQueue>>& AllList() {
  static std::vector<std::weak_ptr<CMessageQueue>> all;
  return all;
}

}  // namespace

// Shared by the waiting sender and the serving thread, so it lives until both are finished. The
// request fields are set before it is queued; mutex guards done and result.
struct CMessageQueue::SentState {
  HWND hwnd = nullptr;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  std::mutex mutex;
  std::condition_variable done_cv;
  bool done = false;
  LRESULT result = 0;
};

CMessageQueue::CMessageQueue() : m_threadTag(ThreadTag()) {}

CMessageQueue::~CMessageQueue() = default;

std::shared_ptr<CMessageQueue> CMessageQueue::ForCurrentThread() {
  if (t_holder.queue) return t_holder.queue;
  auto queue = std::make_shared<CMessageQueue>();
  // Created here because a QObject belongs to the thread that creates it.
  queue->m_receiver = new QueueReceiver(queue.get());
  t_holder.queue = queue;
  std::lock_guard<std::mutex> lock(g_allMutex);
  auto& all = AllList();
  all.erase(std::remove_if(all.begin(), all.end(), [](const auto& w) { return w.expired(); }), all.end());
  all.push_back(queue);
  return queue;
}

std::shared_ptr<CMessageQueue> CMessageQueue::CurrentIfAny() { return t_holder.queue; }

std::vector<std::shared_ptr<CMessageQueue>> CMessageQueue::AllQueues() {
  std::vector<std::shared_ptr<CMessageQueue>> out;
  std::lock_guard<std::mutex> lock(g_allMutex);
  for (auto& w : AllList()) {
    if (auto q = w.lock()) out.push_back(q);
  }
  return out;
}

bool CMessageQueue::IsCurrentThread() const { return m_threadTag == ThreadTag(); }

// Marks the queue dead and takes the lists out under the lock, then runs the callbacks without it,
// since a drop function may come back to this queue.
void CMessageQueue::Shutdown() {
  std::deque<Posted> dropped;
  std::deque<std::shared_ptr<SentState>> sent;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_dead = true;
    dropped.swap(m_posted);
    sent.swap(m_sent);
    m_timers.clear();
  }
  for (auto& p : dropped) {
    if (p.drop) p.drop();
  }
  // Senders still waiting are released with the initial result 0; they would otherwise wait
  // forever.
  for (auto& s : sent) {
    std::lock_guard<std::mutex> lock(s->mutex);
    s->done = true;
    s->done_cv.notify_all();
  }
  // At process exit the application object may be gone already; the objects are then left to the OS.
  if (QCoreApplication::instance()) {
    // The timer is a child of the receiver and must go first, or it would be deleted twice.
    delete m_realTimer;
    delete m_receiver;
  }
  m_realTimer = nullptr;
  m_receiver = nullptr;
}

// The caller holds m_mutex. One wake is under way at a time: posting A, B and C sends one event;
// serving A sends the next because B and C remain.
void CMessageQueue::WakeLocked() {
  if (m_wakePending || !m_receiver || m_dead) return;
  m_wakePending = true;
  QCoreApplication::postEvent(m_receiver, new QEvent(kWakeType));
}

// On a dead queue the payload is dropped at once, outside the lock, and the result is false. The
// poster's cause is stored so the handler runs under it.
bool CMessageQueue::Post(const MSG& msg, std::function<void()> drop) {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_dead) {
      m_posted.push_back(Posted{msg, std::move(drop), platform::ui::CurrentCause()});
      WakeLocked();
      return true;
    }
  }
  if (drop) drop();
  return false;
}

// Blocks until the message is handled; a dead queue gives 0 at once. While waiting, the sender
// serves its own sent messages, so two threads sending to each other do not lock up.
LRESULT CMessageQueue::SendFromOtherThread(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto state = std::make_shared<SentState>();
  state->hwnd = hwnd;
  state->message = message;
  state->wParam = wParam;
  state->lParam = lParam;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_dead) return 0;
    m_sent.push_back(state);
    WakeLocked();
  }
  auto mine = CurrentIfAny();
  std::unique_lock<std::mutex> lock(state->mutex);
  while (!state->done) {
    if (mine) {
      // Messages sent to this thread meanwhile are served here, as the other platform does.
      lock.unlock();
      mine->ServeSent();
      lock.lock();
      if (state->done) break;
    }
    // A message sent to this thread does not signal this condition, so the wait is short and the
    // loop looks again.
    state->done_cv.wait_for(lock, std::chrono::milliseconds(5));
  }
  return state->result;
}

void CMessageQueue::ServeSent() {
  for (;;) {
    std::shared_ptr<SentState> s;
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      if (m_sent.empty()) return;
      s = m_sent.front();
      // Removed before it is handled, so a nested loop in the handler cannot run it twice.
      m_sent.pop_front();
    }
    LRESULT result = 0;
    // Another thread's message: nothing the operator did here.
    platform::ui::CauseScope cause{platform::ui::InputCause{}};
    CWnd* wnd = CWindowRegistry::Lookup(s->hwnd);
    // A window that is gone or belongs to another queue is not called; the sender gets 0.
    if (wnd && CWindowRegistry::QueueOf(s->hwnd).get() == this) result = AfxCallWndProc(wnd, s->message, s->wParam, s->lParam);
    std::lock_guard<std::mutex> lock(s->mutex);
    s->result = result;
    s->done = true;
    s->done_cv.notify_all();
  }
}

// Returns -1 for an empty queue, 0 for a dropped message and 1 for one delivered or kept for
// later.
int CMessageQueue::DispatchNextPosted() {
  Posted item;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_posted.empty()) return -1;
    item = std::move(m_posted.front());
    m_posted.pop_front();
    // A modal loop started by this message must still see the rest of the queue.
    if (!m_posted.empty()) WakeLocked();
  }
  return DispatchPosted(item) ? 1 : 0;
}

bool CMessageQueue::DispatchPosted(Posted& item) {
  const HWND hwnd = item.msg.hwnd;
  CWnd* wnd = hwnd ? CWindowRegistry::Lookup(hwnd) : nullptr;
  // Checked now, not when posting, because the window may have gone in between. A message without
  // a window is dropped here too.
  if (!wnd || CWindowRegistry::QueueOf(hwnd).get() != this) {
    if (item.drop) item.drop();
    return false;
  }
  platform::ui::CauseScope cause(item.cause);
  if (KeepWhileBoxWaits(wnd, item)) return true;
  AfxCallWndProc(wnd, item.msg.message, item.msg.wParam, item.msg.lParam);
  return true;
}

bool CMessageQueue::KeepWhileBoxWaits(CWnd* wnd, Posted& item) {
  const MSG msg = item.msg;
  if (!wnd->MessageOpensBox(msg.message, msg.wParam, msg.lParam)) return false;
  // The payload goes with the kept message: freed should its window go before it runs.
  struct Payload {
    std::function<void()> drop;
    ~Payload() {
      if (drop) drop();
    }
  };
  // Shared because std::function copies its callable: all copies hold one payload, and drop runs
  // at most once.
  auto payload = std::make_shared<Payload>();
  payload->drop = item.drop;
  const bool timer = msg.message == WM_TIMER;
  const CString what = timer ? CString::Formatted(u"timer %u", static_cast<unsigned>(msg.wParam))
                             : CString::Formatted(u"posted message 0x%x", msg.message);
  const bool kept = platform::ui::KeepInTurn(wnd->GetWidget(), what, timer, [msg, payload] {
    CWnd* target = CWindowRegistry::Lookup(msg.hwnd);
    if (!target) return;
    // Cleared before the call: once delivered, the payload must not be dropped as well.
    payload->drop = nullptr;
    AfxCallWndProc(target, msg.message, msg.wParam, msg.lParam);
  });
  // Exactly one side keeps drop: the kept message, or the item that the caller delivers now.
  if (kept)
    item.drop = nullptr;
  else
    payload->drop = nullptr;
  return kept;
}

// The pending flag is cleared before serving, so work arriving meanwhile raises a new wake. One
// posted message is served per wake, which lets Qt's own events in between.
void CMessageQueue::ServeWake() {
  // The program's own handling asks whether its display went (its end never returns here).
  platform::ui::EndIfDisplayLost();
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_wakePending = false;
  }
  ServeSent();
  DispatchNextPosted();
  bool quitNow = false;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    quitNow = m_quit && m_posted.empty();
  }
  if (quitNow) ExitLoopsForQuit();
}

// Runs at most limit posted messages and returns how many were not dropped. With limit 3 and one
// of three windows gone, the result is 2.
int CMessageQueue::Pump(int limit) {
  int count = 0;
  ServeSent();
  for (int step = 0; step < limit; ++step) {
    const int r = DispatchNextPosted();
    if (r < 0) break;
    count += r;
    ServeSent();
  }
  bool quitNow = false;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    quitNow = m_quit && m_posted.empty();
  }
  if (quitNow) ExitLoopsForQuit();
  return count;
}

// Searches posted messages only. A null hwnd matches any window, and min and max both 0 match any
// message. Removing an entry does not run its drop.
bool CMessageQueue::Peek(MSG* out, HWND hwnd, UINT min, UINT max, UINT removeFlags) {
  Posted found;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = std::find_if(m_posted.begin(), m_posted.end(), [&](const Posted& p) {
      if (hwnd && p.msg.hwnd != hwnd) return false;
      if (min == 0 && max == 0) return true;
      return p.msg.message >= min && p.msg.message <= max;
    });
    if (it == m_posted.end()) return false;
    if (out) *out = it->msg;
    if (!(removeFlags & PM_REMOVE)) return true;
    found = std::move(*it);
    m_posted.erase(it);
  }
  return true;
}

void CMessageQueue::PostQuit(int code) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_quit = true;
  m_quitCode = code;
  if (m_receiver && !m_dead) {
    // The quit itself is acted on in ServeWake or Pump, once no posted message is left.
    m_wakePending = false;  // force one more wake so the loops see the quit
    WakeLocked();
  }
}

bool CMessageQueue::IsQuitPosted() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_quit;
}

int CMessageQueue::QuitCode() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_quitCode;
}

// A null token means a message loop, a token a modal one. A token already ended, or a modal loop
// begun after EndModalLoops, returns its result without running.
int CMessageQueue::RunLoop(LoopToken* token) {
  LoopToken local;
  LoopToken& record = token ? *token : local;
  const bool modal = token != nullptr;
  if (record.endsOnQuit && IsQuitPosted()) return TakeQuitIfOutermost();
  if (m_loopsAbandoned && !modal) return QuitCode();
  if (modal && m_modalEnding && !record.ended) {
    record.ended = true;
    record.result = m_modalEndResult;
  }
  if (record.ended) return record.result;
  QEventLoop loop;
  record.loop = &loop;
  m_loops.push_back(&record);
  Loop* const outerMessageLoop = m_messageLoop;
  if (!modal) m_messageLoop = &record;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    // A loop started inside a handler needs a wake of its own for messages already queued.
    if (!m_posted.empty() || !m_sent.empty()) WakeLocked();
  }
  loop.exec();
  // The Qt loop is a local, so a later EndLoop must not reach it through the token.
  record.loop = nullptr;
  m_messageLoop = outerMessageLoop;
  m_loops.erase(std::find(m_loops.begin(), m_loops.end(), &record));
  if (modal && m_modalEnding && m_afterModalLoops && ModalLoopCount() == 0) {
    // Moved out and cleared first, so that a loop started by the continuation cannot run it again.
    const std::function<void()> then = std::move(m_afterModalLoops);
    m_afterModalLoops = nullptr;
    then();
  }
  if (record.endsOnQuit && IsQuitPosted()) return TakeQuitIfOutermost();
  return record.result;
}

// With a message loop and two dialogs running, three records give 2.
int CMessageQueue::ModalLoopCount() const {
  return static_cast<int>(
      std::count_if(m_loops.begin(), m_loops.end(), [this](const Loop* l) { return l != m_messageLoop; }));
}

// Qt loops end only as the stack unwinds, so the continuation waits for the last modal loop to
// leave RunLoop; with none running it is called at once.
void CMessageQueue::EndModalLoops(int result, std::function<void()> then) {
  m_modalEnding = true;
  m_modalEndResult = result;
  if (ModalLoopCount() == 0) {
    m_afterModalLoops = nullptr;
    if (then) then();
    return;
  }
  m_afterModalLoops = std::move(then);
  for (Loop* l : m_loops) {
    if (l != m_messageLoop) EndLoop(l, result);
  }
}

// Keeps further message loops from starting and ends the modal ones; a message loop already
// running is not exited here.
void CMessageQueue::AbandonLoops(int result) {
  m_loopsAbandoned = true;
  EndModalLoops(result, nullptr);
}

int CMessageQueue::TakeQuitIfOutermost() {
  // The outermost loop consumes the quit; nested loops leave it for the loops around them.
  std::lock_guard<std::mutex> lock(m_mutex);
  // The caller's own record is not in m_loops here. After PostQuit(3), a nested loop that ends on
  // quit still finds the outer record, leaves m_quit set and returns 3; the outer loop clears it
  // and returns 3 too.
  if (m_loops.empty()) m_quit = false;
  return m_quitCode;
}

// The first result wins. A token without a running loop is just marked, and RunLoop then returns
// at once.
void CMessageQueue::EndLoop(LoopToken* token, int result) {
  if (!token || token->ended) return;
  token->ended = true;
  token->result = result;
  if (token->loop) token->loop->exit(result);
}

void CMessageQueue::EndInnermostLoop(int result) {
  for (auto it = m_loops.rbegin(); it != m_loops.rend(); ++it) {
    // Skips loops that are ended but still unwinding, so two calls in a row end two loops.
    if ((*it)->ended) continue;
    EndLoop(*it, result);
    return;
  }
}

int CMessageQueue::LoopDepth() const { return static_cast<int>(m_loops.size()); }

// Sets no result, as RunLoop returns the quit code for these loops.
void CMessageQueue::ExitLoopsForQuit() {
  for (Loop* l : m_loops) {
    if (l->ended || !l->endsOnQuit) continue;
    l->ended = true;
    if (l->loop) l->loop->exit(0);
  }
}

// ---- timers ----

void CMessageQueue::SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs) {
  // At time 1000 a request for 3 ms becomes 10 and falls due at 1010. Setting an existing window
  // and id restarts that timer.
  const UINT elapse = std::max(elapseMs, kMinimumTimerMs);
  const std::int64_t due = platform::ui::ClockNowMs() + elapse;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = std::find_if(m_timers.begin(), m_timers.end(), [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
    if (it != m_timers.end()) {
      it->elapse = elapse;
      it->due = due;
    } else {
      m_timers.push_back(Timer{hwnd, id, elapse, due});
    }
  }
  ScheduleRealTimer();
}

// A WM_TIMER already posted stays in the queue. The real timer may still fire, finds nothing due
// and reschedules.
bool CMessageQueue::KillTimer(HWND hwnd, UINT_PTR id) {
  std::lock_guard<std::mutex> lock(m_mutex);
  auto it = std::find_if(m_timers.begin(), m_timers.end(), [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
  if (it == m_timers.end()) return false;
  m_timers.erase(it);
  return true;
}

void CMessageQueue::KillTimersOf(HWND hwnd) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_timers.erase(std::remove_if(m_timers.begin(), m_timers.end(), [&](const Timer& t) { return t.hwnd == hwnd; }),
                 m_timers.end());
}

// The caller holds m_mutex. At most one message per timer is pending, so a slow handler does not
// pile them up.
void CMessageQueue::PostTimerLocked(const Timer& t) {
  const bool pending = std::any_of(m_posted.begin(), m_posted.end(), [&](const Posted& p) {
    return p.msg.message == WM_TIMER && p.msg.hwnd == t.hwnd && p.msg.wParam == t.id;
  });
  if (pending) return;
  MSG msg;
  msg.hwnd = t.hwnd;
  msg.message = WM_TIMER;
  msg.wParam = t.id;
  msg.time = static_cast<DWORD>(t.due);
  m_posted.push_back(Posted{msg, {}, {}});
  WakeLocked();
}

// Goes through due times in order. With periods 30 and 50 from 0, advancing to 100 visits 30, 50,
// 60, 90 and 100; undispatched repeats merge into one message per timer, and the next due times
// are 120 and 150.
void CMessageQueue::AdvanceTimersTo(std::int64_t nowMs) {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_dead) return;
  for (;;) {
    Timer* next = nullptr;
    for (Timer& t : m_timers) {
      if (t.due <= nowMs && (!next || t.due < next->due)) next = &t;
    }
    if (!next) return;
    PostTimerLocked(*next);
    next->due += next->elapse;
  }
}

// Keeps the remaining times when the clock jumps by delta.
void CMessageQueue::ShiftTimers(std::int64_t delta) {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (Timer& t : m_timers) t.due += delta;
  }
  ScheduleRealTimer();
}

void CMessageQueue::ServeRealTimers() {
  platform::ui::EndIfDisplayLost();
  if (platform::ui::IsVirtualClock()) return;
  const std::int64_t now = platform::ui::ClockNowMs();
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<Timer*> due;
    for (Timer& t : m_timers) {
      if (t.due <= now) due.push_back(&t);
    }
    std::stable_sort(due.begin(), due.end(), [](const Timer* a, const Timer* b) { return a->due < b->due; });
    for (Timer* t : due) {
      PostTimerLocked(*t);
      // Counted from now, so missed periods are skipped: due at 1000 with period 100 and served at
      // 1350, it is next due at 1450.
      t->due = now + t->elapse;
    }
  }
  ScheduleRealTimer();
}

// Takes m_mutex itself, so call it without the lock. A QTimer must be handled on its own thread;
// other threads pass the call to the receiver.
void CMessageQueue::ScheduleRealTimer() {
  if (!m_receiver) return;
  if (!IsCurrentThread()) {
    QMetaObject::invokeMethod(m_receiver, [this] { ScheduleRealTimer(); }, Qt::QueuedConnection);
    return;
  }
  if (platform::ui::IsVirtualClock()) {
    if (m_realTimer) m_realTimer->stop();
    return;
  }
  std::int64_t next = -1;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const Timer& t : m_timers) {
      if (next < 0 || t.due < next) next = t.due;
    }
  }
  if (!m_realTimer) {
    m_realTimer = new QTimer(m_receiver);
    m_realTimer->setSingleShot(true);
    m_realTimer->setTimerType(Qt::PreciseTimer);
    QObject::connect(m_realTimer, &QTimer::timeout, m_receiver, [this] { ServeRealTimers(); });
  }
  if (next < 0) {
    m_realTimer->stop();
    return;
  }
  const std::int64_t delay = std::max<std::int64_t>(0, next - platform::ui::ClockNowMs());
  // An overdue timer starts with 0. The cap, about 12 days, keeps the value within an int; firing
  // early merely reschedules.
  m_realTimer->start(static_cast<int>(std::min<std::int64_t>(delay, 1 << 30)));
}
