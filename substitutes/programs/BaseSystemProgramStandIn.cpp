// A stand-in for a program of the base system that the workplace starts by the path the base system names
// (its control panel, its system console): a small window named after the program's file, which the user
// closes. The build puts it into the demo installation under each program's name (C:\kn\prog\bin\).

#include "substitutes/basesystem/BaseSystemWindows.h"

#include <QApplication>
#include <QFileInfo>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // The name it was started by: one program stands in for several.
  const QString name = QFileInfo(QString::fromLocal8Bit(argv[0])).completeBaseName();
  basesys::ShowBaseSystemWindow(name, {QStringLiteral("The base system's program %1 runs here.").arg(name),
                                       QStringLiteral("The demo's base system is simulated: this window stands in "
                                                      "for it.")});
  return app.exec();
}
