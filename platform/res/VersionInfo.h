#pragma once
// Version resources. The program carries its version data inside its own module as the raw resource
// "VERSION" 1 (registered at start-up from the build's project version); other files have none. The data is
// read the usual way: the size of the block, the block itself, then single values out of the block by path,
// "\VarFileInfo\Translation" (pairs of 16-bit language and code page) and
// "\StringFileInfo\<language><code page>\<name>" (texts, e.g. "\StringFileInfo\040904e4\FileVersion").
// Paths are matched ignoring letter case. Thread-safe.
//
// The registered text: the first line "CORVANE-VERSIONINFO 1", then one value per line, "<path><TAB><value>";
// the translation's value is four-digit hexadecimal words separated by blanks. Empty lines and lines that
// begin with "#" are skipped.

#include "platform/core/Types.h"

#define ERROR_INSUFFICIENT_BUFFER 122L
#define ERROR_RESOURCE_TYPE_NOT_FOUND 1813L

// The bytes the file's version block takes; 0 (last error ERROR_RESOURCE_TYPE_NOT_FOUND) when the file has
// no version data. `handle` is set to 0.
DWORD GetFileVersionInfoSize(LPCTSTR fileName, DWORD* handle);
// Copies the block into `data` (at least the size above); FALSE when the file has none or it does not fit.
BOOL GetFileVersionInfo(LPCTSTR fileName, DWORD handle, DWORD size, void* data);
// A value of a block: texts as UTF-16 with terminator (`length` in characters, terminator included), the
// translation as 16-bit words (`length` in bytes). FALSE when the block has no value at that path.
BOOL VerQueryValue(const void* block, LPCTSTR subBlock, void** buffer, UINT* length);
