/*
 * Accepts a socket's peer by user id alone, taken from the credentials the kernel recorded for the
 * connection.
 */
#include "platform/ipc/PeerCheck.h"

#include <sys/socket.h>
#include <unistd.h>

namespace platform::ipc {

bool IsAcceptedPeer(const struct ucred& peer) { return peer.uid == ::geteuid(); }

bool IsAcceptedPeerSocket(int fd) {
  struct ucred cred {};
  socklen_t len = sizeof cred;
  // A zeroed cred reads as uid 0, which a process running as root would accept, so a failed or
  // short read must end here.
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || len != sizeof cred) return false;
  return IsAcceptedPeer(cred);
}

}  // namespace platform::ipc
