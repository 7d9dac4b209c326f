/*
 * Holds the sinks of one event interface and calls them when an event fires. Advise stores a
 * dispatch reference under a new cookie, Fire invokes a copy of the list, and Unadvise or
 * destruction releases the references. The two Afx functions reach a point through its container
 * and drop the interfaces they borrowed on the way. The sink list has no lock of its own.
 */
#include "platform/com/ConnectionPoint.h"

// The owner pointer is not counted: the owner contains this point, so a counted reference would
// keep the owner alive forever.
CConnectionPoint::CConnectionPoint(IConnectionPointContainer* owner, REFIID iid) : m_owner(owner), m_iid(iid) {}

CConnectionPoint::~CConnectionPoint() { UnadviseAll(); }

HRESULT CConnectionPoint::QueryInterface(REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  if (iid == IID_IUnknown || iid == IID_IConnectionPoint) {
    *object = static_cast<IConnectionPoint*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

// Counting on the owner means that a client holding just this point keeps the whole object alive.
ULONG CConnectionPoint::AddRef() { return m_owner->AddRef(); }
ULONG CConnectionPoint::Release() { return m_owner->Release(); }

HRESULT CConnectionPoint::GetConnectionInterface(IID* iid) {
  if (iid == nullptr) return E_POINTER;
  *iid = m_iid;
  return S_OK;
}

HRESULT CConnectionPoint::GetConnectionPointContainer(IConnectionPointContainer** container) {
  if (container == nullptr) return E_POINTER;
  m_owner->AddRef();
  *container = m_owner;
  return S_OK;
}

HRESULT CConnectionPoint::Advise(IUnknown* sink, DWORD* cookie) {
  if (sink == nullptr || cookie == nullptr) return E_POINTER;
  *cookie = 0;
  IDispatch* dispatch = nullptr;
  // The event interface is asked for first, with IDispatch as the fallback. Either result is
  // called through IDispatch, so an interface answered for m_iid must be laid out as one.
  if (FAILED(sink->QueryInterface(m_iid, reinterpret_cast<void**>(&dispatch))) &&
      FAILED(sink->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch)))) {
    return CONNECT_E_CANNOTCONNECT;
  }
  *cookie = m_nextCookie++;
  m_sinks.push_back(Sink{*cookie, dispatch});
  return S_OK;
}

HRESULT CConnectionPoint::Unadvise(DWORD cookie) {
  for (auto it = m_sinks.begin(); it != m_sinks.end(); ++it) {
    if (it->cookie != cookie) continue;
    IDispatch* dispatch = it->dispatch;
    // The entry is erased before Release, because releasing a sink can run its destructor, which
    // may call back and change m_sinks.
    m_sinks.erase(it);
    dispatch->Release();
    return S_OK;
  }
  return CONNECT_E_NOCONNECTION;
}

int CConnectionPoint::Fire(DISPID event, DISPPARAMS* params) {
  // Work on a snapshot: a sink may advise or unadvise while it is called.
  std::vector<Sink> snapshot = m_sinks;
  // These references keep a sink valid when an earlier one disconnects it; it still receives the
  // current event.
  for (Sink& s : snapshot) s.dispatch->AddRef();
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  for (Sink& s : snapshot) {
    s.dispatch->Invoke(event, DISPATCH_METHOD, params != nullptr ? params : &none, nullptr, nullptr);
  }
  for (Sink& s : snapshot) s.dispatch->Release();
  return static_cast<int>(snapshot.size());
}

void CConnectionPoint::UnadviseAll() {
  std::vector<Sink> sinks;
  // Emptying the member first means that a sink calling Unadvise while being released finds no
  // entry, so nothing is released twice.
  sinks.swap(m_sinks);
  for (Sink& s : sinks) s.dispatch->Release();
}

BOOL AfxConnectionAdvise(IUnknown* source, REFIID iid, IUnknown* sink, BOOL /*refCount*/, DWORD* cookie) {
  if (source == nullptr || sink == nullptr || cookie == nullptr) return FALSE;
  IConnectionPointContainer* container = nullptr;
  if (FAILED(source->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container)))) return FALSE;
  IConnectionPoint* point = nullptr;
  HRESULT hr = container->FindConnectionPoint(iid, &point);
  container->Release();
  if (FAILED(hr)) return FALSE;
  // The connection outlasts the point reference released next, since the sink is stored in the
  // source's own list.
  hr = point->Advise(sink, cookie);
  point->Release();
  return SUCCEEDED(hr) ? TRUE : FALSE;
}

BOOL AfxConnectionUnadvise(IUnknown* source, REFIID iid, IUnknown* /*sink*/, BOOL /*refCount*/, DWORD cookie) {
  if (source == nullptr) return FALSE;
  IConnectionPointContainer* container = nullptr;
  if (FAILED(source->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container)))) return FALSE;
  IConnectionPoint* point = nullptr;
  HRESULT hr = container->FindConnectionPoint(iid, &point);
  container->Release();
  if (FAILED(hr)) return FALSE;
  // Cookies are numbered separately by each point, starting at 1, so iid must be the one used to
  // connect; the same number can name another sink elsewhere.
  hr = point->Unadvise(cookie);
  point->Release();
  return SUCCEEDED(hr) ? TRUE : FALSE;
}
