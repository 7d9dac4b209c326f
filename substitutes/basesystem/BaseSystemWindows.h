#pragma once
// The small windows the simulated base system opens for what it starts: its visual tools, the process
// graphics editor, its programs (control panel, system console) and the notices of its scripts. The demo has
// no real tools of the base system; each window names what was started and says what it was given, so that a
// start is seen. A window with the same title is raised again instead of opened twice; the user closes it.
// UI thread only.

#include <QString>
#include <QStringList>

class QWidget;

namespace basesys {

// Opens (or raises) the window titled `title` with one line of text per entry of `lines`; the window (it
// deletes itself when closed).
QWidget* ShowBaseSystemWindow(const QString& title, const QStringList& lines);

// The title of the window of the tool the workplace starts by `toolId`: the name of a standard visual tool of
// the base system ("Cal" is the "Calendar"; ids compare without regard to case), else the id itself.
QString ToolWindowTitle(const QString& toolId);

}  // namespace basesys
