#pragma once
// CFilePathGen: the one builder of the workplace's file and folder names: settings files at user,
// application and default level, layout, icon and logo files, the per-display INI files, note-marker,
// menu and shortcut folders, the temporary and update files. Nobody else concatenates these paths.
//
// Every name is built afresh on each call from the current roots: the install root and the display engine
// root (the base system's named values), the logged-in user's folder and the application home. A name
// whose root is missing comes back empty, and callers test for the empty text; the application and user
// names exist only while a user is logged in. Nothing throws and nothing is shown.
//
// Outside texts that become a folder or file name part (a user name, a display's name) must be a plain
// name: one that is empty where a name is needed, "." or "..", or holds "\", "/" or ":" gives an empty
// result, so that no built name leaves its parent folder.
//
// Four getters move files or settings from older places to the current ones on the first request for the
// new place (shortcut folders, note-marker files). Lives as a member of the layout-handling base of the
// main frame; user-interface thread only.

#include "platform/core/Types.h"
#include "platform/text/String.h"

#include <vector>

class ILayoutAccess;
class CFileSysUtils;

class CFilePathGen {
 public:
  CFilePathGen() = default;
  CFilePathGen(const CFilePathGen&) = delete;
  CFilePathGen& operator=(const CFilePathGen&) = delete;

  void SetLayoutHandling(ILayoutAccess* owner) { m_pLayoutHandling = owner; }

  // Built on the install root and the display engine root.
  CString GetConfigurationFolder();
  CString GetDefaultIconFolderFullPath();
  CString GetDefaultClutFolder();
  CString GetDefaultClutFile();
  CString GetDefaultIniFileFullPathFileName();
  CString GetGlobalDefaultIniFileFullPathFileName();
  CString GetDefaultIconDefFile();
  CString GetGlobalCustomNoteLocalizeDefsIniFileFullPathName();
  CString GetDefaultLayoutFile(BOOL emptyWhenMissing);
  CString GetPrjSpecLayoutFile(BOOL emptyWhenMissing);
  CString GetDialogLogoFile();
  CString GetTempFolder();
  CString GetTempIniFile();
  CString GetUpdIniFileFullPathFileName();
  // The name the update file gets after its merge: it carries the local time of the call.
  CString GetUpdIniFileFullPathFileNameTemp();
  CString GetDisplayViewsFolder();
  CString GetDefaultStartupPictureFile();
  CString GetDefaultLogoPictureFile();
  CString GetGlobalNoteMarkerFolder(BOOL emptyWhenMissing);

  // Application level: empty while there is no application home (nobody logged in).
  CString GetApplicationHomeParDir();
  CString GetAppSpecificIniFileName();
  CString GetAppCustomNoteLocalizeDefsIniFileFullPathName();
  CString GetCustCmdLocalizeDefsIniFileFullPathName();
  CString GetListDisplayLocalizeDefsIniFileFullPathName();
  CString GetAppIconDefFile();
  CString GetAppDefaultIconFolderFullPath();
  CString GetAppDialogLogoFile();
  CString GetAppSpecLayoutFile(BOOL emptyWhenMissing);
  CString GetAppSpecNoteMarkerFolder(BOOL emptyWhenMissing);
  CString GetProcessGraphicsPictureCommonFolder(BOOL emptyWhenMissing);
  // Moves the shortcuts of the older folder COMMON of the picture folder here on first request.
  CString GetCommonShortcutPics(BOOL emptyWhenMissing);
  CString GetPicSpecFolderPath(BOOL emptyWhenMissing);
  CString GetPaletteFolderPath(BOOL emptyWhenMissing);
  CString GetContextMenuFolderPath(BOOL emptyWhenMissing);
  CString GetContextMenuConfigFile(BOOL emptyWhenMissing);

  // The application's and the session user's toolbar-shortcut folders as they are named now, empty ones left
  // out; moves nothing (for the clean-up of what killed writers left there).
  std::vector<CString> GetShortcutFoldersWithoutMoving();

  // User level and the settings-file choice.
  // Logged in: the user's "Corvane.ini"; logged out: the global default file; empty when it does not exist.
  CString GetIniFileFullPathFileName();
  CString GetCustCmdUserDefinedDefsIniFileFullPathName();
  CString GetUserCustomNoteDefsIniFileFullPathName();
  // The application file, or the global default file while there is none.
  CString GetGlobalIniFileName();
  CString GetProcessGraphicsPictureUserCommonFolder(BOOL emptyWhenMissing);
  CString GetUserSpecNoteMarkerFolder(BOOL emptyWhenMissing);
  // A user's toolbar-shortcut folder (the session user's for an empty name); moves an older folder's
  // shortcuts here on first request. Empty while nobody is logged in.
  CString GetUserSpecShortcutPics(BOOL emptyWhenMissing, const CString& userName);

  // Per process display; an empty display means the one loaded in the display control. createFolder
  // creates the display's own sub-folder (one level).
  CString GetPictureLocalizeDefsIniFileFullPathName(const CString& display, BOOL createFolder);
  CString GetPicturePgViewIniFileFullPathNameGlobal(const CString& display, BOOL createFolder);
  CString GetPicturePgViewIniFileFullPathNameUser(const CString& display, BOOL createFolder);
  CString GetZoomAreaIniFileFullPathNameGlobal(const CString& display, BOOL createFolder);
  CString GetZoomAreaIniFileFullPathNameUser(const CString& display, BOOL createFolder);
  CString GetZoomAreaIniFileFullPathNameTemp(const CString& display, BOOL createFolder);
  CString GetAutoZoomingIniFileFullPathNameUser(const CString& display, BOOL createFolder);
  // Moves an older "<display>.ini" to "<display>\NoteMarker.ini" on first request and has it shadowed.
  CString GetNoteMarkerIniFileFullPathName(const CString& display, BOOL createFolder);
  CString GetNoteMarkerIniFileFullPathName2Ex(const CString& display);
  CString GetNoteMarkerIniFileFullPathNameEx(const CString& display);
  CString GetPicSpecMenuFolderPath(BOOL emptyWhenMissing, const CString& display);
  CString GetPicSpecMenuFolderPathOld(BOOL emptyWhenMissing, const CString& display);

  // TRUE for a text usable as one folder or file name part (see above).
  static BOOL IsPlainName(const CString& name);

 private:
  CString InstallRoot();
  CString DisplayEngineRoot();
  CString UserFolder();
  CString ApplicationHome();
  CString SessionUserName();
  CFileSysUtils* FileSys() const;
  static BOOL Exists(const CString& name);
  static CString EmptyWhenMissing(const CString& name, BOOL emptyWhenMissing);
  // folder + rel (see EmptyWhenMissing); empty when the folder is unknown.
  static CString Below(const CString& folder, const CString& rel, BOOL emptyWhenMissing = FALSE);
  // The display's file (the loaded one for an empty name), with the system displays mapped to the engine's.
  CString ResolveDisplay(const CString& display);
  // "<display folder>\<display name>\"; empty when either part is unknown or the name is no plain name.
  CString DisplaySubFolder(const CString& display, BOOL createFolder);
  CString DisplayFile(const CString& display, const CString& fileName, BOOL createFolder);
  CString LoadedOrGiven(const CString& display);
  void MoveOlderFolder(const CString& olderFolder, const CString& newFolder);

  ILayoutAccess* m_pLayoutHandling = nullptr;
};
