/*
 * Sends each message over a connection of its own. Send builds the peer's socket address from its
 * process number and owns the descriptor; SendOn connects, checks the peer's user and writes the
 * message as one packet. The errno of a failed connect or write picks the result, and nothing is
 * retried here.
 */
#include "platform/ipc/MessageSender.h"

#include "platform/ipc/PeerCheck.h"
#include "platform/ipc/SessionFiles.h"
#include "platform/trace/Trace.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform::ipc {
namespace {

MessageSender::Result PeerMissing(std::uint32_t number) {
  // A refused connection with the process still alive is a peer that is just (re)binding; leave its file.
  SessionFiles::RemoveIfEnded(number);
  return MessageSender::Result::PeerGone;
}

MessageSender::Result SendOn(int fd, std::uint32_t pid, const sockaddr_un& addr, const WireMessage& message) {
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
    // ENOENT: no socket file at the path; ECONNREFUSED: a file that no socket listens on.
    if (errno == ECONNREFUSED || errno == ENOENT) return PeerMissing(pid);
    if (errno == EAGAIN || errno == EINPROGRESS) {
      TRACE(u"MessageSender: queue of process %u full, message %u dropped\n", pid, message.msg);
      return MessageSender::Result::QueueFull;
    }
    TRACE(u"MessageSender: cannot reach process %u (errno %d)\n", pid, errno);
    return MessageSender::Result::Failed;
  }
  // As the receiver checks its senders: whoever listens on the endpoint must be this user.
  if (!IsAcceptedPeerSocket(fd)) {
    TRACE(u"MessageSender: the endpoint of process %u is not this user's, message %u not sent\n", pid, message.msg);
    return MessageSender::Result::Failed;
  }
  unsigned char buffer[sizeof(WireMessage)];
  EncodeWireMessage(message, buffer);
  // MSG_NOSIGNAL makes a peer that closed meanwhile show up as EPIPE; without it SIGPIPE would by
  // default end this process.
  if (::send(fd, buffer, sizeof buffer, MSG_DONTWAIT | MSG_NOSIGNAL) == static_cast<ssize_t>(sizeof buffer))
    return MessageSender::Result::Queued;
  if (errno == EPIPE || errno == ECONNRESET) return PeerMissing(pid);
  TRACE(u"MessageSender: message %u to process %u dropped (errno %d)\n", message.msg, pid, errno);
  return MessageSender::Result::QueueFull;
}

}  // namespace

MessageSender::Result MessageSender::Send(std::uint32_t pid, const WireMessage& message) {
  if (pid == 0) return Result::PeerGone;
  const QByteArray path = QFile::encodeName(SessionFiles::EndpointPath(pid));
  sockaddr_un addr;
  std::memset(&addr, 0, sizeof addr);
  addr.sun_family = AF_UNIX;
  // One byte must stay for the ending NUL that the memset left: of a 108-byte sun_path, a path may
  // fill 107.
  if (path.isEmpty() || path.size() >= static_cast<int>(sizeof addr.sun_path)) return Result::Failed;
  std::memcpy(addr.sun_path, path.constData(), path.size());
  const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return Result::Failed;
  // SendOn leaves the descriptor open on every path, so it is closed once, below; a packet already
  // queued stays readable for the peer.
  const Result result = SendOn(fd, pid, addr, message);
  ::close(fd);
  return result;
}

}  // namespace platform::ipc
