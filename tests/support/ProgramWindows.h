#pragma once
// The windows the real program publishes in its session runtime folder (a file "windows/<pid>.txt" each,
// holding the window's title), for tests that start the program and end what it left running.

#include <QList>
#include <QString>

namespace testenv {

// The title the window of process `pid` publishes in the runtime folder (empty while it publishes none).
QString WindowTitle(const QString& runtime, qint64 pid);
// The processes still running that publish a window in the runtime folder.
QList<qint64> WindowPrograms(const QString& runtime);
// Ends them as the desktop's logout would (SIGTERM), and kills those still running after boundMs.
void EndWindowPrograms(const QString& runtime, int boundMs);

}  // namespace testenv
