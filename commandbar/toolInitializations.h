#pragma once
// CtoolInitializations: the bands and tools of the bar that the frame and its helpers use over and over,
// looked up once per layout load and kept in named slots, and the functions that enable a band's tools
// (with the bands they open), set a tool's enabled and visible states and write the status bar's texts.
//
// A slot is empty or holds one counted reference to a band or tool of the loaded layout; calls on an empty
// slot do nothing, so a layout that lacks an item simply leaves it without effect. Each Init function
// fills its group of slots; groups whose items a layout may lack (the flagged ones) give up after one
// failed lookup until RemoveActBarTools, the others look up again while a slot is empty. The frame calls
// RemoveActBarTools before every layout load and when it is destroyed, so no slot outlives its layout.
//
// The view-specific part makes only the current list view's menu and toolbars usable and visible: each
// list, trend and report view has its menu band, its toolbar and, for trends and reports, a graphical and a
// tabular mode toolbar. Every state is read before it is written, so running the same switch twice writes
// nothing; each hiding function lays the bar out once at its end. It also fills the view-specific slots
// (the mode and toggle items of the views), which the frame's list code reads.
//
// The finder base searches the frame's main bar once the frame has pointed it there. User-interface
// thread only.

#include "commandbar/BandToolFinder.h"
#include "controls/ActBarBand.h"
#include "controls/ActBarTool.h"
#include "platform/ui/Wnd.h"

class CCommandTable;

#include <functional>
#include <initializer_list>
#include <vector>

class CtoolInitializations : public CWnd, public CBandToolFinder {
 public:
  static constexpr LONG kViewInfoFieldToolId = 35607;

  CtoolInitializations();
  ~CtoolInitializations() override;

  // Empties every slot and makes every group try its lookup again; the new-layout flag keeps its value.
  void RemoveActBarTools();
  void SetNewLayoutTypeInUse(BOOL newLayout) { m_bNewLayoutTypeInUse = newLayout; }
  BOOL GetNewLayoutTypeInUse() const { return m_bNewLayoutTypeInUse; }
  // The frame's commands (borrowed, null for none): UpdateToolState enables a tool that is one of them only
  // while the command can run.
  void SetCommandTable(const CCommandTable* table) { m_commandTable = table; }

  // The general groups. Each is TRUE at once when its slots are filled. Those that need the bar report
  // FALSE while the finder has no bar window and otherwise TRUE after looking up, found or not; those that
  // report what they found are TRUE when their group is filled afterwards; the flagged ones report FALSE
  // once their lookup failed.
  BOOL InitBandMenuBar();
  BOOL InitPicSpecificMenu();
  BOOL InitFullScreenMI();
  BOOL InitFullScreenToolbar();
  BOOL ScrollBarsToolInit();
  BOOL LockToolbarInit();
  BOOL MeasReportToolInit();
  BOOL AlarmRowToolInit();
  BOOL InitListsToolMenus();
  // Also clears the captions of the customize-mode pane and of the session-expiration pane.
  BOOL StatusbarToolInit();
  BOOL InitBlinkingTool();
  BOOL InitPicFilesToolbar();
  BOOL InitZoomControl();
  BOOL InitBusbarColoring();
  BOOL InitViewInfo();
  // The user-activity-log toolbar is looked up but never required.
  BOOL InitListsToolbars();
  BOOL InitMainToolbar();
  BOOL InitMenuToolbarItemBand();
  // Also sets the combo box's property 106 to 1 when it has just been found.
  BOOL InitPicFilesComboBox();
  // Always TRUE.
  BOOL InitListsBandMenus();

  // Enables or disables every tool of `tools` (a band's tools collection, borrowed) and, withSubBands,
  // every tool of the bands they open (EnableSubBandTools with subBandEnable). Writes only what differs.
  void EnableTools(BOOL enable, LPDISPATCH tools, BOOL withSubBands, BOOL subBandEnable);
  // Enables or disables every tool of the named band or child band and of the bands its tools open,
  // following each band once.
  void EnableSubBandTools(const CString& bandName, BOOL enable);
  // Requests 1 or 0 set the tool's enabled and visible states (written only when they differ); any other
  // value leaves that state alone. Nothing for a null tool.
  void UpdateToolState(LPDISPATCH tool, int enabled, int visible);
  // Writes the session text (while a user is logged in) and the version text into the status bar. FALSE
  // only when the layout has no version pane.
  BOOL SetStatusBarInfo();

  // --- Views: menus, toolbars and their visibility (the views in their fixed order: alarm list 1, alarm
  // list 2, event list, blocking list, user activity log, trends, measurement reports) ---

  // The view's menu band and its drop-down menus become usable, the other list menus unusable; nothing
  // unless all seven list menu bands are cached.
  void InitAlarmListTemp1MenuItems();
  void InitAlarmListTemp2MenuItems();
  void InitEventListMenuItems();
  void InitBlockingListMenuItems();
  void InitUalListMenuItems();
  void InitTrendsListMenuItems();
  void InitMeasReportsListMenuItems();
  BOOL DisableAllListMenuItems();
  // The view's toolbar becomes usable, the other list toolbars unusable (the mode toolbars of trends and
  // reports are left to the view's mode); nothing unless the list toolbars and the report menu band are
  // cached.
  void InitAlarmListTemp1ToolbarIssues();
  void InitAlarmListTemp2ToolbarIssues();
  void InitEventListToolbarIssues();
  void InitBlockingListToolbarIssues();
  void InitUalListToolbarIssues();
  void InitTrendsListToolbarIssues();
  void InitMeasReportsListToolbarIssues();
  BOOL DisableAllListToolbarItems();
  // Every tool of both mode toolbars; the KeepClearCurLog form leaves "tbTrendsTabuClearCurLog" alone.
  void EnableTrendsModeToolbars(BOOL enable);
  void EnableTrendsModeToolbarsKeepClearCurLog(BOOL enable);
  void EnableMeasReportsModeToolbars(BOOL enable);
  // Shows the view's toolbar and hides the other list toolbars, then the common toolbars.
  void InitAlarmListTemp1ToolbarsHiding(BOOL zoom);
  void InitAlarmListTemp2ToolbarsHiding(BOOL zoom);
  void InitEventListToolbarsHiding(BOOL zoom);
  void InitBlockingListToolbarsHiding(BOOL zoom);
  void InitUalListToolbarsHiding(BOOL zoom);
  void InitTrendsListToolbarsHiding(BOOL zoom);
  void InitMeasReportsToolbarsHiding(BOOL zoom);
  // Hides all eleven list and mode toolbars; FALSE when the list toolbars are not all there.
  BOOL InitAllListToolbarsHiding(BOOL busbar, BOOL zoom);
  void InitGraphModeModeSpecificToolbarHiding();
  void InitTabularModeSpecificToolbarHiding();
  void InitMeasReportsGraphModeModeSpecificToolbarHiding();
  void InitMeasReportsTabularModeSpecificToolbarHiding();
  void InitCustomDisplayToolbarHiding();
  // The toolbars every view shows: the picture-files toolbar while a user is logged in, busbar colouring
  // and zoom control as asked, the alarm row, view information and main toolbars always (also when the
  // user hid them), and a hidden status bar with its menu item's check mark.
  void InitCommonPartForHiding(BOOL busbar, BOOL zoom);

  // --- Views: their cached items (TRUE when the group is there) ---

  BOOL InitAlarmListTemp1ShowHeadersToggle();
  BOOL InitAlarmListTemp1ShowHeadersYesNoMIs();
  BOOL InitAlarmListTemp1ShowinfofieldsToggle();
  BOOL InitAlarmListTemp1ShowinfoFieldsYesNoMIs();
  BOOL InitAlarmListTemp2ShowHeadersToggle();
  BOOL InitAlarmListTemp2ShowHeadersYesNoMIs();
  BOOL InitAlarmListTemp2ShowInfoFieldsToggle();
  BOOL InitAlarmListTemp2ShowinfofieldsYesNoMIs();
  BOOL InitEventListShowHeadersToggle();
  BOOL InitEventListShowHeadersYesNoMIs();
  BOOL InitEventListShowInfoFieldsToggle();
  BOOL InitEventListShowinfofieldsYesNoMIs();
  BOOL InitBlockingListShowHeadersToggle();
  BOOL InitBlockingListShowHeadersYesNoMIs();
  BOOL InitBlockingListShowinfofieldsToggle();
  BOOL InitBlockingListShowinfofieldsYesNoMIs();
  BOOL InitUalListShowHeadersToggle();
  BOOL InitUalListShowinfofieldsToggle();
  BOOL InitTrendsTabularGraphicalMIs();
  BOOL InitTrendsTabularGraphicalToggle();
  BOOL InitTrendsShowHairlineYesNoMIs();
  BOOL InitTrendsShowHairlineToggle();
  BOOL InitTrendsAutoZoomPanningMIs();
  BOOL InitTrendsPeriodMIs();
  BOOL InitTrendsTabuSetPeriodBtn();
  BOOL InitMeasReportsTabularGraphicalMIs();
  BOOL InitMeasReportsTabularGraphicalToggle();
  BOOL InitMeasReportsShowHairlineYesNoMIs();
  BOOL InitMeasReportsShowHairlineToggle();
  BOOL InitMeasReportsLoadDurationCurvesNoMIs();
  BOOL InitMeasReportsLoadDurationCurvesToggle();
  BOOL InitMeasReportsAutoZoomPanningMIs();
  // Looked up by id while the bar window exists and a slot is empty; the callers test the slots.
  void InitAlarmListTemp1UpdatingFrozenMIs();
  void InitAlarmListTemp2UpdatingFrozenMIs();
  void InitEventListUpdatingFrozenMIs();
  void InitTrendsUpdatingFrozenMIs();
  void InitMeasReportsUpdatingFrozenMIs();
  void InitAlarmListTemp1UpdateFrozenToolbarBtn();
  void InitAlarmListTemp2UpdateFrozenToolbarBtn();
  void InitEventListUpdateFrozenToolbarBtn();
  void InitTrendsUpdateFrozenBtn();
  void InitMeasReportsUpdateFrozenBtn();

  // The cached view-information field: whether it is there, and its id (-1 when not).
  BOOL HasViewInfoTool() const { return !m_tbViewInfoField.IsEmpty(); }
  LONG GetViewInfoToolId();

  // --- The general slots (names of the built-in default layout) ---
  CActBarTool m_miPictureSpecific;        // 32761
  CActBarTool m_tbBlinkingInfo;           // 35611
  CActBarTool m_miVFullScreen;            // 32763
  CActBarTool m_tbViewInfoField;          // 35607
  CActBarBand m_tbViewInfo;               // "tbViewInfo"
  CActBarBand m_tbPicFiles;               // "tbPicFiles"
  CActBarTool m_cmbProcessDisplays;       // 62085
  CActBarBand m_miToolbars;               // "miToolbars"
  CActBarBand m_sbStatusBar;              // "sbStatusBar"
  CActBarTool m_miVStatusBar;             // 32818
  CActBarTool m_sbStatusBarDExtended[4];  // 61004 to 61007
  CActBarTool m_sbStatusBarLabelFreeText; // 35599
  CActBarTool m_sbStatusBarCustomizeModeTool;  // 40009
  CActBarTool m_sbStatusBarSessionExpiration;  // 40008
  CActBarTool m_miVScrollBars;            // 62285
  CActBarTool m_miVLockToolbars;          // 33100
  CActBarBand m_tbFullScreen;             // "tbFullScreen"
  CActBarBand m_tbMain;                   // "tbMain"
  CActBarBand m_tbAlarmRow;               // "tbAlarmRow"
  CActBarTool m_cbAlarmRow;               // 32905
  CActBarTool m_tbAck;                    // 32906
  CActBarTool m_tbMRReportPages;          // 61700
  CActBarBand m_menuBar;                  // "Menu Bar"
  CActBarBand m_tbZoomControl;            // "tbZoomControl"
  CActBarBand m_tbBusbarColoring;         // "tbBusbarColoring"
  // The list-view toolbars.
  CActBarBand m_tbAlarmList1Toolbar;
  CActBarBand m_tbAlarmList2Toolbar;
  CActBarBand m_tbBlockingListToolbar;
  CActBarBand m_tbUalListToolbar;
  CActBarBand m_tbEventListToolbar;
  CActBarBand m_tbTrendsToolbar;
  CActBarBand m_tbTrendsToolbarGraphMode;
  CActBarBand m_tbTrendsToolbarTabularMode;
  CActBarBand m_tbMeasReportsToolbarGraphMode;
  CActBarBand m_tbMeasReportsToolbarTabularMode;
  CActBarBand m_tbMeasReportsToolbar;
  // The list-view menu bands.
  CActBarBand m_miAlarmListTemplate1Band;
  CActBarBand m_miAlarmListTemplate2Band;
  CActBarBand m_miEventListBand;
  CActBarBand m_miBlockingListBand;
  CActBarBand m_miUalListBand;
  CActBarBand m_miTrendsBand;
  CActBarBand m_miMeasReportsBand;
  // The "Menu Bar" tools that open them.
  CActBarTool m_miEventList;              // 35559
  CActBarTool m_miAlarmListTemplate1;     // 35560
  CActBarTool m_miAlarmListTemplate2;     // 35561
  CActBarTool m_miBlockingList;           // 35562
  CActBarTool m_miUalList;                // 35566
  CActBarTool m_miTrends;                 // 35564
  CActBarTool m_miMeasReports;            // 35565

  // Availability of the flagged general groups (TRUE until a lookup of the group fails).
  BOOL m_bMainToolbarAvailable = TRUE;
  BOOL m_bMenuToolbarItemBandAvailable = TRUE;
  BOOL m_bPicFilesComboBoxAvailable = TRUE;

  // --- The view-specific slots (ids of the built-in default layout) ---
  // Alarm list, template 1.
  CActBarTool m_miAL1Updating;            // 32846
  CActBarTool m_miAL1Frozen;              // 32767
  CActBarTool m_tbAL1UpdateFrozen;        // 33000
  CActBarTool m_miAL1ShowHeaders;         // 32700
  CActBarTool m_miAL1ShowHeadersYes;      // 32701
  CActBarTool m_miAL1ShowHeadersNo;       // 32702
  CActBarTool m_miAL1ShowInfoFields;      // 32855
  CActBarTool m_miAL1ShowInfoFieldsYes;   // 32897
  CActBarTool m_miAL1ShowInfoFieldsNo;    // 32898
  // Alarm list, template 2.
  CActBarTool m_miAL2Updating;            // 32860
  CActBarTool m_miAL2Frozen;              // 32766
  CActBarTool m_tbAL2UpdateFrozen;        // 33001
  CActBarTool m_miAL2ShowHeaders;         // 32703
  CActBarTool m_miAL2ShowHeadersYes;      // 32704
  CActBarTool m_miAL2ShowHeadersNo;       // 32705
  CActBarTool m_miAL2ShowInfoFields;      // 32871
  CActBarTool m_miAL2ShowInfoFieldsYes;   // 32875
  CActBarTool m_miAL2ShowInfoFieldsNo;    // 32876
  // Event list.
  CActBarTool m_miELUpdating;             // 32823
  CActBarTool m_miELFrozen;               // 32824
  CActBarTool m_tbELUpdateFrozen;         // 33003
  CActBarTool m_miELShowHeaders;          // 32706
  CActBarTool m_miELShowHeadersYes;       // 32707
  CActBarTool m_miELShowHeadersNo;        // 32708
  CActBarTool m_miELShowInfoFields;       // 32838
  CActBarTool m_miELShowInfoFieldsYes;    // 32839
  CActBarTool m_miELShowInfoFieldsNo;     // 32840
  // Blocking list.
  CActBarTool m_miBLShowHeaders;          // 32709
  CActBarTool m_miBLShowHeadersYes;       // 32710
  CActBarTool m_miBLShowHeadersNo;        // 32711
  CActBarTool m_miBLShowInfoFields;       // 32890
  CActBarTool m_miBLShowInfoFieldsYes;    // 32891
  CActBarTool m_miBLShowInfoFieldsNo;     // 32892
  // User activity log.
  CActBarTool m_miUALShowHeaders;         // 7563
  CActBarTool m_miUALShowInfoFields;      // 7560
  // Trends.
  CActBarTool m_miTUpdating;              // 5130
  CActBarTool m_miTFrozen;                // 5131
  CActBarTool m_tbTUpdateFrozen;          // 32913
  CActBarTool m_miTTabular;               // 30982
  CActBarTool m_miTGraphical;             // 30983
  CActBarTool m_tbTTabularGraphical;      // 62088
  CActBarTool m_miTShowHairlineYes;       // 30989
  CActBarTool m_miTShowHairlineNo;        // 30990
  CActBarTool m_miTShowHairline;          // 30988
  CActBarTool m_miTResetZoom;             // 32919
  CActBarTool m_miTAutoZoom;              // 32916
  CActBarTool m_miTSelection;             // 33068
  CActBarTool m_miTPanning;               // 32945
  CActBarTool m_miTPeriodFirst;           // 62094
  CActBarTool m_miTPeriodPrevious;        // 62097
  CActBarTool m_miTPeriodNext;            // 62100
  CActBarTool m_miTPeriodLast;            // 62103
  CActBarTool m_miTSetPeriod;             // 62106
  CActBarTool m_tbTTabuSetPeriod;         // 62109
  // Measurement reports.
  CActBarTool m_miMRUpdating;             // 60009
  CActBarTool m_miMRFrozen;               // 60006
  CActBarTool m_tbMRUpdateFrozen;         // 60003
  CActBarTool m_miMRTabular;              // 60012
  CActBarTool m_miMRGraphical;            // 60015
  CActBarTool m_tbMRTabularGraphical;     // 62091
  CActBarTool m_miMRShowHairlineYes;      // 60069
  CActBarTool m_miMRShowHairlineNo;       // 60072
  CActBarTool m_miMRShowHairline;         // 60075
  CActBarTool m_miMRLoadDurationCurvesYes;  // 61578
  CActBarTool m_miMRLoadDurationCurvesNo;   // 61581
  CActBarTool m_miMRLoadDurationCurves;     // 61575
  CActBarTool m_miMRResetZoom;            // 60042
  CActBarTool m_miMRAutoZoom;             // 60045
  CActBarTool m_miMRSelection;            // 60048
  CActBarTool m_miMRPanning;              // 60051

  // Availability of the view-specific groups that many layouts lack (TRUE until a lookup fails).
  BOOL m_bAL1ShowHeadersToggleAvailable = TRUE;
  BOOL m_bAL1ShowHeadersYesNoAvailable = TRUE;
  BOOL m_bAL1ShowInfoFieldsToggleAvailable = TRUE;
  BOOL m_bAL1ShowInfoFieldsYesNoAvailable = TRUE;
  BOOL m_bAL2ShowHeadersToggleAvailable = TRUE;
  BOOL m_bAL2ShowHeadersYesNoAvailable = TRUE;
  BOOL m_bAL2ShowInfoFieldsToggleAvailable = TRUE;
  BOOL m_bAL2ShowInfoFieldsYesNoAvailable = TRUE;
  BOOL m_bELShowHeadersToggleAvailable = TRUE;
  BOOL m_bELShowHeadersYesNoAvailable = TRUE;
  BOOL m_bELShowInfoFieldsToggleAvailable = TRUE;
  BOOL m_bELShowInfoFieldsYesNoAvailable = TRUE;
  BOOL m_bBLShowHeadersToggleAvailable = TRUE;
  BOOL m_bBLShowHeadersYesNoAvailable = TRUE;
  BOOL m_bBLShowInfoFieldsToggleAvailable = TRUE;
  BOOL m_bBLShowInfoFieldsYesNoAvailable = TRUE;
  BOOL m_bUALShowHeadersToggleAvailable = TRUE;
  BOOL m_bUALShowInfoFieldsToggleAvailable = TRUE;
  BOOL m_bTTabularGraphicalMIsAvailable = TRUE;
  BOOL m_bTTabularGraphicalToggleAvailable = TRUE;
  BOOL m_bTShowHairlineYesNoAvailable = TRUE;
  BOOL m_bTShowHairlineToggleAvailable = TRUE;
  BOOL m_bTAutoZoomPanningAvailable = TRUE;
  BOOL m_bTPeriodMIsAvailable = TRUE;
  BOOL m_bTTabuSetPeriodAvailable = TRUE;
  BOOL m_bMRTabularGraphicalMIsAvailable = TRUE;
  BOOL m_bMRTabularGraphicalToggleAvailable = TRUE;
  BOOL m_bMRShowHairlineYesNoAvailable = TRUE;
  BOOL m_bMRShowHairlineToggleAvailable = TRUE;
  BOOL m_bMRLoadDurationCurvesYesNoAvailable = TRUE;
  BOOL m_bMRLoadDurationCurvesToggleAvailable = TRUE;
  BOOL m_bMRAutoZoomPanningAvailable = TRUE;

 protected:
  // Slots and availability flags that RemoveActBarTools resets; the view-specific groups register theirs
  // here too.
  std::vector<COleDispatchDriver*> m_slots;
  std::vector<BOOL*> m_availability;

 private:
  struct ToolSlot {
    CActBarTool* slot;
    LONG id;
  };
  // One list view: its menu band, its toolbar and its mode toolbars (empty for the list views).
  struct ViewBars {
    CActBarBand* menu;
    CActBarBand* toolbar;
    CActBarBand* graphMode;
    CActBarBand* tabularMode;
  };
  enum class View { AlarmList1, AlarmList2, EventList, BlockingList, UalList, Trends, MeasReports };
  struct BandSlot {
    CActBarBand* slot;
    const char16_t* name;
  };
  BOOL HasBarWindow() const;
  static BOOL AllFilled(std::initializer_list<const COleDispatchDriver*> group);
  void LookUp(const ToolSlot& tool) { tool.slot->AttachDispatch(GetToolById(tool.id)); }
  void LookUpBand(const BandSlot& band) { band.slot->AttachDispatch(GetBand(band.name)); }
  // A flagged group of one slot; justFound tells whether this call found it.
  BOOL InitFlagged(COleDispatchDriver& slot, BOOL& available, const std::function<LPDISPATCH()>& lookUp,
                   bool* justFound = nullptr);
  void EnableBandTools(const CString& bandName, BOOL enable, std::vector<CString>& followed);
  void Refresh(LPDISPATCH tool);
  void RegisterSlots();
  void RegisterViewSlots();

  ViewBars BarsOf(View view);
  void InitViewMenuItems(View view);
  BOOL AllListMenuBandsCached() const;
  BOOL ListToolbarsCachedForIssues() const;
  void InitViewToolbarIssues(View view);
  void EnableBandToolsOf(CActBarBand& band, BOOL enable, const CString& keepToolName = CString());
  void InitViewToolbarsHiding(View view, BOOL zoom);
  void RelayoutBar();
  // A toggle or Yes/No group looked up by walking the bar's tools; gives up after a failed lookup. With
  // barShortcut the group counts as there while the finder has no bar window.
  BOOL InitWalkedGroup(BOOL& available, std::initializer_list<ToolSlot> group, bool barShortcut);
  // Items looked up by id while the bar window exists and a slot is empty.
  void InitIdGroup(std::initializer_list<ToolSlot> group);

  BOOL m_bNewLayoutTypeInUse = FALSE;
  const CCommandTable* m_commandTable = nullptr;
};
