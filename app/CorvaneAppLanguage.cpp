// The application object: the user-interface language.

#include "app/CorvaneApp.h"

#include "services/CommunicationDriver.h"
#include "services/FrameServices.h"
#include "foundation/NLSResourceLoader.h"
#include "platform/trace/Trace.h"
#include "platform/ui/WinApi.h"

namespace {

constexpr UINT kResourceDllNotLoadedText = 220;   // "Could not load resource dll."
constexpr UINT kResourceFileNotFoundText = 221;   // "Localized resource file not found"
constexpr UINT kUserLanguageNotSupportedText = 292;
const char16_t kDefaultLanguage[] = u"EN";
const char16_t kMenuCountry[] = u"US";

CString NotFoundText(const CString& code) {
  return CNLSResourceLoader::LoadLocalizedString(kResourceFileNotFoundText) + u" (" + code + u").";
}

}  // namespace

BOOL CCorvaneApp::CheckIfLangSupportedByCorvane(const CString& code) const {
  if (m_languageLoader == nullptr) return FALSE;
  for (const CString& supported : m_languageLoader->GetResultOfSupportedLangs()) {
    if (supported.CompareNoCase(code) == 0) return TRUE;
  }
  return FALSE;
}

BOOL CCorvaneApp::CheckCmdLineLangSupported(CString& code, BOOL& supported) const {
  supported = FALSE;
  if (!m_cmdLine.m_lang) return FALSE;
  const CString value = m_cmdLine.GetLang();
  if (value.IsEmpty()) return FALSE;
  code = value;
  supported = CheckIfLangSupportedByCorvane(value);
  return TRUE;
}

BOOL CCorvaneApp::GetSessionUserLanguage(CString& code) const {
  if (!IsUserLoggedIn()) return FALSE;
  CString answer;
  if (FAILED(CCommunicationDriver(m_communication).GetSessionUserLanguage(answer))) return FALSE;
  code = answer;
  return TRUE;
}

CString CCorvaneApp::GetCorvaneLang() const {
  CString language;
  if (IsUserLoggedIn()) {
    GetSessionUserLanguage(language);
  } else {
    CString code;
    BOOL supported = FALSE;
    language = CheckCmdLineLangSupported(code, supported) && supported ? code : CString(kDefaultLanguage);
  }
  language.MakeUpper();
  return language;
}

BOOL CCorvaneApp::LoadResourceFileHelper(const CString& code, BOOL& supported, CString& codeUsed, int& index) {
  if (m_languageLoader == nullptr) return FALSE;
  supported = CheckIfLangSupportedByCorvane(code);
  if (supported) {
    codeUsed = code;
    index = m_languageLoader->MapLangFromStrtoInt(code);
  } else {
    codeUsed = kDefaultLanguage;
    index = m_languageLoader->MapLangFromStrtoInt(codeUsed);
    DoMessageBox(NotFoundText(code), MB_ICONINFORMATION);
  }
  BOOL usedEnglish = FALSE;
  if (m_languageLoader->LoadDLLResourceFile(index, usedEnglish)) return TRUE;
  // The program's own table is the default library.
  const CString programFile = CNLSResourceLoader::GetAppPath() + CNLSResourceLoader::GetAppFileName();
  if (m_languageLoader->LoadDefaultDLLResourceFile(programFile) == nullptr) {
    DoMessageBoxId(kResourceDllNotLoadedText, MB_ICONERROR);
  }
  return FALSE;
}

BOOL CCorvaneApp::SetCorvaneLangs(const CString& requested) {
  if (m_pMainWnd == nullptr || !::IsWindow(m_pMainWnd->GetSafeHwnd())) return FALSE;
  CString code = requested;
  if (code.IsEmpty()) {
    code = kDefaultLanguage;
    CString cmdLineCode;
    BOOL cmdLineSupported = FALSE;
    if (IsUserLoggedIn()) {
      CString sessionCode;
      const HRESULT hr = CCommunicationDriver(m_communication).GetSessionUserLanguage(sessionCode);
      if (FAILED(hr)) {
        TRACE(u"CCorvaneApp::SetCorvaneLangs, GetSessionUserLanguage failed with error code=%ld\n",
              static_cast<long>(hr));
        return FALSE;
      }
      code = sessionCode;
    } else if (CheckCmdLineLangSupported(cmdLineCode, cmdLineSupported)) {
      if (!cmdLineSupported) {
        DoMessageBox(NotFoundText(cmdLineCode), MB_ICONINFORMATION);
        return FALSE;
      }
      code = cmdLineCode;
    }
  }

  BOOL result = FALSE;
  if (CheckIfLangSupportedByCorvane(code)) {
    BOOL supported = FALSE;
    CString codeUsed;
    int index = 0;
    result = LoadResourceFileHelper(code, supported, codeUsed, index);
    if (!result) {
      TRACE(u"CCorvaneApp::SetCorvaneLangs, (LoadResourceFileHelper) language=%s not found\n", code);
      code = kDefaultLanguage;
    }
  } else {
    TRACE(u"CCorvaneApp::SetCorvaneLangs, (CheckIfLangSupportedByCorvane) language=%s not found\n", code);
    // English is the program's own table: without a library for it nothing is missing.
    if (code.CompareNoCase(kDefaultLanguage) != 0) DoMessageBoxId(kUserLanguageNotSupportedText, MB_ICONWARNING);
    code = kDefaultLanguage;
    result = FALSE;
  }
  TRACE(u"CCorvaneApp::SetCorvaneLangs, using language=%s\n", code);
  if (CFrameServices* frame = GetFrameServices()) frame->SetFSMenuLanguage(code, kMenuCountry);
  SetBBSpecificLang(code);
  return result;
}

void CCorvaneApp::SetBBSpecificLang(const CString& code) { m_busbarColoringSettings.SetLanguage(code); }
