#pragma once
// CIniFileHandling: the workplace's own settings files. Settings live at three levels, the logged-in
// user's file, the application's file and the global default file; a look-up asks them in that order and
// the first value that is neither empty nor "NONE" answers (user and application only while a user is
// logged in).
//
// The class creates or refreshes the user's file (or, with nobody logged in, the global default file)
// from the template of the configuration folder when its running index is stale, carrying the old values
// over; the previous file is never lost: when a step fails it is still there, as the target or as the
// temporary file, and the refresh reports failure. It merges the one-shot update file, keeps the
// synchronised sections of the global default and the application file in step, backs up and restores
// the toolbar sections, reads every setting into its owner (the layout-handling base of the main frame),
// writes back the current view's appearance, settles the start display and keeps the history of visited
// displays.
//
// Writes and read sequences that must see one state are bracketed by "mtxWriteIniFile"; plain look-ups
// are not. A member of the layout-handling base; user-interface thread only.

#include "platform/core/Types.h"
#include "platform/text/String.h"

#include <vector>

class ILayoutAccess;
class CIniFileHandle;
class CFilePathGen;

class CIniFileHandling {
 public:
  // The settings format this program reads and writes.
  static constexpr int kExpectedRunningIndex = 114;

  CIniFileHandling() = default;
  ~CIniFileHandling();
  CIniFileHandling(const CIniFileHandling&) = delete;
  CIniFileHandling& operator=(const CIniFileHandling&) = delete;

  void SetLayoutHandling(ILayoutAccess* owner) { m_pLayoutHandling = owner; }

  // ---- settings files
  // The value found at the first asked level (user, application, global default), or empty.
  CString GetIniValueUserAplGlobal(LPCTSTR section, LPCTSTR key, BOOL useUser, BOOL useApplication,
                                   BOOL useGlobal);
  // TRUE when the file's running index is 114 or more (above 114 with message 321); index receives a
  // usable index, and is left as it was otherwise.
  BOOL CheckIniFileRunningIndex(const CString& file, int& index);
  // Creates or refreshes the user's file (userFolder given) or the global default file. folder and path
  // receive the file's folder (with a trailing backslash) and name. FALSE when nothing usable was made:
  // ok is cleared when the user lacks the rights or a step failed after the previous file was moved aside
  // (it is then restored), and stays set when the template is missing.
  BOOL INIFileCopy(CString& folder, CString& path, BOOL& ok, BOOL shadow, const CString& userFolder);
  // Writes the template from its fourth line on into the target as UTF-16LE. FALSE when the template is
  // missing or either file cannot be opened or written; the target is then unchanged.
  BOOL CopyDefaultIniFile(const CString& templateFile, const CString& target);
  // With enabled: deletes the sections only the application and global default levels set. TRUE when one
  // was removed.
  BOOL RemoveGlobalOnlySections(const CString& file, BOOL enabled);
  // Carries the source's keys into the target. Without a filter: only from a source with a running index,
  // skipping the index, the overriding keys and equal values. With a filter: every key of each section
  // whose name holds the filter (letter case ignored). TRUE when a key was written.
  BOOL CopyIniSections(const CString& source, const CString& target, const CString& sectionFilter);
  BOOL CopyIniKey(const CString& source, const CString& target, LPCTSTR section, LPCTSTR key, int sourceIndex,
                  const CString& sectionFilter);
  // TRUE when the refreshed file keeps the template's value of this key.
  BOOL Overriding(const CString& section, const CString& key, int sourceIndex);
  static BOOL IsRunningIndexName(const CString& name);
  // A missing file counts as deleted. With lock, under "mtxWriteIniFile".
  BOOL MyDeleteIniFile(const CString& file, BOOL lock);
  void GetAllLangsAndCodes(const CString& section, const CString& file, std::vector<CString>& keys,
                           std::vector<CString>& values);
  static void ParseCustCmdLangCodes(std::vector<CString>& keys, std::vector<CString>& values,
                                    std::vector<CString>& tooltipCodes, std::vector<CString>& tooltipTexts);

  // ---- settings values
  // The read pass: every value into the owner. FALSE (defaults set) when the file to test is missing.
  BOOL MakeINIFileHandling(CString& startDisplay, const CString& userFolder);
  void SetIniValuesToDefault();
  int GetAlarmRowAlarmCountIniVal();
  int GetAlarmRowUpdateRateInMilliSecondsIniVal();
  int GetAskNtIntegration();
  int GetAutoLogoutActionIniVal();
  int GetAutoLogoutNotifyTimeSecsIniVal();
  void GetTheLogoutNotifyAppTimesIniVals(int& enable, int times[5]);
  int GetAutoZoomEnabledIniVal();
  int GetDVPlayerBlinkPeriodInMilliSecondsIniVal();
  int GetDVPlayerUpdateRateInMilliSecondsIniVal();
  int GetCommsCheckTimeInMilliSecondsIniVal();
  int GetControlDlgContextMenu();
  void GetControlDlgOffsetIniVal(int& x, int& y);
  int GetControlDlgTimeOut();
  void GetVKEPLToolOffsetIniVal(int& x, int& y);
  void GetCursorAdaptIniVals(int& clickX, int& clickY, int& moveX, int& moveY);
  int GetEnableBusbarColoring();
  int GetLoginDlgShortcutIniVal();
  // The built-in manual path (below the install root), the value when none is configured.
  static CString GetDefaultManualFullPath();
  CString GetManualFullPathIniVal();
  CString GetManualPathIniVal();
  CString GetManualNameIniVal();
  int GetNewWindowLoginIniVal();
  int GetStatusbarUpdateRateIniVal();
  int GetStatusbarSwapDateIniVal();
  int GetShow12HourClockIniVal();
  int GetStatusbarShowSecondsIniVal();
  // The configured strftime format, empty when absent or invalid.
  CString GetStatusbarFreeTextFieldIniVal();
  int GetStartupDisplayDelay();
  int GetUseNorvikLogo();
  void GetSearchPGDlgIniVals(int& remDlgPlace, int& zoomLevel, int& withCoords, int& withOPCItemID,
                             int& autoSelRow, int& selFirstRow, int& autoZoom);
  BOOL GetMenuStructureStyleFromIniFile();
  void GetWindowPlacementIniVals(const CString& section, CString& bottom, CString& left, CString& right,
                                 CString& top, CString& showCmd);
  // Writes "NTGenerationMsg"=0 into the user file; with lock under "mtxWriteIniFile".
  BOOL SetAskNtIntegrationDisabled(BOOL lock);

  // ---- view appearance ("SKYLUI" + layout name)
  CString GetSkylUISectionName() const;
  void GetSkylUIIniVals(CString& iconSize, int& comboState, int& displayNavigate, int& viewDisplayName,
                        int& windowPosAdapted, int& backslashPathArgs, int& resetLoginIcons,
                        int& contextMenuAction);
  void GetSkylUIZoomPanIniVals(int& middlePan, int& wheelZoom, int& touchZoom, int& touchPan, int& touchFlicks);
  int GetHideObjectNotFoundOnLocateIniVal();
  void GetViewAppearanceIniVals();
  // Writes the bar keys and the current view's keys into the user file; TRUE when a key was written and none failed.
  BOOL SetViewAppearanceIniVals();

  // ---- start display
  CString GetStartupPictureIniVal();
  CString SetDefaultStartingPictureName();
  void StartupPictureGivenOrDefinedInIniFile(CString& given, CString& defined);
  void SetStartingPictureFromIniFile(const CString& name);
  CString GetStartingPictureFullPathOfCorvane() const { return m_sStartingPicturePath; }
  // Sets the application's requested view when the name is a list-view name.
  void GetCurrentViewFromIni(const CString& name, BOOL& recognised);

  // ---- history of visited displays
  void GetHistoryNavFileNamesIniVals(std::vector<CString>& keys, std::vector<CString>& values, const CString& file);
  CString ForwardHistoryNavIniVal(const CString& file, const CString& stopValue);
  BOOL UpdateHistoryNavItemsIniVals(const CString& display, const CString& file);

  // ---- updates and synchronisation
  BOOL DoUpdIniFileFullPathFileNameIssuesUser(const CString& target, BOOL shadow);
  BOOL DoUpdIniFileFullPathFileNameIssuesApl(BOOL shadow);
  void SyncGblAndAppIniValues();
  void SyncSectionByTime(const CString& section, const CString& globalFile, const CString& appFile,
                         BOOL& appChanged);
  BOOL BackupToolbarsSection();
  BOOL RestoreToolbarsSection();
  void RemoveSections(const CString& text);

 private:
  enum Level { kUser = 1, kApp = 2, kGlobal = 4 };

  CIniFileHandle* Ini() const;
  CFilePathGen* Paths() const;
  CString Lookup(LPCTSTR section, LPCTSTR key, int levels);
  // Number rule: a present value of at most 9 characters; FALSE when absent.
  BOOL LookupNumber(LPCTSTR section, LPCTSTR key, int levels, int& value);
  int LookupSwitch1(LPCTSTR section, LPCTSTR key, int levels, int defaultValue);
  int LookupSwitch0(LPCTSTR section, LPCTSTR key, int levels);
  int LookupSwitch10(LPCTSTR section, LPCTSTR key, int levels, int defaultValue);
  int LookupPositive(LPCTSTR section, LPCTSTR key, int levels, int defaultValue);
  int LookupRate(LPCTSTR section, LPCTSTR key);
  void GetOffsetPair(LPCTSTR section, int& x, int& y);
  void TestTemplateIndex();
  void ReadAllValues(CString& startDisplay);
  void ShowError(UINT stringId);
  BOOL MayOverwrite(const CString& file) const;
  BOOL UpdateIntoTarget(const CString& target, BOOL shadow);
  void Shadow(const CString& file);
  CString UserIniFile(const CString& userFolder);
  BOOL RefreshFromTemplate(const CString& target, const CString& templateFile, const CString& tempFile,
                           BOOL targetExists, BOOL& ok);
  CString RootedPath(const CString& path);
  int CustomDisplayIndex(const CString& name);

  // The three level files, fixed for the length of one read pass (the names do not change during it).
  struct LevelFiles {
    bool fixed = false;
    CString user;
    CString application;
    CString global;
  };
  LevelFiles m_levelFiles;
  CString m_sStartingPicturePath;
  ILayoutAccess* m_pLayoutHandling = nullptr;
};
