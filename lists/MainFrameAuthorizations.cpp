// CMainFrame: the rights-guarded tools of each view, which toolbars a view may customize and which it hides,
// and the customization of the bands users created. Every decision whether the user may do something is
// asked of the access-rights component; this unit decides what is asked about and applies the answer.

#include "frame/MainFrame.h"

#include "services/AppServices.h"
#include "commandbar/BarProps.h"
#include "commandbar/BarWalk.h"
#include "platform/com/OleDispatchException.h"
#include "platform/trace/Trace.h"
#include "protocol/BarIds.h"

namespace {

// Values of the alarm list template that select a tool and a toolbar row of their own. Another
// value, such as the -1 used when nothing is stored, matches neither and leaves the view-specific
// part undone.
constexpr int kAlarmTemplate1 = 1000;
constexpr int kAlarmTemplate2 = 1001;

// Rights-guarded tools of the views.
constexpr LONG kAlarmList1Export = 64021;
constexpr LONG kAlarmList2Export = 64024;
constexpr LONG kEventListExport = 64027;
constexpr LONG kBlockingListExport = 64030;
constexpr LONG kTrendsExport = 33028;
constexpr LONG kTrendsClearLog = 32937;
constexpr LONG kReportsExport = 60033;
constexpr LONG kUalExport = 7566;

}  // namespace

// ---- authorizations ----

void CMainFrame::AuthorizeViewTool(LONG toolId, BOOL loggedIn) {
  CActBarTool tool(GetToolById(toolId));
  // A tool that is not found is passed over without asking for its right, so the view functions
  // can call this for tools the bar does not hold.
  if (tool.IsEmpty()) return;
  // Stays FALSE without a login; the access-rights component is asked only for a logged-in user.
  BOOL enable = FALSE;
  if (loggedIn) {
    // Clearing the trends log has a check of its own that takes the tool object; the other tools
    // are judged by their id alone.
    enable = toolId == kTrendsClearLog ? GetAuthGroupHandle().CanEnableTrendsClearLog(tool)
                                       : GetAuthGroupHandle().CheckCanEnableToolById(toolId);
  }
  // The answer is applied in both directions, so a tool enabled earlier is disabled again once the
  // user logs out or lacks the right.
  m_actbarUtils.EnableActbarItem(static_cast<LPDISPATCH>(tool), enable, FALSE);
}

void CMainFrame::SetAlarmListTemp1Authorizations(BOOL loggedIn) {
  TRACE(u"CMainFrame::SetAlarmListTemp1Authorizations(...)\n");
  AuthorizeViewTool(kAlarmList1Export, loggedIn);
}

void CMainFrame::SetAlarmListTemp2Authorizations(BOOL loggedIn) {
  TRACE(u"CMainFrame::SetAlarmListTemp2Authorizations(...)\n");
  AuthorizeViewTool(kAlarmList2Export, loggedIn);
}

void CMainFrame::SetEventListAuthorizations(BOOL loggedIn) {
  TRACE(u"CMainFrame::SetEventListAuthorizations(...)\n");
  AuthorizeViewTool(kEventListExport, loggedIn);
}

void CMainFrame::SetBlockingListAuthorizations(BOOL loggedIn) {
  TRACE(u"CMainFrame::SetBlockingListAuthorizations(...)\n");
  AuthorizeViewTool(kBlockingListExport, loggedIn);
}

void CMainFrame::SetUalListAuthorizations(BOOL loggedIn) {
  TRACE(u"CMainFrame::SetUalListAuthorizations(...)\n");
  AuthorizeViewTool(kUalExport, loggedIn);
}

void CMainFrame::SetCommonTrendsAuthorizations(BOOL loggedIn) {
  TRACE(u"CMainFrame::SetCommonTrendsAuthorizations(...)\n");
  AuthorizeViewTool(kTrendsExport, loggedIn);
}

void CMainFrame::SetTrendsGraphicalModeAuthorizations(BOOL loggedIn) {
  TRACE(u"CMainFrame::SetTrendsGraphicalModeAuthorizations(...)\n");
  SetCommonTrendsAuthorizations(loggedIn);
}

void CMainFrame::SetTrendsTabularModeAuthorizations(BOOL loggedIn) {
  TRACE(u"CMainFrame::SetTrendsTabularModeAuthorizations(...)\n");
  SetCommonTrendsAuthorizations(loggedIn);
  // Clearing the log is offered in tabular mode only; graphical mode stops at the common trends
  // tools. UpdateAuthorizations makes the same distinction with mode 1.
  AuthorizeViewTool(kTrendsClearLog, loggedIn);
}

void CMainFrame::SetCommonMeasReportsAuthorizations(BOOL loggedIn) {
  TRACE(u"CMainFrame::SetCommonMeasReportsAuthorizations(...)\n");
  AuthorizeViewTool(kReportsExport, loggedIn);
}

void CMainFrame::SetMeasReportsTabularModeAuthorizations(BOOL loggedIn) {
  TRACE(u"CMainFrame::SetMeasReportsTabularModeAuthorizations(...)\n");
  SetCommonMeasReportsAuthorizations(loggedIn);
}

// This view and the custom display have no guarded tool in this unit, so their functions only
// trace.
void CMainFrame::SetProcessGraphicsAuthorizations(BOOL) { TRACE(u"CMainFrame::SetProcessGraphicsAuthorizations(...)\n"); }
void CMainFrame::SetCustomDisplayAuthorizations(BOOL) { TRACE(u"CMainFrame::SetCustomDisplayAuthorizations(...)\n"); }

void CMainFrame::UpdateAuthorizations(BOOL loggedIn, int viewKind, int variant) {
  TRACE(u"CMainFrame::UpdateAuthorizations(%d, %d, %d)\n", loggedIn, viewKind, variant);
  const CAppServices* app = GetAppServices();
  // A view kind of -1 asks for the stored view. Without application services it stays -1, which
  // reaches the default branch, so no view tool is touched.
  const int kind = viewKind == -1 ? (app ? app->m_viewKind : -1) : viewKind;
  // The tools follow whether a user is logged in now, whatever the caller was told.
  const BOOL now = IsUserLoggedIn();
  // The branches call AuthorizeViewTool directly instead of the view functions above, so a newly
  // guarded tool has to be added in both places. Example: kind 4 with variant -1 and a stored
  // trend mode of 1 authorizes the export and the clearing of the log; with a stored mode of 0
  // only the export.
  switch (kind) {
    case 1: {
      const int alarmTemplate = variant == -1 ? (app ? app->m_alarmListTemplate : -1) : variant;
      if (alarmTemplate == kAlarmTemplate1) AuthorizeViewTool(kAlarmList1Export, now);
      else if (alarmTemplate == kAlarmTemplate2) AuthorizeViewTool(kAlarmList2Export, now);
      break;
    }
    case 2: AuthorizeViewTool(kEventListExport, now); break;
    case 3: AuthorizeViewTool(kBlockingListExport, now); break;
    case 4: {
      const int mode = variant == -1 ? (app ? app->m_trendMode : -1) : variant;
      if (mode == 0 || mode == 1) AuthorizeViewTool(kTrendsExport, now);
      if (mode == 1) AuthorizeViewTool(kTrendsClearLog, now);
      break;
    }
    case 5: {
      const int mode = variant == -1 ? (app ? app->m_reportMode : -1) : variant;
      if (mode == 0 || mode == 1) AuthorizeViewTool(kReportsExport, now);
      break;
    }
    case 6: AuthorizeViewTool(kUalExport, now); break;
    default: break;
  }
  // Runs for every view kind, also for those whose branch above found no tool.
  CommonViewsAuthorizations(loggedIn);
}

// ---- toolbar accessibility ----

// How one view treats each of the thirteen view toolbars.
enum BandAccess : char { kOpen = 'O', kClosed = 'C', kHidden = 'H' };

// The access rule of one view: the function name written to the trace and its letters. The letters
// are read by toolbar position without a length check, so each row needs exactly as many as
// kViewToolbars has entries, and a new toolbar needs a letter in every row.
struct CMainFrame::ToolbarAccessRow {
  const char16_t* trace;
  // One letter per toolbar in the order of kViewToolbars: O open, C closed, H closed and hidden.
  const char* access;
};

namespace {

using ToolbarAccessRow = CMainFrame::ToolbarAccessRow;

// The view toolbars in the order every accessibility function treats them.
CActBarBand CtoolInitializations::*const kViewToolbars[] = {
    &CtoolInitializations::m_tbZoomControl,          &CtoolInitializations::m_tbBusbarColoring,
    &CtoolInitializations::m_tbAlarmList1Toolbar,    &CtoolInitializations::m_tbAlarmList2Toolbar,
    &CtoolInitializations::m_tbEventListToolbar,     &CtoolInitializations::m_tbBlockingListToolbar,
    &CtoolInitializations::m_tbUalListToolbar,       &CtoolInitializations::m_tbTrendsToolbar,
    &CtoolInitializations::m_tbTrendsToolbarGraphMode, &CtoolInitializations::m_tbTrendsToolbarTabularMode,
    &CtoolInitializations::m_tbMeasReportsToolbar,   &CtoolInitializations::m_tbMeasReportsToolbarGraphMode,
    &CtoolInitializations::m_tbMeasReportsToolbarTabularMode,
};

//                                                                              zbAAEBUTTtRRr
const ToolbarAccessRow kProcessGraphics = {u"SetProcessGraphicsToolbarAccessibility", "OOHHHHCHHHCCC"};
// Read by position: the third letter O opens the first alarm list's toolbar, the seventh letter C
// closes the UAL list's toolbar without hiding it, and the last three do the same for the report
// toolbars. The remaining toolbars are closed and hidden.
const ToolbarAccessRow kAlarmList1 = {u"SetAlarmListTemp1ToolbarAccessibility", "HHOHHHCHHHCCC"};
const ToolbarAccessRow kAlarmList2 = {u"SetAlarmListTemp2ToolbarAccessibility", "HHHOHHCHHHCCC"};
const ToolbarAccessRow kEventList = {u"SetEventListToolbarAccessibility", "HHHHOHCHHHCCC"};
const ToolbarAccessRow kBlockingList = {u"SetBlockingListToolbarAccessibility", "HHHHHOCHHHCCC"};
const ToolbarAccessRow kUalList = {u"SetUalListToolbarAccessibility", "HHHHHHOHHHCCC"};
// Both trends rows open the common trends toolbar, the eighth letter; the ninth and tenth swap
// between O and H, so changing the mode hides the toolbar of the other mode.
const ToolbarAccessRow kTrendsGraphical = {u"SetTrendsGraphicalModeToolbarAccessibility", "HHHHHHCOOHCCC"};
const ToolbarAccessRow kTrendsTabular = {u"SetTrendsTabularModeToolbarAccessibility", "HHHHHHCOHOCCC"};
// The two report rows differ from the trends rows here: the toolbar of the other report mode is C,
// so it is closed but its visibility is left alone.
const ToolbarAccessRow kReportsGraphical = {u"SetReportsGraphicalModeToolbarAccessibility", "HHHHHHCCCHOOC"};
const ToolbarAccessRow kReportsTabular = {u"SetReportsTabularModeToolbarAccessibility", "HHHHHHCCCHOCO"};
const ToolbarAccessRow kCustomDisplay = {u"SetCustomDisplayToolbarAccessibility", "HHHHHHCCCHCCC"};

}  // namespace

void CMainFrame::ApplyToolbarAccessibility(const ToolbarAccessRow& row) {
  TRACE(u"CMainFrame::%s()\n", CString(row.trace));
  // The loop below works on the band members of m_toolInitializations, so these calls stay ahead
  // of it. A member still empty afterwards is skipped.
  m_toolInitializations.InitListsToolbars();
  m_toolInitializations.InitZoomControl();
  m_toolInitializations.InitBusbarColoring();
  m_toolInitializations.LockToolbarInit();
  int index = 0;
  for (CActBarBand CtoolInitializations::*member : kViewToolbars) {
    // The index advances before the test for an empty band; otherwise one missing toolbar would
    // shift the letters of all toolbars after it.
    const char access = row.access[index++];
    CActBarBand& band = m_toolInitializations.*member;
    if (band.IsEmpty()) continue;
    const BOOL open = access == kOpen;
    // Caught per band, so a dispatch error costs only the remaining steps of this band and the
    // following toolbars still get their access.
    try {
      m_actbarUtils.SetToolbarBandFlag20(open, band);
      m_actbarUtils.SetBandFlag40(open, band);
      // Visibility is only ever taken away here: O does not show a band that is hidden, and C
      // leaves it as it stands.
      if (access == kHidden) barprops::ShowBand(band, FALSE);
    } catch (const COleException&) {
      TRACE(u"CMainFrame::%s(), a band FAILED\n", CString(row.trace));
    }
  }
}

void CMainFrame::SetProcessGraphicsToolbarAccessibility() { ApplyToolbarAccessibility(kProcessGraphics); }
void CMainFrame::SetAlarmListTemp1ToolbarAccessibility() { ApplyToolbarAccessibility(kAlarmList1); }
void CMainFrame::SetAlarmListTemp2ToolbarAccessibility() { ApplyToolbarAccessibility(kAlarmList2); }
void CMainFrame::SetEventListToolbarAccessibility() { ApplyToolbarAccessibility(kEventList); }
void CMainFrame::SetBlockingListToolbarAccessibility() { ApplyToolbarAccessibility(kBlockingList); }
void CMainFrame::SetUalListToolbarAccessibility() { ApplyToolbarAccessibility(kUalList); }
void CMainFrame::SetTrendsGraphicalModeToolbarAccessibility() { ApplyToolbarAccessibility(kTrendsGraphical); }
void CMainFrame::SetTrendsTabularModeToolbarAccessibility() { ApplyToolbarAccessibility(kTrendsTabular); }
void CMainFrame::SetReportsGraphicalModeToolbarAccessibility() { ApplyToolbarAccessibility(kReportsGraphical); }
void CMainFrame::SetReportsTabularModeToolbarAccessibility() { ApplyToolbarAccessibility(kReportsTabular); }
void CMainFrame::SetCustomDisplayToolbarAccessibility() { ApplyToolbarAccessibility(kCustomDisplay); }

BOOL CMainFrame::UpdateToolbarsAccessibility(int viewKind, int variant) {
  TRACE(u"CMainFrame::UpdateToolbarsAccessibility(%d, %d)\n", viewKind, variant);
  const CAppServices* app = GetAppServices();
  const int kind = viewKind == -1 ? (app ? app->m_viewKind : -1) : viewKind;
  const BOOL customize = GetAuthGroupHandle().CanEnableToolbarCustomize();
  // The bar-wide opening comes before the view's row, which then closes single toolbars again.
  // Done after the switch, it would override those closed toolbars.
  if (customize) {
    m_actbarUtils.EnableToolbarsFlag40(TRUE);
    m_actbarUtils.SwitchToolbarsDocking(TRUE);
  }
  // A variant of -1 stands for the stored value. With a stored trend mode of 1, variant -1 gives
  // the tabular row, while variant 0 gives the graphical row whatever is stored.
  auto stored = [&](int kept) { return variant == -1 ? kept : variant; };
  switch (kind) {
    case 0: SetProcessGraphicsToolbarAccessibility(); break;
    case 1: {
      const int alarmTemplate = stored(app ? app->m_alarmListTemplate : -1);
      if (alarmTemplate == kAlarmTemplate1) SetAlarmListTemp1ToolbarAccessibility();
      else if (alarmTemplate == kAlarmTemplate2) SetAlarmListTemp2ToolbarAccessibility();
      break;
    }
    case 2: SetEventListToolbarAccessibility(); break;
    case 3: SetBlockingListToolbarAccessibility(); break;
    case 4: {
      const int mode = stored(app ? app->m_trendMode : -1);
      if (mode == 0) SetTrendsGraphicalModeToolbarAccessibility();
      else if (mode == 1) SetTrendsTabularModeToolbarAccessibility();
      break;
    }
    case 5: {
      const int mode = stored(app ? app->m_reportMode : -1);
      if (mode == 0) SetReportsGraphicalModeToolbarAccessibility();
      else if (mode == 1) SetReportsTabularModeToolbarAccessibility();
      break;
    }
    case 6: SetUalListToolbarAccessibility(); break;
    default:
      // Kinds from 8 upwards share the custom display row. Kind 7 and negative kinds get no row,
      // but the steps before and after the switch still apply to them.
      if (kind >= 8) SetCustomDisplayToolbarAccessibility();
      break;
  }
  // Without the right every toolbar ends closed, the view's own ones included.
  if (!customize) {
    m_actbarUtils.EnableToolbarsFlag40(FALSE);
    m_actbarUtils.SwitchToolbarsDocking(FALSE);
  }
  // Comes last because the bands users created have no letter in the rows and are decided by
  // further rights. FALSE lets it open them as well as close them.
  CheckSystemAndApplicationAccessibility(FALSE);
  return customize;
}

// ---- the bands users created ----

void CMainFrame::CheckSystemAndApplicationAccessibility(BOOL restrictOnly) {
  // With restrictOnly, rights are only taken away: a band the user may customize keeps its present
  // state. Without it, the flag of each user-created popup or toolbar is set to match the rights.
  TRACE(u"CMainFrame::CheckSystemAndApplicationAccessibility(%d)\n", restrictOnly);
  CAuthGroupHandle& rights = GetAuthGroupHandle();
  // The rights are asked once before the walk, so all bands are judged by the same answers.
  const BOOL menuCustomize = rights.CanEnableMenuCustomize();
  const BOOL toolbarCustomize = rights.CanEnableToolbarCustomize();
  CString group;
  int current = 0, required = 0;
  const BOOL projectLayout = rights.CanEnablePrjLayoutSetting(group, current, required);
  const BOOL applicationLayout = rights.CanEnableAplUserLayoutSetting(group, current, required);
  if (!HasBarWindow()) return;
  barwalk::Bands(GetActBarPtr(), [&](CActBarBand& band) {
    try {
      // Only bands with a custom-created name are handled; the others leave here unchanged.
      if (m_actbarUtils.GetBandCustomCreatedName(band).IsEmpty()) return false;
      // A stored visibility of 1 puts the band under the project layout right, any other value
      // under the application layout right.
      const BOOL layoutRight = GetStoredVisibility(band, FALSE) == 1 ? projectLayout : applicationLayout;
      const LONG type = band.GetBandType();
      if (type == barctl::kBandPopupType) {
        // Both rights are needed. A popup with stored visibility 1 is closed for a user who may
        // customize menus and set the application layout but not the project layout.
        if (menuCustomize && layoutRight) {
          if (!restrictOnly) m_actbarUtils.SetToolbarBandFlag20(TRUE, band);
        } else {
          m_actbarUtils.SetToolbarBandFlag20(FALSE, band);
        }
      } else if (type == barctl::kBandToolbar) {
        const BOOL allowed = toolbarCustomize && layoutRight;
        // Leaves before the mark is touched too, so past this point a restricting call can only
        // close the toolbar and set the mark to 0.
        if (allowed && restrictOnly) return false;
        m_actbarUtils.SetToolbarBandFlag20(allowed, band);
        const LONG mark = allowed ? 1 : 0;
        // Read first and written only on a difference, so repeated checks with unchanged rights do
        // not set the property again.
        if (barprops::GetLong(band, barctl::kBandProperty75) != mark) {
          barprops::SetLong(band, barctl::kBandProperty75, mark);
        }
      }
    } catch (const COleException&) {
      TRACE(u"CMainFrame::CheckSystemAndApplicationAccessibility(...), a band FAILED\n");
    }
    // Every path gives the walk the same answer, also for a band that was skipped or failed, so
    // one band's outcome does not affect the others.
    return false;
  });
}
