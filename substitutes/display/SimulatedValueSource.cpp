/*
 * Computes a value from the signal's name and the elapsed time whenever it is read, unless Set has
 * fixed one. The name's hash varies level, period and phase, so signals do not move in step.
 */
#include "substitutes/display/SimulatedValueSource.h"

#include <cmath>

CSimulatedValueSource::CSimulatedValueSource() { m_clock.start(); }

bool CSimulatedValueSource::Read(const QString& signal, QVariant* value) {
  if (signal.isEmpty()) return false;
  const auto fixed = m_fixed.constFind(signal);
  if (fixed != m_fixed.constEnd()) {
    *value = fixed.value();
    return true;
  }
  const uint seed = qHash(signal);
  const double seconds = m_clock.elapsed() / 1000.0;
  // The toggle period is 10 to 29 seconds. Seed 25 gives 15: the value is 1 for the first 15
  // seconds, then 0.
  if (signal.contains(QLatin1String("Breaker"), Qt::CaseInsensitive) ||
      signal.contains(QLatin1String("Switch"), Qt::CaseInsensitive) ||
      signal.contains(QLatin1String("State"), Qt::CaseInsensitive)) {
    *value = static_cast<int>((static_cast<quint64>(seconds) / (10 + seed % 20) + seed) % 2);
    return true;
  }
  // The base lies between 50 and 149, and the wave swings 10 percent to either side.
  const double base = 50.0 + (seed % 100);
  *value = base + base * 0.1 * std::sin(seconds / (5.0 + seed % 7) + (seed % 628) / 100.0);
  return true;
}

quint64 CSimulatedValueSource::Generation() const {
  // The waves move all the time: a new generation every 100 ms.
  return m_sets + static_cast<quint64>(m_clock.elapsed() / 100);
}

void CSimulatedValueSource::Set(const QString& signal, const QVariant& value) {
  m_fixed.insert(signal, value);
  ++m_sets;
}
