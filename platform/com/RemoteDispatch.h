#pragma once
// CRemoteDispatch: a caller's proxy for an object that another process serves (CAutomationServer there).
// Each IDispatch call travels over the session bus and waits for its answer: arguments, the result,
// out-arguments written back into the caller's storage, and a dispatch exception with its code, source and
// description. A call whose server has left the bus fails with RPC_E_DISCONNECTED instead of waiting; a
// server that is there but does not answer within the call timeout gives RPC_E_TIMEOUT.
//
// References: the proxy's count mirrors the references the server holds for this process's connection. The
// first comes with the creation; AddRef and Release are passed on without waiting for an answer, and the
// last Release drops the proxy. QueryInterface answers IUnknown and IDispatch itself and asks the server for
// any other interface. Object arguments: only a proxy of an object of the same server crosses (the server
// gets its own object back); any other object is refused with DISP_E_TYPEMISMATCH before anything is sent.
// The thread that made the proxy uses it.

#include "platform/com/Dispatch.h"

#include <QString>

#include <atomic>

class CRemoteDispatch : public IDispatch {
 public:
  // Takes over the one reference the server gave this connection for the object at `path` of `service`
  // (the server's unique bus name).
  CRemoteDispatch(const QString& service, const QString& path);
  CRemoteDispatch(const CRemoteDispatch&) = delete;
  CRemoteDispatch& operator=(const CRemoteDispatch&) = delete;

  HRESULT QueryInterface(REFIID iid, void** object) override;
  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT GetIDsOfNames(const LPCOLESTR* names, UINT count, DISPID* ids) override;
  HRESULT Invoke(DISPID member, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* excepInfo) override;

  const QString& Service() const { return m_service; }
  const QString& Path() const { return m_path; }

 private:
  ~CRemoteDispatch() override;
  void Notify(const char* member) const;

  QString m_service;
  QString m_path;
  std::atomic<ULONG> m_refs{1};
};
