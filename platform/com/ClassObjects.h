#pragma once
// Class objects registered as running: a process that serves a class hands its class object (an
// IClassFactory) to CoRegisterClassObject. With CLSCTX_LOCAL_SERVER in the context the class becomes creatable
// by other processes of the user over the session bus (CAutomationServer, docs/automation-transport.md); a
// creation in this process uses a running class object before anything else.
//
// REGCLS_SINGLEUSE serves one creation only: after it the class object stays registered but creates nothing
// more, and its bus name is given up, so the next client starts a new process (one process per object).
// REGCLS_MULTIPLEUSE serves any number of creations until it is revoked. Revoking gives the bus name up at
// once; objects already created stay served.
// UI thread only.

#include "platform/com/ClassRegistry.h"
#include "platform/com/Unknown.h"

constexpr IID IID_IClassFactory = {0x00000001, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

class IClassFactory : public IUnknown {
 public:
  // A new object answering `iid` (one reference, for the caller). `outer` must be null.
  virtual HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) = 0;
  // Keeps the server running while locked (the application lock).
  virtual HRESULT LockServer(BOOL lock) = 0;
};

typedef IClassFactory* LPCLASSFACTORY;

constexpr DWORD REGCLS_SINGLEUSE = 0;
constexpr DWORD REGCLS_MULTIPLEUSE = 1;

// Registers `classObject` (which must answer IClassFactory; it is held until revoked) for `clsid`. `context`
// is CLSCTX_INPROC_SERVER and/or CLSCTX_LOCAL_SERVER; *cookie names the registration for CoRevokeClassObject.
// With CLSCTX_LOCAL_SERVER: RPC_E_DISCONNECTED when there is no session bus. A second registration of a class
// waits behind the first for the bus name.
HRESULT CoRegisterClassObject(REFCLSID clsid, IUnknown* classObject, DWORD context, DWORD flags, DWORD* cookie);
// CO_E_OBJNOTREG for a cookie that names no registration.
HRESULT CoRevokeClassObject(DWORD cookie);

namespace platform {
namespace com {

// Creates an object through a class object registered as running in this process whose context meets
// `context` and that can still create. *found tells whether there was one; the result is its creation's.
HRESULT CreateFromRunningClass(REFCLSID clsid, DWORD context, REFIID iid, void** object, bool* found);

}  // namespace com
}  // namespace platform
