#pragma once
// CUnsavedSettings: the settings that could not be saved while it listened to an INI access object, and the
// one message that names them. While it listens, every write, key deletion and section deletion of that
// object that fails is noted with its file, section and key; one refused because writes are blocked is no
// failure and is not noted. A second one made on the same object while the first listens hears nothing, so
// that the outer one tells all in one box. Callers that write through a batch note its failed commit
// themselves (CIniFileHandle::NoteUnsaved).
// User-interface thread only.

#include "foundation/IniFileHandle.h"
#include "platform/text/String.h"

#include <vector>

class CUnsavedSettings final : public CIniFileHandle::UnsavedListener {
 public:
  // Listens to `ini` until destroyed; with a null object, or one that somebody listens to already, it hears
  // nothing.
  explicit CUnsavedSettings(CIniFileHandle* ini);
  ~CUnsavedSettings();
  CUnsavedSettings(const CUnsavedSettings&) = delete;
  CUnsavedSettings& operator=(const CUnsavedSettings&) = delete;

  // Notes one setting; a key noted before is noted once. An empty key stands for the whole section.
  void Add(const CString& file, const CString& section, const CString& key) override;
  BOOL IsEmpty() const { return m_entries.empty(); }
  // The box text: string 64320, then each file with its sections and their keys, in the order they were
  // noted; past 20 keys the rest is counted (string 64321).
  CString Message() const;

 private:
  struct Entry {
    CString file;
    CString section;
    CString key;
  };
  CIniFileHandle* m_ini = nullptr;
  std::vector<Entry> m_entries;
};
