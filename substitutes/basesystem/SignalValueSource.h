#pragma once
// CSignalValueSource: the display engine's live values from the base system. It opens the installation
// with a communication object of its own, imports every signal of the installation into a signal
// connector and keeps the latest value each values-changed event brings: analog values as doubles, states
// as integers. Signals the installation does not know are not answered, so the display shows them as not
// available. The installation is opened at the first read; when it cannot be opened no value is answered
// (every bound value shows as not available) and the folder is not tried again. UI thread only (the
// connector's timer runs on it).

#include "platform/com/OleDispatchDriver.h"
#include "substitutes/display/DisplayValueSource.h"

#include <QHash>
#include <QString>
#include <QStringList>

class CDispArgs;
class CEventSink;

class CSignalValueSource : public IDisplayValueSource {
 public:
  // `folder`: the installation folder; `updatePeriodMs`: how often the connector looks for changes.
  CSignalValueSource(const QString& folder, long updatePeriodMs);
  ~CSignalValueSource() override;
  CSignalValueSource(const CSignalValueSource&) = delete;
  CSignalValueSource& operator=(const CSignalValueSource&) = delete;

  // Names compare ignoring case.
  bool Read(const QString& signal, QVariant* value) override;
  quint64 Generation() const override { return m_generation; }

 private:
  bool Open();
  void OnValuesChanged(CDispArgs& args);

  QString m_folder;
  long m_period;
  bool m_tried = false;
  COleDispatchDriver m_comm;
  COleDispatchDriver m_connector;
  CEventSink* m_sink = nullptr;
  QStringList m_names;            // client handle i + 1 is m_names[i], upper case
  QHash<QString, QVariant> m_values;  // by upper-case name: int for states, double for analog values
  quint64 m_generation = 0;
};
