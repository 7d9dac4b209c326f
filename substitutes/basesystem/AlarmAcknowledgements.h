#pragma once
// The alarms the user acknowledged, for every installation this process simulates. The list communication
// object and the alarm lists record an acknowledgement; the alarm lists, the alarm row and the signals that
// follow an alarm (source "alarm:<id>") read it.
//
// An acknowledgement belongs to the installation, not to the process: it is kept in the installation folder's
// file kAcknowledgedAlarmsFile (format in docs/installation-format.md), so that every program on the same
// machine folder sees an alarm acknowledged in any of them, also one acknowledged while it runs. A new
// installation (no file yet) finds its alarms as alarms.cfg describes them. Readers look at the file's stamp
// on every question and read it again only when it changed; a file that is too big or holds too many
// alarms is left as it is and counts as acknowledging none. An acknowledgement that cannot be stored (a
// folder that cannot be written, a damaged file, no folder) is kept in this process's memory instead.
// Thread-safe.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace basesys {

// The file's name in the installation folder.
inline constexpr char kAcknowledgedAlarmsFile[] = "acknowledged-alarms.txt";
// What a reader takes of the file at most.
inline constexpr qsizetype kAcknowledgedAlarmsMaxBytes = 1024 * 1024;
inline constexpr qsizetype kAcknowledgedAlarmsMaxIds = 65536;

// Whether the alarm `alarmId` of the installation in `folder` was acknowledged.
bool IsAlarmAcknowledged(const QString& folder, const QString& alarmId);
// Records the acknowledgement in the installation's file (waiting for other writers for a moment).
void AcknowledgeAlarm(const QString& folder, const QString& alarmId);

// The alarm ids of the file's text, as every reader takes them: one id per line, surrounding blanks
// dropped, empty lines skipped, letter case kept (ids compare ignoring it). False (and `ids` empty) for a
// text above kAcknowledgedAlarmsMaxBytes or of more than kAcknowledgedAlarmsMaxIds ids.
bool ParseAcknowledgedAlarms(const QByteArray& text, QStringList* ids);

}  // namespace basesys
