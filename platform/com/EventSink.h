#pragma once
// CEventSink: the program side of events. A table DISPID -> handler (a member function of the owner or a
// function); connect it to a source's connection point with Advise, and call Unadvise before the owner goes
// away (while advised, sink and source keep each other alive). Events without a handler are accepted and
// ignored.
//
//   m_sink = CEventSink::Create();
//   m_sink->Bind(0x1, this, &CMainFrame::OnToolClick);    // void OnToolClick(CDispArgs&)
//   m_sink->Advise(barDispatch, DIID_ActiveBarEvents);
//
// Created with one reference (the creator's); the connection keeps one more while advised. UI thread only.

#include "platform/com/DispatchObject.h"

class CEventSink : public CDispatchObject {
 public:
  using Handler = std::function<void(CDispArgs& args)>;

  static CEventSink* Create();

  void On(DISPID event, Handler handler);
  template <typename T>
  void Bind(DISPID event, T* owner, void (T::*handler)(CDispArgs&)) {
    On(event, [owner, handler](CDispArgs& args) { (owner->*handler)(args); });
  }

  HRESULT Invoke(DISPID member, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* excepInfo) override;

  // Connects to the connection point `iid` of `source` (one connection per sink); FALSE when refused.
  BOOL Advise(IUnknown* source, REFIID iid);
  // Disconnects; harmless when not connected.
  void Unadvise();
  bool IsAdvised() const { return m_source != nullptr; }

 protected:
  CEventSink() = default;
  ~CEventSink() override;

 private:
  IUnknown* m_source = nullptr;
  IID m_iid = GUID_NULL;
  DWORD m_cookie = 0;
};
