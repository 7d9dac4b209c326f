#pragma once
// A loaded resource library, of which the program reads nothing but the string table. A library is either a
// string-table file (docs/string-tables.md) or the program's own executable, whose table is the one compiled
// into the program (handed over with SetProgramStringTable). A file whose content is that table (the English
// library beside the program) shares the program's parsed table instead of parsing its own.
//
// Load and Free belong to one thread; LoadString may be called from any thread while the module is loaded.

#include "platform/core/Types.h"
#include "platform/res/StringTable.h"

#include <QString>

#include <cstddef>

namespace platform::res {

class ResourceModule {
 public:
  // Loads the library at `path` ("\" or "/" separators, relative names against the current directory, a
  // component that does not exist with that spelling looked up ignoring letter case). Null on failure.
  static ResourceModule* Load(const QString& path);
  // Frees a loaded library; false for null.
  static bool Free(ResourceModule* module);
  // The table the program's own executable carries (UTF-8 string-table file content, kept by reference).
  static void SetProgramStringTable(const char* utf8, std::size_t size);
  // The native path of `path` after the letter-case lookup; empty when some component does not exist.
  static QString ResolvePath(const QString& path);
  // The full path of the running executable.
  static QString ProgramPath();

  // True when the table holds an entry for `id` (its text may be empty).
  bool LoadString(UINT id, QString& text) const;
  // The full native path the library was loaded from.
  const QString& FilePath() const { return m_path; }

 private:
  ResourceModule(QString path, const StringTable* shared) : m_path(std::move(path)), m_shared(shared) {}
  QString m_path;
  const StringTable* m_shared;  // the program's table, or null when m_own is used
  StringTable m_own;
};

}  // namespace platform::res
