#pragma once
// CZoomAreaDefs: the named zoom areas of process displays. A user saves the visible rectangle of the shown
// display under a name, sorts names into folders and zooms back to a saved rectangle later.
//
// Every area lives in one of three INI files of its display (application, user, temporary), one section per
// display and application or user. Nothing is held in memory: every method reads or writes the file at once.
// The class also keeps the registry of the temporary files this process wrote, so that logout can delete
// them and a stale file from an earlier run can be told apart.
//
// Needs its owner (SetLayoutHandling) for the file names, the section names, the INI access object and the
// confirmation question; without the owner or its INI object every method does nothing. Changing methods
// take "mtxWriteIniFile" around their file work and have the file shadowed while a user is logged in.
// User-interface thread only.

#include "platform/core/Types.h"
#include "platform/text/String.h"

#include <vector>

class ILayoutAccess;
class CIniFileHandle;

// Two parallel lists: entry i is (names[i], values[i]).
struct NameValueList {
  std::vector<CString> names;
  std::vector<int> values;
};

// The file a method works on.
enum ZoomAreaScope {
  kZoomAreaScopeAll = 100,   // user file, then application file (the dialog only)
  kZoomAreaScopeApp = 101,   // "ZoomArea_Appl.ini", section per application
  kZoomAreaScopeUser = 102,  // "ZoomArea_User.ini", section per user
  kZoomAreaScopeTemp = 103,  // the user's temporary file
};

// The keys a method touches.
enum ZoomAreaItemKind {
  kZoomAreaItemWithFolder = 1000,  // area keys and the area's folder key
  kZoomAreaItemArea = 1001,        // area keys only
  kZoomAreaItemFolder = 1002,      // the folder-only key
};

class CZoomAreaDefs {
 public:
  CZoomAreaDefs() = default;
  virtual ~CZoomAreaDefs();
  CZoomAreaDefs(const CZoomAreaDefs&) = delete;
  CZoomAreaDefs& operator=(const CZoomAreaDefs&) = delete;

  void SetLayoutHandling(ILayoutAccess* owner) { m_pLayoutHandling = owner; }

  // Per file, always for the shown display. Reads: TRUE when the rectangle was read and parsed.
  int GetAppSpecificZoomAreaDefs(CString name, LONG& x1, LONG& y1, LONG& x2, LONG& y2);
  int GetUserSpecificZoomAreaDefs(CString name, LONG& x1, LONG& y1, LONG& x2, LONG& y2);
  int GetTempZoomAreaDefs(CString name, LONG& x1, LONG& y1, LONG& x2, LONG& y2);
  // Lists append (name, folder) pairs; a folder-only entry has an empty name. No mutex.
  void GetAppSpecificZoomAreaNames(std::vector<CString>& names, std::vector<CString>& folders, BOOL allDisplays);
  void GetUserSpecificZoomAreaNames(std::vector<CString>& names, std::vector<CString>& folders, BOOL allDisplays);
  void GetTempZoomAreaNames(std::vector<CString>& names, std::vector<CString>& folders, BOOL allDisplays);
  void SaveAppSpecificZoomAreaDefs(CString name, CString folder, int kind, LONG x1, LONG y1, LONG x2, LONG y2);
  void SaveUserSpecificZoomAreaDefs(CString name, CString folder, int kind, LONG x1, LONG y1, LONG x2, LONG y2);
  // Also registers the temporary file with the value 1.
  void SaveTempZoomAreaDefs(CString name, CString folder, int kind, LONG x1, LONG y1, LONG x2, LONG y2);
  // TRUE when at least one key existed and was deleted. Only the application delete can ask first.
  int DeleteAppSpecificZoomAreaName(CString name, int kind, BOOL confirm);
  int DeleteUserSpecificZoomAreaName(CString name, int kind);
  int DeleteTempZoomAreaName(CString name, int kind);

  // Common parts (path and section given). lock takes "mtxWriteIniFile" around the file work.
  int GetZoomAreaDefs(CString path, CString section, CString name, CString& displayPath, CString& folder,
                      LONG& x1, LONG& y1, LONG& x2, LONG& y2, BOOL lock);
  // "x1,y1:x2,y2"; all four -1 and FALSE when a part is missing.
  static int ParseZoomAreaDefs(CString text, LONG& x1, LONG& y1, LONG& x2, LONG& y2);
  // An empty display path means the shown display's file.
  void SaveZoomAreaDefs(CString path, CString section, CString name, CString folder, int kind, LONG x1, LONG y1,
                        LONG x2, LONG y2, CString displayPath, BOOL lock);
  int CommonPartForDeleteZoomArea(CString path, CString section, CString name, BOOL confirm, int kind, BOOL lock);
  void CommonPartForGetZoomAreaNames(CString path, BOOL allDisplays, BOOL userFlag, std::vector<CString>& names,
                                     std::vector<CString>& folders);
  CString GetCorrespondingZoomAreaFolderName(CString path, CString section, CString name);
  // The application list, then the user list.
  void GetAppAndUserSpecificZoomAreaNameDefs(std::vector<CString>& names, std::vector<CString>& folders,
                                             BOOL allDisplays);

  // Folder handling of the dialog on scope 101, 102 or 103 (any other scope: FALSE, no file touched).
  int MoveZoomAreaToFolder(int scope, CString name, CString folder);
  int RenameZoomAreaItem(int scope, CString oldName, CString newName, int kind);
  int ClearZoomAreaFolder(int scope, CString folder);

  // Registry of temporary files. Remove: the stored value (0 when unregistered); with remove and 0 the entry
  // goes and the file is deleted. An empty path means the shown display's temporary file.
  int RemoveTempZoomAreaFile(CString path, BOOL remove);
  void SetTempZoomAreaFileValue(CString path, int value);
  void DeleteTempZoomAreaFiles();
  const NameValueList& GetTempFileRegistry() const { return m_tempFiles; }

 private:
  CIniFileHandle* Ini() const;
  // The file of a scope for the shown display; empty for another scope or without a name.
  CString ScopeFile(int scope, BOOL createFolder) const;
  // The section of a scope for the shown display (user suffix for 102 and 103).
  CString ScopeSection(int scope) const;
  static CString ShownDisplayFile();
  static void LockIni();
  static void UnlockIni();
  static void ShadowIfLoggedIn(const CString& file);
  BOOL KeyExists(const CString& file, const CString& section, const CString& key) const;
  // The key names of a section in file order.
  std::vector<CString> SectionKeys(const CString& file, const CString& section) const;
  int ReadByScope(int scope, const CString& name, LONG& x1, LONG& y1, LONG& x2, LONG& y2);
  void SaveByScope(int scope, const CString& name, const CString& folder, int kind, LONG x1, LONG y1, LONG x2,
                   LONG y2);
  int RenameFolderKeys(const CString& file, const CString& section, const CString& oldName,
                       const CString& newName);
  int RenameArea(const CString& file, const CString& section, const CString& oldName, const CString& newName);
  int FindTempFile(const CString& path) const;
  void ForgetTempFile(int index);

  NameValueList m_tempFiles;
  ILayoutAccess* m_pLayoutHandling = nullptr;
};
