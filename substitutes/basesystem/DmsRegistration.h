#pragma once
// Registers the distribution-management products of the simulated machine in its registry, as the launcher
// finds them: the workstation and network-editor packages (release 4), the launcher's local server (the
// stand-in program "ROVIrovero") and the network editor (the stand-in "quellix"). The run command and tests
// call it with the folder that holds the stand-in programs.

#include <QString>

namespace basesys {
// False when a registry value could not be written.
bool RegisterDistributionManagementProducts(const QString& programFolder);
}  // namespace basesys
