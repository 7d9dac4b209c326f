/*
 * Routes late-bound calls to handlers or stored values held in two tables, one owned by the object
 * and one shared by its class. Invoke looks in the object's table first, runs CallMember or
 * CallShared, and turns the exceptions it catches into result codes. A shared stored property is
 * copied into the object's table on first use through OwnStored, so objects don't see each other's
 * values. Events go the other way, from FireEvent through a connection point to its sinks. Both
 * directions hold an extra reference while foreign code runs.
 */
#include "platform/com/DispatchObject.h"

#include "platform/com/OleDispatchException.h"

#include <cstring>

namespace {
std::atomic<long> g_liveObjects{0};
}

const CDispatchMembers::Member* CDispatchMembers::Find(DISPID id) const {
  const auto it = m_members.find(id);
  return it == m_members.end() ? nullptr : &it->second;
}

CDispatchMembers::Member& CDispatchMembers::Add(DISPID id, const char16_t* name) {
  // Registering a DISPID again reuses its entry: the name is replaced, and handlers that are not
  // set anew remain.
  Member& m = m_members[id];
  m.name = CString(name);
  return m;
}

void CDispatchMembers::AddStoredProperty(DISPID id, const char16_t* name, const COleVariant& initial) {
  Member& m = Add(id, name);
  m.stored = true;
  m.initial = initial;
}

CDispatchObject::CDispatchObject() : m_refs(1) { ++g_liveObjects; }

long CDispatchObject::LiveObjects() { return g_liveObjects.load(); }

CDispatchObject::~CDispatchObject() {
  --g_liveObjects;
  // Runs before the members are destroyed, so the points still exist while they drop their sinks.
  for (auto& point : m_points) point->UnadviseAll();
}

HRESULT CDispatchObject::QueryInterface(REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  // Both identities return the same IDispatch pointer, since the object inherits IUnknown twice
  // and callers compare IUnknown pointers to tell objects apart.
  if (iid == IID_IUnknown || iid == IID_IDispatch) {
    *object = static_cast<IDispatch*>(this);
  } else if (iid == IID_IConnectionPointContainer && !m_points.empty()) {
    *object = static_cast<IConnectionPointContainer*>(this);
  } else {
    for (const IID& own : m_interfaces) {
      if (own == iid) *object = static_cast<IDispatch*>(this);
    }
  }
  if (*object == nullptr) return E_NOINTERFACE;
  AddRef();
  return S_OK;
}

ULONG CDispatchObject::AddRef() { return ++m_refs; }

ULONG CDispatchObject::Release() {
  // The local copy is needed because m_refs is gone after the delete.
  const ULONG left = --m_refs;
  if (left == 0) delete this;
  return left;
}

HRESULT CDispatchObject::GetIDsOfNames(const LPCOLESTR* names, UINT count, DISPID* ids) {
  CORVANE_CHECK_THREAD(m_threadChecker);
  if (names == nullptr || ids == nullptr) return E_POINTER;
  HRESULT hr = S_OK;
  // An unknown name does not stop the loop: the other names still get their ids, while the whole
  // call returns DISP_E_UNKNOWNNAME.
  for (UINT i = 0; i < count; ++i) {
    ids[i] = DISPID_UNKNOWN;
    const CString name(names[i]);
    for (const auto& m : m_members) {
      if (m.second.name.CompareNoCase(name) == 0) ids[i] = m.first;
    }
    // The shared table is asked only when the object's own has no match, the same precedence as in
    // Invoke.
    if (ids[i] == DISPID_UNKNOWN && m_shared != nullptr) {
      for (const auto& m : m_shared->Members()) {
        if (m.second.name.CompareNoCase(name) == 0) ids[i] = m.first;
      }
    }
    if (ids[i] == DISPID_UNKNOWN) hr = DISP_E_UNKNOWNNAME;
  }
  return hr;
}

HRESULT CDispatchObject::CallMember(Member& m, WORD flags, DISPPARAMS* params, COleVariant& result) {
  CDispArgs args(flags, params);
  if (args.IsPut()) {
    if (m.stored) {
      const COleVariant value = args.PutValue();
      // The first non-empty value fixes the type. A property holding VT_I4 that is put the VT_BSTR
      // "12" ends up with VT_I4 12; one still empty takes the value as it comes.
      if (m.value.vt == VT_EMPTY || value.vt == m.value.vt) {
        m.value = value;
      } else {
        // Converting into a temporary leaves the old value in place if ChangeType throws.
        COleVariant converted;
        converted.ChangeType(m.value.vt, &value);
        m.value = converted;
      }
      return S_OK;
    }
    if (!m.setter) return DISP_E_MEMBERNOTFOUND;
    m.setter(args, args.PutValue());
    return S_OK;
  }
  // Callers may set the get and method flags together; a stored value or getter then wins over a
  // method.
  if ((flags & DISPATCH_PROPERTYGET) != 0 && (m.stored || m.getter)) {
    if (m.stored) {
      result = m.value;
    } else {
      m.getter(args, result);
    }
    return S_OK;
  }
  if ((flags & DISPATCH_METHOD) != 0 && m.method) {
    m.method(args, result);
    return S_OK;
  }
  // Late-bound callers ask properties as methods too.
  if ((flags & DISPATCH_METHOD) != 0 && (m.stored || m.getter)) return CallMember(m, DISPATCH_PROPERTYGET, params, result);
  return DISP_E_MEMBERNOTFOUND;
}

// Follows the same order as CallMember but has no stored branch, because Invoke moves stored
// properties into the object's table first. Handlers receive *this, since one table serves many
// objects.
HRESULT CDispatchObject::CallShared(const CDispatchMembers::Member& m, WORD flags, DISPPARAMS* params,
                                    COleVariant& result) {
  CDispArgs args(flags, params);
  if (args.IsPut()) {
    if (!m.setter) return DISP_E_MEMBERNOTFOUND;
    m.setter(*this, args, args.PutValue());
    return S_OK;
  }
  if ((flags & DISPATCH_PROPERTYGET) != 0 && m.getter) {
    m.getter(*this, args, result);
    return S_OK;
  }
  if ((flags & DISPATCH_METHOD) != 0 && m.method) {
    m.method(*this, args, result);
    return S_OK;
  }
  if ((flags & DISPATCH_METHOD) != 0 && m.getter) return CallShared(m, DISPATCH_PROPERTYGET, params, result);
  return DISP_E_MEMBERNOTFOUND;
}

CDispatchObject::Member* CDispatchObject::OwnStored(DISPID id) {
  const CDispatchMembers::Member* shared = m_shared == nullptr ? nullptr : m_shared->Find(id);
  if (shared == nullptr || !shared->stored) return nullptr;
  // Resets the value to the table's initial one, so call this only when the object has no entry
  // for id yet; Invoke and SetStored both check that.
  Member& own = m_members[id];
  own.name = shared->name;
  own.stored = true;
  own.value = shared->initial;
  return &own;
}

namespace {

void FillExcepInfo(EXCEPINFO* info, const COleDispatchException& e) {
  if (info == nullptr) return;
  // Zeroing leaves unused BSTR fields null, so the caller can free them all. Earlier contents are
  // overwritten, not freed.
  std::memset(info, 0, sizeof *info);
  info->wCode = e.m_wCode;
  info->scode = e.m_scError;
  const COleVariant description(e.m_strDescription);
  info->bstrDescription = description.bstrVal == nullptr
                              ? nullptr
                              : SysAllocStringLen(description.bstrVal, SysStringLen(description.bstrVal));
  if (!e.m_strSource.IsEmpty()) {
    const COleVariant source(e.m_strSource);
    info->bstrSource = SysAllocStringLen(source.bstrVal, SysStringLen(source.bstrVal));
  }
}

}  // namespace

HRESULT CDispatchObject::Invoke(DISPID member, WORD flags, DISPPARAMS* params, VARIANT* result,
                                EXCEPINFO* excepInfo) {
  CORVANE_CHECK_THREAD(m_threadChecker);
  const auto it = m_members.find(member);
  Member* own = it == m_members.end() ? nullptr : &it->second;
  // Searched only when the object has no entry of its own, so at most one of the two pointers is
  // set.
  const CDispatchMembers::Member* shared = own != nullptr || m_shared == nullptr ? nullptr : m_shared->Find(member);
  if (own == nullptr && shared == nullptr) return DISP_E_MEMBERNOTFOUND;
  if (params != nullptr && params->cArgs > 0 && params->rgvarg == nullptr) return E_INVALIDARG;
  if (shared != nullptr && shared->stored) {
    own = OwnStored(member);
    shared = nullptr;
  }
  AddRef();  // a handler may drop the last outside reference
  COleVariant value;
  HRESULT hr = S_OK;
  try {
    // The entry stays valid even if the handler adds members, because std::map does not move its
    // nodes.
    hr = own != nullptr ? CallMember(*own, flags, params, value) : CallShared(*shared, flags, params, value);
  } catch (const COleDispatchException& e) {
    FillExcepInfo(excepInfo, e);
    // Without an EXCEPINFO the description has nowhere to go, so the real failure code is returned
    // directly.
    hr = excepInfo != nullptr ? DISP_E_EXCEPTION : e.m_scError;
  } catch (const COleException& e) {
    hr = e.m_sc;
  } catch (const std::exception&) {
    hr = E_FAIL;
  }
  // On failure *result is left untouched. On success it is cleared first, so it must be an
  // initialized variant, and Detach hands over the value without a copy.
  if (SUCCEEDED(hr) && result != nullptr) {
    VariantClear(result);
    *result = value.Detach();
  }
  // This may delete the object, so only locals are used afterwards.
  Release();
  return hr;
}

HRESULT CDispatchObject::FindConnectionPoint(REFIID iid, IConnectionPoint** point) {
  CORVANE_CHECK_THREAD(m_threadChecker);
  if (point == nullptr) return E_POINTER;
  *point = GetConnectionPoint(iid);
  if (*point == nullptr) return CONNECT_E_NOCONNECTION;
  (*point)->AddRef();
  return S_OK;
}

int CDispatchObject::FireEvent(DISPID event, const std::vector<COleVariant>& args, REFIID iid) {
  CORVANE_CHECK_THREAD(m_threadChecker);
  // Arguments 1, 2, 3 become rgvarg 3, 2, 1, the order DISPPARAMS requires.
  std::vector<VARIANT> reversed(args.rbegin(), args.rend());  // shallow: args keep ownership
  DISPPARAMS params{reversed.empty() ? nullptr : reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
  return FireEventParams(event, &params, iid);
}

int CDispatchObject::FireEventParams(DISPID event, DISPPARAMS* params, REFIID iid) {
  CORVANE_CHECK_THREAD(m_threadChecker);
  // GUID_NULL picks the point added first, so the order of AddConnectionPoint calls decides the
  // default event interface.
  CConnectionPoint* point = iid == GUID_NULL ? (m_points.empty() ? nullptr : m_points.front().get())
                                             : GetConnectionPoint(iid);
  if (point == nullptr) return 0;
  AddRef();  // a sink may release the last outside reference
  const int called = point->Fire(event, params);
  Release();
  return called;
}

void CDispatchObject::AddMethod(DISPID id, const char16_t* name, Method method) {
  Member& m = m_members[id];
  m.name = CString(name);
  m.method = std::move(method);
}

void CDispatchObject::AddProperty(DISPID id, const char16_t* name, Getter getter, Setter setter) {
  Member& m = m_members[id];
  m.name = CString(name);
  m.getter = std::move(getter);
  // Both handlers are assigned even when null, so registering again without a setter makes the
  // property read-only.
  m.setter = std::move(setter);
}

void CDispatchObject::AddStoredProperty(DISPID id, const char16_t* name, const COleVariant& initial) {
  Member& m = m_members[id];
  m.name = CString(name);
  m.stored = true;
  m.value = initial;
}

COleVariant CDispatchObject::GetStored(DISPID id) const { return StoredValue(id); }

// Reading here creates no entry in the object's table, unlike a get through Invoke. The static
// empty variant gives unknown ids something to refer to.
const COleVariant& CDispatchObject::StoredValue(DISPID id) const {
  static const COleVariant kEmpty;
  const auto it = m_members.find(id);
  if (it != m_members.end()) return it->second.value;
  const CDispatchMembers::Member* shared = m_shared == nullptr ? nullptr : m_shared->Find(id);
  return shared != nullptr && shared->stored ? shared->initial : kEmpty;
}

void CDispatchObject::SetStored(DISPID id, const COleVariant& value) {
  const auto it = m_members.find(id);
  Member* own = it != m_members.end() ? &it->second : OwnStored(id);
  // Stores the value as given, without the type conversion of a put, so it can change the
  // property's type. An id that is in neither table as a stored property or own member is ignored.
  if (own != nullptr) own->value = value;
}

void CDispatchObject::AddInterface(REFIID iid) { m_interfaces.push_back(iid); }

CConnectionPoint* CDispatchObject::AddConnectionPoint(REFIID iid) {
  // Adding the same interface twice returns the existing point, with its sinks.
  if (CConnectionPoint* existing = GetConnectionPoint(iid)) return existing;
  m_points.push_back(std::make_unique<CConnectionPoint>(this, iid));
  return m_points.back().get();
}

CConnectionPoint* CDispatchObject::GetConnectionPoint(REFIID iid) const {
  for (const auto& point : m_points) {
    // The pointer is borrowed and lives as long as the object; growing the vector does not move
    // the point itself.
    if (point->Iid() == iid) return point.get();
  }
  return nullptr;
}
