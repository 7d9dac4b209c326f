#include "WindowNameHandOver.h"

#include "app/InstanceHandOverDriver.h"
#include "platform/sync/WaitBound.h"
#include "substitutes/basesystem/InstanceRecords.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QThread>

#include <atomic>
#include <thread>

namespace testenv {

HRESULT HandOverAsLaterStart(IDispatch* handler, const CString& name, LONG instanceId, const COleVariant& texts,
                             const std::function<void()>& deliver, DWORD waitMs) {
  std::atomic<bool> answered{false};
  HRESULT answer = E_FAIL;
  std::thread start([&] {
    const platform::WaitBound startsWait(waitMs);
    answer = CInstanceHandOverDriver(handler).HandOverToWindowName(name, instanceId, texts, FALSE);
    answered = true;
  });
  const QString key = name.qstr().toUpper();
  const auto queued = [&] {
    const QJsonObject names = CInstanceRecords::Read().value("windowNames").toObject();
    return !names.value(key).toObject().value("handOvers").toArray().isEmpty();
  };
  while (!answered && !queued()) QThread::msleep(2);
  if (!answered) deliver();
  start.join();
  return answer;
}

}  // namespace testenv
