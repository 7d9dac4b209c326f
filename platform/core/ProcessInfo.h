#pragma once
// Facts about processes of this machine that other processes can check: whether a process still runs, told
// apart from a later process that was given the same id by its start time. Thread-safe.

#include <cstdint>
#include <vector>

namespace platform {

// This process's id, asked of the system once (a child made by fork asks again).
std::uint32_t OwnProcessId();
// The kernel's start time of a process (clock ticks since boot); 0 when it does not exist.
unsigned long long ProcessStartTime(std::uint32_t pid);
// The start time of this process (read once per process).
unsigned long long OwnStartTime();
// True while the process with that id and start time runs; a start time of 0 checks the id alone. A process
// that has ended and waits to be reaped by its parent runs no more.
bool ProcessRuns(std::uint32_t pid, unsigned long long startTime);

// Watches one running process through a descriptor that names that process, not its id: it tells that the
// process has ended even when the id has been given to another process since. Move-only; the descriptor is
// closed with the object.
class ProcessWatch {
 public:
  enum class Start {
    Watching,   // the process runs and is watched
    NotRunning, // no process with that id and start time runs
    Unwatched,  // it runs, but cannot be watched (no process descriptors here): ask ProcessRuns each time
  };

  ProcessWatch() = default;
  ~ProcessWatch();
  ProcessWatch(ProcessWatch&& other) noexcept;
  ProcessWatch& operator=(ProcessWatch&& other) noexcept;
  ProcessWatch(const ProcessWatch&) = delete;
  ProcessWatch& operator=(const ProcessWatch&) = delete;

  // Starts watching the process `pid` that started at `startTime` (not 0).
  Start Open(std::uint32_t pid, unsigned long long startTime);
  bool Watching() const { return m_fd >= 0; }

  // For each watch of `watches` (each Watching()), whether its process has ended, asked with one system
  // call that does not wait. False when the system could not be asked (then ask ProcessRuns).
  static bool Ended(const std::vector<const ProcessWatch*>& watches, std::vector<bool>* ended);

  // Tests: false makes Open answer as on a system without process descriptors.
  static void UseDescriptors(bool use);

 private:
  int m_fd = -1;
};

}  // namespace platform
