/*
 * Serves this process's automation objects to callers on the session bus. Each bus call enters at
 * handleMessage, which checks the sender's user, the signature and, for calls on an object, that
 * the sender holds it, before a handler runs and replies. m_exports is the shared state: it maps
 * an object path to the object and to each caller's count, and the server owns as many references
 * on the object as those counts add up to. CreateInstance adds an entry and takes the application
 * lock; DropReferences undoes both, for a Release, a departed caller or a lost bus alike.
 */
#include "platform/com/AutomationServer.h"

#include "platform/com/AutomationBus.h"
#include "platform/com/ClassObjects.h"
#include "platform/com/OleLockApp.h"
#include "platform/com/WireValue.h"
#include "platform/ui/WinApi.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QPointer>
#include <QTimer>

#include <cstring>
#include <vector>

namespace wire = platform::com::wire;
namespace bus = platform::com::bus;

namespace {

// The server is a child of the application object and is deleted with it; the guarded pointer then
// reads null, so Existing does not hand out a dead server.
QPointer<CAutomationServer> g_server;

// The argument types here must agree with the signatures handleMessage compares. The inputs of
// Invoke, for example, are i, q, a(qv), ai and b, which it tests as "iqa(qv)aib".
constexpr char kIntrospection[] = R"xml(<interface name="org.corvane.Automation.ClassObject">
  <method name="CreateInstance"><arg name="iid" type="s" direction="in"/>
    <arg name="result" type="i" direction="out"/><arg name="object" type="o" direction="out"/></method>
</interface>
<interface name="org.corvane.Automation.Object">
  <method name="QueryInterface"><arg name="iid" type="s" direction="in"/><arg name="result" type="i" direction="out"/></method>
  <method name="AddRef"><arg name="count" type="u" direction="out"/></method>
  <method name="Release"><arg name="count" type="u" direction="out"/></method>
  <method name="GetIDsOfNames"><arg name="names" type="as" direction="in"/>
    <arg name="result" type="i" direction="out"/><arg name="ids" type="ai" direction="out"/></method>
  <method name="Invoke"><arg name="member" type="i" direction="in"/><arg name="flags" type="q" direction="in"/>
    <arg name="arguments" type="a(qv)" direction="in"/><arg name="named" type="ai" direction="in"/>
    <arg name="wantResult" type="b" direction="in"/><arg name="result" type="i" direction="out"/>
    <arg name="value" type="(qv)" direction="out"/><arg name="outArguments" type="a(qv)" direction="out"/>
    <arg name="exception" type="(qsssui)" direction="out"/></method>
</interface>
)xml";

bool ParseIid(const QVariant& text, GUID* iid) { return platform::com::ParseGuid(text.toString().toStdU16String(), iid); }

// The arguments of one Invoke as the callee sees them. A by-reference argument points into `storage`, which
// owns its value; every other argument owns its own.
class CallArguments {
 public:
  // Both vectors get their full size here and must not grow later, because Decode stores pointers
  // into m_storage. Initialising every slot lets the destructor clear all of them even when Decode
  // stopped halfway.
  explicit CallArguments(size_t count) : m_args(count), m_storage(count) {
    for (size_t i = 0; i < count; ++i) {
      VariantInit(&m_args[i]);
      VariantInit(&m_storage[i]);
    }
  }
  ~CallArguments() {
    // Whatever the callee left behind a by-reference argument is released through its storage
    // slot. For the other arguments that slot is still empty, and clearing it does nothing.
    for (size_t i = 0; i < m_args.size(); ++i) {
      if ((m_args[i].vt & VT_BYREF) == 0) VariantClear(&m_args[i]);
      VariantClear(&m_storage[i]);
    }
  }
  CallArguments(const CallArguments&) = delete;
  CallArguments& operator=(const CallArguments&) = delete;

  // Expects as many values as the constructor was given slots. It stops at the first value that
  // fails and leaves the later slots empty.
  HRESULT Decode(const QList<wire::Value>& values, const wire::ObjectResolver& resolver) {
    for (qsizetype i = 0; i < values.size(); ++i) {
      const wire::Value& value = values[i];
      const size_t at = static_cast<size_t>(i);
      if ((value.vt & VT_BYREF) == 0) {
        const HRESULT hr = wire::Decode(value, &m_args[at], resolver);
        if (FAILED(hr)) return hr;
        continue;
      }
      const HRESULT hr = wire::Decode(value, &m_storage[at], resolver);
      if (FAILED(hr)) return hr;
      // The argument keeps the caller's type with its by-reference flag, and only the pointer is
      // local. VT_BYREF|VT_BSTR points at the string field inside the storage slot, while
      // VT_BYREF|VT_VARIANT points at the whole slot, since the callee may then change the type as
      // well as the value.
      m_args[at].vt = value.vt;
      if ((value.vt & ~VT_BYREF) == VT_VARIANT) m_args[at].pvarVal = &m_storage[at];
      else m_args[at].byref = &m_storage[at].llVal;  // the start of the value union, whatever the kind
    }
    return S_OK;
  }

  // The values of the by-reference arguments after the call, in argument order.
  HRESULT EncodeOut(QList<wire::Value>* out) const {
    // By-value arguments leave no gap in the list: for a number, a by-reference string and a
    // by-reference number, two values go back, and the caller matches them to its own by-reference
    // arguments by order.
    for (const VARIANT& arg : m_args) {
      if ((arg.vt & VT_BYREF) == 0) continue;
      wire::Value value;
      const HRESULT hr = wire::Encode(arg, &value, wire::ObjectNamer());
      if (FAILED(hr)) return hr;
      out->push_back(value);
    }
    return S_OK;
  }

  VARIANT* Data() { return m_args.empty() ? nullptr : m_args.data(); }
  UINT Count() const { return static_cast<UINT>(m_args.size()); }

 private:
  std::vector<VARIANT> m_args;
  std::vector<VARIANT> m_storage;
};

}  // namespace

namespace {

// How long a process started for automation waits for its first object.
int UnusedBoundMs() {
  // An unset, non-numeric, zero or negative setting falls back to 60000 ms; "5000" gives five
  // seconds.
  bool ok = false;
  const int configured = qEnvironmentVariableIntValue("CORVANE_AUTOMATION_UNUSED_MS", &ok);
  return ok && configured > 0 ? configured : 60000;
}

}  // namespace

CAutomationServer* CAutomationServer::Instance() {
  // A server that has stopped is still returned here, and ClaimName then refuses with
  // E_UNEXPECTED. A failed setup is not remembered, so the next call tries again.
  if (g_server) return g_server.data();
  const QDBusConnection connection = bus::Connection();
  if (!connection.isConnected() || connection.interface() == nullptr) return nullptr;
  wire::RegisterTypes();
  auto* server = new CAutomationServer(connection);
  // SubPath sends calls for every path below the root to handleMessage, so a new object needs only
  // an entry in m_exports and no registration of its own.
  if (!server->WatchConnections() ||
      !server->m_connection.registerVirtualObject(QLatin1String(bus::kRootPath), server, QDBusConnection::SubPath)) {
    delete server;
    return nullptr;
  }
  g_server = server;
  return server;
}

CAutomationServer* CAutomationServer::Existing() { return g_server.data(); }

CAutomationServer::CAutomationServer(const QDBusConnection& connection)
    : QDBusVirtualObject(QCoreApplication::instance()), m_connection(connection) {}

// One watch on every owner change of the bus, set up before any name is claimed: a caller cannot reach this
// server before the watch stands, so no departure goes unseen.
bool CAutomationServer::WatchConnections() {
  // Both connections must succeed. The second signal is raised inside the process by the bus
  // library when the link breaks, hence the empty service name: no daemon is left to send it.
  return m_connection.connect(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                              QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameOwnerChanged"), this,
                              SLOT(OnOwnerChanged(QString, QString, QString))) &&
         m_connection.connect(QString(), QStringLiteral("/org/freedesktop/DBus/Local"),
                              QStringLiteral("org.freedesktop.DBus.Local"), QStringLiteral("Disconnected"), this,
                              SLOT(OnBusLost()));
}

// A place in the queue counts as success and is recorded like an owned name, so ReleaseName and
// StopCreating also leave the queue.
HRESULT CAutomationServer::ClaimName(REFCLSID clsid) {
  if (m_stopped) return E_UNEXPECTED;
  const QString name = bus::ClassBusName(clsid);
  const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply = m_connection.interface()->registerService(
      name, QDBusConnectionInterface::QueueService, QDBusConnectionInterface::DontAllowReplacement);
  if (!reply.isValid() || reply.value() == QDBusConnectionInterface::ServiceNotRegistered) return RPC_E_DISCONNECTED;
  m_names.insert(name);
  // The first successful claim starts the one timer. Names claimed at 0 and 10 seconds share the
  // default bound that ends at 60.
  if (!AfxOleGetUserCtrl() && !m_unusedWatch) {
    m_unusedWatch = true;
    QTimer::singleShot(UnusedBoundMs(), this, [this] { EndIfNeverUsed(); });
  }
  return S_OK;
}

void CAutomationServer::EndIfNeverUsed() {
  // The timer fires once, so these conditions are tested a single time. One created object, even
  // if long released, is enough to keep this path from ending the process; the application lock
  // governs its end from then on.
  if (m_createdAny || AfxOleGetUserCtrl() || !AfxOleCanExitApp()) return;
  // The names go before the quit is posted, so that new callers are not directed to a process
  // whose loop is ending.
  StopCreating();
  PostQuitMessage(0);
}

void CAutomationServer::ReleaseName(REFCLSID clsid) {
  const QString name = bus::ClassBusName(clsid);
  if (m_names.erase(name) == 0) return;
  m_connection.interface()->unregisterService(name);
}

void CAutomationServer::StopCreating() {
  // Nothing sets this back. CreateInstance calls still waiting in the event loop are answered with
  // the class-not-available error, and ClaimName refuses.
  m_stopped = true;
  for (const QString& name : m_names) m_connection.interface()->unregisterService(name);
  m_names.clear();
}

QString CAutomationServer::introspect(const QString& /*path*/) const { return QLatin1String(kIntrospection); }

// Refusals are remembered as well as acceptances, so a connection costs one question to the bus.
// The entry lives until that connection leaves.
bool CAutomationServer::IsAccepted(const QString& sender) {
  const auto known = m_peers.find(sender);
  if (known != m_peers.end()) return known->second;
  const bool accepted = bus::IsSameUser(m_connection, sender);
  m_peers[sender] = accepted;
  return accepted;
}

void CAutomationServer::OnOwnerChanged(const QString& name, const QString& /*oldOwner*/, const QString& newOwner) {
  // A unique name losing its owner is a connection that left the bus.
  if (!newOwner.isEmpty() || !name.startsWith(u':')) return;
  m_peers.erase(name);
  DropConnection(name);
}

// With the link gone, no owner-change signals will arrive for the callers, so each is dropped
// here. The names are merely forgotten, as there is no daemon to return them to.
void CAutomationServer::OnBusLost() {
  m_stopped = true;
  m_names.clear();
  m_peers.clear();
  // The callers are collected first because DropConnection erases entries from m_exports, which
  // must not happen while it is being walked.
  std::set<QString> callers;
  for (const auto& entry : m_exports) {
    for (const auto& held : entry.second.references) callers.insert(held.first);
  }
  for (const QString& caller : callers) DropConnection(caller);
  if (!AfxOleGetUserCtrl() && AfxOleCanExitApp()) PostQuitMessage(0);
}

void CAutomationServer::Send(const QDBusMessage& reply) { m_connection.send(reply); }

void CAutomationServer::SendError(const QDBusMessage& message, const char* name, const QString& text) {
  Send(message.createErrorReply(QLatin1String(name), text));
}

// Returning false leaves a message to the bus library; every path that returns true sends exactly
// one reply. The user check comes before everything else, introspection included.
bool CAutomationServer::handleMessage(const QDBusMessage& message, const QDBusConnection& /*connection*/) {
  if (message.type() != QDBusMessage::MethodCallMessage) return false;
  const QString path = message.path();
  const QString iface = message.interface();
  const QString member = message.member();
  // In an incoming call, service() is the sender's unique name, filled in by the bus daemon. The
  // same name keys the reference counts.
  if (!IsAccepted(message.service())) {
    SendError(message, bus::kErrorAccessDenied, QStringLiteral("the caller runs as another user"));
    return true;
  }
  if (iface == QLatin1String("org.freedesktop.DBus.Introspectable") && member == QLatin1String("Introspect")) {
    Send(message.createReply(QVariant(introspect(path))));
    return true;
  }
  // Comparing the signature before dispatch lets the handlers read their arguments without
  // checking number or type themselves.
  const QString signature = message.signature();
  CLSID clsid;
  if (iface == QLatin1String(bus::kClassInterface) && member == QLatin1String("CreateInstance") &&
      signature == QLatin1String("s") && bus::ClassFromPath(path, &clsid)) {
    CreateInstance(message, clsid);
    return true;
  }
  if (iface != QLatin1String(bus::kObjectInterface)) {
    SendError(message, bus::kErrorBadRequest, QStringLiteral("unknown interface"));
    return true;
  }
  // The object handlers rely on this test: it guarantees that m_exports[path] finds an existing
  // entry instead of adding an empty one, and that the sender's count is at least 1.
  if (HeldObject(path, message.service()) == nullptr) {
    SendError(message, bus::kErrorUnknownObject, QStringLiteral("no such object held by the caller"));
    return true;
  }
  if (member == QLatin1String("Invoke") && signature == QLatin1String("iqa(qv)aib")) Invoke(message, path);
  else if (member == QLatin1String("GetIDsOfNames") && signature == QLatin1String("as")) GetIDsOfNames(message, path);
  else if (member == QLatin1String("QueryInterface") && signature == QLatin1String("s")) QueryInterface(message, path);
  else if (member == QLatin1String("AddRef") && signature.isEmpty()) AddRef(message, path);
  else if (member == QLatin1String("Release") && signature.isEmpty()) Release(message, path);
  else SendError(message, bus::kErrorBadRequest, QStringLiteral("unknown method or arguments"));
  return true;
}

// Answers in two ways: a bus error when the request is malformed or no class object can serve it,
// and an ordinary reply with the result code when the class object was asked, even if creation
// failed.
void CAutomationServer::CreateInstance(const QDBusMessage& message, REFCLSID clsid) {
  GUID iid;
  if (!ParseIid(message.arguments().value(0), &iid)) {
    SendError(message, bus::kErrorBadRequest, QStringLiteral("bad interface id"));
    return;
  }
  if (m_stopped) {
    SendError(message, bus::kErrorClassNotAvailable, QStringLiteral("the server is ending"));
    return;
  }
  void* created = nullptr;
  bool found = false;
  HRESULT hr = platform::com::CreateFromRunningClass(clsid, CLSCTX_LOCAL_SERVER, iid, &created, &found);
  if (!found) {
    SendError(message, bus::kErrorClassNotAvailable, QStringLiteral("no class object can create this class"));
    return;
  }
  IDispatch* dispatch = nullptr;
  if (SUCCEEDED(hr)) {
    // Only dispatch interfaces travel: the object must answer IDispatch, and `iid` with that same interface.
    IUnknown* object = static_cast<IUnknown*>(created);
    void* asDispatch = nullptr;
    hr = object->QueryInterface(IID_IDispatch, &asDispatch);
    // Asking for IUnknown is exempt from the pointer comparison, because an object's IUnknown
    // pointer may rightly differ from its IDispatch pointer.
    if (SUCCEEDED(hr) && asDispatch != created && iid != IID_IUnknown) {
      static_cast<IDispatch*>(asDispatch)->Release();
      hr = E_NOINTERFACE;
    }
    if (SUCCEEDED(hr)) dispatch = static_cast<IDispatch*>(asDispatch);
    // Gives back the reference from creation. On success the one from QueryInterface remains,
    // which is the single reference counted for the caller below.
    object->Release();
  }
  if (FAILED(hr)) {
    // A bus object path may not be empty, so a failure carries the root path as a filler.
    Send(message.createReply({QVariant(static_cast<qint32>(hr)), QVariant::fromValue(QDBusObjectPath("/"))}));
    return;
  }
  // Serials are not reused: after Object_1 is gone the next object is Object_2, so an outdated
  // path finds nothing rather than a different object.
  const QString path = bus::ObjectPath(m_nextSerial++);
  Export& entry = m_exports[path];
  entry.object = dispatch;
  entry.references[message.service()] = 1;
  m_createdAny = true;
  // Taken once per entry, not per reference; DropReferences releases it once when the entry goes.
  AfxOleLockApp();
  Send(message.createReply({QVariant(static_cast<qint32>(S_OK)), QVariant::fromValue(QDBusObjectPath(path))}));
}

void CAutomationServer::QueryInterface(const QDBusMessage& message, const QString& path) {
  GUID iid;
  if (!ParseIid(message.arguments().value(0), &iid)) {
    SendError(message, bus::kErrorBadRequest, QStringLiteral("bad interface id"));
    return;
  }
  Export& entry = m_exports[path];
  void* answer = nullptr;
  HRESULT hr = entry.object->QueryInterface(iid, &answer);
  if (SUCCEEDED(hr) && answer != static_cast<void*>(entry.object)) {
    // Another interface of the object than its dispatch interface: it cannot travel.
    static_cast<IUnknown*>(answer)->Release();
    hr = E_NOINTERFACE;
  }
  if (SUCCEEDED(hr)) ++entry.references[message.service()];  // the reference QueryInterface added
  Send(message.createReply(QVariant(static_cast<qint32>(hr))));
}

void CAutomationServer::GetIDsOfNames(const QDBusMessage& message, const QString& path) {
  const QStringList names = message.arguments().value(0).toStringList();
  std::vector<std::u16string> texts;
  std::vector<LPCOLESTR> pointers;
  // The reserve and the separate loops keep the pointers valid: a short string stores its
  // characters inside itself, so moving it after c_str() was taken would leave a dangling pointer.
  texts.reserve(static_cast<size_t>(names.size()));
  for (const QString& name : names) texts.push_back(name.toStdU16String());
  for (const std::u16string& text : texts) pointers.push_back(text.c_str());
  // Names the object does not fill in read as unknown. The ids are sent even when the lookup
  // fails, so the caller can see which names were resolved.
  std::vector<DISPID> ids(texts.size(), DISPID_UNKNOWN);
  IDispatch* object = HeldObject(path, message.service());
  object->AddRef();
  const HRESULT hr = texts.empty() ? S_OK
                                   : object->GetIDsOfNames(pointers.data(), static_cast<UINT>(texts.size()), ids.data());
  object->Release();
  QList<int> out(ids.begin(), ids.end());
  Send(message.createReply({QVariant(static_cast<qint32>(hr)), QVariant::fromValue(out)}));
}

// The reply has the same four parts on every path: result code, value, out-arguments and
// exception. Parts that do not apply keep their default values.
void CAutomationServer::Invoke(const QDBusMessage& message, const QString& path) {
  const QList<QVariant> in = message.arguments();
  const DISPID member = in.value(0).toInt();
  const WORD flags = in.value(1).value<quint16>();
  const QList<wire::Value> values = qdbus_cast<QList<wire::Value>>(in.value(2));
  const QList<int> named = qdbus_cast<QList<int>>(in.value(3));
  const bool wantResult = in.value(4).toBool();
  const QString sender = message.service();

  wire::Value resultValue;
  QList<wire::Value> outValues;
  wire::Exception exception;
  HRESULT hr = S_OK;
  {
    // The enclosing block ends the arguments' life before the reply is sent, so references they
    // held are already released when the caller sees the answer.
    CallArguments args(static_cast<size_t>(values.size()));
    // The decoded argument owns its object and releases it when cleared, hence the added
    // reference. A path held only by another caller resolves to null.
    hr = args.Decode(values, [this, &sender](const QString& objectPath) -> IDispatch* {
      IDispatch* held = HeldObject(objectPath, sender);
      if (held != nullptr) held->AddRef();
      return held;
    });
    // Named ids belong to the first entries of the argument array, so two ids with one argument
    // would lead the callee past its end.
    if (SUCCEEDED(hr) && named.size() > values.size()) hr = E_INVALIDARG;
    if (SUCCEEDED(hr)) {
      std::vector<DISPID> namedIds(named.begin(), named.end());
      DISPPARAMS params{args.Data(), namedIds.empty() ? nullptr : namedIds.data(), args.Count(),
                        static_cast<UINT>(namedIds.size())};
      VARIANT result;
      VariantInit(&result);
      EXCEPINFO info;
      // Fields the callee does not set stay null, which lets the three strings be freed below
      // whatever the outcome; the exception is copied before that.
      std::memset(&info, 0, sizeof info);
      IDispatch* object = HeldObject(path, sender);
      object->AddRef();  // the callee may see its last outside reference dropped meanwhile
      hr = object->Invoke(member, flags, &params, wantResult ? &result : nullptr, &info);
      object->Release();
      if (hr == DISP_E_EXCEPTION) exception = wire::FromExcepInfo(info);
      SysFreeString(info.bstrSource);
      SysFreeString(info.bstrDescription);
      SysFreeString(info.bstrHelpFile);
      // Out-arguments travel even when the call itself failed. If one cannot be encoded, that
      // error replaces the call's own result and the partial list is discarded.
      const HRESULT outs = args.EncodeOut(&outValues);
      if (FAILED(outs)) {
        hr = outs;
        outValues.clear();
      }
      if (SUCCEEDED(hr) && wantResult) {
        const HRESULT encoded = wire::Encode(result, &resultValue, wire::ObjectNamer());
        if (FAILED(encoded)) {
          hr = encoded;
          resultValue = wire::Value();
        }
      }
      VariantClear(&result);
    }
  }
  Send(message.createReply({QVariant(static_cast<qint32>(hr)), QVariant::fromValue(resultValue),
                            QVariant::fromValue(outValues), QVariant::fromValue(exception)}));
}

void CAutomationServer::AddRef(const QDBusMessage& message, const QString& path) {
  Export& entry = m_exports[path];
  entry.object->AddRef();
  // The answer is this caller's own count: a caller going from 1 to 2 is told 2, however many
  // references others hold.
  const ULONG count = ++entry.references[message.service()];
  Send(message.createReply(QVariant(static_cast<quint32>(count))));
}

void CAutomationServer::Release(const QDBusMessage& message, const QString& path) {
  const QString sender = message.service();
  const ULONG left = HeldCount(path, sender) - 1;
  // The reply goes out before the drop, because releasing the last reference may end the process's
  // loop.
  Send(message.createReply(QVariant(static_cast<quint32>(left))));
  DropReferences(path, sender, 1);
}

IDispatch* CAutomationServer::HeldObject(const QString& path, const QString& sender) const {
  return HeldCount(path, sender) > 0 ? m_exports.at(path).object : nullptr;
}

ULONG CAutomationServer::HeldCount(const QString& path, const QString& sender) const {
  const auto entry = m_exports.find(path);
  if (entry == m_exports.end()) return 0;
  const auto held = entry->second.references.find(sender);
  return held == entry->second.references.end() ? 0 : held->second;
}

// An unknown path or caller is ignored, which DropConnection needs: releasing one object can call
// back in and outdate the rest of its list.
void CAutomationServer::DropReferences(const QString& path, const QString& sender, ULONG count) {
  const auto entry = m_exports.find(path);
  if (entry == m_exports.end()) return;
  auto& references = entry->second.references;
  const auto held = references.find(sender);
  if (held == references.end()) return;
  // A request for 5 from a caller holding 3 releases 3, so references counted for other callers
  // are not touched.
  const ULONG dropped = std::min(count, held->second);
  held->second -= dropped;
  if (held->second == 0) references.erase(held);
  // Copied out now, since the entry may be erased before the releases are done.
  IDispatch* object = entry->second.object;
  const bool last = references.empty();
  // Forget the object before releasing it: its destructor may end the process's loop or call back in here.
  if (last) m_exports.erase(entry);
  for (ULONG i = 0; i < dropped; ++i) object->Release();
  if (last) AfxOleUnlockApp();
}

void CAutomationServer::DropConnection(const QString& sender) {
  // A snapshot, because DropReferences changes m_exports. Each path is looked up again when its
  // turn comes.
  std::vector<std::pair<QString, ULONG>> held;
  for (const auto& entry : m_exports) {
    const auto found = entry.second.references.find(sender);
    if (found != entry.second.references.end()) held.emplace_back(entry.first, found->second);
  }
  for (const auto& item : held) DropReferences(item.first, sender, item.second);
}
