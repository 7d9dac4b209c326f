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
  // The longest role name a claim socket is made for.
  static constexpr int kLongestRoleName = 24;
  // The longest runtime folder (in bytes, as the system names it) below which every socket of the session
  // fits the system's limit on a socket's path.
  static int LongestRuntimeFolder();
  // Why the runtime folder `folder` is too long for the session's sockets (a message for the user that names
  // the limit), empty when it is fine.
  static QString RuntimeFolderLengthProblem(const QString& folder);
  static QString RegisteredNamesFile();
  static QString RegisteredNamesLock();
  // The folders are made and checked on the way (RuntimeSubFolder): empty, with the reason on stderr, when one
  // cannot be used.
  static QString EndpointFolder();
  static QString EndpointPath(std::uint32_t number);
  static QString WindowsFolder();
  static QString WindowsFile(std::uint32_t number);
  static QString NumbersFolder();
  static QString NumberFile(std::uint32_t number);
  // Empty for a role name longer than kLongestRoleName characters.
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
  // Removes what the process of `number` left behind once it has ended, holding its number's lock meanwhile
  // (also where nobody held the number: the lock file is made for the removal) so that no new process takes it
  // during the removal; false when it lives or the lock cannot be taken.
  static bool RemoveIfEnded(std::uint32_t number);
  // Removes the endpoints, window lists and numbers of every process that has ended (done when a process
  // opens its endpoint, so that records of processes killed without closing do not pile up).
  static void RemoveRecordsOfEndedProcesses();
};

}  // namespace platform::ipc
