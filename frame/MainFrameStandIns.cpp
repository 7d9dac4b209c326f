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
    {u"TrendsFirstAndLastHelper", kListSetUp},
    {u"CheckTrendsControlParent", kListSetUp},
    {u"InitAlarmListTemp1SpecificIssues", kListSetUp},
    {u"InitAlarmListTemp2SpecificIssues", kListSetUp},
    {u"InitEventListSpecificIssues", kListSetUp},
    {u"InitBlockingListSpecificIssues", kListSetUp},
    {u"InitUalListSpecificIssues", kListSetUp},
    {u"InitTrendsSpecificIssues", kListSetUp},
    {u"InitCustomDisplaySpecificIssues", kListSetUp},
    // Menu-item enabling, display menu items, the picture-specific menu, item-file menus.
    // What the menu-item passes call of other areas.
    // The list views' own commands that the main menu hands on.
    {u"SaveAlarmListPreconf", kListSetUp},
    {u"SaveEventListPreconf", kListSetUp},
    {u"SaveBlockingListPreconf", kListSetUp},
    {u"OnTrendsSavePreconfig", kListSetUp},
    {u"SaveUalListPreconf", kListSetUp},
    {u"OnTrendsOpenPreconfig", kListSetUp},
    {u"OnTrendsCopyToClipboard", kListSetUp},
    {u"OnTrendsSelectAll", kListSetUp},
    {u"OnTrendsPrint", kListSetUp},
    // Bar customization, combo and text tools, file drop, tool icons, band and tool maintenance, resets.
    {u"OnBandCloseTimer", kBarCustomization},
    // The mode tools' icons, the list set-up's.
    {u"AlarmListTemp1UpdatingFrozenHelper", kListSetUp},
    {u"AlarmListTemp2UpdatingFrozenHelper", kListSetUp},
    {u"EventListUpdatingFrozenHelper", kListSetUp},
    {u"TrendsUpdatingFrozenHelper", kListSetUp},
    {u"TrendsGraphicalTabularHelper", kListSetUp},
    // List set-up and preconfigurations, interaction modes, per-view toolbars, the trend view.
    {u"ClearListLoginFields", kListSetUp},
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

// The other views' mode icons that the toggle-icon sync refreshes.
void CMainFrame::AlarmListTemp1UpdatingFrozenHelper(int) { NotBuiltYet(u"AlarmListTemp1UpdatingFrozenHelper"); }
void CMainFrame::AlarmListTemp2UpdatingFrozenHelper(int) { NotBuiltYet(u"AlarmListTemp2UpdatingFrozenHelper"); }
void CMainFrame::EventListUpdatingFrozenHelper(int) { NotBuiltYet(u"EventListUpdatingFrozenHelper"); }
void CMainFrame::TrendsUpdatingFrozenHelper(int) { NotBuiltYet(u"TrendsUpdatingFrozenHelper"); }
void CMainFrame::TrendsGraphicalTabularHelper(int) { NotBuiltYet(u"TrendsGraphicalTabularHelper"); }

// ---- settings, layout reload and the layout question ----

void CMainFrame::RebuildPicSpecificMenuAfterSave() { BuildPicSpecificMenu(FALSE, FALSE, TRUE, FALSE, FALSE, CString()); }

// ---- login and logout ----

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


// ---- the bar's events ----

#define CORVANE_STAND_IN_BAR_EVENT(name) \
  void CMainFrame::name(CDispArgs&) { NotBuiltYet(u## #name); }


#undef CORVANE_STAND_IN_BAR_EVENT
