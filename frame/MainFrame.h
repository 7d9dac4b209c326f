#pragma once
// CMainFrame: the single main window of the workplace. Its layout-handling base carries the bar and the
// objects that work on the frame's behalf; its member functions live in files named after their area, each
// in the folder of its subsystem. User-interface thread only.

#include "layout/LayoutHandling.h"
#include "platform/ui/FrameWnd.h"

#include <map>
#include <vector>

class CMainFrame : public CFrameWnd, public CLayoutHandling {
 public:
  CMainFrame();
  ~CMainFrame() override;

  // The main frame of the process; null while there is none.
  static CMainFrame* GetMainFrame();

  // --- Frame object, creation, settings and window placement ---

  // The check of the installed bar's version at the frame's creation: FALSE, after the stop message, when
  // the bar is older than required; the frame then ends the program (m_bExitAfterVersionCheck records it).
  BOOL CheckActBarVersionAtCreation();

  // --- View configuration of the bar: hiding, enabling and tool states per view ---

  // Shows the current view's toolbars and hides the other views' ones, by the application's current view
  // kind and the alarm list's template or the trend and report views' mode.
  void DoViewConfigTheHiding();

  // --- Layout sequence: start-up copy, migration, custom displays band, localization, icons, menus ---



  // --- Project, application and user layouts; user items; localization dialogs ---



  // --- Band events, preconfiguration and report menus, directory-tree menus, customization popup ---

  // The main bar's band events (BandOpen 81, BandClose 82, BandMove 87); the event-sink map hands each the
  // band of the event (the second object of BandOpen is not used).
  void OnActiveBarBandOpen(LPDISPATCH band, LPDISPATCH second);
  void OnActiveBarBandClose(LPDISPATCH band);
  void OnActiveBarBandMove(LPDISPATCH band);

  // The customization popup: the record of the chosen tool (running index -1: iCustToolId; an empty band
  // name: the tool's own band), its band's user-created mark and layout rights, and the items it offers.
  void FillCustomizeTargetInfo(BOOL classify, int runningIndex, const CString& bandName);
  CString GetCustomizeToolInfo(int runningIndex);
  void CheckCustomBandLayoutRights(const CString& bandName, LONG bandType);
  void CheckCustomizePopupItemRights();

  // The id classes of a chosen tool (-1: the tool at iCustToolId), set by the frame commands' customize-tool
  // click; TRUE for the ids of generated items (preconfiguration and report menus).
  struct BarToolIdRanges {
    BOOL viewInfoOnDisplay = FALSE;
    BOOL viewInfoOnList = FALSE;
    BOOL pictureTool = FALSE;        // 41000-42999
    BOOL fileSystemItem = FALSE;     // 36000-36999
    BOOL userTool = FALSE;           // 45000-46999
    BOOL generatedItem = FALSE;      // 43000-43999, 48000-52999
    BOOL prjCustomNote = FALSE;      // 54200-54299
    BOOL aplCustomNote = FALSE;      // 54300-54399
    BOOL userCustomNote = FALSE;     // 54400-54499
  };
  BOOL IsBarToolIdInCustomRange(LONG toolId);
  BarToolIdRanges m_barToolIdRanges;

  // Work of other areas the band events call. Until those areas land, each of these records its call
  // (BandEventCalls) and does nothing else; the list views' queries answer what a test put into
  // m_standInPreconfs and m_standInReports.
  void BlinkingAlarmHelper(BOOL flag1, BOOL flag2, BOOL force);                // main frame
  void RefreshAlarmRow(int direction);                                         // main frame
  void OnBandCloseTimer();                                                     // main frame, timer 1556
  void ShortCutsKeyEnabling(int viewKind, int templateId);                     // frame commands
  void GetListPreconfs(const CString& listKind, std::vector<CString>& appNames,
                       std::vector<CString>& userNames);                       // list views
  void GetTrendsPreconfs(std::vector<CString>& appNames, std::vector<CString>& userNames);  // list views
  std::vector<CString> GetMeasReportStructuredPreconfs(std::vector<CString>& appCaptions,
                                                       std::vector<CString>& appGroups,
                                                       std::vector<CString>& appNames,
                                                       std::vector<CString>& userCaptions,
                                                       std::vector<CString>& userGroups,
                                                       std::vector<CString>& userNames);  // list views
  void DoTheViewConfigSaving(BOOL flag1, BOOL fullScreen, BOOL flag2);          // list views
  void SaveAndReloadLayout(BOOL loggedIn, BOOL flag1, BOOL flag2);              // main frame
  void ShadowLayoutFiles(BOOL flag1, BOOL flag2, BOOL flag3);                   // main frame
  const std::vector<CString>& BandEventCalls() const { return m_bandEventCalls; }
  void ClearBandEventCalls() { m_bandEventCalls.clear(); }
  struct StandInPreconfs {
    std::vector<CString> app;
    std::vector<CString> user;
  };
  // By list kind ("ALARM", "EVENT", "BLOCKING", "UAL") and "TRENDS".
  std::map<CString, StandInPreconfs> m_standInPreconfs;
  // Application captions, groups, names, then the user's.
  std::vector<CString> m_standInReports[6];

  // Frame state the band events keep for others: the menu bar's visibility as last seen (read when the bar
  // tools are initialised again), the name of the menu item last entered (set and emptied by the bar's
  // menu-item events), the blinking-alarm state, and the view's object-context-menu flag (set by the view
  // while its context menu is shown).
  BOOL m_bMenuBarVisible = TRUE;
  CString m_sMenuItemEntered;
  int m_blinkingAlarmState[3] = {};
  BOOL m_objectContextMenuOpen = FALSE;

  // --- Message dispatch: window procedure, registered and private messages, timers, worker, exit ---



  // --- Start-up paths, opening displays, dialogs shown by the frame ---



  // --- View history, auto-zoom, notice dialogs ---



  // --- Login, logout and automatic logout ---



 protected:
  DECLARE_MESSAGE_MAP()

 private:
  // --- State: frame object, creation, settings and window placement ---

  // Set when the version check found the bar older than required: the program must end.
  BOOL m_bExitAfterVersionCheck = FALSE;

  // --- State: view configuration of the bar ---



  // --- State: layout sequence ---



  // --- State: project, application and user layouts ---



  // --- State: band events and menus ---

  void BandOpenCommonPart(LPDISPATCH band, const CString& name, LONG type);
  void RebuildPreconfMenusOfBand(LPDISPATCH band);
  void OpenSysCustomizePopup(LPDISPATCH band);
  void BuildCustomizePopup(LPDISPATCH band);
  void AddCustomizePopupItems(LPDISPATCH tools, const CString& popupName);
  void RecordBandEventCall(const CString& call) { m_bandEventCalls.push_back(call); }

  // The band-close timer (1556) while it runs.
  UINT_PTR m_bandCloseTimer = 0;
  std::vector<CString> m_bandEventCalls;

  // --- State: message dispatch ---



  // --- State: start-up paths and displays ---



  // --- State: view history, auto-zoom, notice dialogs ---



  // --- State: login, logout and automatic logout ---


};
