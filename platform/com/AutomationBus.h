#pragma once
// Names, paths, errors and settings of the object model across processes on the session bus
// (docs/automation-transport.md). Both sides use these; nothing here holds state beyond two settings.

#include "platform/com/ComTypes.h"

#include <QString>

class QDBusConnection;
class QDBusMessage;

namespace platform {
namespace com {
namespace bus {

// The bus name of a class's running class object: this prefix and the class id without braces, its dashes
// written as underscores (an element of a bus name may not start with a digit, hence the prefix).
constexpr char kClassNamePrefix[] = "org.corvane.Automation.Class_";
// Every object of the transport lives below this path.
constexpr char kRootPath[] = "/org/corvane/Automation";
constexpr char kClassInterface[] = "org.corvane.Automation.ClassObject";
constexpr char kObjectInterface[] = "org.corvane.Automation.Object";

// Errors a server answers instead of a result.
constexpr char kErrorAccessDenied[] = "org.corvane.Automation.Error.AccessDenied";
constexpr char kErrorUnknownObject[] = "org.corvane.Automation.Error.UnknownObject";
constexpr char kErrorClassNotAvailable[] = "org.corvane.Automation.Error.ClassNotAvailable";
constexpr char kErrorBadRequest[] = "org.corvane.Automation.Error.BadRequest";

QString ClassBusName(REFCLSID clsid);
QString ClassObjectPath(REFCLSID clsid);
// The class id named by a class object path; false for any other path.
bool ClassFromPath(const QString& path, CLSID* clsid);
QString ObjectPath(quint64 serial);

// The session bus; a disconnected connection when there is no bus (or no application object yet). Without
// a running bus the first call starts one for the display, as the bus library does for any client.
QDBusConnection Connection();

// Without a running session bus (no address set, no bus socket in the runtime folder) the toolkit's own
// bus users (the accessibility bridge, desktop integration) would start a bus at every start, which only
// automation needs. Before the application object is made, KeepToolkitOffMissingBus points the toolkit at
// no bus; right after it, ToolkitStarted lets the toolkit fail its bus once and puts the environment back
// (for the programs this one starts). Connection then opens a bus of its own. Main thread, once each.
void KeepToolkitOffMissingBus();
void ToolkitStarted();
// Whether the connection `service` (a unique or well-known name) runs as this process's user; false when
// the bus cannot tell.
bool IsSameUser(const QDBusConnection& connection, const QString& service);
// The result code of an error reply from `peer` (E_ACCESSDENIED, RPC_E_DISCONNECTED, CLASS_E_CLASSNOTAVAILABLE,
// E_INVALIDARG, RPC_E_TIMEOUT for a peer that is still there but did not answer in time, RPC_E_SERVERFAULT
// for anything else).
HRESULT ErrorResult(const QDBusConnection& connection, const QDBusMessage& reply, const QString& peer);

// How long a call waits for its answer while the server is still on the bus (default 120000 ms).
int CallTimeoutMs();
void SetCallTimeoutMs(int ms);
// How long a creation waits for a started server to claim its bus name (default 20000 ms).
int ServerStartTimeoutMs();
void SetServerStartTimeoutMs(int ms);

}  // namespace bus
}  // namespace com
}  // namespace platform
