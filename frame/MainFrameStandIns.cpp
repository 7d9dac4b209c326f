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
constexpr const char16_t* kMenuItems =
    u"Menu-item enabling, display menu items and the picture-specific menu, item-file menus, main menu commands";
constexpr const char16_t* kBarCustomization =
    u"Bar customization, combo and text tools, file drop, tool icons, band and tool maintenance, layout resets";
constexpr const char16_t* kViewSwitching =
    u"View switching, list commands, view information fields and per-view authorizations";
constexpr const char16_t* kListSetUp =
    u"List set-up and preconfigurations, interaction modes, per-view toolbar configuration, the trend view";
constexpr const char16_t* kCustomCommandDialogs = u"Custom command dialogs and the restricted file chooser";

struct StandIn {
  const char16_t* name;
  const char16_t* builtBy;
};

// What is not built yet, by the issue that builds it.
const StandIn kStandIns[] = {
    // Area-of-responsibility requests, companion programs, distribution management, tools.
    {u"APPWND_FONT", kAorAndTools},
    // What the tool clicks, the bar events, the menu state and the view switches call of later work.
    {u"CloseAorRequestDialog", kAorAndTools},
    {u"GetDisplayModeToolIconState", kListSetUp},
    {u"ListControlsUpdateFreezing", kListSetUp},
    {u"OnBlockinglistSetSelectiveblocking", kViewSwitching},
    {u"TrendsFirstAndLastHelper", kListSetUp},
    {u"CheckAlarmsControlParent", kListSetUp},
    {u"CheckEventsControlParent", kListSetUp},
    {u"CheckBlockingsControlParent", kListSetUp},
    {u"CheckUalControlParent", kListSetUp},
    {u"CheckTrendsControlParent", kListSetUp},
    {u"CanExecuteListCommandHelper", kViewSwitching},
    {u"SetMeasReportsTabularModeAuthorizations", kViewSwitching},
    {u"InitAlarmListTemp1SpecificIssues", kListSetUp},
    {u"InitAlarmListTemp2SpecificIssues", kListSetUp},
    {u"InitEventListSpecificIssues", kListSetUp},
    {u"InitBlockingListSpecificIssues", kListSetUp},
    {u"InitUalListSpecificIssues", kListSetUp},
    {u"InitTrendsSpecificIssues", kListSetUp},
    {u"InitCustomDisplaySpecificIssues", kListSetUp},
    {u"OnAlarmlisttemplate1UpdatingmodeHelper", kViewSwitching},
    {u"OnAlarmlisttemplate2UpdatingmodeHelper", kViewSwitching},
    {u"OnEventlistUpdatingmodeHelper", kViewSwitching},
    // Menu-item enabling, display menu items, the picture-specific menu, item-file menus.
    // What the menu-item passes call of other areas.
    {u"CheckSystemAndApplicationAccessibility", kViewSwitching},
    {u"MakeZoomSelectPanStates", kListSetUp},
    {u"UpdateToolbarsAccessibility", kListSetUp},
    // The list views' own commands that the main menu hands on.
    {u"SaveAlarmListPreconf", kListSetUp},
    {u"SaveEventListPreconf", kListSetUp},
    {u"SaveBlockingListPreconf", kListSetUp},
    {u"OnTrendsSavePreconfig", kListSetUp},
    {u"SaveUalListPreconf", kListSetUp},
    {u"OnTrendsOpenPreconfig", kListSetUp},
    {u"OnAlarmlisttemplateFind", kViewSwitching},
    {u"OnEventlistFind", kViewSwitching},
    {u"OnBlockinglistFind", kViewSwitching},
    {u"OnUallistFind", kViewSwitching},
    {u"OnAlarmlisttemplateCopyToClipboard", kViewSwitching},
    {u"OnEventlistCopyToClipboard", kViewSwitching},
    {u"OnBlockinglistCopyToClipboard", kViewSwitching},
    {u"OnTrendsCopyToClipboard", kListSetUp},
    {u"OnUalCopyToClipboard", kViewSwitching},
    {u"OnAlarmlisttemplateSelectAll", kViewSwitching},
    {u"OnEventlistSelectAll", kViewSwitching},
    {u"OnBlockinglistSelectAll", kViewSwitching},
    {u"OnTrendsSelectAll", kListSetUp},
    {u"OnUallistSelectAll", kViewSwitching},
    {u"OnAlarmlisttemplate1Print", kViewSwitching},
    {u"OnAlarmlisttemplate2Print", kViewSwitching},
    {u"OnEventlistPrint", kViewSwitching},
    {u"OnBlockinglistPrint", kViewSwitching},
    {u"OnTrendsPrint", kListSetUp},
    {u"OnUallistPrint", kViewSwitching},
    // Bar customization, combo and text tools, file drop, tool icons, band and tool maintenance, resets.
    {u"OnBandCloseTimer", kBarCustomization},
    // View switching, list commands, view information fields.
    {u"OnEventlistFrozenmodeHelper", kViewSwitching},
    {u"OnAlarmlisttemplate1FrozenmodeHelper", kViewSwitching},
    {u"OnAlarmlisttemplate2FrozenmodeHelper", kViewSwitching},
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
    {u"TrendsToPanMode", kListSetUp},
    {u"TrendsToZoomMode", kListSetUp},
    {u"TrendsToSelectMode", kListSetUp},
    {u"TrendsToNoneMode", kListSetUp},
    {u"TrendsEnableUpdatingModeHelper", kListSetUp},
    {u"TrendsEnableFrozenModeHelper", kListSetUp},
    {u"OnTrendsResetZoom", kListSetUp},
    {u"OnTrendsSettings", kListSetUp},
    {u"OnTrendsChangeUpdateMode", kListSetUp},
    {u"OnTrendsMenuFirstPeriod", kListSetUp},
    {u"OnTrendsMenuLastPeriod", kListSetUp},
    {u"OnTrendsMenuPrevPeriod", kListSetUp},
    {u"OnTrendsMenuNextPeriod", kListSetUp},
    {u"OnTrendsRefresh", kListSetUp},
    {u"AlarmListTemp1UpdatingFrozenHelper", kListSetUp},
    {u"AlarmListTemp2UpdatingFrozenHelper", kListSetUp},
    {u"EventListUpdatingFrozenHelper", kListSetUp},
    {u"TrendsUpdatingFrozenHelper", kListSetUp},
    {u"TrendsGraphicalTabularHelper", kListSetUp},
    // Measurement reports, report periods and preconfigurations, layout reloads.
    // Custom command dialogs.
    {u"CustCmdManage", kCustomCommandDialogs},
    {u"CSpecialFileDlg", kCustomCommandDialogs},
    // Custom command editing, access definitions of user items, bar appearance handlers, the popup.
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

void CMainFrame::UpdateViewInfoFields(int, int, int, int, int) { NotBuiltYet(u"UpdateViewInfoFields"); }
void CMainFrame::TrendsToPanMode(BOOL) { NotBuiltYet(u"TrendsToPanMode"); }
void CMainFrame::TrendsToZoomMode(BOOL) { NotBuiltYet(u"TrendsToZoomMode"); }
void CMainFrame::TrendsToSelectMode(BOOL) { NotBuiltYet(u"TrendsToSelectMode"); }
void CMainFrame::TrendsToNoneMode(BOOL) { NotBuiltYet(u"TrendsToNoneMode"); }
// The trend and report views' mode switches answer that nothing was switched.
#define CORVANE_STAND_IN_MODE_HELPER(name) \
  int CMainFrame::name(BOOL) {             \
    NotBuiltYet(u## #name);                \
    return 0;                              \
  }

CORVANE_STAND_IN_MODE_HELPER(TrendsEnableUpdatingModeHelper)
CORVANE_STAND_IN_MODE_HELPER(TrendsEnableFrozenModeHelper)

#undef CORVANE_STAND_IN_MODE_HELPER

// ---- posted-message, custom-command and gesture handlers ----

#define CORVANE_STAND_IN_HANDLER(name)           \
  LRESULT CMainFrame::name(WPARAM, LPARAM) {     \
    NotBuiltYet(u## #name);                      \
    return 1;                                    \
  }

CORVANE_STAND_IN_HANDLER(CustCmdManage)

#undef CORVANE_STAND_IN_HANDLER

// ---- what the window procedure, the timers and the creation call ----


void CMainFrame::MakeZoomSelectPanStates(int, int, int) { NotBuiltYet(u"MakeZoomSelectPanStates"); }
void CMainFrame::UpdateToolbarsAccessibility() { NotBuiltYet(u"UpdateToolbarsAccessibility"); }
void CMainFrame::CheckSystemAndApplicationAccessibility(BOOL) {
  NotBuiltYet(u"CheckSystemAndApplicationAccessibility");
}

void CMainFrame::DoTheViewConfigLoading(BOOL) {
  NotBuiltYet(u"DoTheViewConfigLoading");
  DoViewConfigTheHiding();
}
void CMainFrame::DoInitializationsForCurrentView(int) { NotBuiltYet(u"DoInitializationsForCurrentView"); }
void CMainFrame::AlarmListTemp1UpdatingFrozenHelper(int) { NotBuiltYet(u"AlarmListTemp1UpdatingFrozenHelper"); }
void CMainFrame::AlarmListTemp2UpdatingFrozenHelper(int) { NotBuiltYet(u"AlarmListTemp2UpdatingFrozenHelper"); }
void CMainFrame::EventListUpdatingFrozenHelper(int) { NotBuiltYet(u"EventListUpdatingFrozenHelper"); }
void CMainFrame::TrendsUpdatingFrozenHelper(int) { NotBuiltYet(u"TrendsUpdatingFrozenHelper"); }
void CMainFrame::TrendsGraphicalTabularHelper(int) { NotBuiltYet(u"TrendsGraphicalTabularHelper"); }

// ---- settings, layout reload and the layout question ----

void CMainFrame::RebuildPicSpecificMenuAfterSave() { BuildPicSpecificMenu(FALSE, FALSE, TRUE, FALSE, FALSE, CString()); }

// ---- login and logout ----

void CMainFrame::SetListControlParenting(BOOL) { NotBuiltYet(u"SetListControlParenting"); }
void CMainFrame::SubscribeColorEvent(int, int) { NotBuiltYet(u"SubscribeColorEvent"); }
void CMainFrame::SetInitialColorValuesSent(BOOL) { NotBuiltYet(u"SetInitialColorValuesSent"); }
int CMainFrame::DoTheViewConfigSaving(BOOL, BOOL, BOOL) {
  NotBuiltYet(u"DoTheViewConfigSaving");
  return 0;
}
void CMainFrame::ClearListLoginFields() { NotBuiltYet(u"ClearListLoginFields"); }

// ---- the band events' work ----

void CMainFrame::OnBandCloseTimer() {
  KillFrameTimer(CActBarHelper::kBandCloseTimerId);
  NotBuiltYet(u"OnBandCloseTimer");
}

void CMainFrame::GetListPreconfs(const CString&, std::vector<CString>&, std::vector<CString>&) {
  NotBuiltYet(u"GetListPreconfs");
}
void CMainFrame::GetTrendsPreconfs(std::vector<CString>&, std::vector<CString>&) { NotBuiltYet(u"GetTrendsPreconfs"); }

// ---- the list commands and the new window the list controls' parent calls ----

void CMainFrame::OnEventlistUpdatingmodeHelper(int) { NotBuiltYet(u"OnEventlistUpdatingmodeHelper"); }
void CMainFrame::OnEventlistFrozenmodeHelper(int, int) { NotBuiltYet(u"OnEventlistFrozenmodeHelper"); }
void CMainFrame::OnAlarmlisttemplate1UpdatingmodeHelper(int) { NotBuiltYet(u"OnAlarmlisttemplate1UpdatingmodeHelper"); }
void CMainFrame::OnAlarmlisttemplate1FrozenmodeHelper(int) { NotBuiltYet(u"OnAlarmlisttemplate1FrozenmodeHelper"); }
void CMainFrame::OnAlarmlisttemplate2UpdatingmodeHelper(int) { NotBuiltYet(u"OnAlarmlisttemplate2UpdatingmodeHelper"); }
void CMainFrame::OnAlarmlisttemplate2FrozenmodeHelper(int) { NotBuiltYet(u"OnAlarmlisttemplate2FrozenmodeHelper"); }

// ---- the bar's events ----

#define CORVANE_STAND_IN_BAR_EVENT(name) \
  void CMainFrame::name(CDispArgs&) { NotBuiltYet(u## #name); }


#undef CORVANE_STAND_IN_BAR_EVENT

// ---- the list views' guard and the report rights ----

// Until the list commands' guard is built: list commands may run while a user is logged in to an application.
BOOL CMainFrame::CanExecuteListCommandHelper() {
  NotBuiltYet(u"CanExecuteListCommandHelper");
  CCorvaneApp* app = App();
  BOOL can = FALSE;
  return app && SUCCEEDED(app->CheckCanExecuteListCommand(can)) && can;
}
void CMainFrame::SetMeasReportsTabularModeAuthorizations(BOOL) { NotBuiltYet(u"SetMeasReportsTabularModeAuthorizations"); }
void CMainFrame::UpdateToolbarsAccessibility(int, int) { UpdateToolbarsAccessibility(); }
