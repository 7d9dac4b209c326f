#pragma once
// Debug-build checks of the rule most classes here state as "UI thread only": an object that is not
// thread-safe is used by one thread. A ThreadChecker is bound to the first thread that calls one of the
// object's entry points; a later call from another thread is reported (traced, then the program is stopped)
// so the mistake shows where it is made, not as a rare corruption later.
//
//   class CThing { ...  platform::ThreadChecker m_threadChecker; };
//   void CThing::Do() { CORVANE_CHECK_THREAD(m_threadChecker); ... }
//
// The checks are compiled in where NDEBUG is not defined (Debug builds) or CORVANE_THREAD_CHECKS is set,
// and compile to nothing otherwise; the checker member itself always exists, so code built either way
// links together. The checker is thread-safe.

#include <atomic>
#include <thread>

#if !defined(CORVANE_THREAD_CHECKS) && !defined(NDEBUG)
#define CORVANE_THREAD_CHECKS 1
#endif

namespace platform {

class ThreadChecker {
 public:
  ThreadChecker() = default;
  ThreadChecker(const ThreadChecker&) : ThreadChecker() {}  // a copy belongs to whoever uses it first
  ThreadChecker& operator=(const ThreadChecker&) { return *this; }

  // True on the bound thread; the first caller binds it.
  bool CalledOnValidThread() const;
  // The next call binds anew (an object handed to another thread for good).
  void Detach() { m_owner.store(std::thread::id()); }

 private:
  mutable std::atomic<std::thread::id> m_owner{std::thread::id()};
};

// What a wrong-thread call does: by default trace and abort. Tests put a handler of their own in place;
// the previous handler is returned.
using WrongThreadHandler = void (*)(const char* function);
WrongThreadHandler SetWrongThreadHandler(WrongThreadHandler handler);
void ReportWrongThread(const char* function);

}  // namespace platform

#if CORVANE_THREAD_CHECKS
#define CORVANE_CHECK_THREAD(checker)                                            \
  do {                                                                           \
    if (!(checker).CalledOnValidThread()) ::platform::ReportWrongThread(__func__); \
  } while (0)
#else
#define CORVANE_CHECK_THREAD(checker) \
  do {                                \
  } while (0)
#endif
