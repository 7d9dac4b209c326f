#pragma once
// CSignalConnector: the base system's signal connector (OPC connection component). Imported signals get the
// client handles 1, 2, ... in import order; while signals are imported a timer raises the values-changed
// event every update period with the values of the signals that changed, from their simulated sources:
// the handles as an array of 32-bit integers, the values as an array of variants, each a double (VT_R8)
// for an analog signal and a 32-bit integer (VT_I4) for binary and indicator signals. A signal the
// installation does not know gets the integer -1 (bad quality). UI thread only (the timer runs on it).

#include "substitutes/basesystem/BaseSystemSession.h"
#include "substitutes/basesystem/ServerObject.h"
#include "substitutes/basesystem/SignalSource.h"

#include <QElapsedTimer>
#include <QTimer>
#include <memory>
#include <vector>

class CSignalConnector : public CServerObject {
 public:
  CSignalConnector();
  ~CSignalConnector() override;
  // Raises one values-changed event with the values that changed (all of them after an import).
  void Tick();

 private:
  struct Item {
    QString name;
    bool known = false;
    bool analog = false;
    CSignalSource source{QString()};
    bool reported = false;  // a value went out since the import
    double last = 0;
  };
  std::shared_ptr<CBaseSystemSession> m_session;
  std::vector<Item> m_items;
  QTimer m_timer;
  QElapsedTimer m_clock;
  long m_period = 1000;
  bool m_busbarColoring = false;
};
