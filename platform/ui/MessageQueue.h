#pragma once
// CMessageQueue: the message queue of one thread. Posted messages are served in FIFO order by the thread's Qt
// event loop (any nested loop included: modal dialogs, message boxes): a single "queue has work" event drains
// the queue, so timers and posted messages keep one order. Messages sent from other threads are run before
// posted ones; the sender blocks until the owner thread has run them, serving messages sent to itself
// meanwhile so that two threads sending to each other do not deadlock.
//
// Timers are kept per queue and post WM_TIMER into the FIFO; a timer that has a WM_TIMER pending does not post
// another one (as the other platform coalesces them).
//
// Thread-safe unless noted. A queue is created for a thread on first use and dies with the thread; posting to
// a dead queue fails.

#include "platform/ui/InputCause.h"
#include "platform/ui/UiDefs.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class CWnd;
class QObject;
class QEventLoop;
class QTimer;

class CMessageQueue {
 public:
  CMessageQueue();
  ~CMessageQueue();
  CMessageQueue(const CMessageQueue&) = delete;
  CMessageQueue& operator=(const CMessageQueue&) = delete;

  // The calling thread's queue (created on first use).
  static std::shared_ptr<CMessageQueue> ForCurrentThread();
  // The calling thread's queue, or nullptr when it has none yet.
  static std::shared_ptr<CMessageQueue> CurrentIfAny();
  bool IsCurrentThread() const;

  // Appends a message; it carries the cause in force (KeyboardRule.h), which is in force again while it is
  // handled (a timer's message carries none). `drop` runs when the message is discarded without being dispatched (its window was
  // destroyed, the thread ended); it frees an owned payload. Returns false when the thread has ended (`drop`
  // has then already run).
  bool Post(const MSG& msg, std::function<void()> drop = {});
  // Runs the message on the owner thread and waits for its result (call from another thread only).
  LRESULT SendFromOtherThread(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  // Looks at the oldest pending message for `hwnd` (nullptr: any) within [min, max] (both 0: any), removing it
  // with PM_REMOVE. Owner thread only.
  bool Peek(MSG* out, HWND hwnd, UINT min, UINT max, UINT removeFlags);

  // Ends every running loop of the thread once the queue is empty; RunLoop returns `code`.
  void PostQuit(int code);
  bool IsQuitPosted() const;
  int QuitCode() const;
  // One (possibly nested) loop: ended by EndLoop (also before it runs) or by a quit.
  struct LoopToken {
    QEventLoop* loop = nullptr;
    bool ended = false;
    int result = 0;
    bool endsOnQuit = true;  // false: a posted quit leaves the loop running (a message box still asks)
  };
  // Runs a loop until EndLoop(token) or a quit. Owner thread only. Returns the end value; after a quit, the quit
  // code (the outermost loop consumes the quit). A loop with a token is a modal one (a dialog, a message box);
  // the loop without one is the thread's message loop.
  int RunLoop(LoopToken* token = nullptr);
  // The program is asked to end: every modal loop of the thread ends with `result`, the running ones now and
  // any later one before it runs, so that whatever opened them returns before anything is torn down; `then`
  // runs once no modal loop runs any more (at once when none does; a later call replaces a `then` still
  // waiting). Lasts for the life of the queue. Owner thread only.
  void EndModalLoops(int result, std::function<void()> then);
  bool ModalLoopsEnding() const { return m_modalEnding; }
  // No loop can run on this thread any more (the display went, and every round of a loop would end the
  // process: DisplayEnd.h): the loops open now never return, so nothing waits for them, every modal
  // loop ends as EndModalLoops(result) ends it, and a later RunLoop returns at once. Owner thread only.
  void AbandonLoops(int result);
  bool LoopsAbandoned() const { return m_loopsAbandoned; }
  void EndLoop(LoopToken* token, int result);
  // Ends the innermost running loop with `result`.
  void EndInnermostLoop(int result);
  int LoopDepth() const;
  // Dispatches every message that is pending now (and those they post, until the queue is empty, at most
  // `limit`). Owner thread only. Returns the number dispatched.
  int Pump(int limit = 10000);

  // Timers (owner thread of the window).
  void SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs);
  bool KillTimer(HWND hwnd, UINT_PTR id);
  void KillTimersOf(HWND hwnd);
  // Posts the WM_TIMER messages due up to `nowMs`, in due order (virtual clock).
  void AdvanceTimersTo(std::int64_t nowMs);
  // Every live queue (for the virtual clock).
  static std::vector<std::shared_ptr<CMessageQueue>> AllQueues();
  // Moves every due time by `delta` (the clock was switched) and re-arms the real-time timer.
  void ShiftTimers(std::int64_t delta);

  // Internal: the receiver serves the queue on the owner thread.
  void ServeWake();
  void ServeRealTimers();
  void Shutdown();

 private:
  struct Posted {
    MSG msg;
    std::function<void()> drop;
    platform::ui::InputCause cause;
  };
  struct SentState;
  struct Timer {
    HWND hwnd;
    UINT_PTR id;
    UINT elapse;
    std::int64_t due;
  };

  void WakeLocked();
  void ServeSent();
  int DispatchNextPosted();  // -1 nothing pending, 0 dropped, 1 dispatched
  bool DispatchPosted(Posted& item);
  // A message whose handler may open a box is kept while one waits (KeptCloses.h: KeepInTurn).
  bool KeepWhileBoxWaits(CWnd* wnd, Posted& item);
  int TakeQuitIfOutermost();
  void PostTimerLocked(const Timer& t);
  void ScheduleRealTimer();
  void ExitLoopsForQuit();

  mutable std::mutex m_mutex;
  std::deque<Posted> m_posted;
  std::deque<std::shared_ptr<SentState>> m_sent;
  std::vector<Timer> m_timers;
  bool m_wakePending = false;
  bool m_dead = false;
  bool m_quit = false;
  int m_quitCode = 0;
  std::uintptr_t m_threadTag = 0;
  QObject* m_receiver = nullptr;  // lives on the owner thread
  QTimer* m_realTimer = nullptr;
  using Loop = LoopToken;
  std::vector<Loop*> m_loops;  // owner thread only
  Loop* m_messageLoop = nullptr;  // the loop without token while it runs (owner thread only)
  bool m_loopsAbandoned = false;  // owner thread only
  bool m_modalEnding = false;     // owner thread only, as the two below
  int m_modalEndResult = 0;
  std::function<void()> m_afterModalLoops;
  int ModalLoopCount() const;
};
