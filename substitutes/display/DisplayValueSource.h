#pragma once
// IDisplayValueSource: where a display engine gets the live values of the signals its variables are bound
// to. The base system's signal connector plugs its own source in with CDisplayValueSources::SetCurrent;
// until then every control reads the built-in simulated source. Read is called on the UI thread at each
// update period of a control, and soon after a source reports new values (CDisplayValueSources::NotifyChanged).

#include <QString>
#include <QVariant>

class IDisplayValueSource {
 public:
  virtual ~IDisplayValueSource() = default;
  // The signal's current value; false (value untouched) for a signal the source does not know.
  virtual bool Read(const QString& signal, QVariant* value) = 0;
  // Grows by one whenever any value may have changed; lets a control skip an update with nothing new.
  virtual quint64 Generation() const = 0;
};
