#pragma once
// CLayoutHandling: the layout-handling base of the main frame. It owns the foundation and definition
// objects that work on the frame's behalf as by-value members and hands each a back pointer to itself
// right after construction; through it they reach the INI access object, the settings members of the
// bar-layout base, the message boxes and each other. The members live exactly as long as the frame.
// User-interface thread only.

#include "commandbar/ActBarHelper.h"
#include "commandbar/ActbarUtils.h"
#include "custom_commands/CustCmdManager.h"
#include "definitions/AuthGroupHandle.h"
#include "definitions/GenericDisplay.h"
#include "definitions/ListDisplayDefs.h"
#include "definitions/ProcessDisplayDefs.h"
#include "definitions/ZoomAreaDefs.h"
#include "foundation/CommonUtils.h"
#include "foundation/FilePathGen.h"
#include "foundation/IniFileHandling.h"
#include "platform/text/String.h"

class CLayoutHandling : public CActBarHelper {
 public:
  CLayoutHandling();
  ~CLayoutHandling() override;

  CFilePathGen& GetFilePathGen() { return m_filePathGen; }
  CIniFileHandling& GetIniFileHandling() { return m_iniFileHandling; }
  CZoomAreaDefs& GetZoomAreaDefs() { return m_zoomAreaDefs; }
  CAuthGroupHandle& GetAuthGroupHandle() { return m_authGroupHandle; }
  CProcessDisplayDefs& GetProcessDisplayDefs() { return m_processDisplayDefs; }
  CListDisplayDefs& GetListDisplayDefs() { return m_listDisplayDefs; }
  CGenericDisplay& GetGenericDisplay() { return m_genericDisplay; }
  CActbarUtils& GetActbarUtils() { return m_actbarUtils; }
  CCustCmdManager& GetCustCmdManager() { return m_custCmdManager; }
  CCommonUtils& GetCommonUtils() { return m_commonUtils; }
  // The kind of a file-system menu item's access definition: 2 for the context-menu folder and the
  // application's process-display menu folder, 3 for the user's process-display menu folder and the shown
  // display's menu folder (letter case ignored, in this order); 2 for any other path.
  int GetFSMENUIdentifierType(const CString& itemPath);
  // The frame's INI access object; null while the frame has none.
  CIniFileHandle* GetIniFileHandle() const { return m_pIniFileHandle; }

  // Empties the cached day format so that it is asked from the base system again.
  void ResetSettingCustInfo();

  // The configured day format ("DAYFORMAT"), empty when not configured, and the base system's cached one.
  CString m_sConfiguredDayFormat;
  CString m_sCachedDayFormat;
  // Configured update and blink periods of the process display control, in milliseconds.
  int m_iDVPlayerUpdatePeriod = 1000;
  int m_iDVPlayerBlinkPeriod = 1000;
  // Style of the file-system menus ("Style" of the context-menu configuration).
  int m_iMenuStructureStyle = 1;

 protected:
  CFilePathGen m_filePathGen;
  CIniFileHandling m_iniFileHandling;
  CZoomAreaDefs m_zoomAreaDefs;
  CCommonUtils m_commonUtils;
  CAuthGroupHandle m_authGroupHandle;
  CProcessDisplayDefs m_processDisplayDefs;
  CListDisplayDefs m_listDisplayDefs;
  CGenericDisplay m_genericDisplay;
  CActbarUtils m_actbarUtils;
  CCustCmdManager m_custCmdManager;
};
