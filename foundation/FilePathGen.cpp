#include "foundation/FilePathGen.h"

#include "services/AppServices.h"
#include "foundation/FileSysUtils.h"
#include "foundation/IniFileHandle.h"
#include "foundation/CommonUtils.h"
#include "foundation/LayoutAccess.h"
#include "platform/fs/FileApi.h"
#include "platform/fs/FolderReplacement.h"
#include "platform/fs/PathMap.h"
#include "platform/time/Clock.h"
#include "platform/trace/Trace.h"

namespace {

const char16_t kIniFileName[] = u"Corvane.ini";
const char16_t kGlobalDefaultIniFileName[] = u"default_Corvane.ini";
// Below the application's parameter folder and a user's folder.
const char16_t kShortcutFolder[] = u"Process\\TOOLBAR_SHORTCUTS";

CString NamedTextValue(const CString& name) {
  CAppServices* app = GetAppServices();
  if (!app || !app->GetInstanceHandler()) return CString();
  const COleVariant value = app->GetInstanceHandlerNamedValue(name);
  return value.vt == VT_BSTR ? value.ToString() : CString();
}

CString LowerCopy(const CString& text) {
  CString lower(text);
  lower.MakeLower();
  return lower;
}

// Position of the last ".v", letter case ignored (it need not end the name); -1 when there is none.
int LastDotV(const CString& name) {
  const CString lower = LowerCopy(name);
  int at = -1;
  for (int i = lower.Find(u".v"); i >= 0; i = lower.Find(u".v", i + 1)) at = i;
  return at;
}

}  // namespace

// ---- roots

CString CFilePathGen::InstallRoot() {
  return m_pLayoutHandling ? m_pLayoutHandling->GetCommonUtils().GetSysStartupPath() : CString();
}

CString CFilePathGen::DisplayEngineRoot() { return NamedTextValue(u"DV_REG_PATH"); }

CString CFilePathGen::UserFolder() {
  CString folder;
  CAppServices* app = GetAppServices();
  if (!app || !app->IsUserLoggedIn()) return folder;
  app->GetCurrentUserDir(folder);
  return folder;
}

CString CFilePathGen::ApplicationHome() {
  CString folder;
  CAppServices* app = GetAppServices();
  if (!app || !app->IsUserLoggedIn()) return folder;
  app->GetApplicationHomeDir(folder);
  return folder;
}

CString CFilePathGen::SessionUserName() {
  CString name;
  CAppServices* app = GetAppServices();
  if (!app || !app->IsUserLoggedIn()) return name;
  if (app->GetSessionUserName(name) < 0) name.Empty();
  return name;
}

CFileSysUtils* CFilePathGen::FileSys() const {
  if (!m_pLayoutHandling || !m_pLayoutHandling->GetIniFileHandle()) return nullptr;
  return m_pLayoutHandling->GetIniFileHandle()->GetFileSysUtils();
}

BOOL CFilePathGen::Exists(const CString& name) {
  return !name.IsEmpty() && GetFileAttributes(name) != INVALID_FILE_ATTRIBUTES;
}

CString CFilePathGen::EmptyWhenMissing(const CString& name, BOOL emptyWhenMissing) {
  if (emptyWhenMissing && !name.IsEmpty() && !Exists(name)) return CString();
  return name;
}

CString CFilePathGen::Below(const CString& folder, const CString& rel, BOOL emptyWhenMissing) {
  return folder.IsEmpty() ? folder : EmptyWhenMissing(folder + rel, emptyWhenMissing);
}

BOOL CFilePathGen::IsPlainName(const CString& name) {
  if (name.IsEmpty() || name == u"." || name == u"..") return FALSE;
  return name.FindOneOf(u"\\/:") < 0;
}

// ---- install root and display engine root

CString CFilePathGen::GetConfigurationFolder() {
  const CString root = InstallRoot();
  return Below(root, u"\\kn\\sa_pax\\defaults\\misc\\");
}

CString CFilePathGen::GetDefaultIconFolderFullPath() {
  const CString root = InstallRoot();
  return Below(root, u"\\kn\\sa_pax\\defaults\\icons\\");
}

CString CFilePathGen::GetDefaultClutFolder() {
  const CString root = InstallRoot();
  return Below(root, u"\\kn\\prog\\graphicsEngine\\etc\\");
}

CString CFilePathGen::GetDefaultClutFile() {
  const CString folder = GetDefaultClutFolder();
  return Below(folder, u"TORMAN_colors.clut");
}

CString CFilePathGen::GetDefaultIniFileFullPathFileName() {
  const CString folder = GetConfigurationFolder();
  return Below(folder, kIniFileName);
}

CString CFilePathGen::GetGlobalDefaultIniFileFullPathFileName() {
  const CString folder = GetConfigurationFolder();
  return Below(folder, kGlobalDefaultIniFileName);
}

CString CFilePathGen::GetDefaultIconDefFile() { return GetGlobalDefaultIniFileFullPathFileName(); }

CString CFilePathGen::GetGlobalCustomNoteLocalizeDefsIniFileFullPathName() {
  return GetGlobalDefaultIniFileFullPathFileName();
}

CString CFilePathGen::GetDefaultLayoutFile(BOOL emptyWhenMissing) {
  const CString folder = GetConfigurationFolder();
  return Below(folder, u"SDIActiveBar.tb2", emptyWhenMissing);
}

CString CFilePathGen::GetPrjSpecLayoutFile(BOOL emptyWhenMissing) {
  const CString folder = GetConfigurationFolder();
  return Below(folder, u"default_SDIActiveBar_Prj.tb2", emptyWhenMissing);
}

CString CFilePathGen::GetDialogLogoFile() {
  const CString folder = GetConfigurationFolder();
  return Below(folder, u"DialogLogo.bmp");
}

CString CFilePathGen::GetTempFolder() {
  const CString root = InstallRoot();
  return Below(root, u"\\kn\\temp\\");
}

CString CFilePathGen::GetTempIniFile() {
  const CString folder = GetTempFolder();
  return Below(folder, u"~temp_Corvane.ini");
}

CString CFilePathGen::GetUpdIniFileFullPathFileName() {
  const CString folder = GetTempFolder();
  return Below(folder, u"Corvane_Upd.ini");
}

CString CFilePathGen::GetUpdIniFileFullPathFileNameTemp() {
  const CString folder = GetTempFolder();
  if (folder.IsEmpty()) return folder;
  CString stamp = platform::time::FormatTime(u"%Y-%m-%d %H:%M:%S", QDateTime::currentDateTime());
  stamp.Remove(u':');
  return folder + u"Corvane_Upd_Updated_" + stamp + u".ini";
}

CString CFilePathGen::GetDisplayViewsFolder() {
  const CString root = DisplayEngineRoot();
  return Below(root, u"\\lib\\views\\");
}

CString CFilePathGen::GetDefaultStartupPictureFile() {
  const CString folder = GetDisplayViewsFolder();
  return Below(folder, u"startup.v");
}

CString CFilePathGen::GetDefaultLogoPictureFile() {
  const CString root = DisplayEngineRoot();
  return Below(root, u"\\etc\\logo.v");
}

CString CFilePathGen::GetGlobalNoteMarkerFolder(BOOL emptyWhenMissing) {
  const CString root = DisplayEngineRoot();
  return Below(root, u"\\lib\\views", emptyWhenMissing);
}

// ---- application level

CString CFilePathGen::GetApplicationHomeParDir() {
  const CString home = ApplicationHome();
  return Below(home, u"par\\apl\\");
}

CString CFilePathGen::GetAppSpecificIniFileName() {
  const CString folder = GetApplicationHomeParDir();
  return Below(folder, kIniFileName);
}

CString CFilePathGen::GetAppCustomNoteLocalizeDefsIniFileFullPathName() { return GetAppSpecificIniFileName(); }
CString CFilePathGen::GetCustCmdLocalizeDefsIniFileFullPathName() { return GetAppSpecificIniFileName(); }
CString CFilePathGen::GetListDisplayLocalizeDefsIniFileFullPathName() { return GetAppSpecificIniFileName(); }
CString CFilePathGen::GetAppIconDefFile() { return GetAppSpecificIniFileName(); }

CString CFilePathGen::GetAppDefaultIconFolderFullPath() {
  const CString folder = GetApplicationHomeParDir();
  return Below(folder, u"icons\\");
}

CString CFilePathGen::GetAppDialogLogoFile() {
  const CString folder = GetApplicationHomeParDir();
  return Below(folder, u"misc\\DialogLogo.bmp");
}

CString CFilePathGen::GetAppSpecLayoutFile(BOOL emptyWhenMissing) {
  const CString folder = GetApplicationHomeParDir();
  return Below(folder, u"SDIActiveBar_Apl.tb2", emptyWhenMissing);
}

CString CFilePathGen::GetAppSpecNoteMarkerFolder(BOOL emptyWhenMissing) {
  const CString folder = GetApplicationHomeParDir();
  return Below(folder, u"Notes", emptyWhenMissing);
}

CString CFilePathGen::GetProcessGraphicsPictureCommonFolder(BOOL emptyWhenMissing) {
  const CString folder = GetApplicationHomeParDir();
  return Below(folder, u"Process\\MENU", emptyWhenMissing);
}

void CFilePathGen::MoveOlderFolder(const CString& olderFolder, const CString& newFolder) {
  // A save of the shortcuts killed between its two renames (a file system without exchange) left the folder
  // moved aside: it comes back before anything is read from or moved into its place.
  platform::fs::RestoreFolder(platform::fs::ToNative(newFolder));
  CFileSysUtils* fs = FileSys();
  if (!fs || olderFolder.IsEmpty() || Exists(newFolder) || !Exists(olderFolder)) return;
  // The folder moves as a whole, so a move cut short never splits the shortcuts between the two folders. A
  // failed move leaves the older folder in place; the next request tries again.
  fs->MoveFolderWhole(olderFolder, newFolder);
}

CString CFilePathGen::GetCommonShortcutPics(BOOL emptyWhenMissing) {
  const CString pictures = GetPicSpecFolderPath(FALSE);
  const CString parFolder = GetApplicationHomeParDir();
  if (pictures.IsEmpty() || parFolder.IsEmpty()) return CString();
  const CString folder = parFolder + kShortcutFolder;
  MoveOlderFolder(pictures + u"\\COMMON", folder);
  return EmptyWhenMissing(folder, emptyWhenMissing);
}

std::vector<CString> CFilePathGen::GetShortcutFoldersWithoutMoving() {
  std::vector<CString> folders;
  const CString parFolder = GetApplicationHomeParDir();
  if (!parFolder.IsEmpty()) folders.push_back(parFolder + kShortcutFolder);
  // The session user's, named as GetUserSpecShortcutPics names it.
  const CString name = SessionUserName();
  const CString home = ApplicationHome();
  const CString userFolder = UserFolder();
  if (IsPlainName(name) && !home.IsEmpty())
    folders.push_back(home + u"par\\" + name + u"\\" + kShortcutFolder);
  else if (name.IsEmpty() && !userFolder.IsEmpty())
    folders.push_back(userFolder + kShortcutFolder);
  return folders;
}

CString CFilePathGen::GetPicSpecFolderPath(BOOL emptyWhenMissing) {
  const CString home = ApplicationHome();
  return Below(home, u"PICT", emptyWhenMissing);
}

CString CFilePathGen::GetPaletteFolderPath(BOOL emptyWhenMissing) {
  const CString home = ApplicationHome();
  return Below(home, u"APLMOD4\\Palette", emptyWhenMissing);
}

CString CFilePathGen::GetContextMenuFolderPath(BOOL emptyWhenMissing) {
  const CString home = ApplicationHome();
  return Below(home, u"MENUS", emptyWhenMissing);
}

CString CFilePathGen::GetContextMenuConfigFile(BOOL emptyWhenMissing) {
  // The option applies to the folder only: a missing file still has its name.
  const CString folder = GetContextMenuFolderPath(emptyWhenMissing);
  return Below(folder, u"\\config.ini");
}

// ---- user level

CString CFilePathGen::GetIniFileFullPathFileName() {
  CString file;
  if (IsUserLoggedIn()) {
    const CString folder = UserFolder();
    if (!folder.IsEmpty()) file = folder + kIniFileName;
  } else {
    file = GetGlobalDefaultIniFileFullPathFileName();
  }
  return Exists(file) ? file : CString();
}

CString CFilePathGen::GetCustCmdUserDefinedDefsIniFileFullPathName() { return GetIniFileFullPathFileName(); }
CString CFilePathGen::GetUserCustomNoteDefsIniFileFullPathName() { return GetIniFileFullPathFileName(); }

CString CFilePathGen::GetGlobalIniFileName() {
  const CString file = GetAppSpecificIniFileName();
  return file.IsEmpty() ? GetGlobalDefaultIniFileFullPathFileName() : file;
}

CString CFilePathGen::GetProcessGraphicsPictureUserCommonFolder(BOOL emptyWhenMissing) {
  const CString folder = UserFolder();
  return Below(folder, u"Process\\MENU", emptyWhenMissing);
}

CString CFilePathGen::GetUserSpecNoteMarkerFolder(BOOL emptyWhenMissing) {
  const CString folder = UserFolder();
  return Below(folder, u"Notes", emptyWhenMissing);
}

CString CFilePathGen::GetUserSpecShortcutPics(BOOL emptyWhenMissing, const CString& userName) {
  if (!IsUserLoggedIn()) return CString();
  const CString name = userName.IsEmpty() ? SessionUserName() : userName;
  CString folder;
  CString olderFolder;
  if (!name.IsEmpty()) {
    // The name may come from another user's list or a message: it must stay one folder level.
    if (!IsPlainName(name)) {
      TRACE(u"CFilePathGen::GetUserSpecShortcutPics, refused user name %s\n", name);
      return CString();
    }
    const CString home = ApplicationHome();
    if (home.IsEmpty()) return CString();
    folder = home + u"par\\" + name + u"\\" + kShortcutFolder;
    const CString pictures = GetPicSpecFolderPath(FALSE);
    if (!pictures.IsEmpty()) olderFolder = pictures + u"\\" + name;
  } else {
    const CString userFolder = UserFolder();
    if (userFolder.IsEmpty()) return CString();
    folder = userFolder + kShortcutFolder;
  }
  MoveOlderFolder(olderFolder, folder);
  return EmptyWhenMissing(folder, emptyWhenMissing);
}

// ---- per display

CString CFilePathGen::LoadedOrGiven(const CString& display) {
  if (!display.IsEmpty()) return display;
  CAppServices* app = GetAppServices();
  return app ? app->GetLoadedViewFile() : CString();
}

CString CFilePathGen::ResolveDisplay(const CString& display) {
  const CString name = LoadedOrGiven(display);
  const CString lower = LowerCopy(name);
  if (lower.Find(u"\\kn\\apl\\") >= 0) return name;
  if (lower.Find(u"startup.v") >= 0) return GetDefaultStartupPictureFile();
  if (lower.IsEmpty() || lower.Find(u"logo.v") >= 0) return GetDefaultLogoPictureFile();
  return name;
}

CString CFilePathGen::DisplaySubFolder(const CString& display, BOOL createFolder) {
  const CString file = ResolveDisplay(display);
  const int slash = file.ReverseFind(u'\\');
  if (slash <= 0) return CString();
  const CString folder = file.Left(slash);
  CString name = file.Mid(slash + 1);
  const CString lower = LowerCopy(name);
  if (lower.GetLength() > 2 && lower.Right(2) == u".v") {
    name = name.Left(name.GetLength() - 2);
  } else if (lower.GetLength() > 3 && lower.Right(3) == u".sd") {
    name = name.Left(name.GetLength() - 3);
  }
  if (!IsPlainName(name)) return CString();
  const CString subFolder = folder + u"\\" + name + u"\\";
  CFileSysUtils* fs = FileSys();
  if (createFolder && fs && !Exists(subFolder)) fs->CreateFolderOrDelegate(subFolder);
  return subFolder;
}

CString CFilePathGen::DisplayFile(const CString& display, const CString& fileName, BOOL createFolder) {
  const CString folder = DisplaySubFolder(display, createFolder);
  return Below(folder, fileName);
}

CString CFilePathGen::GetPictureLocalizeDefsIniFileFullPathName(const CString& display, BOOL createFolder) {
  return DisplayFile(display, u"Title.ini", createFolder);
}

CString CFilePathGen::GetPicturePgViewIniFileFullPathNameGlobal(const CString& display, BOOL createFolder) {
  return DisplayFile(display, u"ALev_Appl.ini", createFolder);
}

CString CFilePathGen::GetPicturePgViewIniFileFullPathNameUser(const CString& display, BOOL createFolder) {
  return DisplayFile(display, u"Title_User.ini", createFolder);
}

CString CFilePathGen::GetZoomAreaIniFileFullPathNameGlobal(const CString& display, BOOL createFolder) {
  return DisplayFile(display, u"ZoomArea_Appl.ini", createFolder);
}

CString CFilePathGen::GetZoomAreaIniFileFullPathNameUser(const CString& display, BOOL createFolder) {
  return DisplayFile(display, u"ZoomArea_User.ini", createFolder);
}

CString CFilePathGen::GetZoomAreaIniFileFullPathNameTemp(const CString& display, BOOL createFolder) {
  const CString user = SessionUserName();
  if (user.IsEmpty()) return DisplayFile(display, u"ZoomArea_Temp.ini", createFolder);
  if (!IsPlainName(user)) return CString();
  return DisplayFile(display, u"_" + user + u"_ZoomArea_Temp.ini", createFolder);
}

CString CFilePathGen::GetAutoZoomingIniFileFullPathNameUser(const CString& display, BOOL createFolder) {
  // Moving the auto-zoom items still kept in the user settings file belongs to the process display
  // definitions, which ask for this name themselves before they read the file.
  return DisplayFile(display, u"AutoZoom_User.ini", createFolder);
}

CString CFilePathGen::GetNoteMarkerIniFileFullPathName2Ex(const CString& display) {
  return display.IsEmpty() ? display : CFileSysUtils::StripExtension(display) + u"\\NoteMarker.ini";
}

CString CFilePathGen::GetNoteMarkerIniFileFullPathNameEx(const CString& display) {
  return display.IsEmpty() ? display : CFileSysUtils::StripExtension(display) + u".ini";
}

CString CFilePathGen::GetNoteMarkerIniFileFullPathName(const CString& display, BOOL createFolder) {
  const CString name = LoadedOrGiven(display);
  TRACE(u"CFilePathGen::GetNoteMarkerIniFileFullPathName(...), for file=%s\n", name);
  const CString current = GetNoteMarkerIniFileFullPathName2Ex(name);
  if (current.IsEmpty()) return current;
  const CString older = GetNoteMarkerIniFileFullPathNameEx(name);
  CFileSysUtils* fs = FileSys();
  if (fs && !Exists(current) && Exists(older) && fs->MoveFileCreatingFolders(older, current, FALSE)) {
    if (CAppServices* app = GetAppServices()) app->DoTheFileShadowingForNoteMarkerIniFile(current, TRUE);
  }
  if (createFolder && fs) {
    const CString folder = current.Left(current.ReverseFind(u'\\'));
    if (!Exists(folder)) fs->CreateFolderOrDelegate(folder);
  }
  return current;
}

CString CFilePathGen::GetPicSpecMenuFolderPath(BOOL emptyWhenMissing, const CString& display) {
  const CString name = LoadedOrGiven(display);
  const int dot = LastDotV(name);
  if (dot < 0) return CString();
  return EmptyWhenMissing(name.Left(dot) + u"\\MENU", emptyWhenMissing);
}

CString CFilePathGen::GetPicSpecMenuFolderPathOld(BOOL emptyWhenMissing, const CString& display) {
  const CString name = LoadedOrGiven(display);
  const int dot = LastDotV(name);
  if (dot < 0) return CString();
  return EmptyWhenMissing(name.Left(dot) + u"_MENU\\", emptyWhenMissing);
}
