// The list, trend and report views' part of the tool cache: which menu and toolbars each view makes usable
// and visible, and the view-specific slots.

#include "commandbar/toolInitializations.h"

#include "services/AppServices.h"
#include "commandbar/BarCollection.h"
#include "commandbar/BarProps.h"
#include "controls/ActiveBar3.h"

#include <algorithm>

namespace {

// The one tool that EnableTrendsModeToolbarsKeepClearCurLog leaves as it is; it is matched by tool
// name, not by id, on the tabular mode toolbar of the trend view.
constexpr const char16_t* kClearTrendLogTool = u"tbTrendsTabuClearCurLog";
// Loops cast 0 to 6 to View, so the enumerators must run from 0 without gaps, and a new view needs
// both a higher count here and a case in BarsOf.
constexpr int kViewCount = 7;

// Relies on the order of View: the list views hold the values 0 to 4, and Trends and MeasReports
// come after them.
bool IsListView(int view) { return view <= 4; }

}  // namespace

// Stores the addresses of members, not copies, so code that goes through m_slots or m_availability
// works on the live slots and flags. A new view slot has to be added here to be reached that way.
// The function only appends, so a second call would enter every address twice.
void CtoolInitializations::RegisterViewSlots() {
  CActBarTool* const viewSlots[] = {
      &m_miAL1Updating, &m_miAL1Frozen, &m_tbAL1UpdateFrozen, &m_miAL1ShowHeaders, &m_miAL1ShowHeadersYes,
      &m_miAL1ShowHeadersNo, &m_miAL1ShowInfoFields, &m_miAL1ShowInfoFieldsYes, &m_miAL1ShowInfoFieldsNo,
      &m_miAL2Updating, &m_miAL2Frozen, &m_tbAL2UpdateFrozen, &m_miAL2ShowHeaders, &m_miAL2ShowHeadersYes,
      &m_miAL2ShowHeadersNo, &m_miAL2ShowInfoFields, &m_miAL2ShowInfoFieldsYes, &m_miAL2ShowInfoFieldsNo,
      &m_miELUpdating, &m_miELFrozen, &m_tbELUpdateFrozen, &m_miELShowHeaders, &m_miELShowHeadersYes,
      &m_miELShowHeadersNo, &m_miELShowInfoFields, &m_miELShowInfoFieldsYes, &m_miELShowInfoFieldsNo,
      &m_miBLShowHeaders, &m_miBLShowHeadersYes, &m_miBLShowHeadersNo, &m_miBLShowInfoFields,
      &m_miBLShowInfoFieldsYes, &m_miBLShowInfoFieldsNo, &m_miUALShowHeaders, &m_miUALShowInfoFields,
      &m_miTUpdating, &m_miTFrozen, &m_tbTUpdateFrozen, &m_miTTabular, &m_miTGraphical, &m_tbTTabularGraphical,
      &m_miTShowHairlineYes, &m_miTShowHairlineNo, &m_miTShowHairline, &m_miTResetZoom, &m_miTAutoZoom,
      &m_miTSelection, &m_miTPanning, &m_miTPeriodFirst, &m_miTPeriodPrevious, &m_miTPeriodNext, &m_miTPeriodLast,
      &m_miTSetPeriod, &m_tbTTabuSetPeriod, &m_miMRUpdating, &m_miMRFrozen, &m_tbMRUpdateFrozen, &m_miMRTabular,
      &m_miMRGraphical, &m_tbMRTabularGraphical, &m_miMRShowHairlineYes, &m_miMRShowHairlineNo,
      &m_miMRShowHairline, &m_miMRLoadDurationCurvesYes, &m_miMRLoadDurationCurvesNo, &m_miMRLoadDurationCurves,
      &m_miMRResetZoom, &m_miMRAutoZoom, &m_miMRSelection, &m_miMRPanning};
  for (CActBarTool* slot : viewSlots) m_slots.push_back(slot);
  // One flag for each group that is filled through InitWalkedGroup. The updating and frozen slots
  // have no flag because InitIdGroup looks them up without one.
  BOOL* const flags[] = {
      &m_bAL1ShowHeadersToggleAvailable,     &m_bAL1ShowHeadersYesNoAvailable,
      &m_bAL1ShowInfoFieldsToggleAvailable,  &m_bAL1ShowInfoFieldsYesNoAvailable,
      &m_bAL2ShowHeadersToggleAvailable,     &m_bAL2ShowHeadersYesNoAvailable,
      &m_bAL2ShowInfoFieldsToggleAvailable,  &m_bAL2ShowInfoFieldsYesNoAvailable,
      &m_bELShowHeadersToggleAvailable,      &m_bELShowHeadersYesNoAvailable,
      &m_bELShowInfoFieldsToggleAvailable,   &m_bELShowInfoFieldsYesNoAvailable,
      &m_bBLShowHeadersToggleAvailable,      &m_bBLShowHeadersYesNoAvailable,
      &m_bBLShowInfoFieldsToggleAvailable,   &m_bBLShowInfoFieldsYesNoAvailable,
      &m_bUALShowHeadersToggleAvailable,     &m_bUALShowInfoFieldsToggleAvailable,
      &m_bTTabularGraphicalMIsAvailable,     &m_bTTabularGraphicalToggleAvailable,
      &m_bTShowHairlineYesNoAvailable,       &m_bTShowHairlineToggleAvailable,
      &m_bTAutoZoomPanningAvailable,         &m_bTPeriodMIsAvailable,
      &m_bTTabuSetPeriodAvailable,           &m_bMRTabularGraphicalMIsAvailable,
      &m_bMRTabularGraphicalToggleAvailable, &m_bMRShowHairlineYesNoAvailable,
      &m_bMRShowHairlineToggleAvailable,     &m_bMRLoadDurationCurvesYesNoAvailable,
      &m_bMRLoadDurationCurvesToggleAvailable, &m_bMRAutoZoomPanningAvailable};
  for (BOOL* flag : flags) m_availability.push_back(flag);
}

// Gives pointers to the cached bands themselves, so a change made through the result reaches the
// cache. The list views have no mode toolbars and get nullptr for both; a caller must compare or
// test graphMode and tabularMode before using them.
CtoolInitializations::ViewBars CtoolInitializations::BarsOf(View view) {
  switch (view) {
    case View::AlarmList1: return {&m_miAlarmListTemplate1Band, &m_tbAlarmList1Toolbar, nullptr, nullptr};
    case View::AlarmList2: return {&m_miAlarmListTemplate2Band, &m_tbAlarmList2Toolbar, nullptr, nullptr};
    case View::EventList: return {&m_miEventListBand, &m_tbEventListToolbar, nullptr, nullptr};
    case View::BlockingList: return {&m_miBlockingListBand, &m_tbBlockingListToolbar, nullptr, nullptr};
    case View::UalList: return {&m_miUalListBand, &m_tbUalListToolbar, nullptr, nullptr};
    case View::Trends:
      return {&m_miTrendsBand, &m_tbTrendsToolbar, &m_tbTrendsToolbarGraphMode, &m_tbTrendsToolbarTabularMode};
    case View::MeasReports:
    // Shares the branch with MeasReports so that every path returns something; a value outside the
    // enumeration would get the report bars.
    default:
      return {&m_miMeasReportsBand, &m_tbMeasReportsToolbar, &m_tbMeasReportsToolbarGraphMode,
              &m_tbMeasReportsToolbarTabularMode};
  }
}

void CtoolInitializations::RelayoutBar() {
  // Without a bar window there is nothing to lay out, so callers can end with this call without
  // testing for the window themselves.
  if (HasBarWindow()) m_pActiveBar->RecalcLayout();
}

// --- Menus ---

BOOL CtoolInitializations::AllListMenuBandsCached() const {
  // Covers the trend and report menus as well as the five list menus, because the loops below
  // dereference the menu band of all seven views.
  return AllFilled({&m_miAlarmListTemplate1Band, &m_miAlarmListTemplate2Band, &m_miEventListBand,
                    &m_miBlockingListBand, &m_miUalListBand, &m_miTrendsBand, &m_miMeasReportsBand});
}

// Makes one view's menu usable and the other six unusable in a single pass. It works on all or
// nothing: if one of the seven bands is not cached, no menu is changed, so two views cannot end up
// half switched.
void CtoolInitializations::InitViewMenuItems(View view) {
  if (!HasBarWindow() || !AllListMenuBandsCached()) return;
  for (int i = 0; i < kViewCount; ++i) {
    const View each = static_cast<View>(i);
    // For View::EventList this is TRUE in one pass of the loop and FALSE in the other six, so the
    // previous view's menu is switched off without anyone having to remember which one it was.
    const BOOL enable = each == view;
    const COleDispatchDriver tools(BarsOf(each).menu->GetTools());
    EnableTools(enable, tools, TRUE, enable);
  }
}

BOOL CtoolInitializations::DisableAllListMenuItems() {
  // FALSE tells the caller that no menu was touched, either for lack of a bar window or because a
  // band is not cached yet.
  if (!HasBarWindow() || !AllListMenuBandsCached()) return FALSE;
  for (int i = 0; i < kViewCount; ++i) {
    const COleDispatchDriver tools(BarsOf(static_cast<View>(i)).menu->GetTools());
    EnableTools(FALSE, tools, TRUE, FALSE);
  }
  return TRUE;
}

void CtoolInitializations::InitAlarmListTemp1MenuItems() { InitViewMenuItems(View::AlarmList1); }
void CtoolInitializations::InitAlarmListTemp2MenuItems() { InitViewMenuItems(View::AlarmList2); }
void CtoolInitializations::InitEventListMenuItems() { InitViewMenuItems(View::EventList); }
void CtoolInitializations::InitBlockingListMenuItems() { InitViewMenuItems(View::BlockingList); }
void CtoolInitializations::InitUalListMenuItems() { InitViewMenuItems(View::UalList); }
void CtoolInitializations::InitTrendsListMenuItems() { InitViewMenuItems(View::Trends); }
void CtoolInitializations::InitMeasReportsListMenuItems() { InitViewMenuItems(View::MeasReports); }

// --- Toolbar tools ---

void CtoolInitializations::EnableBandToolsOf(CActBarBand& band, BOOL enable, const CString& keepToolName) {
  // An uncached band is skipped silently. Callers depend on this for the main report toolbar,
  // which their own check does not cover.
  if (band.IsEmpty()) return;
  const COleDispatchDriver tools(band.GetTools());
  // With no tool to spare, the whole collection goes through the shared EnableTools; the loop
  // below is needed only when one tool must be left out.
  if (keepToolName.IsEmpty()) return EnableTools(enable, tools, FALSE, FALSE);
  if (tools.IsEmpty()) return;
  const CBarCollection list(tools);
  // The index starts at 0 and the count is read once, which holds because the loop changes tool
  // states but adds or removes nothing.
  for (LONG i = 0, n = list.Count(); i < n; ++i) {
    CActBarTool tool(list.Item(i));
    // The spared tool is neither enabled nor disabled: it keeps whatever state it had before the
    // call.
    if (tool.IsEmpty() || tool.GetName() == keepToolName) continue;
    // Both sides are reduced to true or false before they are compared, since a true value need
    // not be 1. With GetEnabled giving -1 and enable being 1, a direct comparison would see a
    // difference and write the property for nothing; here both count as true and the tool is left
    // alone.
    if ((tool.GetEnabled() != 0) != (enable != 0)) tool.SetEnabled(enable);
  }
}

// The report toolbar is not required here: the menu band "miMeasReports" stands in its place.
BOOL CtoolInitializations::ListToolbarsCachedForIssues() const {
  // Ten toolbars and one menu band must be filled. Since m_tbMeasReportsToolbar is not among them,
  // a TRUE result says nothing about that band.
  return AllFilled({&m_tbAlarmList1Toolbar, &m_tbAlarmList2Toolbar, &m_tbBlockingListToolbar, &m_tbUalListToolbar,
                    &m_tbEventListToolbar, &m_tbTrendsToolbar, &m_tbTrendsToolbarGraphMode,
                    &m_tbTrendsToolbarTabularMode, &m_tbMeasReportsToolbarGraphMode,
                    &m_tbMeasReportsToolbarTabularMode, &m_miMeasReportsBand});
}

// Enables the toolbar of the given view and disables those of the others. For View::Trends, the
// trend toolbar is enabled, the five list toolbars and the three report toolbars are disabled, and
// the two trend mode toolbars are not touched. If a required band is missing, nothing changes at
// all.
void CtoolInitializations::InitViewToolbarIssues(View view) {
  if (!HasBarWindow() || !ListToolbarsCachedForIssues()) return;
  EnableBandToolsOf(*BarsOf(view).toolbar, TRUE);
  // Stops at Trends because the report toolbars are dealt with separately at the end.
  for (int i = 0; i <= static_cast<int>(View::Trends); ++i) {
    const View each = static_cast<View>(i);
    // The view's own toolbar was enabled just above; without this test the loop would switch it
    // off again.
    if (each != view) EnableBandToolsOf(*BarsOf(each).toolbar, FALSE);
  }
  if (IsListView(static_cast<int>(view))) {
    EnableTrendsModeToolbars(FALSE);
    EnableTrendsModeToolbarsKeepClearCurLog(FALSE);
  }
  // The mode toolbars of the trend and report views follow the view's mode, which the view sets.
  if (view == View::MeasReports) return;
  // This band may still be empty here, as the check at the top does not ask for it;
  // EnableBandToolsOf then simply returns.
  EnableBandToolsOf(m_tbMeasReportsToolbar, FALSE);
  EnableMeasReportsModeToolbars(FALSE);
}

BOOL CtoolInitializations::DisableAllListToolbarItems() {
  // A FALSE result means that the toolbars were left in their former state, not that some of them
  // were disabled.
  if (!HasBarWindow() || !ListToolbarsCachedForIssues()) return FALSE;
  for (int i = 0; i <= static_cast<int>(View::Trends); ++i) EnableBandToolsOf(*BarsOf(static_cast<View>(i)).toolbar, FALSE);
  EnableTrendsModeToolbars(FALSE);
  EnableTrendsModeToolbarsKeepClearCurLog(FALSE);
  EnableBandToolsOf(m_tbMeasReportsToolbar, FALSE);
  EnableMeasReportsModeToolbars(FALSE);
  return TRUE;
}

void CtoolInitializations::InitAlarmListTemp1ToolbarIssues() { InitViewToolbarIssues(View::AlarmList1); }
void CtoolInitializations::InitAlarmListTemp2ToolbarIssues() { InitViewToolbarIssues(View::AlarmList2); }
void CtoolInitializations::InitEventListToolbarIssues() { InitViewToolbarIssues(View::EventList); }
void CtoolInitializations::InitBlockingListToolbarIssues() { InitViewToolbarIssues(View::BlockingList); }
void CtoolInitializations::InitUalListToolbarIssues() { InitViewToolbarIssues(View::UalList); }
void CtoolInitializations::InitTrendsListToolbarIssues() { InitViewToolbarIssues(View::Trends); }
void CtoolInitializations::InitMeasReportsListToolbarIssues() { InitViewToolbarIssues(View::MeasReports); }

void CtoolInitializations::EnableTrendsModeToolbars(BOOL enable) {
  // Both mode toolbars have to be cached; if one is missing, the other is not changed either, so
  // the pair stays in step.
  if (!HasBarWindow() || !AllFilled({&m_tbTrendsToolbarGraphMode, &m_tbTrendsToolbarTabularMode})) return;
  EnableBandToolsOf(m_tbTrendsToolbarGraphMode, enable);
  EnableBandToolsOf(m_tbTrendsToolbarTabularMode, enable);
}

void CtoolInitializations::EnableTrendsModeToolbarsKeepClearCurLog(BOOL enable) {
  if (!HasBarWindow() || !AllFilled({&m_tbTrendsToolbarGraphMode, &m_tbTrendsToolbarTabularMode})) return;
  EnableBandToolsOf(m_tbTrendsToolbarGraphMode, enable);
  // Only the tabular toolbar has an exception; the tools of the graph toolbar are all set to the
  // given state.
  EnableBandToolsOf(m_tbTrendsToolbarTabularMode, enable, kClearTrendLogTool);
}

void CtoolInitializations::EnableMeasReportsModeToolbars(BOOL enable) {
  // As with the trend pair, one missing toolbar means that neither is changed.
  if (!HasBarWindow() || !AllFilled({&m_tbMeasReportsToolbarGraphMode, &m_tbMeasReportsToolbarTabularMode})) return;
  EnableBandToolsOf(m_tbMeasReportsToolbarGraphMode, enable);
  EnableBandToolsOf(m_tbMeasReportsToolbarTabularMode, enable);
}

// --- Toolbar visibility ---

void CtoolInitializations::InitCommonPartForHiding(BOOL busbar, BOOL zoom) {
  // Read once, so that the hiding and the showing below act on the same answer and m_tbPicFiles
  // falls into exactly one of the two groups.
  const BOOL loggedIn = IsUserLoggedIn();
  InitBusbarColoring();
  InitZoomControl();
  AlarmRowToolInit();
  InitViewInfo();
  InitMainToolbar();
  // Everything to be hidden is handled before anything is shown. Logged in, with busbar FALSE and
  // zoom TRUE, m_tbBusbarColoring is hidden first, and then m_tbPicFiles and m_tbZoomControl are
  // shown.
  if (!loggedIn) barprops::ShowBand(m_tbPicFiles, FALSE);
  if (!busbar) barprops::ShowBand(m_tbBusbarColoring, FALSE);
  if (!zoom) barprops::ShowBand(m_tbZoomControl, FALSE);
  if (loggedIn) barprops::ShowBand(m_tbPicFiles, TRUE);
  if (busbar) barprops::ShowBand(m_tbBusbarColoring, TRUE);
  if (zoom) barprops::ShowBand(m_tbZoomControl, TRUE);
  // Shown in every view, also when the user hid them.
  barprops::ShowBand(m_tbAlarmRow, TRUE);
  barprops::ShowBand(m_tbViewInfo, TRUE);
  barprops::ShowBand(m_tbMain, TRUE);
  // Leaves when the status bar is not cached or is already visible, and in that case the check
  // mark of its menu item is not touched. Code added after this line would be skipped in those
  // cases too.
  if (m_sbStatusBar.IsEmpty() || barprops::BandVisible(m_sbStatusBar)) return;
  barprops::ShowBand(m_sbStatusBar, TRUE);
  // The menu item is checked along with the bar it stands for, so that the menu does not show the
  // status bar as off just after it was turned on. An item that is already checked is not written
  // again.
  if (!m_miVStatusBar.IsEmpty() && !m_miVStatusBar.GetChecked())
    barprops::SetBool(m_miVStatusBar, barprops::kToolChecked, TRUE);
}

// Shows the toolbar of one view and hides those of the others. Nothing is changed, the common
// toolbars included, if InitListsToolbars reports failure.
void CtoolInitializations::InitViewToolbarsHiding(View view, BOOL zoom) {
  if (!InitListsToolbars()) return;
  const ViewBars own = BarsOf(view);
  // For View::EventList, ten of these eleven bands are hidden; for View::Trends only eight, since
  // its main toolbar and both mode toolbars are passed over. The nullptr entries of a list view
  // match no address here, so they spare nothing.
  CActBarBand* const all[] = {&m_tbAlarmList1Toolbar,          &m_tbAlarmList2Toolbar,
                              &m_tbBlockingListToolbar,         &m_tbUalListToolbar,
                              &m_tbEventListToolbar,            &m_tbTrendsToolbar,
                              &m_tbTrendsToolbarGraphMode,      &m_tbTrendsToolbarTabularMode,
                              &m_tbMeasReportsToolbarGraphMode, &m_tbMeasReportsToolbarTabularMode,
                              &m_tbMeasReportsToolbar};
  for (CActBarBand* band : all) {
    // The trend and report views leave their mode toolbars to their mode.
    if (band == own.toolbar || band == own.graphMode || band == own.tabularMode) continue;
    barprops::ShowBand(*band, FALSE);
  }
  // The busbar toolbar is hidden in all seven views; only the zoom toolbar depends on the caller.
  InitCommonPartForHiding(FALSE, zoom);
  barprops::ShowBand(*own.toolbar, TRUE);
  // One layout pass after all bands have their final visibility, instead of one for each band.
  RelayoutBar();
}

void CtoolInitializations::InitAlarmListTemp1ToolbarsHiding(BOOL zoom) { InitViewToolbarsHiding(View::AlarmList1, zoom); }
void CtoolInitializations::InitAlarmListTemp2ToolbarsHiding(BOOL zoom) { InitViewToolbarsHiding(View::AlarmList2, zoom); }
void CtoolInitializations::InitEventListToolbarsHiding(BOOL zoom) { InitViewToolbarsHiding(View::EventList, zoom); }
void CtoolInitializations::InitBlockingListToolbarsHiding(BOOL zoom) { InitViewToolbarsHiding(View::BlockingList, zoom); }
void CtoolInitializations::InitUalListToolbarsHiding(BOOL zoom) { InitViewToolbarsHiding(View::UalList, zoom); }
void CtoolInitializations::InitTrendsListToolbarsHiding(BOOL zoom) { InitViewToolbarsHiding(View::Trends, zoom); }
void CtoolInitializations::InitMeasReportsToolbarsHiding(BOOL zoom) { InitViewToolbarsHiding(View::MeasReports, zoom); }

// Used when no view of this group is on screen: all eleven bands are hidden, mode toolbars
// included, and none is shown in return. The caller decides about both the busbar and the zoom
// toolbar. FALSE means that the visibility was left as it was.
BOOL CtoolInitializations::InitAllListToolbarsHiding(BOOL busbar, BOOL zoom) {
  if (!InitListsToolbars()) return FALSE;
  for (CActBarBand* band : {&m_tbAlarmList1Toolbar, &m_tbAlarmList2Toolbar, &m_tbBlockingListToolbar,
                            &m_tbUalListToolbar, &m_tbEventListToolbar, &m_tbTrendsToolbar,
                            &m_tbTrendsToolbarGraphMode, &m_tbTrendsToolbarTabularMode,
                            &m_tbMeasReportsToolbarGraphMode, &m_tbMeasReportsToolbarTabularMode,
                            &m_tbMeasReportsToolbar})
    barprops::ShowBand(*band, FALSE);
  InitCommonPartForHiding(busbar, zoom);
  RelayoutBar();
  return TRUE;
}

void CtoolInitializations::InitGraphModeModeSpecificToolbarHiding() {
  // The tabular toolbar has to be hidden here, because the shared function passes over both trend
  // mode toolbars and would leave it next to the graph toolbar.
  barprops::ShowBand(m_tbTrendsToolbarTabularMode, FALSE);
  // The zoom toolbar accompanies the graph only when m_bNewLayoutTypeInUse is set.
  InitTrendsListToolbarsHiding(m_bNewLayoutTypeInUse);
  barprops::ShowBand(m_tbTrendsToolbarGraphMode, TRUE);
  // The shared function has already laid out the bar, but before the graph toolbar was shown, so a
  // second pass is needed.
  RelayoutBar();
}

// Mirror image of the graph variant: the graph toolbar goes, the tabular one comes, and the zoom
// toolbar is hidden whatever layout is in use.
void CtoolInitializations::InitTabularModeSpecificToolbarHiding() {
  barprops::ShowBand(m_tbTrendsToolbarGraphMode, FALSE);
  InitTrendsListToolbarsHiding(FALSE);
  barprops::ShowBand(m_tbTrendsToolbarTabularMode, TRUE);
  RelayoutBar();
}

void CtoolInitializations::InitMeasReportsGraphModeModeSpecificToolbarHiding() {
  // Called ahead of the first ShowBand, which works on a list toolbar before
  // InitMeasReportsToolbarsHiding makes the same call. The result is not used, so the steps below
  // run in either case.
  InitListsToolbars();
  barprops::ShowBand(m_tbMeasReportsToolbarTabularMode, FALSE);
  InitMeasReportsToolbarsHiding(m_bNewLayoutTypeInUse);
  barprops::ShowBand(m_tbMeasReportsToolbarGraphMode, TRUE);
  RelayoutBar();
}

void CtoolInitializations::InitMeasReportsTabularModeSpecificToolbarHiding() {
  InitListsToolbars();
  barprops::ShowBand(m_tbMeasReportsToolbarGraphMode, FALSE);
  // Passes FALSE for zoom, so the tabular report is shown without the zoom toolbar even when
  // m_bNewLayoutTypeInUse is set.
  InitMeasReportsToolbarsHiding(FALSE);
  barprops::ShowBand(m_tbMeasReportsToolbarTabularMode, TRUE);
  RelayoutBar();
}

void CtoolInitializations::InitCustomDisplayToolbarHiding() {
  // These Init calls run even if InitAllListToolbarsHiding returns early, in which case it would
  // not reach its own calls to them.
  InitBusbarColoring();
  InitZoomControl();
  AlarmRowToolInit();
  InitListsToolbars();
  InitViewInfo();
  // Hides the busbar and zoom toolbars together with all list, trend and report toolbars. Its
  // result is ignored, and the bar is laid out afterwards in either case.
  InitAllListToolbarsHiding(FALSE, FALSE);
  RelayoutBar();
}

// --- View-specific slots ---

BOOL CtoolInitializations::InitWalkedGroup(BOOL& available, std::initializer_list<ToolSlot> group,
                                           bool barShortcut) {
  // The flag remembers a search that failed. Once it is FALSE, every further call ends here
  // without looking for the tools again.
  if (!available) return FALSE;
  // TRUE here does not mean that the slots are filled: without a bar window nothing was looked up.
  // The flag stays set, so a later call with a window can still search. Groups that pass false go
  // on to the search even without a window.
  if (barShortcut && !HasBarWindow()) return TRUE;
  // Evaluated once before the search and once after it. A group counts as filled only when none of
  // its slots is empty.
  const auto filled = [&group] {
    return std::all_of(group.begin(), group.end(), [](const ToolSlot& t) { return !t.slot->IsEmpty(); });
  };
  if (filled()) return TRUE;
  // Looks up the whole group again, including slots that were already filled. If 32701 is found
  // but 32702 is not, the Yes slot is filled and the No slot stays empty; the result is then FALSE
  // and the flag is cleared, so a filled slot alone does not prove that its group is usable.
  for (const ToolSlot& tool : group) tool.slot->AttachDispatch(FindToolById(tool.id));
  if (filled()) return TRUE;
  // Many layouts lack these items: no further walk until the next layout load.
  available = FALSE;
  return FALSE;
}

// The variant without a memory: a missing tool is searched for again on each call, and no result
// is returned. Callers have to test the slots themselves.
void CtoolInitializations::InitIdGroup(std::initializer_list<ToolSlot> group) {
  if (!HasBarWindow()) return;
  if (std::all_of(group.begin(), group.end(), [](const ToolSlot& t) { return !t.slot->IsEmpty(); })) return;
  // One empty slot is enough to look up the whole group again.
  for (const ToolSlot& tool : group) LookUp(tool);
}

// The toggle and the Yes/No pair have separate flags, so a layout that lacks one form does not
// stop the other from being found. The same split is used for the other views that have both
// forms.
BOOL CtoolInitializations::InitAlarmListTemp1ShowHeadersToggle() {
  return InitWalkedGroup(m_bAL1ShowHeadersToggleAvailable, {{&m_miAL1ShowHeaders, 32700}}, true);
}
BOOL CtoolInitializations::InitAlarmListTemp1ShowHeadersYesNoMIs() {
  // Both items must exist; a layout with only one of them makes the pair unavailable.
  return InitWalkedGroup(m_bAL1ShowHeadersYesNoAvailable,
                         {{&m_miAL1ShowHeadersYes, 32701}, {&m_miAL1ShowHeadersNo, 32702}}, true);
}
BOOL CtoolInitializations::InitAlarmListTemp1ShowinfofieldsToggle() {
  return InitWalkedGroup(m_bAL1ShowInfoFieldsToggleAvailable, {{&m_miAL1ShowInfoFields, 32855}}, true);
}
BOOL CtoolInitializations::InitAlarmListTemp1ShowinfoFieldsYesNoMIs() {
  return InitWalkedGroup(m_bAL1ShowInfoFieldsYesNoAvailable,
                         {{&m_miAL1ShowInfoFieldsYes, 32897}, {&m_miAL1ShowInfoFieldsNo, 32898}}, true);
}
BOOL CtoolInitializations::InitAlarmListTemp2ShowHeadersToggle() {
  return InitWalkedGroup(m_bAL2ShowHeadersToggleAvailable, {{&m_miAL2ShowHeaders, 32703}}, true);
}
BOOL CtoolInitializations::InitAlarmListTemp2ShowHeadersYesNoMIs() {
  return InitWalkedGroup(m_bAL2ShowHeadersYesNoAvailable,
                         {{&m_miAL2ShowHeadersYes, 32704}, {&m_miAL2ShowHeadersNo, 32705}}, true);
}
BOOL CtoolInitializations::InitAlarmListTemp2ShowInfoFieldsToggle() {
  return InitWalkedGroup(m_bAL2ShowInfoFieldsToggleAvailable, {{&m_miAL2ShowInfoFields, 32871}}, true);
}
BOOL CtoolInitializations::InitAlarmListTemp2ShowinfofieldsYesNoMIs() {
  return InitWalkedGroup(m_bAL2ShowInfoFieldsYesNoAvailable,
                         {{&m_miAL2ShowInfoFieldsYes, 32875}, {&m_miAL2ShowInfoFieldsNo, 32876}}, true);
}
BOOL CtoolInitializations::InitEventListShowHeadersToggle() {
  return InitWalkedGroup(m_bELShowHeadersToggleAvailable, {{&m_miELShowHeaders, 32706}}, true);
}
BOOL CtoolInitializations::InitEventListShowHeadersYesNoMIs() {
  return InitWalkedGroup(m_bELShowHeadersYesNoAvailable,
                         {{&m_miELShowHeadersYes, 32707}, {&m_miELShowHeadersNo, 32708}}, true);
}
BOOL CtoolInitializations::InitEventListShowInfoFieldsToggle() {
  return InitWalkedGroup(m_bELShowInfoFieldsToggleAvailable, {{&m_miELShowInfoFields, 32838}}, true);
}
BOOL CtoolInitializations::InitEventListShowinfofieldsYesNoMIs() {
  return InitWalkedGroup(m_bELShowInfoFieldsYesNoAvailable,
                         {{&m_miELShowInfoFieldsYes, 32839}, {&m_miELShowInfoFieldsNo, 32840}}, true);
}
BOOL CtoolInitializations::InitBlockingListShowHeadersToggle() {
  return InitWalkedGroup(m_bBLShowHeadersToggleAvailable, {{&m_miBLShowHeaders, 32709}}, true);
}
BOOL CtoolInitializations::InitBlockingListShowHeadersYesNoMIs() {
  return InitWalkedGroup(m_bBLShowHeadersYesNoAvailable,
                         {{&m_miBLShowHeadersYes, 32710}, {&m_miBLShowHeadersNo, 32711}}, true);
}
BOOL CtoolInitializations::InitBlockingListShowinfofieldsToggle() {
  return InitWalkedGroup(m_bBLShowInfoFieldsToggleAvailable, {{&m_miBLShowInfoFields, 32890}}, true);
}
BOOL CtoolInitializations::InitBlockingListShowinfofieldsYesNoMIs() {
  return InitWalkedGroup(m_bBLShowInfoFieldsYesNoAvailable,
                         {{&m_miBLShowInfoFieldsYes, 32891}, {&m_miBLShowInfoFieldsNo, 32892}}, true);
}
// This view has only the two toggles, with no Yes/No pairs beside them.
BOOL CtoolInitializations::InitUalListShowHeadersToggle() {
  return InitWalkedGroup(m_bUALShowHeadersToggleAvailable, {{&m_miUALShowHeaders, 7563}}, true);
}
BOOL CtoolInitializations::InitUalListShowinfofieldsToggle() {
  return InitWalkedGroup(m_bUALShowInfoFieldsToggleAvailable, {{&m_miUALShowInfoFields, 7560}}, true);
}
BOOL CtoolInitializations::InitTrendsTabularGraphicalMIs() {
  return InitWalkedGroup(m_bTTabularGraphicalMIsAvailable, {{&m_miTTabular, 30982}, {&m_miTGraphical, 30983}}, true);
}
BOOL CtoolInitializations::InitTrendsTabularGraphicalToggle() {
  return InitWalkedGroup(m_bTTabularGraphicalToggleAvailable, {{&m_tbTTabularGraphical, 62088}}, true);
}
BOOL CtoolInitializations::InitTrendsShowHairlineYesNoMIs() {
  return InitWalkedGroup(m_bTShowHairlineYesNoAvailable,
                         {{&m_miTShowHairlineYes, 30989}, {&m_miTShowHairlineNo, 30990}}, true);
}
BOOL CtoolInitializations::InitTrendsShowHairlineToggle() {
  return InitWalkedGroup(m_bTShowHairlineToggleAvailable, {{&m_miTShowHairline, 30988}}, true);
}
BOOL CtoolInitializations::InitTrendsAutoZoomPanningMIs() {
  // All four ids must be found, so a layout that lacks just one of them marks the whole group as
  // unavailable. The final false makes the search run even without a bar window.
  return InitWalkedGroup(m_bTAutoZoomPanningAvailable,
                         {{&m_miTResetZoom, 32919}, {&m_miTAutoZoom, 32916}, {&m_miTSelection, 33068},
                          {&m_miTPanning, 32945}},
                         false);
}
BOOL CtoolInitializations::InitTrendsPeriodMIs() {
  // The four period steps and the set period item stand or fall together: one missing id makes all
  // five unavailable.
  return InitWalkedGroup(m_bTPeriodMIsAvailable,
                         {{&m_miTPeriodFirst, 62094}, {&m_miTPeriodPrevious, 62097}, {&m_miTPeriodNext, 62100},
                          {&m_miTPeriodLast, 62103}, {&m_miTSetPeriod, 62106}},
                         false);
}
BOOL CtoolInitializations::InitTrendsTabuSetPeriodBtn() {
  // Kept apart from the five period items, so that a layout without this button does not make
  // those unavailable, nor the other way round.
  return InitWalkedGroup(m_bTTabuSetPeriodAvailable, {{&m_tbTTabuSetPeriod, 62109}}, false);
}
BOOL CtoolInitializations::InitMeasReportsTabularGraphicalMIs() {
  return InitWalkedGroup(m_bMRTabularGraphicalMIsAvailable, {{&m_miMRTabular, 60012}, {&m_miMRGraphical, 60015}},
                         true);
}
BOOL CtoolInitializations::InitMeasReportsTabularGraphicalToggle() {
  return InitWalkedGroup(m_bMRTabularGraphicalToggleAvailable, {{&m_tbMRTabularGraphical, 62091}}, true);
}
BOOL CtoolInitializations::InitMeasReportsShowHairlineYesNoMIs() {
  return InitWalkedGroup(m_bMRShowHairlineYesNoAvailable,
                         {{&m_miMRShowHairlineYes, 60069}, {&m_miMRShowHairlineNo, 60072}}, true);
}
BOOL CtoolInitializations::InitMeasReportsShowHairlineToggle() {
  return InitWalkedGroup(m_bMRShowHairlineToggleAvailable, {{&m_miMRShowHairline, 60075}}, true);
}
// Fills the Yes item as well as the No item, although the name speaks only of No.
BOOL CtoolInitializations::InitMeasReportsLoadDurationCurvesNoMIs() {
  return InitWalkedGroup(m_bMRLoadDurationCurvesYesNoAvailable,
                         {{&m_miMRLoadDurationCurvesYes, 61578}, {&m_miMRLoadDurationCurvesNo, 61581}}, true);
}
BOOL CtoolInitializations::InitMeasReportsLoadDurationCurvesToggle() {
  return InitWalkedGroup(m_bMRLoadDurationCurvesToggleAvailable, {{&m_miMRLoadDurationCurves, 61575}}, true);
}
BOOL CtoolInitializations::InitMeasReportsAutoZoomPanningMIs() {
  // Same rules as the matching trend group, but with ids and a flag of its own, so the outcome for
  // one view does not affect the other.
  return InitWalkedGroup(m_bMRAutoZoomPanningAvailable,
                         {{&m_miMRResetZoom, 60042}, {&m_miMRAutoZoom, 60045}, {&m_miMRSelection, 60048},
                          {&m_miMRPanning, 60051}},
                         false);
}

// The updating and frozen items are looked up without an availability flag, so a tool that was
// absent once can still be found by a later call.
void CtoolInitializations::InitAlarmListTemp1UpdatingFrozenMIs() {
  InitIdGroup({{&m_miAL1Updating, 32846}, {&m_miAL1Frozen, 32767}});
}
void CtoolInitializations::InitAlarmListTemp2UpdatingFrozenMIs() {
  InitIdGroup({{&m_miAL2Updating, 32860}, {&m_miAL2Frozen, 32766}});
}
void CtoolInitializations::InitEventListUpdatingFrozenMIs() {
  InitIdGroup({{&m_miELUpdating, 32823}, {&m_miELFrozen, 32824}});
}
void CtoolInitializations::InitTrendsUpdatingFrozenMIs() { InitIdGroup({{&m_miTUpdating, 5130}, {&m_miTFrozen, 5131}}); }
void CtoolInitializations::InitMeasReportsUpdatingFrozenMIs() {
  InitIdGroup({{&m_miMRUpdating, 60009}, {&m_miMRFrozen, 60006}});
}
// The toolbar buttons are looked up apart from the menu items, so an absent button does not cause
// the filled menu slots to be searched for again.
void CtoolInitializations::InitAlarmListTemp1UpdateFrozenToolbarBtn() { InitIdGroup({{&m_tbAL1UpdateFrozen, 33000}}); }
void CtoolInitializations::InitAlarmListTemp2UpdateFrozenToolbarBtn() { InitIdGroup({{&m_tbAL2UpdateFrozen, 33001}}); }
void CtoolInitializations::InitEventListUpdateFrozenToolbarBtn() { InitIdGroup({{&m_tbELUpdateFrozen, 33003}}); }
void CtoolInitializations::InitTrendsUpdateFrozenBtn() { InitIdGroup({{&m_tbTUpdateFrozen, 32913}}); }
void CtoolInitializations::InitMeasReportsUpdateFrozenBtn() { InitIdGroup({{&m_tbMRUpdateFrozen, 60003}}); }
