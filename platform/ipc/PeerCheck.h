#pragma once
// Which peers may hand this process a message: processes of the same user only. A peer whose credentials
// could not be read is refused.
//
// Which peers may be handed a secret: besides being of the same user, a process that runs this very program
// (the same executable file, as the kernel shows it) and that nothing traces. The kernel shows a process's
// executable only to a process that may trace it; a process that guards its memory (every workplace does,
// from its first step) hides it from a process of its user that has no right to trace others.

#include <sys/types.h>

struct ucred;

namespace platform::ipc {

// True when a peer with these credentials may deliver messages to this process (same effective user).
bool IsAcceptedPeer(const struct ucred& peer);
// Reads the credentials of the peer connected to `fd` and applies IsAcceptedPeer; false when unreadable.
bool IsAcceptedPeerSocket(int fd);

// What the kernel shows of the program that process `pid` runs.
enum class PeerProgram {
  kThisProgram,   // the executable file of this process, and not traced
  kOtherProgram,  // another executable file
  kTraced,        // another process traces it (it could read what the process is given)
  kHidden,        // not traced, but its executable is not shown to this process
  kGone,          // no such process (any more)
};
PeerProgram ProgramOfPeer(pid_t pid);

}  // namespace platform::ipc
