// A stand-in for a companion program of the base system (the distribution-management launcher, the network
// editor): it records how it was started, one line "<name> <arguments>" appended to
// "<runtime folder>/standin-calls.log", and exits. The launcher detects and starts it like the real program.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QStandardPaths>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QString folder = QProcessEnvironment::systemEnvironment().value("CORVANE_RUNTIME_DIR");
  if (folder.isEmpty()) folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (folder.isEmpty()) return 1;
  QDir().mkpath(folder);
  QFile log(QDir(folder).filePath("standin-calls.log"));
  if (!log.open(QIODevice::Append | QIODevice::WriteOnly)) return 1;
  QStringList line{QFileInfo(QCoreApplication::applicationFilePath()).fileName()};
  line << QCoreApplication::arguments().mid(1);
  log.write((line.join(' ') + '\n').toUtf8());
  return 0;
}
