#include "platform/com/EventSink.h"

CEventSink* CEventSink::Create() { return new CEventSink(); }

CEventSink::~CEventSink() = default;  // an advised sink is kept alive by its source, so none is left here

void CEventSink::On(DISPID event, Handler handler) {
  AddMethod(event, u"", [handler](CDispArgs& args, COleVariant&) { handler(args); });
}

HRESULT CEventSink::Invoke(DISPID member, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* excepInfo) {
  const HRESULT hr = CDispatchObject::Invoke(member, flags, params, result, excepInfo);
  return hr == DISP_E_MEMBERNOTFOUND ? S_OK : hr;
}

BOOL CEventSink::Advise(IUnknown* source, REFIID iid) {
  if (source == nullptr || m_source != nullptr) return FALSE;
  DWORD cookie = 0;
  if (!AfxConnectionAdvise(source, iid, static_cast<IDispatch*>(this), TRUE, &cookie)) return FALSE;
  source->AddRef();
  m_source = source;
  m_iid = iid;
  m_cookie = cookie;
  return TRUE;
}

void CEventSink::Unadvise() {
  IUnknown* source = m_source;
  if (source == nullptr) return;
  m_source = nullptr;
  AddRef();  // the connection may hold the last other reference
  AfxConnectionUnadvise(source, m_iid, static_cast<IDispatch*>(this), TRUE, m_cookie);
  source->Release();
  Release();
}
