// CMainFrame: repairing single bands and tools of the bar: a band back to its definition in the default
// layout, a tool back to its built-in (or saved) definition, deleting a tool, pointing the settings tools at
// the settings popup of the current view, and refilling the application pictures toolbar. A band or tool is
// looked up in a second, hidden bar loaded with the default or the backup layout; that bar goes before the
// function returns.

#include "frame/MainFrame.h"

#include "app/CorvaneApp.h"
#include "commandbar/BarProps.h"
#include "controls/ActBarBand.h"
#include "controls/ActBarTool.h"
#include "layout/WorkBar.h"
#include "platform/com/OleDispatchException.h"
#include "platform/trace/Trace.h"
#include "protocol/BarIds.h"
#include "protocol/CommandIds.h"

#include <algorithm>

namespace {

constexpr UINT kNotInFullScreen = 1040;
constexpr UINT kNotWithLight = 2541;
constexpr UINT kDeleteQuestion = 1032;
constexpr UINT kDisplayNameReset = 511;
constexpr UINT kListNameReset = 512;
constexpr LONG kBusbarLabelTool = 35612;
constexpr LONG kSettingsTool = 62071;
constexpr LONG kSettingsToolTwin = 62227;
constexpr DISPID kToolVariant247 = 247;

// The question and the report of a band restore, by band type (0 toolbar, 1 menu bar, 2 menu, 3 status bar).
struct BandRestoreTexts {
  // Asked with Yes and No before anything is changed.
  UINT question;
  // Shown only after the restore has gone through.
  UINT done;
};
// Indexed directly by band type, so the order is fixed: type 2 asks with 1034 and reports with
// 430. A further type needs an entry here and a wider range check in RestoreBand.
constexpr BandRestoreTexts kBandRestoreTexts[] = {{1033, 431}, {1038, 434}, {1034, 430}, {1037, 433}};

using barprops::Text;

using barprops::Long;

BOOL IsLightMode() {
  const CAppServices* app = GetAppServices();
  // Without the application services the mode counts as not light, so nothing is refused on that
  // ground.
  return app ? app->IsLightMode() : FALSE;
}

}  // namespace

// TRUE means that the user has already been told why, so the caller just returns without a message
// of its own. Full screen is tested first, so at most one message appears.
BOOL CMainFrame::RefusedInFullScreenOrLight() {
  if (m_bFullScreen) {
    DoMessageBoxId(kNotInFullScreen, MB_OK | MB_ICONINFORMATION);
    return TRUE;
  }
  if (IsLightMode()) {
    DoMessageBoxId(kNotWithLight, MB_OK | MB_ICONINFORMATION);
    return TRUE;
  }
  return FALSE;
}

// --- A band back to the default layout ---

void CMainFrame::RestoreBand(LPDISPATCH given) {
  TRACE(u"CMainFrame::RestoreBand(...)\n");
  if (RefusedInFullScreenOrLight()) return;
  CActBarBand band;
  if (given) {
    // The driver object releases its pointer when it goes. The extra reference balances that and
    // leaves the caller's own reference intact.
    given->AddRef();
    band.AttachDispatch(given, TRUE);
  } else if (!m_settingCustInfo.strCustBandName.IsEmpty()) {
    // Without a given band, the one named in the customization settings is used. No AddRef here:
    // the driver takes over the reference that GetBand returned.
    band.AttachDispatch(GetBand(m_settingCustInfo.strCustBandName), TRUE);
  }
  if (band.IsEmpty()) return;
  const CString name = band.GetName();
  const LONG type = band.GetBandType();
  // Guards the two uses of type as an index into kBandRestoreTexts.
  if (type < 0 || type > 3) return;
  if (DoMessageBoxId(kBandRestoreTexts[type].question, MB_YESNO | MB_ICONEXCLAMATION) != IDYES) return;
  CWorkBar work(*this, this);
  // The default definition is loaded and searched before the live band is touched, so a failure up
  // to here leaves the bar as it was.
  if (!work.Bar() || !LoadDefaultLayout(work.Bar())) return;
  CActBarBand source(FindBand(name, work.Bar()));
  // A band that the default layout does not know, such as one the user created, has nothing to go
  // back to.
  if (source.IsEmpty()) return;
  UpdateViewInfoFields(7, -1, -1, -1, -1);
  std::vector<LONG> restoredIds;
  if (!m_actbarUtils.RestoreBand(source.m_lpDispatch, band.m_lpDispatch, restoredIds)) return;
  m_settingCustInfo.bSpecChanged = 1;
  TRACE(u"CMainFrame::CommonPartForReset(...)\n");
  DoTheViewConfigSaving(FALSE, FALSE, FALSE);
  // Passed to the loading call and not read afterwards; the login state is asked afresh below.
  BOOL connected = FALSE, loggedIn = FALSE;
  DoTheGenericLoadingOfLayoutFiles(0, TRUE, connected, loggedIn);
  CString size;
  int width = 0, height = 0, bits = 0;
  GetIconSizeInfo(size, width, height, bits);
  for (LONG id : restoredIds) {
    CActBarTool tool(GetToolById(id));
    // A restored id need not have a tool in the live bar; such an id is skipped.
    if (tool.IsEmpty()) continue;
    CActBarTool modeTool(GetDisplayModeToolIconState(tool.m_lpDispatch));
    // The icon goes by property 19 of the display mode tool when there is one, otherwise by the
    // tool's own id.
    const LONG iconId = modeTool.IsEmpty() ? id : modeTool.GetLongProperty19();
    m_actbarUtils.UpdateIconsForTool(iconId, size, FALSE, FALSE, nullptr);
  }
  if (IsUserLoggedIn()) InitializeLayoutAfterReset(TRUE);
  if (m_actBar.GetSafeHwnd()) m_actBar.RecalcLayout();
  DoMessageBoxId(kBandRestoreTexts[type].done, MB_OK | MB_ICONINFORMATION);
}

// --- A tool back to its definition ---

void CMainFrame::ResetSpecialToolSetting(LONG id) {
  // These tools have a setting outside the bar, which restoring the tool's properties would not
  // reach. Each case resets the member and the INI entry together, so that the running program and
  // the next start agree.
  switch (id) {
    case cmd::kNewWindowTool:
      m_iNewWindowLogin = 0;
      WriteSettingUnderIniLock(u"LOGIN", u"NewWindowLogin", CString());
      return;
    case cmd::kManualTool: {
      const CString manual = CIniFileHandling::GetDefaultManualFullPath();
      // Unlike the other cases, the INI entry gets the default path itself rather than an empty
      // text.
      GetCommonUtils().m_sManualFullPath = manual;
      WriteSettingUnderIniLock(u"MANUAL", u"ManualFullPathFileName", manual);
      return;
    }
    case cmd::kAlarmRowTool:
      m_iAlarmRowAlarmCount = -1;
      WriteSettingUnderIniLock(u"ALARMROW", u"AlarmCount", CString());
      return;
    case cmd::kStatusBarClock:
      m_sConfiguredDayFormat.Empty();
      WriteSettingUnderIniLock(u"DAYFORMAT", u"FreeDateTimeField", CString());
      return;
    default:
      return;
  }
}

BOOL CMainFrame::ResetCurrentViewName(BOOL report) {
  m_settingCustInfo.bSpecChanged = 1;
  const CAppServices* app = GetAppServices();
  // A view kind above 0 is a list and is handled below. Zero, a negative kind or missing
  // application services take the process display path, the last with an empty file name.
  if (!app || app->m_viewKind <= 0) {
    const CString file = app ? app->GetLoadedViewFile() : CString();
    m_processDisplayDefs.DeleteUserSpecificPgDisplaySection(CString(), -1);
    m_processDisplayDefs.SetUserSpecificPgDisplayDefsInUse(0, file, -1);
    UpdateViewArrInfo(CString(), file);
    RefreshApplicationPicturesToolbar();
    ShowTheFileNameInInfoField(TRUE, TRUE);
    if (report) DoMessageBoxId(kDisplayNameReset, MB_OK | MB_ICONINFORMATION);
    return TRUE;
  }
  m_listDisplayDefs.DeleteUserSpecificListDisplayKey(CString(), CString(), u"ViewName", -1);
  m_listDisplayDefs.SetIniListDisplayUserDefinedDefInUse(0, CString(), CString(), -1);
  UpdateViewArrInfo(CString(), CString());
  ShowTheListNameInInfoField(-1, -1, TRUE);
  if (report) DoMessageBoxId(kListNameReset, MB_OK | MB_ICONINFORMATION);
  return TRUE;
}

BOOL CMainFrame::RestoreToolDefs(LPDISPATCH tool, BOOL report, BOOL useSavedLayout) {
  TRACE(u"CMainFrame::RestoreToolDefs(...)\n");
  if (!tool) return FALSE;
  const LONG id = Long(tool, barctl::kToolId, -1);
  // This tool shows the name of the view, so the user's name is dropped and no layout is searched.
  if (id == cmd::kViewInfoField) return ResetCurrentViewName(report);
  if (id == kBusbarLabelTool) UpdateBusbarColoringTools(1, 1, 0);
  // Runs before the definition is looked up, so the setting is reset even if the search below ends
  // with FALSE.
  ResetSpecialToolSetting(id);

  int inChild = 0;
  CActBarBand holder(FindBandOfTool(tool, inChild));
  CString bandName = holder.IsEmpty() ? CString() : holder.GetName();
  const CString toolName = Text(tool, barctl::kToolName);
  // Tested before the band name may be emptied below, where an empty name means a search in every
  // band.
  if (bandName.IsEmpty() || toolName.IsEmpty()) return FALSE;
  CWorkBar work(*this, this);
  if (!work.Bar()) return FALSE;
  // A tool of a new-type layout may have been moved: it is looked up in every band.
  if (GetNewLayoutType()) bandName.Empty();
  CActBarTool found;
  BOOL fromBackup = FALSE;
  // The saved layout is tried first if the caller wants it; a tool missing there falls through to
  // the default layout, loaded into the same work bar.
  if (useSavedLayout && !GetBackupLayoutFileName(TRUE).IsEmpty() && LoadBackupLayoutFile(work.Bar())) {
    found.AttachDispatch(FindToolInBands(bandName, toolName, work.Bar()), TRUE);
    // Remembers the source, as it decides below where the icons come from.
    fromBackup = !found.IsEmpty();
  }
  if (found.IsEmpty() && LoadDefaultLayout(work.Bar()))
    found.AttachDispatch(FindToolInBands(bandName, toolName, work.Bar()), TRUE);
  if (found.IsEmpty()) return FALSE;

  // The values are copied into locals because found belongs to the work bar and is released before
  // the live tool is written.
  const CString name = found.GetName();
  const CString caption = found.GetCaptionProperty();
  const LONG style = Long(found.m_lpDispatch, barctl::kToolStyle, 0);
  const CString description = Text(found.m_lpDispatch, barctl::kToolDescription);
  COleVariant variant247;
  try {
    found.InvokeHelper(kToolVariant247, DISPATCH_PROPERTYGET, VT_VARIANT, &variant247, nullptr);
  } catch (const COleException&) {
    // An unreadable property leaves the variant empty, and the test for VT_EMPTY below then skips
    // writing it.
    variant247.Clear();
  }
  const CString text = found.GetText();
  const CString tip = found.GetToolTipText();
  if (fromBackup) {
    // Reads the icons from the found tool itself, so it has to run before that tool is released.
    m_actbarUtils.SetIconStatesFromTool(found.m_lpDispatch, tool, FALSE);
  } else {
    CString size;
    int width = 0, height = 0, bits = 0;
    GetIconSizeInfo(size, width, height, bits);
    CActBarTool modeTool(GetDisplayModeToolIconState(tool));
    m_actbarUtils.UpdateIconsForTool(modeTool.IsEmpty() ? id : modeTool.GetLongProperty19(), size, FALSE, FALSE,
                                     nullptr);
    SyncToggleToolIcons();
  }
  // The work bar's window goes before the values are written back.
  found.ReleaseDispatch();
  barprops::SetText(tool, barctl::kToolName, name);
  barprops::SetText(tool, barctl::kToolCaption, caption);
  barprops::SetLong(tool, barctl::kToolStyle, style);
  barprops::SetText(tool, barctl::kToolDescription, description);
  // Taken from the live tool, not from the definition: it decides which properties this tool can
  // be given.
  const LONG controlType = Long(tool, barctl::kToolControlType, -1);
  if (controlType == barctl::kToolButton && variant247.vt != VT_EMPTY) {
    try {
      // FALSE keeps the temporary driver from releasing the caller's reference.
      COleDispatchDriver(tool, FALSE).SetProperty(kToolVariant247, VT_VARIANT, &variant247);
    } catch (const COleException&) {
      TRACE(u"CMainFrame::RestoreToolDefs, property 247 not written\n");
    }
  }
  // A combo keeps its present text.
  if (controlType != barctl::kToolCombo) barprops::SetText(tool, barctl::kToolText, text);
  barprops::SetText(tool, barctl::kToolTip, tip);
  // Follows the text writes, so that it works on the restored caption and tip.
  RelocalizeTool(tool);
  m_settingCustInfo.bSpecChanged = 1;
  return TRUE;
}

// --- Deleting a tool ---

BOOL CMainFrame::ToolDelete(LPDISPATCH tool) {
  TRACE(u"CMainFrame::ToolDelete(...)\n");
  if (!tool) return FALSE;
  if (RefusedInFullScreenOrLight()) return FALSE;
  if (DoMessageBoxId(kDeleteQuestion, MB_YESNO | MB_ICONEXCLAMATION) != IDYES) return FALSE;
  int inChild = 0;
  CActBarBand band(FindBandOfTool(tool, inChild));
  if (band.IsEmpty()) return FALSE;
  // A user's tool stays in the bar's tool list, without a category (its entry is kept, not removed, so
  // that the customize dialog still lists it); the band lets it go.
  m_actbarUtils.MakeCategoryUpdate(TRUE, CString(), tool, 2);
  // Holds the tool through its removal from the band, as it is still used afterwards. The AddRef
  // on the next line pays for the release this object makes at the end.
  CActBarTool owned(tool);
  tool->AddRef();
  COleDispatchDriver tools(band.GetTools(), TRUE);
  tools.InvokeHelper(barctl::kRemoveTool, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_DISPATCH, tool);
  if (m_custCmdManager.CheckAuthLevelDefinedCurrentCustomizeTool(tool)) CustCmdRemoveMenuAccessGroupLevel(0, 0);
  m_custCmdManager.HandleCustomCommandLocalizationRemovals(tool, band.m_lpDispatch);
  if (m_actBar.GetSafeHwnd()) m_actBar.RecalcLayout();
  m_settingCustInfo.bSpecChanged = 1;
  return TRUE;
}

// --- The settings tools of the current view ---

void CMainFrame::SetCFLSettingsSubBand(const CString& bandName) {
  if (!GetNewLayoutType()) return;
  BOOL bandExists = FALSE;
  if (!bandName.IsEmpty()) {
    // The lookup only answers whether the band exists, so its reference is given back at once.
    LPDISPATCH band = FindBand(bandName);
    bandExists = band != nullptr;
    if (band) band->Release();
  }
  for (LONG id : {kSettingsTool, kSettingsToolTwin}) {
    CActBarTool tool(GetToolById(id));
    if (tool.IsEmpty()) continue;
    const CString subBand = tool.GetSubBand();
    // A name without a band clears the sub-band, so the settings tools never point at a popup that
    // is not there.
    const CString wanted = bandExists ? bandName : CString();
    // An unchanged tool is left alone, which saves the write and the DoTheApplyAll that goes with
    // it.
    if (subBand == wanted) continue;
    barprops::SetText(tool.m_lpDispatch, barctl::kToolSubBand, wanted);
    DoTheApplyAll(tool.m_lpDispatch);
  }
}

// --- The application pictures toolbar ---

void CMainFrame::RefreshApplicationPicturesToolbar() {
  TRACE(u"CMainFrame::RefreshApplicationPicturesToolbar()\n");
  if (!IsUserLoggedIn()) return;
  DoPicSpecFolderBrowsing(0);
  const CAppServices* app = GetAppServices();
  // Without application services an empty name is passed on.
  m_actbarUtils.SelectProcessDisplayComboboxFileName(app ? app->GetLoadedViewFile() : CString());
  SynhronizeAppToolbarWithHistory();
}
