#pragma once
// CCommunicationObject: the base system's session and communication object (OPC data component). It owns the
// session state; the login manager, list communication, signal connector, common print and the companion
// object work on the same session once they are handed this object. Raises the logout event (reason,
// application number). UI thread only.

#include "substitutes/basesystem/BaseSystemSession.h"
#include "substitutes/basesystem/ServerObject.h"

#include <memory>

class CCommunicationObject : public CServerObject {
 public:
  // Opens the installation; null with `error` set when it cannot be loaded.
  static CCommunicationObject* Create(const QString& folder, QString* error);
  // The session behind a dispatch pointer that is a communication object; null for any other object.
  static std::shared_ptr<CBaseSystemSession> SessionOf(IDispatch* dispatch);

  HRESULT QueryInterface(REFIID iid, void** object) override;
  std::shared_ptr<CBaseSystemSession> Session() const { return m_session; }
  // Raises the logout event to the connected sinks.
  void FireLogout(long reason, long appNumber);

 private:
  CCommunicationObject();
  void AddSessionMembers();
  void AddLoginMembers();
  void AddQueryMembers();

  std::shared_ptr<CBaseSystemSession> m_session;
  QString m_shadowFailure;
};
