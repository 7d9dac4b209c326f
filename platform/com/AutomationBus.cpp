#include "platform/com/AutomationBus.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>
#include <QFileInfo>

#include <atomic>

#include <unistd.h>

namespace platform {
namespace com {
namespace bus {
namespace {

std::atomic<int> g_callTimeoutMs{120000};
std::atomic<int> g_startTimeoutMs{20000};
// The toolkit was kept off a missing bus: automation opens its own connection.
std::atomic<bool> g_ownConnection{false};
bool g_toolkitHeldOff = false;

constexpr char kAddressVariable[] = "DBUS_SESSION_BUS_ADDRESS";
// An address that fails at once, without starting anything.
constexpr char kNoBusAddress[] = "unix:path=/nonexistent/corvane-no-session-bus";

constexpr char kClassPathPrefix[] = "/org/corvane/Automation/Class_";
constexpr char kObjectPathPrefix[] = "/org/corvane/Automation/Object_";

// "E117CB32_EEE8_40E3_89B4_51D44CF8D225"
QString GuidElement(REFCLSID clsid) {
  QString text = QString::fromStdU16String(FormatGuid(clsid));
  text = text.mid(1, text.size() - 2);
  text.replace(u'-', u'_');
  return text;
}

}  // namespace

QString ClassBusName(REFCLSID clsid) { return QLatin1String(kClassNamePrefix) + GuidElement(clsid); }

QString ClassObjectPath(REFCLSID clsid) { return QLatin1String(kClassPathPrefix) + GuidElement(clsid); }

bool ClassFromPath(const QString& path, CLSID* clsid) {
  const QLatin1String prefix(kClassPathPrefix);
  if (!path.startsWith(prefix)) return false;
  QString text = path.mid(prefix.size());
  if (text.size() != 36) return false;
  text.replace(u'_', u'-');
  return ParseGuid((QLatin1Char('{') + text + QLatin1Char('}')).toStdU16String(), clsid);
}

QString ObjectPath(quint64 serial) { return QLatin1String(kObjectPathPrefix) + QString::number(serial); }

QDBusConnection Connection() {
  if (QCoreApplication::instance() == nullptr) return QDBusConnection(QString());
  if (!g_ownConnection) return QDBusConnection::sessionBus();
  // The toolkit's session connection failed on purpose; this one finds or starts the display's bus.
  return QDBusConnection::connectToBus(QStringLiteral("autolaunch:"), QStringLiteral("corvane_session_bus"));
}

void KeepToolkitOffMissingBus() {
  if (!qEnvironmentVariableIsEmpty(kAddressVariable)) return;
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (!runtime.isEmpty() && QFileInfo::exists(runtime + QLatin1String("/bus"))) return;
  qputenv(kAddressVariable, kNoBusAddress);
  g_toolkitHeldOff = true;
}

void ToolkitStarted() {
  if (!g_toolkitHeldOff) return;
  g_toolkitHeldOff = false;
  // The accessibility bridge connects when it is first asked for; asked now, it meets the failing address
  // and stays off (with no session bus there is no accessibility bus either).
  QAccessible::isActive();
  QDBusConnection::sessionBus();
  qunsetenv(kAddressVariable);
  g_ownConnection = true;
}

bool IsSameUser(const QDBusConnection& connection, const QString& service) {
  QDBusConnectionInterface* daemon = connection.interface();
  if (daemon == nullptr) return false;
  const QDBusReply<uint> uid = daemon->serviceUid(service);
  return uid.isValid() && uid.value() == static_cast<uint>(::geteuid());
}

HRESULT ErrorResult(const QDBusConnection& connection, const QDBusMessage& reply, const QString& peer) {
  const QString name = reply.errorName();
  if (name == QLatin1String(kErrorAccessDenied) || name == QDBusError::errorString(QDBusError::AccessDenied))
    return E_ACCESSDENIED;
  if (name == QLatin1String(kErrorClassNotAvailable)) return CLASS_E_CLASSNOTAVAILABLE;
  if (name == QLatin1String(kErrorBadRequest)) return E_INVALIDARG;
  if (name == QLatin1String(kErrorUnknownObject) || name == QDBusError::errorString(QDBusError::ServiceUnknown) ||
      name == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner") ||
      name == QDBusError::errorString(QDBusError::Disconnected))
    return RPC_E_DISCONNECTED;
  if (name == QDBusError::errorString(QDBusError::NoReply) || name == QDBusError::errorString(QDBusError::Timeout)) {
    // The same error tells "gave no answer in time" and "left the bus without answering".
    QDBusConnectionInterface* daemon = connection.interface();
    const bool there = daemon != nullptr && daemon->isServiceRegistered(peer).value();
    return there ? RPC_E_TIMEOUT : RPC_E_DISCONNECTED;
  }
  return RPC_E_SERVERFAULT;
}

int CallTimeoutMs() { return g_callTimeoutMs.load(); }
void SetCallTimeoutMs(int ms) { g_callTimeoutMs = ms; }
int ServerStartTimeoutMs() { return g_startTimeoutMs.load(); }
void SetServerStartTimeoutMs(int ms) { g_startTimeoutMs = ms; }

}  // namespace bus
}  // namespace com
}  // namespace platform
