#pragma once
// CFrameSettings: the frame's settings, as the settings pass reads them from the settings files (and, per
// view, whether a value was found), with the layout state the common utilities and the settings files keep
// beside them. The frame's bar-layout base holds them; the foundation reaches them through ILayoutAccess.
// User-interface thread only.

#include "platform/core/Types.h"
#include "platform/text/String.h"

class CFrameSettings {
 public:
  // A per-view appearance value and whether the last read found it in a settings file.
  struct FoundInt {
    int value;
    BOOL found;
  };
  struct FoundText {
    CString value;
    BOOL found;
  };

  // Running index of the settings template; -1 until known.
  int m_iDefaultIniFileRunningIndex = -1;
  // While off, the configured start display is not applied (the frame clears it while reloading layouts).
  BOOL m_bUseStartingPicture = TRUE;
  // From the login manager's session values.
  int m_iSessionTimeout = 0;
  int m_iInactivityTimeout = 0;
  // Colour table of the display engine and the text stored beside it.
  CString m_sClutFile;
  CString m_sClutFileText;

  // General settings.
  int m_iUseNorvikLogo;
  int m_iAskNtIntegration;
  int m_iStartupDisplayDelay;
  int m_iControlDlgTimeOut;
  int m_iControlDlgOffsetX;
  int m_iControlDlgOffsetY;
  int m_iControlDlgContextMenu;
  int m_iVKEPLToolOffsetX;
  int m_iVKEPLToolOffsetY;
  int m_iLoginDlgShortcut;
  int m_iNewWindowLogin;
  int m_iStatusbarUpdateRate;
  int m_iStatusbarSwapDate;
  int m_iShow12HourClock;
  int m_iStatusbarShowSeconds;
  int m_iAlarmRowAlarmCount;
  int m_iAlarmRowUpdateRateInMilliSeconds;
  int m_iRemDlgPlace;
  int m_iEnableBusbarColoring;
  int m_iCursorClickDeltaX;
  int m_iCursorClickDeltaY;
  int m_iCursorMoveDeltaX;
  int m_iCursorMoveDeltaY;
  int m_iAutoLogoutAction;
  int m_iAutoLogoutNotifyTimeSecs;
  int m_iEnableLogoutNotify;
  int m_iLogoutNotifyTimes[5];
  int m_iAutoZoomEnabled;
  int m_iCommsCheckTimeInMilliSeconds;

  // Appearance (section "SKYLUI" + layout name).
  CString m_sIconSize;
  int m_iPDCombobox;
  int m_iDisplayNavigate;
  int m_iViewDisplayName;
  int m_iWindowPosAdapted;
  int m_iBackslashPathArgs;
  int m_iResetLoginIcons;
  int m_iContextMenuAction;
  int m_iEnableMouseMiddlePan;
  int m_iEnableMouseWheelZoom;
  int m_iEnableTouchZoom;
  int m_iEnableTouchPan;
  int m_iEnableTouchFlicks;
  int m_iHideObjectNotFoundOnLocate;

  // Per-view appearance with found flags.
  FoundInt m_GLockToolbars;
  FoundInt m_GMenuBar;
  FoundInt m_GStatusBar;
  FoundInt m_GScrollBars;
  FoundText m_PDZoomPanSelect;
  FoundText m_TGZoomPanSelect;
  FoundText m_MRGZoomPanSelect;
  FoundInt m_ALT1ShowInfoFields;
  FoundInt m_ALT1ShowHeaders;
  FoundInt m_ALT2ShowInfoFields;
  FoundInt m_ALT2ShowHeaders;
  FoundInt m_ELShowInfoFields;
  FoundInt m_ELShowHeaders;
  FoundInt m_BLShowInfoFields;
  FoundInt m_BLShowHeaders;
  FoundInt m_UALShowInfoFields;
  FoundInt m_UALShowHeaders;
  FoundInt m_TView;
  FoundInt m_TGShowHairline;
  FoundInt m_TGShowLegend;
  FoundInt m_MRView;
  FoundInt m_MRGShowHairline;
  FoundInt m_MRGShowLegend;
  FoundInt m_MRGLoadDC;

  // Puts the first values above into every settings member (not the index, switches and timeouts).
  void SetSettingsMembersToDefault();

  // The configured day format ("DAYFORMAT"), empty when not configured, and the base system's cached one.
  CString m_sConfiguredDayFormat;
  CString m_sCachedDayFormat;
  // Configured update and blink periods of the process display control, in milliseconds.
  int m_iDVPlayerUpdatePeriod = 1000;
  int m_iDVPlayerBlinkPeriod = 1000;

  // Style of the directory-tree menus; the settings set it.
  int m_iMenuStructureStyle = 3;
};
