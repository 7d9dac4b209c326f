#pragma once
// Stops a program of the session (SIGSTOP) at a moment it holds no lock of the session that another process
// could wait for: a program stopped inside one would hold up every later start, whatever the test wants to
// show of it.

#include <QString>

#include <sys/types.h>

namespace testenv {

// Stops process `pid`, whose runtime and machine folders are given, once every thread of it is stopped and it
// holds none of the session's locks: no lock on a mutex file's ownership or guard byte and no exclusive one on
// its holders byte (the shared one every handle keeps holds nobody up; the instance records and the start-up
// lock are mutexes as well), and no lock on the table of message names. Where it holds one, it goes on
// (SIGCONT) and is stopped again a moment later. False when no such moment came within boundMs: the process
// then runs.
bool StopOutsideMutexes(const QString& machine, const QString& runtime, pid_t pid, int boundMs);

// Whether process `pid` holds one of the locks above now (whether or not it is stopped).
bool HoldsSessionLock(const QString& machine, const QString& runtime, pid_t pid);

}  // namespace testenv
