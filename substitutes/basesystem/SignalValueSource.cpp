#include "substitutes/basesystem/SignalValueSource.h"

#include "platform/com/EventSink.h"
#include "platform/com/OleException.h"
#include "platform/com/SafeArray.h"
#include "platform/trace/Trace.h"
#include "substitutes/basesystem/BaseSystemIds.h"
#include "substitutes/basesystem/CommunicationObject.h"
#include "substitutes/basesystem/SignalConnector.h"
#include "substitutes/basesystem/VariantArrays.h"

namespace {

// The elements of an array of 32-bit integers; empty for anything else.
QList<long> LongsOf(const VARIANT& value) {
  QList<long> out;
  LONG lower = 0, upper = -1;
  if (value.vt != (VT_ARRAY | VT_I4) || !value.parray) return out;
  if (FAILED(SafeArrayGetLBound(value.parray, 1, &lower)) || FAILED(SafeArrayGetUBound(value.parray, 1, &upper)))
    return out;
  for (LONG i = lower; i <= upper; ++i) {
    LONG element = 0;
    if (SUCCEEDED(SafeArrayGetElement(value.parray, &i, &element))) out << element;
  }
  return out;
}

}  // namespace

CSignalValueSource::CSignalValueSource(const QString& folder, long updatePeriodMs)
    : m_folder(folder), m_period(updatePeriodMs) {}

CSignalValueSource::~CSignalValueSource() {
  if (!m_sink) return;
  m_sink->Unadvise();
  m_sink->Release();
}

bool CSignalValueSource::Read(const QString& signal, QVariant* value) {
  if (!m_tried) {
    m_tried = true;
    Open();
  }
  const auto found = m_values.constFind(signal.toUpper());
  if (found == m_values.constEnd()) return false;
  *value = static_cast<int>(found.value());
  return true;
}

bool CSignalValueSource::Open() {
  QString error;
  CCommunicationObject* comm = CCommunicationObject::Create(m_folder, &error);
  if (!comm) {
    TRACE(u"Display values: base system installation cannot be used: %s\n", CString(error));
    return false;
  }
  m_comm.AttachDispatch(comm);
  m_connector.AttachDispatch(new CSignalConnector());
  QStringList names;
  for (const auto& s : comm->Session()->Installation().Signals()) names << s.name.toUpper();
  m_sink = CEventSink::Create();
  m_sink->Bind(basesys::sigconn::kEventValuesChanged, this, &CSignalValueSource::OnValuesChanged);
  try {
    m_connector.InvokeHelper(basesys::sigconn::kTakeCommunication, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_DISPATCH,
                             static_cast<IDispatch*>(m_comm));
    m_connector.InvokeHelper(basesys::sigconn::kSetUpdatePeriod, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4, m_period);
    if (!m_sink->Advise(m_connector, basesys::SignalConnectorEventsIid())) AfxThrowOleException(E_FAIL);
    const COleVariant list = basesys::TextArray(names);
    m_connector.InvokeHelper(basesys::sigconn::kImportSignals, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_VARIANT,
                             static_cast<const VARIANT&>(list));
    m_names = names;
    // The first values at once rather than one period later.
    m_connector.InvokeHelper(basesys::sigconn::kRefresh, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_NONE);
  } catch (const COleException& e) {
    TRACE(u"Display values: signal connector refused the signals (%ld)\n", static_cast<long>(e.m_sc));
    return false;
  }
  return true;
}

void CSignalValueSource::OnValuesChanged(CDispArgs& args) {
  const QList<long> handles = LongsOf(args.Variant(0));
  const QList<long> values = LongsOf(args.Variant(1));
  bool changed = false;
  for (int i = 0; i < handles.size() && i < values.size(); ++i) {
    const long handle = handles[i];
    if (handle < 1 || handle > m_names.size()) continue;
    m_values[m_names[static_cast<int>(handle - 1)]] = values[i];
    changed = true;
  }
  if (changed) ++m_generation;
}
