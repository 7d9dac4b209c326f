#pragma once
// The INI profile functions. File names are program paths ("C:\kn\x.ini"), mapped by the path model.
//
// Rules: section and key names match ignoring letter case; blanks around names and values are trimmed; one
// pair of surrounding double or single quotes is removed from a value on read; lines end at CRLF, LF or a
// lone CR; "[name" without its "]" is no section header, and a section with an empty name is left out of
// the section list. A file that starts with the byte-order mark FF FE is read and written as UTF-16LE, one
// that starts with EF BB BF as UTF-8 (mark kept), any other file as 8-bit Windows-1252, where a NUL byte
// ends a value. Written lines end with CRLF; writing a key that exists changes only the value of the first
// key of that name (its spelling stays); a new key goes after the last non-blank line of its section, a new
// section at the end of the file; every other line is kept as it stands. A write replaces the whole file
// atomically, so a reader sees either the old or the new file, never a mix; a new file is readable by its
// owner only. Thread-safe.
//
// Last error: the read functions set it on every call: ERROR_SUCCESS when the value, key list or section
// list was found, ERROR_FILE_NOT_FOUND when the file, section or key is absent (the default is delivered
// then). Truncation is not an error. The write function sets it only on failure.

#include "platform/core/Types.h"

#include <memory>

// Reads section/key into `buffer` (`size` characters, terminator included) and returns the characters
// copied without the terminator. An absent value delivers `defaultValue` (null: empty) without its
// trailing blanks. A longer value is cut to size-1 characters and size-1 is returned.
// With `section` null: the section names; with `key` null: the section's key names. A list is a sequence of
// NUL-terminated names followed by one more NUL; when it does not fit, the last name that fits is cut, the
// buffer ends with two NULs and size-2 is returned.
DWORD GetPrivateProfileString(LPCTSTR section, LPCTSTR key, LPCTSTR defaultValue, LPTSTR buffer, DWORD size,
                              LPCTSTR file);

// The section-name list (as GetPrivateProfileString with a null section).
DWORD GetPrivateProfileSectionNames(LPTSTR buffer, DWORD size, LPCTSTR file);

// The value read as a decimal integer (leading blanks, an optional sign, digits up to the first other
// character); `defaultValue` when the value is absent, 0 when it holds no digits.
UINT GetPrivateProfileInt(LPCTSTR section, LPCTSTR key, int defaultValue, LPCTSTR file);

// Writes section/key = value, creating the file (8-bit) when it is missing; the folder must exist.
// A null `value` deletes the key, a null `key` deletes the whole section (header, keys and every line up to
// the next section); deleting what is not there succeeds and creates nothing.
// Names or values that would change the file's structure are refused (ERROR_INVALID_PARAMETER): a line
// break anywhere, "]" in a section name, "=" in a key name, or a key name that begins with "[" or ";".
[[nodiscard]] BOOL WritePrivateProfileString(LPCTSTR section, LPCTSTR key, LPCTSTR value, LPCTSTR file);

namespace platform::profile {

// Gathers the key writes (WritePrivateProfileString with a key and a value) this thread makes to one file
// while it exists, and writes them in one replacement of the file when it is committed or goes: other
// processes see all of them at once, and none of them when the file holds them already. The writes are
// checked when they are made; reads meanwhile see the file as it was. A deletion in that file writes what
// was gathered first. Batches do not nest (an inner one gathers nothing).
class WriteBatch {
 public:
  explicit WriteBatch(LPCTSTR file);
  ~WriteBatch();
  WriteBatch(const WriteBatch&) = delete;
  WriteBatch& operator=(const WriteBatch&) = delete;
  // Writes what was gathered; false (last error set) when the file could not be written.
  [[nodiscard]] bool Commit();

  struct Pending;

 private:
  std::unique_ptr<Pending> m_pending;
};

// Whether the section-name list of the file holds `section` (exactly, or ignoring letter case), without
// building the list; false when the file cannot be read.
bool HasSection(LPCTSTR file, LPCTSTR section, bool caseSensitive);

}  // namespace platform::profile
