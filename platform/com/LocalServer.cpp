#include "platform/com/LocalServer.h"

#include "platform/com/AutomationBus.h"
#include "platform/com/ClassRegistry.h"
#include "platform/com/Dispatch.h"
#include "platform/com/RemoteDispatch.h"
#include "platform/com/WireValue.h"
#include "platform/registry/Registry.h"
#include "platform/shell/CommandLine.h"
#include "platform/shell/Shell.h"
#include "platform/sync/Sync.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QElapsedTimer>

namespace platform {
namespace com {
namespace {

namespace bus = platform::com::bus;

constexpr DWORD kPollMs = 5;

enum class Attempt { Created, Unavailable, Failed };

struct Outcome {
  Attempt attempt = Attempt::Unavailable;
  HRESULT hr = CO_E_SERVER_EXEC_FAILURE;
  uint ownerPid = 0;  // the process that held the class's name, 0 when none did
};

Outcome Failed(HRESULT hr) { return Outcome{Attempt::Failed, hr, 0}; }

// Asks the process that holds the class's bus name to create the object.
Outcome TryCreate(const QDBusConnection& connection, REFCLSID clsid, REFIID iid, void** object) {
  QDBusConnectionInterface* daemon = connection.interface();
  const QDBusReply<QString> owner = daemon->serviceOwner(bus::ClassBusName(clsid));
  if (!owner.isValid() || owner.value().isEmpty()) return Outcome();
  const QString server = owner.value();
  Outcome outcome;
  outcome.ownerPid = daemon->servicePid(server).value();
  // The bus may be shared with other users: their processes may claim our names, but are never used.
  if (!bus::IsSameUser(connection, server)) return Failed(E_ACCESSDENIED);
  QDBusMessage call = QDBusMessage::createMethodCall(server, bus::ClassObjectPath(clsid),
                                                     QLatin1String(bus::kClassInterface), QStringLiteral("CreateInstance"));
  call << QString::fromStdU16String(FormatGuid(iid));
  const QDBusMessage reply = connection.call(call, QDBus::Block, bus::CallTimeoutMs());
  if (reply.type() == QDBusMessage::ErrorMessage) {
    const HRESULT hr = bus::ErrorResult(connection, reply, server);
    // Used up (one object per process), revoked, or gone meanwhile: another server must do.
    if (hr == CLASS_E_CLASSNOTAVAILABLE || hr == RPC_E_DISCONNECTED) return outcome;
    return Failed(hr);
  }
  if (reply.type() != QDBusMessage::ReplyMessage || reply.signature() != QLatin1String("io"))
    return Failed(RPC_E_SERVERFAULT);
  const HRESULT hr = reply.arguments().value(0).toInt();
  if (FAILED(hr)) return Failed(hr);
  const QString path = qdbus_cast<QDBusObjectPath>(reply.arguments().value(1)).path();
  *object = static_cast<IDispatch*>(new CRemoteDispatch(server, path));
  outcome.attempt = Attempt::Created;
  outcome.hr = S_OK;
  return outcome;
}

// A server program started for one creation.
class StartedServer {
 public:
  ~StartedServer() { Close(); }

  bool Start(const CString& command) {
    Close();
    std::vector<CString> parts = platform::shell::SplitCommandLine(command);
    if (parts.empty() || parts.front().IsEmpty()) return false;
    const CString program = parts.front();
    parts.erase(parts.begin());
    parts.push_back(CString(u"/Automation"));
    const int code = platform::shell::StartProgram(program, parts, CString(), &m_process);
    if (code <= 32 || m_process == nullptr) return false;
    m_pid = GetProcessId(m_process);
    m_registered = false;
    return true;
  }

  // Waits up to `ms`; true when the program has ended.
  bool WaitEnded(DWORD ms) const { return WaitForSingleObject(m_process, ms) == WAIT_OBJECT_0; }
  DWORD Pid() const { return m_pid; }
  void MarkRegistered() { m_registered = true; }
  // Ends a program that never claimed the name: it would otherwise wait for a client forever.
  void EndIfNeverRegistered() {
    if (m_process != nullptr && !m_registered) TerminateProcess(m_process, 1);
  }

 private:
  void Close() {
    if (m_process != nullptr) CloseHandle(m_process);
    m_process = nullptr;
  }

  HANDLE m_process = nullptr;
  DWORD m_pid = 0;
  bool m_registered = false;
};

}  // namespace

CString LocalServerCommand(REFCLSID clsid) {
  CString command;
  const CString key = CString(u"SOFTWARE\\Classes\\CLSID\\") + StringFromCLSID(clsid) + u"\\LocalServer32";
  if (!platform::registry::ReadString(HKEY_LOCAL_MACHINE, key, CString(), &command)) return CString();
  return command.Trim();
}

HRESULT CreateLocalServerObject(REFCLSID clsid, REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  const CString command = LocalServerCommand(clsid);
  if (command.IsEmpty()) return REGDB_E_CLASSNOTREG;
  const QDBusConnection connection = bus::Connection();
  if (!connection.isConnected() || connection.interface() == nullptr) return CO_E_SERVER_EXEC_FAILURE;
  wire::RegisterTypes();

  Outcome outcome = TryCreate(connection, clsid, iid, object);
  if (outcome.attempt != Attempt::Unavailable) return outcome.hr;

  QElapsedTimer waited;
  waited.start();
  StartedServer server;
  if (!server.Start(command)) return CO_E_SERVER_EXEC_FAILURE;
  while (waited.elapsed() < bus::ServerStartTimeoutMs()) {
    const bool ended = server.WaitEnded(kPollMs);
    outcome = TryCreate(connection, clsid, iid, object);
    if (outcome.attempt != Attempt::Unavailable) return outcome.hr;
    if (outcome.ownerPid != 0 && outcome.ownerPid == server.Pid()) {
      // Our server registered, but another client's creation took its one object: start the next one.
      server.MarkRegistered();
      if (!server.Start(command)) return CO_E_SERVER_EXEC_FAILURE;
      continue;
    }
    if (ended) return CO_E_SERVER_EXEC_FAILURE;
  }
  server.EndIfNeverRegistered();
  return CO_E_SERVER_EXEC_FAILURE;
}

}  // namespace com
}  // namespace platform
