#pragma once
// CFileSysUtils: the program's file-system helper. Lists folders (optionally in natural order), scans shortcut
// files for links to process displays, creates, copies, moves and deletes files and folders, creates shortcut
// files, and creates the empty UTF-16LE files the INI access starts from.
//
// Two switches govern every change it makes:
// - writes blocked: no change on disk at all; the changing functions return FALSE (E_FAIL for shortcuts).
//   Listings and scans still work.
// - delegate mode (while a user is logged in): creating a folder and deleting a file are handed to the
//   delegate handler (the main frame, which passes them to the base system) with the message ids
//   WM_USER+40 (create folder, plain name) and WM_USER+41 (delete file, single quotes doubled). The handler
//   runs synchronously and its answer is the outcome: the function reports what the base system did, not
//   merely that the request was handed on. Without a handler a delegated change fails.
//
// Names are program paths ("C:\kn\pict\x.v"); folder names may end with a backslash or not. Used on the
// user-interface thread only; no lock.

#include "platform/com/ComTypes.h"
#include "platform/core/Handles.h"
#include "platform/core/Types.h"
#include "platform/fs/FileApi.h"
#include "platform/text/String.h"
#include "protocol/WindowMessages.h"

#include <functional>
#include <vector>

namespace fileutil {

// Whether a file or folder of that name exists; an empty name names nothing.
inline BOOL FileExists(const CString& path) { return !path.IsEmpty() && PathFileExists(path); }

}  // namespace fileutil

class CFileSysUtils {
 public:
  static constexpr UINT kCreateFolderMessage = wm::kCreateFolder;
  static constexpr UINT kDeleteFileMessage = wm::kDeleteFile;
  // Receives a delegated change and returns whether it was done.
  using DelegateFn = std::function<BOOL(UINT message, const CString& name)>;

  // Delegate mode. With on: stores the window when none is stored yet and switches the mode on; with off:
  // switches it off (the window stays stored).
  void SetDelegateMode(HWND window, BOOL on);
  void SetDelegateHandler(DelegateFn handler);
  HWND GetDelegateWindow() const { return m_delegateWindow; }
  BOOL IsDelegateMode() const { return m_delegateMode; }

  void SetWritesBlocked(BOOL blocked) { m_writesBlocked = blocked; }
  BOOL GetWritesBlocked() const { return m_writesBlocked; }

  // One folder (parents are not created). FALSE when blocked or the name exists; otherwise the outcome of
  // the creation, delegated or done here.
  BOOL CreateFolderOrDelegate(const CString& folder);
  // TRUE when the file does not exist. A read-only file is first made normal (FALSE when that fails). Then
  // the deletion is delegated (delegate mode, not forced) or done here; the result is its outcome.
  BOOL DeleteFileOrDelegate(const CString& file, BOOL force);
  // Creates, top down, every missing folder above the last backslash of `file` (each through
  // CreateFolderOrDelegate). TRUE when at least one folder was missing, FALSE when none was or when blocked;
  // the outcome of each creation is not part of the result.
  BOOL CreateMissingParentFolders(const CString& file);
  // The folder with its missing parents. FALSE when blocked or the folder exists.
  BOOL CreateFolderTree(const CString& folder);
  // TRUE when the file exists; otherwise creates it holding exactly the UTF-16LE mark FF FE. Missing
  // folders make it fail.
  BOOL CreateUnicodeFileIfMissing(const CString& file);
  // Creates the target's missing folders, then copies (failing on an existing target with failIfExists).
  BOOL CopyFileCreatingFolders(const CString& source, const CString& target, BOOL failIfExists);
  // Creates the target's missing folders, then moves. An existing target fails the move unless overwrite
  // is set, in which case it is replaced (never delegated). A missing source fails and leaves the target.
  BOOL MoveFileCreatingFolders(const CString& source, const CString& target, BOOL overwrite);
  // Moves every entry of the source folder into the target folder and removes the emptied source. Without
  // overwrite a colliding name is moved under the first free name "name (2).ext", "name (3).ext", ...; with
  // overwrite it replaces the existing entry. Each folder name may hold at most 258 characters (with its
  // pattern "*" for the source). FALSE when blocked, a name is empty or too long, the source is missing or
  // the move fails.
  BOOL MoveFolderContents(const CString& sourceFolder, const CString& targetFolder, BOOL overwrite);
  // Moves the source folder to the target name as a whole (platform/fs/FolderReplacement.h), creating the
  // target's missing parents: a move cut short leaves all of it in one of the two places. FALSE when blocked,
  // the target exists or nothing was moved.
  BOOL MoveFolderWhole(const CString& sourceFolder, const CString& targetFolder);
  // Each entry of the folder (files and sub-folders, not recursively) through DeleteFileOrDelegate; TRUE
  // when any returned TRUE. With removeFolder the folder is removed when it still exists (only an empty one
  // can be) and the result is TRUE. FALSE when blocked or the folder does not exist.
  BOOL DeleteFolderContents(const CString& folder, BOOL removeFolder, BOOL force);
  // TRUE when the folder does not exist or holds nothing but "." and "..".
  BOOL IsFolderEmpty(const CString& folder);
  // The files (not folders) of a folder; hidden ones only with includeHidden. With an empty extension every
  // file by name; otherwise the files with that extension (see HasFileExtension) whose lower-cased name
  // begins with the lower-cased prefix, as folder + "\" + name with fullNames, else by name. Sorted by
  // natural order (StrCmpLogicalW) when asked, else in the file system's order. Empty when unreadable.
  std::vector<CString> ListFilesInFolder(const CString& folder, const CString& extension, BOOL fullNames,
                                         BOOL includeHidden, const CString& prefix, BOOL naturalOrder);
  // Replaces the display-file list with the ".v" files (displaysOnly) or all files of the folder, by name.
  void ScanDisplayFiles(const CString& folder, BOOL displaysOnly, BOOL includeHidden);
  // The target of a shortcut file and its name after the last backslash. Unloadable: outputs untouched;
  // unresolvable: both empty; a target without backslash leaves targetName untouched.
  void ResolveShortcut(const CString& shortcutFile, CString& target, CString& targetName);
  // Fills the display-file list with the ".v" target names of the folder's shortcuts and adds the shortcuts
  // to the shortcut-link list (emptied first with clearLinks). Without includeHidden a shortcut whose target
  // is hidden or cannot be read is skipped. Returns 0.
  int ScanShortcutsToDisplays(const CString& folder, BOOL clearLinks, BOOL includeHidden);
  // The display names of the user's and the application's shortcut folders and the picture folder. Does
  // nothing without a picture folder; an output whose scan did not run keeps its content. Afterwards the
  // shortcut-link list holds the user's links followed by the application's.
  void CollectShortcutAndDisplayFiles(const CString& userShortcutFolder, const CString& appShortcutFolder,
                                      const CString& pictureFolder, std::vector<CString>& userDisplays,
                                      std::vector<CString>& appDisplays, std::vector<CString>& pictureDisplays);
  std::vector<CString> GetShortcutLinkFiles() const { return m_shortcutLinks; }
  const std::vector<CString>& GetDisplayFiles() const { return m_displayFiles; }
  // Writes a shortcut file pointing at `target`, with the description when not empty. E_FAIL when blocked,
  // else the result of the last step.
  HRESULT CreateShortcutFile(const CString& target, const CString& shortcutFile, const CString& description);

  // FALSE when either is empty or the name is shorter; otherwise whether the lower-cased name's text from
  // its last "." equals the extension exactly (callers pass it in lower case: ".v").
  static BOOL HasFileExtension(const CString& name, const CString& extension);
  // The name after the last backslash (unless that ends the path), optionally cut at its last "." first.
  static CString GetFileNamePart(const CString& path, BOOL dropExtension);
  // The text before its last "."; the whole text when it holds none.
  static CString StripExtension(const CString& text);
  // Locale collation order of the two texts in upper case.
  static int CompareNoCaseUpper(const CString& a, const CString& b);

 private:
  BOOL Delegate(UINT message, const CString& name) const;
  BOOL IsBlocked(const char* function) const;

  HWND m_delegateWindow = nullptr;
  BOOL m_delegateMode = FALSE;
  BOOL m_writesBlocked = FALSE;
  std::vector<CString> m_displayFiles;
  std::vector<CString> m_shortcutLinks;
  DelegateFn m_delegateHandler;
};
