// The base-system installation reader: the input holds the five files of an installation, separated by
// lines "%%" (system, applications, users, signals, alarms), and is read as a whole installation; each part
// is also parsed as a single file. A sixth part (else the alarms part) is the installation's acknowledged
// alarms file, read as the alarm lists read it for every alarm of the installation.
#include "FuzzSupport.h"
#include "substitutes/basesystem/AlarmAcknowledgements.h"
#include "substitutes/basesystem/ConfigFile.h"
#include "substitutes/basesystem/Installation.h"

namespace {

// Inputs read as a whole installation.
fuzz::Reach reached;
// Inputs whose acknowledged alarms file was taken.
fuzz::Reach acknowledgements("acknowledgements");

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::SetUpProcess(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Reach::NewInput();
  static const char* const kFiles[] = {"system.cfg", "applications.cfg", "users.cfg", "signals.cfg", "alarms.cfg"};
  const QByteArray bytes = fuzz::Bytes(data, size);
  QList<QByteArray> parts;
  qsizetype from = 0;
  for (int i = 0; i < 5; ++i) {
    const qsizetype at = bytes.indexOf("\n%%\n", from);
    if (at < 0) break;
    parts << bytes.mid(from, at - from);
    from = at + 4;
  }
  parts << bytes.mid(from);
  const QByteArray acknowledged = parts.size() > 5 ? parts[5] : parts.value(4);
  while (parts.size() < 5) parts << QByteArray();

  const QString folder = fuzz::WorkFolder() + "/installation";
  QDir().mkpath(folder);
  for (int i = 0; i < 5; ++i) {
    CConfigFile single;
    QString error;
    single.Parse(parts[i], kFiles[i], &error);
    if (!fuzz::WriteFile(folder + "/" + kFiles[i], parts[i])) return 0;
  }
  QStringList ids;
  if (basesys::ParseAcknowledgedAlarms(acknowledged, &ids)) acknowledgements();
  if (!fuzz::WriteFile(folder + "/" + basesys::kAcknowledgedAlarmsFile, acknowledged)) return 0;
  // A few questions: a file just written is read again on each one (its time is not settled yet).
  for (const QString& id : ids.mid(0, 8)) basesys::IsAlarmAcknowledged(folder, id);
  CInstallation installation;
  QString error;
  if (installation.Load(folder, &error)) {
    reached();
    installation.AuthorizationGroups();
    for (const auto& user : installation.Users()) installation.FindUser(user.name);
    for (std::size_t i = 0; i < installation.Alarms().size() && i < 8; ++i)
      basesys::IsAlarmAcknowledged(folder, installation.Alarms()[i].id);
  }
  return 0;
}
