#pragma once
// COleObjectFactory: a class object (IClassFactory) that makes objects of one run-time class, and the
// process-wide list of such factories. Register makes the class creatable by the other processes of the user
// (CoRegisterClassObject with CLSCTX_LOCAL_SERVER): one object per registration for a multi-instance class,
// so that every client starts a process of its own, any number otherwise. A created object must take part in
// automation (CCmdTarget::EnableAutomation); one that does not is deleted and the creation fails with
// E_NOINTERFACE.
//
// UpdateRegistry writes or removes the class's entries on the simulated machine: the key
// HKEY_LOCAL_MACHINE\SOFTWARE\Classes\CLSID\{class id} with LocalServer32 naming this program
// (docs/automation-transport.md). Writing twice changes nothing.
//
// A factory is not reference counted: it lives as long as its owner (usually the application object) and
// revokes its registration when it goes. UI thread only.

#include "platform/com/ClassObjects.h"

class CCmdTarget;
struct CRuntimeClass;

class COleObjectFactory : public IClassFactory {
 public:
  // `runtimeClass` must derive from CCmdTarget and allow dynamic creation (null: OnCreateObject decides).
  COleObjectFactory(REFCLSID clsid, CRuntimeClass* runtimeClass, BOOL multiInstance);
  virtual ~COleObjectFactory();
  COleObjectFactory(const COleObjectFactory&) = delete;
  COleObjectFactory& operator=(const COleObjectFactory&) = delete;

  REFCLSID GetClassID() const { return m_clsid; }
  BOOL IsRegistered() const { return m_dwRegister != 0; }
  // Registers the class object as running for other processes; TRUE when it is (or already was).
  BOOL Register();
  void Revoke();
  // Writes (or with FALSE removes) the class's registration entries.
  virtual BOOL UpdateRegistry(BOOL registerEntries = TRUE);

  // Every factory of the process at once.
  static BOOL RegisterAll();
  static void RevokeAll();
  static BOOL UpdateRegistryAll(BOOL registerEntries = TRUE);

  HRESULT QueryInterface(REFIID iid, void** object) override;
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
  HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) override;
  HRESULT LockServer(BOOL lock) override;

 protected:
  // A new object of the class (its creator's one reference), or null.
  virtual CCmdTarget* OnCreateObject();

  CLSID m_clsid;
  CRuntimeClass* m_pRuntimeClass;
  BOOL m_bMultiInstance;
  DWORD m_dwRegister = 0;
};
