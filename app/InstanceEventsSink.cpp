#include "app/InstanceEventsSink.h"

#include "platform/com/ConnectionPointInterfaces.h"
#include "platform/trace/Trace.h"
#include "protocol/BaseSystemIds.h"

CInstanceEventsSink::CInstanceEventsSink(std::function<void()> receiverRoleLost)
    : m_receiverRoleLost(std::move(receiverRoleLost)) {
  AddInterface(basesys::InstanceHandlerEventsIid());
  AddMethod(basesys::instance::kEventReceiverRoleLost, u"ReceiverRoleLost", [this](CDispArgs&, COleVariant&) {
    TRACE(u"CInstanceEventsSink, another process took the receiver role\n");
    if (m_receiverRoleLost) m_receiverRoleLost();
  });
}

CInstanceEventsSink::~CInstanceEventsSink() = default;

BOOL CInstanceEventsSink::Connect(IDispatch* instanceHandler, std::function<void()> receiverRoleLost) {
  if (instanceHandler == nullptr) return FALSE;
  auto* sink = new CInstanceEventsSink(std::move(receiverRoleLost));
  DWORD cookie = 0;
  const BOOL connected = AfxConnectionAdvise(instanceHandler, basesys::InstanceHandlerEventsIid(),
                                             static_cast<IDispatch*>(sink), TRUE, &cookie);
  sink->Release();
  return connected;
}
