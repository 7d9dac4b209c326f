#pragma once
// CSignalSource: the simulated value of one signal at a time, from its source text:
//   constant:V            always V
//   square:MS             0 and 1 alternating every MS milliseconds
//   cycle:V1,V2,...@MS    the values in turn, each for MS milliseconds
//   sine:MIN,MAX,MS       a sine wave between MIN and MAX with period MS
//   ramp:MIN,MAX,MS       from MIN up to MAX over MS, then again
//   alarm:ID              an alarm lamp: 2 while the alarm ID of the installation waits for its
//                         acknowledgement, 1 once it was acknowledged
// A source text that cannot be read gives 0.

#include <QList>
#include <QString>

class CSignalSource {
 public:
  // `folder`: the installation the signal belongs to (for the alarms an "alarm:" source follows).
  explicit CSignalSource(const QString& source, const QString& folder = QString());
  // The value `elapsedMs` milliseconds after the simulation started.
  double ValueAt(qint64 elapsedMs) const;

 private:
  QString m_kind;
  QString m_folder;
  QString m_alarmId;
  QList<double> m_values;
  double m_period = 1000;
};
