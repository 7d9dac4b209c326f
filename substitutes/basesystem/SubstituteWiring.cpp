#include "substitutes/basesystem/SubstituteWiring.h"

#include "substitutes/basesystem/BaseSystemFactories.h"
#include "substitutes/basesystem/InstallationListDataSource.h"
#include "substitutes/basesystem/SignalValueSource.h"
#include "substitutes/display/DisplayValueSources.h"
#include "substitutes/lists/ListDataSource.h"

namespace {

// How often the display's connector looks for changed signal values.
constexpr long kDisplayUpdatePeriodMs = 250;

// The list source in place before the base system's: it keeps answering trends and reports.
std::shared_ptr<IListDataSource>& ChartSource() {
  static std::shared_ptr<IListDataSource> source;
  return source;
}

}  // namespace

namespace basesys {

void ConnectSubstitutes() {
  const QString folder = InstallationFolder();
  CDisplayValueSources::SetCurrent(std::make_shared<CSignalValueSource>(folder, kDisplayUpdatePeriodMs));
  if (!ChartSource()) ChartSource() = GetListDataSource();
  SetListDataSource(std::make_shared<CInstallationListDataSource>(folder, ChartSource()));
}

void DisconnectSubstitutes() {
  CDisplayValueSources::SetCurrent(nullptr);
  SetListDataSource(ChartSource());
  ChartSource().reset();
}

}  // namespace basesys
