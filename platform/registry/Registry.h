#pragma once
// The registry of the simulated machine: keys and named values under HKEY_LOCAL_MACHINE and
// HKEY_CURRENT_USER, with string (REG_SZ) and 32-bit number (REG_DWORD) values. Each root is one file under
// "<machine folder>/registry/" (docs/registry-format.md); every change replaces that file atomically.
//
// The functions keep the other platform's names, arguments and result codes (ERROR_SUCCESS, or an error
// code returned, not set as last error). There is one view of the registry: KEY_WOW64_64KEY and
// KEY_WOW64_32KEY are accepted and ignored. Key and value names ignore letter case. Thread-safe; an open
// key handle is valid in the process that opened it until RegCloseKey.

#include "platform/core/LastError.h"
#include "platform/core/Types.h"

#include <QString>

class CString;

#ifndef ERROR_NO_MORE_ITEMS
#define ERROR_NO_MORE_ITEMS 259L
#endif
#ifndef ERROR_KEY_DELETED
#define ERROR_KEY_DELETED 1018L
#endif

typedef struct HKEY__* HKEY;
typedef HKEY* PHKEY;
typedef DWORD REGSAM;

#define HKEY_CURRENT_USER (reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000001u)))
#define HKEY_LOCAL_MACHINE (reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000002u)))

constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_DWORD = 4;

constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr REGSAM KEY_NOTIFY = 0x0010;
constexpr REGSAM KEY_WOW64_64KEY = 0x0100;
constexpr REGSAM KEY_WOW64_32KEY = 0x0200;
constexpr REGSAM KEY_READ = 0x20019;
constexpr REGSAM KEY_WRITE = 0x20006;
constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// Opens an existing key below `key` (a root or an open key); an empty or null sub-key opens `key` again.
// ERROR_FILE_NOT_FOUND when it does not exist.
LONG RegOpenKeyEx(HKEY key, LPCTSTR subKey, DWORD options, REGSAM access, PHKEY result);
// Opens the key, creating it and its missing parents; *disposition tells which happened.
LONG RegCreateKeyEx(HKEY key, LPCTSTR subKey, DWORD reserved, LPTSTR keyClass, DWORD options, REGSAM access,
                    const void* securityAttributes, PHKEY result, DWORD* disposition);
LONG RegCloseKey(HKEY key);

// Reads a value (null or empty name: the key's default value). With `data` null only the type and the size
// in bytes are returned; a buffer too small gives ERROR_MORE_DATA and the size needed. A REG_SZ value is
// UTF-16 with its terminating NUL.
LONG RegQueryValueEx(HKEY key, LPCTSTR name, DWORD* reserved, DWORD* type, BYTE* data, DWORD* dataSize);
// Writes a REG_SZ (UTF-16 text; the size in bytes may or may not count the NUL) or REG_DWORD (4 bytes) value.
// Needs KEY_SET_VALUE on an opened key. Other types: ERROR_INVALID_PARAMETER.
LONG RegSetValueEx(HKEY key, LPCTSTR name, DWORD reserved, DWORD type, const BYTE* data, DWORD dataSize);
LONG RegDeleteValue(HKEY key, LPCTSTR name);
// Deletes a key that has no sub-keys (ERROR_ACCESS_DENIED otherwise).
LONG RegDeleteKey(HKEY key, LPCTSTR subKey);
LONG RegDeleteKeyEx(HKEY key, LPCTSTR subKey, REGSAM view, DWORD reserved);
// The name of the sub-key at `index` (sub-keys in case-insensitive name order); ERROR_NO_MORE_ITEMS past
// the end. *nameSize is the buffer's size in characters on entry, the name's length on return.
LONG RegEnumKeyEx(HKEY key, DWORD index, LPTSTR name, DWORD* nameSize, DWORD* reserved, LPTSTR keyClass,
                  DWORD* classSize, void* lastWriteTime);

namespace platform {
namespace registry {

// Short forms for tests, set-up and the demo installation. Writes create the key.
bool ReadString(HKEY root, const CString& path, const CString& name, CString* value);
bool WriteString(HKEY root, const CString& path, const CString& name, const CString& value);
bool ReadDword(HKEY root, const CString& path, const CString& name, DWORD* value);
bool WriteDword(HKEY root, const CString& path, const CString& name, DWORD value);
// Deletes `path` below `root` with everything below it; true when nothing of it is left (also when it was
// not there).
bool DeleteTree(HKEY root, const CString& path);
// The folder of the machine's hive files (a RegistryHive::Batch over it stores a run of changes at once).
QString HiveFolder();

}  // namespace registry
}  // namespace platform
