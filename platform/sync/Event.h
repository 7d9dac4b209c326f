#pragma once
// An event of this process: set, reset and waited for by any thread. A manual-reset event stays set until
// reset and releases every waiter; an auto-reset event releases one waiter and resets itself.

#include "platform/sync/KernelObject.h"

#include <condition_variable>
#include <mutex>

namespace platform {

class Event : public KernelObject {
 public:
  Event(bool manualReset, bool initialState) : m_manual(manualReset), m_set(initialState) {}

  DWORD Wait(DWORD milliseconds) override;
  void Set();
  void Reset();

 private:
  const bool m_manual;
  bool m_set;
  std::mutex m_lock;
  std::condition_variable m_changed;
};

}  // namespace platform
