#pragma once
// Stops a program of the session (SIGSTOP) at a moment it holds nothing of a named mutex of the session or
// the machine that another process could wait for: a program stopped inside one would hold up every later
// start, whatever the test wants to show of it.

#include <QString>

#include <sys/types.h>

namespace testenv {

// Stops process `pid`, whose runtime and machine folders are given, once every thread of it is stopped and
// it holds no lock on a mutex file's ownership or guard byte and no exclusive one on its holders byte (the
// shared one every handle keeps holds nobody up); false when that was not found within boundMs.
bool StopOutsideMutexes(const QString& machine, const QString& runtime, pid_t pid, int boundMs);

}  // namespace testenv
