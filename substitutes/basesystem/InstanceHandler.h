#pragma once
// CInstanceHandler: the base system's instance handler. Its records are shared by every workplace process
// of the session (CInstanceRecords); keyed notices and window-name hand-overs are broadcast as registered
// window messages ("SkylUserInput", "NoteMarkersChanged", "SkylWindowName" with the key or the owning
// instance id as wParam). A login-once password is held by the depositing process only and handed over once
// (CLoginOnceHandOver). The process that registers the receiver window takes the receiver role of the session
// (platform::ipc::SessionClaim): the receiver of hand-overs is its holder as the kernel tells it, not the
// window the records name. It also answers the base system's named values and the workstation name.
// UI thread only.

#include "platform/ipc/SessionClaim.h"
#include "substitutes/basesystem/LoginOnceHandOver.h"
#include "substitutes/basesystem/ServerObject.h"

class CInstanceHandler : public CServerObject {
 public:
  CInstanceHandler();

 private:
  void AddWindowMembers();
  void AddInstanceMembers();
  void AddLoginOnceMembers();
  void AddValueMembers();

  platform::ipc::SessionClaim m_receiverClaim;
  CLoginOnceHandOver m_handOver;
  long m_depositedId = 0;
  bool m_tracing = false;
  bool m_cleanExit = false;
};
