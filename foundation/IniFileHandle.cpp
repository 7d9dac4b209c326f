/*
 * Reads, writes and deletes INI entries through the profile functions and can answer look-ups from
 * whole files held in memory. In cache mode the first look-up in a file loads its sections, keys
 * and values with uncached reads; later ones search that copy. Writes and deletions go straight to
 * the file and leave the cache alone, so the mode has to be switched off to see them. Writes and
 * deletions that fail are passed to the one registered listener.
 */
#include "foundation/IniFileHandle.h"

#include "foundation/FileSysUtils.h"
#include "platform/core/LastError.h"
#include "platform/fs/FileApi.h"
#include "platform/profile/Profile.h"

#include <string>

namespace {

// Default handed to the profile reads. An uncached read of a missing key therefore gives the text
// "NONE", while the cache gives an empty text; callers have to treat both as absent.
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

// Passes for whatever has file attributes, so a folder's path counts as existing too.
BOOL CIniFileHandle::FileExists(LPCTSTR file) {
  return file && GetFileAttributes(file) != INVALID_FILE_ATTRIBUTES;
}

CString CIniFileHandle::GetIniString(LPCTSTR file, LPCTSTR section, LPCTSTR key, BOOL useCache) {
  CORVANE_CHECK_THREAD(m_threadChecker);
  if (!FileExists(file)) return CString();
  // Both the caller's flag and the mode are needed; with either one off the file itself is read.
  if (useCache && m_bReadCacheMode) return LookupIniCache(kLookupValue, file, section, key, FALSE);
  TCHAR buffer[kValueBufferSize];
  // Cleared first, because the test below would otherwise take an error left by an earlier call
  // for a failure of this read.
  SetLastError(ERROR_SUCCESS);
  const DWORD count = GetPrivateProfileString(section, key, kNone, buffer, kValueBufferSize, file);
  if (count == 0 || GetLastError() != ERROR_SUCCESS) return CString();
  return CString(buffer, static_cast<int>(count));
}

// The file comes after the value here, while the reading and deleting methods take it first. All
// are plain text pointers, so a mixed-up order still compiles.
BOOL CIniFileHandle::WriteIniString(LPCTSTR section, LPCTSTR key, LPCTSTR value, LPCTSTR file,
                                    BOOL createFolders) {
  CORVANE_CHECK_THREAD(m_threadChecker);
  // A write refused by the block is not reported to the listener; only an attempted write that
  // fails is.
  if (m_bWritesBlocked || !file) return FALSE;
  if (createFolders) m_pFileSysUtils->CreateMissingParentFolders(file);
  // A new file starts as UTF-16LE so that every text the program writes survives.
  if (m_pFileSysUtils->CreateUnicodeFileIfMissing(file) && WritePrivateProfileString(section, key, value, file)) {
    return TRUE;
  }
  NoteUnsaved(file, section, key);
  return FALSE;
}

BOOL CIniFileHandle::DeleteIniKey(LPCTSTR file, LPCTSTR section, LPCTSTR key) {
  CORVANE_CHECK_THREAD(m_threadChecker);
  if (m_bWritesBlocked || !FileExists(file)) return FALSE;
  // A null value removes the key; with a null key as well, as in DeleteIniSection, the whole
  // section goes.
  if (WritePrivateProfileString(section, key, nullptr, file)) return TRUE;
  NoteUnsaved(file, section, key);
  return FALSE;
}

BOOL CIniFileHandle::DeleteIniSection(LPCTSTR file, LPCTSTR section) {
  CORVANE_CHECK_THREAD(m_threadChecker);
  if (m_bWritesBlocked || !FileExists(file)) return FALSE;
  if (WritePrivateProfileString(section, nullptr, nullptr, file)) return TRUE;
  NoteUnsaved(file, section, nullptr);
  return FALSE;
}

void CIniFileHandle::NoteUnsaved(LPCTSTR file, LPCTSTR section, LPCTSTR key) {
  // The last error stays the failure's for the caller.
  if (!m_unsaved || !file || !*file) return;
  m_unsaved->Add(CString(file), section ? CString(section) : CString(), key ? CString(key) : CString());
}

// A second registration is refused even for the same listener, so a change needs a call with null
// first. The pointer is not owned: a listener has to end the listening before it is destroyed.
BOOL CIniFileHandle::ListenForUnsaved(UnsavedListener* listener) {
  if (listener && m_unsaved) return FALSE;
  m_unsaved = listener;
  return TRUE;
}

// A null section asks for the section names, a given section for its key names. The buffer starts
// zeroed. When there is nothing to list, the default can come back as a single name "NONE".
std::unique_ptr<TCHAR[]> CIniFileHandle::ReadNameList(LPCTSTR file, LPCTSTR section) {
  auto buffer = std::make_unique<TCHAR[]>(kListBufferSize);
  SetLastError(ERROR_SUCCESS);
  const DWORD count = GetPrivateProfileString(section, nullptr, kNone, buffer.get(), kListBufferSize, file);
  if (count == 0 || GetLastError() != ERROR_SUCCESS) return nullptr;
  return buffer;
}

// Walks names that each end in NUL, up to an empty one: "A", "BC" takes steps of 2 and 3
// characters and then stands on the closing NUL. A null list gives no names.
std::vector<CString> CIniFileHandle::SplitNameList(LPCTSTR list) {
  std::vector<CString> names;
  for (LPCTSTR entry = list; entry && *entry; entry += Length(entry) + 1) names.emplace_back(entry);
  return names;
}

BOOL CIniFileHandle::ListHolds(const std::vector<CString>& names, LPCTSTR name, BOOL caseSensitive) {
  for (const CString& entry : names)
    if (SameName(entry, name, caseSensitive)) return TRUE;
  return FALSE;
}

BOOL CIniFileHandle::IniKeyExists(LPCTSTR file, LPCTSTR section, LPCTSTR key, BOOL caseSensitive) {
  CORVANE_CHECK_THREAD(m_threadChecker);
  if (!FileExists(file)) return FALSE;
  // The mode alone decides here; unlike GetIniString there is no flag by which a caller could go
  // past the cache.
  if (m_bReadCacheMode) return !LookupIniCache(kLookupKey, file, section, key, caseSensitive).IsEmpty();
  const std::vector<CString> keys = GetIniSectionKeyList(file, section);
  return !keys.empty() && keys.front() != kNone && ListHolds(keys, key, caseSensitive);
}

BOOL CIniFileHandle::IniSectionExists(LPCTSTR file, LPCTSTR section, BOOL caseSensitive) {
  CORVANE_CHECK_THREAD(m_threadChecker);
  if (!FileExists(file)) return FALSE;
  if (m_bReadCacheMode) return !LookupIniCache(kLookupSection, file, section, nullptr, caseSensitive).IsEmpty();
  return platform::profile::HasSection(file, section, caseSensitive != FALSE) ? TRUE : FALSE;
}

LPTSTR CIniFileHandle::GetIniSectionKeys(LPCTSTR file, LPCTSTR section) {
  CORVANE_CHECK_THREAD(m_threadChecker);
  if (!FileExists(file)) return nullptr;
  return ReadNameList(file, section).release();
}

LPTSTR CIniFileHandle::GetIniSectionNames(LPCTSTR file) {
  CORVANE_CHECK_THREAD(m_threadChecker);
  if (!FileExists(file)) return nullptr;
  return ReadNameList(file, nullptr).release();
}

std::vector<CString> CIniFileHandle::GetIniSectionKeyList(LPCTSTR file, LPCTSTR section) {
  CORVANE_CHECK_THREAD(m_threadChecker);
  if (!FileExists(file)) return {};
  // The temporary buffer lives until the full expression ends, so the names are copied out before
  // it is freed.
  return SplitNameList(ReadNameList(file, section).get());
}

std::vector<CString> CIniFileHandle::GetIniSectionNameList(LPCTSTR file) {
  CORVANE_CHECK_THREAD(m_threadChecker);
  if (!FileExists(file)) return {};
  return SplitNameList(ReadNameList(file, nullptr).get());
}

void CIniFileHandle::SetReadCacheMode(BOOL on) {
  CORVANE_CHECK_THREAD(m_threadChecker);
  m_bReadCacheMode = on;
  if (!on) m_readCache.clear();
}

void CIniFileHandle::SetWritesBlocked(BOOL blocked) {
  CORVANE_CHECK_THREAD(m_threadChecker);
  m_bWritesBlocked = blocked;
  m_pFileSysUtils->SetWritesBlocked(blocked);
}

BOOL CIniFileHandle::LoadIniFileToCache(LPCTSTR file, BOOL skipIfLoaded) {
  if (skipIfLoaded) {
    for (const auto& cached : m_readCache)
      if (cached.first.CompareNoCase(file) == 0) return FALSE;
  }
  CachedFile content;
  for (const CString& section : GetIniSectionNameList(file)) {
    for (const CString& key : GetIniSectionKeyList(file, section)) {
      // Must read uncached: the file is not in the cache until the loop is done, so a cached read
      // would come back here and recurse without end.
      const CString value = GetIniString(file, section, key, FALSE);
      content.sections.push_back(section);
      content.keys.push_back(key);
      // "NONE" is stored as empty, so a cached look-up has one form of absent value.
      content.values.push_back(value == kNone ? CString() : value);
    }
  }
  m_readCache[CString(file)] = std::move(content);
  return TRUE;
}

// The first match in file order wins. For the section and key kinds the stored name itself is
// returned, and callers test it for being non-empty.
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
