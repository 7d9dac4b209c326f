#pragma once
// CMainFrame: the single main window of the workplace. Its layout-handling base carries the bar and the
// objects that work on the frame's behalf; its member functions live in files named after their area, each
// in the folder of its subsystem. User-interface thread only.
//
// Every folder's library links only the floors beneath it, so the frame's parts on the floors below reach
// its parts above (the login, the custom commands, the lists, the menu and toolbar commands) through its
// table of virtual functions: a member whose body lives above the floor of a caller is virtual. That table,
// the constructor, the message map and the command table's rows name every floor's members and live on the
// top one (frame_commands/MainFrameRouting.cpp, frame_commands/FrameCommandTable.cpp).

#include "services/FrameServices.h"
#include "foundation/IniFileHandle.h"
#include "frame/AutoZoomLoader.h"
#include "frame/FrameCommandTable.h"
#include "frame/GesturesHandler.h"
#include "frame/MessageWorkers.h"
#include "frame/ViewHistory.h"
#include "layout/LayoutHandling.h"
#include "layout/LocalizeModel.h"
#include "platform/time/Clock.h"
#include "platform/ui/FrameWnd.h"
#include "protocol/ListCommandIds.h"
#include "protocol/TrendCommandIds.h"
#include "protocol/WindowMessages.h"
#include "view/AttributePair.h"

#include <array>
#include <deque>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class CAorHandlingDlg;
class CAuthorize;
class CCmdLine;
class CCorvaneApp;
class CDialog;
class CDispArgs;
class CDisplayShortcuts;
class CMeasControl;
class CEventSink;
class CFileSysUtils;
class CFSMenu;
class CLocalizeDlg;
class CFontModifierDialog;
class CMenuLoginDlg;
class CNotifyMsgDlg2;
class CSearchProcessGraphics;
class CZoomHandling;
class CBusbarColoringSettings;
struct CHOOSEFONT;
class CCorvaneView;
class SelectWindow;

class CMainFrame : public CFrameWnd, public CLayoutHandling, public CFrameServices {
 public:
  CMainFrame();
  ~CMainFrame() override;

  // --- Frame services for the application (MainFrameCreateSteps.cpp) ---
  // The application reaches the frame through CFrameServices; these answer with the frame's own objects.
  BOOL CheckSavingLayoutMutexUnLocked() override { return CActBarHelper::CheckSavingLayoutMutexUnLocked(); }
  void ReleaseSavingLayoutMutex(BOOL count) override { CActBarHelper::ReleaseSavingLayoutMutex(count); }
  // The bar's text and back colours and its font (kept by the frame; null when the bar has none).
  const CFont* GetDlgColorsAndFont(COLORREF& textColor, COLORREF& backColor) override;
  BOOL GetDlgSelectionColorAndFont(COLORREF& selectionColor, CString& faceName, int& charSet, int& size) override;
  // The restricted file chooser and the drop target of the path fields (custom_commands/MainFrameFileChooser.cpp).
  INT_PTR ShowSpecialFileDlg(const CString& folder, int mode, const CString& title, const CString& fileName,
                             const CString& filter, BOOL pictureFolderOnly, CWnd* owner, CString& path) override;
  void CloseSpecialFileDlg() override;
  CString GetAllFilesFilter() override;
  std::unique_ptr<COleDropTarget> RegisterEditDropTarget(CWnd& dialog) override;
  void CheckActbarItem(LONG toolId, BOOL check) override { m_actbarUtils.CheckActbarItem(toolId, check); }
  void EnableActbarItem(LONG toolId, BOOL enable, BOOL checkRights) override {
    m_actbarUtils.EnableActbarItem(toolId, enable, checkRights);
  }
  BOOL IsActbarItemEnabled(LONG toolId) override;
  // The directory-tree menus take the language's localized sub-folders.
  void SetFSMenuLanguage(const CString& language, const CString& country) override;
  // The shown view's zoom reset: the whole process display; the trend and report views' own reset.
  void OnViewZoomReset() override;
  // The document's retry after a failed display load: the window is blocked and disabled, and timer 1560
  // (1000 ms) re-enables it and opens the delayed start display again (when one is still kept).
  void ScheduleDelayedStartDisplay() override;
  void SelectProcessDisplayComboboxFileName(const CString& file) override {
    m_actbarUtils.SelectProcessDisplayComboboxFileName(file);
  }

  // Frame services.
  void HideZoomAreaDialog() override;
  void UpdateViewInfoFields(int kind, int first, int second, int third, int fourth) override;
  void OnReportsTrends() override;
  void OnReportsMeasurementReports() override;
  void TrendsToPanMode(BOOL toggle) override;
  void TrendsToZoomMode(BOOL toggle) override;
  void TrendsToSelectMode(BOOL toggle) override;
  void TrendsToNoneMode(BOOL toggle) override;
  void MeasReportsToPanMode(BOOL toggle) override;
  void MeasReportsToZoomMode(BOOL toggle) override;
  void MeasReportsToSelectMode(BOOL toggle) override;
  void MeasReportsToNoneMode(BOOL toggle) override;
  int TrendsEnableUpdatingModeHelper(BOOL guard) override;
  int TrendsEnableFrozenModeHelper(BOOL guard) override;
  int MeasReportsEnableUpdatingModeHelper(BOOL guard) override;
  int MeasReportsEnableFrozenModeHelper(BOOL guard) override;
  CString GetCurrentArgsListForKEPL() override;

  // Commands reach the active view first, then the frame's command table
  // (frame_commands/FrameCommandTable.cpp), then the frame's message map and the application
  // (frame_commands/MainFrameRouting.cpp).
  BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) override;
  const CCommandTable& GetCommandTable() const { return m_commandTable; }

  // Blocks every further file write of the frame: its settings access, that access's file operations and
  // the layout saves. Set when the user lacks file rights (the program then ends) and by the logout event.
  void SetWritesBlocked(int blocked);
  BOOL GetWritesBlockedRequest() const { return m_writesBlockedRequest; }

  // The main frame of the process (the first one made while none lived); null while there is none.
  static CMainFrame* GetMainFrame() { return s_mainFrame; }
  // The frame whose window `window` is; null when it is no living frame. The floors below find the frame
  // this way: its type information is made with its table of virtual functions, on the top floor.
  static CMainFrame* FromWindow(const CWnd* window) {
    for (CMainFrame* frame : s_livingFrames) {
      if (static_cast<const CWnd*>(frame) == window) return frame;
    }
    return nullptr;
  }

  // --- Frame object, creation, settings and window placement ---

  // The check of the installed bar's version at the frame's creation: FALSE, after the stop message, when
  // the bar is older than required; the frame then ends the program (m_bExitAfterVersionCheck records it).
  BOOL CheckActBarVersionAtCreation();

  // Session and window placement (MainFramePlacement.cpp). The values live in the settings file that
  // CFilePathGen::GetIniFileFullPathFileName names (the logged-in user's, else the global default file);
  // without that file nothing is read or written. A session exists while a user is logged in and the command
  // line named one (-session:name): it keeps its values in the section "SESSION__<name>", the placement
  // otherwise lives in "WINDOW_POSITION". Keys, decimal texts ("NONE" or absent counts as empty):
  // "LeftCoord", "TopCoord", "RightCoord", "BottomCoord" (the normal rectangle in screen pixels) and
  // "ShowCmd"; a session adds "Name", "Display", "Preconfiguration", "AdditionalInfo1" and "AdditionalInfo2".
  // `lock` holds "mtxWriteIniFile" around the work.
  static constexpr const char16_t* kWindowPositionSection = u"WINDOW_POSITION";
  // The named session's section; empty when no session exists.
  CString GetSessionSectionName() const;
  // TRUE when a session exists and its section holds all five placement keys.
  BOOL CheckSessionInfoWindowPlacements(BOOL lock);
  // Applies the stored placement: the session's when complete, else "WINDOW_POSITION". A missing value, an
  // all-zero rectangle or one that does not fit the virtual screen gives the default placement. Nothing is
  // done while an anonymous session takes over at logout, nor (unless ignoreGeometry) when the command line
  // gives the window geometry. Returns the show command in force (1 when nothing was restored).
  int GetWindowPlacementsInfo(BOOL ignoreGeometry);
  // 80 % of the primary screen's width and height, centred and shown.
  void DoTheDefaultWindowPlacement();
  // Writes the window's normal rectangle and show command. Returns the settings file written to; empty when
  // nothing was written (inside a parent window, no settings file, a read-only file that stays read-only).
  CString SaveWindowPlacementsInfo(BOOL lock);
  // The session's view (display macro, preconfiguration or display file, visible world rectangle) and the
  // placement, then the file goes to the base system for shadowing. Nothing without a session. Also the
  // handler of WM_USER+0x4F.
  void SaveSessionInfo(BOOL lock);
  // The stored session view: "PROCESS_GRAPHICS" with the display file and its rectangle (x1..y2, -1 when
  // none), or a list keyword with its preconfiguration. With compose the display output becomes the text
  // that opens it ("<file> -ll:x1,y1 -ur:x2,y2" or "<keyword> <preconfiguration>"). FALSE without a session.
  BOOL GetSessionInfo(CString& display, CString& argument, LONG& x1, LONG& y1, LONG& x2, LONG& y2, BOOL compose,
                      BOOL lock);
  // Applies the command line's -display geometry (offset by the -parent window's position) and shows the
  // window. FALSE, doing nothing, without a complete geometry or when a complete session placement exists.
  BOOL DoTheScreenSetting();
  // The normal rectangle becomes (x, y, x + width, y + height), maximized when the size is within 9 pixels of
  // the primary screen's. Nothing when all four are 0.
  void ApplyDisplayGeometry(int x, int y, int width, int height);
  // The rectangle handed to started tools: the window's, or while minimized the stored one (logged in only);
  // with defaultWhenEmpty an empty result becomes (100, 100, 200, 200).
  BOOL GetSessionWindowRect(RECT& rect, BOOL defaultWhenEmpty) override;
  // Bits per pixel of the frame's display; -1 without a device context.
  int GetScreenColorDepth();

  // Settings applied by the frame and start-up actions (MainFrameSettings.cpp).
  // The settings pass: makes sure the settings file exists and is current, merges the update files, reads
  // every setting and decides the start view: a list keyword (with its preconfiguration) in startView, or a
  // display file in startDisplayPath. At the first creation (no view slots yet) and without a user layout
  // file name it takes the configured start display only; later, after a login, the saved session and the
  // pending start display or view win over it. With busbar the busbar colouring settings follow. TRUE when
  // the settings were read.
  BOOL DoIniStuff(BOOL busbar, CString& startDisplayPath, CString& startView);
  // Takes over the session and inactivity limits of the logged-in session (0 = off).
  void HandleSessionTimeouts();
  // -updateicons / -refreshcat: saves the built-in layout, with its icons updated or its categories
  // refreshed, into a time-stamped file of the configuration folder and says so. TRUE when asked for (the
  // creation then fails, so that the program ends).
  BOOL CheckStartupActions();
  // Fills the splash dialog; with -version shows it and returns TRUE (the program then ends).
  BOOL ShowStartupSplashDlg();
  // The question whether the logged-in user's layout is to be reset to the restructured menus (62274), asked
  // once per layout: the answer is marked in the layout. TRUE when the user chose the reset.
  BOOL AskLayoutUpdateQuestion(BOOL layoutLoaded);

  // Layout save and reload (MainFrameLayoutReload.cpp).
  // Saves the user's layout and changes, then loads by kind: 1 the changes file, 2 the user layout file, 3 the
  // user changes, else nothing; then the bar tools are cached again. The clock, the blinking and alarm
  // indicator handlers are held off meanwhile; channels disabled before stay disabled. FALSE when the layout
  // or the changes could not be written; nothing is loaded then, so that the bar keeps the user's changes.
  BOOL SaveAndReloadLayout(int kind, BOOL recalc);
  // The whole layout-saving step of the layout commands: placement, view configuration, layout save and
  // reload, backups, menus, shadowing and, with confirm, message 316; with confirm or tellFailure, when
  // something was not written, the layout's failure (string 201, unless the failed save told it) and the box
  // naming the settings not saved instead. TRUE when everything was written (a command tells its own success
  // only then).
  BOOL OnToolsSaveLayoutHelper(BOOL confirm, BOOL backup, BOOL shadow, BOOL savePlacement, BOOL saveViewConfig,
                               int kind, BOOL rebuildMenus, BOOL tellFailure = FALSE);

  // Frame values of the frame object.
  // Kept by the start-up paths until the settings are applied after login: the display file or list keyword
  // of the command line and the view kind of a list start view (-1: none).
  CString m_sPendingStartDisplay;
  // The start display the settings pass chose for the logged-in user; the layout load hands it on as the
  // delayed start display.
  CString m_sUserStartDisplay;
  int m_iPendingStartViewKind = -1;
  // While set, the status-bar clock and countdown, the blinking handlers' tools and the alarm-indicator
  // enabling are left alone (a layout reload runs).
  BOOL m_bClockBlocked = FALSE;
  BOOL m_bToolsBlocked = FALSE;
  BOOL m_bEnablingBlocked = FALSE;
  // Written by the login code: the cached answers whether the application is valid and configured (-1001:
  // not asked), the alarm-acknowledge permission (-1: not asked) and the list-communication call-back period.
  int m_iAppValidAnswer = -1001;
  int m_iAppConfiguredAnswer = -1001;
  int m_iAlarmAckPermission = -1;
  int m_iListCommCallBackPeriod = 1000;
  // Values of the tool dialogs and menus that the object clicks and the tool launcher use: the tool-dialog
  // time-out and offsets follow section CONTROL at every settings pass (DoIniStuff); the menu switches keep
  // their values (no setting names them); the view sets and clears the object-menu flags.
  int m_controlDlgTimeOut = 0;
  int m_controlDlgOffsetX = 0;
  int m_controlDlgOffsetY = 0;
  BOOL m_hideEmptyMenus = FALSE;
  int m_menuLanguageFolderMode = 0;
  BOOL m_objectContextMenuOpen = FALSE;
  BOOL m_menuHoldsObjectItems = FALSE;
  BOOL m_openingFromObjectClick = FALSE;

  // --- View configuration of the bar: hiding, enabling and tool states per view ---

  // Shows the current view's toolbars and hides the other views' ones, by the application's current view
  // kind and the alarm list's template or the trend and report views' mode.
  void DoViewConfigTheHiding();

  // --- Layout sequence: start-up copy, migration, custom displays band, localization, icons, menus ---

  // The frame's creation and layout sequence: at the window's creation (1, 0, 1, 0, 1), after login and
  // logout (mode 1), for a reset to the saved layout (2, which also restores the toolbar settings) and after
  // restoring one band (0: the user's files are neither copied nor loaded). In order: the file rights (none:
  // writes blocked, 62054, the program ends), the version dialog at the first creation, the bar and its
  // version, the view slots and custom displays, the bar's members by login, -updateicons/-refreshcat, the
  // default layout, the window placement and the -parent owner, then under "mtxHandleLayout" the layout
  // files, the settings, migration, custom displays band, tool cache, start display, icons, localization,
  // saving and shadowing (-touch instead rewrites the files and ends with 0), the additional initialisation,
  // the synchronisation with the published layouts and the view configuration. After the mutex is given
  // back: the synchronisation's report, the layout question (62274, once per layout), colours, full screen,
  // the delayed start display, the session limits and the layout's status messages. The mutex is given back
  // on every way out, a dispatch exception included (187). 1 on success, 0 after the failure's message.
  int OnCVCreate(int layoutMode, int showWindow, int applySettings, int viewArgument, int firstCreation);
  // Whether the display shows full screen's arrangement: full-screen mode with its menu item checked.
  BOOL FullScreenArrangementShown();
  // Decides whether the user's layout file stays or is replaced by the default (or, with `backup`, the saved
  // "_backup") layout; while nobody is logged in the user paths are the configuration folder's "default_"
  // files. existed: the user layout was there; loaded: it is loaded and stays; status: its version status
  // (left alone when it was not there). FALSE only when the work failed with an exception.
  BOOL TB2FileCopy(BOOL loggedIn, int& existed, int& loaded, BOOL backup, LONG& status);
  // Fills the tool cache in its fixed order; FALSE at the first group that fails.
  BOOL InitializeActBarTools();
  // The blinking-notification tool cached again (FALSE when the layout has none), dark while nobody is
  // logged in.
  BOOL SetBlinkingNotif();
  // At a layout load: localizes a layout that is not yet localized, relocalizes one of another language,
  // rebuilds the tool categories once, and marks the layout. newLayoutLoaded: the user layout file existed.
  BOOL DoTheFileSpecificCheckings(BOOL newLayoutLoaded, BOOL& relocalized, BOOL& changed);
  // The creation step after the layout is in place: the start-hidden tool hidden, the list items disabled,
  // the product menu items, the bar's own texts, the message worker with its clock channel at the
  // "StatusbarUpdateRate" of "DAYFORMAT" (1000 ms when empty, "NONE", 0 or 10 characters or longer) and
  // the display's mouse mode. FALSE (layout not ready) when the list items could not be disabled.
  BOOL AdditionalOnCreateInit();
  // The clock channel's period by the settings' text (see AdditionalOnCreateInit).
  static int ClockPeriodFromSetting(const CString& value);
  // Steps of the frame's creation (MainFrameCreateSteps.cpp). File rights: the logged-in user's on the
  // application's par and picture folders, else on the global default settings file. Without them the
  // frame blocks its writes, says 62054 once and ends the program.
  BOOL CheckFileRightsForCreation();
  int EndCreationForMissingRights();
  // A file the creation wrote is missing: ends as above, but when a write there fails now for a reason in
  // the medium (a full disk, a quota, read-only) the system's text is told with the file's name instead.
  int EndCreationForUnwrittenFile(const CString& file);
  // The window placement of the creation: the command line's geometry or the saved placement.
  void PlaceWindowAtCreation(int showWindow, int firstCreation);
  // -parent: the given window becomes the owner when it is a live top-level window of the session.
  BOOL TakeParentWindowAsOwner();
  // The settings' start display or list keyword handed on after the layout is in place.
  void HandOnStartDisplay(const CString& startDisplay, const CString& listKeyword);
  // The bar's own members the creation sets (421, 414, 411, 241); a bar that refuses one is traced.
  void InvokeBarMember(DISPID id, WORD kind, LONG value);
  // -touch: the layout files written anew; the creation then ends (0).
  int TouchLayoutFiles();
  // Work of the frame commands and the list views that the creation calls.
  // Re-initialises menus, tool enabling and the current view after every load or customization of the bar,
  // then the current view's rights (lists/MainFrameViewSwitch.cpp).
  virtual void DoInitializationsForCurrentView(BOOL saveViewConfig, BOOL loggedIn, BOOL updateTitle,
                                               BOOL showNameInInfoField, BOOL notifyDisplayChanged,
                                               BOOL skipInfoFieldsUpdate, BOOL resetPreconfiguration);
  virtual void OnViewFullScreenOn();
  virtual void OnViewFullScreenOffHelper(int showWindow);
  // The icon size to the bar (property 398): "16x16" 0, "24x24" 1, "32x32" 2, exact text; an empty text takes
  // the icon-size setting; any other text changes nothing.
  virtual void UpdateIconSizeToActBar(const CString& size);
  virtual void ApplyZoomToSelectionMode(int flag);
  virtual void ApplyMousePanningMode(int flag);
  // Relocalizes every band and tool in the current language.
  BOOL LocalizeCorvaneWithDifferentLang();
  // The language the layout is localized to: the program's language, "EN" when no language library of it
  // is loaded.
  CString GetLayoutLanguage();
  // How often the layout sequence synchronised the user layout with the published layouts (logged in,
  // layout files loaded); a non-empty report is shown as information once the layout mutex is free.
  int GetSyncToUserLayoutCalls() const { return m_iSyncToUserLayoutCalls; }
  // What the last layout sequence found and did.
  struct LayoutSequenceRecord {
    int existed = 0;
    int loaded = 0;
    LONG copyStatus = 0;       // TB2FileCopy's version status of the user layout
    LONG migrationStatus = 0;  // the migration's version status
    BOOL migrated = FALSE;     // the migration changed the layout
    BOOL iconsApplied = FALSE; // the icons of every tool were applied
    BOOL relocalized = FALSE;
    BOOL saved = FALSE;        // the layout was saved
  };
  const LayoutSequenceRecord& GetLayoutSequenceRecord() const { return m_layoutSequence; }
  // The client area leaves the placement of its children to the bar, which lays out itself and the view.
  QWidget* CreateWidgetForCreate(QWidget* parentWidget) override;



  // --- Project, application and user layouts; user items; localization dialogs ---

  // Brings the user's bar in step with the project and application layouts and carries the user's own bands
  // over; saves the layout when either changed it and applies the captions of the user's items again when
  // that, or a language other than the one the layout was localized to, asks for it. `report` gets what
  // changed, in lines for the user (empty when nothing did). TRUE when the project or application layout
  // changed the user's bar.
  BOOL SyncToUserLayout(CString& report);

  // The Localize dialogs of the user's items, opened from the customization popup: names (and for custom
  // commands tooltips) per language and a definition of the user's own; only what changed is stored, and the
  // bar and frame show the new texts. A null tool does nothing.
  void LocalizeCustCmd(LPDISPATCH tool);
  void LocalizeCustToolbar(LPDISPATCH tool);
  void LocalizeCustomNote(LPDISPATCH tool);
  // The list display of the active view.
  void LocalizeList();
  // With a tool of the application pictures toolbar, the display file named like the tool in the
  // application's picture folder (a tool name that is no plain file name is refused with a message); without
  // a tool, the display shown.
  void LocalizePicture(LPDISPATCH tool);
  // Runs the Localize dialog of the handlers above; DoModal unless a test puts its own in.
  std::function<INT_PTR(CLocalizeDlg&)> m_runLocalizeDialog;

  // The name of the display shown, and of the current list view, returned and, when asked, written into
  // the view's name field (lists/MainFrameViewInfoFields.cpp).
  CString ShowTheFileNameInInfoField(BOOL localized, BOOL showIt) override;
  CString ShowTheListNameInInfoField(int viewKind, int variant, BOOL showIt) override;
  // The view history's caption of the entry `displayName` (empty: the current view) becomes `title` (empty:
  // its default); FALSE when the history holds no such entry. Virtual so that tests can watch it.
  virtual BOOL UpdateViewArrInfo(const CString& title, const CString& displayName);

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
  // The login handler reports the base system connected.
  BOOL BaseSystemConnected();
  BarToolIdRanges m_barToolIdRanges;

  // The blinking-info tool by the list communication object's alarm state (MainFramePostedMessages.cpp):
  // (0, x, x) asks the state and blinks for 2; (1, 1, x) blinks; otherwise the tool is on for state 1 and
  // off for any other. With force 0 nothing happens while the tool is hidden.
  void BlinkingAlarmHelper(BOOL flag1, BOOL flag2, BOOL force);
  // The alarm row refreshed (MainFrameAlarmRow.cpp): 0 automatically, 1 filled anew.
  void RefreshAlarmRow(int direction);
  // The band-close guard's timer only ends itself (MainFrameBandEvents.cpp).
  void OnBandCloseTimer();
  // The list views' preconfiguration queries (virtual, so that tests can answer).
  virtual void GetListPreconfs(const CString& listKind, std::vector<CString>& appNames,
                               std::vector<CString>& userNames);
  virtual void GetTrendsPreconfs(std::vector<CString>& appNames, std::vector<CString>& userNames);
  virtual std::vector<CString> GetMeasReportStructuredPreconfs(std::vector<CString>& appCaptions,
                                                               std::vector<CString>& appGroups,
                                                               std::vector<CString>& appNames,
                                                               std::vector<CString>& userCaptions,
                                                               std::vector<CString>& userGroups,
                                                               std::vector<CString>& userNames);

  // Frame state the band events keep for others: the menu bar's visibility as last seen (read when the bar
  // tools are initialised again), the name of the menu item last entered (set and emptied by the bar's
  // menu-item events), the blinking-alarm state, and the view's object-context-menu flag (set by the view
  // while its context menu is shown).
  BOOL m_bMenuBarVisible = TRUE;
  CString m_sMenuItemEntered;
  int m_blinkingAlarmState[3] = {};

  // --- Message dispatch: window procedure, registered and private messages, timers, worker, exit ---

  // Private frame messages handled in the window procedure (no map entry) and by this area's map entries.
  // Posters in this process use the same numbers; other processes cannot send them (only registered
  // messages cross between processes).
  static constexpr UINT kFindZoomMsg = wm::kFindZoom;            // wParam BSTR "x1,y1,x2,y2", freed here
  static constexpr UINT kFindResetMsg = wm::kFindReset;
  static constexpr UINT kPicMenuRebuildMsg = wm::kPicSpecificMenuRebuild;
  static constexpr UINT kLogoutEventExitMsg = wm::kLogoutEventExit;     // lParam logout reason; once per process
  static constexpr UINT kVisibilityStoredMsg = wm::kVisibilityStored;
  static constexpr UINT kVisibilityFillMsg = wm::kVisibilityFill;      // wParam BSTR user name or 0
  static constexpr UINT kVisibilityOkMsg = wm::kVisibilityOk;
  static constexpr UINT kFindMovedMsg = wm::kFindMoved;
  static constexpr UINT kCreateFolderMsg = wm::kCreateFolder;        // wParam BSTR folder, freed here
  static constexpr UINT kDeleteFileMsg = wm::kDeleteFile;          // wParam BSTR file, freed here
  static constexpr UINT kLoginIconsUpdateMsg = wm::kLoginIconsUpdate;
  static constexpr UINT kDisplaySettingsChangedMsg = wm::kDisplaySettingsChanged;
  static constexpr UINT kLockIniFileWriteMsg = wm::kLockIniFileWrite;    // sent; 0 when the lock was not taken
  static constexpr UINT kUnlockIniFileWriteMsg = wm::kUnlockIniFileWrite;  // sent
  static constexpr UINT kLogoutNoticeClosedMsg = wm::kLogoutNoticeClosed;
  static constexpr UINT kSynchronizeIniMsg = wm::kSynchronizeIni;      // sent
  static constexpr UINT kSyncTimeMsg = wm::kSyncTime;            // wParam BSTR file, lParam BSTR section
  static constexpr UINT kShellOpenMsg = wm::kShellOpen;           // wParam BSTR path, lParam BSTR parameters
  static constexpr UINT kSaveSessionMsg = wm::kSaveSession;
  static constexpr UINT kSelectWindowOpenMsg = wm::kSelectWindowOpen;
  static constexpr UINT kSelectWindowRefreshMsg = wm::kSelectWindowRefresh;
  // How long a wheel step waits after a touch gesture, and the wheel-zoom and login-once timer periods.
  static constexpr DWORD kWheelAfterGestureMs = 1000;
  static constexpr UINT kWheelZoomDelayMs = 100;
  static constexpr UINT kLoginOnceInfoDelayMs = 200;
  // The code the program ends with when it ends itself.
  static constexpr int kExitCode = 18;

  // The window procedure: registered messages of other instances, the private codes above, six window
  // messages, the wait cursor and the idle detection, then the message map. Registered messages it does not
  // consume are posted on to the top-level windows this frame owns whose title holds the product name.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // Gestures go to the gesture handling while a user is logged in; the rest to the default procedure.
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // The posted and registered messages whose handlers open a box or dialog (kept while one waits).
  BOOL MessageOpensBox(UINT message, WPARAM wParam, LPARAM lParam) const override;

  // Long-running work wants the wait cursor until it ends its request.
  void BeginWaitCursorRequest();
  void EndWaitCursorRequest();

  // The program ends itself: tells the other instances, closes the modeless dialogs, ends the bar's
  // customization, stops the message worker (once), detaches the picture-specific menu, logs out when
  // asked, posts the quit message with code 18 and, when asked, destroys the window.
  void MakeApplicationWindowExit(BOOL destroyWindow, BOOL logOut);
  // Destroys the windows of the modeless dialogs that are open (the objects stay); those that act for the
  // user are ended first as a logout ends them.
  void DestroyDialogs();
  // Ends the modeless windows that act for the logged-in user, with what they hold unapplied: the
  // area-of-responsibility request (unanswered), Find, the zoom-area dialog and the busbar colouring sheet
  // (as its Cancel does). Every logout and the logged-out state come here, and the exit does too. The login
  // dialog and the Select Window dialog serve whoever is at the window and stay.
  void CloseSessionDialogs();
  // One of them: the zoom-area dialog back to its first state and its window destroyed.
  void CloseZoomAreaDialog();
  BOOL IsExiting() const { return m_exiting; }

  // The message worker. StartMessageWorker (frame creation) starts it for this window and runs the clock
  // channel at the status-bar update rate, forced once.
  CMessageWorkers& GetMessageWorkers() { return m_messageWorkers; }
  void StartMessageWorker();

  // The frame timers 1554 to 1561: start (the id is kept while it runs), kill (and forget), running.
  UINT_PTR StartFrameTimer(UINT_PTR id, UINT elapseMs);
  void KillFrameTimer(UINT_PTR id);
  BOOL IsFrameTimerRunning(UINT_PTR id) const;

  // Makes the frame the handler of the delegated folder creation and file deletion of these file
  // utilities: each goes through the window procedure (WM_USER+0x28 / 0x29) to the base system's list
  // communication object, whose answer is the outcome.
  void ConnectFileChangeDelegate(CFileSysUtils& files);

  // The 35 bar events the frame sinks (control 555 only), in map order.
  using BarEventHandler = void (CMainFrame::*)(CDispArgs& args);
  struct BarEventEntry {
    DISPID event;
    BarEventHandler handler;
  };
  static constexpr int kBarEventCount = 35;
  static const BarEventEntry* GetBarEventSinkMap();
  // Connects the map to the main bar control (once it exists) / disconnects it.
  BOOL AdviseBarEvents();
  void UnadviseBarEvents();

  // The modeless Find dialog and the display visibility dialog's frame side (objects for the frame's life).
  CSearchProcessGraphics& GetFindDialog() { return *m_findDialog; }
  CDisplayShortcuts& GetDisplayShortcuts() { return *m_displayShortcuts; }

  // Frame state other areas set or read.
  int m_bFullScreen = 0;                  // the frame is in full screen
  int m_bBarCustomizing = 0;              // the user customizes the bar
  int m_displayShortcutsDefined = 0;      // display shortcut files found once: displays open only from them
  // 1 only while a layout reload runs for a logged-in user who delayed the automatic logout (the running
  // session countdown is kept); the logout clears it.
  BOOL m_keepSessionTimeoutsOnReload = FALSE;
  // The reset to the saved layout put a copy of it in place of the user's layout file (and deleted the other
  // files): the layout sequence's TB2FileCopy takes that file as a fresh copy.
  BOOL m_bLayoutFileCopiedByReset = FALSE;
  CString m_sDelayedStartDisplay;         // the display to load on timer 1560
  int m_iDelayedStartDisplayPending = 0;
  int m_iDelayedStartDisplayLoadRetry = 0;  // 1: timer 1560 repeats a failed load
  int m_iWindowBlocked = 0;               // the frame is disabled while a display load is pending
  int m_iLogoutEventHandling = 0;         // a logout event is being handled
  RECT m_findDialogRect{};                // last normal position of the Find dialog
  CString m_sLoginIconState;              // remembered state of the login-dependent icons
  // Touch gestures (frame/GesturesHandler.h); the wheel reads its gesture state.
  CGesturesHandler& GetGesturesHandler() { return m_gesturesHandler; }
  CGesturesHandler m_gesturesHandler;
  // Zooms the display by the gesture handler's pinch factor about the fingers' location (wParam: x low,
  // y high, screen pixels), then pans the world point under them back under them
  // (frame_commands/MainFrameGestures.cpp). 1 when dealt with or not applying, 0 when zoom and pan are not
  // allowed or the step is below 0.005.
  int HandleGesturesZooming(WPARAM wParam, LPARAM lParam);

  // WM_CREATE: the frame, the command line's window limits, no menu, the layout sequence (a failure ends
  // the program through MakeApplicationWindowExit), then "SkylProcessStarted" to every top-level window.
  int OnCreate(LPCREATESTRUCT cs);

  // Map handlers of this area.
  void OnTimer(UINT_PTR id);
  void OnDestroy();
  void OnDropFiles(HDROP drop);
  BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
  void OnSysCommand(UINT id, LPARAM lParam);
  void OnInitMenu(HMENU menu);
  void OnInitMenuPopup(HMENU popup, UINT index, BOOL sysMenu);
  void OnMoving(UINT side, LPRECT rect);
  void OnWindowPosChanging(WINDOWPOS* pos);
  void OnWindowPosChanged(WINDOWPOS* pos);
  void OnMove(int x, int y);
  void OnActivate(UINT state, CWnd* other, BOOL minimized);
  LRESULT LoginIconsUpdate(WPARAM wParam, LPARAM lParam);
  LRESULT WinDisplaySettingsChanged(WPARAM wParam, LPARAM lParam);
  // Takes "mtxWriteIniFile" for a dialog that writes settings: 1 when taken (the dialog sends
  // WM_USER+0x36 after its writes), 0 when not, and then nothing is held.
  LRESULT LockIniFileWrite(WPARAM wParam, LPARAM lParam);
  LRESULT UnlockIniFileWrite(WPARAM wParam, LPARAM lParam);
  LRESULT SynchronizeIniValues(WPARAM wParam, LPARAM lParam);

  // Work of later areas that this area's handlers and map entries call.
  // Posted-message handlers.
  LRESULT EABCommunicationCallbackFunc(WPARAM wParam, LPARAM lParam);
  LRESULT EABCommunicationCallbackFuncHelper(WPARAM wParam, LPARAM lParam);
  LRESULT OnListToolStatesMsg(WPARAM wParam, LPARAM lParam);
  LRESULT HandleLogoutEventMsg(WPARAM wParam, LPARAM lParam);
  LRESULT StatusbarTimeUpdateCallbackFunc(WPARAM wParam, LPARAM lParam);
  LRESULT ShortCutFilesShadowing(WPARAM wParam, LPARAM lParam);
  LRESULT LoadAutoZoomingVals(WPARAM wParam, LPARAM lParam);
  LRESULT PGVersionInfoMsg(WPARAM wParam, LPARAM lParam);
  // A display handed over by the distribution-management product: the session follows the handed-over
  // login (taken once, wiped after the login), then the display or list is shown.
  LRESULT OnActivateAppForLumen(WPARAM wParam, LPARAM lParam);
  // A hand-over never logs the session out: without a complete login it changes nothing; with one that carries
  // no password the login dialog offers it; with a password the session is replaced only once the base system
  // confirms the new login.
  BOOL FollowHandedOverLogin(CCorvaneApp& app, const CString& user, CString& password, const CString& application,
                             const CString& role, BOOL& offer);
  BOOL LoginForHandOver(CCorvaneApp& app, const CString& user, CString& password, const CString& application,
                        const CString& role);
  // FALSE when the window ended while a box of it waited: the caller does nothing more in it.
  BOOL ShowHandedOverDisplay(CCorvaneApp& app, const CString& text);
  // After the login the dialog offered with a hand-over: the display or list handed with it is shown and the
  // user's start display is not opened over it.
  void ShowDisplayOfOfferedLogin(const CString& text);
  // A list handed over while nobody is logged in is kept for the next login; TRUE when it was kept.
  BOOL KeepHandedListForLogin(CCorvaneApp& app, const CString& text);
  LRESULT OnEnableToolsFromStatesMsg(WPARAM wParam, LPARAM lParam);
  LRESULT OnProcessDisplayCycleRefresh(WPARAM wParam, LPARAM lParam);
  LRESULT OnShowMessageBox(WPARAM wParam, LPARAM lParam);
  LRESULT OnDialogCommand(WPARAM wParam, LPARAM lParam);
  // Area-of-responsibility requests (login/MainFrameAorRequests.cpp): the one request dialog, modeless, made
  // by OnAorRequestMsg, answered through OnAorRequestAnsweredMsg and closed by OnAorRequestCancelMsg when the
  // request was decided elsewhere. The oldest pending request is shown; the dialog counts the others.
  LRESULT OnAorRequestMsg(WPARAM wParam, LPARAM lParam);
  LRESULT OnAorRequestAnsweredMsg(WPARAM wParam, LPARAM lParam);
  // The distribution-management products for the frame's windows (login/MainFrameNetworkEditor.cpp): whether a
  // package is installed, and the network editor's items of an object's context menu.
  virtual BOOL IsLumenPackageInstalled(int kind);
  BOOL IsNetworkEditorInstalled();
  // Shows the object of that path in the network editor (locate number 500).
  virtual BOOL LocateObjectInNetworkEditor(const CString& objectPath);
  virtual BOOL AddNetworkEditorMenuItems(CFSMenu& menu, const CString& objectId, int locateNumber, POINT cursor,
                                         DWORD objectTypeFlag);
  LRESULT OnAorRequestCancelMsg(WPARAM wParam, LPARAM lParam);
  // Shows in the open request dialog how many requests wait besides its own.
  void ShowWaitingAorRequests();
  struct AorDlgDeleter {
    void operator()(CAorHandlingDlg* dialog) const;
  };
  std::unique_ptr<CAorHandlingDlg, AorDlgDeleter> m_pAorHandlingDlg;
  // Ends the open request dialog, if any, without an answer (its body lives beside the dialog).
  virtual void DestroyAorRequestDialog();

  // --- Posted messages, alarm indicators, the alarm row, list callbacks, locating
  //     (MainFramePostedMessages.cpp, MainFrameAlarmInds.cpp, MainFrameAlarmRow.cpp, MainFrameLocate.cpp,
  //     MainFrameListParent.cpp) ---

  // The base-system connection is gone: string 163, the session ended when one was running, the logged-out
  // menus and the login dialog.
  void CommunicationNotAvailableHelper();
  // The alarm-row tool (100) or the blinking tool (101) visible; while the user is idle the bar is asked once.
  BOOL IsAlarmToolVisible(int which);
  // The alarm-indicator tools and their signals and states, index by index (client handle i + 1).
  struct AlarmIndsInfo {
    std::vector<CActBarTool> AlarmIndsTools;
    std::vector<CString> AlarmInds;
    std::vector<int> AlarmIndsStatus;
  };
  AlarmIndsInfo m_AlarmIndsInfo;
  // The signal names of every indicator tool, in bar order ("[APPNR]" filled in with the number); with
  // markBad each indicator's tooltip gets the bad mark.
  std::vector<CString> GetAllTheUsedAlarmInds(const CString& appNumber, BOOL markBad);
  // The indicator tools, in the same order (each holds one reference).
  std::vector<CActBarTool> GetAllTheUsedAlarmIndDisps(const CString& appNumber);
  void CollectAlarmIndTool(LPDISPATCH band, const CString& appNumber, BOOL markBad, std::vector<CActBarTool>* tools,
                           std::vector<CString>& names);
  // The signal name an indicator tool's text names ("CMD:" holding "*PROG5_" + signal + ";"); empty when
  // the tool is no indicator.
  static CString GetAlarmIndSignalName(const CString& toolText, const CString& appNumber);
  // Starts over after the bar's tools changed: every indicator bad until its first value, signals imported.
  void SyncAlarmIndsVectors();
  // New values from the signal connector (client handles and values of equal length).
  void UpdateAlarmInds(const std::vector<LONG>& handles, const std::vector<LONG>& values) override;
  // The tooltip's "(GOOD)" or "(BAD)" mark, one blank before it.
  void SetAlarmIndQualityMark(CActBarTool& tool, BOOL good);
  static CString AlarmIndQualityMarked(const CString& tooltip, BOOL good, BOOL& appended);

  // The alarm row. Direction 0: an automatic refresh (only marked pending while the user holds the list);
  // 1: filled anew with the configured "AlarmCount".
  void SetAlarmRowInfo(int direction);
  BOOL ReadAlarmRowRecords(int& rowCount);
  BOOL FillAlarmRowRecords();
  void ShowAlarmRowTexts(int rowCount);
  // Command 32906: asks, then acknowledges the selected row.
  void OnAlarmRowBtnAcked();
  void AlarmRowOkBtnPushed(const CString& rowText);
  // Command 39988.
  void OnAlarmRowHelpBtnPushed();
  CString GetAlarmRowTextFromABTool();
  void CloneTheAlarmRowStruct();
  void EmptyCloneAlarmRowStruct();
  // The rows shown: alarm state, logical name, index, time, object identification, object text, row text.
  struct AlarmRowRecords {
    std::vector<CString> al, ln, ix, yt, oi, tx, rows;
    void Clear() { *this = AlarmRowRecords(); }
    BOOL AllFilled() const {
      return !al.empty() && !ln.empty() && !ix.empty() && !yt.empty() && !oi.empty() && !tx.empty() && !rows.empty();
    }
  };
  AlarmRowRecords m_alarmRow;
  AlarmRowRecords m_alarmRowClone;
  // The reply of the list communication object and its seven columns.
  COleVariant m_alarmRowReply;
  COleVariant m_alarmRowColumns[7];
  // Set by the bar's handlers while the user works with the alarm row's list; a refresh meanwhile is pending.
  BOOL m_bAlarmRowHold = FALSE;
  BOOL m_bAlarmRowPending = FALSE;
  int m_iAlarmRowDirection = 0;

  // Locating objects by logical name and index (the "LN:IX" of the base system).
  void LocateLNIXObject(const CString& objectId, const CString& logicalName, const CString& index, BOOL showDialog);
  void LocateLNIXObjectCmdLine(const CString& objectId, const CString& logicalName, const CString& index,
                               BOOL reportMissing) override;
  CString GetLocateDisplayName(const CString& objectId, const CString& logicalName, const CString& index,
                               BOOL checkEmbedded, CString& embeddedDisplay);
  void GetLocateDisplayNames(const CString& logicalName, std::vector<CString>& names);
  BOOL GetLNIXObjectBounds(const CString& name, LONG& llx, LONG& lly, LONG& urx, LONG& ury);
  void ShowLNIXObjectNotFound(const CString& objectId, const CString& logicalName, const CString& index);
  // Base-system names only: letters, digits, "_", "." and "-" (they go into script expressions).
  static BOOL IsBaseSystemName(const CString& text);
  // Chooses one of several displays (dialog 290, run as a notice dialog); TRUE with the choice after OK.
  BOOL ChooseLocateDisplay(const std::vector<CString>& names, CString& chosen);
  // The locate highlight rectangles of the last location.
  std::vector<COleDispatchDriver> m_highlightObjects;

  // List-control parent callbacks (the list, trend and report controls call them through the frame's
  // parent object, GetListControlParent()).
  IDispatch* GetEABListComm();
  void LocateObjectInTeldis(const CString& objectId, const CString& logicalName, const CString& index);
  void LocateObjectInSkylet(const CString& objectId, const CString& logicalName, const CString& index);
  void GetColorNamesAndValues(VARIANT* names, VARIANT* values);
  void LocateObjectInSkyletInNewWindow(const CString& objectId, const CString& logicalName, const CString& index);
  void FilterSelected(int viewKind, int filter, int count);
  void ShowListHelp(int unused);
  void EventListModeChanged(int mode, int count);
  void EventSelected(int selected);
  void EventNavigationChanged(int flag);
  void EventStatusTextsNotification(const CString& text);
  void AlarmListModeChanged(int mode, int count);
  void AlarmSelected(int first, int second);
  void AlarmAckStatusChanged(int all, int page);
  void AlarmStatusTextsNotification(int first, int second);
  void BlockingSelected(int value);
  void EnableBlockingNavigation(int flag);
  void EnableUalNavigation(int flag);
  void PreconfigurationChanged();
  // The frame's parent object for the list controls (borrowed; made on first use, detached from the frame
  // and released when the window goes).
  IDispatch* GetListControlParent();
  void ReleaseListControlParent();
  IDispatch* m_listControlParent = nullptr;
  // List commands (lists/MainFrameListCommands.cpp). Every handler guards itself: the list-command guard
  // (which shows its own box), the control's window, then one call on the control; callers test nothing.
#define CORVANE_DECLARE_LIST_COMMAND(handler, list, kind, dispid, extra, id1, twin1, id2, twin2) void handler();
  CORVANE_LIST_COMMANDS(CORVANE_DECLARE_LIST_COMMAND)
#undef CORVANE_DECLARE_LIST_COMMAND
  // TRUE when list commands may run (a user logged in to an application); otherwise the application has
  // shown why.
  BOOL CanExecuteListCommandHelper();
  // The update-mode routines: the mode tools brought in line with the mode the control reported. FALSE only
  // when checkGuard is set and the guard refuses.
  virtual BOOL OnEventlistUpdatingmodeHelper(BOOL checkGuard);
  virtual BOOL OnEventlistFrozenmodeHelper(BOOL checkGuard);
  virtual BOOL OnAlarmlisttemplate1UpdatingmodeHelper(BOOL checkGuard);
  virtual BOOL OnAlarmlisttemplate1FrozenmodeHelper(BOOL checkGuard);
  virtual BOOL OnAlarmlisttemplate2UpdatingmodeHelper(BOOL checkGuard);
  virtual BOOL OnAlarmlisttemplate2FrozenmodeHelper(BOOL checkGuard);
  // The selective-blocking state the tools show, pushed to the blocking list, which is then activated.
  void OnBlockinglistSetSelectiveblocking();
  // The guarded reset to the empty preconfiguration: save-view-configuration, information-field, title and
  // report-and-history flags.
  void OnBlockinglistResetFilterHelper(BOOL saveViewConfig, BOOL showNameInInfoField, BOOL updateTitle,
                                       BOOL notifyDisplayChanged);
  void OnUallistResetFilterHelper(BOOL saveViewConfig, BOOL showNameInInfoField, BOOL updateTitle,
                                  BOOL notifyDisplayChanged);
  // One row of the list-command table and the handler that runs it.
  struct ListCommandRow;
  void RunListCommandRow(const ListCommandRow& row);
  // The update mode of a list with one (0 alarm template 1, 1 template 2, 2 event list): frozen or updating.
  void RunUpdateModeCommand(int list, const char16_t* caller);
  BOOL RunUpdateModeRoutine(int list, BOOL updating, BOOL checkGuard);
  // A display option's Yes (show 1), No (0) or Toggle (-1) by its row of the display options.
  void RunDisplayOptionCommand(int option, int show, const char16_t* caller);
  // A display option as a list's set-up applies it: the remembered value, else the tools' check mark, else
  // hidden; the tools follow a remembered value (lists/MainFrameListCommands.cpp).
  void SetUpDisplayOption(int option);

  // View information fields (lists/MainFrameViewInfoFields.cpp). Mode 0 hides the four fields, 1 filter,
  // 2 updating or frozen, 3 alarm counts, 4 scroll order, 5 default colours, 6 restore the saved fields,
  // 7 save them, 8 clear the saved copies; nothing while nobody is logged in.
  void ShowViewInfoField(CActBarTool& tool, BOOL show, const CString& text, COLORREF colour);
  // The default colour of the fields: the bar's back colour made lighter.
  COLORREF DefaultViewInfoFieldColour();
  CString m_savedViewInfoTexts[4];
  COLORREF m_savedViewInfoColors[4] = {0, 0, 0, 0};
  // Set while the view switch has turned the alarm or the event list's updating off.
  BOOL m_alarmListFrozenBySwitch = FALSE;
  BOOL m_eventListFrozenBySwitch = FALSE;
  // Custom commands and icon sizes.
  LRESULT CustCmdManage(WPARAM wParam, LPARAM lParam);
  LRESULT CustCmdEdit(WPARAM wParam, LPARAM lParam);
  LRESULT CustCmdRemove(WPARAM wParam, LPARAM lParam);
  LRESULT CustCmdCreateNew(WPARAM wParam, LPARAM lParam);
  LRESULT CustCmdConfigureMenuAccess(WPARAM wParam, LPARAM lParam);
  LRESULT CustCmdConfigurePgListViewAccess(WPARAM wParam, LPARAM lParam);
  LRESULT CustCmdRemoveMenuAccess(WPARAM wParam, LPARAM lParam);
  LRESULT CustCmdRemovePgListViewAccess(WPARAM wParam, LPARAM lParam);
  LRESULT CustCmdConfigMenuAccessGroupLevel(WPARAM wParam, LPARAM lParam);
  LRESULT CustCmdRemoveMenuAccessGroupLevel(WPARAM wParam, LPARAM lParam);
  LRESULT CustCmdView(WPARAM wParam, LPARAM lParam);
  LRESULT SemigraphicsToolSizeConfig(WPARAM wParam, LPARAM lParam);
  LRESULT ChangeIconSize(WPARAM wParam, LPARAM lParam);
  LRESULT IconSizeChanged(WPARAM wParam, LPARAM lParam);
  LRESULT ComboPicChange(WPARAM wParam, LPARAM lParam);
  virtual LRESULT PicStateUpdate(WPARAM wParam, LPARAM lParam);
  LRESULT ToolFontSizeConfig(WPARAM wParam, LPARAM lParam);
  // Runs the Authorize dialog of the access handlers; DoModal unless a test puts its own in.
  std::function<INT_PTR(CAuthorize&)> m_runAuthorizeDialog;
  // Runs the command dialog of the editing handlers (filled, with the bar's look); DoModal unless a test
  // puts its own in.
  std::function<INT_PTR(CFontModifierDialog&)> m_runCustCmdDialog;
  // The editing handlers' work on the tool being customized (custom_commands/CustCmdEditor.h).
  friend class CCustCmdEditor;
  // The tool-access category of an item's own definition: a directory-tree item's by its path, 2 for a user
  // tool, else 0.
  int ToolAccessCategory(CActBarTool& tool);
  // Removes the own access definition of the tool being customized. Mode 0 asks first (inform 0) or tells
  // afterwards (inform 1); mode 1 says nothing; other modes do nothing. Only with the authorizing right.
  // TRUE when a definition was removed.
  BOOL RemoveOwnToolAccess(int mode, int inform, BOOL markChanged);
  // The display (or list display) whose required level an item stands for.
  struct AccessDisplay {
    enum Kind { kNone, kProcessDisplay, kShownList, kApplicationList, kUserList } kind = kNone;
    // A process display's file (empty: the one shown), else a list display's macro.
    CString display;
    CString arguments;
  };
  AccessDisplay DisplayOfAccessTool(CActBarTool& tool);
  // Writes one value of section "SKYLUI" + layout name in the user's settings file under "mtxWriteIniFile"
  // (the write goes ahead when the wait times out); folders are not created.
  void WriteSkylUIValue(const CString& key, const CString& value);
  // Gesture commands.
  LRESULT OnViewPanGes(WPARAM wParam, LPARAM lParam);
  LRESULT OnViewZoomInGes(WPARAM wParam, LPARAM lParam);
  LRESULT OnViewZoomOutGes(WPARAM wParam, LPARAM lParam);
  LRESULT OnViewStoreZoomAreaGes(WPARAM wParam, LPARAM lParam);
  LRESULT OnViewZoomResetGes(WPARAM wParam, LPARAM lParam);
  // What the window procedure and the timers call.
  void DoIniStuffOptionsCallback();
  virtual void RefreshApplicationPicturesToolbar();
  void SynhronizeAppToolbarWithHistory();
  virtual void DoMainCurrent(int a, int b, int c, int d, int e, int f);
  virtual void OnFullscreenClose();
  // Web-interface companion programs (MainFrameCompanions.cpp): whether kind 0 or 1 runs (its status
  // mutex exists; when not, the kept process is forgotten and, for kind 1 with `rememberName`, the current
  // status mutex name remembered); the process this window started; the kind's status mutex name.
  BOOL IsStartedAppRunning(int kind, BOOL rememberName);
  void SetStartedAppProcess(int kind, HANDLE process);
  CString GetStartedAppStatusMutexName(int kind);
  HANDLE m_startedAppProcess[2] = {nullptr, nullptr};
  CString m_sAorAppStatusMutexName;
  // The pause between the close-down's checks whether a companion has ended (tests shorten it).
  DWORD m_companionExitPollMs = 200;
  virtual void OnViewResetIconsHelper(int a, int b, int c, int d);
  // The application's reports and the view's members, for the handlers above (MainFrameTimers.cpp).
  void ReportWindowChanged(int flag);                    // CCorvaneApp::WindowChanged
  void SetColorValuesToVKEPL(int a, int b, int c);       // CCorvaneApp::SetColorValuesToVKEPL
  void ReportDisplayChanged();                           // CCorvaneApp::DisplayChanged(-1, -1, 1...)
  void ReportZoomChanged();                              // CCorvaneApp::PDZoomChanged(0, 1, 0, 1)
  void SetupViewScrollbars();                            // CCorvaneView::SetupScrollbars
  BOOL IsCursorOverDisplay();                            // CCorvaneView::IsCursorOverDisplay
  // Logs the logged-in user out through the login handler (the close, -logoutonce, the program's exit).
  void LogOutThroughLoginHandler(BOOL exiting);
  virtual BOOL ProcessGestureMessage(WPARAM wParam, LPARAM lParam);
  virtual void EnableSingleFingerPan();
  void ResetAlarmRowAndIndicators();
  // The bar's events (GetBarEventSinkMap).
  virtual void OnActiveBarToolClick(CDispArgs& args);
  virtual void OnActiveBarCustomizationBegin(CDispArgs& args);
  virtual void OnActiveBarCustomizationEnd(CDispArgs& args);
  virtual void OnActiveBarFileDrop(CDispArgs& args);
  virtual void OnActiveBarBandReset(CDispArgs& args);
  virtual void OnActiveBarToolGotFocus(CDispArgs& args);
  virtual void OnActiveBarToolLostFocus(CDispArgs& args);
  virtual void OnActiveBarKeyDown(CDispArgs& args);
  virtual void OnActiveBarKeyUp(CDispArgs& args);
  virtual void OnActiveBarCustomizeToolClick(CDispArgs& args);
  virtual void OnActiveBarToolReset(CDispArgs& args);
  virtual void OnActiveBarMenuItemEnter(CDispArgs& args);
  virtual void OnActiveBarMenuItemExit(CDispArgs& args);
  virtual void OnActiveBarMouseEnter(CDispArgs& args);
  virtual void OnActiveBarMouseExit(CDispArgs& args);
  virtual void OnActiveBarComboDrop(CDispArgs& args);
  virtual void OnActiveBarComboSelChange(CDispArgs& args);
  virtual void OnActiveBarToolComboClose(CDispArgs& args);
  void OnActiveBarBandOpen(CDispArgs& args);
  void OnActiveBarBandClose(CDispArgs& args);
  void OnActiveBarBandMove(CDispArgs& args);
  virtual void OnActiveBarNewToolbar(CDispArgs& args);
  virtual void OnActiveBarChildBandChange(CDispArgs& args);
  virtual void OnActiveBarNavBarCustomize(CDispArgs& args);
  virtual void OnActiveBarCustomizeLargeIconChange(CDispArgs& args);
  virtual void OnActiveBarCustomizeToolAdded(CDispArgs& args);
  virtual void OnActiveBarError(CDispArgs& args);
  virtual void OnActiveBarWhatsThisHelp(CDispArgs& args);
  virtual void OnActiveBarCustomizeIconSizeChange(CDispArgs& args);
  virtual void OnActiveBarCustomizeIconPaste(CDispArgs& args);
  virtual void OnActiveBarCustomizeToolbarRenamed(CDispArgs& args);
  virtual void OnActiveBarCustomizeToolbarDeleted(CDispArgs& args);
  virtual void OnActiveBarCustomizeToolbarCreated(CDispArgs& args);
  virtual void OnActiveBarToolOpen(CDispArgs& args);
  virtual void OnActiveBarToolClose(CDispArgs& args);

  // --- Tool clicks, the bar's small events, menu state by view kind, view switches (frame_commands/) ---

  // A click on a bar tool (frame_commands/MainFrameToolClick.cpp): rights first (a refusal shows 295 for
  // display tools, else 296, and ends the click unless the tool has no definition of its own), then the
  // tool's id range or custom command decides; every other tool with an id becomes WM_COMMAND with the id's
  // low word, sent to the frame. The tool is borrowed; a null tool does nothing.
  void OnActiveBarToolClick(LPDISPATCH tool);
  // One entry of the bar's customization popup (ids 44000-44499; an id without an entry does nothing).
  void RunCustomizePopupEntry(LONG id, LPDISPATCH entry);
  // Parts of a click: a toolbar-menu check item, a preconfiguration (by its kind's place in the table), the
  // popup's band-scope entries (level 1 system, 2 application, 0 user).
  void ClickToolbarMenuItem(LONG id, LPDISPATCH tool, const CString& name);
  void ClickPreconfiguration(int kindIndex, LONG id, const CString& name);
  // The clicked preconfiguration opened by its view's opener (an empty name: none).
  void OpenClickedPreconfiguration(int viewKind, int alarmTemplate, const CString& scope, const CString& name);
  void SetPopupBandSpecific(int level);
  // The new-window-login entry: toggles the setting and its check mark; the INI is written only under
  // "mtxWriteIniFile" (when the mutex cannot be had the setting is left and the failure traced). TRUE when
  // written.
  BOOL ToggleNewWindowLogin(LPDISPATCH entry);
  // The bar's small events (frame_commands/MainFrameBarEvents.cpp). The two resets ask before they act.
  void OnActiveBarBandReset(const CString& bandName);
  void OnActiveBarToolReset(LPDISPATCH tool);
  // Full screen (1040) and -light (2541) refuse the resets before any question; FALSE after the message.
  BOOL ResetAllowedNow();
  void OnActiveBarChildBandChange(LPDISPATCH band);
  void OnActiveBarMouseEnter(LPDISPATCH tool);
  // Switches to the view of a navigation bar page, by the page's band name: the eight navigation pages
  // ("tbNavProcessDisplay" ... "tbNavMeasReportsDisplay"); any other name is a custom display.
  void SwitchToNavigationPage(const CString& childBandName);

  // The bar's customization mode (frame_commands/MainFrameBarCustomize.cpp). The begin admits it with the
  // toolbar or menu customize right (a refused begin of the bar's own is undone through property 327; from
  // the command, 1, nothing happens), records the bands and subclasses the bar window; a second begin while
  // customizing only answers the bar. The end gives the window its procedure back and, when the bar or the
  // frame changed something, names new toolbars, saves the layout and shadows the shared layout files that
  // changed; an end without changes saves nothing. A tool click during customization keeps the tool's
  // running index (iCustToolId, -1001 when not found) and shows DescribeCustomizeTool in tool 40009.
  void OnActiveBarCustomizationBeginHelper(int fromCommand);
  void OnActiveBarCustomizationEnd(BOOL changed);
  void OnActiveBarCustomizeToolClick(LPDISPATCH tool);
  // A tool added to a band (a user tool takes the band's name up to its first "_" as category).
  void OnActiveBarCustomizeToolAdded(LPDISPATCH band, LPDISPATCH tool);
  void OnActiveBarCustomizeToolbarCreated(LPDISPATCH band);
  void OnActiveBarCustomizeToolbarDeleted(LPDISPATCH band);
  // "category / name (id,description)": the category part only with a category, the id only for buttons,
  // the parentheses only with an id or a description.
  static CString DescribeCustomizeTool(LPDISPATCH tool);
  // The bar window's procedure while customizing (WM_PARENTNOTIFY over "miPictureSpecific" rebuilds the
  // display's own menu; every message goes on to the saved procedure).
  static LRESULT EditSubclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  void SubclassBarWindow();
  void RestoreBarWindowProc();
  void SetBarCustomizationEnd(LONG value);
  void MakeBandUserSpecific(const CString& bandName, LPDISPATCH tool);
  void SaveCustomizedLayout();
  void ShadowSharedLayoutFile(const CString& file);
  void SyncStatusBarSetting();

  // Combo and text tools (frame_commands/MainFrameBarTextTools.cpp). The drop widens the lists and fills the
  // report combos; a selection change posts the custom-command and icon-size work (nothing while the program
  // refills the report combos); a lost focus during customization applies a popup entry to the selected
  // tool: its width (10 pixels up to the client width minus 6, else 62256), name or tooltip, or a setting of
  // a special tool. Settings go to the user's file only under "mtxWriteIniFile" (else nothing changes).
  void OnActiveBarComboDrop(LPDISPATCH tool);
  void OnActiveBarComboSelChange(LPDISPATCH tool);
  void OnActiveBarToolComboClose(LPDISPATCH tool);
  void OnActiveBarToolLostFocus(LPDISPATCH entry);
  void OnDisplayComboSelChange(const CString& text);
  BOOL WriteSettingUnderIniLock(const CString& section, const CString& key, const CString& value);
  void SetSelectedToolWidth(CActBarTool& selected, const CString& text);
  void SetSelectedToolText(CActBarTool& selected, const CString& text, BOOL name);
  void ApplyEntryToToolKind(CActBarTool& selected, LONG entryId, const CString& text);
  void RenameCustomNote(CActBarTool& selected, const CString& text);
  void RenameShownDisplay(const CString& text);
  void RenameShownList(const CString& text);
  void RenamePictureTool(CActBarTool& selected);
  // The pictures toolbar, the run-time bar items and the layout reload (lists/MainFramePicToolbar.cpp).
  // The offered displays: the user's display shortcuts, else the application's, else the picture folder's
  // displays, as tools 41000 on of "tbPicFiles" or, with "PDCombobox" 1, as entries of the display combo
  // box (at most 1999). Shortcuts found set m_displayShortcutsDefined for good and have the base system
  // shadow them (WM_USER+0x08). Logged out the toolbar is only emptied. Virtual so that tests can watch it.
  virtual void DoPicSpecFolderBrowsing(BOOL noRelayout);
  void AddTheResultVectorToToolbar(const std::vector<CString>& fileNames);
  // Every item built at run time out of the bar (pictures, history, notes, toolbars menu, the list views'
  // preconfiguration menus and the report menu, the directory-tree menus): before a save and at logout.
  void RemoveDynamicBarItems(BOOL destroyFileMenus, BOOL updateBusbarTools);
  // The layout files loaded again through the creation sequence; out: the connection and login state.
  void DoTheGenericLoadingOfLayoutFiles(int kind, BOOL reload, BOOL& connected, BOOL& loggedIn);
  // What a band reset or a reload wipes out, put back.
  void InitializeLayoutAfterReset(BOOL syncIcons);
  // The two-state tools' icons after a reload (reloadChanges: the changes file loaded first).
  virtual void SyncToggleToolIcons(BOOL reloadChanges = FALSE);
  // The measurement-report view (lists/MainFrameMeasReports*.cpp).
  // State (MainFrameMeasReportsState.cpp): the control, its window, the report mode (0 graphical, 1 tabular,
  // 2000 before the first set-up); the set-up, FALSE only when checkCommandsPossible is set and the guard
  // refuses; one presentation applied. The parent check (TRUE while a user is logged in) is
  // lists/MainFrameViewSwitch.cpp's, beside the lists' checks.
  CMeasControl* MeasReportsControl();
  BOOL MeasReportsControlWindowExists();
  int MeasReportsMode() const;
  BOOL CheckMeasReportsControlParent();
  BOOL InitMeasReportsSpecificIssues(BOOL checkCommandsPossible, int mode, BOOL applyMenuAccess,
                                     BOOL relockToolbars, BOOL reserved, BOOL skipInfoFieldsUpdate);
  void InitMeasReportsSpecificIssuesHelper(BOOL loggedIn, BOOL tabular, BOOL applyMenuAccess, BOOL relockToolbars);
  // The Graphical and Tabular items and the toggle's icon (mode -1: the report mode).
  void MeasReportsGraphicalTabularHelper(int mode);
  // The data modes with their items and button (state -1: derived from the items).
  void MeasReportsToFrozenMode();
  void MeasReportsToUpdatingMode();
  void MeasReportsToDataMode(BOOL frozen);
  void MeasReportsUpdatingFrozenHelper(int state);
  void UpdateMeasReportsState();
  BOOL SyncMeasReportsControlButtons();
  // Tools by presentation (mode 0 or 1) and by the page shown (mode -1: the report mode).
  void MeasReportEnablings(int mode);
  void MeasReportDisablings(int mode);
  void MeasReportToolStates(int mode, BOOL enable);
  void MeasReportsFirstAndLastHelper(int mode);
  void EnableDisableMeasReportsPrevNextMIs(BOOL firstPrev, BOOL firstPrevEnable, BOOL nextLast, BOOL nextLastEnable,
                                           int mode);
  // The report-page combo (61700) and the time-interval combo of the hourly quick report (61764).
  // A picked interval of the hourly quick report: the list communication takes it, the control refreshes
  // its page, and the page combo lists the pages the new interval makes.
  void MeasReportsIntervalPicked(int minutes);
  // A page picked in the page combo: the control shows it, and the period tools follow.
  void MeasReportsPagePicked(const CString& page);
  std::vector<CString> GetMeasReportPages(BOOL checkParent);
  void SetMeasReportsComboBoxStuff(BOOL checkParent, BOOL fill);
  void FillTimeIntervalCombo(BOOL enable);
  void FillTimeIntervalEntries(CActBarTool& combo, const COleVariant& definition);
  // The number of minutes at the start of an interval entry ("90 minutes": 90; 0 without digits).
  static int ParseTimeIntervalComboText(const CString& text);
  void NormalMeasReportPreconfOpened();
  void QuickMeasReportOpened();
  void SetOpenPreconfToolsEnabled(BOOL enable);
  // Periods (MainFrameMeasReportsPeriods.cpp): the select tools of the shown length on the presentation's
  // toolbar (-1: the report mode), returning the control's period code; the menu group of a code ("" = "D").
  CString SetPeriodInitialization(int presentation);
  void TimeSelectInitialization(const CString& period);
  // Preconfigurations (MainFrameMeasReportsPreconfs.cpp). A quick report's name opens that quick report.
  static BOOL IsMeasQuickReportName(const CString& name);
  virtual void MeasReportsPreconfOpening(const CString& name, BOOL saveViewConfig, BOOL updateTitle,
                                         BOOL notifyDisplayChanged, BOOL showNameInInfoField);
  void OpenMeasQuickReportHelper(const CString& name, BOOL saveViewConfig, BOOL updateTitle,
                                 BOOL notifyDisplayChanged, BOOL showNameInInfoField);
  void SwitchToMeasReportsForOpening(BOOL saveViewConfig);
  void AfterMeasReportOpening();
  // Commands (MainFrameMeasReportsCommands.cpp).
  void OnMeasComment();
  void OnMeasReportsShowHideCurves();
  void OnMeasReportsPrint();
  void OnMeasReportsCopyToClipboard();
  void OnMeasReportsExportCurrentMeasReportsList();
  void OnMeasReportsRefresh();
  void OnMeasReportsResetZoom();
  void OnMeasReportsSelectAll();
  void OnMeasReportsGeneralSettings();
  void OnMeasReportsGraphSettings();
  void OnMeasReportsLegendSettings();
  void OnMeasReportsSettings();
  void OnMeasurementReportsHelp();
  void OnMeasReportsOpenPreconfig();
  void OnMeasReportsSavePreconfig();
  void OnMeasReportQuickHourly();
  void OnMeasReportQuickDaily10();
  void OnMeasReportQuickDaily15();
  void OnMeasReportQuickDaily30();
  void OnMeasReportQuickDaily60();
  void OnMeasReportQuickWeekly();
  void OnMeasReportQuickMonthly();
  void OnMeasReportQuickYearly();
  void OnMeasReportsGotoFirstPeriod();
  void OnMeasReportsGotoPrevPeriod();
  void OnMeasReportsGotoNextPeriod();
  void OnMeasReportsGotoLastPeriod();
  void OnMeasReportsSetPeriod();
  void OnMeasReportsFirstHour();
  void OnMeasReportsFirstDay();
  void OnMeasReportsFirstWeek();
  void OnMeasReportsFirstMonth();
  void OnMeasReportsFirstYear();
  void OnMeasReportsPrevHour();
  void OnMeasReportsPrevDay();
  void OnMeasReportsPrevWeek();
  void OnMeasReportsPrevMonth();
  void OnMeasReportsPrevYear();
  void OnMeasReportsNextHour();
  void OnMeasReportsNextDay();
  void OnMeasReportsNextWeek();
  void OnMeasReportsNextMonth();
  void OnMeasReportsNextYear();
  void OnMeasReportsLastHour();
  void OnMeasReportsLastDay();
  void OnMeasReportsLastWeek();
  void OnMeasReportsLastMonth();
  void OnMeasReportsLastYear();
  void OnMeasReportsSelectHour();
  void OnMeasReportsSelectDay();
  void OnMeasReportsSelectWeek();
  void OnMeasReportsSelectMonth();
  void OnMeasReportsSelecYear();
  void OnMeasReportsShowHairlineYes();
  void OnMeasReportsShowHairlineNo();
  void OnMeasReportsShowHairlineToggle();
  void OnMeasLoadDurationCurvesYes();
  void OnMeasLoadDurationCurvesNo();
  void OnMeasLoadDurationCurvesToggle();
  void OnMeasReportsShowLegendToggle();
  void OnMeasReportsViewModeGraphical();
  void OnMeasReportsViewModeTabular();
  void OnMeasReportsViewModeGraphicalTabular();
  void OnMeasReportsEnableFrozenMode();
  void OnMeasReportsEnableUpdatingMode();
  void OnMeasReportsChangeUpdateMode();
  void OnMeasReportsChangeZoomPanMode();
  void OnMeasReportsChangePanZoomMode();
  void OnMeasReportsChangeNonZoomPanMode();
  void MeasReportsCommand(const char16_t* name, const std::function<void(CMeasControl&)>& call);
  void MeasReportsPeriodCommand(const char16_t* name, const std::function<void(CMeasControl&)>& call,
                                BOOL currentMode);
  void OpenMeasQuickReport(const char16_t* handler, const char16_t* report);
  void MeasReportsHairlineItem(BOOL show);
  void MeasReportsLoadDurationCurvesItem(BOOL show);
  void MeasReportsViewMode(BOOL tabular);
  void MeasReportsInteractionMode(const char16_t* name, int mode, BOOL toggle);
  // The kind of the preconfiguration opened last (1 normal, 2 quick report) and the quick report's name.
  int m_measReportsPreconfKind = 1;
  CString m_measReportsQuickReportName;

  // A file dropped on the bar (frame_commands/MainFrameFileDrop.cpp): on a band the user made, a tool of
  // custom-command kind 1 (".v", ".sd"), 3 (".kepl"), 6 (".vso") or 2 (anything else; letter case ignored,
  // a ".lnk" taken by its target); outside every band a display file brings the process display back.
  void OnActiveBarFileDrop(const CString& path);
  static int CustomCommandKindOfDroppedFile(const CString& path);
  static BOOL IsDroppedDisplayFile(const CString& path);

  // Band and tool maintenance (frame_commands/MainFrameBandMaintenance.cpp). Full screen (1040) and -light
  // (2541) refuse them. RestoreBand: the given band (null: the popup's band) from the default layout, after
  // its type's question. RestoreToolDefs: the tool from the backup layout (useSavedLayout, when there) else
  // the default; the special tools' settings reset first; TRUE when restored. ToolDelete: after 1032 the
  // tool leaves its band and keeps an empty category in the bar's tool list.
  BOOL RefusedInFullScreenOrLight();
  void RestoreBand(LPDISPATCH band);
  BOOL RestoreToolDefs(LPDISPATCH tool, BOOL report, BOOL useSavedLayout);
  void ResetSpecialToolSetting(LONG toolId);
  BOOL ResetCurrentViewName(BOOL report);
  BOOL ToolDelete(LPDISPATCH tool);
  // Points the settings tools 62071 and 62227 at the band (empty or unknown: none); new-type layouts only.
  virtual void SetCFLSettingsSubBand(const CString& bandName);

  // Layout and icon resets (frame_commands/MainFrameLayoutResets.cpp). None runs while customizing.
  void OnToolsReset();
  // Puts the saved layout in place of the user's layout files (kind 1, with a saved layout) or deletes them
  // (290 and FALSE when that fails), then reloads kind 1 (the saved layout: the "_TOOLBARS" sections go) or 2
  // (the installation layout: they stay).
  BOOL CommonPartForReset(int kind, BOOL deleteSyncCopies);
  void ReloadLayoutAfterBandReset();
  void OnViewResetIcons();
  void OnResetLocalizations();
  // Properties 2, 18 (-1 written as 0), 41, 8 and 15 of each toolbar and menu bar of the default layout to
  // the user's band of the same name (case counts); other bands keep their places.
  void OnResetSetToolbarsFromDefaultLayout();

  // Tool icons (frame_commands/MainFrameToolIcons.cpp). The chooser starts in the application's icon folder
  // when it exists, else the default one, without the closing backslash.
  CString IconChooserFolder();
  static CString IconChooserFilter();
  // The restricted file chooser in select mode; TRUE with the chosen path after OK (virtual for tests).
  virtual BOOL ChooseIconFile(const CString& folder, const CString& filter, CString& path);
  void ChangeIconForTool(int ignored);
  void OnActiveBarCustomizeIconPaste(LPDISPATCH tool);
  // The popup's Reset Icon: the tool (a toggle tool: the reference tool of its current mode) takes its icon
  // from the icon definition again. A toggle tool whose reference tool has no icon file there keeps the
  // user's icon, and the message says that none was found.
  void ResetSelectedToolIcon(CActBarTool& tool);
  // The reference tool holding the picture of a toggle tool's current mode (a new reference), null for any
  // other tool (lists/MainFrameInteractionModes.cpp; virtual for tests).
  virtual LPDISPATCH GetDisplayModeToolIconState(LPDISPATCH tool);

  // Menu state by view kind (frame_commands/MainFrameMenuState.cpp). Each brings the bar's tools into the
  // state of the view just made current; only changed states reach the bar.
  void CurrentViewIsAlarmListTemp1ForMenuItems(BOOL showName);
  void CurrentViewIsAlarmListTemp2ForMenuItems(BOOL showName);
  void CurrentViewIsEventListForMenuItems(BOOL showName);
  void CurrentViewIsBlockingListForMenuItems(BOOL showName);
  void CurrentViewIsUalListForMenuItems(BOOL showName);
  void CurrentViewIsTrendsForMenuItems(BOOL showName);
  void CurrentViewIsMeasReportsForMenuItems(BOOL showName);
  void CurrentViewIsCustomDisplayForMenuItems(int viewKind, BOOL showName);
  // The process display: restarts the display's updating; FALSE when the list menus could not be hidden or
  // the list tools disabled (the remaining steps are then skipped).
  BOOL CurrentViewIsDVForMenuItems(int picMenuArg, BOOL showName);
  // Leaving the process display: "CorvaneLogout" broadcast with the main window, the Find dialog closed,
  // the zoom dialog hidden, the display's updating stopped and the watchdog stamp cleared.
  void CurrentViewIsNotDVPlayerViewActions();
  // The busbar colouring tools usable unless a system picture is shown. Always TRUE.
  BOOL BusbarColoringEnabling();
  // One list view's menu state (MainFrameMenuState.cpp) and the step the list members share.
  struct ListMenuState;
  void ApplyListMenuState(const ListMenuState& state, BOOL showName);
  // Enables or disables bar tools by id (no rights check; written only when the state differs).
  void EnableTools(std::initializer_list<LONG> ids, BOOL enable);

  // View switches (frame_commands/MainFrameViewSwitch.cpp). The options by position as the routines read
  // them (the list routines nine, the trend and report routines ten); each stops after the menu state when
  // the application refuses the switch.
  using SwitchOptions = std::array<int, 10>;
  // The switch routine of one list view, by what sets it apart (MainFrameViewSwitch.cpp).
  struct ListSwitch;
  void RunListSwitch(const ListSwitch& list, const SwitchOptions& options);
  virtual void OnRalarmlistAlarmlisttemplate1Impl(const SwitchOptions& options);
  virtual void OnRalarmlistAlarmlisttemplate2Impl(const SwitchOptions& options);
  virtual void OnReportsEventlistImpl(const SwitchOptions& options);
  virtual void OnReportsBlockinglistImpl(const SwitchOptions& options);
  virtual void OnReportsUallistImpl(const SwitchOptions& options);
  virtual void OnReportsTrendsImpl(const SwitchOptions& options);
  virtual void OnReportsReportsImpl(const SwitchOptions& options);
  // viewKind 8 and up; options[0..7] are the eight flags after the kind.
  virtual void OnCustomDisplayImpl(int viewKind, const SwitchOptions& options);
  // The commands of the Reports menu and the list toolbars.
  void OnRalarmlistAlarmlisttemplate1();
  void OnRalarmlistAlarmlisttemplate2();
  void OnReportsEventlist();
  void OnReportsBlockinglist();
  void OnReportsUallist();
  // 1 from the start of a view switch (or a freeze pass) until the view's set-up ends; meanwhile the view
  // information fields are written without laying the bar out again.
  BOOL m_viewSwitchInProgress = FALSE;
  // Per control (user activity log, blocking, event, alarm, trend, report): it still has to be given its
  // parent. Set at login, cleared by the control's parent check and at logout.
  BOOL m_listControlParenting[6] = {FALSE, FALSE, FALSE, FALSE, FALSE, FALSE};
  // Per list (alarm, event, blocking, user activity log): the colour values were sent since the last logout.
  BOOL m_initialColorValuesSent[4] = {FALSE, FALSE, FALSE, FALSE};
  // The set-up of the view a switch has made current (kind, alarm template, the switch handler's options).
  void RunViewSetUp(int viewKind, int variant, const SwitchOptions& options);

  // View switching and the current view (lists/MainFrameViewSwitch.cpp).
  // The list controls' parent checks: the control gets the frame as parent when its flag is set, a user is
  // logged in and its window exists; the flag is cleared in every case. TRUE when a user is logged in.
  BOOL CheckAlarmsControlParent();
  BOOL CheckEventsControlParent();
  BOOL CheckBlockingsControlParent();
  BOOL CheckUalControlParent();
  // Stops the updating of every list, trend and report control that the view kind becoming current does not
  // show (only controls whose window exists).
  void ListControlsUpdateFreezing(int viewKind);
  // TRUE when the application has view slots and every one is a created view.
  BOOL CheckViewsExist();


  // --- Start-up paths, opening displays, dialogs shown by the frame ---

  // Dialogs shown by the frame (MainFrameDialogs.cpp; the login dialog: login/MainFrameLoginDialog.cpp). The
  // login dialog and the Select Window dialog are members for the frame's whole life; their windows are made
  // on first showing and then shown and hidden.
  CMenuLoginDlg& GetLoginDialog();
  SelectWindow& GetSelectWindowDialog();
  // The login dialog, filled for the session (skip the connection check when it is known, automatic login
  // allowed); with closeExisting its window is made anew. Nothing before the application runs. TRUE when the
  // dialog is shown, FALSE when it ended or an automatic login made it unnecessary.
  virtual BOOL ShowTheLoginDialog(BOOL skipCheck, BOOL knownConnected, BOOL closeExisting, BOOL automaticLogin);
  // The login dialog filled with a login handed over without its password (its user, application and role):
  // over a logged-out window as the login, over another user's session as an offer that replaces the session
  // only when its login succeeds. The display handed with it is shown again once that login is confirmed.
  virtual BOOL ShowLoginDialogForHandOver(const CString& user, const CString& application, const CString& role,
                                          const CString& display);
  BOOL ShowLoginDialogFilled(BOOL skipCheck, BOOL knownConnected, BOOL closeExisting, BOOL automaticLogin,
                             const CString& user, const CString& application, BOOL handedOver);
  // The frame commands of the views' keyboard shortcuts (frame_commands/MainFrameViewKeys.cpp).
  void RunFrameCommand(FrameCommand command) override;
  // The window's own keys, wherever the keyboard is inside it (a view, the display, a bar's box, the frame
  // itself while nothing inside has the toolkit's focus): the login shortcut (Ctrl+L unless the layout names
  // another) shows the login dialog; Escape leaves full screen and forgets the menu item entered last, and goes
  // on to where it was typed (a view resets its modes). One owner per key, as the bar's accelerators are.
  BOOL PreTranslateMessage(MSG* msg) override;
  // Only while the login dialog is shown: the bar's look again (not while a login is busy), the logged-out
  // reset, centring on the frame; then it is shown and redrawn.
  virtual void MakeLoginDialogCenter(BOOL reset, BOOL refont, BOOL centre);
  // WM_USER+0x69: makes the Select Window dialog on first use; otherwise fills it with the windows of all
  // instances and shows it centred. WM_USER+0x6A: fills it again when it exists.
  void ShowSelectWindowDialog();
  void RefreshSelectWindowDialog();
  // Gives a dialog the bar's font and text colour.
  void TakeOverBarLook(CFontModifierDialog& dialog);
  // Destroys the windows of the two dialogs (the objects stay).
  virtual void DestroyLoginDialogWindow();
  void DestroySelectWindowDialogWindow();



  // Start-up paths (MainFrameStartup.cpp). The start-up sequence posts exactly one of the five start-up
  // messages; its handler finishes the start on the UI thread and releases the session mutex on every way
  // out. Each returns 1.
  // WM_USER+0x42 and WM_USER+0x45: the ordinary start with the login dialog.
  LRESULT CreateControlsWithLoginDlg(WPARAM wParam, LPARAM lParam);
  LRESULT CreateControlsWithoutStartupIniCmdListView(WPARAM wParam, LPARAM lParam);
  // WM_USER+0x43: the start view of the settings is applied before the login dialog.
  LRESULT CreateControlsWithStartupIniAndLoginDlg(WPARAM wParam, LPARAM lParam);
  // WM_USER+0x44: started by the distribution-management product; no login dialog.
  LRESULT CreateControlsWithoutStartupIniAndLoginDlg(WPARAM wParam, LPARAM lParam);
  // WM_USER+0x46: logs in with the session another instance deposited for this instance's own id.
  LRESULT CreateControlsWithoutStartupIniAndLoginDlgWithLoginOnce(WPARAM wParam, LPARAM lParam);
  // Creates the list view slots, the outside objects and the list, trend and report controls (stopping at
  // the first failure: 0), then applies what needs them and chooses the start display. connectionChecked is
  // 1 when a start display was found and the base system was asked; connectionAvailable when it answered.
  int CommonPartForStartup(int& connectionChecked, int& connectionAvailable);
  // The common part; when it fails, the session mutex is given back and the program ends (FALSE).
  BOOL CommonPartOrExit(int& connectionChecked, int& connectionAvailable);
  // The login dialog as the start-up shows it: without a connection check (0, 0, 0, 1), after a check that
  // found the base system (1, 1, 0, 1); none when the check found it unreachable.
  void ShowLoginDialogAfterStartup(int connectionChecked, int connectionAvailable);
  // Command 39999: switches to the start view kind the settings gave the application.
  void SetStartupViewFromIniFile();
  // String 186 with the stop icon, then the program ends without logging out.
  void InitializationFailedExit();
  // Creation steps of CommonPartForStartup, numbered 1 to 10 in their order. When set, a step runs this
  // instead of its creation call (TRUE: succeeded); tests make single steps fail.
  std::function<BOOL(int step)> m_startupCreationStep;
  // WM_USER+0x48: re-enables the window and opens the delayed start display (timer 1560).
  LRESULT OnDelayedStartupDisplay(WPARAM wParam, LPARAM lParam);

  // Start display and zoom arguments (MainFrameStartDisplay.cpp).
  // Shows what a text names: a list keyword (with a preconfiguration) switches to that list view, a display
  // file (with "-ll:x,y -ur:x,y") is opened, or only zoomed when it is shown. The list view kind, 0 for a
  // display file, -1 when nothing was selected.
  int HandleListAndPicLLURArgs(const CString& text, int switchValue) override;
  // Applies a preconfiguration to a list view (-1: the current one); an empty text does nothing unless
  // `force`.
  void HandleListPreconfs(const CString& preconf, int viewKind, int switch1, int switch2, int switch3, int switch4,
                          int force);
  // HandleListAndPicLLURArgs with the coordinate-opening flag set meanwhile.
  virtual void HandlePicAndZoomCoordsOpening(const CString& text, int coordinateOpening);
  // "-ll:x1,y1" and "-ur:x2,y2" into the four values; FALSE when either is malformed.
  static BOOL CheckStrLLURDefined(const CString& lowerLeft, const CString& upperRight, int& x1, int& y1, int& x2,
                                  int& y2);
  // The first word (a double-quoted part kept whole without its quotes) and the rest, without line breaks;
  // both untouched for an empty text.
  static void SplitProgramAndArguments(const CString& text, CString& first, CString& rest);
  // 1 while HandlePicAndZoomCoordsOpening runs; the display shown before a display was opened meanwhile.
  int m_iCoordinateOpening = 0;
  CString m_sDisplayBeforeCoordOpening;

  // Opening display files (MainFrameOpenDocument.cpp). Every display the frame shows is opened here: a file
  // named logo.v stands for the default logo display; a display outside the picture folder of the logged-in
  // application (IsOutsidePictureFolder) is FALSE with the picture-folder message; a missing file is FALSE
  // (with "<path> was not found." when asked); a list view shown is left for the process display. TRUE when
  // the document opened.
  BOOL OpenDocumentFileHelper(const CString& path, int recordInHistory, int reportMissingFile, int applyAutoZoom,
                              int saveSession) override;
  // Rebuilds the display's own menu when the view marked it changed (not while customizing, when asked).
  void UpdatePictureSpecificMenu(int skipWhileCustomizing) override;
  BOOL IsObjectContextMenuOpen() override { return m_objectContextMenuOpen; }
  // Each opening hands its two flags to the view history (GetViewHistory().m_bRecordInHistory, kept until
  // the next opening) and to the auto zoom (GetAutoZoomLoader().m_bApplyAutoZoom, back at TRUE after it).
  // Set by the view when it changed the display's own menu.
  int m_iPicSpecificMenuChanged = 0;

  // The one entry that shows a view of a kind (lists/MainFrameViewSwitch.cpp): 1 alarm list (variant 1000 or
  // 1001), 2 event, 3 blocking, 4 trends and 5 reports (variant 0 graphical, 1 tabular), 6 user activity
  // log, 8 and up custom displays, 0 or -1 the process display (without a slot switch); variant -1 takes the
  // kept template or mode. Kind 7, kinds below -1 and variants that name nothing do nothing. The nine
  // switch options go to the kind's switch handler unchanged.
  virtual void SwitchToListView(int viewKind, int variant, BOOL checkCommandsPossible, BOOL saveViewConfig,
                                BOOL applyMenuAccess, BOOL updateTitle, BOOL showNameInInfoField, BOOL relockToolbars,
                                BOOL notifyDisplayChanged, BOOL skipInfoFieldsUpdate, BOOL resetPreconfiguration);
  // Sets the list of a list view kind active when its window exists.
  virtual void ActivateListOfView(int viewKind);

  // Custom commands (custom_commands/MainFrameCustCmdExec.cpp). The one executor of every custom command:
  // `text` is a tool's whole text (its "CMD:" entry runs) or, with `raw`, the command's fields without the
  // kind's tag. It checks no rights: every caller has checked the item before. 0 for a kind outside 1-7
  // and for a display refused by the display shortcuts, else 1 (also after a message box).
  virtual int ExecuteTextCmd(int kind, const CString& text, int raw, const ObjectCommandContext& context);
  // The command of a bar tool's text; kind -1 is read from the text (a "*PROG7_" tool runs nothing). 0 when
  // nothing ran (a tool click then becomes a command message). Virtual so that tests can answer.
  virtual int ExecuteCustToolTextCmd(const CString& toolText, int kind, const CString& unused, const CString& authGroup,
                             const CString& configuredLevel, const CString& realLevel);

  // --- View history, auto-zoom, notice dialogs ---

  // View history (MainFrameHistory.cpp): the displays and list views shown, Back (commands 32773 and 62232)
  // and Forward (32774 and 62233) through them, and the captions and states of those tools. Each opening
  // sets GetViewHistory().m_bRecordInHistory to whether the display is to be recorded.
  CViewHistory& GetViewHistory() { return m_viewHistory; }
  // After a display or list view was shown.
  void SetNewDVPlayerFilePath(const CString& file, const CString& shownName) override;
  void SetNewListView(const CString& macro, const CString& preconfiguration, const CString& shownName) override;
  // The history items of the navigation menu (kept in the settings file by the bar's utilities).
  void AddHistoryNavItem(const CString& item) override;
  void OnMainBack();
  void OnMainForward();
  // The Login command: the login dialog as the menu item opens it.
  void OnMainLogin();
  void SetBackAndForwardCaptions(BOOL setEnabled);
  void CommonPartForCheckBackAndForwardEnablingAndDisabling() override;
  void EnableBackandForwardButtons(BOOL enable) override;

  // --- Menu-item enabling (frame_commands/MainFrameMenuEnabling.cpp) and the process display's menu items
  // (frame_commands/MainFramePicMenu.cpp) ---

  // Product check at every layout load: the product tools are shown or hidden by the installation's named
  // values (TRUE only as a 16-bit -1), the distribution-management packages and the PAX answers (asked once
  // per login), and a submenu left with only hidden product tools loses its entry.
  virtual void DoMenuItemsCheck();
  void ResetProductMenuFlags();
  void TormanSpecificMenuItemsCheckEnableDisable();
  void DMSSpecificMenuItemsCheckEnableDisable();
  void PAXIsValidAppSpecificMenuItemsCheckEnableDisable();
  void PAXConfiguredSpecificMenuItemsCheckEnableDisable();
  void DVSpecificMenuItemsCheckEnableDisable();
  void DoTheEnablingAndDisablingOfMenuItems();
  struct ProductMenuFlags {
    int baseSystem = 0;
    int webServer = 0;
    int networkPackage = 0;
    int networkEditor = 0;
    int paxValid = 0;
    int pax510 = 0;
    int pax520 = 0;
    int paxConfigured = 0;
    int displayEngine = 0;
  };
  const ProductMenuFlags& GetProductMenuFlags() const { return m_productFlags; }
  // Tools the connection pass leaves alone (names compared case-sensitively).
  static BOOL IsCommunicationIndependentTool(const CString& toolName);
  // The connection pass: every tool without a sub-band (and "miRMeasReports") follows the connection, except
  // the per-view bands' tools and the independent ones. 0 without the bar control.
  int CommonPartCommunicationCheckMIInit(BOOL enable);
  // The login pass: login caption, product tools, the logged-in tools and the rights pass. 0 without the bar.
  int CommonPartForMenuItemLoginLogout(BOOL loggedIn);
  // The rights pass: alarm row, audio acknowledge, note markers, system tools, customisation tools.
  virtual void CommonViewsAuthorizations(BOOL loggedIn);
  void CommonMenusToolbarsCustomizationItemsEnable(BOOL enable);
  void ToolbarsCustomizationItemsEnable(BOOL enable);
  // Whether the user may run one of the six customisation commands (customize, menu font, save layout,
  // reset icons, reset layout, reset localizations): the same answer enables its tool and lets its handler
  // run. RefusedCustomizationCommand tells the user when not and returns TRUE then.
  BOOL CustomizationCommandAllowed(LONG commandId);
  BOOL RefusedCustomizationCommand(LONG commandId);
  // The list views' shortcut tools: the one that would switch to the view already shown is disabled.
  virtual void ShortCutsKeyEnabling(int viewKind, int alarmTemplate);
  void EnableDisableNoteMarkerItems(BOOL enable);
  // Opens or closes the bands users created to customization by the customize and layout rights; with
  // restrictOnly it only closes (lists/MainFrameAuthorizations.cpp).
  void CheckSystemAndApplicationAccessibility(BOOL restrictOnly);

  // The process display's tools follow whether it is shown (enable); Current is enabled exactly when it is
  // not. Returns the Current tool's state. With updateBackForward Back and Forward follow too, except that a
  // switch to a list view leaves them while "DisplayNavigate" is 1.
  void CommonPartForEnablingDVplayerSpecificMIs(BOOL enable, BOOL updateBackForward, BOOL checkRights) override;
  int DVplayerSpecificMIsPass(BOOL enable, BOOL updateBackForward, BOOL checkRights);
  int mShowDVplayerSpecificMIs(BOOL updateBackForward);
  int mHideDVplayerSpecificMIs();
  int mEnableCurrentMI(BOOL enable);
  // Hides the seven list-view menus; FALSE at the first one the layout lacks.
  BOOL HideListsMenus();
  // The display's own menu: the user's (else the application's) common items, a separator, then the items of
  // the display's menu folder (a folder under the former name is moved there once). With onlyWhenChanged the
  // build is skipped for the same display and user. FALSE when nothing was built.
  void BuildPicSpecificMenu(BOOL showTool, BOOL clearMode, BOOL applyAccess, BOOL onlyWhenChanged, BOOL popUp,
                            const CString& displayFile) override;
  BOOL BuildPicSpecificMenuHelper(BOOL showTool, BOOL clearMode, BOOL applyAccess, BOOL onlyWhenChanged,
                                  BOOL popUp, const CString& displayFile);
  virtual BOOL HidePicSpecificMenu();
  void PicSpecMenuNotAvailable();
  // The display menu's entry opens the band (empty: none), in the bar's tool list and in every band.
  void SetPicMenuSubBand(const CString& band);
  // Busbar colouring: the settings the tools follow, read from the colouring settings (virtual, so that
  // tests can give them), and the tool pass.
  struct BusbarColoringState {
    BOOL enabled = FALSE;
    BOOL loops = FALSE;
    BOOL below = FALSE;  // the user's level is below the one the settings' visibility asks for
    int mode = -1;
    int feedingPoint = -1;
    BOOL statusColors = FALSE;
  };
  virtual BusbarColoringState GetBusbarColoringState();
  static CString BusbarColoringModeText(int mode);
  BOOL IsBusbarColoringActive(LONG& count);
  void UpdateBusbarColoringTools(BOOL enable, BOOL forceLabel, BOOL noRelayout) override;
  // The display file the display's own menu was built for last (the user's layout file is
  // m_sPicMenuLayoutFile).
  CString m_sPicMenuDisplayFile;
  // The colouring's feeding-point text (0 and 1; empty otherwise).
  static CString FeedingPointText(int feedingPoint);

  // --- Full screen and the bars (frame_commands/MainFrameFullScreen.cpp) ---
  // Full screen on or off: 1 when the mode is now as asked (or already was), 0 without the bar window or the
  // full-screen menu item (nothing changes then). Entering saves the placement and the normal toolbar
  // configuration; leaving saves the full-screen one, loads the normal one and brings back the menu bar.
  int SetFullScreen(int on);
  // The window style and show command of either presentation (with showAgain hidden and shown again).
  int SetFullScreenStyle(BOOL fullScreen, BOOL showAgain);
  // Command 32763 (toggle), 40001 (the presentation only), 40002.
  void OnViewFullScreen();
  // Full screen's stored arrangement (none stored: the toolbars stay) and full screen's toolbar shown.
  void LoadFullScreenArrangement();
  void OnViewFullScreenOff();
  // The status bar (the "GStatusBar" value follows) and the locking of the toolbars ("GLockToolbars").
  void OnViewStatusBar();
  void OnViewLockToolbars();
  // The view keys' menu bar (never shown again with "-light") and view-information toolbar; the first
  // answers whether the menu bar is there.
  BOOL ShowHideMenuBar();
  void ShowHideViewInfoToolbar();
  // Set while SetFullScreen runs.
  int m_bFullScreenSwitching = 0;
  void RecalcBarLayout();

  // --- Settings, Tools and Help commands, busbar colouring (frame_commands/MainFrameSettingsCommands.cpp) ---
  // The options dialog: every failure says 167; a confirmed dialog reads the options back (39995).
  void OnToolsOptions();
  // The colour setting tool on the current view's tab ("PD", "AL1"/"AL2", "EL", "BL", "TGM"/"TTM",
  // "MRGM"/"MRTM", "UAL", "SL"; empty for custom displays), and "Display Settings..." by view.
  void OnSystemtoolsColorSettingTool();
  void OnCFLSettings();
  CString ColorSettingToolTabCode();
  // Font and colour of menus and toolbars: a new colour is reported to the base system; a new face, character
  // set or size also as font information.
  void OnToolsChangeMenuFont();
  // The font chooser; a test puts its own in.
  std::function<BOOL(CHOOSEFONT&)> m_chooseFont;
  BOOL ChooseMenuFont(CHOOSEFONT& chooseFont);
  void OnToolsChangePassword();
  void OnToolsCustomize();
  void OnConfigurePGShortcuts();
  void OnHelpManual();
  void OnHelpAbout();
  // Busbar colouring: the toggle (start, stop and the toggle tool) inverts and stores the enabled flag (165
  // when nobody is logged in and the message is asked for), the loop indication inverts and stores its flag,
  // the settings sheet opens while a user is logged in.
  void ToggleBusbarColoring(BOOL messageWhenLoggedOut);
  void OnBusbarStartStopToggle();
  void OnBusbarToolbarStart();
  void OnBusbarToolbarStop();
  void OnBusbarToolbarIndicateLoops();
  void OnBusbarToolbarSettings();
  void OnSystemtoolsBusbarcoloring();
  CBusbarColoringSettings* BusbarSettings();
  // The signal connector's colouring on or off and its loop indication, as the settings hold them.
  void TellTopologyColoring();

  // --- View commands on the process display (frame_commands/MainFrameViewCommands.cpp) ---
  // Zoom in and out by the zoom-factor tool's step, zoom reset of the current view, the previous zoom area;
  // while the shown display forbids zoom and pan (m_zoomPanAllowed) they do nothing.
  void OnViewZoomIn();
  void OnViewZoomOut();
  void OnViewPreviousZoom();
  // One zoom step: action 0 command, 1 wheel, 2 gesture; a gesture's full rectangle zooms to it; otherwise
  // the control's factor is multiplied (in) or divided (out) by `scale` (-1.0: the zoom-factor tool's).
  // The pending pan by click is dropped. Nothing without the display control window or the view.
  virtual void OnViewZoomInHelper(int action, LONG x1, LONG y1, LONG x2, LONG y2, LONG coordSystem, LONG noStore,
                                  double scale);
  virtual void OnViewZoomOutHelper(int action, LONG x1, LONG y1, LONG x2, LONG y2, LONG coordSystem, LONG noStore,
                                   double scale);
  // The number in the zoom-factor tool (33071); 1.2 (and the tool's text put back to "1.2") when the tool
  // is empty, holds 15 or more characters, no number or a number not above 0. 1.2 without the tool.
  double CheckScaleFactorValue();
  // The interaction modes (selection always works) and pan by click.
  void OnViewZoomToSelection();
  void OnViewMousePanning();
  void OnViewSelectSelection();
  void OnViewPan();
  // Pan steps of 60 screen pixels.
  void OnViewStepLeft();
  void OnViewStepRight();
  void OnViewStepUp();
  void OnViewStepDown();
  // The object search dialog, the save and restore zoom-area dialog (made on first use), the scroll bars.
  void OnViewZoomFind();
  void OnViewSaveResetZoom();
  void OnViewScrollBars();
  CZoomHandling& GetZoomDialog();
  // A new note of standard symbol 1 to 5 at the view centre; nothing without the process display view.
  void OnViewNoteMarkerSymbol1();
  void OnViewNoteMarkerSymbol2();
  void OnViewNoteMarkerSymbol3();
  void OnViewNoteMarkerSymbol4();
  void OnViewNoteMarkerSymbol5();
  // The busbar colouring settings to the signal connector (its settings method): available, status colours,
  // enable, mode, feeding point, loops and the six priorities. Nothing without the connector.
  void SendBusbarColoringSettings() override;

 private:
  CCorvaneView* ProcessDisplayView();
  BOOL IsZoomPanAllowedOnDisplay();
  void ClearPanByClick();
  void ZoomByStep(BOOL zoomIn, int action, LONG x1, LONG y1, LONG x2, LONG y2, LONG coordSystem, LONG noStore,
                  double scale);
  void PanStep(LONG dx, LONG dy);
  void CreateStandardNoteMarker(int symbol);
  struct ZoomDialogDeleter {
    void operator()(CZoomHandling* dialog) const;
  };
  std::unique_ptr<CZoomHandling, ZoomDialogDeleter> m_zoomDialog;

 public:
  // --- Main menu commands (frame_commands/MainFrameMainMenu.cpp) ---
  // Current: back to the process display, then the window title.
  void OnMainCurrent();
  // Open: a list view's preconfiguration (new layouts), else the display file chooser (command 40000);
  // nothing while nobody is logged in; refused with 1042 while display shortcut files are defined.
  void OnMainFileOpen();
  // Save, Find, Copy and Select all go to the shown list view's handlers; Find on the display opens the
  // object search.
  void OnMainSave();
  void OnMainFind();
  void OnCopyToClipboard();
  void OnMainSelectAll();
  // Print: 165 while nobody is logged in; lists print through their own handlers, custom displays through
  // their control's "SkylPrint" (62034 when it has none), the process display through the common print.
  void OnMainPrint();
  // What the common print is given for the process display: (parameter index, text), in the order given.
  std::vector<std::pair<LONG, CString>> GetProcessDisplayPrintParameters();
  void OnMainExit();
  // The application's exit command: the frame closes as its close box closes it.
  void OnAppExit();
  // New window: a new instance with this one's options; with the "NewWindowLogin" setting and a user logged
  // in it logs in as the same user through the instance handler's login-once hand-over (no password on its
  // command line). The layout, placement and view configuration are saved first.
  void OnMainNewwindow();
  // Starts a new instance with the current options (withLogin: it takes over this login). Virtual so that
  // tests can answer.
  virtual void OnMainNewwindowHelper(BOOL withLogin, const CString& options, const CString& folder);
  // The given option text followed by this instance's options that a new window takes over.
  CString GetNewWindowOptions(const CString& given);

  // --- Entries of the menus built from folders (frame_commands/MainFrameMenuItemClick.cpp) ---
  // Commands 36000 to 36999.
  void OnMenuItemClick(UINT id);
  // What the menu's builder stored for the clicks on its entries. An object's context menu stores the
  // attributes text, extended name, object name, type, OPC item id and mapped-variables text (texts 1 to 6),
  // the attributes and mapped variables as "name=value" (the lists), the object's rectangle and rights.
  struct MenuContext {
    CString text1, text2, text3, text4, text5, text6, text7;
    std::vector<CString> firstList, secondList;
    RECT rect{};
    CString group, requiredLevel, currentLevel;  // an object's context menu only
  };
  MenuContext ReadMenuContext();
  // The clicked object's data of the menu context as a command of an item gets it (empty on the display's
  // menu), with the rights the item's action ran with.
  static ObjectCommandContext ObjectContextOf(const MenuContext& menu, const CString& group, int requiredLevel,
                                              int currentLevel);
  // One action of an item file: its section, custom-command kind (0: a tool component for the view's tool
  // launcher) and fields in the kind's order, text appended after the command ("SGTS:" and the tool size),
  // and the rights it ran with.
  struct MenuItemCommand {
    CString section;
    int kind = 0;
    std::vector<CString> fields;
    CString suffix;
    CString group;
    int requiredLevel = 0;
    int currentLevel = -1;
  };
  // Runs every section of an item file that has its key, each after its own rights check (296 for one that
  // is refused; the others still run). FALSE when no section ran.
  BOOL RunItemFile(const CString& path, const MenuContext& context);
  BOOL AuthorizeMenuItemAction(const CString& group, const CString& level, const MenuContext& context,
                               MenuItemCommand& command);
  // The open-display command's fields: type, display or list arguments, window mode, light flag, window name,
  // additional arguments.
  std::vector<CString> DisplayCommandFields(const CString& display, const CString& window,
                                            const CString& additional);
  // Hands the action with the menu's object to the custom-command executor or the tool launcher; a test
  // may put its own in.
  void ExecuteMenuItemCommand(const MenuItemCommand& command, const MenuContext& menu);
  std::function<void(const MenuItemCommand&)> m_executeMenuItemCommand;
  // A display entry: 163 while nobody is logged in, 1042 while shortcut files are defined, else opened.
  void OpenMenuItemDisplay(const CString& path);
  // Any other entry goes to the desktop's opener through the menu; scripts of the display's menu get the
  // workplace's context when the user may run them and are not run otherwise.
  void RunMenuItemFile(UINT id, const CString& path);
  CString AddExtendedArgs(const CString& group, int requiredLevel, int currentLevel);
  // Work of other areas the commands call.
  // Per-view authorizations and toolbar accessibility (lists/MainFrameAuthorizations.cpp). Kind -1 is the
  // current view; variant -1 the kept alarm template, trend mode or report mode.
  void UpdateAuthorizations(BOOL loggedIn, int viewKind, int variant);
  void SetAlarmListTemp1Authorizations(BOOL loggedIn);
  void SetAlarmListTemp2Authorizations(BOOL loggedIn);
  void SetEventListAuthorizations(BOOL loggedIn);
  void SetBlockingListAuthorizations(BOOL loggedIn);
  void SetUalListAuthorizations(BOOL loggedIn);
  void SetCommonTrendsAuthorizations(BOOL loggedIn);
  void SetTrendsGraphicalModeAuthorizations(BOOL loggedIn);
  void SetTrendsTabularModeAuthorizations(BOOL loggedIn);
  void SetCommonMeasReportsAuthorizations(BOOL loggedIn);
  void SetMeasReportsTabularModeAuthorizations(BOOL loggedIn);
  void SetProcessGraphicsAuthorizations(BOOL loggedIn);
  void SetCustomDisplayAuthorizations(BOOL loggedIn);
  // Marks the view's own toolbars open, closes the others and hides most of them, all within the
  // toolbar-customizing right; returns that right.
  BOOL UpdateToolbarsAccessibility(int viewKind, int variant);
  void SetProcessGraphicsToolbarAccessibility();
  void SetAlarmListTemp1ToolbarAccessibility();
  void SetAlarmListTemp2ToolbarAccessibility();
  void SetEventListToolbarAccessibility();
  void SetBlockingListToolbarAccessibility();
  void SetUalListToolbarAccessibility();
  void SetTrendsGraphicalModeToolbarAccessibility();
  void SetTrendsTabularModeToolbarAccessibility();
  void SetReportsGraphicalModeToolbarAccessibility();
  void SetReportsTabularModeToolbarAccessibility();
  void SetCustomDisplayToolbarAccessibility();
  // One view's accessibility row: per view toolbar, open, closed or closed and hidden.
  struct ToolbarAccessRow;
  void ApplyToolbarAccessibility(const ToolbarAccessRow& row);
  // Authorizes one rights-guarded tool (missing tools are skipped).
  void AuthorizeViewTool(LONG toolId, BOOL loggedIn);

 private:
  LONG ShowProductTool(LONG toolId, BOOL show);
  void AddProductToolBand(LPDISPATCH tool, std::vector<CString>& names);
  void AddHiddenProductToolBand(LPDISPATCH tool);
  void AddShownProductToolBand(LPDISPATCH tool);
  void HideEmptyProductSubmenus();
  void SetProductToolState(LONG toolId, BOOL condition, BOOL loggedIn);
  void DisableUserToolsOpeningUalList();
  void RunListCommand(int which);
  void PrintProcessDisplay();
  // The voltage-source colour priorities as the common print takes them (names in priority order).
  COleVariant VoltageSourcePriorityList();
  ProductMenuFlags m_productFlags;
  std::vector<CString> m_hiddenProductToolBands;
  std::vector<CString> m_shownProductToolBands;
  static constexpr DISPID kAlarmRowItemCount = 364;

 public:

  // Auto zoom (MainFrameAutoZoom.cpp): the display-opening routine sets GetAutoZoomLoader().m_bApplyAutoZoom
  // at each opening; LoadAutoZoomingVals (also WM_USER+0x09) zooms the shown display to its kept area.
  CAutoZoomLoader& GetAutoZoomLoader() { return m_autoZoomLoader; }
  void LoadAutoZoomingVals() override;

  // The display-version upgrade notice in the bar's dialog font; TRUE after OK, with its check box state.
  BOOL RunPDVersionUpgradeDialog(const CString& title, const CString& text, BOOL& dontShowAgain) override;

  // Find and the shortcut list (MainFrameFind.cpp). The Find dialog made anew (template 227, modeless) for
  // a locate request: object name, LN, IX, match all, zoom level, row preference, and whether the dialog
  // stays hidden when nothing was found or exactly one hit was, and whether it is to be shown at all. The
  // Find command passes empty texts and 0, -1, -1, 1, 1, 1.
  void ShowTheLocateDialog(const CString& name, const CString& ln, const CString& ix, int matchAll, int zoomLevel,
                           int rowPreference, BOOL hideWhenNothingFound, BOOL hideWhenSingleHit, BOOL showDialog);
  // The modal list of the shortcut keys the workplace keeps for itself.
  void ShowTheShortCutKeysDialog();
  // Runs a modal notice dialog of this area; DoModal unless a test puts its own in.
  std::function<INT_PTR(CDialog&)> m_runNoticeDialog;

  // --- Login, logout and automatic logout ---

  // Automatic logout (MainFrameAutoLogout.cpp). The limits come from the settings members of the bar-layout
  // base: m_iSessionTimeout and m_iInactivityTimeout (minutes, 0 = off), m_iAutoLogoutNotifyTimeSecs,
  // m_iAutoLogoutAction (1 = close the program instead of logging out), m_iEnableLogoutNotify and
  // m_iLogoutNotifyTimes (remaining minutes of notice levels 1..5, -1 = none). User-interface thread only.
  static constexpr UINT kAutoLogoutNoticeClosedMsg = kLogoutNoticeClosedMsg;
  static constexpr UINT kSessionTimeoutTickMsg = wm::kSessionTimeoutTick;
  static constexpr UINT_PTR kInactivityTickMs = 1000;

  // Idleness after a handled message: active when the cursor is in the client area and the last input is
  // less than 1000 ms old; otherwise the second idle message in a row makes the user idle (TRUE).
  BOOL CheckUserIdle(UINT message);
  // Starts or stops the inactivity tick (timer 1554) and the user-input notice (timer 1557) for the
  // idleness just found; input from this or another instance resets the inactivity countdown, except while
  // the notice dialog is visible.
  void StartStopAutoLogoutTimers(BOOL idle, BOOL fromLocalInput);
  // Timer 1554: one step of the inactivity countdown.
  void OnAutoLogoutTimer();
  // The worker's session tick: one step of the session countdown. Returns 1.
  LRESULT OnSessionTimeoutTickMsg(WPARAM wParam = 0, LPARAM lParam = 0);
  // WM_USER+55 from the notice dialog: the user dismissed it now.
  LRESULT OnAutoLogoutNoticeClosed(WPARAM wParam = 0, LPARAM lParam = 0);
  // Remaining minutes of both limits, -1 for a limit that is off.
  void GetAutoLogoutRemainingMinutes(int& sessionRemaining, int& inactivityRemaining);
  // The base time plus the minutes in the configured day format with hour and minute, without seconds.
  CString FormatAutoLogoutTime(DATE base, int minutes);
  // Shows notice level 1..5 (or with -1 refreshes the shown one) with the time text and the minutes left;
  // `inactivity` when the inactivity limit, not the session limit, is the one running out.
  void ShowAutoLogoutNotice(int level, BOOL loggedIn, const CString& text, int minutesLeft, BOOL inactivity = FALSE);
  // The status bar's countdown ("Logout in 1 day 1 hour "); all zero empties it.
  void SetAutoLogoutCountdownText(int days, int hours, int minutes);
  void ClearAutoLogoutCountdownText();
  // A limit ran out (bLogoutDuration: the session limit, else inactivity): closes the program or logs out.
  void CommonPartForDoTheAutoLogout(BOOL bLogoutDuration);
  // The notice's delay buttons: the session limit becomes `hours` hours from now.
  void DelayAutoLogoutFunctionality(int hours);
  void CloseAutoLogoutNotifyDlg(BOOL end);
  void ResetSessionTimeoutState();
  void ResetInactivityTimeoutState();
  // Stops timers 1554 and 1557 (logout).
  void KillAutoLogoutTimers();
  // The current time as the countdowns see it: the wall clock advancing with the window system's clock
  // (virtual in tests), as an OLE date.
  static DATE GetAutoLogoutCurrentTime();
  // The notice dialog; null until it was first needed.
  CNotifyMsgDlg2* GetAutoLogoutNotifyDlg() const { return m_autoLogoutNotifyDlg.get(); }
  // The caption of the status bar's countdown tool (empty without the tool).
  CString GetAutoLogoutCountdownText();

  // Login and logout (MainFrameLogin.cpp): the frame's side of the login handler.
  // Set by the login while the post-login actions are pending; the frame then leaves the login dialog alone.
  BOOL m_bLoginBusy = FALSE;

  // Frame members the login and logout call.
  // Logged-out state of the frame's views and tools.
  virtual void InitLoggedOut(int loggedOutReset, BOOL openStart);
  // Menu states by connection and login.
  virtual void CommunicationAvailableMIInit();
  virtual void CommunicationNotAvailableMIInit();
  virtual void LoggedInMIInit();
  virtual void NotLoggedInMIInit();
  // List, trend and report controls: parenting, colour events, initial colours, view configuration.
  virtual void SetListControlParenting(BOOL parented);
  virtual void SetInitialColorValuesSent(BOOL sent);
  // RemoveDynamicBarItems under the name the login and the layout saving use (virtual so that tests can
  // watch it).
  virtual void RebuildReportsMenu(BOOL destroyFileMenus, BOOL updateBusbarTools);
  // The command line's list preconfiguration ("<keyword> <name>") applied to the current list view.
  void HandleListPreconfs(const CString& name);
  // Clears the three list-login fields: the directory-tree menu's login context (logged in, the install root,
  // the list communication object).
  void ClearListLoginFields();
  // While a user is logged in, hands the existing layout, changes and menu-usage files, the settings file and
  // the backups ("_backup") to the base system's file shadowing (frame_commands/MainFrameLayoutSaving.cpp).
  // FALSE when a layout file's request failed; a failed settings request is only traced. Logged out: TRUE.
  // Virtual so that tests can watch it.
  virtual BOOL ShadowLayoutFiles(BOOL layoutFiles, BOOL settingsFile, BOOL backupFiles);
  // Command 5139: the layout saved with backups, shadowing and the confirmation.
  void OnToolsSaveLayout();
  // Alarm indicators of the application.
  void ImportSignals(LONG appNumber);
  // View history bookkeeping and the stored history level.
  void InitViewInfoVals();
  void CheckAuthLevelVal(const CString& level);
  // Base-system tool commands (frame_commands/MainFrameBaseSystemTools.cpp): standard visual KEPL tools, the
  // process graphics editor, control panel and system console, the web-interface applications, the
  // distribution-management products, the audible alarm acknowledgement, picture tools without a display.
  void OnDisturbancerecordertoolsDr();
  void OnDisturbancerecordertoolsHv();
  void OnSystemtoolsToolmanager();
  void OnToolsCalendar();
  void OnToolsSequencer();
  void OnToolsSupervisionlog();
  void OnToolsUsermanagement();
  void OnSystemtoolsProcessgraphicseditor();
  void OnKelvaneControlPanel();
  void OnKelvaneSystemConsole();
  void OnSystemtoolsAOR();
  void OnSystemtoolsTWEX();
  void OnToolsBriskQuellix();
  void OnToolsLumenNetwork();
  void OnToolsLumenws();
  void OnAudioAlarmAck();
  void OnAppPicSpecClick(UINT id);
  // Starts web-interface application `kind` (0 data loader, 1 area-of-responsibility display) for the
  // logged-in user unless one runs; its arguments and its path.
  void LaunchOstrelApp(int kind);
  std::vector<CString> OstrelAppArguments(int kind);
  CString OstrelAppPath();
  void RunStandardVKEPLTool(LONG commandId, const char16_t* toolId);
  void StartBaseSystemProgram(const char16_t* valueName);
  // Asks the companion programs this window started to log out, waits at most ten checks for each, and
  // forgets them (MainFrameCompanions.cpp).
  void CloseStartedOstrelApps();
  // The locate highlights: the last location's and the Find dialog's.
  void DeleteHighLightObjects() override;
  // Tool argument blocks (MainFrameToolArgs.cpp). The argument list: positions 0 to 20 (user, levels,
  // language, folders, application, display, window, process, mouse, object), 21 to 41 with `extended`; each
  // a value in double quotes, "" when empty; empty without a login handler.
  // Virtual so that tests can supply the list.
  virtual std::vector<CString> GetArgsForMenusVec(const CString& appName, const CString& opcItemId,
                                          const CString& objectNameExt, const CString& objectName,
                                          const CString& authGroup, const CString& confLevel,
                                          const CString& realLevel, const CString& callerText27,
                                          const CString& callerText26, const RECT& objectRect,
                                          const CString& rawText30, BOOL extended);
  void AddExtendedArgs(std::vector<CString>* args, const CString& authGroup, const CString& confLevel,
                       const CString& realLevel, const CString& objectName, const CString& opcItemId,
                       const CString& callerText27, const CString& callerText26, const RECT& objectRect,
                       const CString& rawText30);
  // The list as a command-line text that splits back into exactly its values, one argument each.
  CString GetArgsForMenus(const CString& appName, const CString& opcItemId, const CString& objectNameExt,
                          const CString& objectName, const CString& authGroup, const CString& confLevel,
                          const CString& realLevel, const CString& callerText27, const CString& callerText26,
                          const RECT& objectRect, const CString& rawText30, BOOL extended);
  // With every caller value empty (the login script with arguments).
  virtual CString GetArgsForMenus();
  // The extended list of a display object's command or menu item: the object's values of the context.
  virtual std::vector<CString> GetArgsForObject(const CString& appName, const ObjectCommandContext& context,
                                                const CString& rawText30 = CString());
  // The same list as one command-line text, one argument per value.
  virtual CString GetArgsForObjectText(const CString& appName, const ObjectCommandContext& context);
  static CString JoinCommandLineArgs(const std::vector<CString>& args);
  // The KEPL argument list of a script tool (with a script file: its DO(READ_TEXT(...)) call); every
  // value and name is escaped for KEPL. Empty for an empty list.
  static CString GetArgsListForKEPL(const CString& scriptFile, const std::vector<CString>& args,
                                    const std::vector<std::pair<CString, CString>>& mappedVariables,
                                    const std::vector<std::pair<CString, CString>>& customAttributes);
  // Starts a standard visual KEPL tool with the rights of bar tool `toolId`; FALSE when it did not start.
  BOOL OpenStandardVKEPLTool(LONG toolId, const CString& vkeplToolId);
  // The worker's channels: quiet four of them at logout. At login the list-communication call-back period
  // (m_iListCommCallBackPeriod) becomes the call-back channel's threshold; the channel is enabled and forced.
  void QuietWorkerChannels();
  void SetListCommCallBackPeriod(int period);
  // The frame's three update-blocking flags.
  void SetUpdateBlockingFlags(BOOL blocked);
  // The cached answers about the application back to -1001 and the alarm-acknowledge permission to -1 (not
  // asked).
  void ResetCachedLoginAnswers();
  // Whether the bar is in customize mode.
  BOOL IsBarInCustomizeMode();
  // Run-time menus: history navigation, note markers, toolbars menu.
  void RebuildRunTimeMenus();

 protected:
  DECLARE_MESSAGE_MAP()

 private:
  CFrameCommandTable m_commandTable{*this};
  // The argument blocks' cached window handle and the application-library answer behind positions 12, 13.
  std::uint32_t m_argsWindowHandle = 0;
  CString ArgsApplicationFlag(int& cache, const char16_t* query, const CString& appName);

  // --- State: frame object, creation, settings and window placement ---

  // Set when the version check found the bar older than required: the program must end.
  BOOL m_bExitAfterVersionCheck = FALSE;
  // Placement and settings helpers.
  CString SettingsFile();
  BOOL IsRunningInParentWindow() const;
  BOOL HasCommandLineGeometry() const;
  void ApplyStoredPlacement(const RECT& stored, int storedShowCmd, int& showCmd);
  BOOL WritePlacementKeys(const CString& file, const CString& section);
  void ApplySettingsToStartView(const CString& candidate, BOOL markedList, CString& startDisplayPath,
                                CString& startView);
  BOOL RunSimpleSettingsPass(BOOL busbar, CString& startDisplayPath, CString& startView);
  void TakeSessionStartView(CString& candidate, BOOL& markedList);
  void SetGesturesConfig(BOOL singlePan, BOOL multiPan, BOOL zoom);
  // Work of other areas: the busbar colouring settings, the icon update of every tool and the layout reset.
  virtual void SetBusbarColoringStuffFromIni();
  virtual void UpdateIconsOfAllTools(CActiveBar3& bar);
  virtual void ResetLayoutAfterQuestion();

  // --- State: view configuration of the bar ---



  // --- State: layout sequence ---

  LayoutSequenceRecord m_layoutSequence;
  // 1 once SetWritesBlocked ran: the creation's error box is not shown.
  int m_writesBlockedRequest = 0;
  // The icon reset state of the creation.
  int m_iconResetState[2] = {};
  // The font GetDlgColorsAndFont hands out (the bar's, copied).
  std::unique_ptr<CFont> m_dlgFont;
  int m_iSyncToUserLayoutCalls = 0;
  // The frame's INI access object while nobody gave it another.
  CIniFileHandle m_layoutIniFileHandle;



  // --- State: project, application and user layouts ---

 public:
  // The name the information field was given last.
  CString m_sInfoFieldText;

 private:
  // Saves the user's layout after a synchronisation changed it.
  void SaveLayoutAfterSync();
  // Runs the Localize dialog with the bar's font; FALSE unless it ended with OK.
  BOOL RunLocalizeDialog(const LocalizeInput& input, LocalizeResult& result);
  // A LocalizeInput with every language, the current one and the given rights; the rest is the caller's.
  LocalizeInput NewLocalizeInput(BOOL readOnly);
  // TRUE when the logged-in user may not change localizations ("GENERAL" below 1, or no answer).
  BOOL LacksGeneralRight();

  // --- State: band events and menus ---

  void BandOpenCommonPart(LPDISPATCH band, const CString& name, LONG type);
  void RebuildPreconfMenusOfBand(LPDISPATCH band);
  void OpenSysCustomizePopup(LPDISPATCH band);
  void BuildCustomizePopup(LPDISPATCH band);
  void AddCustomizePopupItems(LPDISPATCH tools, const CString& popupName);

  // --- State: message dispatch ---

  // Construction and destruction of this area's members.
  void InitMessageDispatch();
  void EndMessageDispatch();
  // The living frames, in the order they were made (the constructor adds, the destructor removes). Inline,
  // so that every floor reads them without a body from above.
  inline static CMainFrame* s_mainFrame = nullptr;
  inline static std::vector<CMainFrame*> s_livingFrames;
  // The application object (null while there is none, as in tests of other objects).
  static CCorvaneApp* App();
  // Steps of the window procedure (MainFrameWndProc.cpp).
  BOOL HandleRunningAppMessages(CCorvaneApp& app, UINT message, WPARAM wParam, LPARAM lParam);
  BOOL HandleWindowMessage(CCorvaneApp* app, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
  void KeepWaitCursor(CCorvaneApp* app);
  BOOL HandleInstanceMessages(CCorvaneApp& app, UINT message, WPARAM wParam, LPARAM lParam);
  BOOL HandlePrivateMessage(CCorvaneApp* app, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
  BOOL HandleBaseSystemMessages(CCorvaneApp& app, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
  BOOL HandleCloseActivateCommand(CCorvaneApp* app, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
  void PassOnToOwnedWindows(UINT message, WPARAM wParam, LPARAM lParam);
  void RunIdleDetection(CCorvaneApp* app, UINT message);
  // Registered messages.
  void OnNoteMarkersChanged(CCorvaneApp& app, WPARAM key);
  void OnSkylUserInput(CCorvaneApp& app, WPARAM key);
  void OnSkylWindowName(CCorvaneApp& app, WPARAM instanceId);
  // The hand-overs that -windowname starts queued for this window: taken out of the instance records into
  // m_namedHandOvers, all at once, and shown from there, oldest first, one per turn of the loop. Each take
  // also writes what the list holds into the window's entry (after each one shown too), where a start counts
  // it with the records' queue against the bound on what waits for the window.
  void TakeNamedHandOvers(CCorvaneApp& app);
  void ShowNamedHandOvers(CCorvaneApp& app);
  void ShowNamedHandOver(CCorvaneApp& app, std::vector<CString>& texts, BOOL hidden);
  void OnTraceSwitch(CCorvaneApp& app, WPARAM processId, LPARAM on);
  void OnColorsChanged(CCorvaneApp& app, WPARAM sender, LPARAM appNumber);
  BOOL OnRulesInDisplayObject(CCorvaneApp& app, WPARAM view, LPARAM nameToken);
  LRESULT OnBaseSystemDown(CCorvaneApp& app);
  BOOL OnCloseWindowWhenExited(CCorvaneApp& app, UINT message, WPARAM window, LRESULT& result);
  BOOL OnOnceRequest(CCorvaneApp& app, UINT message, WPARAM sender, LRESULT& result);
  LRESULT RunClosePath(UINT message, WPARAM wParam, LPARAM lParam, BOOL ask);
  void OnActivateMessage(CCorvaneApp* app, WPARAM wParam);
  void OnAppCommand(CCorvaneApp* app, LPARAM lParam);
  // Private messages.
  LRESULT OnLogoutEventExit(LPARAM reason);
  LRESULT OnDelegatedFileChange(UINT message, WPARAM name);
  LRESULT OnSyncTimeStamp(WPARAM file, LPARAM section);
  LRESULT OnShellOpen(WPARAM path, LPARAM parameters);
  void OnFindMoved();
  // True when the handle is a live top-level window of a workplace process of the session (this one
  // included); with acceptClosingProcess also a window of another workplace process of the session that is
  // closing (its windows are gone, the process not yet).
  static BOOL IsSessionWorkplaceWindow(HWND window, BOOL acceptClosingProcess);
  // Sets m_followedWorkplace from -closewindow when the workplace it names runs now.
  void RecordFollowedWorkplace(const CCmdLine& cmdLine);
  // The keyed-notice texts the instance handler keeps under the key; FALSE when it has none.
  BOOL ReadKeyedNotice(CCorvaneApp& app, LONG key, std::vector<CString>& texts, const char16_t* traceFormat);
  // Timers and window messages (MainFrameTimers.cpp).
  void OnUserInputNoticeTimer();
  void OnLoginOnceInfoTimer();
  void OnDelayedStartDisplayTimer();
  void OnWheelZoomTimer();
  BOOL IsWheelBlockedByGesture();
  static int TimerIndex(UINT_PTR id);

  CMessageWorkers m_messageWorkers;
  std::unique_ptr<CDisplayShortcuts> m_displayShortcuts;
  std::unique_ptr<CSearchProcessGraphics> m_findDialog;
  // What -windowname starts handed over, taken from the records and not yet shown (a box waited), oldest first,
  // and the bytes of their texts in all, which the window tells the records with each take.
  struct NamedHandOver {
    std::vector<CString> texts;
    BOOL hidden = FALSE;
    LONG bytes = 0;
  };
  std::deque<NamedHandOver> m_namedHandOvers;
  LONG m_namedHandOverBytes = 0;
  CEventSink* m_barEventSink = nullptr;
  // Running frame timers 1554 to 1561 by id - 1554 (0: not running).
  UINT_PTR m_frameTimers[8] = {};
  int m_exiting = 0;
  // The workplace process -closewindow names, recorded when this frame was made while it ran (0 for none): it
  // announces its exit as its window goes and may have ended, no longer to be looked up, by the time the
  // announcement is handled here.
  std::uint32_t m_followedWorkplace = 0;
  int m_baseSystemDown = 0;
  int m_logoutEventExitDone = 0;
  int m_windowMoving = 0;
  int m_waitCursorRequest = 0;
  int m_waitCursorRestored = 1;
  int m_waitCursorCounted = 0;  // the request's wait cursor is counted at the application
  int m_barColorsSet = 0;
  short m_wheelDelta = 0;
  int m_wheelPointX = 0;
  int m_wheelPointY = 0;
  int m_lastWindowRect[4] = {};

  // --- State: start-up paths and displays ---

  struct LoginDlgDeleter {
    void operator()(CMenuLoginDlg* dialog) const;
  };
  struct SelectWindowDeleter {
    void operator()(SelectWindow* dialog) const;
  };
  std::unique_ptr<CMenuLoginDlg, LoginDlgDeleter> m_loginDialog;
  std::unique_ptr<SelectWindow, SelectWindowDeleter> m_selectWindowDialog;
  // The instance handler's windows of all instances into the Select Window list.
  void FillSelectWindowDialog();
  // Start-up steps.
  BOOL RunStartupCreationStep(CCorvaneApp& app, int step);
  void ApplyFullScreenCheckMark();
  void ChooseStartDisplayAtStartup(CCorvaneApp& app, int& connectionChecked, int& connectionAvailable,
                                   int& startViewKind);
  void LoginOnceWithHandedOverSession(CCorvaneApp& app, int connectionChecked);
  void TakeDepositedStartDisplay(CCorvaneApp& app, const CString& handedDisplay, const CString& handedArgument,
                                 CString& startDisplay, CString& startDisplayArgument);
  BOOL OpenLoginOnceTarget(CCorvaneApp& app, const CString& startDisplay, const CString& startDisplayArgument);
  void ArmDelayedStartDisplay();
  void SetToolChecked(CActBarTool& tool, BOOL checked);
  // Display arguments.
  BOOL OpenDisplayOfArguments(CCorvaneApp& app, const CString& text, BOOL zoomFollows, int switchValue);
  // The one rule of where a display may open from: a path that names an application folder (as given,
  // normalised, or the file it leads to with its links resolved) must lie in the logged-in application's
  // picture folder. FALSE while no application is logged in.
  BOOL IsOutsidePictureFolder(const CString& path);



  // --- State: view history, auto-zoom, notice dialogs ---

  // What the view history asks of the frame (MainFrameHistory.cpp).
  class HistoryHost;
  struct HistoryHostDeleter {
    void operator()(HistoryHost* host) const;
  };
  CViewHistory m_viewHistory;
  std::unique_ptr<HistoryHost, HistoryHostDeleter> m_historyHost;
  CViewHistory::Host& GetHistoryHost();
  CAutoZoomLoader m_autoZoomLoader{this};
  INT_PTR RunNoticeDialog(CDialog& dialog);
  // At the kept placement when "RemDlgPlace" is on and one is kept, else centred on the frame.
  void PlaceAndShowFindDialog();


  // --- Interaction modes of the process display, trends and reports (lists/MainFrameInteractionModes.cpp) ---
  // (The virtual members here and below let tests watch the calls.)
 public:
  // Sets the interaction mode of a view kind (-1: the current view): mode 1000 zoom, 1001 pan, 1002
  // select, 1003 none, -1 derived from the remembered name, the menu items or the tools. With `toggle` (a
  // user's command) a mode that is on already goes off, and the command line's "displaymode" stops
  // ruling. Tells the view or the control, remembers the mode's name, puts the mode tools in step and
  // configures the gestures.
  virtual void MakeZoomSelectPanStates(int mode, int kind, int toggle);
  // The selected mode (0 or 1, -1 not applicable) of the current view's two-state mode tools.
  void GetDisplayModeState(int& first, int& second);
  // Colour events of the trend (first) and report control: 1 subscribe, 2 unsubscribe, 0 leave; each
  // control is called only when its state changes and its window exists.
  virtual void SubscribeColorEvent(int trend, int report);
  BOOL m_trendColorEventsSubscribed = FALSE;
  BOOL m_reportColorEventsSubscribed = FALSE;

 private:
  struct ModeMenuItems;
  ModeMenuItems GetModeMenuItems(int kind);
  int DeriveZoomPanSelectMode(int kind, CActBarTool& zoomToSelection, CActBarTool& mousePanning);
  void ApplyModeToControl(int kind, int mode);

  // --- The toolbar arrangement per view kind (lists/MainFrameViewToolbars.cpp) ---
 public:
  // Writes the current view's (or, with bFullScreen, full screen's) toolbar arrangement to the user's
  // settings file (the global default file with bGlobalDefault), only the entries that changed, under one
  // hold of "mtxWriteIniFile"; the appearance keys of the view too while a user is logged in. Nothing
  // with -light, and no toolbars with bFullScreen while a view shows its own arrangement in full screen.
  // TRUE when the appearance was written or the file was handed over for shadowing (not with bNoShadowing),
  // and no write failed.
  virtual int DoTheViewConfigSaving(BOOL bGlobalDefault, BOOL bFullScreen, BOOL bNoShadowing);
  // Applies the current view's (or full screen's) stored arrangement: hidden toolbars first, then shown
  // ones; without a stored section, with -light or while nobody is logged in the view's default toolbars
  // (full screen keeps them as they are).
  virtual void DoTheViewConfigLoading(BOOL bFullScreen);
  // The settings file and the view's section, joined by "|" (no section for an alarm list of an unknown
  // template).
  CString CommonPartForViewInis(BOOL bGlobalDefault);
  // The settings file of full screen's arrangement; empty while the login handler does not exist.
  CString CommonPartForFullScreenModeHandling(BOOL bGlobalDefault);
  // "%d,%ld,%ld,%ld,%ld,%ld" of a band: visible, dock line, offset, docking area and, only in docking area
  // 4, the two position values (else -1); empty without a band.
  CString GetToolbarConfigValue(LPDISPATCH band);
  // Each non-empty token between the commas, as a decimal number, goes into the first value still holding
  // -1001 (bInit presets all six to -1001): an empty token moves the next number into its place.
  static void ParseToolbarConfigValue(const CString& text, LONG (&values)[6], BOOL bInit);
  // One band's entry, written when it is a toolbar and its stored value differs; TRUE when written. A write
  // that fails sets `*failed`.
  BOOL DoTheViewConfigSavingHelper(LPDISPATCH band, const std::vector<CString>& keys, BOOL bSectionExists,
                                   const CString& file, const CString& section, BOOL* failed);
  void DoTheToolbarsVisibilityCheck();
  // One loaded entry; -1001 = not given.
  struct ToolbarViewConfig {
    CString section;
    CString toolbar;
    CString file;
    LONG dockLine;
    LONG dockOffset;
    LONG dockingArea;
    LONG firstPosition;
    LONG secondPosition;
  };
  std::vector<ToolbarViewConfig> m_toolbarsToShow;
  std::vector<ToolbarViewConfig> m_toolbarsToHide;
  // Whether the last load applied full screen's arrangement. In full screen a view switched to shows its own
  // arrangement; only full screen's own arrangement is saved as full screen's.
  BOOL m_fullScreenArrangementShown = FALSE;

 private:
  CString ViewConfigFile(BOOL bGlobalDefault);
  static void SplitViewConfigTarget(const CString& target, CString& file, CString& section);

  // --- List view set-up and preconfigurations (lists/MainFrameListSetUp.cpp) ---
 public:
  // The set-up each time a list view becomes current: the view's tools, the update mode logged out, the
  // remembered display options, rights, toolbar accessibility and locking, the information fields. The
  // blocking list and the user activity log open the empty preconfiguration with bResetPreconfiguration.
  // FALSE only when bCheckCommandsPossible is set and the guard refuses.
  BOOL InitAlarmListTemp1SpecificIssues(BOOL bCheckCommandsPossible, BOOL bApplyMenuAccess, BOOL bRelockToolbars,
                                        BOOL bSkipInfoFieldsUpdate);
  BOOL InitAlarmListTemp2SpecificIssues(BOOL bCheckCommandsPossible, BOOL bApplyMenuAccess, BOOL bRelockToolbars,
                                        BOOL bSkipInfoFieldsUpdate);
  BOOL InitEventListSpecificIssues(BOOL bCheckCommandsPossible, BOOL bApplyMenuAccess, BOOL bRelockToolbars,
                                   BOOL bSkipInfoFieldsUpdate);
  BOOL InitBlockingListSpecificIssues(BOOL bCheckCommandsPossible, BOOL bApplyMenuAccess, BOOL bRelockToolbars,
                                      BOOL bSkipInfoFieldsUpdate, BOOL bResetPreconfiguration);
  BOOL InitUalListSpecificIssues(BOOL bCheckCommandsPossible, BOOL bApplyMenuAccess, BOOL bRelockToolbars,
                                 BOOL bSkipInfoFieldsUpdate, BOOL bResetPreconfiguration);
  // Rights, toolbar accessibility, locking and menu access of a custom display (kind 8 and up).
  BOOL InitCustomDisplaySpecificIssues(int viewKind, BOOL bCheckCommandsPossible, BOOL bApplyMenuAccess,
                                       BOOL bRelockToolbars);
  // The change-presentation button shows the pictures of one of the list's mode items: mode 1 updating, 0
  // frozen, -1 the mode the updating item shows.
  void AlarmListTemp1UpdatingFrozenHelper(int mode);
  void AlarmListTemp2UpdatingFrozenHelper(int mode);
  void EventListUpdatingFrozenHelper(int mode);
  // The list's preconfiguration opened (scope "APPLICATION" or "USER", empty: the application's first, then
  // the user's; an empty name: none), its view switched to first when it is not current, and the change
  // reported: save the configuration of the view that is left, window title, report and history, the
  // information field, or the control's own dialog instead of scope and name.
  virtual void AlarmListTemp1PreconfOpening(const CString& scope, const CString& name, BOOL saveViewConfig,
                                            BOOL updateTitle, BOOL report, BOOL infoField, BOOL dialog);
  virtual void AlarmListTemp2PreconfOpening(const CString& scope, const CString& name, BOOL saveViewConfig,
                                            BOOL updateTitle, BOOL report, BOOL infoField, BOOL dialog);
  virtual void EventListPreconfOpening(const CString& scope, const CString& name, BOOL saveViewConfig, BOOL updateTitle,
                                       BOOL report, BOOL infoField, BOOL dialog);
  virtual void BlockingListPreconfOpening(const CString& scope, const CString& name, BOOL saveViewConfig,
                                          BOOL updateTitle, BOOL report, BOOL infoField, BOOL dialog);
  virtual void UalListPreconfOpening(const CString& scope, const CString& name, BOOL saveViewConfig, BOOL updateTitle,
                                     BOOL report, BOOL infoField, BOOL dialog);
  // The control saves its current preconfiguration (it decides scope and name); the change is reported.
  void SaveAlarmListPreconf();
  void SaveEventListPreconf();
  void SaveBlockingListPreconf();
  void SaveUalListPreconf();
  struct ListSetUp;

 private:
  BOOL RunListSetUp(const ListSetUp& list, BOOL bCheckCommandsPossible, BOOL bApplyMenuAccess, BOOL bRelockToolbars,
                    BOOL bSkipInfoFieldsUpdate, BOOL bResetPreconfiguration);
  void RunUpdatingFrozenIcon(int list, int mode);
  template <typename Control>
  void RunPreconfOpening(const ListSetUp& list, Control& control, const CString& scope, const CString& name,
                         BOOL saveViewConfig, BOOL updateTitle, BOOL report, BOOL infoField, BOOL dialog);
  template <typename Control>
  void RunPreconfSaving(const char16_t* caller, Control& control);

  // --- The trend view (lists/MainFrameTrendView.cpp, lists/MainFrameTrendViewModes.cpp) ---
 public:
  // The commands of the trend view. Each guards itself (the list-command guard, then the control's
  // window); a failing control call is traced under the handler's name and the handler goes on.
#define CORVANE_DECLARE_TREND_COMMAND(handler, id, twin) void handler();
  CORVANE_TREND_COMMANDS(CORVANE_DECLARE_TREND_COMMAND)
#undef CORVANE_DECLARE_TREND_COMMAND
  // The set-up when the trend view becomes current: mode 0 graphical, 1 tabular, -1001 from the settings or
  // the tools; with bSkipInfoFieldsUpdate the control keeps its own frozen state and presentation. FALSE
  // only when bCheckCommandsPossible is set and the guard refuses.
  BOOL InitTrendsSpecificIssues(BOOL bCheckCommandsPossible, int mode, BOOL bApplyMenuAccess, BOOL bRelockToolbars,
                                BOOL rebuildToolbarsMenu, BOOL bSkipInfoFieldsUpdate);
  // Applies a presentation (tabular or graphical) to the control, the application and the tools.
  void InitTrendsSpecificIssuesHelper(BOOL loggedIn, BOOL tabular, BOOL applyMenuAccess, BOOL relockToolbars,
                                      BOOL rebuildToolbarsMenu, BOOL unused);
  // Hands the frame's list-callback interface to the trend control once after each change of its flag;
  // TRUE when a user is logged in (lists/MainFrameViewSwitch.cpp, beside the lists' checks).
  BOOL CheckTrendsControlParent();
  // Opens a trend preconfiguration (switching to the trends first when they are not current); with askUser
  // the control asks for it.
  virtual void TrendsPreconfOpening(const CString& name, BOOL switchArg, BOOL updateTitle, BOOL askUser, BOOL report,
                                    BOOL infoField);
  // The frozen state the control reports brought to the tools and the view information fields.
  void UpdateTrendsState();
  // First, previous, next and last enabled by the trend log's position (all enabled in the graph).
  void TrendsFirstAndLastHelper();
  void TrendsToFrozenMode();
  void TrendsToUpdatingMode();
  // The presentation's tools (0 graphical, 1 tabular, -1 the application's trend mode) and the update-mode
  // button's icon (1 updating, 0 frozen, -1 the state the mode items show).
  void TrendsGraphicalTabularHelper(int mode);
  void TrendsUpdatingFrozenHelper(int mode);
  // The tools a presentation (0 graphical, 1 tabular) enables and disables, and the period items' captions.
  void TrendsEnablings(int mode);
  void TrendsDisablings(int mode);
  void LocalizeTrendsPeriodMenuItems(int mode);
  // Whether the trend control's window exists.
  BOOL SyncTrendsControlButtons();

 private:
  // One guarded command: trace line, guard, window; then `call` on the control and the sync.
  template <typename Call>
  BOOL RunTrendCommand(const char16_t* name, Call call);
  void RunTrendGraphPeriod(const char16_t* name, LONG command);
  void RunTrendLogPeriod(const char16_t* name, const char16_t* command);
  void RunTrendsMenuPeriod(int direction);
  void RunTrendsModeCommand(const char16_t* name, int mode, BOOL toggle);
  void RunTrendsHairline(const char16_t* name, int choice);
  void RunTrendsPresentation(BOOL tabular);

  // --- State: login, logout and automatic logout ---

  // Automatic logout. Dates are OLE dates; a stamp without a value is null.
  BOOL m_bAutoLogoutNoticeInProgress = FALSE;
  BOOL m_bLogoutDelayed = FALSE;
  BOOL m_bAutoLogoutNoticeGiven[5] = {FALSE, FALSE, FALSE, FALSE, FALSE};
  int m_iShownNoticeLevel = 0;
  int m_iLastInactivityMinutes = -1;
  int m_iLastSessionMinutes = -1;
  BOOL m_bForceSessionRefresh = FALSE;
  DATE m_lastNoticeTime = -1.0;
  UINT m_inactivityIdleMark1 = 0;
  UINT m_inactivityIdleMark2 = 0;
  std::optional<DATE> m_inactivityStart;
  std::optional<DATE> m_inactivityNow;
  int m_sessionMark = 0;
  std::optional<DATE> m_sessionStart;
  std::optional<DATE> m_sessionNow;
  struct NotifyDlgDeleter {
    void operator()(CNotifyMsgDlg2* dialog) const;
  };
  std::unique_ptr<CNotifyMsgDlg2, NotifyDlgDeleter> m_autoLogoutNotifyDlg;
  // Idleness as the blinking-alarm and list-communication call-backs see it.
  UINT m_alarmIdleMark1 = 0;
  UINT m_alarmIdleMark2 = 0;
  int m_alarmIdleCached1 = -1;
  int m_alarmIdleCached2 = -1;
  BOOL m_bAlarmIdle = FALSE;

  BOOL IsInactivityCountdownRunning() const { return m_iLastInactivityMinutes != -1; }
  void WriteCountdownText(int minutes);
  BOOL IsAutoLogoutNoticeVisible() const;
  void EndAutoLogoutNotice();
};
