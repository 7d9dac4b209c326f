/*
 * Ties command ids to the main frame's handlers in one constant table and answers questions about
 * a command from it. A lookup by id goes through Find, which yields the first row that claims the
 * id. The row's predicates then give the enabled and checked state, asked of the live frame, and
 * Route turns a command message into a tool update, a note of the target or a call of the handler.
 * No state is cached, so an answer follows the frame's history and full-screen flag at the moment
 * of asking. A new command needs a row; the measurement report, trend and list rows are expanded
 * from macros.
 */
#include "frame/FrameCommandTable.h"

#include "protocol/CommandIds.h"
#include "protocol/MeasReportCommandIds.h"
#include "frame/MainFrame.h"
#include "platform/ui/CmdUI.h"

namespace {

// Commands that no fixed rule covers: any logged-in user who has a level in the general group.
constexpr const char16_t* kGeneral = u"GENERAL";

// Positions count from 0, so there is something to go back to from position 1 on. With three
// entries, position 0 gives FALSE and position 2 gives TRUE.
BOOL CanGoBack(CMainFrame& frame) {
  const CViewHistory& history = frame.GetViewHistory();
  // The count is tested first, so an empty history answers FALSE whatever position it reports.
  return history.GetCount() > 0 && history.GetCurrentPosition() > 0;
}

// The counterpart of CanGoBack: the last entry sits at count - 1, and only a position below it has
// a next entry. With three entries, position 1 is below 2 and gives TRUE, position 2 gives FALSE.
// A history of one entry allows neither direction.
BOOL CanGoForward(CMainFrame& frame) {
  const CViewHistory& history = frame.GetViewHistory();
  // The count test also keeps count - 1 from being evaluated for an empty history.
  return history.GetCount() > 0 && history.GetCurrentPosition() < history.GetCount() - 1;
}

// The check mark of the full screen toggle. The separate on and off commands have no predicate and
// so stay unchecked. The comparison turns any non-zero flag into 1.
BOOL IsFullScreen(CMainFrame& frame) { return frame.m_bFullScreen != 0; }

// One table entry: the ids and names other code may read, and the behaviour that stays private to
// this source. It is a plain aggregate, so the order of the fields must match the braces of the
// rows and of the row macros. The predicates receive the frame as an argument because the table is
// constant and knows no frame.
struct FrameCommand {
  // The part that Rows copies out and FindRow points into.
  CommandRow row;
  // Must be set in each row, as Route calls it without a null test. It takes no arguments, so a
  // handler shared by a menu item and its toolbar twin, or by two rows of a list command, is not
  // told which id was used.
  void (CMainFrame::*handler)();
  // Runs at each query, possibly often while the bar is updated, so it should be quick and leave
  // the frame unchanged.
  BOOL (*enabled)(CMainFrame&);  // null: always enabled
  // Independent of the enabled state: a command can be checked and disabled at once.
  BOOL (*checked)(CMainFrame&);  // null: never checked
};

// clang-format off
const FrameCommand kCommands[] = {
    {{cmd::kLogin, 0, u"OnMainLogin", kGeneral, 0}, &CMainFrame::OnMainLogin, nullptr, nullptr},
    {{cmd::kBackMenuItem, cmd::kBackToolbarTool, u"OnMainBack", kGeneral, 0}, &CMainFrame::OnMainBack, &CanGoBack,
     nullptr},
    {{cmd::kForwardMenuItem, cmd::kForwardToolbarTool, u"OnMainForward", kGeneral, 0}, &CMainFrame::OnMainForward,
     &CanGoForward, nullptr},
    {{cmd::kIniOptions, 0, u"DoIniStuffOptionsCallback", kGeneral, 0},
     &CMainFrame::DoIniStuffOptionsCallback, nullptr, nullptr},
    {{cmd::kAlarmListTemplate1, cmd::kAlarmListTemplate1Tool, u"OnRalarmlistAlarmlisttemplate1", kGeneral, 0},
     &CMainFrame::OnRalarmlistAlarmlisttemplate1, nullptr, nullptr},
    {{cmd::kAlarmListTemplate2, cmd::kAlarmListTemplate2Tool, u"OnRalarmlistAlarmlisttemplate2", kGeneral, 0},
     &CMainFrame::OnRalarmlistAlarmlisttemplate2, nullptr, nullptr},
    {{cmd::kEventList, cmd::kEventListTool, u"OnReportsEventlist", kGeneral, 0}, &CMainFrame::OnReportsEventlist,
     nullptr, nullptr},
    {{cmd::kBlockingList, 0, u"OnReportsBlockinglist", kGeneral, 0}, &CMainFrame::OnReportsBlockinglist, nullptr,
     nullptr},
    {{cmd::kUalList, 0, u"OnReportsUallist", kGeneral, 0}, &CMainFrame::OnReportsUallist, nullptr, nullptr},
    {{cmd::kTrends, 0, u"OnReportsTrends", kGeneral, 0}, &CMainFrame::OnReportsTrends, nullptr, nullptr},
    {{cmd::kMeasurementReports, 0, u"OnReportsMeasurementReports", kGeneral, 0},
     &CMainFrame::OnReportsMeasurementReports, nullptr, nullptr},
    {{cmd::kStartupViewFromIniFile, 0, u"SetStartupViewFromIniFile", kGeneral, 0},
     &CMainFrame::SetStartupViewFromIniFile, nullptr, nullptr},
    {{cmd::kToolDisturbanceRecorder, 0, u"OnDisturbancerecordertoolsDr", kGeneral, 0}, &CMainFrame::OnDisturbancerecordertoolsDr, nullptr, nullptr},
    {{cmd::kToolHvCollection, 0, u"OnDisturbancerecordertoolsHv", kGeneral, 0}, &CMainFrame::OnDisturbancerecordertoolsHv, nullptr, nullptr},
    {{cmd::kToolToolManager, 0, u"OnSystemtoolsToolmanager", kGeneral, 0}, &CMainFrame::OnSystemtoolsToolmanager, nullptr, nullptr},
    {{cmd::kToolCalendar, 0, u"OnToolsCalendar", kGeneral, 0}, &CMainFrame::OnToolsCalendar, nullptr, nullptr},
    {{cmd::kToolSequencer, 0, u"OnToolsSequencer", kGeneral, 0}, &CMainFrame::OnToolsSequencer, nullptr, nullptr},
    {{cmd::kToolSupervisionLog, 0, u"OnToolsSupervisionlog", kGeneral, 0}, &CMainFrame::OnToolsSupervisionlog, nullptr, nullptr},
    {{cmd::kToolUserManagement, 0, u"OnToolsUsermanagement", kGeneral, 0}, &CMainFrame::OnToolsUsermanagement, nullptr, nullptr},
    {{cmd::kToolProcessGraphicsEditor, 0, u"OnSystemtoolsProcessgraphicseditor", kGeneral, 0}, &CMainFrame::OnSystemtoolsProcessgraphicseditor, nullptr, nullptr},
    {{cmd::kToolControlPanel, 0, u"OnKelvaneControlPanel", kGeneral, 0}, &CMainFrame::OnKelvaneControlPanel, nullptr, nullptr},
    {{cmd::kToolSystemConsole, 0, u"OnKelvaneSystemConsole", kGeneral, 0}, &CMainFrame::OnKelvaneSystemConsole, nullptr, nullptr},
    {{cmd::kToolAreaOfResponsibility, 0, u"OnSystemtoolsAOR", kGeneral, 0}, &CMainFrame::OnSystemtoolsAOR, nullptr, nullptr},
    {{cmd::kToolWebDataLoader, 0, u"OnSystemtoolsTWEX", kGeneral, 0}, &CMainFrame::OnSystemtoolsTWEX, nullptr, nullptr},
    {{cmd::kToolNetworkEditor, 0, u"OnToolsBriskQuellix", kGeneral, 0}, &CMainFrame::OnToolsBriskQuellix, nullptr, nullptr},
    {{cmd::kToolLumenNetwork, 0, u"OnToolsLumenNetwork", kGeneral, 0}, &CMainFrame::OnToolsLumenNetwork, nullptr, nullptr},
    {{cmd::kToolLumenWorkstation, 0, u"OnToolsLumenws", kGeneral, 0}, &CMainFrame::OnToolsLumenws, nullptr, nullptr},
    {{cmd::kAudioAlarmAck, 0, u"OnAudioAlarmAck", kGeneral, 0}, &CMainFrame::OnAudioAlarmAck, nullptr, nullptr},
    {{cmd::kAlarmRowAck, 0, u"OnAlarmRowBtnAcked", kGeneral, 0}, &CMainFrame::OnAlarmRowBtnAcked, nullptr, nullptr},
    {{cmd::kAlarmRowHelp, 0, u"OnAlarmRowHelpBtnPushed", kGeneral, 0}, &CMainFrame::OnAlarmRowHelpBtnPushed, nullptr,
     nullptr},
    {{cmd::kCurrentMenuItem, cmd::kCurrentToolbarTool, u"OnMainCurrent", kGeneral, 0}, &CMainFrame::OnMainCurrent,
     nullptr, nullptr},
    {{cmd::kOpenMenuItem, cmd::kOpenToolbarTool, u"OnMainFileOpen", kGeneral, 0}, &CMainFrame::OnMainFileOpen,
     nullptr, nullptr},
    {{cmd::kNewWindowTool, 0, u"OnMainNewwindow", kGeneral, 0}, &CMainFrame::OnMainNewwindow, nullptr, nullptr},
    {{cmd::kSaveMenuItem, cmd::kSaveToolbarTool, u"OnMainSave", kGeneral, 0}, &CMainFrame::OnMainSave, nullptr,
     nullptr},
    {{cmd::kFindMenuItem, cmd::kFindToolbarTool, u"OnMainFind", kGeneral, 0}, &CMainFrame::OnMainFind, nullptr,
     nullptr},
    {{cmd::kCopyMenuItem, cmd::kCopyToolbarTool, u"OnCopyToClipboard", kGeneral, 0}, &CMainFrame::OnCopyToClipboard,
     nullptr, nullptr},
    {{cmd::kSelectAllMenuItem, 0, u"OnMainSelectAll", kGeneral, 0}, &CMainFrame::OnMainSelectAll, nullptr, nullptr},
    {{cmd::kPrintMenuItem, cmd::kPrintToolbarTool, u"OnMainPrint", kGeneral, 0}, &CMainFrame::OnMainPrint, nullptr,
     nullptr},
    {{cmd::kExitMenuItem, 0, u"OnMainExit", kGeneral, 0}, &CMainFrame::OnMainExit, nullptr, nullptr},
    {{cmd::kAppExit, 0, u"OnAppExit", kGeneral, 0}, &CMainFrame::OnAppExit, nullptr, nullptr},
    {{cmd::kFullScreenClose, 0, u"OnFullscreenClose", kGeneral, 0}, &CMainFrame::OnFullscreenClose, nullptr,
     nullptr},
    {{cmd::kResetLayout, 0, u"OnToolsReset", kGeneral, 0}, &CMainFrame::OnToolsReset, nullptr, nullptr},
    {{cmd::kResetIcons, 0, u"OnViewResetIcons", kGeneral, 0}, &CMainFrame::OnViewResetIcons, nullptr, nullptr},
    {{cmd::kResetLocalizations, 0, u"OnResetLocalizations", kGeneral, 0}, &CMainFrame::OnResetLocalizations, nullptr,
     nullptr},
    {{cmd::kResetToolbarPositions, 0, u"OnResetSetToolbarsFromDefaultLayout", kGeneral, 0},
     &CMainFrame::OnResetSetToolbarsFromDefaultLayout, nullptr, nullptr},
    {{cmd::kRefreshPicturesToolbar, 0, u"RefreshApplicationPicturesToolbar", kGeneral, 0},
     &CMainFrame::RefreshApplicationPicturesToolbar, nullptr, nullptr},
    // The View menu on the process display.
    {{cmd::kViewZoomIn, cmd::kViewZoomInTool, u"OnViewZoomIn", kGeneral, 0}, &CMainFrame::OnViewZoomIn, nullptr, nullptr},
    {{cmd::kViewZoomOut, cmd::kViewZoomOutTool, u"OnViewZoomOut", kGeneral, 0}, &CMainFrame::OnViewZoomOut, nullptr,
     nullptr},
    {{cmd::kViewZoomReset, cmd::kViewZoomResetTool, u"OnViewZoomReset", kGeneral, 0}, &CMainFrame::OnViewZoomReset,
     nullptr, nullptr},
    {{cmd::kViewPreviousZoom, cmd::kViewPreviousZoomTool, u"OnViewPreviousZoom", kGeneral, 0},
     &CMainFrame::OnViewPreviousZoom, nullptr, nullptr},
    {{cmd::kViewZoomToSelection, cmd::kViewZoomToSelectionTool, u"OnViewZoomToSelection", kGeneral, 0},
     &CMainFrame::OnViewZoomToSelection, nullptr, nullptr},
    {{cmd::kViewMousePanning, cmd::kViewMousePanningTool, u"OnViewMousePanning", kGeneral, 0},
     &CMainFrame::OnViewMousePanning, nullptr, nullptr},
    {{cmd::kViewSelectSelection, cmd::kViewSelectSelectionTool, u"OnViewSelectSelection", kGeneral, 0},
     &CMainFrame::OnViewSelectSelection, nullptr, nullptr},
    {{cmd::kViewPan, cmd::kViewPanTool, u"OnViewPan", kGeneral, 0}, &CMainFrame::OnViewPan, nullptr, nullptr},
    {{cmd::kViewStepLeft, 0, u"OnViewStepLeft", kGeneral, 0}, &CMainFrame::OnViewStepLeft, nullptr, nullptr},
    {{cmd::kViewStepRight, 0, u"OnViewStepRight", kGeneral, 0}, &CMainFrame::OnViewStepRight, nullptr, nullptr},
    {{cmd::kViewStepUp, 0, u"OnViewStepUp", kGeneral, 0}, &CMainFrame::OnViewStepUp, nullptr, nullptr},
    {{cmd::kViewStepDown, 0, u"OnViewStepDown", kGeneral, 0}, &CMainFrame::OnViewStepDown, nullptr, nullptr},
    {{cmd::kViewZoomFind, 0, u"OnViewZoomFind", kGeneral, 0}, &CMainFrame::OnViewZoomFind, nullptr, nullptr},
    {{cmd::kViewSaveResetZoom, cmd::kViewSaveResetZoomTool, u"OnViewSaveResetZoom", kGeneral, 0},
     &CMainFrame::OnViewSaveResetZoom, nullptr, nullptr},
    {{cmd::kViewScrollBars, 0, u"OnViewScrollBars", kGeneral, 0}, &CMainFrame::OnViewScrollBars, nullptr, nullptr},
    {{cmd::kViewNoteMarkerSymbol1, 0, u"OnViewNoteMarkerSymbol1", kGeneral, 0}, &CMainFrame::OnViewNoteMarkerSymbol1,
     nullptr, nullptr},
    {{cmd::kViewNoteMarkerSymbol2, 0, u"OnViewNoteMarkerSymbol2", kGeneral, 0}, &CMainFrame::OnViewNoteMarkerSymbol2,
     nullptr, nullptr},
    {{cmd::kViewNoteMarkerSymbol3, 0, u"OnViewNoteMarkerSymbol3", kGeneral, 0}, &CMainFrame::OnViewNoteMarkerSymbol3,
     nullptr, nullptr},
    {{cmd::kViewNoteMarkerSymbol4, 0, u"OnViewNoteMarkerSymbol4", kGeneral, 0}, &CMainFrame::OnViewNoteMarkerSymbol4,
     nullptr, nullptr},
    {{cmd::kViewNoteMarkerSymbol5, 0, u"OnViewNoteMarkerSymbol5", kGeneral, 0}, &CMainFrame::OnViewNoteMarkerSymbol5,
     nullptr, nullptr},
    // Full screen, the bars and the layout.
    {{cmd::kViewFullScreen, 0, u"OnViewFullScreen", kGeneral, 0}, &CMainFrame::OnViewFullScreen, nullptr,
     &IsFullScreen},
    {{cmd::kViewFullScreenOn, 0, u"OnViewFullScreenOn", kGeneral, 0}, &CMainFrame::OnViewFullScreenOn, nullptr,
     nullptr},
    {{cmd::kViewFullScreenOff, 0, u"OnViewFullScreenOff", kGeneral, 0}, &CMainFrame::OnViewFullScreenOff, nullptr,
     nullptr},
    {{cmd::kViewStatusBar, 0, u"OnViewStatusBar", kGeneral, 0}, &CMainFrame::OnViewStatusBar, nullptr, nullptr},
    {{cmd::kViewLockToolbars, 0, u"OnViewLockToolbars", kGeneral, 0}, &CMainFrame::OnViewLockToolbars, nullptr,
     nullptr},
    {{cmd::kToolsSaveLayout, 0, u"OnToolsSaveLayout", kGeneral, 0}, &CMainFrame::OnToolsSaveLayout, nullptr, nullptr},
    // Settings, Tools and Help, the busbar colouring toolbar.
    {{cmd::kToolsOptions, 0, u"OnToolsOptions", kGeneral, 0}, &CMainFrame::OnToolsOptions, nullptr, nullptr},
    {{cmd::kOpenColorSettingTool, 0, u"OnSystemtoolsColorSettingTool", kGeneral, 0},
     &CMainFrame::OnSystemtoolsColorSettingTool, nullptr, nullptr},
    {{cmd::kCFLSettings, cmd::kCFLSettingsTool, u"OnCFLSettings", kGeneral, 0}, &CMainFrame::OnCFLSettings, nullptr,
     nullptr},
    {{cmd::kToolsChangeMenuFont, 0, u"OnToolsChangeMenuFont", kGeneral, 0}, &CMainFrame::OnToolsChangeMenuFont,
     nullptr, nullptr},
    {{cmd::kToolsChangePassword, 0, u"OnToolsChangePassword", kGeneral, 0}, &CMainFrame::OnToolsChangePassword,
     nullptr, nullptr},
    {{cmd::kToolsCustomize, 0, u"OnToolsCustomize", kGeneral, 0}, &CMainFrame::OnToolsCustomize, nullptr, nullptr},
    {{cmd::kConfigurePGShortcuts, 0, u"OnConfigurePGShortcuts", kGeneral, 0}, &CMainFrame::OnConfigurePGShortcuts,
     nullptr, nullptr},
    {{cmd::kBusbarStartStopToggle, 0, u"OnBusbarStartStopToggle", kGeneral, 0}, &CMainFrame::OnBusbarStartStopToggle,
     nullptr, nullptr},
    {{cmd::kBusbarToolbarStart, 0, u"OnBusbarToolbarStart", kGeneral, 0}, &CMainFrame::OnBusbarToolbarStart, nullptr,
     nullptr},
    {{cmd::kBusbarToolbarStop, 0, u"OnBusbarToolbarStop", kGeneral, 0}, &CMainFrame::OnBusbarToolbarStop, nullptr,
     nullptr},
    {{cmd::kBusbarToolbarIndicateLoops, 0, u"OnBusbarToolbarIndicateLoops", kGeneral, 0},
     &CMainFrame::OnBusbarToolbarIndicateLoops, nullptr, nullptr},
    {{cmd::kBusbarToolbarSettings, 0, u"OnBusbarToolbarSettings", kGeneral, 0}, &CMainFrame::OnBusbarToolbarSettings,
     nullptr, nullptr},
    {{cmd::kSystemtoolsBusbarcoloring, 0, u"OnSystemtoolsBusbarcoloring", kGeneral, 0},
     &CMainFrame::OnSystemtoolsBusbarcoloring, nullptr, nullptr},
    // The measurement-report view.
#define CORVANE_MEAS_REPORT_ROW(handler, id, twin) {{id, twin, u## #handler, kGeneral, 0}, &CMainFrame::handler, nullptr, nullptr},
    CORVANE_MEAS_REPORT_COMMANDS(CORVANE_MEAS_REPORT_ROW)
#undef CORVANE_MEAS_REPORT_ROW
    {{cmd::kHelpAbout, 0, u"OnHelpAbout", kGeneral, 0}, &CMainFrame::OnHelpAbout, nullptr, nullptr},
    {{cmd::kHelpManual, cmd::kHelpManualTool, u"OnHelpManual", kGeneral, 0}, &CMainFrame::OnHelpManual, nullptr,
     nullptr},
#define CORVANE_TREND_COMMAND_ROW(handler, id, twin) \
    {{id, twin, u"" #handler, kGeneral, 0}, &CMainFrame::handler, nullptr, nullptr},
    CORVANE_TREND_COMMANDS(CORVANE_TREND_COMMAND_ROW)
#undef CORVANE_TREND_COMMAND_ROW
#define CORVANE_LIST_COMMAND_ROWS(handler, list, kind, dispid, extra, id1, twin1, id2, twin2)           \
    {{id1, twin1, u"" #handler, kGeneral, 0}, &CMainFrame::handler, nullptr, nullptr},                  \
    {{id2, twin2, u"" #handler, kGeneral, 0}, &CMainFrame::handler, nullptr, nullptr},
    CORVANE_LIST_COMMANDS(CORVANE_LIST_COMMAND_ROWS)
#undef CORVANE_LIST_COMMAND_ROWS
};
// clang-format on

const FrameCommand* Find(UINT id) {
  // Table order matters here: if two rows claimed the same id, the later one would never be
  // reached. The scan is linear, and a request such as a tool update repeats it for each question
  // it asks.
  for (const FrameCommand& command : kCommands) {
    // The pointer leads into the static table, so it stays valid after the return and must not be
    // freed.
    if (command.row.Has(id)) return &command;
  }
  // Null is the ordinary answer for a foreign id, and each caller tests for it before it touches a
  // row.
  return nullptr;
}

}  // namespace

// Builds a new vector of copies on each call, so a caller may sort or change the result without
// touching the table. A caller that needs a single row is better served by FindRow.
std::vector<CommandRow> CFrameCommandTable::Rows() {
  std::vector<CommandRow> rows;
  // A handler without (further) ids has a row without an id: no command of the table.
  for (const FrameCommand& command : kCommands) {
    // Only the first id decides. A row whose first id is 0 is left out even if its second id is
    // set, although Find still looks at that row.
    if (command.row.id != 0) rows.push_back(command.row);
  }
  // The rows keep the order of the table, and a handler with two usable rows appears twice.
  return rows;
}

// Gives access to the row alone; handler and predicates stay hidden. The result points into the
// static table, so the caller neither owns it nor has to copy it.
const CommandRow* CFrameCommandTable::FindRow(UINT id) {
  const FrameCommand* command = Find(id);
  // An unknown id gives null, which the caller has to test for.
  return command ? &command->row : nullptr;
}

// Answers from the command's own predicate alone. The group named in the row is not looked at
// here, so user rights are no part of this answer.
BOOL CFrameCommandTable::IsCommandEnabled(UINT id) const {
  const FrameCommand* command = Find(id);
  // An id without a row has no handler that Route could call, so it counts as disabled.
  if (!command) return FALSE;
  // A missing predicate means enabled. Back and Forward are the rows that carry one: Back at
  // position 0 gives FALSE, while Login gives TRUE at any time.
  return command->enabled ? command->enabled(m_frame) : TRUE;
}

// Returns 1 or 0 in the form CCmdUI::SetCheck takes, never the third, indeterminate state.
int CFrameCommandTable::GetCommandCheck(UINT id) const {
  const FrameCommand* command = Find(id);
  // The whole chain of tests is the condition of the ?: operator, and it stops at the first
  // failure: an unknown id or a missing predicate gives 0 without a call.
  return command && command->checked && command->checked(m_frame) ? 1 : 0;
}

// The entry point for command messages, with the parameters of MFC's OnCmdMsg. TRUE means that the
// message was dealt with here; FALSE leaves it to the caller to try elsewhere. The same id arrives
// with different codes, and the code decides what extra points to.
BOOL CFrameCommandTable::Route(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) {
  const FrameCommand* command = Find(id);
  // An id of someone else is turned down before extra or handlerInfo is touched.
  if (!command) return FALSE;
  // The cast brings the constant to the signed type of code, so that the two are compared as equal
  // types.
  if (code == static_cast<int>(CN_UPDATE_COMMAND_UI)) {
    // Only for this notification code does extra hold a CCmdUI, so the cast has to stay inside
    // this branch.
    auto* update = static_cast<CCmdUI*>(extra);
    // Without an object there is nothing to update, and the request is reported as not handled.
    if (!update) return FALSE;
    // Set explicitly in both directions, so that a tool disabled by an earlier update comes back
    // once its predicate turns TRUE.
    update->Enable(IsCommandEnabled(id));
    // Also written when it is 0, which removes a check mark left from before, for instance after
    // full screen has ended.
    update->SetCheck(GetCommandCheck(id));
    // TRUE reports that the state was set, not that the command is enabled. A disabled Back gives
    // TRUE as well.
    return TRUE;
  }
  // Other notification codes are not served, even for an id that has a row.
  if (code != CN_COMMAND) return FALSE;
  // A caller that passes handlerInfo asks who would handle the command. It gets the frame as
  // target, and the handler must not run, or a mere question would carry out the command.
  if (handlerInfo) {
    // Only the target is filled in; the other fields keep what the caller put there.
    handlerInfo->pTarget = &m_frame;
    return TRUE;
  }
  (m_frame.*command->handler)();
  // The handlers return nothing, so TRUE says that the handler was called, not that it succeeded.
  // The enabled predicate is not consulted on this path; it serves IsCommandEnabled and the update
  // branch.
  return TRUE;
}
