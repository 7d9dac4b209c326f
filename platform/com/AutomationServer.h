#pragma once
// CAutomationServer: this process's side of the object model across processes. It claims the bus names of
// the class objects registered as running for other processes (ClassObjects.h), creates objects through
// them for callers on the session bus, and serves each object it created under an object path of its own:
// QueryInterface, GetIDsOfNames, Invoke (arguments, results, out-arguments and dispatch exceptions as
// WireValue.h carries them), AddRef and Release. docs/automation-transport.md describes the messages.
//
// Guarantees:
// - Only callers that run as this process's user are served (the bus tells the sender's user id); a call
//   from anyone else gets an access-denied error and nothing runs.
// - References are counted per caller connection. A connection can use and release only objects it holds
//   a reference to, and when it leaves the bus (closed, killed, crashed) its references are dropped.
// - Every served object holds the application lock (OleLockApp.h) until its last outside reference goes,
//   so a process started for automation ends with its last object. When the bus itself goes away nobody
//   can reach the process any more: every reference is dropped, and a process started for automation ends
//   even when it never served an object.
// - A process started for automation (not under the user's control) whose class objects nobody uses ends
//   by itself: when no object was created within a minute of claiming its first name (the environment
//   variable CORVANE_AUTOMATION_UNUSED_MS sets another bound), it stops creating and quits.
// - An object reference crosses only as the path of an object of this server that the caller holds; any
//   other object argument or result is refused with DISP_E_TYPEMISMATCH.
// Main (UI) thread only: the bus delivers calls through the thread's event loop, one at a time.

#include "platform/com/Dispatch.h"

#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QString>

#include <map>
#include <set>

class CAutomationServer : public QDBusVirtualObject {
  Q_OBJECT

 public:
  // This process's server, set up on first use; null when there is no session bus.
  static CAutomationServer* Instance();
  // The server when it has been set up, else null.
  static CAutomationServer* Existing();

  // Claims the bus name of `clsid`, or waits in line for it behind the process that holds it; S_OK also
  // when this process holds it already. RPC_E_DISCONNECTED when the bus refuses, E_UNEXPECTED once stopped.
  HRESULT ClaimName(REFCLSID clsid);
  // Gives the name up (or leaves the line for it).
  void ReleaseName(REFCLSID clsid);
  // The process is ending: every name is given up and nothing more is created. Served objects stay served.
  void StopCreating();
  // Objects served now.
  int ServedObjects() const { return static_cast<int>(m_exports.size()); }

  QString introspect(const QString& path) const override;
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

 private Q_SLOTS:
  // The bus daemon's signal for every change of a name's owner.
  void OnOwnerChanged(const QString& name, const QString& oldOwner, const QString& newOwner);
  // This process's own connection to the bus is gone.
  void OnBusLost();

 private:
  explicit CAutomationServer(const QDBusConnection& connection);
  bool WatchConnections();

  struct Export {
    IDispatch* object = nullptr;           // holds one reference per outside reference counted below
    std::map<QString, ULONG> references;   // per caller connection
  };

  bool IsAccepted(const QString& sender);
  void Send(const QDBusMessage& reply);
  void SendError(const QDBusMessage& message, const char* name, const QString& text);

  void CreateInstance(const QDBusMessage& message, REFCLSID clsid);
  void QueryInterface(const QDBusMessage& message, const QString& path);
  void GetIDsOfNames(const QDBusMessage& message, const QString& path);
  void Invoke(const QDBusMessage& message, const QString& path);
  void AddRef(const QDBusMessage& message, const QString& path);
  void Release(const QDBusMessage& message, const QString& path);

  // The object at `path` when `sender` holds a reference to it, else null (borrowed).
  IDispatch* HeldObject(const QString& path, const QString& sender) const;
  ULONG HeldCount(const QString& path, const QString& sender) const;
  // Drops up to `count` references of `sender`; the object is no longer served when none are left.
  void DropReferences(const QString& path, const QString& sender, ULONG count);
  void DropConnection(const QString& sender);

  QDBusConnection m_connection;
  std::map<QString, bool> m_peers;  // caller connection -> runs as this user
  std::map<QString, Export> m_exports;
  std::set<QString> m_names;
  quint64 m_nextSerial = 1;
  bool m_stopped = false;
  bool m_unusedWatch = false;  // the bound for an unused process runs
  bool m_createdAny = false;
  void EndIfNeverUsed();
};
