/*
 * Keeps a process-wide list of class factories and publishes them to other processes and in the
 * registry. A factory enters the list when constructed and leaves it when destroyed, and the
 * static ...All methods walk that list. A client's request arrives at CreateInstance, which gets
 * the object from the virtual OnCreateObject and hands out the interface asked for. A class id of
 * GUID_NULL means the factory is not set up yet, and it can be neither registered nor written.
 */
#include "platform/com/OleObjectFactory.h"

#include "platform/com/OleLockApp.h"
#include "platform/registry/Registry.h"
#include "platform/text/String.h"
#include "platform/ui/CmdTarget.h"

#include <QCoreApplication>

#include <algorithm>
#include <vector>

namespace {

std::vector<COleObjectFactory*>& Factories() {
  // Built on first use, so a factory that is a global object can add itself before main, whatever
  // the order in which the globals are constructed.
  static std::vector<COleObjectFactory*> factories;
  return factories;
}

CString ClassKey(REFCLSID clsid) { return CString(u"SOFTWARE\\Classes\\CLSID\\") + StringFromCLSID(clsid); }

// This program as the first piece of a command line (quoted when it holds a blank).
CString ProgramCommand() {
  const QString path = QCoreApplication::applicationFilePath();
  if (path.contains(u' ') || path.contains(u'\t')) return CString(u'"' + path + u'"');
  return CString(path);
}

}  // namespace

COleObjectFactory::COleObjectFactory(REFCLSID clsid, CRuntimeClass* runtimeClass, BOOL multiInstance)
    : m_clsid(clsid), m_pRuntimeClass(runtimeClass), m_bMultiInstance(multiInstance) {
  Factories().push_back(this);
}

COleObjectFactory::~COleObjectFactory() {
  // Revoked first, so that the registration does not outlast the object it points to.
  Revoke();
  auto& all = Factories();
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

BOOL COleObjectFactory::Register() {
  if (IsRegistered()) return TRUE;
  if (m_clsid == GUID_NULL) return FALSE;
  // The flag is read at registration only; changing m_bMultiInstance later has no effect until the
  // factory is revoked and registered again.
  const DWORD flags = m_bMultiInstance ? REGCLS_SINGLEUSE : REGCLS_MULTIPLEUSE;
  return SUCCEEDED(CoRegisterClassObject(m_clsid, this, CLSCTX_LOCAL_SERVER, flags, &m_dwRegister)) ? TRUE : FALSE;
}

void COleObjectFactory::Revoke() {
  if (!IsRegistered()) return;
  CoRevokeClassObject(m_dwRegister);
  // Zero is what IsRegistered takes for "not registered", so a second Revoke does nothing and
  // Register can be called again.
  m_dwRegister = 0;
}

BOOL COleObjectFactory::UpdateRegistry(BOOL registerEntries) {
  if (m_clsid == GUID_NULL) return FALSE;
  if (!registerEntries) return platform::registry::DeleteTree(HKEY_LOCAL_MACHINE, ClassKey(m_clsid)) ? TRUE : FALSE;
  return platform::registry::WriteString(HKEY_LOCAL_MACHINE, ClassKey(m_clsid) + u"\\LocalServer32", CString(),
                                         ProgramCommand())
             ? TRUE
             : FALSE;
}

BOOL COleObjectFactory::RegisterAll() {
  BOOL all = TRUE;
  // The &= does not stop at a failure: the remaining factories are still registered, and one FALSE
  // makes the whole result FALSE.
  for (COleObjectFactory* factory : Factories()) all &= factory->Register();
  return all;
}

void COleObjectFactory::RevokeAll() {
  for (COleObjectFactory* factory : Factories()) factory->Revoke();
}

BOOL COleObjectFactory::UpdateRegistryAll(BOOL registerEntries) {
  BOOL all = TRUE;
  for (COleObjectFactory* factory : Factories()) all &= factory->UpdateRegistry(registerEntries);
  return all;
}

HRESULT COleObjectFactory::QueryInterface(REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  // No reference is added for the pointer given out below, since the owner alone decides how long
  // a factory lives.
  if (iid != IID_IUnknown && iid != IID_IClassFactory) return E_NOINTERFACE;
  *object = static_cast<IClassFactory*>(this);
  return S_OK;
}

HRESULT COleObjectFactory::CreateInstance(IUnknown* outer, REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  if (outer != nullptr) return CLASS_E_NOAGGREGATION;
  CCmdTarget* target = OnCreateObject();
  // The caller sees E_OUTOFMEMORY for whatever reason OnCreateObject gave null, an unsuitable
  // run-time class included.
  if (target == nullptr) return E_OUTOFMEMORY;
  if (target->GetIDispatch(FALSE) == nullptr) {
    delete target;
    return E_NOINTERFACE;
  }
  // On success the query adds the caller's reference, so the release below leaves the object
  // alive. If the query fails, that release drops the only reference.
  const HRESULT hr = target->ExternalQueryInterface(iid, object);
  target->ExternalRelease();  // the creator's reference: the caller's (when the query gave one) keeps it alive
  return hr;
}

HRESULT COleObjectFactory::LockServer(BOOL lock) {
  if (lock) AfxOleLockApp();
  else AfxOleUnlockApp();
  return S_OK;
}

CCmdTarget* COleObjectFactory::OnCreateObject() {
  // The check makes the cast below valid: CreateObject's result is known to be a CCmdTarget.
  if (m_pRuntimeClass == nullptr || !m_pRuntimeClass->IsDerivedFrom(RUNTIME_CLASS(CCmdTarget))) return nullptr;
  return static_cast<CCmdTarget*>(m_pRuntimeClass->CreateObject());
}
