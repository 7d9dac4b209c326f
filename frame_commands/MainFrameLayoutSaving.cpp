// CMainFrame: saving the layout on command and handing the logged-in user's layout and settings files to the
// base system's file shadowing, so that the user finds the same layout on every workplace.

#include "frame/MainFrame.h"

#include "app/CorvaneApp.h"
#include "foundation/FileSysUtils.h"
#include "foundation/IniFileHandle.h"
#include "platform/fs/FileApi.h"
#include "platform/trace/Trace.h"
#include "protocol/CommandIds.h"

namespace {

BOOL Exists(const CString& file) { return !file.IsEmpty() && PathFileExists(file); }

}  // namespace

void CMainFrame::OnToolsSaveLayout() {
  TRACE(u"CMainFrame::OnToolsSaveLayout()\n");
  if (RefusedCustomizationCommand(cmd::kToolsSaveLayout)) return;
  OnToolsSaveLayoutHelper(TRUE, TRUE, TRUE, TRUE, TRUE, 1, TRUE);
}

BOOL CMainFrame::ShadowLayoutFiles(BOOL layoutFiles, BOOL settingsFile, BOOL backupFiles) {
  TRACE(u"CMainFrame::ShadowLayoutFiles(%d, %d, %d)\n", layoutFiles, settingsFile, backupFiles);
  CCorvaneApp* app = App();
  if (!app || !app->IsUserLoggedIn()) return TRUE;
  BOOL allShadowed = TRUE;
  auto shadowLayoutFile = [&](const CString& file) {
    if (Exists(file) && FAILED(app->DoTheFileShadowingForLayoutFiles(file, TRUE))) allShadowed = FALSE;
  };
  // A settings file that was not shadowed is only traced: the layout decides the result.
  auto shadowSettingsFile = [&](const CString& file) {
    if (!Exists(file)) return;
    if (FAILED(app->DoTheFileShadowing(file))) {
      TRACE(u"CMainFrame::ShadowLayoutFiles, FileShadow failed for file=%s!\n", file);
    }
  };
  const CString settings = GetFilePathGen().GetIniFileFullPathFileName();
  if (layoutFiles) {
    shadowLayoutFile(m_sLayoutFile);
    shadowLayoutFile(m_sChangesFile);
    shadowLayoutFile(m_sMenuUsageFile);
  }
  if (settingsFile) shadowSettingsFile(settings);
  if (backupFiles) {
    shadowLayoutFile(GetBackupLayoutFileName(TRUE));
    if (!settings.IsEmpty()) shadowSettingsFile(settings + u"_backup");
  }
  return allShadowed;
}

LRESULT CMainFrame::ShortCutFilesShadowing(WPARAM, LPARAM) {
  TRACE(u"CMainFrame::ShortCutFilesShadowing(...)\n");
  CAppServices* app = GetAppServices();
  CFileSysUtils* files = m_pIniFileHandle ? m_pIniFileHandle->GetFileSysUtils() : nullptr;
  if (!app || !files) return 1;
  for (const CString& file : files->GetShortcutLinkFiles()) {
    const HRESULT hr = app->DoTheFileShadowing(file);
    if (FAILED(hr)) TRACE(u"CMainFrame::ShortCutFilesShadowing, failed with error code=%ld\n", static_cast<long>(hr));
  }
  return 1;
}
