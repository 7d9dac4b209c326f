/*
 * Swaps the data sources behind the display engine and the list controls for ones fed by the base
 * system, and swaps the list source back on disconnect. Both new sources are built from one
 * reading of the installation folder, so they agree on it. The list source found in place is set
 * aside and handed to the new one. The fault check stands apart: it asks for the shared
 * installation and touches neither source.
 */
#include "substitutes/basesystem/SubstituteWiring.h"

#include "platform/ui/MessageBox.h"
#include "substitutes/basesystem/BaseSystemFactories.h"
#include "substitutes/basesystem/Installation.h"
#include "substitutes/basesystem/InstallationListDataSource.h"
#include "substitutes/basesystem/SignalValueSource.h"
#include "substitutes/display/DisplayValueSources.h"
#include "substitutes/lists/ListDataSource.h"

#include <cstdio>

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
  // Captured only while nothing is held. On a repeated call the current source is already the base
  // system's, and capturing that would wrap it in another and lose the original.
  if (!ChartSource()) ChartSource() = GetListDataSource();
  SetListDataSource(std::make_shared<CInstallationListDataSource>(folder, ChartSource()));
}

void DisconnectSubstitutes() {
  CDisplayValueSources::SetCurrent(nullptr);
  SetListDataSource(ChartSource());
  // Emptied only after the source is back in place, so a later connect captures afresh.
  ChartSource().reset();
}

QString InstallationFault() {
  QString error;
  return CInstallation::Shared(InstallationFolder(), &error) ? QString() : error;
}

bool ReportInstallationFault(HWND owner, bool showBox) {
  const QString fault = InstallationFault();
  if (fault.isEmpty()) return true;
  std::fprintf(stderr, "The base-system installation cannot be used: %s\n", fault.toLocal8Bit().constData());
  // Flushed first, because the message box then waits for the user.
  std::fflush(stderr);
  if (showBox) {
    platform::ui::MessageBoxRequest box;
    box.owner = owner;
    box.text = CString(QString("The base-system installation cannot be used:\n\n%1\n\n"
                               "No value shown is live: values without a source show as n/a.")
                           .arg(fault));
    box.caption = platform::ui::ApplicationTitle();
    box.style = MB_OK | MB_ICONERROR;
    platform::ui::ShowMessageBox(box);
  }
  return false;
}

}  // namespace basesys
