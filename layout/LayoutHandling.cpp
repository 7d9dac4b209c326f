#include "layout/LayoutHandling.h"

CLayoutHandling::CLayoutHandling() {
  m_filePathGen.SetLayoutHandling(this);
  m_iniFileHandling.SetLayoutHandling(this);
  m_zoomAreaDefs.SetLayoutHandling(this);
  m_commonUtils.SetLayoutHandling(this);
  m_authGroupHandle.SetLayoutHandling(this);
  m_processDisplayDefs.SetLayoutHandling(this);
  m_listDisplayDefs.SetLayoutHandling(this);
  m_genericDisplay.SetLayoutHandling(this);
  m_actbarUtils.SetActBarHelper(this);
}

CLayoutHandling::~CLayoutHandling() = default;

void CLayoutHandling::ResetSettingCustInfo() { m_sCachedDayFormat.Empty(); }

int CLayoutHandling::GetFSMENUIdentifierType(const CString& itemPath) {
  CString path(itemPath);
  path.MakeLower();
  auto holds = [&path](CString folder) {
    folder.MakeLower();
    return !folder.IsEmpty() && path.Find(folder) >= 0;
  };
  if (holds(m_filePathGen.GetContextMenuFolderPath(FALSE)) ||
      holds(m_filePathGen.GetProcessGraphicsPictureCommonFolder(FALSE))) {
    return 2;
  }
  if (holds(m_filePathGen.GetProcessGraphicsPictureUserCommonFolder(FALSE)) ||
      holds(m_filePathGen.GetPicSpecMenuFolderPath(FALSE, CString()))) {
    return 3;
  }
  return 2;
}
