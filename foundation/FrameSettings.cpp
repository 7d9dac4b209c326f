/*
 * Puts the built-in default into the settings members, for use when no settings file can be read;
 * nothing is read or written here. The same defaults are also passed as fallbacks by the look-ups
 * that read the files, so a changed value has to be changed in both places.
 */
#include "foundation/FrameSettings.h"

void CFrameSettings::SetSettingsMembersToDefault() {
  m_iUseNorvikLogo = 1;
  m_iAskNtIntegration = 1;
  m_iStartupDisplayDelay = 2000;
  m_iControlDlgTimeOut = 100;
  m_iControlDlgOffsetX = 10;
  m_iControlDlgOffsetY = 10;
  m_iControlDlgContextMenu = 0;
  m_iVKEPLToolOffsetX = 100;
  m_iVKEPLToolOffsetY = 100;
  // The shortcut is kept as a character code: 76 is "L", the same fallback the look-up of the
  // login shortcut uses.
  m_iLoginDlgShortcut = 76;
  m_iNewWindowLogin = 0;
  m_iStatusbarUpdateRate = 1000;
  m_iStatusbarSwapDate = 0;
  m_iShow12HourClock = 0;
  m_iStatusbarShowSeconds = 0;
  // -1 stands for no configured count; the look-up also gives -1 when the file holds 0.
  m_iAlarmRowAlarmCount = -1;
  m_iAlarmRowUpdateRateInMilliSeconds = 1000;
  m_iRemDlgPlace = 0;
  m_iEnableBusbarColoring = 1;
  m_iCursorClickDeltaX = 25;
  m_iCursorClickDeltaY = 25;
  m_iCursorMoveDeltaX = 5;
  m_iCursorMoveDeltaY = 5;
  m_iAutoLogoutAction = 0;
  m_iAutoLogoutNotifyTimeSecs = 0;
  m_iEnableLogoutNotify = 1;
  // -1 marks a notify time that is not set.
  for (int& t : m_iLogoutNotifyTimes) t = -1;
  m_iAutoZoomEnabled = 0;
  m_iCommsCheckTimeInMilliSeconds = 7000;

  m_sIconSize = u"16x16";
  m_iPDCombobox = 0;
  m_iDisplayNavigate = 1;
  m_iViewDisplayName = 1;
  m_iWindowPosAdapted = 0;
  m_iBackslashPathArgs = 1;
  m_iResetLoginIcons = 0;
  m_iContextMenuAction = 1;
  m_iEnableMouseMiddlePan = 1;
  m_iEnableMouseWheelZoom = 1;
  m_iEnableTouchZoom = 1;
  m_iEnableTouchPan = 1;
  m_iEnableTouchFlicks = 1;
  m_iHideObjectNotFoundOnLocate = 0;

  // The second half of each pair is the found flag: FALSE says that the value is a default and
  // came from no file.
  m_GLockToolbars = {0, FALSE};
  m_GMenuBar = {1, FALSE};
  m_GStatusBar = {1, FALSE};
  m_GScrollBars = {0, FALSE};
  m_PDZoomPanSelect = {CString(u"none"), FALSE};
  m_TGZoomPanSelect = {CString(u"pan"), FALSE};
  m_MRGZoomPanSelect = {CString(u"pan"), FALSE};
  for (FoundInt* v : {&m_ALT1ShowInfoFields, &m_ALT1ShowHeaders, &m_ALT2ShowInfoFields, &m_ALT2ShowHeaders,
                      &m_ELShowInfoFields, &m_ELShowHeaders, &m_BLShowInfoFields, &m_BLShowHeaders,
                      &m_UALShowInfoFields, &m_UALShowHeaders, &m_TGShowHairline, &m_TGShowLegend,
                      &m_MRGShowHairline, &m_MRGShowLegend})
    *v = {1, FALSE};
  m_TView = {0, FALSE};
  m_MRView = {0, FALSE};
  m_MRGLoadDC = {0, FALSE};
}
