#pragma once
// What only a live process can show: a listening socket in the abstract namespace of Unix-domain sockets. The
// kernel keeps such a name for as long as the socket that holds it is open and frees it the moment its process
// ends, however it ends; no file stands for it, so nothing done to the files of the runtime folder (a removal,
// a lock on any byte, a rewrite) moves it, and no other socket can take the name while it is held.
//
// Any process of the same network namespace can reach an abstract name, and read the names that listen
// (/proc/net/unix): so a name holds a random part that nobody learns before it is taken, a knock checks that
// the listener is of this user (SO_PEERCRED) and counts anyone else's as nobody's, and the listener closes
// every connection of another user unread. A process of the same user can still knock, end the listener, or
// hold a name of an ended process's form; it cannot make a live listener's name read as free.
//
// The connections a process's listeners get are taken on a thread of its own, which asks nothing of the
// process's other threads until a connection of this user asks (KnockAt with `ask`): then the ask handler runs
// on that thread. Thread-safe.

#include <QByteArray>
#include <QString>

#include <functional>
#include <vector>

namespace platform::ipc {

class LiveSocket {
 public:
  // The abstract name (without its leading NUL) of `what` in the session of the runtime folder `runtime`:
  // every process that shares the folder makes the same name.
  static QByteArray Name(const QString& runtime, const QString& what);

  // Listens at `name`; `asks`: a connection may ask (the ask handler runs). The descriptor, or -1 with errno
  // (EADDRINUSE: another socket holds the name).
  static int Listen(const QByteArray& name, bool asks);
  // Stops listening: the name is free when this returns.
  static void Close(int fd);
  // What a connection that asks runs (on the thread that takes the connections).
  static void SetAskHandler(std::function<void()> handler);
  // In a forked child: the parent's listeners are the parent's, and the child's copies of them go.
  static void ForgetInheritedListeners();

  enum class Knock {
    Listening,  // a socket of this user listens at the name (and was asked, with `ask`)
    Busy,       // something listens, with as many connections waiting as it takes: it lives, unasked
    Nobody,     // no socket listens there
    OtherUser,  // the listener is another user's: it is not this session's process
    Failed,     // the system refused the look (errno tells)
  };
  // Connects to `name` without waiting and lets go again; with `ask`, the connection asks.
  static Knock KnockAt(const QByteArray& name, bool ask = false);

  // The abstract names that begin with `prefix` and listen now in this network namespace; false where that
  // cannot be read (/proc not mounted).
  static bool ListeningNames(const QByteArray& prefix, std::vector<QByteArray>* names);
};

}  // namespace platform::ipc
