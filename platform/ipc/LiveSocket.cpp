#include "platform/ipc/LiveSocket.h"

#include <QCryptographicHash>
#include <QFile>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform::ipc {
namespace {

// A connection that asks sends this byte; one that only looks sends nothing.
constexpr char kAskByte = 'A';
// How long the taking thread waits for the byte of a connection of this user.
constexpr int kAskByteWaitMs = 200;
// Connections that wait to be taken: beyond them a knock reads Busy (the listener lives).
constexpr int kBacklog = 64;
// /proc/net/unix of a busy machine stays far below this.
constexpr qint64 kMaxSocketTableBytes = 64LL << 20;
// The listening flag of /proc/net/unix (__SO_ACCEPTCON).
constexpr unsigned long kAcceptingFlag = 0x10000;

socklen_t AbstractAddress(const QByteArray& name, sockaddr_un* address) {
  std::memset(address, 0, sizeof *address);
  address->sun_family = AF_UNIX;
  const std::size_t length = std::min<std::size_t>(static_cast<std::size_t>(name.size()), sizeof address->sun_path - 1);
  std::memcpy(address->sun_path + 1, name.constData(), length);
  return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + length);
}

bool PeerIsThisUser(int fd) {
  ucred credentials{};
  socklen_t length = sizeof credentials;
  return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0 && credentials.uid == ::geteuid();
}

struct Listener {
  int fd;
  bool asks;
};

struct Listeners {
  std::mutex lock;
  pid_t owner = 0;  // the process whose listeners these are: a forked child has none
  std::vector<Listener> all;
  std::function<void()> onAsk;
  int wake[2] = {-1, -1};
  bool taking = false;  // the taking thread runs
  // A listener's socket goes only once the taking thread no longer polls it (a poll keeps the socket, and its
  // name, until it returns): each change counts up, and the thread tells the last change it has seen.
  std::uint64_t changes = 0;
  std::uint64_t seen = 0;
  std::condition_variable looked;
  std::thread::id thread;
};

Listeners& TheListeners() {
  static Listeners* listeners = new Listeners;  // never destroyed: the thread may look while the process ends
  return *listeners;
}

void Wake(Listeners& l) {
  if (l.wake[1] < 0) return;
  const char byte = 0;
  while (::write(l.wake[1], &byte, 1) < 0 && errno == EINTR) {
  }
}

// Waits for the one byte of a connection of this user: true when it asks.
bool Asks(int connection) {
  pollfd p{connection, POLLIN, 0};
  if (::poll(&p, 1, kAskByteWaitMs) <= 0) return false;
  char byte = 0;
  return ::recv(connection, &byte, 1, MSG_DONTWAIT) == 1 && byte == kAskByte;
}

void TakeConnections() {
  Listeners& l = TheListeners();
  for (;;) {
    std::vector<pollfd> polled;
    {
      std::lock_guard<std::mutex> guard(l.lock);
      l.seen = l.changes;
      l.looked.notify_all();
      polled.push_back({l.wake[0], POLLIN, 0});
      for (const Listener& listener : l.all) polled.push_back({listener.fd, POLLIN, 0});
    }
    if (::poll(polled.data(), polled.size(), -1) < 0) {
      if (errno == EINTR) continue;
      std::lock_guard<std::mutex> guard(l.lock);
      l.taking = false;
      l.looked.notify_all();
      return;
    }
    if (polled[0].revents != 0) {
      char drained[64];
      while (::read(l.wake[0], drained, sizeof drained) > 0) {
      }
    }
    std::vector<int> asking;
    std::function<void()> onAsk;
    {
      std::lock_guard<std::mutex> guard(l.lock);
      onAsk = l.onAsk;
      for (std::size_t i = 1; i < polled.size(); ++i) {
        if (polled[i].revents == 0) continue;
        // Only a listener that is still registered (its descriptor may be another's by now).
        const auto it = std::find_if(l.all.begin(), l.all.end(), [&](const Listener& x) { return x.fd == polled[i].fd; });
        if (it == l.all.end()) continue;
        for (;;) {
          const int connection = ::accept4(it->fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
          if (connection < 0) break;
          if (it->asks && PeerIsThisUser(connection)) {
            asking.push_back(connection);
          } else {
            ::close(connection);
          }
        }
      }
    }
    for (const int connection : asking) {
      const bool asks = Asks(connection);
      ::close(connection);
      if (asks && onAsk) onAsk();
    }
  }
}

// Called with the listeners locked.
bool StartTaking(Listeners& l) {
  if (l.taking) return true;
  if (l.wake[0] < 0 && ::pipe2(l.wake, O_CLOEXEC | O_NONBLOCK) != 0) return false;
  try {
    std::thread taker(TakeConnections);
    l.thread = taker.get_id();
    taker.detach();
  } catch (...) {
    return false;
  }
  l.taking = true;
  return true;
}

}  // namespace

QByteArray LiveSocket::Name(const QString& runtime, const QString& what) {
  const QByteArray session =
      QCryptographicHash::hash(QFile::encodeName(runtime), QCryptographicHash::Sha256).toHex().left(24);
  return "corvane/" + session + "/" + what.toLatin1();
}

int LiveSocket::Listen(const QByteArray& name, bool asks) {
  Listeners& l = TheListeners();
  std::lock_guard<std::mutex> guard(l.lock);
  if (l.owner != ::getpid()) {
    l.all.clear();
    l.taking = false;
    l.owner = ::getpid();
  }
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return -1;
  sockaddr_un address;
  const socklen_t length = AbstractAddress(name, &address);
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0 || ::listen(fd, kBacklog) != 0 ||
      !StartTaking(l)) {
    const int error = errno;
    ::close(fd);
    errno = error;
    return -1;
  }
  l.all.push_back({fd, asks});
  Wake(l);
  return fd;
}

void LiveSocket::Close(int fd) {
  if (fd < 0) return;
  Listeners& l = TheListeners();
  std::unique_lock<std::mutex> guard(l.lock);
  l.all.erase(std::remove_if(l.all.begin(), l.all.end(), [fd](const Listener& x) { return x.fd == fd; }), l.all.end());
  if (l.taking && l.owner == ::getpid() && std::this_thread::get_id() != l.thread) {
    const std::uint64_t change = ++l.changes;
    Wake(l);
    l.looked.wait_for(guard, std::chrono::seconds(1), [&] { return !l.taking || l.seen >= change; });
  }
  ::close(fd);
}

void LiveSocket::SetAskHandler(std::function<void()> handler) {
  Listeners& l = TheListeners();
  std::lock_guard<std::mutex> guard(l.lock);
  l.onAsk = std::move(handler);
}

void LiveSocket::ForgetInheritedListeners() {
  Listeners& l = TheListeners();
  std::lock_guard<std::mutex> guard(l.lock);
  if (l.owner == ::getpid()) return;
  for (const Listener& listener : l.all) ::close(listener.fd);
  l.all.clear();
  l.taking = false;  // no thread came along
  l.owner = ::getpid();
}

LiveSocket::Knock LiveSocket::KnockAt(const QByteArray& name, bool ask) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return Knock::Failed;
  sockaddr_un address;
  const socklen_t length = AbstractAddress(name, &address);
  int result;
  do {
    result = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), length);
  } while (result != 0 && errno == EINTR);
  Knock knock = Knock::Listening;
  if (result != 0) {
    const int error = errno;
    knock = error == ECONNREFUSED ? Knock::Nobody : error == EAGAIN ? Knock::Busy : Knock::Failed;
    ::close(fd);
    errno = error;
    return knock;
  }
  if (!PeerIsThisUser(fd)) {
    knock = Knock::OtherUser;
  } else if (ask) {
    ::send(fd, &kAskByte, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
  }
  ::close(fd);
  return knock;
}

bool LiveSocket::ListeningNames(const QByteArray& prefix, std::vector<QByteArray>* names) {
  names->clear();
  QFile file(QStringLiteral("/proc/net/unix"));
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray table = file.read(kMaxSocketTableBytes);
  const QByteArray wanted = "@" + prefix;
  for (const QByteArray& line : table.split('\n')) {
    // Num RefCount Protocol Flags Type St Inode Path
    const QList<QByteArray> fields = line.simplified().split(' ');
    if (fields.size() < 8 || !fields[7].startsWith(wanted)) continue;
    bool ok = false;
    const unsigned long flags = fields[3].toULong(&ok, 16);
    if (ok && (flags & kAcceptingFlag) != 0) names->push_back(fields[7].mid(1));
  }
  return true;
}

}  // namespace platform::ipc
