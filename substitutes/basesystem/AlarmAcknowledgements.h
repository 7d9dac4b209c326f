#pragma once
// The alarms the user acknowledged, for every installation this process simulates. The list communication
// object and the alarm lists record an acknowledgement; the alarm lists, the alarm row and the signals that
// follow an alarm (source "alarm:<id>") read it.
//
// An acknowledgement belongs to the installation, not to the process: it is kept in the installation folder's
// file kAcknowledgedAlarmsFile (format in docs/installation-format.md), so that every program on the same
// machine folder sees an alarm acknowledged in any of them, also one acknowledged while it runs. A new
// installation (no file yet) finds its alarms as alarms.cfg describes them. An acknowledgement is made only
// by storing it there: one that cannot be stored (the lock not had within 2 s, a full disk, a folder that
// cannot be written, no folder, a file that cannot be taken) is not made at all, and the caller is told.
//
// Readers read the file again only when it changed. While a list watch looks at the installation's files
// once per period (BeginAcknowledgementsWatch), readers take its word and look at the file no more
// themselves; otherwise they look at its stamp on every question. A file that cannot be taken (too big, too
// many alarms, not a regular file, not readable) is left as it is: the alarms it acknowledged when it was
// last read stay acknowledged in this program, and the program tells once (trace, and a notice of the base
// system where this program has windows) that the file cannot be read, until it can be again.
// Thread-safe.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace platform::fs {
struct FileStamp;
}

namespace basesys {

// The file's name in the installation folder.
inline constexpr char kAcknowledgedAlarmsFile[] = "acknowledged-alarms.txt";
// What a reader takes of the file at most.
inline constexpr qsizetype kAcknowledgedAlarmsMaxBytes = 1024 * 1024;
inline constexpr qsizetype kAcknowledgedAlarmsMaxIds = 65536;

// Whether the alarm `alarmId` of the installation in `folder` was acknowledged.
bool IsAlarmAcknowledged(const QString& folder, const QString& alarmId);
// Stores the acknowledgement of the alarms in the installation's file at once (waiting for other writers
// for a moment). True when every one is stored now (one stored before counts); false when the file cannot
// take them: then none of them is acknowledged.
bool AcknowledgeAlarms(const QString& folder, const QStringList& alarmIds);
bool AcknowledgeAlarm(const QString& folder, const QString& alarmId);

// A watch that looks at the file of the installation in `folder` once per period begins and ends; watches
// of one installation are counted. While one is on, every look hands over the stamp it saw.
void BeginAcknowledgementsWatch(const QString& folder);
void EndAcknowledgementsWatch(const QString& folder);
void AcknowledgementsLookedAt(const QString& folder, const platform::fs::FileStamp& stamp);

// Whether this program found the installation's file impossible to take at its last reading (and told so).
bool AcknowledgementsUnreadable(const QString& folder);

// The alarm ids of the file's text, as every reader takes them: one id per line, surrounding blanks
// dropped, empty lines skipped, letter case kept (ids compare ignoring it). False (and `ids` empty) for a
// text above kAcknowledgedAlarmsMaxBytes or of more than kAcknowledgedAlarmsMaxIds ids.
bool ParseAcknowledgedAlarms(const QByteArray& text, QStringList* ids);

}  // namespace basesys
