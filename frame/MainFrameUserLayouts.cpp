// The frame's synchronisation of the user's layout with the project and application layouts and the user's
// own bands, with the report of what changed.

#include "frame/MainFrame.h"

#include "services/AppServices.h"
#include "controls/ActBarTool.h"
#include "foundation/NLSResourceLoader.h"
#include "platform/trace/Trace.h"

namespace {

enum class Kind { Toolbar, Menu };

struct ReportList {
  UINT heading;
  const std::vector<CString>* names;
  Kind kind;
};

}  // namespace

BOOL CMainFrame::SyncToUserLayout(CString& report) {
  TRACE(u"CMainFrame::SyncToUserLayout(...)\n");
  CFilePathGen& paths = GetFilePathGen();
  const CString aplFile = paths.GetAppSpecLayoutFile(FALSE);
  const CString prjFile = paths.GetPrjSpecLayoutFile(FALSE);

  SyncReport synced;
  BOOL fileLoaded = FALSE;
  const BOOL changed = SyncPrjAndAplLayoutsToUserSpec(this, synced, prjFile, aplFile, fileLoaded);
  std::vector<CString> userToolbars, userMenus;
  const BOOL userChanged = SyncCustomCreatedUserBandsToUserSpec(this, userToolbars, userMenus, TRUE);
  if (changed || userChanged) SaveLayoutAfterSync();

  BOOL relocalize = changed || userChanged;
  CString layoutLanguage;
  CAppServices* app = GetAppServices();
  const CString language = app ? app->GetCorvaneLang() : CString(u"EN");
  if (GetLocalizedLangCodeTB2Text(layoutLanguage) && !layoutLanguage.IsEmpty() &&
      layoutLanguage.CompareNoCase(language) != 0)
    relocalize = TRUE;
  if (relocalize) {
    GetCustCmdManager().CheckCustCmdLocalizations();
    GetCustCmdManager().CheckCustToolbarLocalizations(nullptr);
  }

  const ReportList lists[] = {
      {2565, &synced.prjToolbarsAdded, Kind::Toolbar},    {2566, &synced.aplToolbarsAdded, Kind::Toolbar},
      {2581, &userToolbars, Kind::Toolbar},               {2575, &synced.prjMenusAdded, Kind::Menu},
      {2576, &synced.aplMenusAdded, Kind::Menu},          {2582, &userMenus, Kind::Menu},
      {2567, &synced.prjToolbarsUpdated, Kind::Toolbar},  {2568, &synced.aplToolbarsUpdated, Kind::Toolbar},
      {2577, &synced.prjMenusUpdated, Kind::Menu},        {2578, &synced.aplMenusUpdated, Kind::Menu},
      {2569, &synced.prjToolbarsReverted, Kind::Toolbar}, {2570, &synced.aplToolbarsReverted, Kind::Toolbar},
      {2579, &synced.prjMenusReverted, Kind::Menu},       {2580, &synced.aplMenusReverted, Kind::Menu},
  };
  report.Empty();
  for (const ReportList& list : lists) {
    if (list.names->empty()) continue;
    if (!report.IsEmpty()) report += u"\n";
    report += CNLSResourceLoader::LoadLocalizedString(list.heading) + u"\n";
    for (const CString& name : *list.names) {
      if (list.kind == Kind::Toolbar) {
        report += u"\t" + GetBandCaption(name, TRUE, GetActBarPtr()) + u"\n";
        continue;
      }
      // A menu is named by the tool that opens it; a menu nothing opens is left out.
      CString holder;
      CActBarTool opener(FindToolBySubBand(name, holder, -1, name, GetActBarPtr()));
      if (!opener.IsEmpty()) report += u"\t" + opener.GetCaptionProperty() + u"\n";
    }
  }
  return changed;
}

// The layout commands' complete save: no confirmation, no backups, shadowed, the changes reloaded and the
// menus rebuilt.
void CMainFrame::SaveLayoutAfterSync() { OnToolsSaveLayoutHelper(FALSE, FALSE, TRUE, FALSE, FALSE, 1, TRUE); }
