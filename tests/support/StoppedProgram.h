#pragma once
// Stops a program of the session (SIGSTOP) at a moment it owns no named mutex of the session or the machine:
// a program stopped inside one would hold up every later start, whatever the test wants to show of it.

#include <QString>

#include <sys/types.h>

namespace testenv {

// Stops process `pid`, whose runtime and machine folders are given, outside every named mutex; false when
// that was not found within boundMs. The program must be the only one of the session that may own a mutex.
bool StopOutsideMutexes(const QString& machine, const QString& runtime, pid_t pid, int boundMs);

}  // namespace testenv
