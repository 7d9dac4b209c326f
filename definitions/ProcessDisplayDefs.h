#pragma once
// CProcessDisplayDefs: what the workplace stores beside each process display file: the administrator's
// application definition (group and level required to open it, a title) in the display's "ALev_Appl.ini",
// each user's own title and its in-use switch in "Title_User.ini" (custom notes: in the user's settings
// file), the localized titles in "Title.ini", and each user's last zoom in "AutoZoom_User.ini". It builds
// the section names of every per-display file and decides whether the logged-in user may open a display.
//
// Definitions are read at every call; nothing is cached. An empty display path means the shown display.
// Every file access takes "mtxWriteIniFile" and gives it back within the call. Writes report whether they
// reached the file; a failed write is not handed on for shadowing. Not a window; a member of the
// layout-handling base. UI thread only.

#include "platform/core/Types.h"
#include "platform/text/String.h"

#include <vector>

class CActBarTool;
class CIniFileHandle;
class ILayoutAccess;

class CProcessDisplayDefs {
 public:
  // Number argument of a display (no custom note); custom notes: 1 project, 2 application, 0 user.
  static constexpr int kNoNumber = -1;
  static constexpr int kUnset = -1001;

  CProcessDisplayDefs();
  virtual ~CProcessDisplayDefs();
  CProcessDisplayDefs(const CProcessDisplayDefs&) = delete;
  CProcessDisplayDefs& operator=(const CProcessDisplayDefs&) = delete;

  void SetLayoutHandling(ILayoutAccess* owner) { m_layoutHandling = owner; }

  // --- Section names ---
  // prefix + "__" + the display's file name (after its last backslash) + "_<number>" unless number is -1.
  static CString GeneratePgSectionName2(const CString& prefix, const CString& displayPath, int number);
  // The same, then "__" and the logged-in user's (userSuffix) or application's name while logged in.
  static CString GeneratePgSectionName(BOOL userSuffix, const CString& prefix, const CString& displayPath,
                                       int number);

  // --- Application definitions ("ALev_Appl.ini") ---
  // Outputs assigned only for existing keys. TRUE when the section exists.
  BOOL GetAppSpecificIniPgViewDefs(CString& path, CString& created, CString& modified, CString& viewName,
                                   CString& group, CString& level, const CString& displayPath);
  BOOL GetAppSpecificPgDisplayAuthLevel(CString& group, CString& level, const CString& displayPath);
  // Whether the logged-in user may open the display. No definition: TRUE, levels untouched. Otherwise the
  // definition decides (see CDefinitionAccess): the levels are set, and a user whose level cannot be asked
  // is refused.
  BOOL GetPgDisplayCanOpenPicture(CString& group, int& currentLevel, int& requiredLevel,
                                  const CString& displayPath);
  BOOL SaveAppSpecificIniPgViewDefs(const CString& viewName, const CString& group, const CString& level,
                                    const CString& displayPath);
  BOOL SetAppSpecificPgDisplayAuthLevel(const CString& level, const CString& displayPath);
  BOOL DeleteAppSpecificPgDisplaySection(const CString& displayPath, BOOL confirm);

  // --- User definitions ("Title_User.ini"; custom notes: the user's settings file) ---
  BOOL GetUserSpecificPgDisplayDefs(CString& path, CString& created, CString& modified, CString& viewName,
                                    const CString& displayPath, int number);
  BOOL GetUserSpecificPgDisplayViewName(CString& viewName, const CString& displayPath, int number);
  // TRUE exactly when "InUse" is the text "1".
  BOOL GetUserSpecificPgDisplayDefsInUse(const CString& displayPath, int number);
  BOOL SaveUserSpecificPgDisplayDefs(const CString& viewName, const CString& displayPath, int number);
  BOOL SetUserSpecificPgDisplayViewName(const CString& viewName, const CString& displayPath, int number);
  BOOL SetUserSpecificPgDisplayDefsInUse(int inUse, const CString& displayPath, int number);
  BOOL DeleteUserSpecificPgDisplaySection(const CString& displayPath, int number);
  // Deletes a whole section, asking first (string 421) with `confirm`. TRUE when deleted.
  BOOL CommonPartForDeletePgDisplaySection(const CString& file, const CString& section, BOOL confirm);

  // --- Localized titles ("Title.ini" or a custom-note settings file) ---
  // An empty titles file means the display's "Title.ini". Outputs assigned only for existing keys; TRUE
  // when the section exists.
  BOOL GetIniPgViewLocalizationDefs(CString& path, CString& created, CString& modified, CString& defaultTitle,
                                    CString& languageTitle, const CString& displayPath, const CString& titlesFile);
  // Deletes the previous codes that are no longer given (letter case ignored) and writes code i = title i.
  // FALSE when a write or delete failed or nothing could be written.
  BOOL SyncPgViewLocalizationValuesIniFile(const std::vector<CString>& codes, const std::vector<CString>& titles,
                                           const std::vector<CString>& previousCodes,
                                           const std::vector<CString>& previousTitles, const CString& displayPath,
                                           const CString& titlesFile);
  // The title to show for a display: the user's title in use, else the language title, else the default
  // title, else the user's title even when not in use; empty when the display's folder does not exist.
  CString CheckCurrentPictureViewName(const CString& displayPath);
  // Puts each custom-note tool's title as its caption; returns an empty text.
  CString CheckCustomNoteLocalizations(std::vector<CActBarTool>& tools);

  // --- Automatic zoom ("AutoZoom_User.ini") ---
  void InitAutoZoomingMemVars();
  // The zoom the loading side applied (scale, then cp_x, cp_y, ll_x, ll_y, ur_x, ur_y).
  void SetAutoZoomingMemVars(double scale, const LONG values[6]);
  // Writes the shown display's zoom when it differs from the remembered one. TRUE when written.
  BOOL SaveAutoZoomingVals();
  // Whether the scale or one of the six values differs from the remembered one (or that is unset).
  BOOL GetTheMemVarAutoZoomChanged(double scale, const LONG values[6]) const;
  // The display's auto-zoom file, after the auto-zoom sections still kept in the user's settings file were
  // moved into the files of their displays (the file is shadowed when something moved into it).
  CString GetAutoZoomingIniFile(const CString& displayPath, BOOL createFolder);
  // Moves the sections of the source file whose names contain the match text (letter case ignored) into
  // the auto-zoom file of the display each names, under that display's section name. A section whose
  // display cannot be placed stays where it is. TRUE when at least one value was written to the target.
  BOOL MoveIniItems(const CString& matchText, const CString& sourceFile, const CString& targetFile);

  // Switch "AutoZoom" of section "FILEVIEW", as the settings pass last read it into the frame's settings.
  BOOL AutoZoomEnabled() const;
  double m_dAutoZoomScale = kUnset;
  // cp_x, cp_y, ll_x, ll_y, ur_x, ur_y.
  LONG m_autoZoomValues[6];

 private:
  CString CompletePath(const CString& displayPath) const;
  CString AppFile(const CString& displayPath, BOOL create);
  CString UserFile(const CString& displayPath, int number, BOOL create);
  CString TitlesFile(const CString& displayPath, const CString& titlesFile);
  BOOL SaveWithTimeStamps(const CString& file, const CString& section, const CString& displayPath,
                          const std::vector<std::pair<CString, CString>>& tail);
  CString CustomNoteTitle(LONG toolId, const CString& toolText);
  BOOL MoveSection(const CString& section, const CString& sourceFile, const CString& targetFile, BOOL& wroteTarget);
  CIniFileHandle* Ini() const;

  ILayoutAccess* m_layoutHandling = nullptr;
  // Set while sections are moved, so that building another display's auto-zoom file does not start a
  // second move.
  BOOL m_bMovingItems = FALSE;
};
