#pragma once
// A role of the session that one process at a time holds: the process that holds the role's lock, an open
// file description lock on its lock file (SessionFiles::ClaimLock, platform/fs/FileLock.h) kept for as long as
// the holder lives, which the kernel lets go however the holder ends and shows to every process that looks,
// in whatever pid namespace it runs. The holder listens on the role's socket (SessionFiles::ClaimSocket) in
// the session's runtime folder, which is this user's alone, so no process of another user can hold a role,
// connect to its holder or deliver to it.
//
// A role is a rendezvous of the user's own processes: any process of the user may take a role nobody holds.
// Another process of the user can still replace the socket file, so a connector makes sure, before it sends
// anything, that what it reached holds the role's lock, in a way no other process can stand in for. The
// holder announces each socket file it listens at, once, before the file is at the role's path (it binds it
// beside that path and makes sure, by a connection made through a handle on it, that the file there is the
// one its listener is bound to): it turns its lock on the one byte of the lock file that the file's identity
// names into a read lock. The identity is a
// 60-bit digest of the file's device, inode number, birth time and file handle (which holds the inode's
// generation on tmpfs, ext4 and the like): inode numbers repeat, also while the first file of a number is
// still there (tmpfs without inode64 counts them in 32 bits), but its birth time and generation do not
// repeat with them; a file system that tells neither has nothing announced, and nothing proves there. Only
// the holder of the lock can make a read lock inside it, and no other process can lift it or lock that byte
// for writing (one may add a read lock beside it, which changes nothing). The holder takes an announcement
// back once it listens at the second file after it (the senders the replaced file's listener took in are
// served to their end meanwhile), so however often the socket is replaced, it holds at most two. The
// connector opens the socket file at the role's path as a handle and connects through that handle, so the
// listener it reaches is the one bound to that very file, however the path changes meanwhile. The holder
// passes its end of the connection with its first byte, and the connector takes that proof only when the
// lock file's first byte is locked for writing and the byte of the file it connected through is locked for
// reading, and what it got is the other end of the very connection it made, as the kernel records the
// connection: the socket diagnostics of the connector's network namespace show the connector's own socket as
// its peer (and that peer carries the random name the connector gave its own end, which no other socket of
// that namespace can carry meanwhile: socket inode numbers may repeat once the kernel's count wrapped
// round). What listens at a file the holder did not announce gets nothing, whatever it passes on as its proof
// (the holder's proof of another connection, of another process, of one that ended, of another network
// namespace, or of this process) and whatever name, process or namespace its sockets carry; not even a
// message's length; and the holder, which watches its folder, listens at its path again. The holder takes no
// lock for a connection, so what another process holds costs it nothing per connection. What is delivered to
// a holder must still be fit for any process of the user: one that replaces the lock file and the socket
// together, or that traces the holder, takes the role.
//
// A process of the user may deliver one message (at most kMaxMessage bytes) to the holder, which answers
// whether it has taken it. It takes it only when the kernel queued that answer to a sender that still reads
// it; a sender whose wait is over stops reading first, so the kernel refuses a later answer, and then counts
// the message taken only when the answer had come. So the holder never acts on what the sender counts as
// not taken, however late it reads it, and a sender ends with its message taken only once the holder has
// it. The holder reads and answers from the event loop, without waiting for a slow sender; a sender that
// does not complete its message a short time after it connected is dropped, and when the holder serves its
// most senders at a time a new one pushes out the one that has waited longest, so connections that send
// nothing cannot keep a sender out.
//
// The holder gives the role up when it sees the role's lock file replaced: the role is then whoever holds
// the new file's lock. It stops listening and tells its owner once. UI thread only.

#include <QByteArray>
#include <QString>

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QFileSystemWatcher;
class QSocketNotifier;
class QTimer;

namespace platform::ipc {

class SessionClaim {
 public:
  static constexpr int kMaxMessage = 64 * 1024;
  // Whether the holder will take a delivered message: it takes it, refuses it, or refuses it because as much
  // as it keeps waits already (the sender is told which). It must not act on it yet: the sender may no longer
  // wait for it.
  enum class Offered { kTake, kRefuse, kFull };
  using Offer = std::function<Offered(const QByteArray& message)>;
  // Takes a message that the holder offered to take, right after its sender was told that it is taken. Both
  // are given the message only for the call; it is wiped once the connection is dropped.
  using Taker = std::function<void(const QByteArray& message)>;

  explicit SessionClaim(QString role);
  ~SessionClaim();
  SessionClaim(const SessionClaim&) = delete;
  SessionClaim& operator=(const SessionClaim&) = delete;

  // Takes the role for this process; true when this object holds it (now or already), false when another
  // process (or another object of this process) holds it or no runtime folder is usable.
  bool Take();
  bool Held() const { return m_fd >= 0; }
  // What the holder does with delivered messages; without them, every message is refused.
  void SetReceiver(Offer offer, Taker taker) {
    m_offer = std::move(offer);
    m_taker = std::move(taker);
  }
  // Called once when this holder sees that another process took the role (it no longer holds it then).
  void SetWhenLost(std::function<void()> lost) { m_lost = std::move(lost); }

  // Why Deliver did not deliver a message, as far as this process can tell.
  enum class Fault {
    kNone,              // the holder took it
    kNoHolder,          // no process holds the role
    kOlderHolder,       // a program of an older version holds the role: it cannot prove it, and is sent nothing
    kNotListening,      // nothing listens at the role's socket (its holder has just ended, or has just taken it)
    kBacklogFull,       // the role's socket has as many connections waiting as it queues
    kNoProc,            // no /proc/self/fd, through which this process connects to the socket file it checked
    kNoFileIdentity,    // the socket's file system tells neither a file's birth time nor its handle
    kUnansweredBefore,  // the listener did not answer this process before: it was sent nothing
    kNoDiagnostics,     // the kernel shows no socket diagnostics for Unix-domain sockets: nothing can be proven
    kNotProven,         // what listens at the role's socket did not prove that it holds the role: it got nothing
    kNoProof,           // what listens at the role's socket sent no proof in time
    kGone,              // the listener closed the connection (or ended) before it answered
    kRefused,           // the holder refused the message
    kFull,              // the holder refused it: as much as it keeps waits for it already
    kNoAnswer,          // the holder did not answer in time
    kFailed,            // this process could not ask (no usable runtime folder, a call of its own failed: the
                        // call's errno goes to Deliver's `systemError`)
  };

  // A listener at a role's socket that did not answer a delivery in time, as Deliver remembers it.
  struct Unanswered {
    dev_t device = 0;
    ino_t inode = 0;
    qint64 changedNs = -1;
  };

  // Whether a process of this user holds `role` and listens at its socket, as it proves on a connection
  // within `timeoutMs`; `pid` gets its process id as this pid namespace sees it (0 where it does not see it).
  static bool Holder(const QString& role, int timeoutMs, pid_t* pid = nullptr);
  // Delivers `message` to the holder of `role` and waits at most `timeoutMs` for its proof and its answer:
  // true when the holder took it; false when nobody of this user holds the role, what listens at its socket
  // does not prove that it is its holder (it is sent nothing), or the holder refused it or did not answer in
  // time (it then never takes it). With `unanswered`: a listener that does not answer in time is remembered
  // there, and a later delivery given it fails at once, sending nothing, while that listener is still the one
  // at the socket; so a process waits for an unresponsive holder once, and still reaches one that listens
  // there anew. With `fault`: why it was not delivered (kNone when it was).
  static bool Deliver(const QString& role, const QByteArray& message, int timeoutMs, Unanswered* unanswered = nullptr,
                      Fault* fault = nullptr, int* systemError = nullptr);
  // Whether `passed`, which what listens at the socket of `role` passed with its first byte on this process's
  // connection `connection`, made through the handle `socketFile` (O_PATH) on the role's socket file, proves
  // that the listener holds the role, as Holder and Deliver check it.
  static bool Proves(const QString& role, int connection, int passed, int socketFile);

 private:
  struct Connection;
  bool Listen();
  bool Prove(Connection* connection);
  void ListenAgainWhenReplaced();
  void GiveUp();
  void Accept(int listener, std::size_t most);
  bool Read(Connection* connection);
  void Answer(Connection* connection);
  void Expire(Connection* connection);
  void Drop(Connection* connection);

  QString m_role;
  int m_lockFd = -1;
  int m_fd = -1;
  // The identity of the socket file this holder listens at, as it announced it, and of the one before it,
  // whose announcement stays for the senders it served as it was replaced.
  std::uint64_t m_socketFile = 0;
  std::uint64_t m_previousSocketFile = 0;
  std::unique_ptr<QSocketNotifier> m_notifier;
  std::unique_ptr<QFileSystemWatcher> m_watcher;
  Offer m_offer;
  Taker m_taker;
  std::function<void()> m_lost;
  std::vector<std::unique_ptr<Connection>> m_connections;
};

}  // namespace platform::ipc
