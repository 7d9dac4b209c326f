#pragma once
// The clock of the window system: timers, GetTickCount and the last-input time read it. Normally the monotonic
// clock; tests switch to a virtual clock and advance it by hand, and the due WM_TIMER messages are then posted
// in due order (see CMessageQueue).

#include <cstdint>

namespace platform::ui {

// Milliseconds of the current clock (monotonic; virtual while the virtual clock is on).
std::int64_t ClockNowMs();

// Switches the virtual clock on (starting at its current reading, or 0 the first time) or off.
void SetVirtualClock(bool on);
bool IsVirtualClock();

// Advances the virtual clock; every timer that falls due meanwhile posts its WM_TIMER messages in due order to
// its window's queue, and background threads sleeping on the clock (ClockSleeper.h) wake in due order between
// them, each round done before the clock goes on. Does nothing while the virtual clock is off. The messages
// are dispatched by the queues' loops (or PumpMessages()).
void AdvanceVirtualTime(std::int64_t ms);

}  // namespace platform::ui
