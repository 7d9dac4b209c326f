#pragma once
// AckWait: the wait for the server's answer to one client text, shared between the thread that waits and
// the network thread that sees the answer. Thread-safe.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

class AckWait {
 public:
  explicit AckWait(std::int32_t awaitedCookie) : cookie(awaitedCookie) {}

  // Marks the answer as seen and wakes every waiter.
  void Signal();
  bool IsDone();
  // Waits until the answer is seen or `timeout` has passed since the call began (spurious wake-ups wait
  // for the rest of the time); true when it was seen.
  bool WaitFor(std::chrono::milliseconds timeout);

  const std::int32_t cookie;

 private:
  std::mutex m_mutex;
  std::condition_variable m_condition;
  bool m_done = false;
};
