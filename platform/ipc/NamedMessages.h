#pragma once
// Messages sent by name from a running program: every message a program sends by a name after its start, and
// every name it listens for that its start did not register, goes through WhenNamed.
//
// A name new to the session gets its id under the lock of the session's table of names
// (MessageNameRegistry.h). Where another process holds that lock (stopped or hung), the use of the name waits
// in this process, without holding up its thread, and runs once the lock is free: the program's main thread
// tries again a few times a second and whenever a registered message arrives. The uses of one name run in the
// order they were asked for. Standard error says once which name waits and why; a use that is refused (too
// many wait, or the table cannot give the name an id at all) is said there and in the trace.
//
// Thread-safe.

#include "platform/core/Types.h"

#include <QString>

#include <cstddef>
#include <functional>

namespace platform::ipc {

// How many uses may wait in all, as many as hand-overs may wait for one window.
constexpr std::size_t kMaxUsesWaitingForNames = 10000;

enum class NameUse {
  kRun,      // `use` ran with the id
  kWaits,    // `use` runs later, on the main thread, once the name has its id
  kRefused,  // `use` never runs: standard error and the trace said why
};

// Runs `use` with the id of `name`: at once where the name has one, or gets one within a moment, else later as
// above. A use of a name whose earlier uses still wait waits behind them.
NameUse WhenNamed(const QString& name, std::function<void(UINT id)> use);

// The uses that wait for a name that has its id by now run (on the main thread; elsewhere nothing happens). The
// delivery of a registered message calls it first, so that a listener knows an id another process just gave.
void RunUsesOfNamedMessages();

}  // namespace platform::ipc
