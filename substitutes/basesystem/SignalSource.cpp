/*
 * Splits a source text once into kind, numbers and period, then computes the value for a given
 * time without keeping state between calls. An alarm source instead looks up its acknowledgement
 * at each reading.
 */
#include "substitutes/basesystem/SignalSource.h"

#include "substitutes/basesystem/AlarmAcknowledgements.h"

#include <QStringList>
#include <cmath>

CSignalSource::CSignalSource(const QString& source, const QString& folder) : m_folder(folder) {
  m_kind = source.section(':', 0, 0).trimmed().toLower();
  QString rest = source.section(':', 1);
  if (m_kind == "alarm") {
    m_alarmId = rest.trimmed();
    return;
  }
  if (m_kind == "cycle") {
    // "cycle:1,2,5@500" gives the period 500 and the values 1, 2 and 5; at 1200 ms the index is 2
    // and the value 5.
    m_period = rest.section('@', 1).toDouble();
    rest = rest.section('@', 0, 0);
  }
  for (const QString& part : rest.split(',', Qt::SkipEmptyParts)) m_values << part.trimmed().toDouble();
  if (m_kind == "square" && !m_values.isEmpty()) m_period = m_values.first();
  if ((m_kind == "sine" || m_kind == "ramp") && m_values.size() >= 3) m_period = m_values[2];
  // A missing or unreadable period arrives as 0, which must not reach the divisions in ValueAt.
  if (m_period <= 0) m_period = 1000;
}

double CSignalSource::ValueAt(qint64 elapsedMs) const {
  const double t = static_cast<double>(elapsedMs);
  if (m_kind == "constant") return m_values.value(0);
  if (m_kind == "alarm") return basesys::IsAlarmAcknowledged(m_folder, m_alarmId) ? 1 : 2;
  if (m_kind == "square") return static_cast<qint64>(t / m_period) % 2;
  if (m_kind == "cycle" && !m_values.isEmpty())
    return m_values[static_cast<int>(static_cast<qint64>(t / m_period) % m_values.size())];
  if (m_values.size() < 3) return 0;
  const double low = m_values[0];
  const double high = m_values[1];
  // For "ramp:10,20,1000" at 250 ms the phase is 0.25 and the value 12.5.
  const double phase = std::fmod(t, m_period) / m_period;
  if (m_kind == "sine") return low + (high - low) * (0.5 + 0.5 * std::sin(2 * M_PI * phase));
  if (m_kind == "ramp") return low + (high - low) * phase;
  return 0;
}
