// The view configuration of the bar: which toolbars each view shows.

#include "frame/MainFrame.h"

#include "services/AppServices.h"

namespace {

constexpr int kAlarmListTemplate1 = 1000;
constexpr int kAlarmListTemplate2 = 1001;
constexpr int kTabularMode = 1;

}  // namespace

void CMainFrame::DoViewConfigTheHiding() {
  const CAppServices* app = GetAppServices();
  const int viewKind = app ? app->m_viewKind : -1;
  CtoolInitializations& tools = m_toolInitializations;
  switch (viewKind) {
    case -1:
    case 0:
      tools.InitAllListToolbarsHiding(TRUE, TRUE);
      return;
    case 1:
      // Alarm lists of another template have no toolbars of their own.
      if (app->m_alarmListTemplate == kAlarmListTemplate1) tools.InitAlarmListTemp1ToolbarsHiding(FALSE);
      if (app->m_alarmListTemplate == kAlarmListTemplate2) tools.InitAlarmListTemp2ToolbarsHiding(FALSE);
      return;
    case 2:
      tools.InitEventListToolbarsHiding(FALSE);
      return;
    case 3:
      tools.InitBlockingListToolbarsHiding(FALSE);
      return;
    case 4:
      if (app->m_trendMode == kTabularMode)
        tools.InitTabularModeSpecificToolbarHiding();
      else
        tools.InitGraphModeModeSpecificToolbarHiding();
      return;
    case 5:
      if (app->m_reportMode == kTabularMode)
        tools.InitMeasReportsTabularModeSpecificToolbarHiding();
      else
        tools.InitMeasReportsGraphModeModeSpecificToolbarHiding();
      return;
    case 6:
      tools.InitUalListToolbarsHiding(FALSE);
      return;
    default:
      // The signal list (7) keeps the bar as it is; custom displays (8 and up) show no list toolbar.
      if (viewKind >= 8) tools.InitCustomDisplayToolbarHiding();
      return;
  }
}
