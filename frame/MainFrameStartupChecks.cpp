// Checks of the frame's creation.

#include "frame/MainFrame.h"

BOOL CMainFrame::CheckActBarVersionAtCreation() {
  BOOL ok = TRUE;
  m_actbarUtils.CheckActBarVersion(ok, TRUE);
  if (!ok) m_bExitAfterVersionCheck = TRUE;
  return ok;
}
