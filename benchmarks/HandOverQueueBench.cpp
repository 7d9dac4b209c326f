// A window taking the hand-overs that -windowname starts queued for its name while it could not (a box of it
// waited, say): 1,000 to 10,000 of them, the bound of what waits for one window, taken out of the instance
// records at once, as the window's notice takes them. Goal: time linear in their number (one change of the
// records, whatever their number), under 100 ms for 10,000; the complexity line says which it is. Measured:
// about 5 us a hand-over, 40 to 65 ms for 10,000 beside other builds (the previous way, one change of the
// records each, took 208 s).

#include "platform/com/DispatchByName.h"
#include "platform/com/OleDispatchDriver.h"
#include "platform/com/OleVariant.h"
#include "platform/com/SafeArray.h"
#include "platform/core/PlatformConfig.h"
#include "protocol/BaseSystemIds.h"
#include "substitutes/basesystem/BaseSystemFactories.h"
#include "substitutes/basesystem/InstanceRecords.h"

#include <benchmark/benchmark.h>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

namespace {

constexpr LONG kWindow = 4200;

// `count` hand-overs queued for the name QUEUE of this process's window `kWindow`, as starts queue them.
bool Queue(int count) {
  QJsonArray waiting;
  for (int i = 0; i < count; ++i) {
    waiting.append(QJsonObject{{"from", QString("start-%1").arg(i)},
                               {"texts", QJsonArray{QString(R"(C:\kn\apl\DEMO\PICT\bay%1.v)").arg(i % 6 + 1), ""}}});
  }
  const QJsonObject entry =
      CInstanceRecords::Owned({{"instance", static_cast<qint64>(kWindow)}, {"handOvers", waiting}});
  return CInstanceRecords::Update([&](QJsonObject& r) { r = {{"windowNames", QJsonObject{{"QUEUE", entry}}}}; });
}

void BM_TakeQueuedHandOvers(benchmark::State& state) {
  QTemporaryDir runtime;
  platform::SetRuntimeFolder(runtime.path());
  RegisterBaseSystemFactories();
  COleDispatchDriver handler;
  if (!handler.CreateDispatch(basesys::InstanceHandlerClsid())) state.SkipWithError("no instance handler");
  const int count = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    if (!Queue(count)) state.SkipWithError("the records could not be written");
    COleVariant taken;
    state.ResumeTiming();
    const HRESULT hr = platform::com::TryInvokeByName(handler.m_lpDispatch, u"TakeWindowNameHandOvers", DISPATCH_METHOD,
                                                      VT_EMPTY, nullptr, VTS_BSTR VTS_I4 VTS_PVARIANT,
                                                      CString(u"queue"), kWindow, static_cast<VARIANT*>(&taken));
    if (FAILED(hr) || taken.parray == nullptr || static_cast<int>(taken.parray->rgsabound[0].cElements) != count) {
      state.SkipWithError("not all were taken");
    }
  }
  state.SetComplexityN(count);
}
BENCHMARK(BM_TakeQueuedHandOvers)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->Arg(8000)
    ->Arg(basesys::instance::kMaxWaitingHandOvers)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

}  // namespace
