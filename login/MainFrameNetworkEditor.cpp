// CMainFrame: what the frame's windows ask of the distribution-management products (the login handler owns
// their manager, so these members live with it).

#include "frame/MainFrame.h"

#include "app/CorvaneApp.h"
#include "login/DMSManager.h"
#include "login/LoginHandler.h"

namespace {

// Looks the manager up afresh on each call, through the application's login handler, which owns
// it. Null when the application or the handler is missing or of another class, so the callers
// below test the pointer first; it must not be deleted here.
Norvik::DMS::CDMSManager* Manager() {
  auto* app = dynamic_cast<CCorvaneApp*>(AfxGetApp());
  auto* handler = app ? dynamic_cast<CLoginHandler*>(app->m_loginHandler) : nullptr;
  return handler ? &handler->GetDMSManager() : nullptr;
}

}  // namespace

// FALSE also stands for a missing manager, so a caller cannot tell that case from a package that
// is not installed.
BOOL CMainFrame::IsLumenPackageInstalled(int kind) {
  Norvik::DMS::CDMSManager* manager = Manager();
  return manager && manager->IsLumenPackageInstalled(kind);
}

BOOL CMainFrame::AddNetworkEditorMenuItems(CFSMenu& menu, const CString& objectId, int locateNumber, POINT cursor,
                                           DWORD objectTypeFlag) {
  Norvik::DMS::CDMSManager* manager = Manager();
  return manager && manager->AddNetworkEditorMenuItems(&menu, CString(), objectId, locateNumber, cursor.x, cursor.y,
                                                       static_cast<int>(objectTypeFlag));
}

BOOL CMainFrame::IsNetworkEditorInstalled() {
  Norvik::DMS::CDMSManager* manager = Manager();
  return manager && manager->IsNetworkEditorInstalled();
}

// FALSE when there is no manager as well as when the manager reports no success.
BOOL CMainFrame::LocateObjectInNetworkEditor(const CString& objectPath) {
  Norvik::DMS::CDMSManager* manager = Manager();
  return manager && manager->LocateObjectInNetworkEditor(3, CString(), objectPath, 500);
}
