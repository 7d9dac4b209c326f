#pragma once
// Where the session's message state lives below the runtime folder:
//   registered-messages.txt (+ .lock)   the names registered so far and their ids
//   numbers/<number>.lock               the lock each workplace process holds on its number (ProcessNumber)
//   endpoints/<number>.sock             the message endpoint of each workplace process
//   windows/<number>.txt                the top-level windows each process has published
//   claims/<role>.sock (+ .lock)        the listening socket of the holder of a role of the session
// A process is named by its number in the session, which processes of every pid namespace tell alike.

#include <QString>

#include <cstdint>

namespace platform::ipc {

class SessionFiles {
 public:
  static QString RegisteredNamesFile();
  static QString RegisteredNamesLock();
  // The folders are created (mode 0700) on the way.
  static QString EndpointFolder();
  static QString EndpointPath(std::uint32_t number);
  static QString WindowsFolder();
  static QString WindowsFile(std::uint32_t number);
  static QString NumbersFolder();
  static QString NumberFile(std::uint32_t number);
  static QString ClaimSocket(const QString& role);
  static QString ClaimLock(const QString& role);
  // The process number a file of the endpoint, windows or numbers folder belongs to (0 when the name is not
  // ours).
  static std::uint32_t NumberOfFileName(const QString& fileName);
  // True while the process of that number lives: it holds its number. Where nobody ever held the number (a
  // program that claims none), while a process with that id exists.
  static bool ProcessLives(std::uint32_t number);
  // Removes the endpoint and the window list of `number`.
  static void RemoveLeftovers(std::uint32_t number);
  // Removes what the process of `number` left behind once it has ended, holding its number meanwhile so that
  // no new process takes it during the removal; false when it lives.
  static bool RemoveIfEnded(std::uint32_t number);
  // Removes the endpoints, window lists and numbers of every process that has ended (done when a process
  // opens its endpoint, so that records of processes killed without closing do not pile up).
  static void RemoveRecordsOfEndedProcesses();
};

}  // namespace platform::ipc
