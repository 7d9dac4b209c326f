#pragma once
// CDisplayValueSources: the one place display controls find their value source. The built-in simulated
// source serves until another is set. UI thread only.

#include "substitutes/display/DisplayValueSource.h"

#include <functional>
#include <memory>

class CDisplayValueSources {
 public:
  // The source in use (never null).
  static std::shared_ptr<IDisplayValueSource> Current();
  // Replaces the source; null goes back to the simulated one.
  static void SetCurrent(std::shared_ptr<IDisplayValueSource> source);

  // A source that learns of new values tells here; every listener is called (controls schedule their
  // update). Listeners are kept by the number AddListener returns until RemoveListener.
  static void NotifyChanged();
  static int AddListener(std::function<void()> listener);
  static void RemoveListener(int id);
};
