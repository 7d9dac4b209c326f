#pragma once
// Hands one message to another process's endpoint without ever waiting: the connection and the write are
// non-blocking. A peer whose process has exited is not an error; what it left behind is removed.
//
// Thread-safe (no shared state).

#include "platform/ipc/WireMessage.h"

#include <cstdint>

namespace platform::ipc {

class MessageSender {
 public:
  enum class Result {
    Queued,     // the message waits in the peer's queue
    PeerGone,   // no endpoint, or its process has exited (left-overs removed)
    QueueFull,  // the peer's queue is full; the message is dropped (traced)
    Failed,     // any other failure (traced)
  };
  static Result Send(std::uint32_t pid, const WireMessage& message);
};

}  // namespace platform::ipc
