/*
 * Sets the layout handler's starting state and classifies file-system menu paths by the folder
 * name they hold. Construction first resets the customization state, then gives the owned helpers
 * their pointer to this object. The two classifiers ask m_filePathGen for the same four folders in
 * the same order, and the first match wins.
 */
#include "layout/LayoutHandling.h"

#include "platform/trace/Trace.h"

CLayoutHandling::CLayoutHandling() {
  ResetAtConstruction();
  HandOutBackPointers();
}

CLayoutHandling::~CLayoutHandling() = default;

void CLayoutHandling::ResetAtConstruction() {
  m_mainMenuBarNames.clear();
  m_toolIdCache = ToolIdCache();
  m_localizationWorkLists.Clear();
  SettingCustInfoRecord& info = m_settingCustInfo;
  info.strCustBandName.Empty();
  info.strCustSecondName.Empty();
  info.iCustToolId = -1001;
  info.bSpecChanged = 0;
  info.bCustomizing = 0;
  info.bPrjSpecChanged = 0;
  info.bAppSpecChanged = 0;
  // Zeroes the popup and command scratch arrays and empties the cached day format; the fields set
  // directly here are those that the later resets leave alone.
  ResetSettingCustInfo();
  info.bNewToolbarPending = 0;
  info.bMainMenuPopupOpen = 0;
  for (int& value : info.aiBandEventScratch) value = 0;
  info.tagSnapshot.Clear();
  info.m_prevBandsInfo.clear();
  info.m_currBandsInfo.clear();
  info.strBandEventText.Empty();
  m_iMenuStructureStyle = 3;
  m_fsMenu.SetListHiddenFilesAndFolders(TRUE);
}

void CLayoutHandling::HandOutBackPointers() {
  m_commonUtils.SetLayoutHandling(this);
  m_actbarUtils.SetLayoutHandling(this);
  m_filePathGen.SetLayoutHandling(this);
  m_custCmdManager.SetLayoutHandling(this);
  m_authGroupHandle.SetLayoutHandling(this);
  m_processDisplayDefs.SetLayoutHandling(this);
  m_listDisplayDefs.SetLayoutHandling(this);
  m_zoomAreaDefs.SetLayoutHandling(this);
  m_genericDisplay.SetLayoutHandling(this);
  m_iniFileHandling.SetLayoutHandling(this);
}

void CLayoutHandling::ResetSettingCustInfo() {
  for (int& value : m_settingCustInfo.aiPopupScratch) value = 0;
  for (int& value : m_settingCustInfo.aiCommandScratch) value = 0;
  m_sCachedDayFormat.Empty();
}

int CLayoutHandling::GetFSMENUIdentifierType(const CString& itemPath) {
  CString path(itemPath);
  path.MakeLower();
  // The folder is taken by value so that it can be lowered here; path must already be lower case.
  // The match is a substring search, not a prefix test: "c:\menus" is also found in "c:\menus2\a".
  auto holds = [&path](CString folder) {
    folder.MakeLower();
    return !folder.IsEmpty() && path.Find(folder) >= 0;
  };
  // Gives the same 2 as the fallback, but must stay first: a path that also holds a user folder
  // would otherwise become 3.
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

int CLayoutHandling::CheckFSMENUItemType(const CString& itemPath) {
  TRACE(u"CLayoutHandling::CheckFSMENUItemType(...)\n");
  CString path(itemPath);
  path.MakeLower();
  // The order fixes the result, since the index is added to 3001: a match on the third folder
  // gives 3003.
  const CString folders[] = {m_filePathGen.GetContextMenuFolderPath(FALSE),
                             m_filePathGen.GetProcessGraphicsPictureCommonFolder(FALSE),
                             m_filePathGen.GetProcessGraphicsPictureUserCommonFolder(FALSE),
                             m_filePathGen.GetPicSpecMenuFolderPath(FALSE, CString())};
  // A caller cannot tell this default from a match on the first folder.
  int type = 3001;
  for (int i = 0; i < 4; ++i) {
    CString folder(folders[i]);
    folder.MakeLower();
    // An empty name is held by every path: it must not match.
    if (folder.IsEmpty() || path.Find(folder) < 0) continue;
    type = 3001 + i;
    break;
  }
  TRACE(u"CLayoutHandling::iFSMENUItemType: %d\n", type);
  return type;
}
