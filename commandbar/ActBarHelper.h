#pragma once
// CActBarHelper: the bar-layout base of the main frame. It owns the main bar control and its layout files:
// it creates the bar (and second, unseen bars for reading other layout files), keeps the paths of the
// user's layout, changes and menu-usage files and of the default layout file, loads and saves them under
// the cross-process mutex "mtxSaveLayout", writes the default layout file from the built-in layout, and
// reads and writes the program's own data in the tools' texts (entries "KEY:value;").
//
// It is also where the frame keeps its settings (the CFrameSettings base: the values the settings pass reads
// from the settings files and, per view, whether a value was found), the pointer to the frame's INI access
// object, the frame's timer ids and layout state, and the message-box mix-in through which the frame's
// helpers show their messages. The constructor gives every setting its first value; the settings pass
// overwrites them.
//
// A bar argument names a second bar created with CreateActBarControl; without one the main bar is meant.
// A failed wait for "mtxSaveLayout" is no failure: the work goes ahead (the bar writes every file whole,
// through a temporary file, so a reader never sees half a file). User-interface thread only (debug builds
// check the loads, saves and mutex calls).

#include "commandbar/BandToolFinder.h"
#include "commandbar/CustInfoRecord.h"
#include "commandbar/toolInitializations.h"
#include "controls/ActiveBar3.h"
#include "foundation/FrameSettings.h"
#include "foundation/HookedMessageBox.h"
#include "services/MtxHandle.h"
#include "platform/core/ThreadCheck.h"
#include "platform/core/Types.h"
#include "platform/text/String.h"

#include <memory>
#include <vector>

class CFileSysUtils;
class CIniFileHandle;
class CWnd;

class CActBarHelper : public CBandToolFinder, public CHookedMessageBox, public CFrameSettings {
 public:
  CActBarHelper();
  virtual ~CActBarHelper();
  CActBarHelper(const CActBarHelper&) = delete;
  CActBarHelper& operator=(const CActBarHelper&) = delete;

  // The argument of the last display change (empty when it had none); the measurement-report commands read it.
  void SetCurrentDisplayArg(const CString& argument) { m_sCurrentDisplayArg = argument; }
  const CString& GetCurrentDisplayArg() const { return m_sCurrentDisplayArg; }
  CString m_sCurrentDisplayArg;

  // The frame's INI access object (owned by the frame; null until the frame has made it).
  CIniFileHandle* m_pIniFileHandle = nullptr;

  // The tool the customization popup was opened for, and the popup's items.
  CustInfoRecord m_custInfoRecord;

  // The icon size record: the size text in force (m_sIconSize: "16x16", "24x24" or "32x32"), its width and
  // height (0 when the text is not of that form), and the colour depth of the screen in bits.
  void GetIconSizeInfo(CString& size, int& width, int& height, int& colorBits);


  // --- The frame's timers and layout state ---

  static constexpr UINT_PTR kInactivityTimerId = 1554;
  static constexpr UINT_PTR kBandCloseTimerId = 1556;
  static constexpr UINT_PTR kUserInputNoticeTimerId = 1557;
  static constexpr UINT_PTR kZoomChangeTimerId = 1558;
  static constexpr UINT_PTR kLoginOnceInfoTimerId = 1559;
  // Delayed start display and display-load retry; the start display delay is m_iStartupDisplayDelay.
  static constexpr UINT_PTR kDelayedStartDisplayTimerId = 1560;
  static constexpr UINT_PTR kWheelZoomTimerId = 1561;
  // Set while the frame loads and completes the layout: nothing else touches the bar then.
  BOOL m_bLayoutLoading = FALSE;
  // Set once the layout is in place and ready to be used.
  BOOL m_bLayoutReady = FALSE;

  // --- The main bar and its layout files ---

  static constexpr UINT kMainBarId = 555;
  static constexpr UINT kWorkBarId = 556;
  // Id of the built-in layout resource ("LAYOUT" 191).
  static constexpr UINT kDefaultLayoutResourceId = 191;
  // The layout version index this program writes and expects.
  static constexpr LONG kLayoutVersionIndex = 94;

  // The bar control wrapper; never null. Its window is null until the bar control is created.
  CActiveBar3* GetActBarPtr() { return &m_actBar; }
  CActiveBar3 m_actBar;
  // The tools cached after the layout is loaded.
  CtoolInitializations m_toolInitializations;

  // The user's files (set by the start-up copy while nobody is logged in, by the login otherwise) and the
  // default layout file (set by the frame at creation).
  CString m_sLayoutFile;
  CString m_sChangesFile;
  CString m_sMenuUsageFile;
  CString m_sDefaultLayoutFile;
  // Index read from the default layout file; -1 until read.
  LONG m_lDefaultLayoutVersionIndex = -1;
  // Cleared by the frame while it builds the layout; saves then do nothing unless forced.
  BOOL m_bLayoutSavingAllowed = TRUE;
  // Set by the first failed load or save; later save failures show no message.
  BOOL m_bLayoutErrorReported = FALSE;
  // Modification times (seconds) of the user's layout and changes files at their last load or save here.
  LONG m_lLayoutFileTime = 0;
  LONG m_lChangesFileTime = 0;
  // Whether the layout loaded last by LoadUserChanges is of the new (restructured) type.
  BOOL m_newLayoutType = FALSE;
  // The user layout path the picture-specific menu was built for; emptied at every load.
  CString m_sPicMenuLayoutFile;
  // Set once a second bar was created.
  BOOL m_bWorkBarCreated = FALSE;
  // Acquisitions of "mtxSaveLayout" minus counted releases.
  int iCountSavingLayoutMutex = 0;
  // How long an acquisition waits (tests shorten it).
  DWORD m_dwSavingLayoutMutexWait = CMtxHandle::kDefaultWait;
  // The user-interface thread, bound at the first load, save or mutex call; the layout handler built on
  // this class checks its entry points with it as well (debug builds).
  platform::ThreadChecker m_barThreadChecker;

  // Creates the main bar (isMain; nothing when its window exists) or a second bar in `bar`, as a child of
  // `parent` (in a frame, of its client area). FALSE after showing string 202 when it cannot be created.
  BOOL CreateActBarControl(CWnd* parent, CActiveBar3* bar, BOOL isMain);
  BOOL CreateActBar3(CWnd* parent, CActiveBar3* bar, BOOL isMain);
  // Gives the main bar the system button-face colour when its back colour differs.
  void SetActBarColors();

  // "mtxSaveLayout": TRUE only when the wait obtained it normally. Release gives back what the matching
  // acquisition took; count lowers iCountSavingLayoutMutex.
  BOOL CheckSavingLayoutMutexUnLocked();
  void ReleaseSavingLayoutMutex(BOOL count);
  // "mtxSaveLayout" for a scope: given back (counted) on every way out.
  CMtxHandle::Lock LockSavingLayout() {
    return CMtxHandle::Lock(*this, &CActBarHelper::CheckSavingLayoutMutexUnLocked,
                            &CActBarHelper::ReleaseSavingLayoutMutex);
  }

  // The default layout path (empty when onlyIfExists and the file is missing); the user layout path plus
  // "_backup" (empty without a user layout path, or when onlyIfExists and the file is missing).
  CString GetDefaultLayoutFileName(BOOL onlyIfExists);
  CString GetBackupLayoutFileName(BOOL onlyIfExists);
  // Modification time of the user's layout or changes file (0 when missing); remember keeps it.
  LONG GetLayoutFileTime(BOOL remember);
  LONG GetChangesFileTime(BOOL remember);

  // Loads one layout or changes file into the bar (into the main bar: remembers its time; a layout also
  // gets the bar colours). FALSE after string 199 when the main bar has no window, the file is missing or
  // the bar refuses it.
  BOOL LoadLayoutFile(const CString& path, BOOL isChangesFile, CActiveBar3* bar = nullptr);
  // Loads the user's layout, then changes, then menu-usage file into the main bar; a missing changes or
  // menu-usage file is no failure, a missing layout file is. Stores GetNewLayoutType in m_newLayoutType.
  BOOL LoadUserChanges();
  BOOL LoadChgLayoutFile();
  // Loads the default layout, writing it from the built-in layout first when it is missing.
  BOOL LoadDefaultLayout(CActiveBar3* bar = nullptr);
  BOOL LoadBackupLayoutFile(CActiveBar3* bar = nullptr);
  // TRUE when the default layout file exists or could be written.
  BOOL DoesDefaultLayoutExist(CActiveBar3* bar = nullptr);
  // Writes the built-in layout (loaded into the bar) to `path` (empty: the default layout path). FALSE
  // after string 199.
  BOOL SaveDefaultLayoutFromResource(const CString& path, CActiveBar3* bar = nullptr);

  // Saves the main bar's whole layout into the user layout file (nothing, TRUE, for an empty path).
  // Nothing while saving is not allowed unless forced.
  BOOL SaveLocalizedVersion(BOOL force, BOOL takeMutex);
  // Saves the changes and menu-usage files, first the whole layout when the layout file changed on disk
  // since it was loaded or saved here. Nothing while saving is not allowed unless forced.
  BOOL SaveUserChanges(BOOL takeMutex, BOOL force);
  // Copies the user layout file to its "_backup" name.
  BOOL MakeLayoutFileBackup();
  // Deletes the layout, changes and menu-usage files in this order and stops at the first failure; a
  // missing file counts as deleted. keepSyncCopies first copies the first two to their ".sync" names.
  BOOL DeleteLayoutFiles(const CString& layoutFile, const CString& changesFile, const CString& menuUsageFile,
                         BOOL forceFirst, BOOL keepSyncCopies);
  // Puts a copy of `source` in the place of the layout file, then deletes the changes and menu-usage files as
  // DeleteLayoutFiles does. A load takes the changes file over the layout file and holds the whole layout in
  // it, so in this order a kill at any step leaves the user's layout as it was or the new one. FALSE when the
  // copy could not be put in place (nothing else changed) or a file was not deleted.
  BOOL ReplaceLayoutFiles(const CString& source, const CString& layoutFile, const CString& changesFile,
                          const CString& menuUsageFile, BOOL keepSyncCopies);

  // The version index of the layout the bar holds, with its status: 0 current; -1 no entry; -3 index 0 or
  // no number; -5 older than 94; -2 newer; -4 the default layout is at another index than 94.
  LONG GetLayoutVersionFromTB2File(BOOL& versionOk, LONG& status, CActiveBar3* bar = nullptr);
  // Makes the default layout file current (written again from the built-in layout, through the bar, when it
  // is of another version); reads its version without loading it. TRUE when it is at 94.
  BOOL CheckDefaultLayoutVersion(CActiveBar3* bar = nullptr);
  // Whether the layout the bar holds is of the new type ("LAYOUT:" "NEW").
  BOOL GetNewLayoutType(CActiveBar3* bar = nullptr);

  // --- Tool texts ---

  // The value after the first occurrence of `key` anywhere in `text`, up to `separator` (or the end); empty
  // when absent. A plain substring reader: parsers of other texts use it with separators of their own.
  static CString GetTextStrValue(const CString& text, const CString& key, const CString& separator);
  // The text with the entry of `key` (found only where an entry starts) removed, and, for a non-empty value,
  // "key value ;" appended. An entry missing its ";" at the end of the text is removed to the end.
  static CString SetTextStrValue(const CString& text, const CString& value, const CString& key);
  // The value of the entry of `key` where an entry starts; empty when absent.
  static CString GetEntryValue(const CString& text, const CString& key);

  // Entries of the layout's information tool "tbViewInfoField". The readers give FALSE (or an empty text)
  // and the writers change nothing when the bar has no such tool.
  BOOL SetActBarRunningVersionIndex(const CString& index, CActiveBar3* bar = nullptr);
  BOOL GetActBarRunningVersionIndex(CString& index, CActiveBar3* bar = nullptr);
  BOOL SetActBarRunningOriginalVersionIndex(const CString& index, CActiveBar3* bar = nullptr);
  BOOL GetActBarRunningOriginalVersionIndex(CString& index, CActiveBar3* bar = nullptr);
  BOOL SetActbar3Text(CActiveBar3* bar = nullptr);
  BOOL GetActbar3Text(CActiveBar3* bar = nullptr);
  BOOL SetCategoryRefreshed(BOOL refreshed, CActiveBar3* bar = nullptr);
  BOOL GetCategoryRefreshed();
  BOOL SetLocalizedTB2Text(BOOL localized);
  BOOL GetLocalizedTB2Text();
  // An empty code removes the entry.
  BOOL SetLocalizedLangCodeTB2Text(const CString& code);
  BOOL GetLocalizedLangCodeTB2Text(CString& code);
  BOOL SetIconSizeLayout(const CString& size, CActiveBar3* bar = nullptr);
  CString GetIconSizeLayout(CActiveBar3* bar = nullptr);
  BOOL SetLayoutSaved(BOOL saved, CActiveBar3* bar = nullptr);
  BOOL GetLayoutSaved(CActiveBar3* bar = nullptr);
  BOOL SetLayoutUpdateMsgDone(CActiveBar3* bar = nullptr);
  BOOL GetLayoutUpdateMsgDone(CActiveBar3* bar = nullptr);

  // Entries of single tools (the caller's tool, its reference untouched; nothing without a tool).
  void SetIconToolInfo(LPDISPATCH tool, const CString& icon);
  CString GetIconToolInfo(LPDISPATCH tool);
  // Ids joined by "," (an empty list removes the entry); reading gives at most two ids, none that reads 0.
  void SetRefIconToolIDs(LPDISPATCH tool, const std::vector<LONG>& ids);
  std::vector<LONG> GetRefIconToolIDs(LPDISPATCH tool);
  void SetSelectedToolMode(LPDISPATCH tool, BOOL selected);
  BOOL GetSelectedToolMode(LPDISPATCH tool);
  // The zoom-pan-select mode stored for a view kind ("AZSP_<kind>:"); 0 when missing, -1 without a tool.
  int GetDisplayZoomPanSelectionMode(LPDISPATCH tool, int viewKind);

 private:
  // The bar meant by a bar argument.
  CActiveBar3* Target(CActiveBar3* bar) { return bar ? bar : &m_actBar; }
  BOOL IsMainBar(CActiveBar3* bar) const { return bar == nullptr || bar == &m_actBar; }
  // The file utilities of the frame's INI access object (their write block and delegation apply), else
  // those of this object.
  CFileSysUtils& FileSys();
  // Clears a read-only attribute; FALSE after string 195 when that fails.
  BOOL MakeWritable(const CString& path);
  // Copies the layout and changes files to their ".sync" names.
  void KeepSyncCopies(const CString& layoutFile, const CString& changesFile);
  void ReportLoadFailure();
  // String 201, once.
  void ReportSaveFailure();
  // One entry of "tbViewInfoField": read (FALSE without the tool) and write (empty value: remove).
  BOOL ReadLayoutEntry(const CString& key, CString& value, CActiveBar3* bar);
  // The version index of a version entry's text, with its status (as GetLayoutVersionFromTB2File).
  LONG LayoutVersionOfEntry(const CString& entry, BOOL& versionOk, LONG& status) const;
  BOOL WriteLayoutEntry(const CString& key, const CString& value, CActiveBar3* bar);

 protected:
  // One entry of a tool's text, as it stands (empty when missing or without a tool).
  CString ReadToolEntry(LPDISPATCH tool, const CString& key);

 private:
  void WriteToolEntry(LPDISPATCH tool, const CString& key, const CString& value);

  CMtxHandle::Held m_savingLayoutMutex;
  std::unique_ptr<CFileSysUtils> m_ownFileSys;
};
