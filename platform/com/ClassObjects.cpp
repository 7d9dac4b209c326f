/*
 * Keeps a process-wide table of running class objects, which creations in this process search by
 * class id and context. Registering first claims the class's bus name when local-server context is
 * asked for, then adds an entry that owns one factory reference. A creation picks the first usable
 * entry under the lock but calls the factory after unlocking. Revoking an entry, or using up a
 * single-use one, gives the bus name up unless another entry can still serve the class.
 */
#include "platform/com/ClassObjects.h"

#include "platform/com/AutomationServer.h"

#include <mutex>
#include <vector>

namespace {

struct Registration {
  DWORD cookie = 0;
  CLSID clsid = GUID_NULL;
  IClassFactory* factory = nullptr;  // one reference, held until revoked
  DWORD context = 0;
  bool singleUse = false;
  bool used = false;
};

struct Table {
  std::mutex mutex;
  std::vector<Registration> entries;
  DWORD lastCookie = 0;
};

Table& TheTable() {
  static Table table;
  return table;
}

// One shared context bit is enough: an entry with 0x4 meets CLSCTX_ALL (0x17) but not
// CLSCTX_INPROC_SERVER (0x1).
bool CanCreate(const Registration& r, DWORD context) { return (r.context & context) != 0 && !(r.singleUse && r.used); }

// Whether another process can still create the class here (the table's lock held).
bool CanCreateForOthers(const Table& table, REFCLSID clsid) {
  for (const Registration& r : table.entries) {
    if (r.clsid == clsid && CanCreate(r, CLSCTX_LOCAL_SERVER)) return true;
  }
  return false;
}

// Call without holding the table's lock, which is taken here and is not recursive. The entry that
// stopped serving must already be erased or marked used, or it would still count and keep the
// name.
void GiveUpNameUnlessServing(REFCLSID clsid) {
  Table& table = TheTable();
  bool serving = false;
  {
    std::lock_guard<std::mutex> lock(table.mutex);
    serving = CanCreateForOthers(table, clsid);
  }
  CAutomationServer* server = CAutomationServer::Existing();
  if (!serving && server != nullptr) server->ReleaseName(clsid);
}

}  // namespace

HRESULT CoRegisterClassObject(REFCLSID clsid, IUnknown* classObject, DWORD context, DWORD flags, DWORD* cookie) {
  if (cookie == nullptr) return E_POINTER;
  *cookie = 0;
  if (classObject == nullptr) return E_INVALIDARG;
  if ((context & (CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER)) == 0) return E_INVALIDARG;
  if (flags != REGCLS_SINGLEUSE && flags != REGCLS_MULTIPLEUSE) return E_INVALIDARG;
  void* factory = nullptr;
  if (FAILED(classObject->QueryInterface(IID_IClassFactory, &factory))) return E_NOINTERFACE;
  // The name is claimed before the table changes, so a failed claim has just the factory reference
  // to undo.
  if ((context & CLSCTX_LOCAL_SERVER) != 0) {
    CAutomationServer* server = CAutomationServer::Instance();
    const HRESULT hr = server != nullptr ? server->ClaimName(clsid) : RPC_E_DISCONNECTED;
    if (FAILED(hr)) {
      static_cast<IClassFactory*>(factory)->Release();
      return hr;
    }
  }
  Table& table = TheTable();
  std::lock_guard<std::mutex> lock(table.mutex);
  Registration r;
  // Counting up before use makes the first cookie 1, distinct from the 0 stored in *cookie on
  // failure.
  r.cookie = ++table.lastCookie;
  r.clsid = clsid;
  r.factory = static_cast<IClassFactory*>(factory);
  r.context = context;
  r.singleUse = flags == REGCLS_SINGLEUSE;
  table.entries.push_back(r);
  *cookie = r.cookie;
  return S_OK;
}

HRESULT CoRevokeClassObject(DWORD cookie) {
  Registration revoked;
  {
    Table& table = TheTable();
    std::lock_guard<std::mutex> lock(table.mutex);
    auto it = table.entries.begin();
    while (it != table.entries.end() && it->cookie != cookie) ++it;
    if (it == table.entries.end()) return CO_E_OBJNOTREG;
    // The table's factory reference moves to this copy, so Release runs after unlocking, where a
    // factory's cleanup may use the table again.
    revoked = *it;
    table.entries.erase(it);
  }
  if ((revoked.context & CLSCTX_LOCAL_SERVER) != 0) GiveUpNameUnlessServing(revoked.clsid);
  revoked.factory->Release();
  return S_OK;
}

namespace platform {
namespace com {

HRESULT CreateFromRunningClass(REFCLSID clsid, DWORD context, REFIID iid, void** object, bool* found) {
  *found = false;
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  Table& table = TheTable();
  Registration chosen;
  {
    std::lock_guard<std::mutex> lock(table.mutex);
    // Entries are tried in registration order, so a used single-use entry is passed over for a
    // later one of the same class.
    for (Registration& r : table.entries) {
      if (r.clsid != clsid || !CanCreate(r, context)) continue;
      // Taken before the creation runs: a factory that serves messages meanwhile must not serve twice.
      if (r.singleUse) r.used = true;
      // The extra reference keeps the factory alive if its registration is revoked during
      // CreateInstance.
      r.factory->AddRef();
      chosen = r;
      break;
    }
  }
  if (chosen.factory == nullptr) return REGDB_E_CLASSNOTREG;
  *found = true;
  const HRESULT hr = chosen.factory->CreateInstance(nullptr, iid, object);
  chosen.factory->Release();
  if (!chosen.singleUse) return hr;
  // A failed creation does not use up the entry. It is looked up again by cookie because the table
  // may have changed while unlocked; if it was revoked, nothing matches.
  if (FAILED(hr)) {
    std::lock_guard<std::mutex> lock(table.mutex);
    for (Registration& r : table.entries) {
      if (r.cookie == chosen.cookie) r.used = false;
    }
    return hr;
  }
  // One process per object: the next client starts a new server.
  if ((chosen.context & CLSCTX_LOCAL_SERVER) != 0) GiveUpNameUnlessServing(clsid);
  return hr;
}

}  // namespace com
}  // namespace platform
