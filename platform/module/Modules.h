#pragma once
// Loaded modules of a process: loading a shared library, the list of the modules a process has loaded (the
// program first, then the libraries in load order), a module's file name and the address of a symbol it
// exports by name. Only the calling process can be queried; opening another process for querying fails with
// ERROR_ACCESS_DENIED. A module handle stays valid while the module is loaded. Thread-safe.

#include "platform/core/Types.h"

#include <cstddef>

typedef void* HANDLE;
struct HMODULE__;
typedef HMODULE__* HMODULE;
// An exported function; the caller casts it to the function's own type.
typedef void (*FARPROC)();

#define PROCESS_VM_READ 0x0010u
#define PROCESS_QUERY_INFORMATION 0x0400u

// Loads the shared library at the native path (or finds it loaded already); null with ERROR_FILE_NOT_FOUND
// or ERROR_INVALID_PARAMETER when it cannot be loaded. Each successful call is matched by one FreeLibrary.
HMODULE LoadLibrary(LPCTSTR path);
BOOL FreeLibrary(HMODULE module);

// A handle to a process for the module queries (close it with CloseHandle). Only the calling process's own
// id is accepted.
HANDLE OpenProcess(DWORD desiredAccess, BOOL inheritHandle, DWORD processId);
// Fills `modules` with up to bytes / sizeof(HMODULE) handles of the process's loaded modules; `needed`
// receives the bytes the whole list takes (more than `bytes` when the array was too small).
BOOL EnumProcessModules(HANDLE process, HMODULE* modules, DWORD bytes, DWORD* needed);
// The module's full native file name, cut to size - 1 characters and terminated; the characters copied,
// 0 on failure.
DWORD GetModuleFileNameEx(HANDLE process, HMODULE module, LPTSTR fileName, DWORD size);
// The same for the calling process; a null module means the program itself.
DWORD GetModuleFileName(HMODULE module, LPTSTR fileName, DWORD size);
// The address of the exported symbol `name` of a loaded module; null when the module does not export it.
FARPROC GetProcAddress(HMODULE module, const char* name);
