#pragma once
// Facts about processes of this machine that other processes can check: whether a process still runs, told
// apart from a later process that was given the same id by its start time. Thread-safe.

#include <cstdint>

namespace platform {

// The kernel's start time of a process (clock ticks since boot); 0 when it does not exist.
unsigned long long ProcessStartTime(std::uint32_t pid);
// The start time of this process (read once).
unsigned long long OwnStartTime();
// True while the process with that id and start time runs; a start time of 0 checks the id alone.
bool ProcessRuns(std::uint32_t pid, unsigned long long startTime);

}  // namespace platform
