#pragma once
// Where the session's message state lives below the runtime folder:
//   registered-messages.txt (+ .lock)   the names registered so far and their ids
//   endpoints/<pid>.sock                the message endpoint of each workplace process
//   windows/<pid>.txt                   the top-level windows each process has published
//   claims/<role>.sock (+ .lock)        the listening socket of the holder of a role of the session

#include <QString>

#include <cstdint>

namespace platform::ipc {

class SessionFiles {
 public:
  static QString RegisteredNamesFile();
  static QString RegisteredNamesLock();
  // The folders are created (mode 0700) on the way.
  static QString EndpointFolder();
  static QString EndpointPath(std::uint32_t pid);
  static QString WindowsFolder();
  static QString WindowsFile(std::uint32_t pid);
  static QString ClaimSocket(const QString& role);
  static QString ClaimLock(const QString& role);
  // The process id a file of the endpoint or windows folder belongs to (0 when the name is not ours).
  static std::uint32_t PidOfFileName(const QString& fileName);
  // True while a process with that id exists (a zombie still counts until it is reaped).
  static bool ProcessExists(std::uint32_t pid);
  // Removes what a process that no longer exists left behind.
  static void RemoveLeftovers(std::uint32_t pid);
  // Removes the endpoints and window lists of every process that no longer runs (done when a process opens
  // its endpoint, so that records of processes killed without closing do not pile up).
  static void RemoveRecordsOfEndedProcesses();
};

}  // namespace platform::ipc
