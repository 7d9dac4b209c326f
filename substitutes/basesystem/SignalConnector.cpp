/*
 * Polls a list of simulated signals on a timer and sends the sink only the values that differ from
 * the last ones sent. A session must be taken before signals can be imported; the import fixes the
 * handles by position and starts the timer, and Stop ends both. Refresh runs the same Tick at
 * once, so a change it sends is not repeated by the timer. The clock runs from construction, so a
 * new import does not restart the waveforms.
 */
#include "substitutes/basesystem/SignalConnector.h"

#include "platform/com/OleException.h"
#include "protocol/BaseSystemIds.h"
#include "substitutes/basesystem/CommunicationObject.h"
#include "substitutes/basesystem/VariantArrays.h"

#include <cmath>

using namespace basesys;

CSignalConnector::CSignalConnector() : CServerObject(SignalConnectorIid()) {
  AddConnectionPoint(SignalConnectorEventsIid());
  m_clock.start();
  QObject::connect(&m_timer, &QTimer::timeout, [this]() { Tick(); });
  Method(sigconn::kTakeCommunication, u"TakeCommunication", [this](CDispArgs& a, COleVariant&) {
    m_session = CCommunicationObject::SessionOf(a.Dispatch(0));
    if (!m_session) AfxThrowOleException(E_INVALIDARG);
  });
  Method(sigconn::kImportSignals, u"ImportSignals", [this](CDispArgs& a, COleVariant&) {
    if (!m_session) AfxThrowOleException(kNoConnection);
    bool ok = false;
    const QStringList names = TextsOf(a.Variant(0), &ok);
    if (!ok) AfxThrowOleException(DISP_E_TYPEMISMATCH);
    // An import replaces the former list: handles start at 1 again, and each new item counts as
    // unreported, so its value goes out at the next Tick.
    m_items.clear();
    for (const QString& name : names) {
      Item item;
      item.name = name;
      // The loop runs on after a match, so of several signals with the same name, apart from case,
      // the last one is used.
      for (const auto& s : m_session->Installation().Signals()) {
        if (s.name.compare(name, Qt::CaseInsensitive) != 0) continue;
        item.known = true;
        item.analog = s.kind == "analog";
        item.source = CSignalSource(s.source, m_session->Installation().Folder());
      }
      m_items.push_back(item);
    }
    m_timer.start(m_period);
  });
  Method(sigconn::kStop, u"Stop", [this](CDispArgs&, COleVariant&) {
    m_timer.stop();
    m_items.clear();
  });
  Method(sigconn::kSetUpdatePeriod, u"SetUpdatePeriod", [this](CDispArgs& a, COleVariant&) {
    if (a.Long(0) < 1) AfxThrowOleException(E_INVALIDARG);
    m_period = a.Long(0);
    // Restarting makes a running timer take the new period now; a stopped one picks it up at the
    // next import.
    if (m_timer.isActive()) m_timer.start(m_period);
  });
  Method(sigconn::kUpdatePeriod, u"UpdatePeriod", [this](CDispArgs& a, COleVariant&) { a.SetLong(0, m_period); });
  Method(sigconn::kBusbarColoringCount, u"BusbarColoringCount",
         [this](CDispArgs& a, COleVariant&) { a.SetLong(0, m_busbarColoring ? 1 : 0); });
  Method(sigconn::kSetBusbarColoring, u"SetBusbarColoring",
         [this](CDispArgs& a, COleVariant&) { m_busbarColoring = a.Bool(0); });
  // Colouring itself is the connector's own: it colours while available and enabled (the call log keeps the
  // rest).
  Method(sigconn::kBusbarColoringSettings, u"BusbarColoringSettings", [this](CDispArgs& a, COleVariant&) {
    if (a.Count() != 7) AfxThrowOleException(DISP_E_BADPARAMCOUNT);
    m_busbarColoring = a.Long(0) != 0 && a.Long(2) != 0;
  });
  Method(sigconn::kRefresh, u"Refresh", [this](CDispArgs&, COleVariant&) { Tick(); });
}

CSignalConnector::~CSignalConnector() { m_timer.stop(); }

void CSignalConnector::Tick() {
  QList<long> handles;
  std::vector<COleVariant> values;
  const qint64 now = m_clock.elapsed();
  for (size_t i = 0; i < m_items.size(); ++i) {
    Item& item = m_items[i];
    double value = item.known ? item.source.ValueAt(now) : -1.0;
    // Rounding comes before the comparison, so a binary signal moving from 0.6 to 0.9 stays 1 and
    // raises no event. An unknown signal is not analog, so its -1 goes out once, as an integer.
    if (!item.analog) value = static_cast<double>(std::lround(value));
    if (item.reported && value == item.last) continue;
    item.reported = true;
    item.last = value;
    handles << static_cast<long>(i + 1);
    // Analog values keep their fraction ("111.4 kV"); states stay the integers the alarm indicators read.
    values.push_back(item.analog ? COleVariant(value) : COleVariant(static_cast<long>(value)));
  }
  if (handles.isEmpty()) return;
  // Fired after the loop and with local arrays, so a sink that imports or stops from its handler
  // does not disturb the walk over m_items.
  FireEvent(sigconn::kEventValuesChanged, {LongArray(handles), VariantArray(values)}, SignalConnectorEventsIid());
}
