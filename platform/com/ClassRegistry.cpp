/*
 * Maps class ids to factories in one locked, process-wide table and builds the COM-style creation
 * calls on it. CoCreateInstance tries this table first, then a class object running in this
 * process, and last a local server if the context allows one. The text functions turn a ProgID or
 * a braced class id into the key those calls need.
 */
#include "platform/com/ClassRegistry.h"

#include "platform/com/ClassObjects.h"
#include "platform/com/LocalServer.h"
#include "platform/text/String.h"

#include <map>
#include <mutex>

namespace platform {
namespace com {
namespace {

struct GuidOrder {
  bool operator()(const GUID& a, const GUID& b) const { return GuidLess(a, b); }
};

struct Entry {
  CString progId;
  ClassFactory factory;
};

struct Registry {
  std::mutex mutex;
  std::map<GUID, Entry, GuidOrder> classes;
};

// The local static is built on first use, so registrations made during static initialization find
// a ready table whatever the order of source files.
Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

}  // namespace

void RegisterClassFactory(REFCLSID clsid, const CString& progId, ClassFactory factory) {
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.classes[clsid] = Entry{progId, std::move(factory)};
}

void UnregisterClassFactory(REFCLSID clsid) {
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.classes.erase(clsid);
}

HRESULT CreateClassObject(REFCLSID clsid, QWidget* parent, CreatedObject* out) {
  if (out == nullptr) return E_POINTER;
  *out = CreatedObject();
  // The copy also keeps the callable alive if another thread replaces or unregisters the class
  // while it runs.
  ClassFactory factory;
  {
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> lock(r.mutex);
    const auto it = r.classes.find(clsid);
    // An empty std::function counts as unregistered, since calling it would throw.
    if (it == r.classes.end() || !it->second.factory) return REGDB_E_CLASSNOTREG;
    factory = it->second.factory;  // called outside the lock: a factory may create other objects
  }
  const HRESULT hr = factory(parent, out);
  if (FAILED(hr)) {
    // A factory may fail after filling in an object; that reference is dropped here, so callers
    // have nothing to release on failure.
    if (out->object != nullptr) out->object->Release();
    *out = CreatedObject();
    return hr;
  }
  return out->object != nullptr ? S_OK : E_UNEXPECTED;
}

namespace {

bool FindProgId(const CString& progId, CLSID* clsid) {
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> lock(r.mutex);
  for (const auto& entry : r.classes) {
    // Classes registered without a ProgID are skipped, so empty text does not match them. If two
    // classes share a ProgID, the lower class id wins, as the map is sorted by GUID.
    if (!entry.second.progId.IsEmpty() && entry.second.progId.CompareNoCase(progId) == 0) {
      *clsid = entry.first;
      return true;
    }
  }
  return false;
}

}  // namespace

}  // namespace com
}  // namespace platform

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  if (outer != nullptr) return CLASS_E_NOAGGREGATION;
  platform::com::CreatedObject created;
  const HRESULT hr = platform::com::CreateClassObject(clsid, nullptr, &created);
  if (hr == REGDB_E_CLASSNOTREG) {
    // Not a component of this program: a class object this process runs, else another process's server.
    bool found = false;
    const HRESULT running = platform::com::CreateFromRunningClass(clsid, context, iid, object, &found);
    // Once a running class object was found its result stands, even a failure; no server program
    // is tried after it.
    if (found) return running;
    if ((context & CLSCTX_LOCAL_SERVER) == 0) return hr;
    return platform::com::CreateLocalServerObject(clsid, iid, object);
  }
  if (FAILED(hr)) return hr;
  // The creation reference is released whatever the query returns: on success the caller's
  // interface reference keeps the object alive, on failure the object loses the reference made
  // here.
  const HRESULT qi = created.object->QueryInterface(iid, object);
  created.object->Release();
  return qi;
}

HRESULT CLSIDFromString(const CString& text, CLSID* clsid) {
  if (clsid == nullptr) return E_POINTER;
  return platform::com::ParseGuid(text.ToU16(), clsid) ? S_OK : CO_E_CLASSSTRING;
}

HRESULT CLSIDFromProgID(const CString& progId, CLSID* clsid) {
  if (clsid == nullptr) return E_POINTER;
  // Text starting with a brace is judged as a class id alone, so a malformed one fails without a
  // ProgID search.
  if (progId.GetLength() > 0 && progId[0] == u'{') return CLSIDFromString(progId, clsid);
  return platform::com::FindProgId(progId, clsid) ? S_OK : CO_E_CLASSSTRING;
}

CString StringFromCLSID(REFCLSID clsid) { return CString(platform::com::FormatGuid(clsid)); }
