// CMainFrame: the frame commands that the views' keyboard shortcuts run (CCorvaneApp::HandleViewKeyDown
// names them). Each runs the frame's handler of its name, as the command's menu item or tool does;
// kSetFullScreenOff leaves full screen (SetFullScreen with off) and kClearEnteredMenuItem forgets the bar
// menu item entered last.

#include "frame/MainFrame.h"

#include "platform/ui/Input.h"

// Looks at key presses before they are dispatched and turns a few of them into frame commands,
// which RunFrameCommand maps to the frame's handlers. The login shortcut with Ctrl is used up
// here, while Escape does its work and still travels on to the base class. Other messages go
// straight to the base class.
BOOL CMainFrame::PreTranslateMessage(MSG* msg) {
  if (msg->message != WM_KEYDOWN) return CFrameWnd::PreTranslateMessage(msg);
  const UINT key = static_cast<UINT>(msg->wParam);
  // A shortcut of 0 means none is set, and the first test keeps it from matching. GetKeyState
  // returns a negative value while the key is down.
  if (key != 0 && key == static_cast<UINT>(m_iLoginDlgShortcut) && GetKeyState(VK_CONTROL) < 0) {
    RunFrameCommand(kShowTheLoginDialog);
    // TRUE ends the handling, so the focused control does not receive the key as well.
    return TRUE;
  }
  // No return here: whatever else reacts to Escape still gets it.
  if (key == VK_ESCAPE) {
    RunFrameCommand(kClearEnteredMenuItem);
    RunFrameCommand(kSetFullScreenOff);
  }
  return CFrameWnd::PreTranslateMessage(msg);
}

// Runs one command per call. Each case needs its break, or the next command would run too.
void CMainFrame::RunFrameCommand(FrameCommand command) {
  switch (command) {
    case kShowTheLoginDialog:
      ShowTheLoginDialog(FALSE, FALSE, FALSE, FALSE);
      break;
    case kShowTheShortCutKeysDialog:
      ShowTheShortCutKeysDialog();
      break;
    case kOnToolsReset:
      OnToolsReset();
      break;
    case kOnResetSetToolbarsFromDefaultLayout:
      OnResetSetToolbarsFromDefaultLayout();
      break;
    case kClearEnteredMenuItem:
      m_sMenuItemEntered.Empty();
      break;
    case kOnViewScrollBars:
      // Flips the state, so running the command twice restores the scroll bars.
      OnViewScrollBars();
      break;
    case kOnViewStatusBar:
      OnViewStatusBar();
      break;
    case kShowHideViewInfoToolbar:
      ShowHideViewInfoToolbar();
      break;
    case kShowHideMenuBar:
      ShowHideMenuBar();
      break;
    case kOnViewZoomToSelection:
      // The handler tests the zoom and pan permission itself, so a shortcut is held to it like the
      // menu.
      OnViewZoomToSelection();
      break;
    case kOnViewMousePanning:
      OnViewMousePanning();
      break;
    case kOnViewSelectSelection:
      OnViewSelectSelection();
      break;
    case kSetFullScreenOff:
      // Always switches off and never toggles, which lets Escape send it at any time.
      SetFullScreen(0);
      break;
    // Called directly, so the tests of current view and mode in OnViewZoomReset do not apply on
    // this path; the same holds for the reports' reset below.
    case kOnTrendsResetZoom: OnTrendsResetZoom(); break;
    case kOnTrendsChangeUpdateMode: OnTrendsChangeUpdateMode(); break;
    case kOnTrendsMenuFirstPeriod: OnTrendsMenuFirstPeriod(); break;
    case kOnTrendsMenuLastPeriod: OnTrendsMenuLastPeriod(); break;
    case kOnTrendsMenuPrevPeriod: OnTrendsMenuPrevPeriod(); break;
    case kOnTrendsMenuNextPeriod: OnTrendsMenuNextPeriod(); break;
    case kOnTrendsRefresh: OnTrendsRefresh(); break;
    case kOnAlarmlisttemplate1ChangePresMode: OnAlarmlisttemplate1ChangePresMode(); break;
    case kOnAlarmlisttemplate2ChangePresMode: OnAlarmlisttemplate2ChangePresMode(); break;
    case kOnEventlistChangePresMode: OnEventlistChangePresMode(); break;
    case kOnBlockinglistGotoBeginning: OnBlockinglistGotoBeginning(); break;
    case kOnUallistGotoBeginning: OnUallistGotoBeginning(); break;
    case kOnAlarmlisttemplateLatestalarm: OnAlarmlisttemplateLatestalarm(); break;
    case kOnEventlistGotoLastevent: OnEventlistGotoLastevent(); break;
    case kOnBlockinglistGotoEnd: OnBlockinglistGotoEnd(); break;
    case kOnUallistGotoEnd: OnUallistGotoEnd(); break;
    case kOnEventlistGotoPreviousEventSet: OnEventlistGotoPreviousEventSet(); break;
    case kOnEventlistGotoNextEventSet: OnEventlistGotoNextEventSet(); break;
    case kOnAlarmlisttemplate2Reset: OnAlarmlisttemplate2Reset(); break;
    case kOnBlockinglistRefresh: OnBlockinglistRefresh(); break;
    case kOnUallistRefresh: OnUallistRefresh(); break;
    case kOnMeasReportsResetZoom: OnMeasReportsResetZoom(); break;
    case kOnMeasReportsChangeUpdateMode: OnMeasReportsChangeUpdateMode(); break;
    case kOnMeasReportsGotoFirstPeriod: OnMeasReportsGotoFirstPeriod(); break;
    case kOnMeasReportsGotoLastPeriod: OnMeasReportsGotoLastPeriod(); break;
    case kOnMeasReportsGotoPrevPeriod: OnMeasReportsGotoPrevPeriod(); break;
    case kOnMeasReportsGotoNextPeriod: OnMeasReportsGotoNextPeriod(); break;
    case kOnMeasReportsRefresh: OnMeasReportsRefresh(); break;
    // A command without a case is ignored.
    default: break;
  }
}
