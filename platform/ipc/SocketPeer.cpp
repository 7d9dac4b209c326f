#include "platform/ipc/SocketPeer.h"

#include <cerrno>
#include <cstddef>
#include <cstring>

#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <linux/unix_diag.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::ipc {
namespace {

enum class Asked { Answered, NotFound, Failed };

// Asks the kernel about the Unix-domain socket of inode `inode` and number `cookie` in this process's network
// namespace; `peer` gets its peer's inode number (0: none).
Asked AskAbout(ino_t inode, std::uint64_t cookie, ino_t* peer) {
  *peer = 0;
  const int nl = ::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
  if (nl < 0) return Asked::Failed;
  struct {
    nlmsghdr header;
    unix_diag_req request;
  } ask{};
  ask.header.nlmsg_len = sizeof ask;
  ask.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
  ask.header.nlmsg_flags = NLM_F_REQUEST;
  ask.header.nlmsg_seq = 1;
  ask.request.sdiag_family = AF_UNIX;
  ask.request.udiag_states = ~0u;
  ask.request.udiag_ino = static_cast<unsigned int>(inode);
  ask.request.udiag_show = UDIAG_SHOW_PEER;
  std::memcpy(ask.request.udiag_cookie, &cookie, sizeof cookie);
  sockaddr_nl kernel{};
  kernel.nl_family = AF_NETLINK;
  ssize_t n;
  do {
    n = ::sendto(nl, &ask, sizeof ask, 0, reinterpret_cast<const sockaddr*>(&kernel), sizeof kernel);
  } while (n < 0 && errno == EINTR);
  // The kernel answers while it takes the request: the answer is there once sendto returns.
  alignas(nlmsghdr) char answer[1024];
  if (n == static_cast<ssize_t>(sizeof ask)) {
    do {
      n = ::recv(nl, answer, sizeof answer, MSG_DONTWAIT);
    } while (n < 0 && errno == EINTR);
  } else {
    n = -1;
  }
  ::close(nl);
  const auto* header = reinterpret_cast<const nlmsghdr*>(answer);
  if (n < static_cast<ssize_t>(sizeof *header) || !NLMSG_OK(header, static_cast<unsigned int>(n)) ||
      header->nlmsg_seq != 1) {
    return Asked::Failed;
  }
  if (header->nlmsg_type == NLMSG_ERROR) {
    if (header->nlmsg_len < NLMSG_LENGTH(sizeof(nlmsgerr))) return Asked::Failed;
    const auto* error = static_cast<const nlmsgerr*>(NLMSG_DATA(header));
    return error->error == -ENOENT ? Asked::NotFound : Asked::Failed;
  }
  if (header->nlmsg_type != SOCK_DIAG_BY_FAMILY || header->nlmsg_len < NLMSG_LENGTH(sizeof(unix_diag_msg))) {
    return Asked::Failed;
  }
  const auto* socket = static_cast<const unix_diag_msg*>(NLMSG_DATA(header));
  std::uint64_t found = 0;
  std::memcpy(&found, socket->udiag_cookie, sizeof found);
  if (socket->udiag_ino != inode || found != cookie) return Asked::Failed;
  // The attributes follow the message, each aligned to 4 bytes.
  std::size_t at = NLMSG_LENGTH(sizeof(unix_diag_msg));
  while (at + sizeof(nlattr) <= header->nlmsg_len) {
    nlattr attribute{};
    std::memcpy(&attribute, answer + at, sizeof attribute);
    if (attribute.nla_len < sizeof attribute || at + attribute.nla_len > header->nlmsg_len) break;
    if ((attribute.nla_type & NLA_TYPE_MASK) == UNIX_DIAG_PEER && attribute.nla_len >= NLA_HDRLEN + sizeof(__u32)) {
      __u32 value = 0;
      std::memcpy(&value, answer + at + NLA_HDRLEN, sizeof value);
      *peer = value;
    }
    at += NLA_ALIGN(attribute.nla_len);
  }
  return Asked::Answered;
}

}  // namespace

std::uint64_t CookieOf(int fd) {
  std::uint64_t cookie = 0;
  socklen_t size = sizeof cookie;
  if (::getsockopt(fd, SOL_SOCKET, SO_COOKIE, &cookie, &size) != 0 || size != sizeof cookie) return 0;
  return cookie;
}

PeerLook PeerInodeOf(int fd, ino_t* peer) {
  *peer = 0;
  struct stat status {};
  const std::uint64_t cookie = CookieOf(fd);
  if (::fstat(fd, &status) != 0 || !S_ISSOCK(status.st_mode) || cookie == 0) return PeerLook::NotHere;
  switch (AskAbout(status.st_ino, cookie, peer)) {
    case Asked::Answered:
      return *peer != 0 ? PeerLook::Found : PeerLook::NotHere;
    case Asked::NotFound: {
      // Not found: of another network namespace, unless the kernel finds none at all (no diagnostics for
      // Unix-domain sockets), as a socket of this process's own shows.
      int own[2];
      if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, own) != 0) return PeerLook::Unknown;
      struct stat ownStatus {};
      ino_t ownPeer = 0;
      const bool seen = ::fstat(own[0], &ownStatus) == 0 &&
                        AskAbout(ownStatus.st_ino, CookieOf(own[0]), &ownPeer) == Asked::Answered;
      ::close(own[0]);
      ::close(own[1]);
      return seen ? PeerLook::NotHere : PeerLook::Unknown;
    }
    case Asked::Failed:
      break;
  }
  return PeerLook::Unknown;
}

}  // namespace platform::ipc
