#pragma once
// CCorvaneModule: the program's module object. Its one object is built during static initialisation before
// the application object; building it makes it the process's module and creates the module's lock. Its
// table of class objects is empty: it registers nothing of its own and serves the application id's
// registration, the type library's entries and the hosting of controls. Destroying it ends the module. Any
// thread may lock it; the registration functions belong to the start-up.

#include "platform/com/ComTypes.h"
#include "platform/registry/RegistryScript.h"
#include "platform/text/String.h"

#include <mutex>

class CCorvaneModule {
 public:
  CCorvaneModule();
  ~CCorvaneModule();
  CCorvaneModule(const CCorvaneModule&) = delete;
  CCorvaneModule& operator=(const CCorvaneModule&) = delete;

  // The process's module; null before it is built and after it is gone.
  static CCorvaneModule* GetModule();

  // The module's lock, recursive for the thread that holds it.
  void Lock() { m_lock.lock(); }
  void Unlock() { m_lock.unlock(); }
  // Ends the module (idempotent); the destructor calls it.
  void Term();
  bool IsTerminated() const { return m_terminated; }

  // The module's class objects registered as running (`context`, `flags` as CoRegisterClassObject takes
  // them): the table is empty, so nothing is registered; S_OK.
  static HRESULT RegisterClassObjects(DWORD context, DWORD flags);
  // The module's server entries: none of its own beyond the type library, whose entries are written (or
  // removed) when asked.
  static HRESULT RegisterServer(BOOL registerTypeLib, const GUID& typeLibId);
  static HRESULT UnregisterServer(BOOL unregisterTypeLib, const GUID& typeLibId);
  // Runs the registry script held as resource "REGISTRY" `id`, with "%NAME%" replaced by the given values;
  // E_INVALIDARG when there is no such resource or the script is malformed.
  static HRESULT UpdateRegistryFromResource(UINT id, BOOL registerEntries,
                                            const platform::registry::ScriptReplacements& replacements);
  // The entries of a type library held in this program (version major.minor): the version key under
  // "TypeLib\{id}" with the library's name, and the program's file as its "0\win32" entry. Removing
  // takes the version away, and the library's key when no other version is left.
  static HRESULT RegisterTypeLib(const GUID& typeLibId, WORD major, WORD minor, const CString& name);
  static HRESULT UnRegisterTypeLib(const GUID& typeLibId, WORD major, WORD minor);

 private:
  std::recursive_mutex m_lock;
  bool m_terminated = false;
};
