/*
 * Finds localized texts by id in a loaded language library, then in a default library, and answers
 * with a fixed marker when neither has the text. The constructor fills the code and library name
 * lists and sets the program folder, which must come before scanning for languages or loading one,
 * since both start from that folder. Loaded modules, paths and the fallback flag are shared by the
 * whole process, while the language lists and the current index belong to the object. Load the
 * default library before a language library, because loading it also overwrites the current
 * resource path.
 */
#include "foundation/NLSResourceLoader.h"

#include "platform/res/ResourceModule.h"
#include "platform/trace/Trace.h"
#include "resources/strings/EnglishStringTable.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <atomic>

namespace {

// The position in this table is the language index used by MapLangFromStrtoInt and
// LoadDLLResourceFile: AA is 0, DE is 21, EN is 24. Inserting a code shifts the index of those
// behind it, so kEnglishIndex and kLanguageCount have to be kept in step.
const char16_t* const kLanguageCodes[CNLSResourceLoader::kLanguageCount] = {
    u"AA", u"AB", u"AF", u"AM", u"AR", u"AS", u"AY", u"AZ", u"BA", u"BE", u"BG", u"BH", u"BI", u"BN", u"BO",
    u"BR", u"CA", u"CO", u"CS", u"CY", u"DA", u"DE", u"DZ", u"EL", u"EN", u"EO", u"ES", u"ET", u"EU", u"FA",
    u"FI", u"FJ", u"FO", u"FR", u"FY", u"GA", u"GD", u"GL", u"GN", u"GU", u"HA", u"HI", u"HR", u"HU", u"HY",
    u"IA", u"IE", u"IK", u"IN", u"IS", u"IT", u"IW", u"JA", u"JI", u"JV", u"KA", u"KK", u"KL", u"KM", u"KN",
    u"KO", u"KS", u"KU", u"KY", u"LA", u"LN", u"LO", u"LT", u"LV", u"MG", u"MI", u"MK", u"ML", u"MN", u"MO",
    u"MR", u"MS", u"MT", u"MY", u"NA", u"NE", u"NL", u"NO", u"OC", u"OM", u"OR", u"PA", u"PL", u"PS", u"PT",
    u"QU", u"RM", u"RN", u"RO", u"RU", u"RW", u"SA", u"SD", u"SG", u"SH", u"SI", u"SK", u"SL", u"SM", u"SN",
    u"SO", u"SQ", u"SR", u"SS", u"ST", u"SU", u"SV", u"SW", u"TA", u"TE", u"TG", u"TH", u"TI", u"TK", u"TL",
    u"TN", u"TO", u"TR", u"TS", u"TT", u"TW", u"UK", u"UR", u"UZ", u"VI", u"VO", u"WO", u"XH", u"YO", u"ZH",
    u"ZU"};

// Process-wide: LoadLocalizedString is static and called from every part of the program.
std::atomic<platform::res::ResourceModule*> g_languageModule{nullptr};
std::atomic<platform::res::ResourceModule*> g_defaultModule{nullptr};
// Set as soon as the default library is consulted, even if it lacks the text too; it stays set
// until SetDefaultTextsUsed clears it.
std::atomic<bool> g_defaultTextsUsed{false};
CString g_appPath;
CString g_appFileName;
CString g_defaultResourcePath;
CString g_currentResourcePath;

bool IsSeparator(char16_t c) { return c == u'\\' || c == u'/'; }

int LastSeparator(const CString& path) {
  for (int i = path.GetLength() - 1; i >= 0; --i) {
    if (IsSeparator(path[i])) return i;
  }
  return -1;
}

// An empty string counts as not found, so an untranslated entry falls through to the next library;
// text is left untouched in that case.
bool LookupNonEmpty(const platform::res::ResourceModule* module, UINT id, CString& text) {
  QString found;
  if (module == nullptr || !module->LoadString(id, found) || found.isEmpty()) return false;
  text = CString(found);
  return true;
}

}  // namespace

CNLSResourceLoader::CNLSResourceLoader(const CString& programPath) {
  m_langCodes.reserve(kLanguageCount);
  m_langLibNames.reserve(kLanguageCount);
  // Both lists are filled in one pass so that the same index names a code and its library: "DE"
  // goes with "Corvane_DE.dll".
  for (const char16_t* code : kLanguageCodes) {
    m_langCodes.emplace_back(code);
    m_langLibNames.push_back(CString(u"Corvane_") + code + u".dll");
  }
  platform::res::ResourceModule::SetProgramStringTable(resources::EnglishStringTableData(),
                                                       resources::EnglishStringTableSize());
  SetAppPathFile(programPath);
}

std::vector<CString> CNLSResourceLoader::KnownLanguageCodes() {
  return std::vector<CString>(std::begin(kLanguageCodes), std::end(kLanguageCodes));
}

void CNLSResourceLoader::SetAppPathFile(const CString& programPath) {
  TRACE(u"CNLSResourceLoader::SetAppPathFile(...)\n");
  CString path = programPath;
  if (path.IsEmpty()) {
    // GetPathForModule gives the program's path only while no language library is loaded;
    // afterwards it would give the library's path, so the program is asked directly.
    path = g_languageModule.load() == nullptr ? GetPathForModule()
                                              : CString(platform::res::ResourceModule::ProgramPath());
  }
  const int split = LastSeparator(path);
  // For "C:\x\a.exe" the split is 4, giving the folder "C:\x\" with its backslash and the name
  // "a.exe". Without a separator the split is -1, so the folder is empty and the whole text is the
  // name.
  g_appPath = path.Left(split + 1);
  g_appFileName = path.Mid(split + 1);
  // LoadDLLResourceFile builds a path starting with ".\", so the program folder is made the
  // current directory, which changes it for the whole process.
  if (!g_appPath.IsEmpty()) QDir::setCurrent(platform::res::ResourceModule::ResolvePath(g_appPath.qstr()));
  TRACE(u"CNLSResourceLoader::SetAppPathFile: %s \n", g_appPath);
}

CString CNLSResourceLoader::GetPathForModule() {
  TRACE(u"CNLSResourceLoader::GetPathForModule(...)\n");
  const platform::res::ResourceModule* module = g_languageModule.load();
  if (module != nullptr) return CString(module->FilePath());
  return CString(platform::res::ResourceModule::ProgramPath());
}

int CNLSResourceLoader::MapLangFromStrtoInt(const CString& code) {
  TRACE(u"CNLSResourceLoader::MapLangFromStrtoInt(...)\n");
  for (int i = 0; i < static_cast<int>(m_langCodes.size()); ++i) {
    if (m_langCodes[i].CompareNoCase(code) == 0) return i;
  }
  // An unknown code maps to English, so a caller cannot tell it from a real "EN".
  return kEnglishIndex;
}

const std::vector<CString>& CNLSResourceLoader::GetResultOfSupportedLangs() {
  TRACE(u"CNLSResourceLoader::GetResultOfSupportedLangs(...)\n");
  // The folders are scanned on the first request; a scan that found nothing is repeated at the
  // next one.
  if (m_supportedLangs.empty()) FindSupportedLangsForCorvane(TRUE, CString(), CString());
  return m_supportedLangs;
}

// Works in two roles. At the top level it walks the subfolders named like a known code, calls
// itself for each one, collects the hits and returns TRUE whatever it found. Below that it returns
// TRUE only if the folder holds the library belonging to the given code.
BOOL CNLSResourceLoader::FindSupportedLangsForCorvane(BOOL topLevel, const CString& folder, const CString& code) {
  TRACE(u"CNLSResourceLoader::FindSupportedLangsForCorvane(...)\n");
  CString base = folder.IsEmpty() ? g_appPath : folder;
  if (!base.IsEmpty() && !IsSeparator(base[base.GetLength() - 1])) base += u'\\';
  const QString native = platform::res::ResourceModule::ResolvePath(base.qstr());
  if (native.isEmpty()) return topLevel ? TRUE : FALSE;
  const QFileInfoList entries =
      QDir(native).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
  for (const QFileInfo& entry : entries) {
    const CString name(entry.fileName());
    if (topLevel) {
      if (!entry.isDir()) continue;
      for (const CString& known : m_langCodes) {
        if (known.CompareNoCase(name) != 0) continue;
        // Keeps a language from being listed twice, for instance when folders "de" and "DE" both
        // exist or the scan runs again.
        const bool listed = std::find(m_supportedLangs.begin(), m_supportedLangs.end(), known) != m_supportedLangs.end();
        if (FindSupportedLangsForCorvane(FALSE, base + known, known) && !listed) m_supportedLangs.push_back(known);
        break;
      }
      continue;
    }
    if (entry.isDir()) continue;
    for (const CString& library : m_langLibNames) {
      // The code must occur in the library name, so "Corvane_FR.dll" lying in the folder "DE" does
      // not make German count as supported.
      if (library.Find(code) >= 0 && library.CompareNoCase(name) == 0) return TRUE;
    }
  }
  return topLevel ? TRUE : FALSE;
}

BOOL CNLSResourceLoader::LoadDLLResourceFile(int index, BOOL& usedEnglish) {
  TRACE(u"CNLSResourceLoader::LoadDLLResourceFile(...)\n");
  usedEnglish = FALSE;
  if (index == m_currentIndex) return TRUE;
  // Keeps the requested index, not the English one that may replace it below, so repeating the
  // same request returns early.
  m_currentIndex = index;
  if (g_languageModule.load() != nullptr) {
    TRACE(u"CNLSResourceLoader::UnLoadDLLResourceFile()\n");
    // The shared pointer is cleared before Free receives the module, so look-ups that follow turn
    // to the default library.
    platform::res::ResourceModule::Free(g_languageModule.exchange(nullptr));
  }
  int entry = index;
  // English steps in only for an index outside the table. A valid index whose library cannot be
  // loaded ends in FALSE, with usedEnglish still FALSE.
  if (index < 0 || index >= kLanguageCount) {
    TRACE(u"CNLSResourceLoader::*ResDllNotFoundUsingEN = TRUE\n");
    usedEnglish = TRUE;
    entry = kEnglishIndex;
  }
  // Index 21 gives ".\DE\Corvane_DE.dll".
  const CString path = CString::Formatted(u".\\%s\\%s", m_langCodes[entry], m_langLibNames[entry]);
  platform::res::ResourceModule* module = platform::res::ResourceModule::Load(path.qstr());
  if (module == nullptr) {
    TRACE(u"CNLSResourceLoader::No resource dll found,not even EN\n");
    // Forgets the failed index; otherwise the next request for it would return TRUE at the top
    // without a library being loaded.
    m_currentIndex = kNoLanguageIndex;
    g_currentResourcePath.Empty();
    return FALSE;
  }
  g_languageModule.store(module);
  g_currentResourcePath = CString(module->FilePath());
  return TRUE;
}

CNLSResourceLoader::ModuleHandle CNLSResourceLoader::LoadDefaultDLLResourceFile(const CString& path) {
  TRACE(u"CNLSResourceLoader::LoadDefaultDLLResourceFile(...)\n");
  return LoadDefaultResourceDll(path);
}

CNLSResourceLoader::ModuleHandle CNLSResourceLoader::LoadDefaultResourceDll(const CString& path) {
  // The first default library stays: later calls return it and ignore their path until
  // UnLoadDLLDefaultResourceFile has run. An empty path just asks for the present module, which
  // may be null.
  if (path.IsEmpty() || g_defaultModule.load() != nullptr) return g_defaultModule.load();
  platform::res::ResourceModule* module = platform::res::ResourceModule::Load(path.qstr());
  if (module == nullptr) return nullptr;
  g_defaultModule.store(module);
  g_defaultResourcePath = CString(module->FilePath());
  g_currentResourcePath = g_defaultResourcePath;
  return module;
}

BOOL CNLSResourceLoader::UnLoadDLLResourceFile() {
  TRACE(u"CNLSResourceLoader::UnLoadDLLResourceFile(...)\n");
  const BOOL freed = platform::res::ResourceModule::Free(g_languageModule.exchange(nullptr)) ? TRUE : FALSE;
  // The texts come from the default library again: the current path must not name the freed one.
  if (freed) g_currentResourcePath = g_defaultResourcePath;
  // Without this reset, asking for the same language again would be taken as already loaded.
  m_currentIndex = kNoLanguageIndex;
  return freed;
}

BOOL CNLSResourceLoader::UnLoadDLLDefaultResourceFile() {
  TRACE(u"CNLSResourceLoader::UnLoadDLLDefaultResourceFile(...)\n");
  return platform::res::ResourceModule::Free(g_defaultModule.exchange(nullptr)) ? TRUE : FALSE;
}

CString CNLSResourceLoader::LoadLocalizedString(UINT id) {
  CString text;
  if (LookupNonEmpty(g_languageModule.load(), id, text)) return text;
  const platform::res::ResourceModule* fallback = g_defaultModule.load();
  if (fallback != nullptr) {
    // Marked before the look-up, so an id missing from both libraries sets the flag as well.
    g_defaultTextsUsed.store(true);
    if (LookupNonEmpty(fallback, id, text)) return text;
  }
  return CString(u"<TEXT NOT FOUND>");
}

CString CNLSResourceLoader::GetAppPath() { return g_appPath; }
CString CNLSResourceLoader::GetAppFileName() { return g_appFileName; }
CString CNLSResourceLoader::GetDefaultResourcePath() { return g_defaultResourcePath; }
CString CNLSResourceLoader::GetCurrentResourcePath() { return g_currentResourcePath; }
BOOL CNLSResourceLoader::GetDefaultTextsUsed() { return g_defaultTextsUsed.load() ? TRUE : FALSE; }
void CNLSResourceLoader::SetDefaultTextsUsed(BOOL used) { g_defaultTextsUsed.store(used != FALSE); }
