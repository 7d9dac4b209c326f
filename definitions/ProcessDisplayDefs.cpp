/*
 * Keeps settings for each process display in ini files: application and user definitions,
 * localized titles and automatic zoom values. Most operations take the same path: an empty display
 * path is replaced by the loaded view, a file is picked for the scope, a section name is built
 * from the display's file name, and CDefinitionFile does the reading or writing. The title lookups
 * combine these sources by precedence. Automatic zoom also compares with values held in memory to
 * avoid needless writes, and moves old sections out of the common ini file when its own file is
 * requested. File access depends on m_layoutHandling, which supplies the ini handle and the path
 * generator.
 */
#include "definitions/ProcessDisplayDefs.h"

#include "services/AppServices.h"
#include "services/ShownView.h"
#include "controls/ActBarTool.h"
#include "definitions/DefinitionAccess.h"
#include "definitions/DefinitionFile.h"
#include "foundation/FileSysUtils.h"
#include "foundation/IniFileHandle.h"
#include "services/MtxHandle.h"
#include "foundation/NLSResourceLoader.h"
#include "foundation/FilePathGen.h"
#include "foundation/FrameSettings.h"
#include "foundation/CommonUtils.h"
#include "foundation/LayoutAccess.h"
#include "platform/fs/FileApi.h"
#include "platform/trace/Trace.h"
#include "platform/ui/UiDefs.h"

#include <string>

namespace {

// The section prefixes already end in two underscores and GeneratePgSectionName2 adds two more, so
// stored names carry four. Changing either part would orphan existing sections.
const CString kPgView(u"PGVIEW__");
const CString kAutoZoom(u"AUTO_ZOOM__");
const CString kLocalize(u"LOCALIZE__");
const CString kPath(u"Path");
const CString kCreated(u"GMTFileCreated");
const CString kModified(u"GMTFileModified");
const CString kViewName(u"ViewName");
const CString kAuthGroup(u"AuthGroup");
const CString kAuthLevel(u"AuthLevel");
const CString kInUse(u"InUse");
// This is a key name, not a file pattern: it stands beside the language codes in a titles section
// and holds the title used when the language has none.
const CString kDefaultTitle(u"*.*");
// The order matches the value array in SaveAutoZoomingVals: the centre point in 0 and 1, the
// visible rectangle in 2 to 5.
const char16_t* const kZoomKeys[6] = {u"cp_x", u"cp_y", u"ll_x", u"ll_y", u"ur_x", u"ur_y"};

constexpr UINT kIdsRemoveDisplayDefinition = 421;

using fileutil::FileExists;

CString LoadedViewFile() {
  CAppServices* app = GetAppServices();
  return app ? app->GetLoadedViewFile() : CString();
}

// The custom-note kind of a tool id: 1 project, 2 application, 0 user, -1 none.
int CustomNoteNumber(LONG toolId) {
  // Both ends of each range count: 54299 gives 1, 54300 gives 2 and 54500 gives -1. The number
  // later becomes part of the section name.
  if (toolId >= 54200 && toolId <= 54299) return 1;
  if (toolId >= 54300 && toolId <= 54399) return 2;
  if (toolId >= 54400 && toolId <= 54499) return 0;
  return -1;
}

}  // namespace

CProcessDisplayDefs::CProcessDisplayDefs() { InitAutoZoomingMemVars(); }

// The pointer is only dropped, not deleted; this class does not own the object.
CProcessDisplayDefs::~CProcessDisplayDefs() { m_layoutHandling = nullptr; }

// Null until m_layoutHandling is set.
CIniFileHandle* CProcessDisplayDefs::Ini() const {
  return m_layoutHandling ? m_layoutHandling->GetIniFileHandle() : nullptr;
}

// ---------------------------------------------------------------------------------------------------------
// Section names

CString CProcessDisplayDefs::GeneratePgSectionName2(const CString& prefix, const CString& displayPath, int number) {
  const CString path = displayPath.IsEmpty() ? LoadedViewFile() : displayPath;
  // Only the file name enters the section name. "PGVIEW__" with "C:\disp\Main.sd" and number 2
  // gives "PGVIEW____Main.sd_2". A path without a backslash is used whole, since ReverseFind then
  // returns -1 and Mid starts at 0.
  CString name = prefix + u"__" + path.Mid(path.ReverseFind(u'\\') + 1);
  if (number != kNoNumber) name.AppendFormat(u"_%d", number);
  return name;
}

CString CProcessDisplayDefs::GeneratePgSectionName(BOOL userSuffix, const CString& prefix,
                                                  const CString& displayPath, int number) {
  CString name = GeneratePgSectionName2(prefix, displayPath, number);
  CAppServices* app = GetAppServices();
  // Without a login the name stays bare; with one, the user or application name is added, as in
  // "PGVIEW____Main.sd__anna". The same display therefore maps to different sections depending on
  // who is logged in at the time of the call.
  if (!app || !IsUserLoggedIn()) return name;
  CString suffix;
  if (userSuffix) {
    app->GetSessionUserName(suffix);
  } else {
    suffix = app->GetLoggedInApplicationName();
  }
  if (!suffix.IsEmpty()) name += u"__" + suffix;
  return name;
}

// ---------------------------------------------------------------------------------------------------------
// Files

CString CProcessDisplayDefs::CompletePath(const CString& displayPath) const {
  return displayPath.IsEmpty() ? LoadedViewFile() : displayPath;
}

// Reading and deleting callers pass FALSE for create, saving callers TRUE. Without
// m_layoutHandling the path is empty.
CString CProcessDisplayDefs::AppFile(const CString& displayPath, BOOL create) {
  if (!m_layoutHandling) return CString();
  return m_layoutHandling->GetFilePathGen().GetPicturePgViewIniFileFullPathNameGlobal(displayPath, create);
}

CString CProcessDisplayDefs::UserFile(const CString& displayPath, int number, BOOL create) {
  if (!m_layoutHandling) return CString();
  CFilePathGen& paths = m_layoutHandling->GetFilePathGen();
  // Numbered custom notes share one file per user, whatever the display path, so the number in the
  // section name has to tell them apart.
  if (number != kNoNumber) return paths.GetUserCustomNoteDefsIniFileFullPathName();
  return paths.GetPicturePgViewIniFileFullPathNameUser(displayPath, create);
}

CString CProcessDisplayDefs::TitlesFile(const CString& displayPath, const CString& titlesFile) {
  // A file named by the caller wins; custom notes use this to read their own titles file instead
  // of the display's.
  if (!titlesFile.IsEmpty() || !m_layoutHandling) return titlesFile;
  return m_layoutHandling->GetFilePathGen().GetPictureLocalizeDefsIniFileFullPathName(displayPath, FALSE);
}

// ---------------------------------------------------------------------------------------------------------
// Application definitions

BOOL CProcessDisplayDefs::GetAppSpecificIniPgViewDefs(CString& path, CString& created, CString& modified,
                                                      CString& viewName, CString& group, CString& level,
                                                      const CString& displayPath) {
  // Resolved once, so that the file and the section name are sure to refer to the same display.
  const CString display = CompletePath(displayPath);
  const CString file = AppFile(display, FALSE);
  // A missing file returns before anything is read and leaves the output strings untouched.
  if (!FileExists(file)) return FALSE;
  const CDefinitionFile definition(Ini(), file, GeneratePgSectionName(FALSE, kPgView, display, kNoNumber));
  return definition.Read({{kPath, &path},
                          {kCreated, &created},
                          {kModified, &modified},
                          {kViewName, &viewName},
                          {kAuthGroup, &group},
                          {kAuthLevel, &level}}) >= 0;
}

BOOL CProcessDisplayDefs::GetAppSpecificPgDisplayAuthLevel(CString& group, CString& level,
                                                           const CString& displayPath) {
  CString path, created, modified, viewName;
  return GetAppSpecificIniPgViewDefs(path, created, modified, viewName, group, level, displayPath);
}

BOOL CProcessDisplayDefs::GetPgDisplayCanOpenPicture(CString& group, int& currentLevel, int& requiredLevel,
                                                     const CString& displayPath) {
  CString level;
  // A display without an application definition is open to everyone; the group and both levels are
  // then left as the caller set them, and only an existing definition is evaluated.
  if (!GetAppSpecificPgDisplayAuthLevel(group, level, CompletePath(displayPath))) return TRUE;
  return CDefinitionAccess::Evaluate(group, level, currentLevel, requiredLevel);
}

BOOL CProcessDisplayDefs::SaveWithTimeStamps(const CString& file, const CString& section,
                                            const CString& displayPath,
                                            const std::vector<std::pair<CString, CString>>& tail) {
  CDefinitionFile::KeyValues values{{kPath, displayPath}};
  CString created, modified;
  // Time stamps that cannot be obtained are left out of the write instead of being stored empty;
  // the path and the caller's own keys are written in either case.
  if (m_layoutHandling && m_layoutHandling->GetCommonUtils().GetFileTimeStamps(displayPath, created, modified)) {
    values.emplace_back(kCreated, created);
    values.emplace_back(kModified, modified);
  }
  values.insert(values.end(), tail.begin(), tail.end());
  return CDefinitionFile(Ini(), file, section).Write(values, TRUE);
}

BOOL CProcessDisplayDefs::SaveAppSpecificIniPgViewDefs(const CString& viewName, const CString& group,
                                                       const CString& level, const CString& displayPath) {
  const CString display = CompletePath(displayPath);
  const CString file = AppFile(display, TRUE);
  const CString section = GeneratePgSectionName(FALSE, kPgView, display, kNoNumber);
  return SaveWithTimeStamps(file, section, display, {{kViewName, viewName}, {kAuthGroup, group}, {kAuthLevel, level}});
}

BOOL CProcessDisplayDefs::SetAppSpecificPgDisplayAuthLevel(const CString& level, const CString& displayPath) {
  return SaveAppSpecificIniPgViewDefs(CString(), CString(), level, displayPath);
}

BOOL CProcessDisplayDefs::DeleteAppSpecificPgDisplaySection(const CString& displayPath, BOOL confirm) {
  // The file path is requested without creating anything, since a deletion needs no new file or
  // folder.
  const CString display = CompletePath(displayPath);
  return CommonPartForDeletePgDisplaySection(AppFile(display, FALSE),
                                             GeneratePgSectionName(FALSE, kPgView, display, kNoNumber), confirm);
}

BOOL CProcessDisplayDefs::CommonPartForDeletePgDisplaySection(const CString& file, const CString& section,
                                                              BOOL confirm) {
  const CDefinitionFile definition(Ini(), file, section);
  // Checked before the question, so the user is not asked about a definition that does not exist.
  // FALSE therefore means either that there was no section or that the user declined.
  if (!definition.SectionExists()) return FALSE;
  if (confirm && m_layoutHandling) {
    const CString question = CNLSResourceLoader::LoadLocalizedString(kIdsRemoveDisplayDefinition);
    if (m_layoutHandling->ShowMessage(question, MB_YESNO | MB_ICONEXCLAMATION) != IDYES) return FALSE;
  }
  return definition.DeleteSection();
}

// ---------------------------------------------------------------------------------------------------------
// User definitions

BOOL CProcessDisplayDefs::GetUserSpecificPgDisplayDefs(CString& path, CString& created, CString& modified,
                                                       CString& viewName, const CString& displayPath, int number) {
  const CString display = CompletePath(displayPath);
  const CString file = UserFile(display, number, FALSE);
  if (!FileExists(file)) return FALSE;
  const CDefinitionFile definition(Ini(), file, GeneratePgSectionName(TRUE, kPgView, display, number));
  return definition.Read({{kPath, &path}, {kCreated, &created}, {kModified, &modified}, {kViewName, &viewName}}) >= 0;
}

// Without a definition viewName keeps its old value. A definition with an empty name does
// overwrite it, but the result is still FALSE, so callers can rely on TRUE meaning a usable title.
BOOL CProcessDisplayDefs::GetUserSpecificPgDisplayViewName(CString& viewName, const CString& displayPath,
                                                           int number) {
  CString path, created, modified, name;
  if (!GetUserSpecificPgDisplayDefs(path, created, modified, name, displayPath, number)) return FALSE;
  viewName = name;
  return !name.IsEmpty();
}

BOOL CProcessDisplayDefs::GetUserSpecificPgDisplayDefsInUse(const CString& displayPath, int number) {
  const CString display = CompletePath(displayPath);
  const CString file = UserFile(display, number, FALSE);
  if (!FileExists(file)) return FALSE;
  CString inUse;
  const CDefinitionFile definition(Ini(), file, GeneratePgSectionName(TRUE, kPgView, display, number));
  definition.Read({{kInUse, &inUse}});
  // Only the exact text "1" counts. The string starts empty, so a section without the key reads as
  // not in use.
  return inUse == u"1";
}

BOOL CProcessDisplayDefs::SaveUserSpecificPgDisplayDefs(const CString& viewName, const CString& displayPath,
                                                        int number) {
  const CString display = CompletePath(displayPath);
  const CString file = UserFile(display, number, TRUE);
  const CString section = GeneratePgSectionName(TRUE, kPgView, display, number);
  return SaveWithTimeStamps(file, section, display, {{kViewName, viewName}});
}

BOOL CProcessDisplayDefs::SetUserSpecificPgDisplayViewName(const CString& viewName, const CString& displayPath,
                                                           int number) {
  return SaveUserSpecificPgDisplayDefs(viewName, displayPath, number);
}

// Writes the flag alone and leaves the stored title as it is, so a title can be switched off
// without being lost. A value other than 1, such as 2, is stored as given but reads back as not in
// use.
BOOL CProcessDisplayDefs::SetUserSpecificPgDisplayDefsInUse(int inUse, const CString& displayPath, int number) {
  const CString display = CompletePath(displayPath);
  const CDefinitionFile definition(Ini(), UserFile(display, number, TRUE),
                                   GeneratePgSectionName(TRUE, kPgView, display, number));
  return definition.Write({{kInUse, CString::Formatted(u"%d", inUse)}}, TRUE);
}

BOOL CProcessDisplayDefs::DeleteUserSpecificPgDisplaySection(const CString& displayPath, int number) {
  const CString display = CompletePath(displayPath);
  // The final FALSE skips the question: user definitions go without confirmation, unlike
  // application ones, where the caller decides.
  return CommonPartForDeletePgDisplaySection(UserFile(display, number, FALSE),
                                             GeneratePgSectionName(TRUE, kPgView, display, number), FALSE);
}

// ---------------------------------------------------------------------------------------------------------
// Localized titles

BOOL CProcessDisplayDefs::GetIniPgViewLocalizationDefs(CString& path, CString& created, CString& modified,
                                                       CString& defaultTitle, CString& languageTitle,
                                                       const CString& displayPath, const CString& titlesFile) {
  const CString display = CompletePath(displayPath);
  const CString file = TitlesFile(display, titlesFile);
  if (file.IsEmpty()) return FALSE;
  CAppServices* app = GetAppServices();
  // The language code is itself the key under which the translated title is stored; "EN" stands in
  // when there are no application services.
  const CString language = app ? app->GetCorvaneLang() : CString(u"EN");
  // Uses the name without a login suffix, so titles are shared by all users and applications.
  // SyncPgViewLocalizationValuesIniFile must build the name the same way or its titles would not
  // be found here.
  const CDefinitionFile definition(Ini(), file, GeneratePgSectionName2(kLocalize, display, kNoNumber));
  return definition.Read({{kPath, &path},
                          {kCreated, &created},
                          {kModified, &modified},
                          {kDefaultTitle, &defaultTitle},
                          {language, &languageTitle}}) >= 0;
}

BOOL CProcessDisplayDefs::SyncPgViewLocalizationValuesIniFile(const std::vector<CString>& codes,
                                                              const std::vector<CString>& titles,
                                                              const std::vector<CString>& previousCodes,
                                                              const std::vector<CString>& /*previousTitles*/,
                                                              const CString& displayPath,
                                                              const CString& titlesFile) {
  const CString display = CompletePath(displayPath);
  const CDefinitionFile definition(Ini(), TitlesFile(display, titlesFile),
                                   GeneratePgSectionName2(kLocalize, display, kNoNumber));
  return definition.SyncTitles(codes, titles, previousCodes);
}

CString CProcessDisplayDefs::CheckCurrentPictureViewName(const CString& displayPath) {
  const CString display = CompletePath(displayPath);
  const int dot = display.ReverseFind(u'.');
  // The path without its extension is the display's own folder, "C:\disp\Main" for
  // "C:\disp\Main.sd". If that does not exist the lookup ends with no title.
  const CString folder = dot < 0 ? display : display.Left(dot);
  if (!FileExists(folder)) return CString();
  CString userTitle;
  const BOOL hasUserTitle = GetUserSpecificPgDisplayViewName(userTitle, display, kNoNumber);
  // A user title marked as in use comes first, then the title in the current language, then the
  // default title. A user title that is not in use serves only as the last resort.
  if (hasUserTitle && GetUserSpecificPgDisplayDefsInUse(display, kNoNumber)) return userTitle;
  CString path, created, modified, defaultTitle, languageTitle;
  if (GetIniPgViewLocalizationDefs(path, created, modified, defaultTitle, languageTitle, display, CString())) {
    if (!languageTitle.IsEmpty()) return languageTitle;
    if (!defaultTitle.IsEmpty()) return defaultTitle;
  }
  return userTitle;
}

// Expects an id from one of the three custom-note ranges, which the caller has checked. The tool's
// text takes the place of the display path when section names are built.
CString CProcessDisplayDefs::CustomNoteTitle(LONG toolId, const CString& toolText) {
  const int number = CustomNoteNumber(toolId);
  CString userTitle;
  const BOOL hasUserTitle = GetUserSpecificPgDisplayViewName(userTitle, toolText, number);
  if (hasUserTitle && GetUserSpecificPgDisplayDefsInUse(toolText, number)) return userTitle;
  // User notes (0) have no localized titles file, so a title not in use ends in an empty string
  // and the caption stays unchanged.
  if (number == 0 || !m_layoutHandling) return CString();
  CFilePathGen& paths = m_layoutHandling->GetFilePathGen();
  // Number 1 reads the global titles; the remaining case is 2, the application's.
  const CString titles = number == 1 ? paths.GetGlobalCustomNoteLocalizeDefsIniFileFullPathName()
                                     : paths.GetAppCustomNoteLocalizeDefsIniFileFullPathName();
  if (titles.IsEmpty()) return userTitle;
  CString path, created, modified, defaultTitle, languageTitle;
  if (GetIniPgViewLocalizationDefs(path, created, modified, defaultTitle, languageTitle, toolText, titles)) {
    if (!languageTitle.IsEmpty()) return languageTitle;
    if (!defaultTitle.IsEmpty()) return defaultTitle;
  }
  return userTitle;
}

// The result lies in the changed captions; the returned string is always empty. Tools outside the
// custom-note ranges, and notes without a title, keep their caption.
CString CProcessDisplayDefs::CheckCustomNoteLocalizations(std::vector<CActBarTool>& tools) {
  for (CActBarTool& tool : tools) {
    if (tool.IsEmpty()) continue;
    const CString text = tool.GetText();
    const LONG id = tool.GetLongProperty19();
    if (CustomNoteNumber(id) < 0) continue;
    const CString title = CustomNoteTitle(id, text);
    if (!title.IsEmpty()) tool.SetCaption(title);
  }
  return CString();
}

// ---------------------------------------------------------------------------------------------------------
// Automatic zoom

void CProcessDisplayDefs::InitAutoZoomingMemVars() {
  // The unset mark makes the next comparison report a change, so the first save is not skipped.
  m_dAutoZoomScale = kUnset;
  for (LONG& value : m_autoZoomValues) value = kUnset;
}

// SaveAutoZoomingVals compares with these values but does not record them itself.
void CProcessDisplayDefs::SetAutoZoomingMemVars(double scale, const LONG values[6]) {
  m_dAutoZoomScale = scale;
  for (int i = 0; i < 6; ++i) m_autoZoomValues[i] = values[i];
}

// The comparison is exact, also for the scale: one coordinate that differs by 1 is enough for
// TRUE. An unset member counts as changed whatever value is passed in.
BOOL CProcessDisplayDefs::GetTheMemVarAutoZoomChanged(double scale, const LONG values[6]) const {
  if (m_dAutoZoomScale == kUnset || m_dAutoZoomScale != scale) return TRUE;
  for (int i = 0; i < 6; ++i) {
    if (m_autoZoomValues[i] == kUnset || m_autoZoomValues[i] != values[i]) return TRUE;
  }
  return FALSE;
}

BOOL CProcessDisplayDefs::AutoZoomEnabled() const {
  return m_layoutHandling && m_layoutHandling->GetFrameSettings().m_iAutoZoomEnabled;
}

// FALSE covers more than failure: it is also returned when zooming is disabled, no display is
// loaded or the values have not changed.
BOOL CProcessDisplayDefs::SaveAutoZoomingVals() {
  if (!AutoZoomEnabled()) {
    TRACE(u"Auto Zooming is disabled!\n");
    return FALSE;
  }
  CAppServices* app = GetAppServices();
  if (!app || app->IsSystemPicture(CString()) || !m_layoutHandling || !Ini()) return FALSE;
  const CString display = app->GetLoadedViewFile();
  if (display.IsEmpty()) return FALSE;
  // Fetching the path also moves old sections. That has to happen before the write below, or old
  // values could replace the ones just saved.
  const CString file = GetAutoZoomingIniFile(display, TRUE);
  if (file.IsEmpty()) return FALSE;
  const double scale = app->GetCurrentScaleFactor();
  LONG values[6] = {0, 0, 0, 0, 0, 0};
  if (IShownView* view = app->GetShownView()) {
    if (!view->GetVisibleCenterPoint(values[0], values[1], TRUE)) return FALSE;
    if (!view->GetVisibleWorldRect(values[2], values[3], values[4], values[5], IShownView::kWorldCoordinates)) {
      return FALSE;
    }
  }
  if (!GetTheMemVarAutoZoomChanged(scale, values)) return FALSE;
  // Sixteen decimals keep the scale precise in text form; 1.5 is stored as "1.5000000000000000".
  CDefinitionFile::KeyValues keys{{kPath, display}, {u"ScaleFactor", CString::Formatted(u"%.16f", scale)}};
  for (int i = 0; i < 6; ++i) keys.emplace_back(kZoomKeys[i], CString::Formatted(u"%d", values[i]));
  return CDefinitionFile(Ini(), file, GeneratePgSectionName(TRUE, kAutoZoom, display, kNoNumber)).Write(keys, TRUE);
}

CString CProcessDisplayDefs::GetAutoZoomingIniFile(const CString& displayPath, BOOL createFolder) {
  if (!m_layoutHandling) return CString();
  CFilePathGen& paths = m_layoutHandling->GetFilePathGen();
  const CString file = paths.GetAutoZoomingIniFileFullPathNameUser(displayPath, createFolder);
  // Old sections are moved only while a user is logged in, because their new names carry the
  // user's name.
  if (file.IsEmpty() || !IsUserLoggedIn()) return file;
  // Shadowing the target once after all moves saves repeating it for every section.
  if (MoveIniItems(kAutoZoom, paths.GetIniFileFullPathFileName(), file)) {
    CDefinitionFile(Ini(), file, kAutoZoom).Shadow();
  }
  return file;
}

BOOL CProcessDisplayDefs::MoveIniItems(const CString& matchText, const CString& sourceFile,
                                       const CString& targetFile) {
  CIniFileHandle* ini = Ini();
  // The flag stops a nested call while a move is running; such a call returns FALSE and changes
  // nothing.
  if (!ini || m_bMovingItems || sourceFile.IsEmpty() || matchText.IsEmpty()) return FALSE;
  CString match(matchText);
  match.MakeLower();
  m_bMovingItems = TRUE;
  CAppServices* app = GetAppServices();
  // The write lock spans the whole loop. Do not return between here and the release, or both the
  // lock and m_bMovingItems would stay set.
  if (app) app->GetMtxHandle().CheckIniFileWriteUnlocked();
  BOOL wroteTarget = FALSE;
  for (const CString& section : ini->GetIniSectionNameList(sourceFile)) {
    CString lower(section);
    lower.MakeLower();
    // The match may be anywhere in the name and ignores case. A section that could not be moved
    // stays in the source file and is tried again on the next call.
    if (lower.Find(match) >= 0) MoveSection(section, sourceFile, targetFile, wroteTarget);
  }
  if (app) app->GetMtxHandle().ReleaseIniFileWrite(TRUE);
  m_bMovingItems = FALSE;
  // Tells whether targetFile itself was written, not whether every section was moved; the caller
  // needs it to decide on shadowing.
  return wroteTarget;
}

// Moves one old section into the auto-zoom file of the display it names. An old name that holds a folder
// ("AUTO_ZOOM__C:\disp\Main.sd") names its display; a bare one ("AUTO_ZOOM__Main.sd") is placed by its
// "Path" value, else only into the target when the target belongs to a display of that file name.
BOOL CProcessDisplayDefs::MoveSection(const CString& section, const CString& sourceFile, const CString& targetFile,
                                      BOOL& wroteTarget) {
  CIniFileHandle* ini = Ini();
  CString lower(section);
  lower.MakeLower();
  const CString prefix(u"auto_zoom__");
  // The search runs on the lower-case copy but the text is cut from the original, keeping its
  // case: "AUTO_ZOOM__Main.sd" loses 11 characters and leaves "Main.sd".
  CString display = lower.Find(prefix) == 0 ? section.Mid(prefix.GetLength()) : section;
  const CDefinitionFile source(ini, sourceFile, section);
  if (display.Find(u'\\') < 0) {
    CString path;
    source.Read({{kPath, &path}});
    const CString name = path.Mid(path.ReverseFind(u'\\') + 1);
    // The stored path is accepted only if it has a folder and ends in the same file name. For
    // "Main.sd", "C:\disp\main.sd" is taken and "C:\disp\Other.sd" is not.
    if (path.Find(u'\\') >= 0 && name.CompareNoCase(display) == 0) display = path;
  }
  CString file;
  if (display.Find(u'\\') >= 0) {
    file = m_layoutHandling->GetFilePathGen().GetAutoZoomingIniFileFullPathNameUser(display, FALSE);
  } else {
    // The target is "<display folder>\<display name without extension>\AutoZoom_User.ini".
    CString folder = targetFile.Left(targetFile.ReverseFind(u'\\'));
    // For "C:\disp\Main\AutoZoom_User.ini" the two cuts leave "Main", which equals "Main.sd"
    // without its extension, so that section belongs to the target.
    folder = folder.Mid(folder.ReverseFind(u'\\') + 1);
    const int dot = display.ReverseFind(u'.');
    if (dot > 0 && folder.CompareNoCase(display.Left(dot)) == 0) file = targetFile;
  }
  // Keeping a section that cannot be placed means its values are not lost or given to the wrong
  // display.
  if (file.IsEmpty()) {
    TRACE(u"CProcessDisplayDefs::MoveIniItems, section %s kept: its display is unknown\n", section);
    return FALSE;
  }
  CDefinitionFile::KeyValues values;
  for (const CString& key : ini->GetIniSectionKeyList(sourceFile, section)) {
    // This key is not carried over; a section holding nothing else ends up without values and is
    // simply deleted.
    if (key == u"NONE") continue;
    values.emplace_back(key, ini->GetIniString(sourceFile, section, key, TRUE));
  }
  const CString newSection = GeneratePgSectionName(TRUE, kAutoZoom, display, kNoNumber);
  const CDefinitionFile target(ini, file, newSection);
  if (!values.empty()) {
    // The target file's shadowing is left to the caller, other displays' files are shadowed here.
    if (!target.IsValid()) return FALSE;
    BOOL ok = TRUE;
    // The write stands before "&& ok" so that the remaining values are still attempted after one
    // fails.
    for (const auto& value : values) ok = ini->WriteIniString(newSection, value.first, value.second, file, FALSE) && ok;
    // Any failed write keeps the old section, so the move can be repeated from complete data.
    if (!ok) return FALSE;
    if (file.CompareNoCase(targetFile) == 0) {
      // Only ever set, never cleared, because the flag is shared by all sections of one run.
      wroteTarget = TRUE;
    } else {
      target.Shadow();
    }
  }
  // Deletion comes last, once every value has been written to its new place.
  return source.DeleteSection();
}
