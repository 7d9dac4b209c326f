#pragma once
// Waitable objects of the platform: mutexes (named ones shared between processes), events and threads,
// reached through handles as the program's callers expect.
//
// Named mutexes: a plain name (or one that begins with "Local\") is shared by the processes of one log-on
// session, with its lock file in "<runtime folder>/mutexes"; a name that begins with "Global\" by every
// session of the simulated machine, with its lock file in "<machine folder>-mutexes" (beside the machine
// folder, so that tests with machines of their own never meet). Names are case-sensitive; every character
// outside [A-Za-z0-9_-] is escaped in the file name. A mutex exists while some process holds a handle to it. Ownership belongs to a
// thread and is recursive; a thread that ends, or a process that ends or is killed, while owning a mutex
// leaves it abandoned: the next wait obtains it and reports WAIT_ABANDONED. Closing the last handle of a
// process while one of its threads owns the mutex abandons it the same way.
//
// Events and unnamed mutexes belong to the process that created them. Every function may be called from any
// thread; failures set the thread's last error (platform/core/LastError.h).

#include "platform/core/LastError.h"
#include "platform/core/Types.h"

#include <cstddef>

typedef void* HANDLE;
struct SECURITY_ATTRIBUTES;
typedef SECURITY_ATTRIBUTES* LPSECURITY_ATTRIBUTES;
typedef DWORD (*LPTHREAD_START_ROUTINE)(void* parameter);

#define INVALID_HANDLE_VALUE (reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-1)))
#define INFINITE 0xFFFFFFFFu

#define WAIT_OBJECT_0 0x00000000u
#define WAIT_ABANDONED 0x00000080u
#define WAIT_TIMEOUT 0x00000102u
#define WAIT_FAILED 0xFFFFFFFFu

#define STILL_ACTIVE 259u
#define CREATE_SUSPENDED 0x00000004u

#define SYNCHRONIZE 0x00100000u
#define MUTEX_MODIFY_STATE 0x0001u
#define MUTEX_ALL_ACCESS 0x001F0001u
#define EVENT_MODIFY_STATE 0x0002u
#define EVENT_ALL_ACCESS 0x001F0003u

// Creates the named mutex, or opens it when it exists (last error ERROR_ALREADY_EXISTS, and the initial
// ownership is not granted); a new one is owned by the calling thread when initialOwner is set. A null or
// empty name makes a mutex of this process alone. Null on failure.
HANDLE CreateMutex(LPSECURITY_ATTRIBUTES attributes, BOOL initialOwner, LPCTSTR name);
// Opens an existing named mutex; null with ERROR_FILE_NOT_FOUND when no process holds a handle to it.
HANDLE OpenMutex(DWORD desiredAccess, BOOL inheritHandle, LPCTSTR name);
// Gives back one level of the calling thread's ownership; FALSE with ERROR_NOT_OWNER when it owns none.
[[nodiscard]] BOOL ReleaseMutex(HANDLE mutex);

// An event of this process (named events are not supported: null with ERROR_INVALID_PARAMETER).
HANDLE CreateEvent(LPSECURITY_ATTRIBUTES attributes, BOOL manualReset, BOOL initialState, LPCTSTR name);
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);

// Starts a thread that runs routine(parameter); its return value is the exit code. The handle can be
// waited for and closed independently of the thread's life. CREATE_SUSPENDED is not supported.
HANDLE CreateThread(LPSECURITY_ATTRIBUTES attributes, std::size_t stackSize, LPTHREAD_START_ROUTINE routine,
                    void* parameter, DWORD creationFlags, DWORD* threadId);
// STILL_ACTIVE while the thread runs, else the routine's result.
BOOL GetExitCodeThread(HANDLE thread, DWORD* exitCode);
DWORD GetCurrentThreadId();

// Waits at most `milliseconds` (INFINITE: no limit) for the object: a mutex to be obtained, an event to be
// set, a thread to end. WAIT_OBJECT_0, WAIT_ABANDONED (mutexes), WAIT_TIMEOUT or WAIT_FAILED. A WaitBound
// of the calling thread cuts the wait (platform/sync/WaitBound.h).
DWORD WaitForSingleObject(HANDLE object, DWORD milliseconds);
// Closes one handle; the object lives on while other handles refer to it.
BOOL CloseHandle(HANDLE object);

void Sleep(DWORD milliseconds);
