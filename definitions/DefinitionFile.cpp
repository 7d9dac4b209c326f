/*
 * Gives each access to one INI section the same course: check the object, take the INI write lock,
 * call the INI handle, release the lock, and after a successful change pass the file on through
 * Shadow. SyncTitles holds no lock across its steps; it builds on KeyExists, DeleteKey and Write,
 * which each lock for themselves.
 */
#include "definitions/DefinitionFile.h"

#include "services/AppServices.h"
#include "foundation/IniFileHandle.h"
#include "services/MtxHandle.h"
#include "platform/trace/Trace.h"

CDefinitionFile::CDefinitionFile(CIniFileHandle* ini, const CString& file, const CString& section)
    : m_ini(ini), m_file(file), m_section(section) {}

BOOL CDefinitionFile::IsUsableSectionName(const CString& section) {
  return !section.IsEmpty() && section.FindOneOf(CString(u"\r\n[]")) < 0;
}

BOOL CDefinitionFile::IsValid() const {
  return m_ini && !m_file.IsEmpty() && IsUsableSectionName(m_section);
}

BOOL CDefinitionFile::SectionExists() const {
  if (!IsValid()) return FALSE;
  // The named local holds the lock until the function returns, so the lookup cannot fall into a
  // write made under the same lock.
  const CMtxHandle::Lock lock = CMtxHandle::LockIniFileWriteOf(GetAppServices());
  return m_ini->IniSectionExists(m_file, m_section, FALSE);
}

int CDefinitionFile::Read(const KeyOutputs& keys) const {
  if (!IsValid()) return -1;
  const CMtxHandle::Lock lock = CMtxHandle::LockIniFileWriteOf(GetAppServices());
  // A missing section gives -1, an existing one with none of the keys 0. Outputs of missing keys
  // keep their values, so a caller can preset defaults.
  if (!m_ini->IniSectionExists(m_file, m_section, FALSE)) return -1;
  int read = 0;
  for (const auto& key : keys) {
    if (!m_ini->IniKeyExists(m_file, m_section, key.first, FALSE)) continue;
    *key.second = m_ini->GetIniString(m_file, m_section, key.first, TRUE);
    ++read;
  }
  return read;
}

BOOL CDefinitionFile::Write(const KeyValues& values, BOOL createFolders) const {
  if (!IsValid()) return FALSE;
  BOOL ok = TRUE;
  {
    // The inner block releases the lock before Shadow is called.
    const CMtxHandle::Lock lock = CMtxHandle::LockIniFileWriteOf(GetAppServices());
    BOOL first = TRUE;
    for (const auto& value : values) {
      // A failed value does not stop the loop, so the file may hold part of the pairs when the
      // result is FALSE.
      if (!m_ini->WriteIniString(m_section, value.first, value.second, m_file, first && createFolders)) ok = FALSE;
      first = FALSE;
    }
  }
  if (!ok) {
    TRACE(u"CDefinitionFile::Write FAILED, File=%s, Section=%s\n", m_file, m_section);
    return FALSE;
  }
  Shadow();
  return TRUE;
}

BOOL CDefinitionFile::DeleteSection() const {
  if (!IsValid()) return FALSE;
  BOOL ok;
  {
    const CMtxHandle::Lock lock = CMtxHandle::LockIniFileWriteOf(GetAppServices());
    ok = m_ini->DeleteIniSection(m_file, m_section);
  }
  if (ok) Shadow();
  return ok;
}

BOOL CDefinitionFile::DeleteKey(const CString& key) const {
  if (!IsValid()) return FALSE;
  BOOL ok;
  {
    const CMtxHandle::Lock lock = CMtxHandle::LockIniFileWriteOf(GetAppServices());
    ok = m_ini->DeleteIniKey(m_file, m_section, key);
  }
  if (ok) Shadow();
  return ok;
}

BOOL CDefinitionFile::KeyExists(const CString& key) const {
  if (!IsValid()) return FALSE;
  const CMtxHandle::Lock lock = CMtxHandle::LockIniFileWriteOf(GetAppServices());
  return m_ini->IniKeyExists(m_file, m_section, key, FALSE);
}

BOOL CDefinitionFile::SyncTitles(const std::vector<CString>& codes, const std::vector<CString>& titles,
                                 const std::vector<CString>& previousCodes) const {
  // Titles beyond the number of codes are ignored; too few would leave a code without its title.
  if (!IsValid() || titles.size() < codes.size()) return FALSE;
  BOOL ok = TRUE;
  for (const CString& previous : previousCodes) {
    bool kept = false;
    for (const CString& code : codes) kept = kept || code.CompareNoCase(previous) == 0;
    // A previous code that is not in the file is no failure, hence the KeyExists test. With
    // previous codes "E" and "D" and the code "e", only "D" is removed.
    if (!kept && KeyExists(previous) && !DeleteKey(previous)) ok = FALSE;
  }
  KeyValues values;
  for (size_t i = 0; i < codes.size(); ++i) values.emplace_back(codes[i], titles[i]);
  // The write is tried even after a failed removal. An empty list is left out because Write would
  // then shadow the file without having written a value.
  if (!values.empty() && !Write(values, TRUE)) ok = FALSE;
  return ok;
}

void CDefinitionFile::Shadow() const {
  CAppServices* app = GetAppServices();
  if (app && IsUserLoggedIn()) app->DoTheFileShadowingForIniFile(m_file, TRUE);
}
