#include "foundation/IniFileHandle.h"

#include "foundation/FileSysUtils.h"
#include "platform/core/LastError.h"
#include "platform/fs/FileApi.h"
#include "platform/profile/Profile.h"

#include <string>

namespace {

const TCHAR kNone[] = u"NONE";

size_t Length(LPCTSTR text) { return std::char_traits<char16_t>::length(text); }

bool SameName(const CString& a, LPCTSTR b, BOOL caseSensitive) {
  return caseSensitive ? a.Compare(b) == 0 : a.CompareNoCase(b) == 0;
}

}  // namespace

IMPLEMENT_DYNAMIC(CIniFileHandle, CWnd)

BEGIN_MESSAGE_MAP(CIniFileHandle, CWnd)
END_MESSAGE_MAP()

CIniFileHandle::CIniFileHandle() : m_pFileSysUtils(new CFileSysUtils) {}

CIniFileHandle::~CIniFileHandle() { delete m_pFileSysUtils; }

BOOL CIniFileHandle::FileExists(LPCTSTR file) {
  return file && GetFileAttributes(file) != INVALID_FILE_ATTRIBUTES;
}

CString CIniFileHandle::GetIniString(LPCTSTR file, LPCTSTR section, LPCTSTR key, BOOL useCache) {
  if (!FileExists(file)) return CString();
  if (useCache && m_bReadCacheMode) return LookupIniCache(kLookupValue, file, section, key, FALSE);
  TCHAR buffer[kValueBufferSize];
  SetLastError(ERROR_SUCCESS);
  const DWORD count = GetPrivateProfileString(section, key, kNone, buffer, kValueBufferSize, file);
  if (count == 0 || GetLastError() != ERROR_SUCCESS) return CString();
  return CString(buffer, static_cast<int>(count));
}

BOOL CIniFileHandle::WriteIniString(LPCTSTR section, LPCTSTR key, LPCTSTR value, LPCTSTR file,
                                    BOOL createFolders) {
  if (m_bWritesBlocked || !file) return FALSE;
  if (createFolders) m_pFileSysUtils->CreateMissingParentFolders(file);
  // A new file starts as UTF-16LE so that every text the program writes survives.
  if (!m_pFileSysUtils->CreateUnicodeFileIfMissing(file)) return FALSE;
  return WritePrivateProfileString(section, key, value, file);
}

BOOL CIniFileHandle::DeleteIniKey(LPCTSTR file, LPCTSTR section, LPCTSTR key) {
  if (m_bWritesBlocked || !FileExists(file)) return FALSE;
  return WritePrivateProfileString(section, key, nullptr, file);
}

BOOL CIniFileHandle::DeleteIniSection(LPCTSTR file, LPCTSTR section) {
  if (m_bWritesBlocked || !FileExists(file)) return FALSE;
  return WritePrivateProfileString(section, nullptr, nullptr, file);
}

LPTSTR CIniFileHandle::ReadNameList(LPCTSTR file, LPCTSTR section) {
  LPTSTR buffer = new TCHAR[kListBufferSize];
  SetLastError(ERROR_SUCCESS);
  const DWORD count = GetPrivateProfileString(section, nullptr, kNone, buffer, kListBufferSize, file);
  if (count == 0 || GetLastError() != ERROR_SUCCESS) {
    delete[] buffer;
    return nullptr;
  }
  return buffer;
}

BOOL CIniFileHandle::ListHolds(LPCTSTR list, LPCTSTR name, BOOL caseSensitive) {
  for (LPCTSTR entry = list; *entry; entry += Length(entry) + 1)
    if (SameName(CString(entry), name, caseSensitive)) return TRUE;
  return FALSE;
}

BOOL CIniFileHandle::IniKeyExists(LPCTSTR file, LPCTSTR section, LPCTSTR key, BOOL caseSensitive) {
  if (!FileExists(file)) return FALSE;
  if (m_bReadCacheMode) return !LookupIniCache(kLookupKey, file, section, key, caseSensitive).IsEmpty();
  LPTSTR keys = ReadNameList(file, section);
  if (!keys) return FALSE;
  const BOOL found = CString(keys) != kNone && ListHolds(keys, key, caseSensitive);
  delete[] keys;
  return found;
}

BOOL CIniFileHandle::IniSectionExists(LPCTSTR file, LPCTSTR section, BOOL caseSensitive) {
  if (!FileExists(file)) return FALSE;
  if (m_bReadCacheMode) return !LookupIniCache(kLookupSection, file, section, nullptr, caseSensitive).IsEmpty();
  LPTSTR names = ReadNameList(file, nullptr);
  if (!names) return FALSE;
  const BOOL found = ListHolds(names, section, caseSensitive);
  delete[] names;
  return found;
}

LPTSTR CIniFileHandle::GetIniSectionKeys(LPCTSTR file, LPCTSTR section) {
  if (!FileExists(file)) return nullptr;
  return ReadNameList(file, section);
}

LPTSTR CIniFileHandle::GetIniSectionNames(LPCTSTR file) {
  if (!FileExists(file)) return nullptr;
  return ReadNameList(file, nullptr);
}

void CIniFileHandle::SetReadCacheMode(BOOL on) {
  m_bReadCacheMode = on;
  if (!on) m_readCache.clear();
}

void CIniFileHandle::SetWritesBlocked(BOOL blocked) {
  m_bWritesBlocked = blocked;
  m_pFileSysUtils->SetWritesBlocked(blocked);
}

BOOL CIniFileHandle::LoadIniFileToCache(LPCTSTR file, BOOL skipIfLoaded) {
  if (skipIfLoaded) {
    for (const auto& cached : m_readCache)
      if (cached.first.CompareNoCase(file) == 0) return FALSE;
  }
  CachedFile content;
  LPTSTR sections = FileExists(file) ? GetIniSectionNames(file) : nullptr;
  for (LPCTSTR section = sections; section && *section; section += Length(section) + 1) {
    LPTSTR keys = GetIniSectionKeys(file, section);
    for (LPCTSTR key = keys; key && *key; key += Length(key) + 1) {
      const CString value = GetIniString(file, section, key, FALSE);
      content.sections.emplace_back(section);
      content.keys.emplace_back(key);
      content.values.push_back(value == kNone ? CString() : value);
    }
    delete[] keys;
  }
  delete[] sections;
  m_readCache[CString(file)] = std::move(content);
  return TRUE;
}

CString CIniFileHandle::LookupIniCache(int kind, LPCTSTR file, LPCTSTR section, LPCTSTR key, BOOL caseSensitive) {
  if (!m_bReadCacheMode) return CString();
  LoadIniFileToCache(file, TRUE);
  const CachedFile& cached = m_readCache[CString(file)];
  for (size_t i = 0; i < cached.sections.size(); ++i) {
    if (!SameName(cached.sections[i], section, caseSensitive)) continue;
    if (kind == kLookupSection) return cached.sections[i];
    if (!SameName(cached.keys[i], key, caseSensitive)) continue;
    return kind == kLookupKey ? cached.keys[i] : cached.values[i];
  }
  return CString();
}
