#pragma once
// CReceiver: the application's receiver of the list communication object's call-backs. It is connected to
// both call-back interfaces of the object (the update call-back and the display call-back) and hands event 0
// to CCorvaneApp::OnUpdateUI and event 1 (purpose, target, value) to CCorvaneApp::NotificationSkyl; any other
// event is refused with E_FAIL. The application makes one at login and deletes it at logout.
// Created with one reference (the application's); while hooked the source holds another. UI thread only.

#include "platform/com/DispatchObject.h"

class CCorvaneApp;

class CReceiver : public CDispatchObject {
 public:
  // The update call-back ({B75F3F45-...}) and the display call-back ({B75F3F46-...}) interfaces.
  static const IID kCommunicationCallBackIid;
  static const IID kDisplayCallBackIid;

  static CReceiver* Create(CCorvaneApp* app);

  // Connects to both call-back interfaces of `source` (a receiver hooked elsewhere is unhooked first).
  // E_POINTER without a source; CONNECT_E_CANNOTCONNECT when the source refuses either (then neither is
  // connected).
  HRESULT Hook(IDispatch* source);
  // Disconnects; harmless when not hooked.
  void Unhook();
  bool IsHooked() const { return m_source != nullptr; }

  HRESULT Invoke(DISPID member, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* excepInfo) override;

 private:
  explicit CReceiver(CCorvaneApp* app) : m_app(app) {}
  ~CReceiver() override;

  CCorvaneApp* m_app;
  IDispatch* m_source = nullptr;
  DWORD m_updateCookie = 0;
  DWORD m_displayCookie = 0;
};
