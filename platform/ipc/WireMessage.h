#pragma once
// The bytes of one message between workplace processes. Both ends run on the same machine, so the values
// travel in host byte order; the magic tells a message of ours (and of this layout) from anything else.

#include "platform/core/Types.h"

#include <cstdint>
#include <cstring>

namespace platform::ipc {

struct WireMessage {
  static constexpr std::uint32_t kMagic = 0x4D575643;  // "CVWM", layout version 1
  std::uint32_t magic = kMagic;
  std::uint32_t target = 0;   // window handle value; 0xffff for a broadcast
  std::uint32_t msg = 0;
  std::uint32_t reserved = 0;
  std::uint64_t wParam = 0;
  std::int64_t lParam = 0;
};
static_assert(sizeof(WireMessage) == 32, "the message layout is shared between processes");

inline void EncodeWireMessage(const WireMessage& m, unsigned char* out) { std::memcpy(out, &m, sizeof m); }

// False when the bytes are not one whole message of ours.
inline bool DecodeWireMessage(const unsigned char* data, std::size_t size, WireMessage& out) {
  if (size != sizeof(WireMessage)) return false;
  std::memcpy(&out, data, sizeof out);
  return out.magic == WireMessage::kMagic;
}

}  // namespace platform::ipc
