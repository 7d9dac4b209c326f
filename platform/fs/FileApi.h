#pragma once
// File and folder functions on program paths ("C:\kn\temp\x.ini"), with the other platform's names, results
// and error codes, so that program code reads as it was designed. Every path goes through the path model
// (PathMap.h); a name without a mapping (a UNC name, a relative name, an unknown drive) fails with
// ERROR_BAD_NETPATH or ERROR_PATH_NOT_FOUND. Failures set the calling thread's last error (LastError.h).
//
// Attribute model: DIRECTORY for folders; HIDDEN for names that begin with "."; READONLY when the owner may
// not write (the owner write bit is clear); NORMAL when none of these holds. Thread-safe.

#include "platform/core/LastError.h"
#include "platform/core/Types.h"

#ifndef ERROR_BAD_NETPATH
#define ERROR_BAD_NETPATH 53L
#endif
#ifndef ERROR_NOT_SAME_DEVICE
#define ERROR_NOT_SAME_DEVICE 17L
#endif
#ifndef ERROR_DIR_NOT_EMPTY
#define ERROR_DIR_NOT_EMPTY 145L
#endif
#ifndef ERROR_DISK_FULL
#define ERROR_DISK_FULL 112L
#endif
#ifndef ERROR_NO_MORE_FILES
#define ERROR_NO_MORE_FILES 18L
#endif

constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFFu;
constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x1;
constexpr DWORD FILE_ATTRIBUTE_HIDDEN = 0x2;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;

constexpr DWORD MOVEFILE_REPLACE_EXISTING = 0x1;
constexpr DWORD MOVEFILE_COPY_ALLOWED = 0x2;

// The attributes of a file or folder; INVALID_FILE_ATTRIBUTES when it does not exist.
DWORD GetFileAttributes(LPCTSTR path);
// Only READONLY has an effect (it clears or sets the owner write bit); HIDDEN is a matter of the name.
BOOL SetFileAttributes(LPCTSTR path, DWORD attributes);
// Creates one folder; its parent must exist. ERROR_ALREADY_EXISTS when the name is taken.
BOOL CreateDirectory(LPCTSTR path, void* securityAttributes = nullptr);
// Removes an empty folder; ERROR_DIR_NOT_EMPTY otherwise.
BOOL RemoveDirectory(LPCTSTR path);
// Copies one file with its permission bits and modification time. The target appears complete or not at
// all. With failIfExists an existing target makes it fail (ERROR_FILE_EXISTS); a read-only target is never
// overwritten (ERROR_ACCESS_DENIED).
BOOL CopyFile(LPCTSTR source, LPCTSTR target, BOOL failIfExists);
// Renames or moves a file or folder; fails with ERROR_ALREADY_EXISTS when the target exists. Files move
// between file systems by copy and delete; folders do not (ERROR_NOT_SAME_DEVICE).
BOOL MoveFile(LPCTSTR source, LPCTSTR target);
// MoveFile with MOVEFILE_REPLACE_EXISTING: an existing target file is replaced in one step (a read-only or
// folder target is not: ERROR_ACCESS_DENIED).
BOOL MoveFileEx(LPCTSTR source, LPCTSTR target, DWORD flags);
// Deletes one file. A read-only file or a folder is not deleted (ERROR_ACCESS_DENIED).
BOOL DeleteFile(LPCTSTR path);
// True when a file or folder of that name exists.
BOOL PathFileExists(LPCTSTR path);
