#pragma once
// A measured value for the trend and report tests: the busbar voltage STATION1:U110 of the application DEMO,
// a sine between 111.2 and 113.6 with a period of a minute (so that a report's five-minute values are all
// alike), added to a simulated base system's installation before it is read, with the application's trend
// preconfiguration "Busbar voltage" that shows it.

#include <QString>

namespace testenv {

// Appends the signal to the installation's signals.cfg and the preconfiguration to its alarms.cfg; false
// when the signal could not be written.
bool AddBusbarVoltageTrend(const QString& installation);

}  // namespace testenv
