// Events and threads of one process.

#include "platform/sync/Sync.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// Checks events and threads through their Win32-style calls, inside one process. The event tests
// tell manual-reset from auto-reset by counting how many waiting threads one SetEvent lets
// through. The thread tests park a routine on the event in a Gate, look at the thread while it is
// parked, then set the event and watch it finish. The event has to be closed after the routine has
// passed it.
constexpr DWORD kBound = 10000;

struct Gate {
  HANDLE go;
  std::atomic<bool> ranAfterClose{false};
};

// Returns 42 when the event was set in time and 1 when the wait failed or timed out, so the exit
// code tells the two apart. Storing the flag is the last use of the Gate, which lives on the
// test's stack.
DWORD WaitThenAnswer(void* parameter) {
  auto* gate = static_cast<Gate*>(parameter);
  if (WaitForSingleObject(gate->go, kBound) != WAIT_OBJECT_0) return 1;
  gate->ranAfterClose = true;
  return 42;
}

}  // namespace

TEST(SyncEventTest, ManualResetReleasesEveryWaiterAndStaysSet) {
  HANDLE event = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  ASSERT_NE(event, nullptr);
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
  std::atomic<int> released{0};
  std::vector<std::thread> waiters;
  for (int i = 0; i < 3; ++i)
    waiters.emplace_back([&] {
      if (WaitForSingleObject(event, kBound) == WAIT_OBJECT_0) ++released;
    });
  // A waiter that arrives after this call still passes, because nothing resets the event before
  // the joins.
  EXPECT_TRUE(SetEvent(event));
  for (auto& waiter : waiters) waiter.join();
  EXPECT_EQ(released.load(), 3);
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
  EXPECT_TRUE(ResetEvent(event));
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
  CloseHandle(event);
}

TEST(SyncEventTest, AutoResetReleasesOneWaiterPerSet) {
  // Starts set, so the first poll succeeds and uses the signal up.
  HANDLE event = CreateEvent(nullptr, FALSE, TRUE, nullptr);
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT) << "the wait reset it";

  std::atomic<int> released{0};
  std::vector<std::thread> waiters;
  for (int i = 0; i < 2; ++i)
    waiters.emplace_back([&] {
      // One of the two waiters has to time out, so the bound is short.
      if (WaitForSingleObject(event, 300) == WAIT_OBJECT_0) ++released;
    });
  SetEvent(event);
  for (auto& waiter : waiters) waiter.join();
  EXPECT_EQ(released.load(), 1);
  CloseHandle(event);
}

TEST(SyncEventTest, NamedEventsAreRefused) {
  EXPECT_EQ(CreateEvent(nullptr, TRUE, FALSE, u"shared"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_FALSE(SetEvent(nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST(SyncThreadTest, ExitCodeIsStillActiveUntilTheRoutineReturns) {
  Gate gate{CreateEvent(nullptr, TRUE, FALSE, nullptr)};
  DWORD id = 0;
  HANDLE thread = CreateThread(nullptr, 0, &WaitThenAnswer, &gate, 0, &id);
  ASSERT_NE(thread, nullptr);
  EXPECT_NE(id, 0u);
  EXPECT_NE(id, GetCurrentThreadId());
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeThread(thread, &code));
  EXPECT_EQ(code, STILL_ACTIVE);
  EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_TIMEOUT);

  // The thread has been parked on this event, which is what made STILL_ACTIVE and the timeout
  // above certain.
  SetEvent(gate.go);
  EXPECT_EQ(WaitForSingleObject(thread, kBound), WAIT_OBJECT_0);
  EXPECT_TRUE(GetExitCodeThread(thread, &code));
  EXPECT_EQ(code, 42u);
  CloseHandle(thread);
  CloseHandle(gate.go);
}

TEST(SyncThreadTest, ClosingTheHandleLeavesTheThreadRunning) {
  Gate gate{CreateEvent(nullptr, TRUE, FALSE, nullptr)};
  HANDLE thread = CreateThread(nullptr, 0, &WaitThenAnswer, &gate, 0, nullptr);
  ASSERT_NE(thread, nullptr);
  HANDLE done = thread;
  EXPECT_TRUE(CloseHandle(done));
  SetEvent(gate.go);
  // With the handle closed there is no thread to wait on, so the flag is polled every 5 ms, at
  // most 2000 times.
  for (DWORD waited = 0; waited < kBound && !gate.ranAfterClose; waited += 5) Sleep(5);
  EXPECT_TRUE(gate.ranAfterClose);
  CloseHandle(gate.go);
}

TEST(SyncThreadTest, SuspendedStartIsRefused) {
  Gate gate{nullptr};
  EXPECT_EQ(CreateThread(nullptr, 0, &WaitThenAnswer, &gate, CREATE_SUSPENDED, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}
