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
// The finder base searches the frame's main bar once the frame has pointed it there. User-interface
// thread only.

#include "commandbar/BandToolFinder.h"
#include "controls/ActBarBand.h"
#include "controls/ActBarTool.h"
#include "platform/ui/Wnd.h"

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

  BOOL m_bNewLayoutTypeInUse = FALSE;
};
