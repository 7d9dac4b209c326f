#include "foundation/UnsavedSettings.h"

#include "foundation/NLSResourceLoader.h"

#include <algorithm>

namespace {

constexpr UINT kSettingsNotSavedText = 64320;
constexpr UINT kMoreSettingsText = 64321;
// A box that names every key of a whole failed pass would not fit a screen.
constexpr size_t kNamedKeys = 20;

}  // namespace

CUnsavedSettings::CUnsavedSettings(CIniFileHandle* ini) {
  if (ini && ini->ListenForUnsaved(this)) m_ini = ini;
}

CUnsavedSettings::~CUnsavedSettings() {
  if (m_ini) m_ini->ListenForUnsaved(nullptr);
}

void CUnsavedSettings::Add(const CString& file, const CString& section, const CString& key) {
  const bool known = std::any_of(m_entries.begin(), m_entries.end(), [&](const Entry& e) {
    return e.file.CompareNoCase(file) == 0 && e.section.CompareNoCase(section) == 0 && e.key.CompareNoCase(key) == 0;
  });
  if (!known) m_entries.push_back({file, section, key});
}

CString CUnsavedSettings::Message() const {
  const auto firsts = [this](auto same) {
    std::vector<const Entry*> found;
    for (const Entry& e : m_entries) {
      if (std::none_of(found.begin(), found.end(), [&](const Entry* f) { return same(*f, e); })) found.push_back(&e);
    }
    return found;
  };
  // Grouped by file, then by section, each in the order first noted.
  const auto files = firsts([](const Entry& a, const Entry& b) { return a.file.CompareNoCase(b.file) == 0; });
  const auto sections = firsts([](const Entry& a, const Entry& b) {
    return a.file.CompareNoCase(b.file) == 0 && a.section.CompareNoCase(b.section) == 0;
  });
  CString text = CNLSResourceLoader::LoadLocalizedString(kSettingsNotSavedText);
  size_t named = 0;
  for (const Entry* file : files) {
    if (named == kNamedKeys) break;
    text += u"\n" + file->file;
    for (const Entry* section : sections) {
      if (named == kNamedKeys) break;
      if (section->file.CompareNoCase(file->file) != 0) continue;
      CString keys;
      for (const Entry& e : m_entries) {
        if (named == kNamedKeys) break;
        if (e.file.CompareNoCase(file->file) != 0 || e.section.CompareNoCase(section->section) != 0) continue;
        ++named;
        if (!e.key.IsEmpty()) keys += (keys.IsEmpty() ? CString() : CString(u", ")) + e.key;
      }
      text += u"\n    [" + section->section + u"]";
      if (!keys.IsEmpty()) text += u" " + keys;
    }
  }
  if (named < m_entries.size()) {
    text += u"\n" + CString::Formatted(CNLSResourceLoader::LoadLocalizedString(kMoreSettingsText),
                                       static_cast<int>(m_entries.size() - named));
  }
  return text;
}
