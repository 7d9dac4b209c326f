#pragma once
// Localized texts. Every text a user sees comes from a string table by numeric id. A language's table is
// kept in a language library "Corvane_<code>.dll" in the sub-folder <code> of the program's folder (a
// string-table file, see docs/string-tables.md); the program itself carries the English table and is the
// default library, the fall-back for every id the language library lacks.
//
// The application creates one loader at start-up and deletes it at exit. Libraries are loaded and freed on
// the user-interface thread only; LoadLocalizedString may be called from any thread and takes no lock.
//
// Paths: the program folder is the native folder of the executable with a trailing separator; library
// paths given to the loader may use "\" or "/" and are resolved ignoring letter case where needed.

#include "platform/core/Types.h"
#include "platform/text/String.h"

#include <vector>

namespace platform::res {
class ResourceModule;
}

class CNLSResourceLoader {
 public:
  using ModuleHandle = platform::res::ResourceModule*;
  static constexpr int kLanguageCount = 136;
  static constexpr int kEnglishIndex = 24;
  static constexpr int kNoLanguageIndex = 10000;

  // Fills the code tables and sets the program folder from `programPath` (the running executable when empty).
  explicit CNLSResourceLoader(const CString& programPath = CString());

  // Splits the program's full path into the program folder (separator kept) and the program file name and
  // makes the folder the current directory. An empty path means GetPathForModule().
  void SetAppPathFile(const CString& programPath = CString());
  // The path of the loaded language library, else of the program's executable.
  CString GetPathForModule();
  // The index of a code (ignoring case); anything else gives the index of "EN".
  int MapLangFromStrtoInt(const CString& code);
  // The codes whose library is installed; scans the program folder while the list is empty.
  const std::vector<CString>& GetResultOfSupportedLangs();
  BOOL FindSupportedLangsForCorvane(BOOL topLevel, const CString& folder, const CString& code);
  // Makes the language of `index` the loaded one; out-of-range indexes load English and set usedEnglish.
  BOOL LoadDLLResourceFile(int index, BOOL& usedEnglish);
  // Load the default library once per process; later calls keep the first. Null on failure.
  ModuleHandle LoadDefaultDLLResourceFile(const CString& path);
  ModuleHandle LoadDefaultResourceDll(const CString& path);
  BOOL UnLoadDLLResourceFile();
  BOOL UnLoadDLLDefaultResourceFile();

  // The text of a string-table id: language library first, then the default library, else
  // "<TEXT NOT FOUND>". An empty entry counts as missing.
  static CString LoadLocalizedString(UINT id);

  // Process-wide values (empty until set at start-up).
  static CString GetAppPath();          // program folder, with trailing separator
  static CString GetAppFileName();      // program file name without folder
  static CString GetDefaultResourcePath();
  static CString GetCurrentResourcePath();
  // Set whenever a text is looked up in the default library; the frame clears it, the login handler reads it.
  static BOOL GetDefaultTextsUsed();
  static void SetDefaultTextsUsed(BOOL used);

  // The 136 language codes every loader knows, in their fixed order.
  static std::vector<CString> KnownLanguageCodes();

  int GetCurrentIndex() const { return m_currentIndex; }
  const std::vector<CString>& GetLanguageCodes() const { return m_langCodes; }

 private:
  std::vector<CString> m_langCodes;
  std::vector<CString> m_langLibNames;
  std::vector<CString> m_supportedLangs;
  int m_currentIndex = kNoLanguageIndex;
};

namespace nls {

// The localized text of a string id (CNLSResourceLoader::LoadLocalizedString), under the short name the
// message and dialog code uses.
inline CString Text(UINT id) { return CNLSResourceLoader::LoadLocalizedString(id); }

}  // namespace nls
