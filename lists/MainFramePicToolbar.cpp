// CMainFrame: the parts of the bar computed at run time rather than stored in the layout, and the steps
// around a reload of the layout. The pictures toolbar (or the process-display combo box) offers the user's
// display shortcuts, else the application's, else the displays of the picture folder; shortcuts switch the
// restricted mode on for the rest of the run. Every run-time item leaves the bar before a layout save and at
// logout, so no saved layout holds one. UI thread only.

#include "frame/MainFrame.h"

#include "app/CorvaneApp.h"
#include "commandbar/BarMenuItems.h"
#include "controls/ActBarBand.h"
#include "controls/ActBarTool.h"
#include "foundation/FileSysUtils.h"
#include "foundation/IniFileHandle.h"
#include "foundation/NLSResourceLoader.h"
#include "platform/fs/FileApi.h"
#include "platform/fs/FolderListing.h"
#include "platform/trace/Trace.h"
#include "protocol/BarIds.h"
#include "protocol/CommandIds.h"
#include "protocol/WindowMessages.h"
#include "services/LoginHandlerState.h"

#include <algorithm>
#include <set>

namespace {

constexpr DISPID kComboAddItem = 363;
constexpr UINT kOpenProcessDisplayText = 294;
// Ids 41000 to 42998: the last id of the range stays free.
constexpr int kMaxPictureEntries = 1999;
constexpr LONG kBusbarToggleTool = 62271;
constexpr LONG kBusbarStartTool = 30996;
constexpr LONG kBusbarStopTool = 30997;

}  // namespace

// ---- the offered displays ----

void CMainFrame::DoPicSpecFolderBrowsing(BOOL noRelayout) {
  TRACE(u"CMainFrame::DoPicSpecFolderBrowsing(%d)\n", noRelayout);
  CFileSysUtils* files = m_pIniFileHandle ? m_pIniFileHandle->GetFileSysUtils() : nullptr;
  if (!::IsUserLoggedIn() || !files) {
    m_actbarUtils.EmptyPicSpecificMenuItems(-1);
  } else {
    CFilePathGen& paths = GetFilePathGen();
    const CString userFolder = paths.GetUserSpecShortcutPics(FALSE, CString());
    const CString appFolder = paths.GetCommonShortcutPics(TRUE);
    const CString pictureFolder = paths.GetPicSpecFolderPath(TRUE);
    std::vector<CString> user, application, pictures;
    files->CollectShortcutAndDisplayFiles(userFolder, appFolder, pictureFolder, user, application, pictures);
    if (!user.empty() || !application.empty()) {
      m_displayShortcutsDefined = 1;
      PostMessage(wm::kShortcutFilesShadowing, 0, 0);
    }
    m_actbarUtils.EmptyPicSpecificMenuItems(-1);
    // The user's shortcuts hide the application's, and shortcuts hide the plain picture folder.
    if (!user.empty()) {
      AddTheResultVectorToToolbar(user);
    } else if (!application.empty()) {
      AddTheResultVectorToToolbar(application);
    } else if (!pictures.empty()) {
      AddTheResultVectorToToolbar(pictures);
    } else {
      m_actbarUtils.EmptyPicSpecificMenuItems(-1);
    }
  }
  if (!noRelayout && m_actBar.GetSafeHwnd()) m_actBar.RecalcLayout();
}

namespace {

// The sub-folders of the picture folder, in lower case: a display has a configured title only when the
// folder named after it exists, so one listing spares a title look-up for every other display.
std::set<CString> DisplayFolders(const CString& pictureFolder) {
  std::set<CString> folders;
  std::vector<platform::fs::FolderEntry> entries;
  if (!platform::fs::FindFiles(pictureFolder + u"\\*", entries)) return folders;
  for (const platform::fs::FolderEntry& entry : entries) {
    if (!(entry.attributes & FILE_ATTRIBUTE_DIRECTORY)) continue;
    CString name = entry.name;
    name.MakeLower();
    folders.insert(name);
  }
  return folders;
}

// The title a picture entry shows: the display's configured title, else its file name without extension.
CString PictureEntryTitle(CMainFrame& frame, const CString& pictureFolder, const CString& file,
                          const std::set<CString>& displayFolders) {
  const CString bare = CFileSysUtils::StripExtension(file);
  CString lower = bare;
  lower.MakeLower();
  if (displayFolders.count(lower) == 0) return bare;
  const CString title = frame.GetProcessDisplayDefs().CheckCurrentPictureViewName(pictureFolder + u"\\" + file);
  return title.IsEmpty() ? bare : title;
}

}  // namespace

void CMainFrame::AddTheResultVectorToToolbar(const std::vector<CString>& fileNames) {
  TRACE(u"CMainFrame::AddTheResultVectorToToolbar(%d)\n", static_cast<int>(fileNames.size()));
  // Many display titles are looked up: their settings files are read once for the whole fill.
  if (m_pIniFileHandle) m_pIniFileHandle->SetReadCacheMode(TRUE);
  const CString pictureFolder = GetFilePathGen().GetPicSpecFolderPath(TRUE);
  const size_t count = std::min(fileNames.size(), static_cast<size_t>(kMaxPictureEntries));
  const std::set<CString> displayFolders = pictureFolder.IsEmpty() ? std::set<CString>() : DisplayFolders(pictureFolder);
  if (pictureFolder.IsEmpty()) {
    // Nothing is offered without a picture folder.
  } else if (m_iPDCombobox == 1 && m_toolInitializations.InitPicFilesComboBox()) {
    CActBarTool& combo = m_toolInitializations.m_cmbProcessDisplays;
    combo.InvokeHelper(barctl::kComboClear, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
    std::vector<CString> files, titles;
    for (size_t i = 0; i < count; ++i) {
      const CString title = PictureEntryTitle(*this, pictureFolder, fileNames[i], displayFolders);
      combo.InvokeHelper(kComboAddItem, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_BSTR VTS_I4,
                         static_cast<LPCTSTR>(title), static_cast<LONG>(i));
      files.push_back(fileNames[i]);
      titles.push_back(title);
    }
    m_actbarUtils.m_picFiles = files;
    m_actbarUtils.m_picCaptions = titles;
    combo.SetEnabled(TRUE);
  } else if (m_toolInitializations.InitPicFilesToolbar()) {
    CActBarBand& band = m_toolInitializations.m_tbPicFiles;
    const COleDispatchDriver tools(band.GetTools());
    const CString category = band.GetName();
    const CString tip = nls::Text(kOpenProcessDisplayText);
    LONG id = cmd::kFirstPictureTool;
    for (size_t i = 0; i < count; ++i) {
      barmenu::Item item;
      item.id = id;
      item.name = fileNames[i];
      item.caption = PictureEntryTitle(*this, pictureFolder, fileNames[i], displayFolders);
      item.tip = tip;
      item.category = category;
      // A tool the bar does not return is left as the bar made it.
      barmenu::Add(tools, item);
      if (!tools.IsEmpty()) ++id;
    }
  }
  if (m_pIniFileHandle) m_pIniFileHandle->SetReadCacheMode(FALSE);
}

// ---- the run-time items ----

void CMainFrame::RemoveDynamicBarItems(BOOL destroyFileMenus, BOOL updateBusbarTools) {
  TRACE(u"CMainFrame::RemoveDynamicBarItems(%d, %d)\n", destroyFileMenus, updateBusbarTools);
  ClearAutoLogoutCountdownText();
  if (updateBusbarTools) UpdateBusbarColoringTools(0, 0, 1);
  m_actbarUtils.EmptyPicSpecificMenuItems(-1);
  m_actbarUtils.EmptyHistoryNavItems();
  m_actbarUtils.EmptyCustomPDNotes();
  m_actbarUtils.EmptyMenuToolbarItems();
  m_actbarUtils.EmptyListPreconfigMenus();
  m_actbarUtils.EmptyMeasReportsMenuItems();
  if (destroyFileMenus) {
    GetFSMenu().Destroy(false);
  } else {
    GetFSMenu().Clear(true);
  }
  m_actbarUtils.EmptyHistoryNavItems();
  m_actbarUtils.EmptyMenuToolbarItems();
}

// The name the login and the layout saving know the removal by.
void CMainFrame::RebuildReportsMenu(BOOL destroyFileMenus, BOOL updateBusbarTools) {
  RemoveDynamicBarItems(destroyFileMenus, updateBusbarTools);
}

// ---- the layout reload ----

void CMainFrame::DoTheGenericLoadingOfLayoutFiles(int kind, BOOL reload, BOOL& connected, BOOL& loggedIn) {
  TRACE(u"CMainFrame::DoTheGenericLoadingOfLayoutFiles(%d, %d)\n", kind, reload);
  connected = loggedIn = FALSE;
  if (CCorvaneApp* app = App(); app && app->m_loginHandler) {
    connected = app->m_loginHandler->m_connected ? TRUE : FALSE;
    loggedIn = app->m_loginHandler->m_appNumber != -1;
  }
  // A user who delayed the automatic logout keeps the countdown that runs.
  m_keepSessionTimeoutsOnReload = loggedIn && m_bLogoutDelayed;
  OnCVCreate(kind, 0, 0, reload, 0);
  m_keepSessionTimeoutsOnReload = FALSE;
}

void CMainFrame::InitializeLayoutAfterReset(BOOL syncIcons) {
  TRACE(u"CMainFrame::InitializeLayoutAfterReset(%d)\n", syncIcons);
  if (syncIcons) SyncToggleToolIcons(FALSE);
  SyncAlarmIndsVectors();
  m_actbarUtils.SetViewInfoFieldPropFont(FALSE);
  UpdateViewInfoFields(6, -1, -1, -1, -1);
  PicStateUpdate(0, 0);
  m_actbarUtils.CreateHistoryNavItems();
  m_actbarUtils.CreateCustomPDNotes();
  m_actbarUtils.CreateMenuToolbarItems();
}

void CMainFrame::SyncToggleToolIcons(BOOL reloadChanges) {
  TRACE(u"CMainFrame::SyncToggleToolIcons(%d)\n", reloadChanges);
  if (reloadChanges) LoadChgLayoutFile();
  if (m_newLayoutType) {
    CActBarTool toggle(GetToolById(kBusbarToggleTool));
    if (!toggle.IsEmpty()) {
      const LONG sourceId = GetSelectedToolMode(toggle) ? kBusbarStopTool : kBusbarStartTool;
      CActBarTool source(GetToolById(sourceId));
      if (!source.IsEmpty()) m_actbarUtils.SetIconStatesFromTool(source, toggle, FALSE);
    }
  }
  AlarmListTemp1UpdatingFrozenHelper(-1);
  AlarmListTemp2UpdatingFrozenHelper(-1);
  EventListUpdatingFrozenHelper(-1);
  TrendsUpdatingFrozenHelper(-1);
  TrendsGraphicalTabularHelper(-1);
  MeasReportsUpdatingFrozenHelper(-1);
  MeasReportsGraphicalTabularHelper(-1);
}
