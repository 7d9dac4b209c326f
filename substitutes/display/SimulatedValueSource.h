#pragma once
// CSimulatedValueSource: live values without a base system. A signal set with Set keeps that value; any
// other signal follows a slow wave derived from its name (names containing "Breaker", "Switch" or
// "State" toggle between 0 and 1 instead), so displays move. UI thread only.

#include "substitutes/display/DisplayValueSource.h"

#include <QElapsedTimer>
#include <QHash>

class CSimulatedValueSource : public IDisplayValueSource {
 public:
  CSimulatedValueSource();
  bool Read(const QString& signal, QVariant* value) override;
  quint64 Generation() const override;
  void Set(const QString& signal, const QVariant& value);

 private:
  QHash<QString, QVariant> m_fixed;
  QElapsedTimer m_clock;
  quint64 m_sets = 0;
};
