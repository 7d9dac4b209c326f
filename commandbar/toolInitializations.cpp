/*
 * Finds the bands and tools of the bar by name or id and keeps them in member slots, so that later
 * code reaches them without walking the bar again. The constructor registers the slots and
 * availability flags in two lists, and RemoveActBarTools runs through these lists to forget one
 * layout before the next is loaded. In between, the Init functions fill their groups on demand,
 * through LookUp and LookUpBand or, for groups tried once per layout, through InitFlagged. The
 * enabling functions and SetStatusBarInfo fetch what they need from the finder themselves or work
 * on a tool passed in, so they do not depend on filled slots.
 */
#include "commandbar/toolInitializations.h"

#include "services/AppServices.h"
#include "commandbar/BarCollection.h"
#include "controls/ActiveBar3.h"
#include "foundation/CommandTable.h"
#include "platform/trace/Trace.h"

#include <algorithm>

namespace {

// These ids are repeated beside the slots in the header, so a changed id has to be changed in both
// places.
constexpr LONG kPicSpecificMenuId = 32761;
constexpr LONG kBlinkingInfoId = 35611;
constexpr LONG kFullScreenMenuItemId = 32763;
constexpr LONG kPicFilesComboId = 62085;
constexpr LONG kStatusBarMenuItemId = 32818;
// The position in this array is also the index into m_sbStatusBarDExtended: 61006 at index 2 fills
// slot 2.
constexpr LONG kExtendedPaneIds[4] = {61004, 61005, 61006, 61007};
constexpr LONG kFreeTextPaneId = 35599;
constexpr LONG kCustomizeModePaneId = 40009;
constexpr LONG kSessionExpirationPaneId = 40008;
constexpr LONG kScrollBarsMenuItemId = 62285;
constexpr LONG kLockToolbarsMenuItemId = 33100;
constexpr LONG kAlarmRowComboId = 32905;
constexpr LONG kAlarmRowAckId = 32906;
constexpr LONG kReportPagesComboId = 61700;

// Index of the version values among the nine system-information values.
constexpr int kMajorRelease = 6;
constexpr int kMinorRelease = 7;
constexpr int kPatchLevel = 8;

}  // namespace

CtoolInitializations::CtoolInitializations() { RegisterSlots(); }

CtoolInitializations::~CtoolInitializations() = default;

// Stores addresses of members, which stay valid because the lists live and die with this object. A
// slot left out here would keep its reference to the old layout after RemoveActBarTools, and a
// flag left out would keep its group switched off.
void CtoolInitializations::RegisterSlots() {
  m_slots = {&m_miPictureSpecific, &m_tbBlinkingInfo, &m_miVFullScreen, &m_tbViewInfoField, &m_tbViewInfo,
             &m_tbPicFiles, &m_cmbProcessDisplays, &m_miToolbars, &m_sbStatusBar, &m_miVStatusBar,
             &m_sbStatusBarLabelFreeText, &m_sbStatusBarCustomizeModeTool, &m_sbStatusBarSessionExpiration,
             &m_miVScrollBars, &m_miVLockToolbars, &m_tbFullScreen, &m_tbMain, &m_tbAlarmRow, &m_cbAlarmRow,
             &m_tbAck, &m_tbMRReportPages, &m_menuBar, &m_tbZoomControl, &m_tbBusbarColoring,
             &m_tbAlarmList1Toolbar, &m_tbAlarmList2Toolbar, &m_tbBlockingListToolbar, &m_tbUalListToolbar,
             &m_tbEventListToolbar, &m_tbTrendsToolbar, &m_tbTrendsToolbarGraphMode,
             &m_tbTrendsToolbarTabularMode, &m_tbMeasReportsToolbarGraphMode, &m_tbMeasReportsToolbarTabularMode,
             &m_tbMeasReportsToolbar, &m_miAlarmListTemplate1Band, &m_miAlarmListTemplate2Band, &m_miEventListBand,
             &m_miBlockingListBand, &m_miUalListBand, &m_miTrendsBand, &m_miMeasReportsBand, &m_miEventList,
             &m_miAlarmListTemplate1, &m_miAlarmListTemplate2, &m_miBlockingList, &m_miUalList, &m_miTrends,
             &m_miMeasReports};
  for (CActBarTool& pane : m_sbStatusBarDExtended) m_slots.push_back(&pane);
  m_availability = {&m_bMainToolbarAvailable, &m_bMenuToolbarItemBandAvailable, &m_bPicFilesComboBoxAvailable};
  // Has to come after the two assignments above, because they replace the lists' whole contents
  // and would drop view entries added earlier.
  RegisterViewSlots();
}

void CtoolInitializations::RemoveActBarTools() {
  TRACE(u"CtoolInitializations::RemoveActBarTools(...)\n");
  for (COleDispatchDriver* slot : m_slots) slot->ReleaseDispatch();
  // Without this, a group whose item was missing from one layout would go on reporting FALSE in
  // the next one, even if that layout has the item.
  for (BOOL* available : m_availability) *available = TRUE;
}

BOOL CtoolInitializations::HasBarWindow() const { return m_pActiveBar && m_pActiveBar->GetSafeHwnd(); }

BOOL CtoolInitializations::AllFilled(std::initializer_list<const COleDispatchDriver*> group) {
  return std::all_of(group.begin(), group.end(), [](const COleDispatchDriver* s) { return !s->IsEmpty(); });
}

void CtoolInitializations::Refresh(LPDISPATCH tool) {
  if (tool && m_pActiveBar) m_pActiveBar->RefreshTool(tool);
}

// Does no lookup of its own: the answer is -1 until InitViewInfo has filled the field's slot.
LONG CtoolInitializations::GetViewInfoToolId() {
  if (m_tbViewInfoField.IsEmpty()) return -1;
  return m_tbViewInfoField.GetLongProperty19();
}

// --- Groups that need the bar ---

BOOL CtoolInitializations::InitBandMenuBar() {
  // The slot is tested before the window, here and in the similar functions below, so a group once
  // filled still reports TRUE when there is no bar window. After a lookup the result is TRUE even
  // if nothing was found, so callers that need the item test the slot.
  if (!m_menuBar.IsEmpty()) return TRUE;
  if (!HasBarWindow()) return FALSE;
  LookUpBand({&m_menuBar, u"Menu Bar"});
  return TRUE;
}

BOOL CtoolInitializations::InitPicSpecificMenu() {
  if (!m_miPictureSpecific.IsEmpty()) return TRUE;
  if (!HasBarWindow()) return FALSE;
  LookUp({&m_miPictureSpecific, kPicSpecificMenuId});
  return TRUE;
}

BOOL CtoolInitializations::InitFullScreenMI() {
  if (!m_miVFullScreen.IsEmpty()) return TRUE;
  if (!HasBarWindow()) return FALSE;
  LookUp({&m_miVFullScreen, kFullScreenMenuItemId});
  return TRUE;
}

BOOL CtoolInitializations::InitFullScreenToolbar() {
  if (!m_tbFullScreen.IsEmpty()) return TRUE;
  if (!HasBarWindow()) return FALSE;
  LookUpBand({&m_tbFullScreen, u"tbFullScreen"});
  return TRUE;
}

BOOL CtoolInitializations::ScrollBarsToolInit() {
  if (!m_miVScrollBars.IsEmpty()) return TRUE;
  if (!HasBarWindow()) return FALSE;
  LookUp({&m_miVScrollBars, kScrollBarsMenuItemId});
  return TRUE;
}

BOOL CtoolInitializations::LockToolbarInit() {
  if (!m_miVLockToolbars.IsEmpty()) return TRUE;
  if (!HasBarWindow()) return FALSE;
  LookUp({&m_miVLockToolbars, kLockToolbarsMenuItemId});
  return TRUE;
}

BOOL CtoolInitializations::MeasReportToolInit() {
  if (!m_tbMRReportPages.IsEmpty()) return TRUE;
  if (!HasBarWindow()) return FALSE;
  LookUp({&m_tbMRReportPages, kReportPagesComboId});
  return TRUE;
}

// The three slots are looked up together. If one is missing from the layout, each further call
// looks up all three again and attaches the results anew, including those already held.
BOOL CtoolInitializations::AlarmRowToolInit() {
  if (AllFilled({&m_tbAlarmRow, &m_cbAlarmRow, &m_tbAck})) return TRUE;
  if (!HasBarWindow()) return FALSE;
  LookUpBand({&m_tbAlarmRow, u"tbAlarmRow"});
  LookUp({&m_cbAlarmRow, kAlarmRowComboId});
  LookUp({&m_tbAck, kAlarmRowAckId});
  return TRUE;
}

BOOL CtoolInitializations::InitListsToolMenus() {
  // The user activity log's menu is younger than the others; its tool does not decide whether to look up.
  if (AllFilled({&m_miEventList, &m_miAlarmListTemplate1, &m_miAlarmListTemplate2, &m_miBlockingList, &m_miTrends,
                 &m_miMeasReports}))
    return TRUE;
  if (!HasBarWindow()) return FALSE;
  // The ids do not follow one unbroken sequence: 35563 is not used here and the user activity log
  // has 35566, so each id is written out instead of being counted up from the first.
  const ToolSlot tools[] = {{&m_miEventList, 35559},         {&m_miAlarmListTemplate1, 35560},
                            {&m_miAlarmListTemplate2, 35561}, {&m_miBlockingList, 35562},
                            {&m_miUalList, 35566},            {&m_miTrends, 35564},
                            {&m_miMeasReports, 35565}};
  for (const ToolSlot& tool : tools) LookUp(tool);
  return TRUE;
}

// The captions are cleared only on the path that looks up. Once all nine slots are filled, a call
// returns early and leaves the pane texts alone; while one stays empty, each call with a bar
// window clears them again.
BOOL CtoolInitializations::StatusbarToolInit() {
  if (AllFilled({&m_sbStatusBar, &m_miVStatusBar, &m_sbStatusBarDExtended[0], &m_sbStatusBarDExtended[1],
                 &m_sbStatusBarDExtended[2], &m_sbStatusBarDExtended[3], &m_sbStatusBarLabelFreeText,
                 &m_sbStatusBarCustomizeModeTool, &m_sbStatusBarSessionExpiration}))
    return TRUE;
  if (!HasBarWindow()) return FALSE;
  LookUpBand({&m_sbStatusBar, u"sbStatusBar"});
  LookUp({&m_miVStatusBar, kStatusBarMenuItemId});
  for (int i = 0; i < 4; ++i) LookUp({&m_sbStatusBarDExtended[i], kExtendedPaneIds[i]});
  LookUp({&m_sbStatusBarLabelFreeText, kFreeTextPaneId});
  LookUp({&m_sbStatusBarCustomizeModeTool, kCustomizeModePaneId});
  LookUp({&m_sbStatusBarSessionExpiration, kSessionExpirationPaneId});
  // Texts of a previous session or customization must not show in a new layout.
  if (!m_sbStatusBarCustomizeModeTool.IsEmpty()) {
    m_sbStatusBarCustomizeModeTool.SetCaption(u"");
    Refresh(m_sbStatusBarCustomizeModeTool);
  }
  // The caption is read first so that an already empty pane is neither written nor redrawn.
  if (!m_sbStatusBarSessionExpiration.IsEmpty() && !m_sbStatusBarSessionExpiration.GetCaptionProperty().IsEmpty()) {
    m_sbStatusBarSessionExpiration.SetCaption(u"");
    Refresh(m_sbStatusBarSessionExpiration);
  }
  return TRUE;
}

// --- Groups that report what they found ---

BOOL CtoolInitializations::InitBlinkingTool() {
  if (m_tbBlinkingInfo.IsEmpty()) LookUp({&m_tbBlinkingInfo, kBlinkingInfoId});
  return !m_tbBlinkingInfo.IsEmpty();
}

BOOL CtoolInitializations::InitPicFilesToolbar() {
  if (m_tbPicFiles.IsEmpty()) LookUpBand({&m_tbPicFiles, u"tbPicFiles"});
  return !m_tbPicFiles.IsEmpty();
}

BOOL CtoolInitializations::InitZoomControl() {
  if (m_tbZoomControl.IsEmpty()) LookUpBand({&m_tbZoomControl, u"tbZoomControl"});
  return !m_tbZoomControl.IsEmpty();
}

BOOL CtoolInitializations::InitBusbarColoring() {
  if (m_tbBusbarColoring.IsEmpty()) LookUpBand({&m_tbBusbarColoring, u"tbBusbarColoring"});
  return !m_tbBusbarColoring.IsEmpty();
}

BOOL CtoolInitializations::InitViewInfo() {
  if (m_tbViewInfoField.IsEmpty()) LookUp({&m_tbViewInfoField, kViewInfoFieldToolId});
  if (m_tbViewInfo.IsEmpty()) LookUpBand({&m_tbViewInfo, u"tbViewInfo"});
  return AllFilled({&m_tbViewInfoField, &m_tbViewInfo});
}

BOOL CtoolInitializations::InitListsToolbars() {
  const BandSlot required[] = {{&m_tbAlarmList1Toolbar, u"tbAlarmList1Toolbar"},
                               {&m_tbAlarmList2Toolbar, u"tbAlarmList2Toolbar"},
                               {&m_tbBlockingListToolbar, u"tbBlockingListToolbar"},
                               {&m_tbEventListToolbar, u"tbEventListToolbar"},
                               {&m_tbTrendsToolbar, u"tbTrendsToolbar"},
                               {&m_tbTrendsToolbarGraphMode, u"tbTrendsToolbarGraphMode"},
                               {&m_tbTrendsToolbarTabularMode, u"tbTrendsToolbarTabularMode"},
                               {&m_tbMeasReportsToolbarGraphMode, u"tbMeasReportsToolbarGraphMode"},
                               {&m_tbMeasReportsToolbarTabularMode, u"tbMeasReportsToolbarTabularMode"},
                               {&m_tbMeasReportsToolbar, u"tbMeasReportsToolbar"}};
  // Run once before and once after the lookups: first to skip the work, then to report whether all
  // ten required toolbars are there.
  auto filled = [&] {
    return std::all_of(std::begin(required), std::end(required), [](const BandSlot& b) { return !b.slot->IsEmpty(); });
  };
  if (filled()) return TRUE;
  for (const BandSlot& band : required) {
    // Toolbars already held keep their reference; only the gaps are looked up.
    if (band.slot->IsEmpty()) LookUpBand(band);
  }
  // Older layouts have no user-activity-log toolbar: looked up, never required.
  if (m_tbUalListToolbar.IsEmpty()) LookUpBand({&m_tbUalListToolbar, u"tbUalListToolbar"});
  return filled();
}

// --- Flagged groups ---

BOOL CtoolInitializations::InitFlagged(COleDispatchDriver& slot, BOOL& available,
                                       const std::function<LPDISPATCH()>& lookUp, bool* justFound) {
  if (!available) return FALSE;
  if (!slot.IsEmpty()) return TRUE;
  slot.AttachDispatch(lookUp());
  if (slot.IsEmpty()) {
    available = FALSE;
    return FALSE;
  }
  if (justFound) *justFound = true;
  return TRUE;
}

BOOL CtoolInitializations::InitMainToolbar() {
  return InitFlagged(m_tbMain, m_bMainToolbarAvailable, [this] { return FindBand(u"tbMain"); });
}

BOOL CtoolInitializations::InitMenuToolbarItemBand() {
  return InitFlagged(m_miToolbars, m_bMenuToolbarItemBandAvailable, [this] { return FindBand(u"miToolbars"); });
}

BOOL CtoolInitializations::InitPicFilesComboBox() {
  bool found = false;
  const BOOL ok = InitFlagged(m_cmbProcessDisplays, m_bPicFilesComboBoxAvailable,
                              [this] { return FindToolById(kPicFilesComboId); }, &found);
  // `found` is true only in the call that fills the slot, so the property is checked once per
  // layout and a later change to it is not overwritten.
  if (found && m_cmbProcessDisplays.GetLongProperty106() != 1) m_cmbProcessDisplays.SetLongProperty106(1);
  return ok;
}

BOOL CtoolInitializations::InitListsBandMenus() {
  const BandSlot bands[] = {{&m_miAlarmListTemplate1Band, u"miAlarmListTemplate1"},
                            {&m_miAlarmListTemplate2Band, u"miAlarmListTemplate2"},
                            {&m_miEventListBand, u"miEventList"},
                            {&m_miBlockingListBand, u"miBlockingList"},
                            {&m_miUalListBand, u"miUalList"},
                            {&m_miTrendsBand, u"miTrends"},
                            {&m_miMeasReportsBand, u"miMeasReports"}};
  // The user activity log's band is looked up below but not tested here: once the other six are
  // held, an empty slot for it no longer causes lookups.
  if (AllFilled({&m_miAlarmListTemplate1Band, &m_miAlarmListTemplate2Band, &m_miEventListBand,
                 &m_miBlockingListBand, &m_miTrendsBand, &m_miMeasReportsBand}))
    return TRUE;
  for (const BandSlot& band : bands) {
    if (band.slot->IsEmpty()) LookUpBand(band);
  }
  return TRUE;
}

// --- Enabling ---

void CtoolInitializations::EnableTools(BOOL enable, LPDISPATCH tools, BOOL withSubBands, BOOL subBandEnable) {
  if (!tools) return;
  const CBarCollection list(tools);
  for (LONG i = 0, n = list.Count(); i < n; ++i) {
    CActBarTool tool(list.Item(i));
    if (tool.IsEmpty()) continue;
    // Both sides are reduced to true or false before comparing, because a BOOL may hold any
    // nonzero value for true; comparing -1 with 1 directly would cause a needless write.
    if ((tool.GetEnabled() != 0) != (enable != 0)) tool.SetEnabled(enable);
    if (!withSubBands) continue;
    const CString sub = tool.GetSubBand();
    if (!sub.IsEmpty()) EnableSubBandTools(sub, subBandEnable);
  }
}

void CtoolInitializations::EnableSubBandTools(const CString& bandName, BOOL enable) {
  // The list starts empty for each outer call, so it guards one tree of bands. EnableTools may
  // reach the same band through two tools; the second pass then finds the states already set.
  std::vector<CString> followed;
  EnableBandTools(bandName, enable, followed);
}

// Works depth first through the bands that the tools open, sharing `followed` by reference along
// the whole recursion. If band A opens B and B opens A, the second visit to A returns at once.
void CtoolInitializations::EnableBandTools(const CString& bandName, BOOL enable, std::vector<CString>& followed) {
  if (bandName.IsEmpty() || std::find(followed.begin(), followed.end(), bandName) != followed.end()) return;
  CActBarBand band(FindBand(bandName));
  if (band.IsEmpty()) return;
  // Popups that open each other must not make this recurse without end.
  followed.push_back(bandName);
  const COleDispatchDriver tools(band.GetTools());
  if (tools.IsEmpty()) return;
  const CBarCollection list(tools);
  for (LONG i = 0, n = list.Count(); i < n; ++i) {
    CActBarTool tool(list.Item(i));
    if (tool.IsEmpty()) continue;
    if ((tool.GetEnabled() != 0) != (enable != 0)) tool.SetEnabled(enable);
    const CString sub = tool.GetSubBand();
    if (!sub.IsEmpty()) EnableBandTools(sub, enable, followed);
  }
}

void CtoolInitializations::UpdateToolState(LPDISPATCH tool, int enabled, int visible) {
  if (!tool) return;
  CActBarTool driver;
  // FALSE keeps the driver from releasing the tool when it goes out of scope; the reference
  // belongs to the caller.
  driver.AttachDispatch(tool, FALSE);
  // Only a request to enable is checked against the commands. If the command cannot run, the
  // request turns into 0, so a tool that is enabled now gets disabled rather than left as it is.
  if (enabled == 1 && m_commandTable) {
    enabled = CommandToolEnabled(m_commandTable, driver.GetLongProperty19(), TRUE) ? 1 : 0;
  }
  if ((enabled == 1 || enabled == 0) && (driver.GetEnabled() != 0) != (enabled == 1)) driver.SetEnabled(enabled);
  if ((visible == 1 || visible == 0) && (driver.GetVisible() != 0) != (visible == 1)) driver.SetVisible(visible);
}

// --- Status bar ---

BOOL CtoolInitializations::SetStatusBarInfo() {
  CAppServices* app = GetAppServices();
  if (IsUserLoggedIn()) {
    CActBarTool session(GetTool(u"sbStatusBarSessionInfo"));
    if (!session.IsEmpty()) {
      session.SetCaption(app ? app->GetSessionInfoText() : CString());
      Refresh(session);
    }
  }
  CActBarTool version(GetTool(u"sbStatusBarVersionInfo"));
  if (version.IsEmpty()) return FALSE;
  CString text;
  CString values[CAppServices::kSysInfoValueCount];
  if (app && app->GetSysInfoValues(values)) {
    // The minor release gets a dot in front, the patch level is appended as it comes: "8", "1" and
    // "a" give "8.1a", and with an empty minor release "8a".
    text = values[kMajorRelease];
    if (!values[kMinorRelease].IsEmpty()) text += u"." + values[kMinorRelease];
    text += values[kPatchLevel];
  }
  version.SetCaption(text);
  Refresh(version);
  return TRUE;
}
