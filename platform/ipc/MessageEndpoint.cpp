#include "platform/ipc/MessageEndpoint.h"

#include "platform/ipc/PeerCheck.h"
#include "platform/ipc/ProcessNumber.h"
#include "platform/ipc/SessionFiles.h"
#include "platform/trace/Trace.h"

#include <QFile>
#include <QObject>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform::ipc {
namespace {

// A connection that never delivers must not pin resources forever; beyond this many the oldest is dropped.
constexpr std::size_t kMaxWaitingConnections = 256;
constexpr int kRetryAcceptMs = 200;

bool FillAddress(const QString& path, sockaddr_un& addr) {
  const QByteArray native = QFile::encodeName(path);
  std::memset(&addr, 0, sizeof addr);
  addr.sun_family = AF_UNIX;
  if (native.isEmpty() || native.size() >= static_cast<int>(sizeof addr.sun_path)) return false;
  std::memcpy(addr.sun_path, native.constData(), native.size());
  return true;
}

int BindListener(const QString& path) {
  sockaddr_un addr;
  if (!FillAddress(path, addr)) {
    TRACE(u"MessageEndpoint: path too long: %s\n", path);
    return -1;
  }
  const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  ::unlink(addr.sun_path);  // a file of an earlier process with our number
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, SOMAXCONN) != 0) {
    TRACE(u"MessageEndpoint: cannot listen on %s (errno %d)\n", path, errno);
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

std::unique_ptr<MessageEndpoint> MessageEndpoint::Open(Handler handler) {
  SessionFiles::RemoveRecordsOfEndedProcesses();
  const QString path = SessionFiles::EndpointPath(ProcessNumber::Claim());
  const int fd = BindListener(path);
  if (fd < 0) return nullptr;
  return std::unique_ptr<MessageEndpoint>(new MessageEndpoint(fd, path, std::move(handler)));
}

MessageEndpoint::MessageEndpoint(int listenFd, QString path, Handler handler)
    : m_listenFd(listenFd),
      m_path(std::move(path)),
      m_handler(std::move(handler)),
      m_context(new QObject),
      m_listenNotifier(new QSocketNotifier(static_cast<qintptr>(listenFd), QSocketNotifier::Read, m_context)) {
  QObject::connect(m_listenNotifier, &QSocketNotifier::activated, m_context, [this] { AcceptPending(); });
}

MessageEndpoint::~MessageEndpoint() {
  delete m_context;  // the notifiers first, then their sockets
  for (const auto& entry : m_waiting) ::close(entry.first);
  ::close(m_listenFd);
  QFile::remove(m_path);
}

void MessageEndpoint::AcceptPending() {
  for (;;) {
    const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      if (errno == EMFILE || errno == ENFILE) PauseAccepting();
      break;  // EAGAIN: nothing more waiting
    }
    if (!IsAcceptedPeerSocket(fd)) {
      TRACE(u"MessageEndpoint: message from a peer of another user refused\n");
      ::close(fd);
      continue;
    }
    ReadConnection(fd);
  }
  Dispatch();
}

void MessageEndpoint::PauseAccepting() {
  // Out of descriptors: the waiting connection keeps the socket readable, so wait instead of spinning.
  TRACE(u"MessageEndpoint: out of descriptors, accepting again shortly\n");
  m_listenNotifier->setEnabled(false);
  QTimer::singleShot(kRetryAcceptMs, m_context, [this] { m_listenNotifier->setEnabled(true); });
}

void MessageEndpoint::ReadConnection(int fd) {
  unsigned char buffer[sizeof(WireMessage) + 1];
  ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
  // The kernel may tell the end of a connection whose sender wrote its message and closed just while the
  // queue was being looked at: the message is queued by then, so a second look finds it. After the end
  // nothing more can come, so a second end is the end.
  if (n == 0) n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
  if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
    if (m_waiting.count(fd) != 0) return;
    if (m_waiting.size() >= kMaxWaitingConnections) CloseConnection(m_waiting.begin()->first);
    auto* notifier = new QSocketNotifier(static_cast<qintptr>(fd), QSocketNotifier::Read, m_context);
    QObject::connect(notifier, &QSocketNotifier::activated, m_context, [this, fd] {
      ReadConnection(fd);
      Dispatch();
    });
    m_waiting[fd] = notifier;
    return;
  }
  WireMessage message;
  if (n > 0 && DecodeWireMessage(buffer, static_cast<std::size_t>(n), message)) m_queue.push_back(message);
  else if (n > 0) TRACE(u"MessageEndpoint: malformed message dropped (%d bytes)\n", static_cast<int>(n));
  CloseConnection(fd);
}

void MessageEndpoint::CloseConnection(int fd) {
  const auto it = m_waiting.find(fd);
  if (it != m_waiting.end()) {
    // The notifier may be the one whose signal is running now.
    it->second->setEnabled(false);
    it->second->deleteLater();
    m_waiting.erase(it);
  }
  ::close(fd);
}

void MessageEndpoint::Dispatch() {
  // A handler may run a nested event loop that receives more; popping first keeps the order.
  while (!m_queue.empty()) {
    const WireMessage message = m_queue.front();
    m_queue.pop_front();
    if (m_handler) m_handler(message);
  }
}

}  // namespace platform::ipc
