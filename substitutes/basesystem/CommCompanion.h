#pragma once
// CCommCompanion: the second base-system object made with the login manager. It selects an application by
// number and answers that application's automatic-logout notice times (seconds before the logout, first
// notice first). UI thread only.

#include "substitutes/basesystem/BaseSystemSession.h"
#include "substitutes/basesystem/ServerObject.h"

#include <memory>

class CCommCompanion : public CServerObject {
 public:
  CCommCompanion();

 private:
  std::shared_ptr<CBaseSystemSession> m_session;
  long m_app = -1;
};
