#pragma once
// The shell's file operation for moving whole folder contents in one call. Only moving is offered.
//
// Names: `pFrom` and `pTo` are lists of program paths, each ended by a NUL, the list ended by a second NUL.
// The last component of a source may hold wildcards ("C:\old\*"). With one target and a wildcard or several
// sources, the target is the folder that receives the items (created when missing); with FOF_MULTIDESTFILES
// and as many targets as sources, each source goes to its own target name.
//
// Collisions: with FOF_RENAMEONCOLLISION a moved item whose name is taken gets the first free name of the
// form "name (2).ext", "name (3).ext", ... ("name (2)" for a folder or a name without extension); without
// it an existing file is replaced and an existing folder receives the moved folder's contents (merged).
// Hidden entries are moved too. Nothing is ever asked: the confirmation flags are accepted and have no
// further effect.

#include "platform/core/Handles.h"
#include "platform/core/Types.h"

constexpr UINT FO_MOVE = 0x1;

constexpr WORD FOF_MULTIDESTFILES = 0x1;
constexpr WORD FOF_SILENT = 0x4;
constexpr WORD FOF_RENAMEONCOLLISION = 0x8;
constexpr WORD FOF_NOCONFIRMATION = 0x10;
constexpr WORD FOF_NOCONFIRMMKDIR = 0x200;

struct SHFILEOPSTRUCT {
  HWND hwnd = nullptr;
  UINT wFunc = 0;
  LPCTSTR pFrom = nullptr;
  LPCTSTR pTo = nullptr;
  WORD fFlags = 0;
  BOOL fAnyOperationsAborted = FALSE;
  void* hNameMappings = nullptr;
  LPCTSTR lpszProgressTitle = nullptr;
};

// 0 on success; otherwise an error code (ERROR_* of LastError.h/FileApi.h), with the items moved before the
// failure staying moved. A wildcard that matches nothing moves nothing and succeeds; a missing source name or
// source folder is ERROR_FILE_NOT_FOUND.
int SHFileOperation(SHFILEOPSTRUCT* operation);
