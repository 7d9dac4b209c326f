#pragma once
// CActbarUtils: the toolbox through which the program changes the bar's tools and bands: enabled, checked
// and visible states (read first, written only when they differ), showing and hiding bands, the band flag
// bits that lock toolbars, open them for customization and list them in the toolbars menu, the installed
// bar's version check, the colours and font dialogs take over from the bar, per-tool fonts; the run-time
// items of the toolbars menu, the main-menu names and the picture-files toolbar and combo box; and the
// band bookkeeping: band-name snapshots, user-created bands and tools, tool categories and the login-time
// cache of the bar's tool ids.
//
// A by-value member of the layout handling, which hands it its back pointer right after construction;
// through it every function reaches the main bar, the finders, the tool cache, the authorization and the
// layout handling's state. Without the back pointer, or while the main bar has no window, calls do nothing
// and queries give their initial values. A null tool or band is nothing to do. User-interface thread only.

#include "protocol/CommandIds.h"
#include "platform/com/Dispatch.h"
#include "platform/core/Types.h"
#include "platform/text/String.h"
#include "platform/ui/Font.h"
#include "platform/ui/Wnd.h"

#include <map>
#include <memory>
#include <set>
#include <vector>

class CActiveBar3;
class CActBarTool;
class CCommandTable;
class CDC;
class CIconHandler;
class CIniFileHandle;
class CLayoutHandling;
struct ToolIconStates;

class CActbarUtils : public CWnd {
 public:
  // Band flag bits.
  static constexpr LONG kPlacementBits = 0x1F;
  static constexpr LONG kCustomizeBit = 0x20;
  static constexpr LONG kListingBit = 0x40;
  // Ids of the run-time items of the toolbars menu: the first, and the menu bar's own switch, which the
  // items never take.
  static constexpr LONG kFirstToolbarsMenuItemId = 54000;
  static constexpr LONG kMenuBarSwitchId = 54098;
  static constexpr LONG kLastToolbarsMenuRangeId = 54099;

  CActbarUtils();
  ~CActbarUtils() override;
  void SetLayoutHandling(CLayoutHandling* owner) { m_pLayoutHandling = owner; }
  // The frame's commands (borrowed, null for none): a tool that is one of them, enabled by its id, is
  // enabled only while the command can run.
  void SetCommandTable(const CCommandTable* table) { m_commandTable = table; }

  // --- Single tools (the id forms find the tool in the bar's Tools collection) ---

  // With checkRights, enabling happens only when the logged-in user may use the tool.
  void EnableActbarItem(LONG toolId, BOOL enable, BOOL checkRights);
  void EnableActbarItem(LPDISPATCH tool, BOOL enable, BOOL checkRights);
  void CheckActbarItem(LONG toolId, BOOL check);
  void MakeVisibleActbarItem(LONG toolId, BOOL visible);
  void MakeVisibleActbarItem(LPDISPATCH tool, BOOL visible);

  // --- All tools, bands and band flags ---

  // Every tool of every band and child band; the keep flags leave the blinking tool, the run-mode and
  // busbar tools and the history tools of top-level bands alone when enabling.
  void EnableAllActivebarTools(BOOL enable, BOOL keepBlinking, BOOL keepRunModeAndBusbar, BOOL keepHistory);
  // Shows or hides every band and child band (with exceptStatusBars, status bars and their child bands stay).
  void EnableBands(BOOL show, BOOL exceptStatusBars);
  // Clears (lock) or sets the placement bits of every toolbar and menu bar, child bands included, except
  // "tbFullScreen" and its child bands; then lays the bar out again.
  void FreezeToolbars(BOOL lock);
  static LONG GetFreezeBandFlags(BOOL lock, LONG flags);
  // Placement and customize bits of the toolbars ("tbPicFiles" keeps its customize bit).
  void SwitchToolbarsDocking(BOOL dock);
  void SetBandDockFlags(LPDISPATCH band, BOOL dock, BOOL keepCustomizeBit);
  // The listing bit of every toolbar but "tbFullScreen".
  void EnableToolbarsFlag40(BOOL set);
  void SetBandFlag40(BOOL set, LPDISPATCH band);
  void SetToolbarBandFlag20(BOOL set, LPDISPATCH band);
  // Placement, customize and listing bits of popup menus and menu bars, reserved bands and their child
  // bands left out.
  void MenusCustomizationEnable(BOOL enable);
  // FALSE, changing nothing, for a reserved band.
  BOOL SetMenuBandCustomizable(LPDISPATCH band, BOOL enable);

  // --- Version, colours and fonts ---

  // Compares the installed bar's version with "10.0.0.0" (four numbers, missing ones 0); an older one sets
  // ok FALSE and, with showMessage, is reported as a stop message. Returns the installed version text.
  CString CheckActBarVersion(BOOL& ok, BOOL showMessage);
  // The bar's fore, back and selection colours, its font handle and point size; returns the bar's font
  // object (the caller releases it; null when the bar has none). With wanted FALSE every output is 0, the
  // point size -1 and nothing is returned.
  LPDISPATCH GetDlgColorsAndFont(COLORREF& fore, COLORREF& back, COLORREF& selection, HFONT& font, int& pointSize,
                                 BOOL wanted);
  // The point size of a logical font on the bar window's device; -1 without the bar window.
  int GetPointSizeFromLogFont(const LOGFONT& font);
  // Gives the tool a font of its own: the bar's font sizeStep points larger and weightStep heavier; a size
  // step of 0 gives the tool the bar's font back.
  void IncreaseToolFontSize(LONG toolId, int sizeStep, int weightStep, BOOL relayout);
  // The font of the view-information field from its "TFS:" entry (4 when missing; stored with writeDefault).
  void SetViewInfoFieldPropFont(BOOL writeDefault);

  // --- Queries ---

  // 100: whether the alarm-row tool is visible, 101: the blinking tool; FALSE for anything else.
  BOOL GetSomeInstancesOfToolVisible(int which);
  void GetBandIncludesAlarmOrBlinkTool(const CString& bandName, BOOL& hasAlarmRowTool, BOOL& hasBlinkingTool);
  // The band and tool under the mouse; empty names and -1 outside every band.
  void GetCurrentCursorBandAndTool(CDC* dc, CString& bandName, LONG& bandType, CString& toolName, LONG& toolId,
                                   LONG& controlType, CString& category);
  static BOOL CheckSemiGraphicsTools(LONG toolId);
  static CString MakeDoubleBackslashes(const CString& text);

  // --- Toolbars menu, main menus, picture files, combo boxes ---

  // One check item per listed toolbar in "miToolbars" (ids from 54000, at most 98, checked while the
  // toolbar is visible), after the layout's own items.
  void CreateMenuToolbarItems();
  void EmptyMenuToolbarItems();
  void GetAllMainMenuBarNamesToVector();
  // Letter case ignored.
  BOOL IsOneOfMainMenuBarNames(const CString& name);
  // Mode 1 empties the display combo box and the picture-file list, -1 follows "PDCombobox", other modes
  // remove the display tools (41000-42999) of "tbPicFiles".
  void EmptyPicSpecificMenuItems(int mode);
  std::vector<CString> GetApplicationToolbarFiles();
  // Selects the combo entry of the display (no entry when the list does not hold it).
  void SelectProcessDisplayComboboxFileName(const CString& displayFile);
  // Sets the selection while the combo-change guard is raised.
  void SetComboBoxIndex(LPDISPATCH comboTool, int index);
  // The width in twips that the combo's widest entry needs in the window's font; -1 without items, tool or
  // drawing context.
  int GetComboBoxWidth(LPDISPATCH comboTool, CWnd* window);

  // The picture-file list of the display combo box (display files and captions, in entry order) and the
  // flag set while the display chosen in the combo box is being opened.
  std::vector<CString> m_picFiles;
  std::vector<CString> m_picCaptions;
  BOOL m_bComboOpening = FALSE;

  // --- Preconfiguration menus of the list views ---

  // One entry per list view: its popup band filled from the application's and the user's preconfiguration
  // names (in the order given), or emptied when both are empty.
  void CreateAlarmListTemp1PreconfMenu(const std::vector<CString>& appNames, const std::vector<CString>& userNames);
  void CreateAlarmListTemp2PreconfMenu(const std::vector<CString>& appNames, const std::vector<CString>& userNames);
  void CreateBlockingListPreconfMenu(const std::vector<CString>& appNames, const std::vector<CString>& userNames);
  void CreateEventListPreconfMenu(const std::vector<CString>& appNames, const std::vector<CString>& userNames);
  void CreateTrendsPreconfMenu(const std::vector<CString>& appNames, const std::vector<CString>& userNames);
  void CreateUalListPreconfMenu(const std::vector<CString>& appNames, const std::vector<CString>& userNames);
  // Empties the band, then fills it: the first item (firstItemTextId -1: none) and a separator, the
  // application names from appFirstId, a separator at userFirstId when both lists have names and the user's
  // names after it; ids stop at each block's last id (the names left over are traced). Then the link tool
  // opens the band.
  void CreatePreconfMenuItems(const std::vector<CString>& appNames, const std::vector<CString>& userNames,
                              const CString& bandName, UINT tooltipId, int firstItemTextId, UINT descriptionId,
                              LONG appFirstId, LONG appLastId, LONG userFirstId, LONG userLastId, LONG linkToolId);
  // Removes every tool of the band, and the link tool no longer opens it. Nothing without the band.
  void EmptyPreconfigMenuItems(const CString& bandName, LONG linkToolId);
  // Every list view's preconfiguration menu emptied, each unlinked from its own link tool (trends, alarm
  // templates 1 and 2, event, blocking and activity-log lists).
  void EmptyListPreconfigMenus();
  // Makes the tool of the bar's Tools with that id open the band (on all its instances), when it does not yet.
  void SetSubBandOfTool(const CString& bandName, LONG toolId);

  // --- Measurement-report menu ---

  // The report menu band and its fixed item, and the prefix that makes a report group's band name: group
  // bands are the menu's own, so a group named like another band of the bar leaves that band alone.
  static constexpr const char16_t* kMeasReportsBand = u"miRMeasReports";
  static constexpr const char16_t* kQuickReportsTool = u"miRQuickReports";
  static constexpr const char16_t* kMeasReportGroupPrefix = u"miRMeasReports:";
  static CString MeasReportGroupBandName(const CString& group);
  // The lists hold one entry per report (caption, group, name), application reports and user reports.
  // Empties the menu when there is no report, else rebuilds it when it is out of date.
  void CreateMeasReportsMenu(const std::vector<CString>& appCaptions, const std::vector<CString>& appGroups,
                             const std::vector<CString>& appNames, const std::vector<CString>& userCaptions,
                             const std::vector<CString>& userGroups, const std::vector<CString>& userNames);
  void CreateMeasReportsMenuItems(const std::vector<CString>& appCaptions, const std::vector<CString>& appGroups,
                                  const std::vector<CString>& appNames, const std::vector<CString>& userCaptions,
                                  const std::vector<CString>& userGroups, const std::vector<CString>& userNames);
  // One scope: a group item in the menu and a group band per group met in the first (lastId - firstId)
  // entries, each group's reports once (with separator: after a separator), ids from firstId to lastId.
  void CreateMeasReportsGroupItems(LONG firstId, LONG lastId, const std::vector<CString>& groups,
                                   const std::vector<CString>& names, const std::vector<CString>& captions,
                                   BOOL separator);
  BOOL IsMeasReportsMenuOutOfDate(const std::vector<CString>& names, const std::vector<CString>& groups);
  // TRUE when the band is missing or its tools (but "miRQuickReports" and separators) are not exactly the
  // names.
  BOOL BandDiffersFromNames(const CString& bandName, const std::vector<CString>& names);
  // Removes every item of the menu but "miRQuickReports", and the group bands of the removed items.
  void EmptyMeasReportsMenuItems();

  // --- Band bookkeeping and categories ---

  // Takes the band names of the bar (null: the main bar) into the previous or the current snapshot; for the
  // current one, `names` gets the bands that are not in the previous one.
  void CheckBandsInfo(std::vector<CString>& names, BOOL intoPrevious, BOOL toolbarsOnly, CActiveBar3* bar = nullptr);
  // One band; TRUE when its name was added.
  BOOL CheckBandsInfo(LPDISPATCH band, BOOL toolbarsOnly, BOOL intoPrevious);
  void GetBandsInfoNewBands(std::vector<CString>& names);
  // The band's name when a user created it ("CPX:" "Custom"), else empty.
  CString GetBandCustomCreatedName(LPDISPATCH band);
  CString GetBandCustomCreatedName(const CString& bandName, CActiveBar3* bar);
  static BOOL GetToolIsCustomCreated(const CString& toolName);
  // Removes every tool with an id in [firstId, lastId] from the band; TRUE when one was removed.
  BOOL RemoveTools(LPDISPATCH band, LONG firstId, LONG lastId);
  // Mode 0 nothing, 1 every tool, 2 user-created tools only: adds the tool to the bar's Tools collection
  // with the category (or only sets the category of the equal tool there), or removes its entry.
  void MakeCategoryUpdate(BOOL add, const CString& category, LPDISPATCH tool, int mode, CActiveBar3* bar = nullptr);
  // Tool id -> tool text (kind 100 the bar's Tools, 101 the bands, 102 both; 41000-42999 left out), from
  // the login-time cache while it is enabled and filled.
  void GetTheToolIdsHelper(std::map<LONG, CString>& toolTexts, CActiveBar3* bar, int kind);
  void GetTheToolIdsHelper(std::set<LONG>& toolIds, CActiveBar3* bar, int kind);
  // The login handler switches the cache: on at the start of a login (unfilled), off after its post-login
  // actions.
  void EnableToolIdCache();
  void DisableToolIdCache();

  // --- User-created bands and tools ---
  //
  // A user tool gets the lowest free id from 45000 to 46999 and the name "mCustomItem_<id>_<OLE date>"
  // (plus "_<user>" while a user is logged in); a user band is marked with the tag entry "CPX:" "Custom".
  // A bar argument left null means the main bar.

  static constexpr LONG kFirstUserToolId = cmd::kFirstUserTool;
  static constexpr LONG kLastUserToolId = cmd::kLastUserTool;
  // The text of string 61500, the caption of a new menu or toolbar's first tool.
  static constexpr UINT kNewItemText = 61500;

  // The unique name of a new user tool and its id; an empty name and id -1 when every id is taken.
  CString GetUserCustUniqueToolIdAndName(LONG& toolId, CActiveBar3* bar = nullptr);
  // Adds a user tool to the named band (empty: next to the tool in focus of the customization popup, or
  // into the sub-menu that tool opens); with addSubMenu also a popup band of the tool's name that the tool
  // opens (marked as the user's with createMenu). TRUE when a tool was created.
  BOOL CreateNewItemHelper(BOOL createMenu, const CString& caption, BOOL addSubMenu, const CString& bandName,
                           const CString& customCommand, BOOL rememberFocus, int categoryMode,
                           CActiveBar3* bar = nullptr);
  // A new menu of "Menu Bar": the tool and its popup band share the tool's name.
  BOOL CreateNewMenu(const CString& caption, BOOL rememberFocus, int categoryMode, CActiveBar3* bar = nullptr);
  BOOL CreateNewToolbarButtonOrMenuItem(const CString& caption, const CString& bandName,
                                        const CString& customCommand, BOOL rememberFocus, int categoryMode,
                                        CActiveBar3* bar = nullptr);
  // Renames the named toolbars to "<name>_<OLE date>_<user or <NOUSER>>_<position>"; a name without band
  // is skipped (its position still counts). With remember the new names join the band snapshot taken at
  // customization begin, with mark the bands are marked as the user's. Returns the new names.
  std::vector<CString> SetToolbarsUniqueName(const std::vector<CString>& bandNames, BOOL remember, BOOL mark);
  // Marks the band as the user's; returns its new tag text (empty without a band).
  CString SetToolbarOrMenuAsCustomCreated(LPDISPATCH band);

  // --- Band save and restore ---

  // A moved user band published at project or application level is written into that layout file again;
  // plainBand is cleared then.
  void SaveBandInfo(CWnd* parent, LPDISPATCH band, BOOL& plainBand);
  // Rebuilds the target band of the main bar from the source band (of the default layout): the built-in
  // tools keep their enabled, visible and checked states, the user's own tools leave the bar. When the copy
  // fails the band gets its tools back and nothing changes. newIds gets the ids of the tools created.
  BOOL RestoreBand(LPDISPATCH source, LPDISPATCH target, std::vector<LONG>& newIds);

  // --- Tool icons (pictures of the states 0 normal, 1 pressed, 2 hover, 3 disabled) ---
  // A null bar means the main bar. "Keep own icons" leaves the tools' own icon files and pasted pictures
  // ("ICO:" entries) in force. No message is shown; results go to the caller only.

  static constexpr const char16_t* kIconSection = u"SKYLICONS";
  // The status-bar logo, whose picture is always 32 by 16 pixels.
  static constexpr const char16_t* kLogoToolName = u"sbStatusBarNorvikLogo";

  // The icon definition file: the application settings file when it exists and holds "SKYLICONS" (any
  // case), else the global default settings file on the same terms, else empty. Gives the default and the
  // application icon folder and the section name.
  CString GetIconDefinitionFile(CString& defaultIconFolder, CString& appIconFolder, CString& section);
  // Normal, pressed, hover and disabled file of an icon file ("Pressed", "Hover", "Disabled" before the
  // extension), each empty when that file does not exist; no paths for an empty path or one without ".".
  std::vector<CString> GetIconStatePaths(const CString& iconFile);
  // The icon file a definition key gives the tool: its own file or nothing (a pasted picture) while own
  // icons are kept; else the key's file, application folder first, and the tool is marked "PROD_ICON"
  // (not the user tools 45000-46999). Empty for a null tool.
  CString CheckIconForToolUpdate(LPDISPATCH tool, const CString& defaultIconFolder, const CString& appIconFolder,
                                 const CString& keyName, BOOL keepOwnIcons);
  // The entries of one definition key: at most 101 items of the value (blanks removed, split at ","),
  // items of 1500 characters or more skipped; a positive number names a tool id, anything else a tool
  // name. Each tool found gets an entry with its existing normal, pressed and disabled files. With a filter
  // (not empty) only the tools of its ids are looked at: the others keep their "ICO:" entries.
  void GetIniToolIDs(const CString& defaultIconFolder, const CString& appIconFolder, const CString& keyName,
                     const CString& keyValue, BOOL keepOwnIcons, std::vector<ToolIconStates>& entries,
                     CActiveBar3* bar, const std::vector<LONG>& filter = {});
  // Whether the definition names the tool (by id or name) under an icon file that exists; only looks.
  BOOL HasProductIconFile(LPDISPATCH tool);
  // A tool the definition does not cover: a product icon goes; its own icon file is loaded again at the
  // size (keep own icons) or dropped with its pictures.
  void CheckEmptyIconActions(LONG toolId, const CString& sizeText, BOOL keepOwnIcons, std::vector<LONG>& updatedIds,
                             std::vector<CActBarTool>& updatedTools, CActiveBar3* bar);
  // Applies the icon definition to the tools of the filter (every tool for an empty filter) at the size;
  // returns the ids of the tools whose pictures changed, in the order of change.
  std::vector<LONG> UpdateIconsForTools(const std::vector<LONG>& filter, const CString& sizeText, BOOL keepOwnIcons,
                                        BOOL initialize, CActiveBar3* bar);
  // The same for one tool id; -1 means every tool.
  std::vector<LONG> UpdateIconsForTool(LONG toolId, const CString& sizeText, BOOL keepOwnIcons, BOOL initialize,
                                       CActiveBar3* bar);
  // Copies the normal, pressed and disabled pictures of one tool to another and has the bar carry them to
  // the target's instances (through its instance in the bands with throughBandInstance). TRUE when at
  // least one was copied.
  BOOL SetIconStatesFromTool(LPDISPATCH source, LPDISPATCH target, BOOL throughBandInstance);
  // Gives the tool the icon file and its existing state files at the frame's icon size. TRUE when at least
  // one picture was set.
  BOOL SetToolIconFromFileWithStates(LPDISPATCH tool, const CString& iconFile);
  // Removes the pictures of the four states, each on its own.
  static void ClearToolPictures(LPDISPATCH tool);

  // --- History navigation items (ids 54100 to 54199, after the "HistoryNavBegin" anchor) ---

  static constexpr LONG kFirstHistoryItemId = 54100;
  static constexpr LONG kLastHistoryItemId = 54199;
  static constexpr LONG kHistoryAnchorToolId = 47026;
  static constexpr int kMaxHistoryItems = 99;

  // Records a shown display or list (nothing for a name holding "logo.v", any case) in the history of the
  // session's settings file and rebuilds the items; the result of the settings write.
  int AddHistoryNavItem(const CString& entry);
  // Removes the old items and builds one per history entry, most recent first; 1 when one was inserted.
  int CreateHistoryNavItems();
  // Removes every history item from all bands and child bands.
  void EmptyHistoryNavItems();

  // --- Note-symbol items of "miTNoteMarker" ---

  static constexpr LONG kFirstProjectNoteId = 54200;
  static constexpr LONG kFirstApplicationNoteId = 54300;
  static constexpr LONG kFirstUserNoteId = 54400;
  static constexpr LONG kLastCustomNoteId = 54499;
  // Each scope's range holds 100 ids, the last one the separator's: at most 99 symbols per folder.
  static constexpr int kMaxNoteSymbolsPerScope = 99;

  // Shows the standard symbols whose files exist, hides the others, and rebuilds one item per custom symbol
  // file of the project, application and user folders; 1 when a custom item was made.
  int CreateCustomPDNotes();
  void EmptyCustomPDNotes();

 private:
  // The enabled state a tool gets when `enable` is asked for (with checkRights, the user's rights decide).
  BOOL WantedEnabled(LPDISPATCH tool, BOOL enable, BOOL checkRights);
  // The main bar while it has a window; null otherwise.
  CActiveBar3* MainBar() const;
  // The given bar, else the main bar; null when it has no window.
  CActiveBar3* BarOrMain(CActiveBar3* bar) const;
  void SetBandFlagsIfType(LPDISPATCH band, BOOL lock);
  void RemoveGroupBands(const CString& bandName);
  void RemoveToolsInRange(LPDISPATCH tools, LONG firstId, LONG lastId, BOOL fromStart);

  CIconHandler* IconHandler() const;
  // The frame's INI access object; without one, the object of this instance.
  CIniFileHandle& Ini();
  // What every history item of one rebuild shares, read once for all of them.
  struct HistoryItemTexts {
    CString band;
    CString tip;
    CString pictureFolder;  // with a closing backslash
    CString startupPath;
  };
  BOOL InsertHistoryItem(LPDISPATCH tools, LONG& position, LONG id, const CString& entry, const CString& prefix,
                         const HistoryItemTexts& texts);
  void AddNoteSymbolScope(LPDISPATCH tools, const CString& bandName, const CString& folder, LONG firstId, LONG lastId,
                          BOOL enabled, int& runningNumber, std::vector<CActBarTool>& made);

  CLayoutHandling* m_pLayoutHandling = nullptr;
  const CCommandTable* m_commandTable = nullptr;
  // While an icon update runs: the bands' tools by name (AddRef'd), made at the first lookup by name.
  bool m_indexToolsByName = false;
  std::unique_ptr<std::map<CString, LPDISPATCH>> m_toolsByName;
  std::unique_ptr<CIniFileHandle> m_ownIni;
};
