// CMainFrame: the work that the frame, the login and the application reach but that is not built yet. Every
// stand-in goes through NotBuiltYet, which traces "not built yet: <name>" once per name and does nothing
// else, and every name is in the list below with the title of the issue that builds it. When an issue lands,
// its names leave the list together with their bodies here: the list only shrinks.

#include "frame/MainFrame.h"

#include "app/CorvaneApp.h"
#include "platform/com/DispArgs.h"
#include "platform/trace/Trace.h"

#include <atomic>
#include <iterator>

namespace {

constexpr const char16_t* kAorAndTools =
    u"Area-of-responsibility requests, companion programs, distribution management, base-system tools and tool "
    u"argument blocks";
constexpr const char16_t* kCustomCommandText =
    u"Custom command text, the executor and the captions of user tools and toolbars";
constexpr const char16_t* kPostedMessages =
    u"Posted-message handlers, alarm indicators, the alarm row, list-control callbacks and locating objects";
constexpr const char16_t* kToolClicks =
    u"Tool-click routing, the bar event sink, menu state by view kind and the view-switch commands";
constexpr const char16_t* kZoomAndPan =
    u"Zoom and pan interaction, object clicks, the tool launcher, the object context menu and object types";
constexpr const char16_t* kMenuItems =
    u"Menu-item enabling, display menu items and the picture-specific menu, item-file menus, main menu commands";
constexpr const char16_t* kViewCommands =
    u"View commands, full screen, layout saving and shadowing, touch gestures, settings commands, busbar "
    u"colouring";
constexpr const char16_t* kBarCustomization =
    u"Bar customization, combo and text tools, file drop, tool icons, band and tool maintenance, layout resets";
constexpr const char16_t* kNoteMarkers = u"Note markers on process displays";
constexpr const char16_t* kViewSwitching =
    u"View switching, list commands, view information fields and per-view authorizations";
constexpr const char16_t* kListSetUp =
    u"List set-up and preconfigurations, interaction modes, per-view toolbar configuration, the trend view";
constexpr const char16_t* kReports =
    u"Measurement reports, report periods and preconfigurations, the picture-specific toolbar and layout reloads";
constexpr const char16_t* kCustomCommandDialogs = u"Custom command dialogs and the restricted file chooser";
constexpr const char16_t* kCustomCommandEditing =
    u"Custom command editing, access definitions of user items, bar appearance handlers, the customization popup";

struct StandIn {
  const char16_t* name;
  const char16_t* builtBy;
};

// What is not built yet, by the issue that builds it.
const StandIn kStandIns[] = {
    // Area-of-responsibility requests, companion programs, distribution management, tools.
    {u"OnAorRequestMsg", kAorAndTools},
    {u"OnAorRequestCancelMsg", kAorAndTools},
    {u"ClientMessagingSession::Start", kAorAndTools},
    {u"ClientMessagingSession::Stop", kAorAndTools},
    {u"OnActivateAppForLumen", kAorAndTools},
    {u"CDMSManager::IsLumenPackageInstalled", kAorAndTools},
    {u"CDMSManager::Disconnect", kAorAndTools},
    {u"IsStartedAppRunning", kAorAndTools},
    {u"CloseStartedOstrelApps", kAorAndTools},
    {u"GetArgsForMenus", kAorAndTools},
    {u"GetCurrentArgsListForKEPL", kAorAndTools},
    {u"APPWND_FONT", kAorAndTools},
    // Custom command text and the executor.
    {u"OnDialogCommand", kCustomCommandText},
    // Posted-message handlers, alarm indicators, the alarm row, list-control callbacks, locating.
    {u"EABCommunicationCallbackFunc", kPostedMessages},
    {u"EABCommunicationCallbackFuncHelper", kPostedMessages},
    {u"OnListToolStatesMsg", kPostedMessages},
    {u"HandleLogoutEventMsg", kPostedMessages},
    {u"StatusbarTimeUpdateCallbackFunc", kPostedMessages},
    {u"PGVersionInfoMsg", kPostedMessages},
    {u"OnEnableToolsFromStatesMsg", kPostedMessages},
    {u"OnProcessDisplayCycleRefresh", kPostedMessages},
    {u"OnShowMessageBox", kPostedMessages},
    {u"BlinkingAlarmHelper", kPostedMessages},
    {u"RefreshAlarmRow", kPostedMessages},
    {u"ResetAlarmRowAndIndicators", kPostedMessages},
    {u"UpdateAlarmInds", kPostedMessages},
    {u"ImportSignals", kPostedMessages},
    {u"SyncAlarmIndsVectors", kPostedMessages},
    {u"LocateLNIXObjectCmdLine", kPostedMessages},
    // Tool clicks, the bar event sink, menu state by view kind.
    {u"OnActiveBarToolClick", kToolClicks},
    {u"OnActiveBarNewToolbar", kToolClicks},
    {u"OnActiveBarChildBandChange", kToolClicks},
    {u"OnActiveBarNavBarCustomize", kToolClicks},
    {u"OnActiveBarError", kToolClicks},
    {u"OnActiveBarWhatsThisHelp", kToolClicks},
    {u"OnActiveBarToolOpen", kToolClicks},
    {u"OnActiveBarToolClose", kToolClicks},
    {u"OnActiveBarMouseEnter", kToolClicks},
    {u"OnActiveBarMouseExit", kToolClicks},
    // Zoom and pan interaction.
    {u"OnViewZoomInHelper", kZoomAndPan},
    {u"OnViewZoomOutHelper", kZoomAndPan},
    {u"ApplyZoomToSelectionMode", kZoomAndPan},
    {u"ApplyMousePanningMode", kZoomAndPan},
    {u"HideZoomAreaDialog", kZoomAndPan},
    {u"OnViewZoomToSelection", kZoomAndPan},
    {u"OnViewMousePanning", kZoomAndPan},
    {u"OnViewSelectSelection", kZoomAndPan},
    // Menu-item enabling, display menu items, the picture-specific menu, item-file menus.
    {u"InitLoggedOut", kMenuItems},
    {u"OnActiveBarMenuItemEnter", kMenuItems},
    {u"OnActiveBarMenuItemExit", kMenuItems},
    // What the menu-item passes call of other areas.
    {u"CheckSystemAndApplicationAccessibility", kViewSwitching},
    {u"BusbarColoringEnabling", kToolClicks},
    {u"CBusbarColoringSettings::IsBusbarColoringEnabled", kViewCommands},
    {u"CurrentViewIsDVForMenuItems", kToolClicks},
    {u"MakeZoomSelectPanStates", kListSetUp},
    {u"UpdateToolbarsAccessibility", kListSetUp},
    {u"SetFullScreen", kViewCommands},
    {u"ExecuteTextCmd", kCustomCommandText},
    {u"CCorvaneView::DoToolLauncherSaOpenDialog", kZoomAndPan},
    {u"AddExtendedArgs", kAorAndTools},
    // The list views' own commands that the main menu hands on.
    {u"SaveAlarmListPreconf", kListSetUp},
    {u"SaveEventListPreconf", kListSetUp},
    {u"SaveBlockingListPreconf", kListSetUp},
    {u"OnTrendsSavePreconfig", kListSetUp},
    {u"OnMeasReportsSavePreconfig", kReports},
    {u"SaveUalListPreconf", kListSetUp},
    {u"OnTrendsOpenPreconfig", kListSetUp},
    {u"OnMeasReportsOpenPreconfig", kReports},
    {u"OnAlarmlisttemplateFind", kViewSwitching},
    {u"OnEventlistFind", kViewSwitching},
    {u"OnBlockinglistFind", kViewSwitching},
    {u"OnUallistFind", kViewSwitching},
    {u"OnAlarmlisttemplateCopyToClipboard", kViewSwitching},
    {u"OnEventlistCopyToClipboard", kViewSwitching},
    {u"OnBlockinglistCopyToClipboard", kViewSwitching},
    {u"OnTrendsCopyToClipboard", kListSetUp},
    {u"OnMeasReportsCopyToClipboard", kReports},
    {u"OnUalCopyToClipboard", kViewSwitching},
    {u"OnAlarmlisttemplateSelectAll", kViewSwitching},
    {u"OnEventlistSelectAll", kViewSwitching},
    {u"OnBlockinglistSelectAll", kViewSwitching},
    {u"OnTrendsSelectAll", kListSetUp},
    {u"OnMeasReportsSelectAll", kReports},
    {u"OnUallistSelectAll", kViewSwitching},
    {u"OnAlarmlisttemplate1Print", kViewSwitching},
    {u"OnAlarmlisttemplate2Print", kViewSwitching},
    {u"OnEventlistPrint", kViewSwitching},
    {u"OnBlockinglistPrint", kViewSwitching},
    {u"OnTrendsPrint", kListSetUp},
    {u"OnMeasReportsPrint", kReports},
    {u"OnUallistPrint", kViewSwitching},
    // View commands, full screen, shadowing, touch gestures, settings commands, busbar colouring.
    {u"OnViewFullScreenOn", kViewCommands},
    {u"OnViewFullScreenOffHelper", kViewCommands},
    {u"SetFullScreenOff", kViewCommands},
    {u"OnViewScrollBars", kViewCommands},
    {u"OnViewStatusBar", kViewCommands},
    {u"ShowHideViewInfoToolbar", kViewCommands},
    {u"ShowHideMenuBar", kViewCommands},
    {u"ShadowLayoutFiles", kViewCommands},
    {u"ShortCutFilesShadowing", kViewCommands},
    {u"DoIniStuffOptionsCallback", kViewCommands},
    {u"OnViewPanGes", kViewCommands},
    {u"OnViewZoomInGes", kViewCommands},
    {u"OnViewZoomOutGes", kViewCommands},
    {u"OnViewStoreZoomAreaGes", kViewCommands},
    {u"OnViewZoomResetGes", kViewCommands},
    {u"ProcessGestureMessage", kViewCommands},
    {u"EnableSingleFingerPan", kViewCommands},
    {u"SetBusbarColoringStuffFromIni", kViewCommands},
    // Bar customization, combo and text tools, file drop, tool icons, band and tool maintenance, resets.
    {u"OnActiveBarCustomizationBegin", kBarCustomization},
    {u"OnActiveBarCustomizationEnd", kBarCustomization},
    {u"OnActiveBarFileDrop", kBarCustomization},
    {u"OnActiveBarBandReset", kBarCustomization},
    {u"OnActiveBarToolReset", kBarCustomization},
    {u"OnActiveBarToolGotFocus", kBarCustomization},
    {u"OnActiveBarToolLostFocus", kBarCustomization},
    {u"OnActiveBarKeyDown", kBarCustomization},
    {u"OnActiveBarKeyUp", kBarCustomization},
    {u"OnActiveBarComboDrop", kBarCustomization},
    {u"OnActiveBarComboSelChange", kBarCustomization},
    {u"OnActiveBarToolComboClose", kBarCustomization},
    {u"OnBandCloseTimer", kBarCustomization},
    {u"SemigraphicsToolSizeConfig", kBarCustomization},
    {u"ChangeIconSize", kBarCustomization},
    {u"IconSizeChanged", kBarCustomization},
    {u"ToolFontSizeConfig", kBarCustomization},
    {u"ComboPicChange", kBarCustomization},
    {u"PicStateUpdate", kBarCustomization},
    {u"RefreshApplicationPicturesToolbar", kBarCustomization},
    {u"OnViewResetIconsHelper", kBarCustomization},
    {u"UpdateIconsForTool", kBarCustomization},
    {u"UpdateIconSizeToActBar", kBarCustomization},
    {u"SyncToggleToolIcons", kBarCustomization},
    {u"CommonPartForReset", kBarCustomization},
    {u"OnToolsReset", kBarCustomization},
    {u"OnResetSetToolbarsFromDefaultLayout", kBarCustomization},
    // Note markers.
    {u"CCorvaneView::CloseNoteMarkerDialogs", kNoteMarkers},
    {u"CCorvaneView::NewFileLoadedNoteMarkerActions", kNoteMarkers},
    {u"CCorvaneView::RemoveNoteMarkers", kNoteMarkers},
    {u"CCorvaneView::ReleaseSelectedNoteMarker", kNoteMarkers},
    {u"CCorvaneView::DestroyNoteMarkerDialogs", kNoteMarkers},
    {u"CCorvaneView::UpdateNoteMarkerObjectsOnTheView", kNoteMarkers},
    {u"CCorvaneView::ReleaseMappedVars", kZoomAndPan},
    // View switching, list commands, view information fields.
    {u"UpdateViewInfoFields", kViewSwitching},
    {u"ShowTheFileNameInInfoField", kViewSwitching},
    {u"ShowTheListNameInInfoField", kViewSwitching},
    {u"OnAlarmlisttemplate1ChangePresMode", kViewSwitching},
    {u"OnAlarmlisttemplate2ChangePresMode", kViewSwitching},
    {u"OnEventlistChangePresMode", kViewSwitching},
    {u"OnBlockinglistGotoBeginning", kViewSwitching},
    {u"OnUallistGotoBeginning", kViewSwitching},
    {u"OnAlarmlisttemplateLatestalarm", kViewSwitching},
    {u"OnEventlistGotoLastevent", kViewSwitching},
    {u"OnBlockinglistGotoEnd", kViewSwitching},
    {u"OnUallistGotoEnd", kViewSwitching},
    {u"OnEventlistGotoPreviousEventSet", kViewSwitching},
    {u"OnEventlistGotoNextEventSet", kViewSwitching},
    {u"OnAlarmlisttemplate2Reset", kViewSwitching},
    {u"OnBlockinglistRefresh", kViewSwitching},
    {u"OnUallistRefresh", kViewSwitching},
    // List set-up and preconfigurations, interaction modes, per-view toolbars, the trend view.
    {u"SetListControlParenting", kListSetUp},
    {u"SubscribeColorEvent", kListSetUp},
    {u"SetInitialColorValuesSent", kListSetUp},
    {u"ClearListLoginFields", kListSetUp},
    {u"DoTheViewConfigSaving", kListSetUp},
    {u"DoTheViewConfigLoading", kListSetUp},
    {u"DoInitializationsForCurrentView", kListSetUp},
    {u"GetListPreconfs", kListSetUp},
    {u"GetTrendsPreconfs", kListSetUp},
    {u"AlarmListTemp1PreconfOpening", kListSetUp},
    {u"AlarmListTemp2PreconfOpening", kListSetUp},
    {u"EventListPreconfOpening", kListSetUp},
    {u"BlockingListPreconfOpening", kListSetUp},
    {u"UalListPreconfOpening", kListSetUp},
    {u"TrendsPreconfOpening", kListSetUp},
    {u"OnReportsTrends", kListSetUp},
    {u"TrendsToPanMode", kListSetUp},
    {u"TrendsToZoomMode", kListSetUp},
    {u"TrendsToSelectMode", kListSetUp},
    {u"TrendsToNoneMode", kListSetUp},
    {u"TrendsEnableUpdatingModeHelper", kListSetUp},
    {u"TrendsEnableFrozenModeHelper", kListSetUp},
    {u"OnTrendsResetZoom", kListSetUp},
    {u"OnTrendsChangeUpdateMode", kListSetUp},
    {u"OnTrendsMenuFirstPeriod", kListSetUp},
    {u"OnTrendsMenuLastPeriod", kListSetUp},
    {u"OnTrendsMenuPrevPeriod", kListSetUp},
    {u"OnTrendsMenuNextPeriod", kListSetUp},
    {u"OnTrendsRefresh", kListSetUp},
    // Measurement reports, report periods and preconfigurations, layout reloads.
    {u"GetMeasReportStructuredPreconfs", kReports},
    {u"RebuildReportsMenu", kReports},
    {u"MeasReportsPreconfOpening", kReports},
    {u"OnReportsMeasurementReports", kReports},
    {u"MeasReportsToPanMode", kReports},
    {u"MeasReportsToZoomMode", kReports},
    {u"MeasReportsToSelectMode", kReports},
    {u"MeasReportsToNoneMode", kReports},
    {u"MeasReportsEnableUpdatingModeHelper", kReports},
    {u"MeasReportsEnableFrozenModeHelper", kReports},
    {u"OnMeasReportsResetZoom", kReports},
    {u"OnMeasReportsChangeUpdateMode", kReports},
    {u"OnMeasReportsGotoFirstPeriod", kReports},
    {u"OnMeasReportsGotoLastPeriod", kReports},
    {u"OnMeasReportsGotoPrevPeriod", kReports},
    {u"OnMeasReportsGotoNextPeriod", kReports},
    {u"OnMeasReportsRefresh", kReports},
    {u"CCorvaneApp::ClearLayoutReloadMark", kReports},
    // Custom command dialogs.
    {u"CustCmdManage", kCustomCommandDialogs},
    {u"CustCmdView", kCustomCommandDialogs},
    {u"CustCmdCreateNew", kCustomCommandDialogs},
    // Custom command editing, access definitions of user items, bar appearance handlers, the popup.
    {u"CustCmdEdit", kCustomCommandEditing},
    {u"CustCmdRemove", kCustomCommandEditing},
    {u"CustCmdConfigureMenuAccess", kCustomCommandEditing},
    {u"CustCmdConfigurePgListViewAccess", kCustomCommandEditing},
    {u"CustCmdRemoveMenuAccess", kCustomCommandEditing},
    {u"CustCmdRemovePgListViewAccess", kCustomCommandEditing},
    {u"CustCmdConfigMenuAccessGroupLevel", kCustomCommandEditing},
    {u"CustCmdRemoveMenuAccessGroupLevel", kCustomCommandEditing},
    {u"OnActiveBarCustomizeToolClick", kCustomCommandEditing},
    {u"OnActiveBarCustomizeLargeIconChange", kCustomCommandEditing},
    {u"OnActiveBarCustomizeToolAdded", kCustomCommandEditing},
    {u"OnActiveBarCustomizeIconSizeChange", kCustomCommandEditing},
    {u"OnActiveBarCustomizeIconPaste", kCustomCommandEditing},
    {u"OnActiveBarCustomizeToolbarRenamed", kCustomCommandEditing},
    {u"OnActiveBarCustomizeToolbarDeleted", kCustomCommandEditing},
    {u"OnActiveBarCustomizeToolbarCreated", kCustomCommandEditing},
};

constexpr int kStandInCount = static_cast<int>(std::size(kStandIns));

int StandInIndex(const char16_t* name) {
  const CString wanted(name);
  for (int i = 0; i < kStandInCount; ++i) {
    if (wanted == kStandIns[i].name) return i;
  }
  return -1;
}

// Whether a name was traced already, by its place in the list (the frame's stand-ins are reached from the
// UI thread; atomics keep a trace from another thread harmless).
std::atomic<bool> g_traced[kStandInCount];

}  // namespace

// ---- the one stand-in ----

void CMainFrame::NotBuiltYet(const char16_t* name) {
  const int index = StandInIndex(name);
  if (index >= 0 && g_traced[index].exchange(true)) return;
  TRACE(u"not built yet: %s\n", CString(name));
}

const char16_t* CMainFrame::StandInBuiltBy(const char16_t* name) {
  const int index = StandInIndex(name);
  return index < 0 ? nullptr : kStandIns[index].builtBy;
}

std::vector<CString> CMainFrame::StandInNames() {
  std::vector<CString> names;
  for (const StandIn& standIn : kStandIns) names.emplace_back(standIn.name);
  return names;
}

// ---- frame services ----

void CMainFrame::HideZoomAreaDialog() { NotBuiltYet(u"HideZoomAreaDialog"); }
void CMainFrame::LocateLNIXObjectCmdLine(const CString&, const CString&, const CString&, BOOL) {
  NotBuiltYet(u"LocateLNIXObjectCmdLine");
}
void CMainFrame::UpdateViewInfoFields(int, int, int, int, int) { NotBuiltYet(u"UpdateViewInfoFields"); }
void CMainFrame::UpdateAlarmInds(const std::vector<LONG>&, const std::vector<LONG>&) {
  NotBuiltYet(u"UpdateAlarmInds");
}
void CMainFrame::OnReportsTrends() { NotBuiltYet(u"OnReportsTrends"); }
void CMainFrame::OnReportsMeasurementReports() { NotBuiltYet(u"OnReportsMeasurementReports"); }
void CMainFrame::TrendsToPanMode(BOOL) { NotBuiltYet(u"TrendsToPanMode"); }
void CMainFrame::TrendsToZoomMode(BOOL) { NotBuiltYet(u"TrendsToZoomMode"); }
void CMainFrame::TrendsToSelectMode(BOOL) { NotBuiltYet(u"TrendsToSelectMode"); }
void CMainFrame::TrendsToNoneMode(BOOL) { NotBuiltYet(u"TrendsToNoneMode"); }
void CMainFrame::MeasReportsToPanMode(BOOL) { NotBuiltYet(u"MeasReportsToPanMode"); }
void CMainFrame::MeasReportsToZoomMode(BOOL) { NotBuiltYet(u"MeasReportsToZoomMode"); }
void CMainFrame::MeasReportsToSelectMode(BOOL) { NotBuiltYet(u"MeasReportsToSelectMode"); }
void CMainFrame::MeasReportsToNoneMode(BOOL) { NotBuiltYet(u"MeasReportsToNoneMode"); }
// The trend and report views' mode switches answer that nothing was switched.
#define CORVANE_STAND_IN_MODE_HELPER(name) \
  int CMainFrame::name(BOOL) {             \
    NotBuiltYet(u## #name);                \
    return 0;                              \
  }

CORVANE_STAND_IN_MODE_HELPER(TrendsEnableUpdatingModeHelper)
CORVANE_STAND_IN_MODE_HELPER(TrendsEnableFrozenModeHelper)
CORVANE_STAND_IN_MODE_HELPER(MeasReportsEnableUpdatingModeHelper)
CORVANE_STAND_IN_MODE_HELPER(MeasReportsEnableFrozenModeHelper)

#undef CORVANE_STAND_IN_MODE_HELPER
CString CMainFrame::GetCurrentArgsListForKEPL() {
  NotBuiltYet(u"GetCurrentArgsListForKEPL");
  return CString();
}

// ---- posted-message, custom-command and gesture handlers ----

#define CORVANE_STAND_IN_HANDLER(name)           \
  LRESULT CMainFrame::name(WPARAM, LPARAM) {     \
    NotBuiltYet(u## #name);                      \
    return 1;                                    \
  }

CORVANE_STAND_IN_HANDLER(EABCommunicationCallbackFunc)
CORVANE_STAND_IN_HANDLER(EABCommunicationCallbackFuncHelper)
CORVANE_STAND_IN_HANDLER(OnListToolStatesMsg)
CORVANE_STAND_IN_HANDLER(HandleLogoutEventMsg)
CORVANE_STAND_IN_HANDLER(StatusbarTimeUpdateCallbackFunc)
CORVANE_STAND_IN_HANDLER(ShortCutFilesShadowing)
CORVANE_STAND_IN_HANDLER(PGVersionInfoMsg)
CORVANE_STAND_IN_HANDLER(OnActivateAppForLumen)
CORVANE_STAND_IN_HANDLER(OnEnableToolsFromStatesMsg)
CORVANE_STAND_IN_HANDLER(OnProcessDisplayCycleRefresh)
CORVANE_STAND_IN_HANDLER(OnShowMessageBox)
CORVANE_STAND_IN_HANDLER(OnDialogCommand)
CORVANE_STAND_IN_HANDLER(OnAorRequestMsg)
CORVANE_STAND_IN_HANDLER(OnAorRequestCancelMsg)
CORVANE_STAND_IN_HANDLER(CustCmdManage)
CORVANE_STAND_IN_HANDLER(CustCmdEdit)
CORVANE_STAND_IN_HANDLER(CustCmdRemove)
CORVANE_STAND_IN_HANDLER(CustCmdCreateNew)
CORVANE_STAND_IN_HANDLER(CustCmdConfigureMenuAccess)
CORVANE_STAND_IN_HANDLER(CustCmdConfigurePgListViewAccess)
CORVANE_STAND_IN_HANDLER(CustCmdRemoveMenuAccess)
CORVANE_STAND_IN_HANDLER(CustCmdRemovePgListViewAccess)
CORVANE_STAND_IN_HANDLER(CustCmdConfigMenuAccessGroupLevel)
CORVANE_STAND_IN_HANDLER(CustCmdRemoveMenuAccessGroupLevel)
CORVANE_STAND_IN_HANDLER(CustCmdView)
CORVANE_STAND_IN_HANDLER(SemigraphicsToolSizeConfig)
CORVANE_STAND_IN_HANDLER(ChangeIconSize)
CORVANE_STAND_IN_HANDLER(IconSizeChanged)
CORVANE_STAND_IN_HANDLER(ComboPicChange)
CORVANE_STAND_IN_HANDLER(PicStateUpdate)
CORVANE_STAND_IN_HANDLER(ToolFontSizeConfig)
CORVANE_STAND_IN_HANDLER(OnViewPanGes)
CORVANE_STAND_IN_HANDLER(OnViewZoomInGes)
CORVANE_STAND_IN_HANDLER(OnViewZoomOutGes)
CORVANE_STAND_IN_HANDLER(OnViewStoreZoomAreaGes)
CORVANE_STAND_IN_HANDLER(OnViewZoomResetGes)

#undef CORVANE_STAND_IN_HANDLER

// ---- what the window procedure, the timers and the creation call ----

void CMainFrame::DoIniStuffOptionsCallback() { NotBuiltYet(u"DoIniStuffOptionsCallback"); }
void CMainFrame::RefreshApplicationPicturesToolbar() { NotBuiltYet(u"RefreshApplicationPicturesToolbar"); }

void CMainFrame::CurrentViewIsDVForMenuItems() { NotBuiltYet(u"CurrentViewIsDVForMenuItems"); }
void CMainFrame::MakeZoomSelectPanStates(int) { NotBuiltYet(u"MakeZoomSelectPanStates"); }
void CMainFrame::UpdateToolbarsAccessibility() { NotBuiltYet(u"UpdateToolbarsAccessibility"); }
void CMainFrame::SetFullScreen(int) { NotBuiltYet(u"SetFullScreen"); }
BOOL CMainFrame::IsStartedAppRunning(int, BOOL) {
  NotBuiltYet(u"IsStartedAppRunning");
  return FALSE;
}
void CMainFrame::OnViewResetIconsHelper(int, int, int, int) { NotBuiltYet(u"OnViewResetIconsHelper"); }
void CMainFrame::OnViewZoomInHelper(int, LONG, LONG, LONG, LONG, LONG, double) { NotBuiltYet(u"OnViewZoomInHelper"); }
void CMainFrame::OnViewZoomOutHelper(int, LONG, LONG, LONG, LONG, LONG, double) {
  NotBuiltYet(u"OnViewZoomOutHelper");
}
BOOL CMainFrame::ProcessGestureMessage(WPARAM, LPARAM) {
  NotBuiltYet(u"ProcessGestureMessage");
  return FALSE;
}
void CMainFrame::EnableSingleFingerPan() { NotBuiltYet(u"EnableSingleFingerPan"); }
void CMainFrame::ResetAlarmRowAndIndicators() { NotBuiltYet(u"ResetAlarmRowAndIndicators"); }
void CMainFrame::CheckSystemAndApplicationAccessibility(BOOL) {
  NotBuiltYet(u"CheckSystemAndApplicationAccessibility");
}
void CMainFrame::BusbarColoringEnabling() { NotBuiltYet(u"BusbarColoringEnabling"); }

void CMainFrame::DoTheViewConfigLoading(BOOL) {
  NotBuiltYet(u"DoTheViewConfigLoading");
  DoViewConfigTheHiding();
}
void CMainFrame::DoInitializationsForCurrentView(int) { NotBuiltYet(u"DoInitializationsForCurrentView"); }
void CMainFrame::OnViewFullScreenOn() { NotBuiltYet(u"OnViewFullScreenOn"); }
void CMainFrame::OnViewFullScreenOffHelper(int) { NotBuiltYet(u"OnViewFullScreenOffHelper"); }
void CMainFrame::UpdateIconSizeToActBar() { NotBuiltYet(u"UpdateIconSizeToActBar"); }
void CMainFrame::SyncToggleToolIcons() { NotBuiltYet(u"SyncToggleToolIcons"); }
void CMainFrame::ApplyZoomToSelectionMode(int) { NotBuiltYet(u"ApplyZoomToSelectionMode"); }
void CMainFrame::ApplyMousePanningMode(int) { NotBuiltYet(u"ApplyMousePanningMode"); }

// ---- settings, layout reload and the layout question ----

void CMainFrame::SetBusbarColoringStuffFromIni() { NotBuiltYet(u"SetBusbarColoringStuffFromIni"); }
void CMainFrame::UpdateIconsOfAllTools(CActiveBar3&) { NotBuiltYet(u"UpdateIconsForTool"); }
void CMainFrame::ResetLayoutAfterQuestion() { NotBuiltYet(u"CommonPartForReset"); }
void CMainFrame::SyncAlarmIndicatorTools() { NotBuiltYet(u"SyncAlarmIndsVectors"); }
void CMainFrame::RebuildPicSpecificMenuAfterSave() { BuildPicSpecificMenu(FALSE, FALSE, TRUE, FALSE, FALSE, CString()); }

// ---- login and logout ----

void CMainFrame::InitLoggedOut(int, BOOL) { NotBuiltYet(u"InitLoggedOut"); }
void CMainFrame::SetListControlParenting(BOOL) { NotBuiltYet(u"SetListControlParenting"); }
void CMainFrame::SubscribeColorEvent(int, int) { NotBuiltYet(u"SubscribeColorEvent"); }
void CMainFrame::SetInitialColorValuesSent(BOOL) { NotBuiltYet(u"SetInitialColorValuesSent"); }
int CMainFrame::DoTheViewConfigSaving(BOOL, BOOL, BOOL) {
  NotBuiltYet(u"DoTheViewConfigSaving");
  return 0;
}
void CMainFrame::RebuildReportsMenu(BOOL, BOOL) {
  // The items built at run time are this session's only: they go before every save and at logout, so that
  // no saved layout holds them.
  m_actbarUtils.EmptyHistoryNavItems();
  m_actbarUtils.EmptyCustomPDNotes();
  m_actbarUtils.EmptyMenuToolbarItems();
  NotBuiltYet(u"RebuildReportsMenu");
}
void CMainFrame::ClearListLoginFields() { NotBuiltYet(u"ClearListLoginFields"); }
void CMainFrame::ShadowLayoutFiles(BOOL, BOOL, BOOL) { NotBuiltYet(u"ShadowLayoutFiles"); }
void CMainFrame::ImportSignals(LONG) { NotBuiltYet(u"ImportSignals"); }
void CMainFrame::CloseStartedOstrelApps() { NotBuiltYet(u"CloseStartedOstrelApps"); }
CString CMainFrame::GetArgsForMenus() {
  NotBuiltYet(u"GetArgsForMenus");
  return CString();
}

// ---- the band events' work ----

void CMainFrame::BlinkingAlarmHelper(BOOL, BOOL, BOOL) { NotBuiltYet(u"BlinkingAlarmHelper"); }
void CMainFrame::RefreshAlarmRow(int) { NotBuiltYet(u"RefreshAlarmRow"); }

void CMainFrame::OnBandCloseTimer() {
  KillFrameTimer(CActBarHelper::kBandCloseTimerId);
  NotBuiltYet(u"OnBandCloseTimer");
}

void CMainFrame::GetListPreconfs(const CString&, std::vector<CString>&, std::vector<CString>&) {
  NotBuiltYet(u"GetListPreconfs");
}
void CMainFrame::GetTrendsPreconfs(std::vector<CString>&, std::vector<CString>&) { NotBuiltYet(u"GetTrendsPreconfs"); }
std::vector<CString> CMainFrame::GetMeasReportStructuredPreconfs(std::vector<CString>&, std::vector<CString>&,
                                                                 std::vector<CString>&, std::vector<CString>&,
                                                                 std::vector<CString>&, std::vector<CString>&) {
  NotBuiltYet(u"GetMeasReportStructuredPreconfs");
  return {};
}

// ---- the bar's events ----

#define CORVANE_STAND_IN_BAR_EVENT(name) \
  void CMainFrame::name(CDispArgs&) { NotBuiltYet(u## #name); }

CORVANE_STAND_IN_BAR_EVENT(OnActiveBarToolClick)
CORVANE_STAND_IN_BAR_EVENT(OnActiveBarCustomizationBegin)
CORVANE_STAND_IN_BAR_EVENT(OnActiveBarCustomizationEnd)
CORVANE_STAND_IN_BAR_EVENT(OnActiveBarFileDrop)
CORVANE_STAND_IN_BAR_EVENT(OnActiveBarBandReset)
CORVANE_STAND_IN_BAR_EVENT(OnActiveBarToolGotFocus)
CORVANE_STAND_IN_BAR_EVENT(OnActiveBarToolLostFocus)
CORVANE_STAND_IN_BAR_EVENT(OnActiveBarKeyDown)
CORVANE_STAND_IN_BAR_EVENT(OnActiveBarKeyUp)
CORVANE_STAND_IN_BAR_EVENT(OnActiveBarCustomizeToolClick)
CORVANE_STAND_IN_BAR_EVENT(OnActiveBarToolReset)
CORVANE_STAND_IN_BAR_EVENT(OnActiveBarMenuItemEnter)
CORVANE_STAND_IN_BAR_EVENT(OnActiveBarMenuItemExit)
CORVANE_STAND_IN_BAR_EVENT(OnActiveBarMouseEnter)
CORVANE_STAND_IN_BAR_EVENT(OnActiveBarMouseExit)
CORVANE_STAND_IN_BAR_EVENT(OnActiveBarComboDrop)
CORVANE_STAND_IN_BAR_EVENT(OnActiveBarComboSelChange)
CORVANE_STAND_IN_BAR_EVENT(OnActiveBarToolComboClose)
CORVANE_STAND_IN_BAR_EVENT(OnActiveBarNewToolbar)
CORVANE_STAND_IN_BAR_EVENT(OnActiveBarChildBandChange)
CORVANE_STAND_IN_BAR_EVENT(OnActiveBarNavBarCustomize)
CORVANE_STAND_IN_BAR_EVENT(OnActiveBarCustomizeLargeIconChange)
CORVANE_STAND_IN_BAR_EVENT(OnActiveBarCustomizeToolAdded)
CORVANE_STAND_IN_BAR_EVENT(OnActiveBarError)
CORVANE_STAND_IN_BAR_EVENT(OnActiveBarWhatsThisHelp)
CORVANE_STAND_IN_BAR_EVENT(OnActiveBarCustomizeIconSizeChange)
CORVANE_STAND_IN_BAR_EVENT(OnActiveBarCustomizeIconPaste)
CORVANE_STAND_IN_BAR_EVENT(OnActiveBarCustomizeToolbarRenamed)
CORVANE_STAND_IN_BAR_EVENT(OnActiveBarCustomizeToolbarDeleted)
CORVANE_STAND_IN_BAR_EVENT(OnActiveBarCustomizeToolbarCreated)
CORVANE_STAND_IN_BAR_EVENT(OnActiveBarToolOpen)
CORVANE_STAND_IN_BAR_EVENT(OnActiveBarToolClose)

#undef CORVANE_STAND_IN_BAR_EVENT
