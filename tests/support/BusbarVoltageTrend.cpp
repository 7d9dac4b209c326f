/*
 * Adds the signal section first and the preconfiguration naming it second, so a failed or short
 * write returns false before any preconfiguration refers to a missing signal.
 */
#include "BusbarVoltageTrend.h"

#include "substitutes/BaseSystemTestSupport.h"

#include <QFile>

namespace testenv {

bool AddBusbarVoltageTrend(const QString& installation) {
  const QByteArray section =
      "\n[signal STATION1:U110]\nkind = analog\nsource = sine:111.2,113.6,60000\napplication = DEMO\n";
  QFile signalFile(installation + "/signals.cfg");
  if (!signalFile.open(QIODevice::Append) || signalFile.write(section) != section.size()) return false;
  bstest::AddPreconfiguration(installation, "TRENDS", "Busbar voltage", "APPLICATION", "signals = STATION1:U110\n");
  return true;
}

}  // namespace testenv
