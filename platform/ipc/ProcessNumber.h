#pragma once
// A workplace process's number in the session: what the session's other processes address it by. Its
// windows' handles carry it (platform/core/Handles.h), and its message endpoint and window list are named by
// it (SessionFiles). It is the process's id, unless a live process of another pid namespace holds that
// number already (ids repeat across pid namespaces); then it is a free number of its own. The process holds
// its number by a lock (platform::LifeLock) on "numbers/<number>.lock" in the runtime folder for its whole
// life, which processes in every pid namespace see; the file holds the process's mark, a random text that no
// other process has, so that an earlier or a later holder of the same number is told apart. A clean end
// removes the file; the lock of a process that ended otherwise is free, and the file goes with the process's
// other leftovers (SessionFiles::RemoveRecordsOfEndedProcesses).
//
// A live process shows its life by a socket that only it holds (platform::ipc::LiveSocket), named by the
// session, its number and its mark, and, while it answers asks, is asked at a second such socket: so nothing
// done to the numbers folder (a removal, a lock on any byte) makes it count as ended or as one that answers
// no asks. A holder whose number file went makes it again (Restore).
//
// The holder also tells its mark by its lock, which no write to the file changes: it leaves one byte of the
// file that its mark names out of its lock. So a live holder is known as the process of its mark whatever its
// file says (a file written over from outside), and the file's mark is read only for a holder that gives no
// such sign (a program of an earlier version, or a process in the moment it takes its number). A process
// that answers the session's asks (a window that holds a name answers whether it holds the one asked for)
// leaves another byte out while it does, so that an asker knows whom to ask and waits for nobody else.
//
// Thread-safe.

#include "platform/sync/LifeLock.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace platform::ipc {

class ProcessNumber {
 public:
  // The numbers a process may get: they fit the handle's process bits, and the ids of most processes are
  // numbers of their own.
  static constexpr std::uint32_t kFirstOwnNumber = 1024;
  static constexpr std::uint32_t kEndOfNumbers = 1u << 22;

  // This process's number: chosen and claimed in the runtime folder at the first call, then kept for the
  // process's life (a forked child chooses its own). Where no runtime folder can be used, the process id.
  static std::uint32_t Own();
  // Own(), held in the runtime folder as it is now (tests change the folder): called by whatever makes this
  // process known there (its endpoint, its window list, its registrations, its records).
  static std::uint32_t Claim();
  // This process's mark: 32 lower-case hexadecimal digits.
  static QString OwnMark();

  // Whether a process holds `number` in the runtime folder, and its mark (Missing: nobody ever claimed it
  // there, or it ended cleanly; a program that claims no numbers leaves no file either).
  static LifeLock::State StateOf(std::uint32_t number, QString* mark = nullptr);
  // True while the process of `mark` holds `number`: while its life socket listens, whatever its number file
  // says. A process of an earlier version, which shows no socket, is told by its file (an empty mark: while
  // anyone holds it; a held number whose file tells no mark: its holder may be that process).
  static bool Lives(std::uint32_t number, const QString& mark);
  // Whether a live process of this session shows that it holds `number` by its life socket, whatever its mark.
  static bool ShowsLife(std::uint32_t number);
  // Whether `text` has the form of a mark.
  static bool IsMark(const QString& text);

  // Whether this process answers the session's asks (while it holds a window name): told by its ask socket
  // (and, for an earlier version's starts, by its lock). An ask that reaches the socket runs the handler of
  // LiveSocket::SetAskHandler.
  static void SetAnswering(bool answering);
  // The other processes of the session that answer asks now.
  static std::vector<std::uint32_t> Answering();
  // Whether the process of `number` answers asks now.
  static bool Answers(std::uint32_t number);
  // Asks the process of `number` at its ask socket; false where it has none (an earlier version's process,
  // asked by a message).
  static bool Ask(std::uint32_t number);
  // Makes this process's number file again where it went (removed or replaced from outside): called at the
  // steps of the records, which name the process by it.
  static void Restore();
};

}  // namespace platform::ipc
