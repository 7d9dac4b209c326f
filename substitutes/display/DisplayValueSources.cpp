#include "substitutes/display/DisplayValueSources.h"

#include "substitutes/display/SimulatedValueSource.h"

namespace {

std::shared_ptr<IDisplayValueSource>& Slot() {
  static std::shared_ptr<IDisplayValueSource> source;
  return source;
}

}  // namespace

std::shared_ptr<IDisplayValueSource> CDisplayValueSources::Current() {
  if (!Slot()) Slot() = std::make_shared<CSimulatedValueSource>();
  return Slot();
}

void CDisplayValueSources::SetCurrent(std::shared_ptr<IDisplayValueSource> source) { Slot() = std::move(source); }
