#pragma once
// The alarms the user acknowledged, for every installation this process simulates. The list communication
// object records an acknowledgement; the alarm lists, the alarm row and the signals that follow an alarm
// (source "alarm:<id>") read it. Kept in memory: each start of the program finds the installation's alarms
// as its files describe them. Thread-safe.

#include <QString>

namespace basesys {

// Whether the alarm `alarmId` of the installation in `folder` was acknowledged.
bool IsAlarmAcknowledged(const QString& folder, const QString& alarmId);
void AcknowledgeAlarm(const QString& folder, const QString& alarmId);

}  // namespace basesys
