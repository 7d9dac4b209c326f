/*
 * Stands in for an automation object in another process and turns each IDispatch call into a D-Bus
 * message to its service and path. Calls that need an answer go through Exchange, which blocks
 * until the reply or the timeout. Reference counting goes through Notify, which does not wait. An
 * answer carries two layers of failure: Exchange reports the transport's, and the first reply
 * value is the remote method's own result code. Invoke also encodes the arguments and brings the
 * result, the by-reference values and the error description back into the caller's storage.
 */
#include "platform/com/RemoteDispatch.h"

#include "platform/com/AutomationBus.h"
#include "platform/com/SafeArray.h"
#include "platform/com/WireValue.h"

#include <QDBusConnection>
#include <QDBusMessage>

namespace wire = platform::com::wire;
namespace bus = platform::com::bus;

namespace {

QDBusMessage Call(const QString& service, const QString& path, const char* member) {
  return QDBusMessage::createMethodCall(service, path, QLatin1String(bus::kObjectInterface), QLatin1String(member));
}

// Sends and waits; an error reply becomes its result code, a reply of another shape RPC_E_SERVERFAULT.
HRESULT Exchange(const QDBusMessage& call, const char* replySignature, QList<QVariant>* answer) {
  const QDBusConnection connection = bus::Connection();
  if (!connection.isConnected()) return RPC_E_DISCONNECTED;
  const QDBusMessage reply = connection.call(call, QDBus::Block, bus::CallTimeoutMs());
  if (reply.type() == QDBusMessage::ErrorMessage) return bus::ErrorResult(connection, reply, call.service());
  // The exact signature is required, so the callers can take the reply apart by position without
  // checking each value again.
  if (reply.type() != QDBusMessage::ReplyMessage || reply.signature() != QLatin1String(replySignature))
    return RPC_E_SERVERFAULT;
  *answer = reply.arguments();
  return S_OK;
}

// Writes an out-value into the caller's storage behind the by-reference argument `arg`, freeing what was
// there. `value` is taken over.
HRESULT WriteBack(VARIANT& arg, VARIANT& value) {
  // The type without the by-reference flag: VT_BYREF | VT_I4 (0x4003) leaves VT_I4 (3).
  const VARTYPE base = arg.vt & ~VT_BYREF;
  // A by-reference VARIANT takes a value of whatever type the server sent; the other storage below
  // has a fixed type.
  if (base == VT_VARIANT) {
    VariantClear(arg.pvarVal);
    *arg.pvarVal = value;
    VariantInit(&value);
    return S_OK;
  }
  // Nothing is converted here: a value of another type is freed and refused before the caller's
  // storage is touched.
  if (value.vt != base) {
    VariantClear(&value);
    return RPC_E_SERVERFAULT;
  }
  if ((base & VT_ARRAY) != 0) {
    if (*arg.pparray != nullptr) SafeArrayDestroy(*arg.pparray);
    *arg.pparray = value.parray;
  } else {
    switch (base) {
      // Types of the same width share a member: VT_BOOL is 16 bits like VT_I2, VT_ERROR 32 bits
      // like VT_I4, and VT_DATE is a double.
      case VT_I2: case VT_BOOL: *arg.piVal = value.iVal; break;
      case VT_I4: case VT_ERROR: *arg.plVal = value.lVal; break;
      case VT_R4: *arg.pfltVal = value.fltVal; break;
      case VT_R8: case VT_DATE: *arg.pdblVal = value.dblVal; break;
      case VT_BSTR: SysFreeString(*arg.pbstrVal); *arg.pbstrVal = value.bstrVal; break;
      case VT_DISPATCH: case VT_UNKNOWN:
        if (*arg.ppunkVal != nullptr) (*arg.ppunkVal)->Release();
        *arg.ppunkVal = nullptr;  // only a null reference comes back
        break;
      default: VariantClear(&value); return RPC_E_SERVERFAULT;
    }
  }
  VariantInit(&value);  // ownership went to the caller's storage
  return S_OK;
}

// A server that could not take the arguments sends no out-values; then the caller's storage stays as it was.
HRESULT WriteBackAll(DISPPARAMS* params, const QList<wire::Value>& outs) {
  if (params == nullptr || outs.isEmpty()) return S_OK;
  // Counts by-reference arguments only. With three arguments of which 0 and 2 are by reference,
  // outs[0] goes to argument 0 and outs[1] to argument 2.
  qsizetype next = 0;
  for (UINT i = 0; i < params->cArgs; ++i) {
    VARIANT& arg = params->rgvarg[i];
    if ((arg.vt & VT_BYREF) == 0) continue;
    // Arguments written before a failure keep their new values; nothing is rolled back.
    if (next >= outs.size()) return RPC_E_SERVERFAULT;
    VARIANT value;
    HRESULT hr = wire::Decode(outs[next++], &value, wire::ObjectResolver());
    if (SUCCEEDED(hr)) hr = WriteBack(arg, value);
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

}  // namespace

CRemoteDispatch::CRemoteDispatch(const QString& service, const QString& path) : m_service(service), m_path(path) {
  // The wire types have to be known to Qt's D-Bus marshalling before a message carries them.
  wire::RegisterTypes();
}

CRemoteDispatch::~CRemoteDispatch() = default;

void CRemoteDispatch::Notify(const char* member) const {
  const QDBusConnection connection = bus::Connection();
  // Sent without waiting for a reply; with no connection the message is dropped and only the local
  // count changes.
  if (connection.isConnected()) connection.send(Call(m_service, m_path, member));
}

HRESULT CRemoteDispatch::QueryInterface(REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  // Each proxy has these two interfaces, so the server is not asked and AddRef tells it about the
  // new reference.
  if (iid == IID_IUnknown || iid == IID_IDispatch) {
    AddRef();
    *object = static_cast<IDispatch*>(this);
    return S_OK;
  }
  QDBusMessage call = Call(m_service, m_path, "QueryInterface");
  call << QString::fromStdU16String(platform::com::FormatGuid(iid));
  QList<QVariant> answer;
  HRESULT hr = Exchange(call, "i", &answer);
  // The exchange went through; now the server's own answer decides.
  if (SUCCEEDED(hr)) hr = answer.value(0).toInt();
  if (FAILED(hr)) return hr;
  ++m_refs;  // the server counted the reference its QueryInterface added
  *object = static_cast<IDispatch*>(this);
  return S_OK;
}

ULONG CRemoteDispatch::AddRef() {
  Notify("AddRef");
  return ++m_refs;
}

ULONG CRemoteDispatch::Release() {
  // Comes before the delete, because the message needs m_service and m_path.
  Notify("Release");
  const ULONG left = --m_refs;
  if (left == 0) delete this;
  return left;
}

HRESULT CRemoteDispatch::GetIDsOfNames(const LPCOLESTR* names, UINT count, DISPID* ids) {
  if (names == nullptr || ids == nullptr) return E_POINTER;
  QStringList texts;
  for (UINT i = 0; i < count; ++i) {
    // Set before the call, so a failed exchange leaves each id as DISPID_UNKNOWN.
    ids[i] = DISPID_UNKNOWN;
    texts << QString::fromUtf16(names[i]);
  }
  QDBusMessage call = Call(m_service, m_path, "GetIDsOfNames");
  call << texts;
  QList<QVariant> answer;
  const HRESULT hr = Exchange(call, "iai", &answer);
  if (FAILED(hr)) return hr;
  const QList<int> found = qdbus_cast<QList<int>>(answer.value(1));
  // Bounded by both lengths: a short list leaves the remaining ids unknown, and a long one does
  // not write past the caller's array.
  for (UINT i = 0; i < count && static_cast<qsizetype>(i) < found.size(); ++i) ids[i] = found[static_cast<qsizetype>(i)];
  // The ids are filled in even when this code is a failure, so the caller can see which names were
  // found.
  return answer.value(0).toInt();
}

HRESULT CRemoteDispatch::Invoke(DISPID member, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* excepInfo) {
  // Null params count as a call without arguments.
  const UINT count = params != nullptr ? params->cArgs : 0;
  const UINT namedCount = params != nullptr ? params->cNamedArgs : 0;
  if ((count > 0 && params->rgvarg == nullptr) || (namedCount > 0 && params->rgdispidNamedArgs == nullptr) ||
      namedCount > count)
    return E_INVALIDARG;
  const wire::ObjectNamer sameServer = [this](IDispatch* object) -> QString {
    const auto* proxy = dynamic_cast<const CRemoteDispatch*>(object);
    // Gives the path of a proxy that belongs to the same service as this one, and an empty string
    // for every other object, a null one included.
    return proxy != nullptr && proxy->m_service == m_service ? proxy->m_path : QString();
  };
  QList<wire::Value> args;
  // The order of rgvarg is kept, which WriteBackAll relies on when it matches out-values to
  // arguments. An argument that cannot be encoded ends the call before anything is sent.
  for (UINT i = 0; i < count; ++i) {
    wire::Value value;
    const HRESULT hr = wire::Encode(params->rgvarg[i], &value, sameServer);
    if (FAILED(hr)) return hr;
    args.push_back(value);
  }
  QList<int> named;
  for (UINT i = 0; i < namedCount; ++i) named.push_back(params->rgdispidNamedArgs[i]);

  QDBusMessage call = Call(m_service, m_path, "Invoke");
  // The last value tells the server whether the caller wants a result at all.
  call << static_cast<qint32>(member) << QVariant::fromValue(static_cast<quint16>(flags)) << QVariant::fromValue(args)
       << QVariant::fromValue(named) << (result != nullptr);
  QList<QVariant> answer;
  // The reply holds the result code, the result value, the list of out-values and the exception
  // record, read below as answers 0 to 3.
  HRESULT hr = Exchange(call, "i(qv)a(qv)(qsssui)", &answer);
  if (FAILED(hr)) return hr;
  hr = answer.value(0).toInt();
  // Done before `hr` is looked at, so out-values sent along with a failing call still reach the
  // caller. A failure to write them replaces the server's code.
  const HRESULT written = WriteBackAll(params, qdbus_cast<QList<wire::Value>>(answer.value(2)));
  if (FAILED(written)) return written;
  if (SUCCEEDED(hr) && result != nullptr) {
    VARIANT value;
    const HRESULT decoded = wire::Decode(qdbus_cast<wire::Value>(answer.value(1)), &value, wire::ObjectResolver());
    if (FAILED(decoded)) return decoded;
    // Cleared only once the new value has been decoded, so a bad reply leaves the old result in
    // place. The caller must pass an initialised VARIANT.
    VariantClear(result);
    *result = value;
  }
  if (hr == DISP_E_EXCEPTION) {
    const wire::Exception exception = qdbus_cast<wire::Exception>(answer.value(3));
    // With an EXCEPINFO the code stays DISP_E_EXCEPTION, the combination for which
    // COleDispatchException::ThrowFromInvoke reads the description.
    if (excepInfo != nullptr) wire::ToExcepInfo(exception, excepInfo);
    else if (exception.scode != 0) hr = exception.scode;  // as a local object answers a caller without EXCEPINFO
  }
  return hr;
}
