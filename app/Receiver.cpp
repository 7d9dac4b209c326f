#include "app/Receiver.h"

#include "app/CorvaneApp.h"
#include "platform/com/ConnectionPointInterfaces.h"
#include "platform/com/OleException.h"
#include "platform/trace/Trace.h"
#include "protocol/BaseSystemIds.h"

const IID CReceiver::kCommunicationCallBackIid =
    platform::com::GuidFromText(u"{B75F3F45-194D-45B9-B7DB-49B801ED0829}");
const IID CReceiver::kDisplayCallBackIid =
    platform::com::GuidFromText(u"{B75F3F46-194D-45B9-B7DB-49B801ED0829}");

CReceiver* CReceiver::Create(CCorvaneApp* app) { return new CReceiver(app); }

CReceiver::~CReceiver() = default;

HRESULT CReceiver::Hook(IDispatch* source) {
  Unhook();
  if (source == nullptr) return E_POINTER;
  DWORD update = 0;
  if (!AfxConnectionAdvise(source, kCommunicationCallBackIid, static_cast<IDispatch*>(this), TRUE, &update)) {
    return CONNECT_E_CANNOTCONNECT;
  }
  DWORD display = 0;
  if (!AfxConnectionAdvise(source, kDisplayCallBackIid, static_cast<IDispatch*>(this), TRUE, &display)) {
    AfxConnectionUnadvise(source, kCommunicationCallBackIid, static_cast<IDispatch*>(this), TRUE, update);
    return CONNECT_E_CANNOTCONNECT;
  }
  source->AddRef();
  m_source = source;
  m_updateCookie = update;
  m_displayCookie = display;
  return S_OK;
}

void CReceiver::Unhook() {
  if (m_source == nullptr) return;
  IDispatch* source = m_source;
  m_source = nullptr;
  AfxConnectionUnadvise(source, kCommunicationCallBackIid, static_cast<IDispatch*>(this), TRUE, m_updateCookie);
  AfxConnectionUnadvise(source, kDisplayCallBackIid, static_cast<IDispatch*>(this), TRUE, m_displayCookie);
  source->Release();
}

HRESULT CReceiver::Invoke(DISPID member, WORD flags, DISPPARAMS* params, VARIANT*, EXCEPINFO*) {
  if (m_app == nullptr) return E_FAIL;
  try {
    CDispArgs args(flags, params);
    if (member == basesys::listcomm::kEventUpdate) {
      m_app->OnUpdateUI();
      return S_OK;
    }
    if (member == basesys::listcomm::kEventNotification) {
      m_app->NotificationSkyl(args.String(0), args.String(1), args.Variant(2));
      return S_OK;
    }
  } catch (const COleException& e) {
    TRACE(u"CReceiver::Invoke, event %ld refused (0x%08X)\n", static_cast<long>(member),
          static_cast<unsigned>(e.m_sc));
    return e.m_sc;
  }
  return E_FAIL;
}
