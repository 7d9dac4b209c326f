#pragma once
// Which peers may hand this process a message: processes of the same user only. A peer whose credentials
// could not be read is refused. That is all a check between processes can hold: processes of one user cannot
// prove their code to each other, so a secret goes only over a channel its taker was given at its start.

#include <sys/types.h>

struct ucred;

namespace platform::ipc {

// True when a peer with these credentials may deliver messages to this process (same effective user).
bool IsAcceptedPeer(const struct ucred& peer);
// Reads the credentials of the peer connected to `fd` and applies IsAcceptedPeer; false when unreadable.
bool IsAcceptedPeerSocket(int fd);

}  // namespace platform::ipc
