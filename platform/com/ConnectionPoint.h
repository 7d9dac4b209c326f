#pragma once
// CConnectionPoint: one event interface of an object. It lives inside its owner object and shares the
// owner's reference count. Sinks are kept (one reference each) until Unadvise or the owner's destruction.
// Firing calls every sink connected when the event starts; a sink may unadvise itself while it is called.

#include "platform/com/ConnectionPointInterfaces.h"
#include "platform/com/Dispatch.h"

#include <vector>

class CConnectionPoint : public IConnectionPoint {
 public:
  CConnectionPoint(IConnectionPointContainer* owner, REFIID iid);
  virtual ~CConnectionPoint();
  CConnectionPoint(const CConnectionPoint&) = delete;
  CConnectionPoint& operator=(const CConnectionPoint&) = delete;

  HRESULT QueryInterface(REFIID iid, void** object) override;
  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT GetConnectionInterface(IID* iid) override;
  HRESULT GetConnectionPointContainer(IConnectionPointContainer** container) override;
  HRESULT Advise(IUnknown* sink, DWORD* cookie) override;
  HRESULT Unadvise(DWORD cookie) override;

  // Calls Invoke(event, DISPATCH_METHOD, params) on every sink; returns the number of sinks called.
  // A failing sink does not stop the others.
  int Fire(DISPID event, DISPPARAMS* params);
  int SinkCount() const { return static_cast<int>(m_sinks.size()); }
  const IID& Iid() const { return m_iid; }
  // Drops every sink (the owner's destruction).
  void UnadviseAll();

 private:
  struct Sink {
    DWORD cookie;
    IDispatch* dispatch;
  };
  IConnectionPointContainer* m_owner;
  IID m_iid;
  std::vector<Sink> m_sinks;
  DWORD m_nextCookie = 1;
};
