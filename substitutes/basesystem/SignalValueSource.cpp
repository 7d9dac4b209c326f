/*
 * Runs a signal connector of its own and caches the latest value of each signal for the displays.
 * The first Read opens the connection; from then on the connector's events fill m_values, and Read
 * only looks values up there. Handles are positions in m_names counted from 1, so that list must
 * be the imported one, in the same order. An event that brings usable values raises m_generation
 * and notifies the displays.
 */
#include "substitutes/basesystem/SignalValueSource.h"

#include "platform/com/EventSink.h"
#include "platform/com/OleException.h"
#include "platform/com/SafeArray.h"
#include "platform/trace/Trace.h"
#include "protocol/BaseSystemIds.h"
#include "substitutes/basesystem/CommunicationObject.h"
#include "substitutes/basesystem/SignalConnector.h"
#include "substitutes/basesystem/VariantArrays.h"
#include "substitutes/display/DisplayValueSources.h"

namespace {

// The elements of an array of 32-bit integers or of variants, as numbers: integers stay integers, doubles
// keep their fraction; an element that is neither is left out of the values (its handle finds none).
QList<QVariant> NumbersOf(const VARIANT& value) {
  // Unusable elements stay in the list as invalid entries, so that handles and values still pair
  // by position: with the values 5, a text and 7, the third handle still gets 7.
  QList<QVariant> out;
  LONG lower = 0, upper = -1;
  const VARTYPE type = value.vt & VT_TYPEMASK;
  if (!(value.vt & VT_ARRAY) || !value.parray || (type != VT_I4 && type != VT_VARIANT)) return out;
  if (FAILED(SafeArrayGetLBound(value.parray, 1, &lower)) || FAILED(SafeArrayGetUBound(value.parray, 1, &upper)))
    return out;
  for (LONG i = lower; i <= upper; ++i) {
    if (type == VT_I4) {
      LONG element = 0;
      out << (SUCCEEDED(SafeArrayGetElement(value.parray, &i, &element)) ? QVariant(static_cast<int>(element))
                                                                          : QVariant());
      continue;
    }
    COleVariant element;
    if (FAILED(SafeArrayGetElement(value.parray, &i, static_cast<VARIANT*>(&element)))) {
      out << QVariant();
    } else if (element.vt == VT_R8 || element.vt == VT_R4) {
      out << QVariant(element.vt == VT_R8 ? element.dblVal : static_cast<double>(element.fltVal));
    } else if (element.vt == VT_I4 || element.vt == VT_I2) {
      out << QVariant(static_cast<int>(element.vt == VT_I4 ? element.lVal : element.iVal));
    } else {
      out << QVariant();
    }
  }
  return out;
}

}  // namespace

CSignalValueSource::CSignalValueSource(const QString& folder, long updatePeriodMs)
    : m_folder(folder), m_period(updatePeriodMs) {}

CSignalValueSource::~CSignalValueSource() {
  // The sink was bound to this object, so it is disconnected before the object goes. There is none
  // when Open never ran or could not use the installation.
  if (!m_sink) return;
  m_sink->Unadvise();
  m_sink->Release();
}

bool CSignalValueSource::Read(const QString& signal, QVariant* value) {
  if (!m_tried) {
    // Set before Open, because Open itself raises the first event and a Read during it must not
    // open again. A failed open is not retried either; later reads just find no value.
    m_tried = true;
    Open();
  }
  const auto found = m_values.constFind(signal.toUpper());
  if (found == m_values.constEnd()) return false;
  *value = found.value();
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
  // Upper case here matches the lookup in Read; the connector compares names without regard to
  // case.
  for (const auto& s : comm->Session()->Installation().Signals()) names << s.name.toUpper();
  m_sink = CEventSink::Create();
  m_sink->Bind(basesys::sigconn::kEventValuesChanged, this, &CSignalValueSource::OnValuesChanged);
  try {
    m_connector.InvokeHelper(basesys::sigconn::kTakeCommunication, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_DISPATCH,
                             static_cast<IDispatch*>(m_comm));
    m_connector.InvokeHelper(basesys::sigconn::kSetUpdatePeriod, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4, m_period);
    // The sink is connected before the refresh, or the first values would reach nobody and, while
    // unchanged, would not be sent again.
    if (!m_sink->Advise(m_connector, basesys::SignalConnectorEventsIid())) AfxThrowOleException(E_FAIL);
    const COleVariant list = basesys::TextArray(names);
    m_connector.InvokeHelper(basesys::sigconn::kImportSignals, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_VARIANT,
                             static_cast<const VARIANT&>(list));
    // OnValuesChanged turns handles into names through m_names, so the list must be filled before
    // the refresh raises the first event.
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
  const QList<QVariant> handles = NumbersOf(args.Variant(0));
  const QList<QVariant> values = NumbersOf(args.Variant(1));
  bool changed = false;
  for (int i = 0; i < handles.size() && i < values.size(); ++i) {
    // A handle that is not an integer becomes 0 and is dropped by the range check, as is one
    // beyond the imported names.
    const long handle = handles[i].typeId() == QMetaType::Int ? handles[i].toInt() : 0;
    if (handle < 1 || handle > m_names.size() || !values[i].isValid()) continue;
    m_values[m_names[static_cast<int>(handle - 1)]] = values[i];
    changed = true;
  }
  if (!changed) return;
  ++m_generation;
  // The displays update now rather than at their next poll.
  CDisplayValueSources::NotifyChanged();
}
