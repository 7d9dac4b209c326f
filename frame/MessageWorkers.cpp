#include "frame/MessageWorkers.h"

#include "platform/ui/ClockWorker.h"
#include "platform/ui/WinApi.h"
#include "protocol/WindowMessages.h"


// One start of the worker: what the thread uses. The thread holds it too, so a thread that outlives a stop
// that timed out still finds it.
struct CMessageWorkers::Run {
  std::shared_ptr<Channels> channels;
  std::atomic<HWND> frame{nullptr};
  std::atomic<bool> stop{false};
  std::function<void()> hook;
  platform::ui::CClockWorker worker;
};

namespace {
constexpr UINT kChannelMessages[CMessageWorkers::kChannelCount] = {
    wm::kClock,  // clock
    wm::kBlinkingTool,  // blinking alarm tool
    wm::kListCallback,  // list call-back
    wm::kAlarmIndicators,  // alarm-indicator enabling
    wm::kSessionTimeoutTick,  // session-timeout tick
};
}  // namespace

CMessageWorkers::CMessageWorkers() : m_channels(std::make_shared<Channels>()) {}

CMessageWorkers::~CMessageWorkers() { Stop(); }

UINT CMessageWorkers::ChannelMessage(int channel) {
  return channel >= 1 && channel <= kChannelCount ? kChannelMessages[channel - 1] : 0;
}

void CMessageWorkers::Start(HWND frame) {
  if (m_run) {
    m_run->frame.store(frame);
    return;
  }
  auto run = std::make_shared<Run>();
  run->channels = m_channels;
  run->frame.store(frame);
  run->hook = m_roundHook;
  run->worker.Start([run] { Execute(run); });
  m_run = std::move(run);
}

void CMessageWorkers::Stop() {
  if (!m_run) return;
  const std::shared_ptr<Run> run = std::move(m_run);
  run->frame.store(nullptr);
  run->stop.store(true);
  // A thread that does not end in time is left to end on its own; it posts nothing more.
  run->worker.Stop(m_stopWaitMs);
  ResetChannels();
}

void CMessageWorkers::Execute(const std::shared_ptr<Run>& run) {
  while (!run->stop.load()) {
    if (run->hook) run->hook();
    if (run->stop.load()) break;
    ServeChannels(*run);
    if (!run->worker.sleeper.Sleep(kRoundMs)) break;
  }
  run->worker.Finished();
}

void CMessageWorkers::ServeChannels(Run& run) {
  for (int i = 0; i < kChannelCount; ++i) {
    const HWND frame = run.frame.load();
    if (!frame) return;  // without a window the rounds only sleep
    ChannelRecord& c = run.channels->records[i];
    // Taking the force here keeps one that is set while this round posts for the next round.
    const bool forced = c.force.exchange(0) != 0;
    if (!forced && !c.enabled.load()) continue;
    const int elapsed = c.elapsed.fetch_add(kRoundMs) + kRoundMs;
    if (!forced && elapsed < c.threshold.load()) continue;
    c.elapsed.store(0);
    if (run.stop.load()) return;
    PostMessage(frame, kChannelMessages[i], 0, 0);
  }
}

// ---- channels ----

CMessageWorkers::ChannelRecord* CMessageWorkers::Record(int channel) const {
  if (channel < 1 || channel > kChannelCount) return nullptr;
  return &m_channels->records[channel - 1];
}

void CMessageWorkers::EnableChannel(int channel, bool enable) {
  if (ChannelRecord* c = Record(channel)) c->enabled.store(enable ? 1 : 0);
}

void CMessageWorkers::ForceChannel(int channel) {
  if (ChannelRecord* c = Record(channel)) c->force.store(1);
}

void CMessageWorkers::SetChannelThreshold(int channel, int thresholdMs) {
  if (ChannelRecord* c = Record(channel)) c->threshold.store(thresholdMs);
}

void CMessageWorkers::DisableChannel(int channel) {
  ChannelRecord* c = Record(channel);
  if (!c) return;
  c->enabled.store(0);
  c->elapsed.store(0);
  c->force.store(0);
}

void CMessageWorkers::DisableAllChannels() {
  for (int channel = 1; channel <= kChannelCount; ++channel) DisableChannel(channel);
}

void CMessageWorkers::ResetChannels() {
  for (int channel = 1; channel <= kChannelCount; ++channel) {
    DisableChannel(channel);
    Record(channel)->threshold.store(kDefaultThresholdMs);
  }
}

bool CMessageWorkers::IsChannelEnabled(int channel) const {
  const ChannelRecord* c = Record(channel);
  return c && c->enabled.load() != 0;
}

bool CMessageWorkers::IsChannelForced(int channel) const {
  const ChannelRecord* c = Record(channel);
  return c && c->force.load() != 0;
}

int CMessageWorkers::GetChannelThreshold(int channel) const {
  const ChannelRecord* c = Record(channel);
  return c ? c->threshold.load() : 0;
}

int CMessageWorkers::GetChannelElapsed(int channel) const {
  const ChannelRecord* c = Record(channel);
  return c ? c->elapsed.load() : 0;
}
