/*
 * Keeps the process-wide module pointer and writes or removes type library entries under
 * HKEY_LOCAL_MACHINE. RegisterServer and UnregisterServer pass the fixed version 1.0 on to
 * RegisterTypeLib and UnRegisterTypeLib; both build their paths from TypeLibKey and VersionName,
 * so removal finds what registration wrote. Registry scripts go another way: the resource's bytes
 * are decoded as UTF-8 and handed to the platform's script runner. The first object built sets the
 * pointer, and its Term clears it.
 */
#include "app/CorvaneModule.h"

#include "platform/registry/Registry.h"
#include "platform/res/RawResource.h"

#include <QCoreApplication>
#include <QDir>

namespace {

CCorvaneModule* g_module = nullptr;

CString TypeLibKey(const GUID& typeLibId) {
  return CString(u"SOFTWARE\\Classes\\TypeLib\\") + CString(platform::com::FormatGuid(typeLibId).c_str());
}

CString VersionName(WORD major, WORD minor) { return CString::Formatted(u"%d.%d", int{major}, int{minor}); }

bool HasSubKeys(const CString& path) {
  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  TCHAR name[256];
  DWORD size = 256;
  const bool any = RegEnumKeyEx(key, 0, name, &size, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
  RegCloseKey(key);
  return any;
}

// The key with everything below it; true when nothing of it is left.
bool DeleteTree(const CString& path) {
  // Each pass asks for child 0 again, because deleting a child moves the others up. Children go
  // first since RegDeleteKey refuses a key that still has subkeys, and the handle is closed before
  // anything is deleted.
  for (;;) {
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return true;
    TCHAR name[256];
    DWORD size = 256;
    const bool child = RegEnumKeyEx(key, 0, name, &size, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
    RegCloseKey(key);
    if (!child) return RegDeleteKey(HKEY_LOCAL_MACHINE, path) == ERROR_SUCCESS;
    // A child that cannot be deleted has to end the loop: the next pass would find it at index 0
    // again.
    if (!DeleteTree(path + u"\\" + CString(name))) return false;
  }
}

}  // namespace

CCorvaneModule::CCorvaneModule() {
  if (g_module == nullptr) g_module = this;
}

CCorvaneModule::~CCorvaneModule() { Term(); }

CCorvaneModule* CCorvaneModule::GetModule() { return g_module; }

void CCorvaneModule::Term() {
  if (m_terminated) return;
  m_terminated = true;
  // A second object never took the pointer, so its end leaves the first one's in place.
  if (g_module == this) g_module = nullptr;
}

HRESULT CCorvaneModule::RegisterClassObjects(DWORD, DWORD) { return S_OK; }

HRESULT CCorvaneModule::RegisterServer(BOOL registerTypeLib, const GUID& typeLibId) {
  return registerTypeLib ? RegisterTypeLib(typeLibId, 1, 0, u"Corvane") : S_OK;
}

HRESULT CCorvaneModule::UnregisterServer(BOOL unregisterTypeLib, const GUID& typeLibId) {
  return unregisterTypeLib ? UnRegisterTypeLib(typeLibId, 1, 0) : S_OK;
}

HRESULT CCorvaneModule::UpdateRegistryFromResource(UINT id, BOOL registerEntries,
                                                   const platform::registry::ScriptReplacements& replacements) {
  QByteArray script;
  if (!platform::res::FindRawResource(QStringLiteral("REGISTRY"), id, &script)) return E_INVALIDARG;
  return platform::registry::RunRegistryScript(CString(QString::fromUtf8(script)), registerEntries != FALSE,
                                               replacements);
}

HRESULT CCorvaneModule::RegisterTypeLib(const GUID& typeLibId, WORD major, WORD minor, const CString& name) {
  const CString version = TypeLibKey(typeLibId) + u"\\" + VersionName(major, minor);
  const CString program(QDir::toNativeSeparators(QCoreApplication::applicationFilePath()));
  const bool written = platform::registry::WriteString(HKEY_LOCAL_MACHINE, version, CString(), name) &&
                       platform::registry::WriteString(HKEY_LOCAL_MACHINE, version + u"\\0\\win32", CString(),
                                                       program);
  return written ? S_OK : E_FAIL;
}

HRESULT CCorvaneModule::UnRegisterTypeLib(const GUID& typeLibId, WORD major, WORD minor) {
  const CString library = TypeLibKey(typeLibId);
  if (!DeleteTree(library + u"\\" + VersionName(major, minor))) return E_FAIL;
  // The library key is shared by its versions and goes only when none is left. A failed delete is
  // an error only if the key can still be opened; a key already absent counts as removed.
  if (!HasSubKeys(library) && RegDeleteKey(HKEY_LOCAL_MACHINE, library) != ERROR_SUCCESS) {
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, library, 0, KEY_READ, &key) == ERROR_SUCCESS) {
      RegCloseKey(key);
      return E_FAIL;
    }
  }
  return S_OK;
}
