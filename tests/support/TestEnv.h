#pragma once
// Test environment: every test program gets a private machine folder and a private session runtime folder
// (also exported to child processes through CORVANE_MACHINE_DIR / CORVANE_RUNTIME_DIR), so tests running
// in parallel never share a mutex, an endpoint or a file.

#include <QString>

namespace testenv {

// The private folders of this test program (created before the first test runs).
QString MachineFolder();
QString RuntimeFolder();
// A fresh empty folder below the test program's scratch folder.
QString NewScratchFolder(const QString& hint = QString());
// Where tests put pictures and other output a person may look at (the build tree's test-output folder).
QString OutputFolder();
// The source tree's root folder (fixtures and the demo installation live below it).
QString SourceFolder();
// Path of the running test executable (for tests that start themselves as a helper child).
QString SelfPath();

}  // namespace testenv
