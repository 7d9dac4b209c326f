#pragma once
// CLayoutHandling: the layout-handling base of the main frame. It owns, as by-value members built in a
// fixed order, the objects that keep the bar's layout and its items in order and that work on the frame's
// behalf (directory-tree menus, common utilities, bar utilities, file names, custom commands, authorization,
// display and list definitions, zoom areas, custom displays, settings files), and hands each but the
// directory-tree menus a back pointer to itself right after construction; through it they reach the bar,
// the INI access object, the settings members of the bar-layout base, the message boxes and each other.
// The members live exactly as long as the frame and die in the reverse order, before the base.
//
// It also keeps the state of the bar customization in progress, the login-time cache of the bar's tool
// ids, the names of the menu bar's menus, and it reads and writes the tags of bands and tools: entries
// "KEY:value;" in the band tag (178) and the tool tag (179), with the entry rules of the tool texts.
// User-interface thread only (debug builds check the layout entry points).

#include "commandbar/ActBarHelper.h"
#include "layout/ActbarUtils.h"
#include "commandbar/FSMenu.h"
#include "commandbar/ToolIdCache.h"
#include "controls/ActBarBand.h"
#include "layout/CustCmdManager.h"
#include "layout/AuthGroupHandle.h"
#include "definitions/GenericDisplay.h"
#include "definitions/ListDisplayDefs.h"
#include "definitions/ProcessDisplayDefs.h"
#include "definitions/ZoomAreaDefs.h"
#include "foundation/CommonUtils.h"
#include "foundation/FilePathGen.h"
#include "foundation/IniFileHandling.h"
#include "foundation/LayoutAccess.h"
#include "layout/LocalizationWorkLists.h"
#include "layout/SettingCustInfoRecord.h"
#include "platform/text/String.h"

#include <vector>

class CLayoutHandling : public CActBarHelper, public ILayoutAccess {
 public:
  CLayoutHandling();
  ~CLayoutHandling() override;

  CFSMenu& GetFSMenu() { return m_fsMenu; }
  CCommonUtils& GetCommonUtils() override { return m_commonUtils; }
  CActbarUtils& GetActbarUtils() { return m_actbarUtils; }
  CFilePathGen& GetFilePathGen() override { return m_filePathGen; }
  CCustCmdManager& GetCustCmdManager() { return m_custCmdManager; }
  CAuthGroupHandle& GetAuthGroupHandle() { return m_authGroupHandle; }
  CProcessDisplayDefs& GetProcessDisplayDefs() { return m_processDisplayDefs; }
  CListDisplayDefs& GetListDisplayDefs() { return m_listDisplayDefs; }
  CZoomAreaDefs& GetZoomAreaDefs() { return m_zoomAreaDefs; }
  CGenericDisplay& GetGenericDisplay() { return m_genericDisplay; }
  CIniFileHandling& GetIniFileHandling() { return m_iniFileHandling; }
  // The kind of a file-system menu item's access definition: 2 for the context-menu folder and the
  // application's process-display menu folder, 3 for the user's process-display menu folder and the shown
  // display's menu folder (letter case ignored, in this order); 2 for any other path.
  int GetFSMENUIdentifierType(const CString& itemPath);
  // The folder kind of a file-system menu item's file: 3001 the context-menu folder, 3002 the application's
  // process-display menu folder, 3003 the user's, 3004 the shown display's menu folder (the first whose name
  // the path holds, letter case ignored); 3001 for any other path. A folder whose name is not known (the
  // user's folders while nobody is logged in) matches nothing.
  int CheckFSMENUItemType(const CString& itemPath);

  // The frame's INI access object; null while the frame has none.
  CIniFileHandle* GetIniFileHandle() const override { return m_pIniFileHandle; }
  // What the owned foundation objects ask of the layout handler.
  CFrameSettings& GetFrameSettings() override { return *this; }
  BOOL HasBarWindow() override { return GetActBarPtr()->GetWidget() != nullptr; }
  int ShowMessage(const CString& text, UINT style) override { return DoMessageBox(text, style); }
  int ShowMessageId(UINT stringId, UINT style) override { return DoMessageBoxId(stringId, style); }

  // The frame calls this at the end of every customization: the scratch values of the customization state
  // become 0 (names, iCustToolId, the level-change flags, the snapshot and bCustomizing stay) and the cached
  // day format is emptied, so that it is asked from the base system again.
  void ResetSettingCustInfo();

  // --- Band and tool tags ---

  // The value of `key` in the band's tag (the whole tag for an empty key); empty for a null band or a tag
  // that holds no text.
  CString GetBandTagValue(LPDISPATCH band, const CString& key);
  // Sets (an empty value removes) the entry and writes the tag back as text; returns the new tag text. An
  // entry that lost its ";" is replaced too. The band must not be null.
  CString SetBandTagValue(LPDISPATCH band, const CString& key, const CString& value);
  CString GetToolTagValue(LPDISPATCH tool, const CString& key);
  CString SetToolTagValue(LPDISPATCH tool, const CString& key, const CString& value);
  // "TSP:": the publishing time stamp, an OLE date written with "%f"; -1 stands for now (local time, whole
  // seconds). With remove the entry goes. FALSE only for a null band.
  BOOL WriteXXXSpecificInfoToBand(LPDISPATCH band, double date, BOOL remove);
  // "VFLAG:": the band's specific level (0 user, 1 project, 2 application), written with "%d".
  BOOL WriteVisibilityInfoToBand(LPDISPATCH band, int level, BOOL remove);
  // The band's stored level, -1 when none. Without a band the band named by strCustBandName is used. With
  // checkOwner a level of -1 or 0 gives way to the level of the band holding the tool that opens this band.
  int GetStoredVisibility(LPDISPATCH band, BOOL checkOwner);

  // --- Categories ---

  // Makes the entries and categories of the bar's Tools collection follow the bands (bar null: the main
  // bar). With rebuild the collection is emptied and every band tool gets its band's name as category;
  // without, the entries equal to a band tool (category and id) are replaced by the band tools.
  void RefreshActbarCategories(CActiveBar3* bar, BOOL rebuild);

  // --- Copying bands and tools between the user's bar and a work bar ---
  //
  // A direction flag set means from the work bar into the user's bar (the main bar), clear the other way.
  // Bands and tools passed in stay the caller's; results that are objects are new references. Dispatch
  // errors of the bar pass to the caller.

  // Copies the band, the tool that opens it and its popup sub-bands (each once) into the target bar. TRUE
  // when the band or one of its sub-bands was created there. Sub-bands taken from the source lose "VFLAG:".
  BOOL CopyBandAndTools(BOOL intoUserBar, LPDISPATCH band, BOOL relocalize, CActiveBar3* workBar);
  // Adds a band named like the source to the target bar (null: the user's bar) with the source's
  // properties, and with copyTools its tools. TRUE when created and, if asked, a tool was copied or updated.
  BOOL CopyBand(LPDISPATCH sourceBand, BOOL relocalize, BOOL copyTools, CActiveBar3* targetBar);
  // Every tool of the source band: a tool of that name anywhere in `bar` (null: the user's bar) is updated in
  // place, any other is added to the target band and its id appended to newIds. TRUE when one of either.
  BOOL CopyTools(LPDISPATCH sourceBand, LPDISPATCH targetBand, BOOL relocalize, int categoryMode, BOOL icons,
                 std::vector<LONG>& newIds, CActiveBar3* bar);
  // Clone form: a copy of the tool at the end of the band of the same name in the target bar; a band missing
  // there is created in the target bar (with no tools but this one). TRUE when inserted.
  BOOL CopyTool(LPDISPATCH tool, BOOL intoUserBar, BOOL relocalize, int categoryMode, CActiveBar3* workBar);
  // Add form: a tool with the source's id and name added to the target band, with the source's properties.
  LPDISPATCH CopyTool(LPDISPATCH sourceTool, LPDISPATCH targetBand, int categoryMode, CActiveBar3* bar);
  // The source's properties by band type or control type, each written only where the target differs
  // (the tags always). FALSE only when either is null.
  BOOL UpdateBand(LPDISPATCH source, LPDISPATCH target);
  BOOL UpdateTool(LPDISPATCH source, LPDISPATCH target);
  // Removes the named band with its popup sub-bands and their opening tools; with keepOnly every other band
  // instead. `names` gets the sub-band names and then the band's own. TRUE when a band was removed.
  BOOL RemoveBandAndTools(const CString& name, BOOL keepOnly, std::vector<CString>& names, CActiveBar3* bar);
  // Removes the first instance of the tool's name from the first band (empty bandName: any band, with its
  // child bands) that holds one. TRUE when removed.
  BOOL RemoveTool(const CString& bandName, LPDISPATCH tool, CActiveBar3* bar);

  // --- Synchronising the project, application and user's own bands into the user's bar ---

  // The twelve report lists of SyncPrjAndAplLayoutsToUserSpec, in its argument order.
  struct SyncReport {
    std::vector<CString> prjToolbarsAdded, prjToolbarsUpdated, prjToolbarsReverted;
    std::vector<CString> prjMenusAdded, prjMenusUpdated, prjMenusReverted;
    std::vector<CString> aplToolbarsAdded, aplToolbarsUpdated, aplToolbarsReverted;
    std::vector<CString> aplMenusAdded, aplMenusUpdated, aplMenusReverted;
  };
  // The names of the published bands seen so far: toolbars and menus of the project and application files;
  // and the levels whose file is there but could not be read, which tell nothing about their bands.
  struct PublishedNames {
    std::vector<CString> prjToolbars, prjMenus, aplToolbars, aplMenus;
    bool prjUnreadable = false, aplUnreadable = false;
  };
  // Applies the project file, then the application file, then reverts the user's bands that are no longer
  // published. The shared files are read without "mtxSaveLayout" (they are only ever replaced whole). A
  // missing file publishes nothing, so the user's bands of its level are reverted; a file that is there but
  // cannot be read changes nothing of its level. TRUE when anything was added, replaced or reverted;
  // fileLoaded when a file was read.
  BOOL SyncPrjAndAplLayoutsToUserSpec(CWnd* parent, SyncReport& report, const CString& prjFile,
                                      const CString& aplFile, BOOL& fileLoaded);
  // Every band and child band of the work bar at one level; returns the names of the bands considered.
  std::vector<CString> DoTheLayoutSyncing(CActiveBar3* workBar, int level, PublishedNames& published,
                                          std::vector<CString>& toolbarsAdded, std::vector<CString>& toolbarsUpdated,
                                          std::vector<CString>& menusAdded, std::vector<CString>& menusUpdated,
                                          BOOL setFlag);
  // One band: added when the user lacks it, replaced when its "TSP:" differs; the name, or empty when
  // skipped ("Menu Bar", a popup the work bar's "Menu Bar" does not open).
  CString DoTheLayoutSyncing(CActiveBar3* workBar, LPDISPATCH band, BOOL setFlag, int level,
                             std::vector<CString>& toolbarsAdded, std::vector<CString>& toolbarsUpdated,
                             std::vector<CString>& menusAdded, std::vector<CString>& menusUpdated);
  // Replaces the destination's band (with its popups) by a copy of the source band. TRUE when copied.
  BOOL SyncBands(BOOL intoUserBar, LPDISPATCH source, LPDISPATCH destination, CActiveBar3* bar);
  // A user band published no more loses "TSP:" and "VFLAG:" and is reported by its former level; a band
  // of a level whose file could not be read is left alone.
  BOOL ClearNoLongerSpecificBand(LPDISPATCH userBand, const PublishedNames& published,
                                 std::vector<CString>& prjToolbars, std::vector<CString>& prjMenus,
                                 std::vector<CString>& aplToolbars, std::vector<CString>& aplMenus,
                                 CString& timeStamp, CString& levelText);
  // Carries the user's own bands (no published level) from the ".sync" copies of the user's layout into
  // the user's bar; a band the bar already holds is left alone. With deleteSyncFiles both copies go. TRUE
  // when the copy held such a band.
  BOOL SyncCustomCreatedUserBandsToUserSpec(CWnd* parent, std::vector<CString>& toolbarsAdded,
                                            std::vector<CString>& menusAdded, BOOL deleteSyncFiles);

  // --- Publishing bands at project, application or user level ---

  // Level 1 writes the band into the project file, 2 into the application file, 0 takes it back to the
  // user; the band leaves the file of its former level (an emptied file is deleted). Both copies get the
  // same "TSP:"; the user's copy "VFLAG:". The file is built whole in a work bar and moved into place in one
  // step, so a reader sees the old or the new file only. Under "mtxSaveLayout"; shadows the rewritten files
  // while not customizing; the items the bar builds at run time (ids 54000-54499) stay out of the file.
  // TRUE when published or recorded as user specific; a file that cannot be replaced gives FALSE and leaves
  // the user's band and both files as they were.
  BOOL SetAsXXXSpecificLayout(CWnd* parent, LPDISPATCH band, int level, const CString& prjFile,
                              const CString& aplFile);
  // TRUE when the bar holds at least one band.
  BOOL CheckLayoutFileItemsExist(CActiveBar3* bar);

  // --- Customization change detection ---

  // With storeValues the tools of every band with a level go into the snapshot; without, every band of
  // level 1 or 2 whose tools differ from the snapshot is published again. TRUE when one was.
  BOOL CheckPrjAplBandsChanged(CWnd* parent, BOOL storeValues, BOOL& prjNeedsUpdating, BOOL& aplNeedsUpdating,
                               const CString& prjFile, const CString& aplFile);
  void CheckPrjAplBandsChangedHelper(LPDISPATCH band, BOOL storeValues, std::vector<LONG>& toolIds,
                                     std::vector<CString>& prjBands, std::vector<CString>& aplBands,
                                     CString& timeStamp, CString& levelText);

  // --- Bar localization ---
  // Shipped layouts hold string-table ids as decimal texts in band captions and tool captions and tooltips;
  // localization puts the texts of the current language in their place and keeps the ids in the tag entries
  // "C:" and "T:", from which relocalization takes them for another language. A null bar means the main bar.

  // The bar's own customization texts (59 of them, bar method 128), in index order.
  void LocalizeActBar2Components(CActiveBar3* bar = nullptr);
  // A band's caption: from the id in its caption (captionId -1, which also records the id as "C:") or from
  // the given id. TRUE when the caption was set.
  BOOL LocalizeBand(LPDISPATCH band, LONG captionId);
  // A tool's caption and its tooltip and description: -1 takes each id from the text (both ids are then
  // recorded as "C:" and "T:"), 0 leaves that text alone. TRUE when both were set.
  BOOL LocalizeTool(LPDISPATCH tool, LONG captionId, LONG tooltipId);
  // The same from the recorded "C:" (and, for tools, "T:") entries.
  BOOL RelocalizeBand(LPDISPATCH band);
  BOOL RelocalizeTool(LPDISPATCH tool);
  // Localizes (or relocalizes) every band and tool of the main bar; the tools' property 27 values survive.
  // FALSE only when the main bar has no window.
  BOOL LocalizeCorvane(BOOL relocalize);
  // Has the bar carry the tool's settings to every instance of it (bar method 407); nothing for a null tool.
  void DoTheApplyAll(LPDISPATCH tool, CActiveBar3* bar = nullptr);
  // The refresh pass of LocalizeCorvane: redraws every instance of each localized tool.
  void DoTheApplyAll(CActiveBar3* bar);
  // The closing step of LocalizeCorvane: puts the saved property 27 values back on their tools.
  void RestoreSavedToolValues();
  // The bar's own items of the customization popup: captions, shown or hidden by the flags, Reset and
  // Delete renumbered to 44151 and 44153 when asked; with clearAll the popup is emptied instead.
  void LocalizeCustomizePopEditTool(LPDISPATCH tools, LONG& resetIndex, LONG& deleteIndex, BOOL clearAll,
                                    BOOL hideNameEditing, BOOL hideReset, BOOL hideDelete, BOOL hideIconItems,
                                    BOOL hideStyleItems, BOOL removeSeparatorsAfterPaste, BOOL renumberReset,
                                    BOOL renumberDelete);
  // The status-bar tools whose texts the program writes at run time: localization leaves them alone.
  static BOOL IsExcludedStatusBarTool(const CString& toolName);

  // --- Layout migration ---

  // Brings the layout in the main bar up to the bands and tools this version expects and stamps it with
  // the layout version index. `status` gets the version status of the layout (0 current, -1 no index, -2
  // newer, -3 no number, -4 default layout not current, -5 older). TRUE when the layout changed and must be
  // saved. A layout newer than this program is left as it is.
  BOOL CreateAndModifyTools(LONG& status);
  // Creates one tool in a band or child band (the bar's Tools for an empty band name) after the tool
  // `afterId` (0: first, -1 or not found: last). Ids of -1 leave a value alone (see the migration's table).
  BOOL CreateNewTool(const CString& bandName, LONG toolId, const CString& toolName, LONG controlType, LONG afterId,
                     LONG captionId, LONG tooltipId, LONG iconToolId, LONG property313, BOOL checked, BOOL enabled,
                     BOOL visible, LONG property15, short property104, LONG property106, LONG property27,
                     const CString& text, const CString& caption, const CString& tooltip);
  // Stamps "ACTBARIND:" (keeping the first index in "ACTBARINDORIG:") and removes the localization mark.
  BOOL UpdateLayoutFileVersion(LONG version);

  // --- Custom displays band ---

  // Keeps the toolbar "tbCustomDisplays" in step with the configured custom displays (view slots from 8):
  // one button per display, ids 40500 upward, named "CUSTOM_" and the display's number. Nothing while
  // nobody is logged in. TRUE when the band or its buttons changed.
  BOOL CreateCustomDisplaysBand(BOOL loggedIn, const std::vector<LONG>& viewSlots);

  // --- State kept for the bar code ---

  // Set while the program itself sets a combo tool's selection: the combo-change handler ignores it then.
  BOOL m_bComboChangeByProgram = FALSE;
  // Set by the picture-specific folder browsing once the picture-files toolbar is filled.
  BOOL m_bPicFilesCollected = FALSE;

  LocalizationWorkLists m_localizationWorkLists;
  SettingCustInfoRecord m_settingCustInfo;
  ToolIdCache m_toolIdCache;
  // The names of the menu bar's tools (its menus), in band order.
  std::vector<CString> m_mainMenuBarNames;

 protected:
  CFSMenu m_fsMenu;
  CCommonUtils m_commonUtils;
  CActbarUtils m_actbarUtils;
  CFilePathGen m_filePathGen;
  CCustCmdManager m_custCmdManager;
  CAuthGroupHandle m_authGroupHandle;
  CProcessDisplayDefs m_processDisplayDefs;
  CListDisplayDefs m_listDisplayDefs;
  CZoomAreaDefs m_zoomAreaDefs;
  CGenericDisplay m_genericDisplay;
  CIniFileHandling m_iniFileHandling;

 private:
  void ResetAtConstruction();
  void HandOutBackPointers();

  // CopyBandAndTools with the names of the bands already copied by this call, so popups that open each
  // other are copied once.
  BOOL CopyBandAndToolsOnce(BOOL intoUserBar, LPDISPATCH band, BOOL relocalize, CActiveBar3* workBar,
                            std::vector<CString>& copied);
  // Copies the tool that opens the named band (named like it) into the target bar when only the source
  // bar has one, into a band of its band's name there. TRUE when copied.
  BOOL CopyOpeningTool(BOOL intoUserBar, const CString& bandName, BOOL relocalize, CActiveBar3* workBar);
  // Removes the band or child band of that name from where it sits; TRUE when removed.
  BOOL RemoveBandByName(const CString& name, CActiveBar3* bar);
  // Saves the bar's layout into `file` through a temporary file beside it that then replaces the file in one
  // step. Dispatch errors pass to the caller; FALSE when the replacement failed (the file is unchanged).
  BOOL SaveLayoutFileWhole(CActiveBar3* bar, const CString& file);
  // Takes the band out of the file of its former level: saved back without it, or deleted when no band
  // is left.
  void RemoveBandFromLayoutFile(CWnd* parent, const CString& bandName, const CString& file);
  // Localization of one band's own tools (saved values, localized ids).
  void LocalizeBandTools(CActBarBand& band, BOOL relocalize);
  void LocalizeBarTools(CActiveBar3& bar, BOOL relocalize);

};
