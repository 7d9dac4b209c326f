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
  const QString key = name.qstr().toUpper();
  const auto waiting = [&] {
    const QJsonObject names = CInstanceRecords::Read().value("windowNames").toObject();
    return names.value(key).toObject().value("handOvers").toArray().size();
  };
  // What others queued before: the notice goes once this start's own hand-over stands behind them, as the start
  // sends it only then. A notice sent earlier lets the window take the queue without it, and the start waits
  // for a take that no notice brings.
  const qsizetype before = waiting();
  std::atomic<bool> answered{false};
  HRESULT answer = E_FAIL;
  std::thread start([&] {
    const platform::WaitBound startsWait(waitMs);
    answer = CInstanceHandOverDriver(handler).HandOverToWindowName(name, instanceId, texts, FALSE);
    answered = true;
  });
  // As often as a waiting start looks: each look reads the whole records under their lock, which the start
  // needs to queue.
  while (!answered && waiting() <= before) QThread::msleep(20);
  if (!answered) deliver();
  start.join();
  return answer;
}

}  // namespace testenv
