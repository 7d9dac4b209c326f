#pragma once
// Which socket is at the other end of a connected Unix-domain socket, as the kernel itself records it and
// shows it in its socket diagnostics (NETLINK_SOCK_DIAG, unix_diag): the socket, not a name or a process id,
// which another socket or process can come to carry too. Thread-safe.

#include <sys/types.h>

#include <cstdint>

namespace platform::ipc {

enum class PeerLook {
  Found,    // the socket is of this process's network namespace, and its peer's inode number was read
  NotHere,  // the socket is not of this process's network namespace, or it has no peer
  Unknown,  // the kernel does not tell (no socket diagnostics for Unix-domain sockets)
};

// The inode number of the socket at the other end of the connected Unix-domain socket `fd`, to `peer`.
PeerLook PeerInodeOf(int fd, ino_t* peer);

// The kernel's number of the socket `fd` (SO_COOKIE), which no other socket gets while the system runs;
// 0 when the kernel does not tell.
std::uint64_t CookieOf(int fd);

}  // namespace platform::ipc
