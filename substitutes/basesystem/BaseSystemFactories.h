#pragma once
// Registration of the simulated base system's servers with the object model, and the installation folder
// they read. The folder defaults to $CORVANE_BASESYSTEM_DIR, else "<machine folder>/basesystem"; tests and
// the run command point it at a copy of their own.

#include <QString>

void RegisterBaseSystemFactories();

namespace basesys {
void SetInstallationFolder(const QString& folder);
QString InstallationFolder();
}  // namespace basesys
