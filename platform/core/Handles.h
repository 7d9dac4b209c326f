#pragma once
// Window handles. A handle is a 32-bit value that encodes the owning process, so that other workplace processes
// can hold, compare and address a window: the upper 22 bits are the process's number in the session (ipc's
// ProcessNumber, most often its id), the lower 10 bits a slot within it (recycled with its window). 0 is none.

#include "platform/core/Types.h"

#include <cstdint>

struct HWND__;
typedef HWND__* HWND;

#define HWND_BROADCAST (reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0xffff)))

namespace platform {

constexpr int kHwndSlotBits = 10;
constexpr std::uint32_t kHwndSlotMask = (1u << kHwndSlotBits) - 1;

inline std::uint32_t HandleValue(HWND h) { return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(h)); }
inline HWND HandleFromValue(std::uint32_t v) { return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(v)); }
inline HWND MakeHandle(std::uint32_t pid, std::uint32_t slot) {
  return HandleFromValue((pid << kHwndSlotBits) | (slot & kHwndSlotMask));
}
// The process that owns a window handle (0 for no window or the broadcast handle).
inline std::uint32_t HandleProcess(HWND h) {
  if (h == nullptr || h == HWND_BROADCAST) return 0;
  return HandleValue(h) >> kHwndSlotBits;
}
inline std::uint32_t HandleSlot(HWND h) { return HandleValue(h) & kHwndSlotMask; }

}  // namespace platform
