#pragma once
// CFrameServices: what the application object asks of the main frame beyond what every frame window offers
// (active view, layout, title) and beyond its layout handler (custom displays, file names, settings): its
// layout-saving mutex, the bar's dialog colours and font, the frame's own way of opening a display file, the frame's part
// in opening displays, in the notifications to the base system and in the base system's events, its
// directory-tree menus' language and the commands the views' keyboard shortcuts run. The main frame derives
// from it; the application finds it on its main window. Every member is pure, so a frame that lacks one does
// not compile. UI thread only.

#include "platform/core/Types.h"
#include "platform/text/String.h"
#include "platform/ui/UiDefs.h"

#include <memory>
#include <vector>

class CFont;
class COleDropTarget;
class CWnd;

class CFrameServices {
 public:
  virtual ~CFrameServices() = default;

  // "mtxSaveLayout" of the frame's bar layer: taken with the nesting count of the process (waiting at most
  // 25000 ms; TRUE only when the wait succeeded) and given back one level.
  virtual BOOL CheckSavingLayoutMutexUnLocked() = 0;
  virtual void ReleaseSavingLayoutMutex(BOOL count) = 0;
  // The bar's colours (0x00BBGGRR) and font for dialogs; the font is the frame's (null when it has none).
  virtual const CFont* GetDlgColorsAndFont(COLORREF& textColor, COLORREF& backColor) = 0;
  // Opens a process display file the way every display the frame shows is opened; TRUE when it was opened.
  virtual BOOL OpenDocumentFileHelper(const CString& path, int recordInHistory, int reportMissingFile,
                                      int applyAutoZoom, int saveSession) = 0;

  // --- Opening a display ---

  // The zoom-reset command of the current view.
  virtual void OnViewZoomReset() = 0;
  // Removes the highlight objects a locate drew on the display.
  virtual void DeleteHighLightObjects() = 0;
  // After a failed display load: blocks the start-up input, clears the delayed-start pending flag, disables
  // the window and starts the delayed-start timer (1560, 1000 ms), whose handler opens the display again.
  virtual void ScheduleDelayedStartDisplay() = 0;
  // What follows a display load, in the order the application calls them: the busbar colouring tools (the
  // first switch set for a display that is no system display), the display's own auto-zoom values, the
  // bar's display combo box, the view information field (the name it shows comes back), the view history,
  // the history navigation items, the display's own menu and menu items; and the zoom area dialog hidden.
  virtual void UpdateBusbarColoringTools(BOOL notSystemDisplay, BOOL first, BOOL second) = 0;
  // Hands the busbar colouring settings to the process display (after the settings sheet stored them).
  virtual void SendBusbarColoringSettings() = 0;
  virtual void LoadAutoZoomingVals() = 0;
  virtual void SelectProcessDisplayComboboxFileName(const CString& file) = 0;
  virtual CString ShowTheFileNameInInfoField(BOOL first, BOOL infoField) = 0;
  virtual void SetNewDVPlayerFilePath(const CString& file, const CString& shownName) = 0;
  virtual void AddHistoryNavItem(const CString& item) = 0;
  virtual void BuildPicSpecificMenu(BOOL first, BOOL second, BOOL third, BOOL fourth, BOOL fifth,
                                    const CString& text) = 0;
  virtual void CommonPartForEnablingDVplayerSpecificMIs(BOOL first, BOOL second, BOOL third) = 0;
  // The view's paint refreshes the display's own menu when a rebuild is pending (with skipWhileCustomizing
  // not while the bar is customized), unless an object's context menu fills the shared menu.
  virtual void UpdatePictureSpecificMenu(int skipWhileCustomizing) = 0;
  virtual BOOL IsObjectContextMenuOpen() = 0;
  virtual void HideZoomAreaDialog() = 0;
  // Applies the locate option's object identifier, logical name and index to the shown display.
  virtual void LocateLNIXObjectCmdLine(const CString& objectId, const CString& logicalName, const CString& index,
                                       BOOL reportMissing) = 0;

  // --- Notifications to the base system ---

  // The list view's name in the view information field (the name it shows comes back); the view history of
  // list views; the Back and Forward tools, switched or left to the history.
  virtual CString ShowTheListNameInInfoField(int viewKind, int templateId, BOOL infoField) = 0;
  virtual void SetNewListView(const CString& macro, const CString& preconfiguration, const CString& shownName) = 0;
  virtual void EnableBackandForwardButtons(BOOL enable) = 0;
  virtual void CommonPartForCheckBackAndForwardEnablingAndDisabling() = 0;
  virtual void UpdateViewInfoFields(int kind, int first, int second, int third, int fourth) = 0;
  // The bar's selection colour (0x00BBGGRR) and its font's face name, character set and size in points;
  // FALSE when the bar cannot tell them.
  virtual BOOL GetDlgSelectionColorAndFont(COLORREF& selectionColor, CString& faceName, int& charSet, int& size) = 0;

  // --- The base system's events ---

  // The alarm indicators' new values, by client handle.
  virtual void UpdateAlarmInds(const std::vector<LONG>& handles, const std::vector<LONG>& values) = 0;
  // Shows a list view or display named by a text (with its argument); the list view kind, 0 for a display,
  // -1 when nothing was shown.
  virtual int HandleListAndPicLLURArgs(const CString& text, int switchValue) = 0;
  // The trends and measurement report views: their commands, mouse modes (pan, zoom, select, none) and
  // updating or frozen modes.
  virtual void OnReportsTrends() = 0;
  virtual void OnReportsMeasurementReports() = 0;
  virtual void TrendsToPanMode(BOOL toggle) = 0;
  virtual void TrendsToZoomMode(BOOL toggle) = 0;
  virtual void TrendsToSelectMode(BOOL toggle) = 0;
  virtual void TrendsToNoneMode(BOOL toggle) = 0;
  virtual void MeasReportsToPanMode(BOOL toggle) = 0;
  virtual void MeasReportsToZoomMode(BOOL toggle) = 0;
  virtual void MeasReportsToSelectMode(BOOL toggle) = 0;
  virtual void MeasReportsToNoneMode(BOOL toggle) = 0;
  virtual int TrendsEnableUpdatingModeHelper(BOOL guard) = 0;
  virtual int TrendsEnableFrozenModeHelper(BOOL guard) = 0;
  virtual int MeasReportsEnableUpdatingModeHelper(BOOL guard) = 0;
  virtual int MeasReportsEnableFrozenModeHelper(BOOL guard) = 0;
  // Bar tools: the checked state, and the enabled state (with `checkRights` the user's rights decide
  // whether a tool may be enabled); a tool the bar does not hold changes nothing. Whether a tool exists and
  // is enabled.
  virtual void CheckActbarItem(LONG toolId, BOOL check) = 0;
  virtual void EnableActbarItem(LONG toolId, BOOL enable, BOOL checkRights) = 0;
  virtual BOOL IsActbarItemEnabled(LONG toolId) = 0;

  // --- Visual tools ---

  // The frame's rectangle for placing tools (screen coordinates); with `defaultWhenEmpty` a default when the
  // frame keeps none.
  virtual BOOL GetSessionWindowRect(RECT& rect, BOOL defaultWhenEmpty) = 0;
  // The script tools' argument block built from the frame's current arguments; empty when the frame has
  // none.
  virtual CString GetCurrentArgsListForKEPL() = 0;

  // --- The restricted file chooser and the fields that take drops ---

  // Shows the workplace's file chooser, in which nothing can be renamed, deleted or created (mode 0 open,
  // 1 select, 2 save, 3 import, 4 export; an empty title is the mode's own; `filter` as "text|*.x|...||"),
  // in the bar's colours and font and owned by `owner` (null: the frame). With `pictureFolderOnly` the user
  // cannot leave the logged-in application's picture folder, the only one displays open from (a name that
  // leads out is refused with the picture-folder message). IDOK with the chosen path in `path`; IDCANCEL
  // with `path` unchanged.
  virtual INT_PTR ShowSpecialFileDlg(const CString& folder, int mode, const CString& title, const CString& fileName,
                                     const CString& filter, BOOL pictureFolderOnly, CWnd* owner,
                                     CString& path) = 0;
  // Closes the chooser that is open (it answers IDCANCEL); nothing when none is.
  virtual void CloseSpecialFileDlg() = 0;
  // The chooser's filter of all files.
  virtual CString GetAllFilesFilter() = 0;
  // A drop target registered on `dialog`: a dropped file's path or dropped text replaces the text of the
  // dialog's path field (edit 1023 where it has one). The registration lasts as long as the returned object;
  // null when `dialog` has no window.
  virtual std::unique_ptr<COleDropTarget> RegisterEditDropTarget(CWnd& dialog) = 0;

  // --- Notice dialogs ---

  // Runs the display-version upgrade notice modally; TRUE when it closed with OK, `dontShowAgain` then holds
  // its check box state (else it is left alone).
  virtual BOOL RunPDVersionUpgradeDialog(const CString& title, const CString& text, BOOL& dontShowAgain) = 0;

  // --- Language, window title and the views' keyboard shortcuts ---

  // Hands the user-interface language and country to the frame's directory-tree menus.
  virtual void SetFSMenuLanguage(const CString& language, const CString& country) = 0;

  // The frame commands the views' keyboard shortcuts run, each named after the frame's handler.
  enum FrameCommand {
    kShowTheLoginDialog, kShowTheShortCutKeysDialog, kOnToolsReset, kOnResetSetToolbarsFromDefaultLayout,
    kOnViewScrollBars, kOnViewStatusBar, kShowHideViewInfoToolbar, kShowHideMenuBar, kOnViewZoomToSelection,
    kOnViewMousePanning, kOnViewSelectSelection,
    // Leaves full screen (SetFullScreen with off); empties the record of the bar menu item entered last.
    kSetFullScreenOff, kClearEnteredMenuItem,
    kOnTrendsResetZoom, kOnMeasReportsResetZoom, kOnAlarmlisttemplate1ChangePresMode,
    kOnAlarmlisttemplate2ChangePresMode, kOnEventlistChangePresMode, kOnTrendsChangeUpdateMode,
    kOnMeasReportsChangeUpdateMode, kOnBlockinglistGotoBeginning, kOnTrendsMenuFirstPeriod,
    kOnMeasReportsGotoFirstPeriod, kOnUallistGotoBeginning, kOnAlarmlisttemplateLatestalarm,
    kOnEventlistGotoLastevent, kOnBlockinglistGotoEnd, kOnTrendsMenuLastPeriod, kOnMeasReportsGotoLastPeriod,
    kOnUallistGotoEnd, kOnEventlistGotoPreviousEventSet, kOnTrendsMenuPrevPeriod, kOnMeasReportsGotoPrevPeriod,
    kOnEventlistGotoNextEventSet, kOnTrendsMenuNextPeriod, kOnMeasReportsGotoNextPeriod,
    kOnAlarmlisttemplate2Reset, kOnBlockinglistRefresh, kOnTrendsRefresh, kOnMeasReportsRefresh,
    kOnUallistRefresh,
    kFrameCommandCount
  };
  // Runs the frame's handler of the command as its menu item does.
  virtual void RunFrameCommand(FrameCommand command) = 0;
  // The handler's name ("OnTrendsRefresh"); empty for a value that is no command.
  static const char16_t* FrameCommandName(FrameCommand command);
};
