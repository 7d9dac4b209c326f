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
    // Bar customization, combo and text tools, file drop, tool icons, band and tool maintenance, resets.
    {u"OnBandCloseTimer", kBarCustomization},
    // List set-up and preconfigurations, interaction modes, per-view toolbars, the trend view.
    {u"ClearListLoginFields", kListSetUp},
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

// The trend and report views' mode switches answer that nothing was switched.
#define CORVANE_STAND_IN_MODE_HELPER(name) \
  int CMainFrame::name(BOOL) {             \
    NotBuiltYet(u## #name);                \
    return 0;                              \
  }


#undef CORVANE_STAND_IN_MODE_HELPER

// ---- what the window procedure, the timers and the creation call ----


// ---- settings, layout reload and the layout question ----

void CMainFrame::RebuildPicSpecificMenuAfterSave() { BuildPicSpecificMenu(FALSE, FALSE, TRUE, FALSE, FALSE, CString()); }

// ---- login and logout ----

void CMainFrame::ClearListLoginFields() { NotBuiltYet(u"ClearListLoginFields"); }

// ---- the band events' work ----

void CMainFrame::OnBandCloseTimer() {
  KillFrameTimer(CActBarHelper::kBandCloseTimerId);
  NotBuiltYet(u"OnBandCloseTimer");
}


// ---- the list commands and the new window the list controls' parent calls ----


// ---- the bar's events ----

#define CORVANE_STAND_IN_BAR_EVENT(name) \
  void CMainFrame::name(CDispArgs&) { NotBuiltYet(u## #name); }


#undef CORVANE_STAND_IN_BAR_EVENT
