#pragma once
// Which peers may hand this process a message: processes of the same user only. A peer whose credentials
// could not be read is refused.

#include <sys/types.h>

struct ucred;

namespace platform::ipc {

// True when a peer with these credentials may deliver messages to this process (same effective user).
bool IsAcceptedPeer(const struct ucred& peer);
// Reads the credentials of the peer connected to `fd` and applies IsAcceptedPeer; false when unreadable.
bool IsAcceptedPeerSocket(int fd);

}  // namespace platform::ipc
