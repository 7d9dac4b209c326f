#pragma once
// CLoginManager: the base system's login manager. It works on the session of the communication object it is
// handed: connection, session values, the tool-services login of the session user, levels per group, named
// events and values, visual tools (each a small window of its own while it runs), and the dialog-command
// events (2: command; 3: command, argument).
// A password set on it is kept in memory for the login call only. UI thread only.

#include "substitutes/basesystem/BaseSystemSession.h"
#include "substitutes/basesystem/ServerObject.h"

#include <QList>
#include <QMap>
#include <QPointer>
#include <QWidget>
#include <memory>

class CLoginManager : public CServerObject {
 public:
  CLoginManager();
  ~CLoginManager() override;
  // Raises the dialog command events (both, in order 2 then 3).
  void FireDialogCommand(const CString& command, const COleVariant& argument);

 private:
  CBaseSystemSession& Session();
  void AddLoginMembers();
  void AddValueMembers();
  void AddToolMembers();
  // Opens (or raises) the window of a started tool; an opened one is a tool session. The sessions end with
  // the connection: their windows close.
  void StartToolSession(const QString& title, const QStringList& lines);
  void EndToolSessions();

  std::shared_ptr<CBaseSystemSession> m_session;
  bool m_connected = false;
  bool m_loggedIn = false;
  QString m_app;
  QString m_user;
  QString m_password;
  QMap<QString, COleVariant> m_sessionValues;
  QMap<QString, COleVariant> m_namedValues;
  // A tool session lasts while its window is open.
  QList<QPointer<QWidget>> m_toolWindows;
};
