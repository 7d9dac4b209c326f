#pragma once
// CFSMenu: a popup menu of the bar built from a folder tree of tool files. Every file becomes an item,
// every sub-folder (or shortcut to a folder) a sub-menu; ".lnk" shortcuts are followed; item INI files (an
// ".ini" file whose path holds "ExecuteItem", any case) give their item the caption of their first action
// section. The frame owns one, shared by the display-specific menu and the object context menus; the
// distribution-management launcher adds single items to it.
//
// Numbers. Every band and tool the menu makes carries a number of its own counter: the root band is
// "36000BAND", every entry of a folder takes two numbers (its sub-menu band, then its item id, files too),
// a walk does not start once the counter is past 36100, and nothing is ever numbered above 36999 (the
// cleanup removes 36000 to 36999; entries left over are traced). The item table maps each number to its
// file and arguments.
//
// Entries of a folder are taken in the shell's logical order of their names; hidden ones only with the
// include-hidden option (the layout-handling base sets it). Every item and sub-menu shows the shell's small
// icon of its file or folder (a shortcut's: of its target), the entries of one kind sharing one picture
// object; an item INI file shows, once the login has given the path context, the icon of the icon file it
// names or of its visual tool file.
//
// Running an item opens its file on a worker thread of its own through the frame's shell utility (verb
// "open", the recorded arguments, a blank and the extra arguments, split into an argument list, never
// through a shell); nobody waits for it, and a failure shows the shell-failure message from that thread.
//
// Everything but the worker runs on the UI thread, where the bar lives; a fill is not re-entrant.

#include "commandbar/FSMenuItemRecord.h"
#include "protocol/CommandIds.h"
#include "platform/com/Dispatch.h"
#include "platform/com/OleVariant.h"
#include "platform/core/Types.h"
#include "platform/text/String.h"
#include "platform/ui/Point.h"
#include "platform/ui/Rect.h"
#include "platform/ui/UiDefs.h"

#include <map>
#include <vector>

class CActiveBar3;
class CIniFileHandle;
struct FSMenuExecRecord;

class CFSMenu {
 public:
  static constexpr UINT kRootId = cmd::kFirstFileSystemItem;
  static constexpr UINT kLastId = cmd::kLastFileSystemItem;
  static constexpr int kItemLimit = 100;

  CFSMenu();
  ~CFSMenu();
  CFSMenu(const CFSMenu&) = delete;
  CFSMenu& operator=(const CFSMenu&) = delete;

  // The frame gives the menu its bar window and its INI access when it creates the bar (neither owned).
  void SetBarWindow(CActiveBar3* bar, CIniFileHandle* ini);
  // Hidden files and folders become items too (the layout-handling base switches it on).
  void SetListHiddenFilesAndFolders(BOOL list) { m_includeHidden = list ? 1 : 0; }
  BOOL GetListHiddenFilesAndFolders() const { return m_includeHidden; }
  // Set before a fill when the root band hangs under a bar tool (band flags 127) rather than popping up by
  // itself (95).
  void SetAttached(BOOL attached) { m_attached = attached ? 1 : 0; }
  BOOL IsAttached() const { return m_attached; }
  // The codes of the localized sub-folders (modes 0 country, 1 language, 2 language "-" country).
  void SetLanguage(const CString& language) { m_language = language; }
  void SetCountry(const CString& country) { m_country = country; }
  const CString& GetLanguage() const { return m_language; }
  const CString& GetCountry() const { return m_country; }

  // --- Life cycle of the bands ---

  // Once per life cycle: takes the bar's Bands collection (with cleanup: removes the bands numbered 36000
  // to 36999 first). TRUE when the bar is known.
  bool Initialize(bool cleanup);
  // Removes the bar's tools and bands numbered 36000 to 36999 (all found before the first removal; a
  // removal the bar refuses is skipped).
  void CollectGarbage(bool bands, bool tools);
  // Creates the root band when there is none; TRUE when it exists.
  bool CreateMenu();
  // Removes every item and band of the menu and empties the item table; with leaveUncreated the next fill
  // makes the root band, otherwise it is made again at once. Nothing without the application's main window.
  void Clear(bool leaveUncreated);
  // Clear, then lets go of the bands; with forgetOwnerObjects also of the bar, the evaluator and the INI
  // access.
  void Destroy(bool forgetOwnerObjects);

  // --- Filling ---

  // Fills the root band from the folder's localized sub-folder (mode 0, 1, 2; any other mode: the folder
  // itself). FALSE, nothing added, when the folder or the sub-folder is missing or holds nothing.
  bool InsertMenuItemsFromDirectory(const CString& folder, int localizedFolderMode);
  // The same with an item-click context: the arguments text goes to the script and command files of this
  // fill only ("vbs", "kepl", "vso", "bat", "com"); the lists and the seven texts stay until the next fill
  // of this form.
  bool InsertMenuItemsFromDirectory(const CString& folder, const CString& arguments,
                                    const std::vector<CString>& firstList, const std::vector<CString>& secondList,
                                    const CString& text1, const CString& text2, const CString& text3,
                                    const CString& text4, const CString& text5, const CString& text6,
                                    const CString& text7, int localizedFolderMode);
  // Walks one folder into one band; TRUE when the folder held an entry.
  bool RecurseDirectory(const CString& folder, LPDISPATCH band);
  // A file's extension, caption and icon file; TRUE for an item INI file (whose first action section with
  // a caption gives caption and icon file). Without a "." the caption is the name.
  bool GetFileMenuInfo(const CString& fullPath, const CString& fileName, CString& extension, CString& caption,
                       CString& iconFile);
  // The file whose icon an item INI file shows: its icon file, else its visual tool file ("VsoFileName" of
  // "OPENVSO", a logical path name resolved by the evaluator), else the INI file itself.
  CString GetItemIconFile(const CString& iniPath, const CString& iconFile);
  // The target of a shortcut file and the target's name; both empty when it cannot be read.
  void ResolveShortcut(const CString& shortcutPath, CString& targetPath, CString& targetName);
  // Gives the tool a copy of the icon as its picture (method 56, picture index 0, with the picture mask);
  // the icon stays the caller's.
  void SetToolIcon(LPDISPATCH tool, HICON icon);

  // --- Single items ---

  // Adds an item for the file with its arguments to the sub-menu (0: the root band); itemId 0 takes the
  // next number. The caption is the file name without its extension, the picture the file's small icon. -1
  // when the shell cannot describe the file (it does not exist) or no number is left.
  int InsertMenuItem(const CString& filePath, const CString& arguments, int subMenuId, int itemId);
  void InsertSeparator(int subMenuId);
  // A disabled title label with a separator under it, at the top of the root band.
  void InsertLabel(const CString& caption, HICON icon);
  // The root band's number (-1 without one) and name (empty without one).
  int GetMenuID();
  CString GetBandName();
  // The Tools collection of the sub-menu's band (0: the root band), a new reference; null when none.
  LPDISPATCH GetTools(int subMenuId);
  // The tool with the item id in the sub-menu's band (0: any band of the menu; the last found wins), a new
  // reference; null when none.
  LPDISPATCH GetTool(int itemId, int subMenuId);
  // Caption (when not empty) and icon (when given) of the item, in the first band that holds it.
  void ModifyMenuItem(const CString& caption, HICON icon, int itemId, int subMenuId);
  void EnableMenuItem(int itemId, bool enable);

  // --- Running items ---

  // The recorded file of the item; empty for an id the menu does not know.
  CString GetMenuItemFilePath(int itemId) const;
  // Starts the worker that opens the item's file; FALSE for an id without a file.
  bool ExecuteMenuItem(int itemId, const CString& extraArguments);
  // The worker's function: takes over the record.
  static DWORD ExecuteMenuItemThread(void* record);
  // The login context: logged in, the base system's installation root and the list communication object
  // (not owned) that resolves logical path names. The login sets it; the logout clears it.
  void SetLoginContext(bool loggedIn, const CString& installationRoot, IDispatch* evaluator);

  // --- Item-click context (kept for the frame's item-click handler, never read here) ---

  void SetExtraContext(const CString& text1, const CString& text2, const CString& text3);
  void GetExtraContext(CString& text1, CString& text2, CString& text3) const;
  // The clicked object's authorization texts, set for an object's context menu.
  void SetObjectAuthorization(const CString& group, const CString& requiredLevel, const CString& currentLevel);
  void GetObjectAuthorization(CString& group, CString& requiredLevel, CString& currentLevel) const;
  // The first context text with the first list, the sixth with the second list, the others, and the
  // rectangle of the clicked object (screen coordinates).
  CString GetContextText1(std::vector<CString>& firstList) const;
  CString GetContextText2() const { return m_contextTexts[1]; }
  CString GetContextText3() const { return m_contextTexts[2]; }
  CString GetContextText4() const { return m_contextTexts[3]; }
  CString GetContextText5() const { return m_contextTexts[4]; }
  CString GetContextText6(std::vector<CString>& secondList) const;
  CString GetContextText7() const { return m_contextTexts[6]; }
  void SetContextRect(const RECT& rect) { m_contextRect = rect; }
  RECT GetContextRect() const { return m_contextRect; }

  // --- Showing ---

  // Pops the root band up where the bar puts it (the point is not used). A menu of one or two tools shows
  // only with allowSmallMenu and a tool that is neither a separator nor an empty label; none never.
  void Show(CPoint point, bool allowSmallMenu);

  // The number the next entry takes.
  UINT GetNextId() const { return m_nextId; }

 private:
  struct Entry {
    CString name;
    CString path;
    bool folder = false;
    bool shortcut = false;
    bool link = false;  // a symbolic link
    CString caption;  // shortcuts only
    CString extension;
    QString native;  // the native path of `path`
  };
  bool FillFromFolder(const CString& folder, int localizedFolderMode);
  // The shell's small icon of the file or folder (the caller destroys it); *described tells whether the
  // shell could describe the file at all (it may give no icon even so).
  static HICON SmallIcon(const CString& path, bool* described = nullptr);
  // Gives the tool the icon when item icons are on, then destroys the icon.
  void TakeItemIcon(LPDISPATCH tool, HICON icon);
  // Gives the tool the entry's small picture when item icons are on: entries of one kind share one.
  void GiveEntryPicture(LPDISPATCH tool, const Entry& entry);
  bool BarUsable() const;
  // Takes `count` numbers; FALSE (nothing taken, traced) when they would pass 36999.
  bool TakeNumbers(int count, UINT& first, const CString& what);
  LPDISPATCH AddTool(LPDISPATCH tools, UINT id, const CString& name);
  LPDISPATCH AddBand(const CString& name);
  void Record(UINT id, const CString& path, const CString& arguments);
  std::vector<Entry> ListFolder(const CString& folder);
  void AddFileEntry(LPDISPATCH tools, const Entry& entry, UINT itemId);
  void AddFolderEntry(LPDISPATCH tools, const Entry& entry, UINT bandNumber, UINT itemId);
  std::vector<CString> CandidateBands(int subMenuId);
  CString RebasedOnRoot(const CString& file) const;

  CString m_bandSuffix = u"BAND";
  COleVariant m_pictureMask;
  BYTE m_attached = 0;
  BYTE m_initialized = 0;
  BYTE m_created = 0;
  CString m_language = u"en";
  CString m_country;
  UINT m_endId = kRootId + kItemLimit;
  BYTE m_argumentsGiven = 0;
  CString m_arguments;
  std::vector<CString> m_firstContextList;
  std::vector<CString> m_secondContextList;
  CString m_contextTexts[7];
  RECT m_contextRect{};
  LPDISPATCH m_rootBand = nullptr;
  LPDISPATCH m_bands = nullptr;
  CActiveBar3* m_bar = nullptr;
  IDispatch* m_evaluator = nullptr;
  CIniFileHandle* m_ini = nullptr;
  CString m_installationRoot;
  BYTE m_pathContext = 0;
  UINT m_nextId = kRootId;
  std::map<UINT, FSMenuItemRecord> m_items;
  BYTE m_includeHidden = 0;
  BYTE m_itemIcons = 1;
  BYTE m_labelIcon = 1;
  CString m_extraContext[3];
  CString m_authorization[3];
};
