#pragma once
// CDefinitionFile: one section of one definition INI file, with the locking and shadowing every
// definition class needs. Each call takes "mtxWriteIniFile" and gives it back before it returns; writes
// report whether every value reached the file, and only a complete write is handed to the base system for
// shadowing (while a user is logged in).
//
// An invalid object (no INI access object, no file name, or an unusable section name) reads nothing and
// writes nothing. A section name is unusable when it is empty or holds a line break, "[" or "]": such a
// name could not be read back and would break the file's structure.
// UI thread only.

#include "platform/core/Types.h"
#include "platform/text/String.h"

#include <utility>
#include <vector>

class CIniFileHandle;

class CDefinitionFile {
 public:
  using KeyValues = std::vector<std::pair<CString, CString>>;
  // A key to read and where its value goes; the output is assigned only when the key exists.
  using KeyOutputs = std::vector<std::pair<CString, CString*>>;

  CDefinitionFile(CIniFileHandle* ini, const CString& file, const CString& section);

  BOOL IsValid() const;
  static BOOL IsUsableSectionName(const CString& section);

  // Whether the section exists (letter case ignored).
  BOOL SectionExists() const;
  // Reads each key that exists into its output (through the read cache when it is on); returns the number
  // of keys read, or -1 when the section does not exist.
  int Read(const KeyOutputs& keys) const;
  // Writes the pairs in order, the first creating missing folders when asked. FALSE when any write
  // failed; then nothing is shadowed.
  BOOL Write(const KeyValues& values, BOOL createFolders) const;
  // Removes the section / one key. FALSE when the removal failed.
  BOOL DeleteSection() const;
  BOOL DeleteKey(const CString& key) const;
  BOOL KeyExists(const CString& key) const;
  // Brings a section of localized titles up to date: a key of previousCodes no longer in codes (letter
  // case ignored) is removed, then each code is written with its title. FALSE when titles is shorter
  // than codes (nothing changed) or when a removal or the write failed.
  BOOL SyncTitles(const std::vector<CString>& codes, const std::vector<CString>& titles,
                  const std::vector<CString>& previousCodes) const;
  // Hands the file to the base system while a user is logged in.
  void Shadow() const;

  const CString& File() const { return m_file; }
  const CString& Section() const { return m_section; }

 private:
  CIniFileHandle* m_ini;
  CString m_file;
  CString m_section;
};
