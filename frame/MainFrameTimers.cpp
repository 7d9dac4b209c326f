// CMainFrame: the frame timers and the window messages of its map: destruction, dropped files, the mouse
// wheel, system commands, menu initialisation, moving and placement, activation.

#include "frame/MainFrame.h"

#include "app/CorvaneApp.h"
#include "services/LoginHandlerState.h"
#include "foundation/IniFileHandle.h"
#include "app/InstanceNoticeDriver.h"
#include "platform/com/OleException.h"
#include "foundation/FileSysUtils.h"
#include "platform/trace/Trace.h"
#include "platform/ui/DropFiles.h"
#include "platform/ui/UiClock.h"
#include "platform/ui/WinApi.h"
#include "protocol/WindowMessages.h"
#include "view/CorvaneView.h"

namespace {

// Keeps the frame's eight timers as slots of one array and handles the window messages that start,
// use or end them. An id maps to a slot: starting fills it, killing zeroes it, and a nonzero slot
// means the timer runs. Window timers repeat, so a handler that wants a single expiry kills its
// own timer. A wheel step only stores its direction and position; the zoom and the pan follow when
// the wheel timer expires. A move by the user is marked in m_windowMoving by OnMoving, and the two
// position handlers read that mark.
constexpr UINT_PTR kFirstTimerId = 1554;
constexpr int kTimerCount = 8;
constexpr UINT kDelayedStartDisplayMsg = wm::kDelayedStartDisplay;
constexpr LONG kClientCoordinates = 100;
constexpr LONG kWorldCoordinates = 119;
constexpr UINT kNotConnectedText = 165;
constexpr UINT kShortcutFilesDefinedText = 1042;
constexpr UINT kLoadRetryDelayMs = 1000;

}  // namespace

// ---- timer ids ----

int CMainFrame::TimerIndex(UINT_PTR id) {
  // Valid ids run from 1554 to 1561: 1558 gives slot 4, 1562 gives -1. The lower bound is tested
  // before the subtraction because the id is unsigned and a smaller one would wrap.
  if (id < kFirstTimerId || id >= kFirstTimerId + kTimerCount) return -1;
  return static_cast<int>(id - kFirstTimerId);
}

UINT_PTR CMainFrame::StartFrameTimer(UINT_PTR id, UINT elapseMs) {
  const int index = TimerIndex(id);
  if (index < 0 || !m_hWnd) return 0;
  // Starting an id that already runs replaces that timer and begins its period again. A failed
  // start stores 0, so the slot then reads as not running.
  m_frameTimers[index] = SetTimer(id, elapseMs);
  return m_frameTimers[index];
}

void CMainFrame::KillFrameTimer(UINT_PTR id) {
  const int index = TimerIndex(id);
  if (index < 0) return;
  // The application starts some of these on the frame window itself (the zoom report, 1558): the frame
  // stops them by id whether it kept one or not.
  if (m_hWnd) KillTimer(m_frameTimers[index] != 0 ? m_frameTimers[index] : id);
  m_frameTimers[index] = 0;
}

BOOL CMainFrame::IsFrameTimerRunning(UINT_PTR id) const {
  const int index = TimerIndex(id);
  // Only timers started through StartFrameTimer count here; one set directly on the window leaves
  // its slot at 0.
  return index >= 0 && m_frameTimers[index] != 0;
}

// ---- expiry ----

void CMainFrame::OnTimer(UINT_PTR id) {
  // A burst of queued timer messages collapses into this one call; every timer stays armed.
  MSG queued;
  // The filter takes the queued ticks of every timer of this window, so another timer's waiting
  // tick goes too and that timer acts on its next period.
  while (::PeekMessage(&queued, m_hWnd, WM_TIMER, WM_TIMER, PM_REMOVE)) {
  }
  // Timers meant to expire once are killed in their branch or handler; a new one that is not
  // killed there fires again each period.
  switch (id) {
    case kInactivityTimerId: OnAutoLogoutTimer(); break;
    case kBandCloseTimerId: OnBandCloseTimer(); break;
    case kUserInputNoticeTimerId: OnUserInputNoticeTimer(); break;
    case kZoomChangeTimerId:
      ReportZoomChanged();
      KillFrameTimer(kZoomChangeTimerId);
      break;
    case kLoginOnceInfoTimerId: OnLoginOnceInfoTimer(); break;
    case kDelayedStartDisplayTimerId: OnDelayedStartDisplayTimer(); break;
    case kWheelZoomTimerId: OnWheelZoomTimer(); break;
    default: break;
  }
  CFrameWnd::OnTimer(id);
}

void CMainFrame::OnUserInputNoticeTimer() {
  CCorvaneApp* app = App();
  // The notice needs a logged-in user and both handlers; without them nothing is published, but
  // the timer check below still runs.
  if (app && app->IsUserLoggedIn() && app->GetInstanceHandler() && app->m_loginHandler) {
    // Other instances of the same user, application and number take this as input of their own.
    CString user;
    app->GetSessionUserName(user);
    const std::vector<CString> texts{CString::Formatted(u"%ld", CCorvaneApp::GetInstanceId() - 2), user,
                                     app->GetLoggedInApplicationName(),
                                     CString::Formatted(u"%ld", app->GetLoggedInApplicationNumber())};
    CInstanceNoticeDriver(app->GetInstanceHandler()).PublishNotice(u"SkylUserInput", texts);
  }
  // The notice timer stops only while the inactivity timer runs as well. Otherwise it stays armed
  // and the notice goes out again at the next period.
  if (IsFrameTimerRunning(kInactivityTimerId) && IsFrameTimerRunning(kUserInputNoticeTimerId)) {
    KillFrameTimer(kUserInputNoticeTimerId);
  }
}

void CMainFrame::OnLoginOnceInfoTimer() {
  CCorvaneApp* app = App();
  const CLoginHandlerState* handler = app ? app->m_loginHandler : nullptr;
  // A login or logout under way keeps its session information. The timer is killed in either case,
  // so the clearing is not tried again later.
  if (handler && !handler->m_loginInProgress && !handler->m_logoutInProgress) {
    app->SetSessionInfoForLoginOnce(CString(), CString(), CString(), CString(), CString(), CString());
  }
  KillFrameTimer(kLoginOnceInfoTimerId);
}

void CMainFrame::ScheduleDelayedStartDisplay() {
  // A failed load leaves the window blocked until the retry opens the kept start display (if any).
  m_iWindowBlocked = 1;
  EnableWindow(FALSE);
  m_iDelayedStartDisplayPending = 0;
  m_iDelayedStartDisplayLoadRetry = 1;
  StartFrameTimer(kDelayedStartDisplayTimerId, kLoadRetryDelayMs);
}

void CMainFrame::OnDelayedStartDisplayTimer() {
  m_iDelayedStartDisplayPending = 0;
  // Posted, not sent: the display is opened from the message queue after this handler has returned
  // and the timer is stopped.
  PostMessage(kDelayedStartDisplayMsg, 0, 0);
  KillFrameTimer(kDelayedStartDisplayTimerId);
}

void CMainFrame::OnWheelZoomTimer() {
  // Stopped before anything else, so the zoom runs once even when there is no view, and the next
  // wheel step can start a new period.
  KillFrameTimer(kWheelZoomTimerId);
  CCorvaneApp* app = App();
  CCorvaneView* view = app ? app->GetCorvaneView() : nullptr;
  if (!view) return;
  // The point under the cursor stays under the cursor: zoom, then pan by how far that point moved.
  POINT point{m_wheelPointX, m_wheelPointY};
  const HWND control = app->m_dvPlayer.GetSafeHwnd();
  LONG beforeX = 0;
  LONG beforeY = 0;
  BOOL before = FALSE;
  if (control) {
    ::ScreenToClient(control, &point);
    // The world position under the cursor is read before the zoom, since the same client point
    // maps to another world position afterwards.
    before = app->m_dvPlayer.TransformPoint(point.x, point.y, kClientCoordinates, &beforeX, &beforeY,
                                            kWorldCoordinates);
  }
  if (m_wheelDelta < 0) OnViewZoomOutHelper(1, -1, -1, -1, -1, kWorldCoordinates, 0, -1.0);
  else OnViewZoomInHelper(1, -1, -1, -1, -1, kWorldCoordinates, 0, -1.0);
  LONG afterX = 0;
  LONG afterY = 0;
  // Without both positions there is no distance to pan by; the zoom stays as done and the pan is
  // left out.
  if (!before || !app->m_dvPlayer.TransformPoint(point.x, point.y, kClientCoordinates, &afterX, &afterY,
                                                 kWorldCoordinates)) {
    return;
  }
  // A point at world x 500 before the zoom and 450 after it gives a pan of 50.
  view->DoThePanning(1, beforeX - afterX, beforeY - afterY, kWorldCoordinates, 1);
}

// ---- window messages ----

void CMainFrame::OnDestroy() {
  TRACE(u"CMainFrame::OnDestroy()\n");
  if (m_actBar.GetSafeHwnd()) {
    // The bar call may throw; it is caught here so that the rest of the teardown still runs.
    try {
      m_actBar.InvokeMethod404(-1);
    } catch (const COleException&) {
      TRACE(u"CMainFrame::OnDestroy(), bar method 404 FAILED\n");
    }
  }
  CCorvaneApp* app = App();
  // Registered window messages lie in 0xC000 to 0xFFFF. The test keeps an unregistered value, such
  // as 0, from being broadcast to all top-level windows.
  if (app && app->m_pMainWnd && app->m_uSkylClosedMsg >= 0xC000 && app->m_uSkylClosedMsg <= 0xFFFF) {
    ::PostMessage(HWND_BROADCAST, app->m_uSkylClosedMsg, reinterpret_cast<WPARAM>(app->m_pMainWnd->GetSafeHwnd()), 0);
  }
  m_messageWorkers.DisableAllChannels();
  // Goes through all eight ids while the window still exists, including those whose slot is 0.
  for (int i = 0; i < kTimerCount; ++i) KillFrameTimer(kFirstTimerId + static_cast<UINT_PTR>(i));
  UnadviseBarEvents();
  if (m_pIniFileHandle) {
    // The delegate handler is taken off before the object can be deleted, and also when the object
    // is the frame's own member and lives on.
    if (m_pIniFileHandle->GetFileSysUtils()) m_pIniFileHandle->GetFileSysUtils()->SetDelegateHandler({});
    // The frame's own INI access object is a member; one handed in from outside is the frame's to delete.
    if (m_pIniFileHandle != &m_layoutIniFileHandle) delete m_pIniFileHandle;
    m_pIniFileHandle = nullptr;
  }
  ResetAlarmRowAndIndicators();
  ReleaseListControlParent();
  m_toolInitializations.RemoveActBarTools();
  CFrameWnd::OnDestroy();
}

void CMainFrame::OnDropFiles(HDROP drop) {
  TRACE(u"CMainFrame::OnDropFiles(...)\n");
  CCorvaneApp* app = App();
  // The base class handles the drop only for a logged-in user without defined shortcuts. In the
  // other cases the frame ends the drop itself and then says why it was refused.
  if (app && app->IsUserLoggedIn() && !m_displayShortcutsDefined) {
    CFrameWnd::OnDropFiles(drop);
    return;
  }
  DragFinish(drop);
  if (!app || !app->IsUserLoggedIn()) DoMessageBoxId(kNotConnectedText, MB_ICONINFORMATION);
  else DoMessageBoxId(kShortcutFilesDefinedText, MB_ICONERROR);
}

BOOL CMainFrame::IsWheelBlockedByGesture() {
  CGesturesHandler& gestures = m_gesturesHandler;
  // The order matters: a running gesture blocks the wheel even if m_wheelAllowed is still set.
  // After a gesture the wheel waits kWheelAfterGestureMs; a negative end time means no wait. Once
  // the wait is over the flag is set, and later steps skip the clock.
  if (gestures.m_gestureInProgress) return TRUE;
  if (gestures.m_wheelAllowed) return FALSE;
  if (gestures.m_gestureEndTime >= 0 &&
      platform::ui::ClockNowMs() - gestures.m_gestureEndTime < static_cast<std::int64_t>(kWheelAfterGestureMs)) {
    return TRUE;
  }
  gestures.m_wheelAllowed = TRUE;
  return FALSE;
}

BOOL CMainFrame::OnMouseWheel(UINT flags, short delta, CPoint point) {
  if (IsWheelBlockedByGesture()) {
    TRACE(u"CMainFrame::OnMouseWheel, processing gesture (wheel action skipped)\n");
    return 0;
  }
  CCorvaneApp* app = App();
  if (app && app->IsUserLoggedIn() && app->m_currentView == 0 && app->m_mouseWheelZoomEnabled &&
      IsCursorOverDisplay()) {
    // Steps within the timer's period give one zoom step with the last direction.
    m_wheelDelta = delta;
    m_wheelPointX = point.x;
    m_wheelPointY = point.y;
    // A running timer is not started again, so the period counts from the first step and steady
    // turning cannot put off the zoom.
    if (!IsFrameTimerRunning(kWheelZoomTimerId)) StartFrameTimer(kWheelZoomTimerId, kWheelZoomDelayMs);
  }
  return CFrameWnd::OnMouseWheel(flags, delta, point);
}

void CMainFrame::OnSysCommand(UINT id, LPARAM lParam) {
  // The low four bits of a system command are used by Windows itself and must be masked off before
  // comparing.
  const UINT command = id & 0xFFF0;
  // In full screen a restore becomes a maximize, and the base class does not see the command.
  if (m_bFullScreen && command == SC_RESTORE) {
    ShowWindow(SW_MAXIMIZE);
    return;
  }
  CFrameWnd::OnSysCommand(id, lParam);
  // The command is tested first because a close may already have destroyed the frame, and no
  // member may be read then. With m_iWindowPosAdapted set, OnWindowPosChanged does the reporting
  // instead.
  if (command == SC_CLOSE || m_iWindowPosAdapted) return;
  if (command != SC_MINIMIZE && command != SC_MAXIMIZE && command != SC_RESTORE) return;
  ReportWindowChanged(1);
  SetupViewScrollbars();
}

void CMainFrame::OnInitMenu(HMENU menu) { CFrameWnd::OnInitMenu(menu); }

void CMainFrame::OnInitMenuPopup(HMENU popup, UINT index, BOOL sysMenu) {
  // The window manager keeps the system menu here, so its Move item cannot be grayed by the program.
  CFrameWnd::OnInitMenuPopup(popup, index, sysMenu);
}

void CMainFrame::OnMoving(UINT side, LPRECT rect) {
  m_windowMoving = 1;
  CFrameWnd::OnMoving(side, rect);
}

void CMainFrame::OnWindowPosChanging(WINDOWPOS* pos) {
  CCorvaneApp* app = App();
  // Only the position is held, and only once OnMoving has marked a move by the user; a size change
  // in the same message goes through.
  if (pos && app && app->m_cmdLine.m_noMove && m_windowMoving) pos->flags |= SWP_NOMOVE;
  CFrameWnd::OnWindowPosChanging(pos);
}

void CMainFrame::OnWindowPosChanged(WINDOWPOS* pos) {
  if (!m_iWindowPosAdapted || !pos) {
    CFrameWnd::OnWindowPosChanged(pos);
    return;
  }
  CCorvaneApp* app = App();
  const int now[4] = {pos->x, pos->y, pos->cx, pos->cy};
  // Messages that leave position and size as they were, such as a change of stacking order, are
  // not reported.
  const BOOL changed = now[0] != m_lastWindowRect[0] || now[1] != m_lastWindowRect[1] ||
                       now[2] != m_lastWindowRect[2] || now[3] != m_lastWindowRect[3];
  const BOOL heldInPlace = m_windowMoving && app && app->m_cmdLine.m_noMove;
  if (changed && !heldInPlace) ReportWindowChanged(1);
  // Stored even when the report was held back, so the same rectangle does not count as a change
  // next time.
  for (int i = 0; i < 4; ++i) m_lastWindowRect[i] = now[i];
  CFrameWnd::OnWindowPosChanged(pos);
  m_windowMoving = 0;
}

void CMainFrame::OnMove(int x, int y) { CFrameWnd::OnMove(x, y); }

void CMainFrame::OnActivate(UINT state, CWnd* other, BOOL minimized) {
  // The colours are set once, at the first WA_ACTIVE. Activation by a mouse click arrives as
  // WA_CLICKACTIVE and does not trigger it.
  if (state == WA_ACTIVE && !m_barColorsSet) {
    SetActBarColors();
    m_barColorsSet = 1;
  }
  CFrameWnd::OnActivate(state, other, minimized);
}

// ---- the application's reports and the view's members ----

void CMainFrame::ReportWindowChanged(int flag) {
  // Like the other reports below, this does nothing when there is no application object.
  if (CCorvaneApp* app = App()) app->WindowChanged(flag);
}

void CMainFrame::SetColorValuesToVKEPL(int background, int foreground, int highlight) {
  if (CCorvaneApp* app = App()) app->SetColorValuesToVKEPL(background, foreground, highlight);
}

void CMainFrame::ReportDisplayChanged() {
  if (CCorvaneApp* app = App()) app->DisplayChanged(-1, -1, TRUE, TRUE, TRUE, TRUE, TRUE, CString());
}

void CMainFrame::ReportZoomChanged() {
  if (CCorvaneApp* app = App()) app->PDZoomChanged(FALSE, TRUE, FALSE, TRUE);
}

void CMainFrame::SetupViewScrollbars() {
  CCorvaneApp* app = App();
  if (CCorvaneView* view = app ? app->GetCorvaneView() : nullptr) view->SetupScrollbars();
}

BOOL CMainFrame::IsCursorOverDisplay() {
  CCorvaneApp* app = App();
  CCorvaneView* view = app ? app->GetCorvaneView() : nullptr;
  return view && view->IsCursorOverDisplay();
}

void CMainFrame::SetFSMenuLanguage(const CString& language, const CString& country) {
  GetFSMenu().SetLanguage(language);
  GetFSMenu().SetCountry(country);
}
