#include "app/ProcessDisplayWD.h"

#include "platform/trace/Trace.h"
#include "platform/ui/ClockWorker.h"
#include "platform/ui/WinApi.h"

#include <QDateTime>

#include <cmath>

namespace {

constexpr double kSecondsPerDay = 86400.0;
constexpr int kMinimumPeriodMs = 100;

}  // namespace

// One start of the watchdog: what its thread uses besides the shared state.
struct CProcessDisplayWD::Run {
  std::shared_ptr<State> state;
  platform::ui::CClockWorker worker;
};

CProcessDisplayWD::CProcessDisplayWD() : m_state(std::make_shared<State>()) {}

CProcessDisplayWD::~CProcessDisplayWD() { Stop(); }

void CProcessDisplayWD::SetUpdatePeriod(int periodMs) {
  m_state->updatePeriod.store(periodMs < kMinimumPeriodMs ? kDefaultPeriodMs : periodMs);
}

DATE CProcessDisplayWD::Now(const State& state) {
  if (state.clock) return state.clock();
  return platform::time::ToOleDate(QDateTime::currentDateTime());
}

DATE CProcessDisplayWD::NowInWholeSeconds() const {
  const DATE now = Now(*m_state);
  return std::floor(now * kSecondsPerDay + 1e-6) / kSecondsPerDay;
}

void CProcessDisplayWD::Start(HWND target) {
  TRACE(u"CProcessDisplayWD::Start(...)\n");
  m_state->target.store(target);
  if (m_run) return;
  auto run = std::make_shared<Run>();
  run->state = m_state;
  m_state->stopped.store(0);
  run->worker.Start([run] { Execute(run); });
  m_run = std::move(run);
}

void CProcessDisplayWD::Stop() {
  if (!m_run) return;
  TRACE(u"CProcessDisplayWD::Stop()\n");
  const std::shared_ptr<Run> run = std::move(m_run);
  m_state->stopped.store(1);
  // A thread that does not end in time ends on its own; the stopped flag keeps it from posting.
  run->worker.Stop(m_stopWaitMs);
  // A later start gets a state of its own, so that a left-behind thread never sees it running again.
  auto fresh = std::make_shared<State>();
  fresh->updatePeriod.store(m_state->updatePeriod.load());
  fresh->lastUpdate.store(m_state->lastUpdate.load());
  fresh->target.store(m_state->target.load());
  fresh->clock = m_state->clock;
  m_state = std::move(fresh);
}

void CProcessDisplayWD::Execute(const std::shared_ptr<Run>& run) {
  State& state = *run->state;
  int counted = 0;  // milliseconds since the last check
  while (state.stopped.load() == 0) {
    const DATE last = state.lastUpdate.load();
    const int period = state.updatePeriod.load();
    const HWND target = state.target.load();
    if (last != 0.0 && period != 0 && target) {
      counted += kRoundMs;
      if (counted >= 3 * period) {
        const long long elapsed = std::llround((Now(state) - last) * kSecondsPerDay);
        const long long limit = period > 1000 ? 3LL * (period / 1000) : 3LL;
        if (elapsed > limit && state.stopped.load() == 0) ::PostMessage(target, kRefreshMessage, 0, 0);
        counted = 0;
      }
    }
    if (!run->worker.sleeper.Sleep(kRoundMs)) break;
  }
  run->worker.Finished();
}
