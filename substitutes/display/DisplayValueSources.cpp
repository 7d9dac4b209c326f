/*
 * Keeps the process-wide value source and the listeners told of new values. Both live in function
 * statics, made on first use and so independent of the order of static initialization.
 */
#include "substitutes/display/DisplayValueSources.h"

#include "substitutes/display/SimulatedValueSource.h"

#include <map>
#include <vector>

namespace {

std::shared_ptr<IDisplayValueSource>& Slot() {
  static std::shared_ptr<IDisplayValueSource> source;
  return source;
}

struct Listeners {
  int next = 1;
  std::map<int, std::function<void()>> byId;
};

Listeners& TheListeners() {
  static Listeners listeners;
  return listeners;
}

}  // namespace

std::shared_ptr<IDisplayValueSource> CDisplayValueSources::Current() {
  // Setting a null source brings the simulated one back at the next call.
  if (!Slot()) Slot() = std::make_shared<CSimulatedValueSource>();
  return Slot();
}

void CDisplayValueSources::SetCurrent(std::shared_ptr<IDisplayValueSource> source) { Slot() = std::move(source); }

void CDisplayValueSources::NotifyChanged() {
  // A listener may add or remove listeners: call the ones there were, if they are still there.
  std::vector<int> ids;
  for (const auto& entry : TheListeners().byId) ids.push_back(entry.first);
  for (const int id : ids) {
    const auto it = TheListeners().byId.find(id);
    if (it != TheListeners().byId.end()) {
      // The copy keeps the function alive while it runs, even if it removes its own listener.
      const std::function<void()> listener = it->second;
      listener();
    }
  }
}

int CDisplayValueSources::AddListener(std::function<void()> listener) {
  Listeners& listeners = TheListeners();
  // Ids are not reused, so one noted by NotifyChanged cannot come to mean a newer listener.
  const int id = listeners.next++;
  listeners.byId[id] = std::move(listener);
  return id;
}

void CDisplayValueSources::RemoveListener(int id) { TheListeners().byId.erase(id); }
