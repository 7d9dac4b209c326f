#include "substitutes/basesystem/AlarmAcknowledgements.h"

#include <QSet>

#include <mutex>

namespace basesys {

namespace {

std::mutex g_lock;

QSet<QString>& Acknowledged() {
  static QSet<QString> acknowledged;
  return acknowledged;
}

QString Key(const QString& folder, const QString& alarmId) { return folder + '\n' + alarmId.toLower(); }

}  // namespace

bool IsAlarmAcknowledged(const QString& folder, const QString& alarmId) {
  const std::lock_guard<std::mutex> hold(g_lock);
  return Acknowledged().contains(Key(folder, alarmId));
}

void AcknowledgeAlarm(const QString& folder, const QString& alarmId) {
  const std::lock_guard<std::mutex> hold(g_lock);
  Acknowledged().insert(Key(folder, alarmId));
}

}  // namespace basesys
