// What a process knows of itself: its id and start time, kept once asked, are asked again in a child made
// by fork (which has another id and start time than its parent). Whether another process runs: one that
// has ended and waits to be reaped does not.

#include "platform/core/ProcessInfo.h"

#include "UnreapedChild.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace {

TEST(ProcessInfo, AForkedChildKnowsItsOwnIdAndStartTime) {
  const std::uint32_t parent = platform::OwnProcessId();
  ASSERT_EQ(parent, static_cast<std::uint32_t>(::getpid()));
  ASSERT_NE(platform::OwnStartTime(), 0u);
  const pid_t child = ::fork();
  if (child == 0) {
    const std::uint32_t self = static_cast<std::uint32_t>(::getpid());
    if (platform::OwnProcessId() != self) ::_exit(1);
    if (platform::OwnStartTime() != platform::ProcessStartTime(self)) ::_exit(2);
    ::_exit(0);
  }
  ASSERT_GT(child, 0);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the parent's id, 2: the parent's start time";
  EXPECT_EQ(platform::OwnProcessId(), parent);
}

TEST(ProcessInfo, AnEndedChildNotYetReapedRunsNoMore) {
  const std::uint32_t parent = static_cast<std::uint32_t>(::getppid());
  EXPECT_TRUE(platform::ProcessRuns(parent, 0));
  EXPECT_TRUE(platform::ProcessRuns(parent, platform::ProcessStartTime(parent)));

  const testenv::UnreapedChild zombie;
  ASSERT_NE(zombie.Pid(), 0u);
  const unsigned long long start = platform::ProcessStartTime(zombie.Pid());
  ASSERT_NE(start, 0u) << "the ended child's entry is still there";
  EXPECT_FALSE(platform::ProcessRuns(zombie.Pid(), 0));
  EXPECT_FALSE(platform::ProcessRuns(zombie.Pid(), start));
}

}  // namespace
