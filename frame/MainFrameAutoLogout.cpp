// CMainFrame: automatic logout. Two limits run down while a user is logged in: the session limit (from the
// worker's session tick) and the inactivity limit (timer 1554 while the user is idle). The nearer one drives
// the status bar's countdown and the notices; when it runs out the user is logged out, or the program closes.

#include "frame/MainFrame.h"

#include "app/CorvaneApp.h"
#include "services/LoginHandlerState.h"
#include "foundation/NLSResourceLoader.h"
#include "frame/NotifyMsgDlg2.h"
#include "platform/com/OleDispatchException.h"
#include "platform/trace/Trace.h"
#include "platform/ui/Input.h"
#include "platform/ui/KeptCloses.h"
#include "platform/ui/WindowLife.h"
#include "platform/ui/UiClock.h"
#include "protocol/BarIds.h"

#include <QDateTime>

namespace {

constexpr UINT kLogoutInText = 340;
constexpr UINT kMinuteText = 341;
constexpr UINT kMinutesText = 342;
constexpr UINT kHourText = 343;
constexpr UINT kHoursText = 344;
constexpr UINT kDayText = 345;
constexpr UINT kDaysText = 346;
constexpr UINT kMaximumTimeAtText = 413;
constexpr UINT kInactivityEndAtText = 416;
constexpr UINT kMinutesLeftText = 414;
constexpr UINT kMinuteLeftText = 419;
constexpr UINT kLogoutLatestInText = 515;
using barctl::kCustomize;

using nls::Text;

// Whole minutes between two stamps: half a second rounds the span away from zero first.
int WholeMinutes(DATE from, DATE to) {
  const double span = to - from;
  const double half = 0.5 / 86400.0;
  return static_cast<int>((span + (span < 0 ? -half : half)) * 1440.0);
}

BOOL SameMinute(DATE a, DATE b) {
  const QDateTime x = platform::time::FromOleDate(a);
  const QDateTime y = platform::time::FromOleDate(b);
  return x.date() == y.date() && x.time().hour() == y.time().hour() && x.time().minute() == y.time().minute();
}

// "3 days " / "1 hour " with the singular for 1.
CString CountPart(int value, UINT one, UINT many) {
  CString part;
  part.Format(u"%d ", value);
  return part + Text(value == 1 ? one : many);
}

}  // namespace

void CMainFrame::NotifyDlgDeleter::operator()(CNotifyMsgDlg2* dialog) const { delete dialog; }

DATE CMainFrame::GetAutoLogoutCurrentTime() {
  // The wall clock taken once and advanced by the window system's clock: countdowns then follow the virtual
  // clock of tests, and a change of the system time does not shorten or lengthen a running limit.
  static const QDateTime wallAtStart = QDateTime::currentDateTime();
  static const std::int64_t clockAtStart = platform::ui::ClockNowMs();
  return platform::time::ToOleDate(wallAtStart.addMSecs(platform::ui::ClockNowMs() - clockAtStart));
}

// ---------------------------------------------------------------------------------------------------------
// Idleness and timers

BOOL CMainFrame::CheckUserIdle(UINT message) {
  POINT cursor{};
  GetCursorPos(&cursor);
  RECT client{};
  GetClientRect(&client);
  ClientToScreen(&client);
  LASTINPUTINFO lastInput{};
  GetLastInputInfo(&lastInput);
  const BOOL inside = cursor.x >= client.left && cursor.x <= client.right && cursor.y >= client.top &&
                      cursor.y <= client.bottom;
  const DWORD sinceInput = GetTickCount() - lastInput.dwTime;
  if (inside && sinceInput < 1000) {
    m_alarmIdleMark1 = m_alarmIdleMark2 = 0;
    m_alarmIdleCached1 = m_alarmIdleCached2 = -1;
    m_bAlarmIdle = FALSE;
    return FALSE;
  }
  if (m_inactivityIdleMark1 == 0) m_inactivityIdleMark1 = message;
  else if (m_inactivityIdleMark2 == 0) m_inactivityIdleMark2 = message;
  if (m_alarmIdleMark1 == 0) m_alarmIdleMark1 = message;
  else if (m_alarmIdleMark2 == 0) m_alarmIdleMark2 = message;
  if (m_alarmIdleMark1 == 0 || m_alarmIdleMark2 == 0) return FALSE;
  m_bAlarmIdle = TRUE;
  return TRUE;
}

void CMainFrame::StartStopAutoLogoutTimers(BOOL idle, BOOL fromLocalInput) {
  // The messages that showing the notice generates are no input of the user.
  if (m_bAutoLogoutNoticeInProgress) return;
  if (idle) {
    if (m_iInactivityTimeout > 0) {
      if (!IsFrameTimerRunning(kInactivityTimerId)) StartFrameTimer(kInactivityTimerId, kInactivityTickMs);
    } else {
      KillFrameTimer(kInactivityTimerId);
    }
    return;
  }
  // Input while the notice is up does not push the logout back: the user has to dismiss it first.
  if (IsAutoLogoutNoticeVisible()) return;
  if (fromLocalInput) {
    if (m_iInactivityTimeout > 0 && m_iAutoLogoutNotifyTimeSecs > 0) {
      if (!IsFrameTimerRunning(kUserInputNoticeTimerId)) {
        StartFrameTimer(kUserInputNoticeTimerId, static_cast<UINT>(m_iAutoLogoutNotifyTimeSecs) * 1000);
      }
    } else {
      KillFrameTimer(kUserInputNoticeTimerId);
    }
  }
  if (IsInactivityCountdownRunning()) {
    if (m_iLastSessionMinutes != -1) m_bForceSessionRefresh = TRUE;
    ClearAutoLogoutCountdownText();
    m_iLastInactivityMinutes = -1;
  }
  m_iShownNoticeLevel = 0;
  KillFrameTimer(kInactivityTimerId);
  if (m_inactivityIdleMark1 != 0 || m_inactivityIdleMark2 != 0) ResetInactivityTimeoutState();
}

// ---------------------------------------------------------------------------------------------------------
// The two countdowns

void CMainFrame::GetAutoLogoutRemainingMinutes(int& sessionRemaining, int& inactivityRemaining) {
  sessionRemaining = -1;
  if (m_iSessionTimeout != 0) {
    sessionRemaining = m_sessionStart && m_sessionNow
                           ? m_iSessionTimeout - WholeMinutes(*m_sessionStart, *m_sessionNow)
                           : m_iSessionTimeout;
  }
  inactivityRemaining = -1;
  if (m_iInactivityTimeout != 0) {
    inactivityRemaining = m_inactivityStart && m_inactivityNow
                              ? m_iInactivityTimeout - WholeMinutes(*m_inactivityStart, *m_inactivityNow)
                              : m_iInactivityTimeout;
  }
}

void CMainFrame::OnAutoLogoutTimer() {
  if (!IsUserLoggedIn()) {
    ClearAutoLogoutCountdownText();
    return;
  }
  if (m_iInactivityTimeout == 0) {
    if (m_iSessionTimeout == 0) ClearAutoLogoutCountdownText();
    return;
  }
  if (m_inactivityIdleMark1 == 0 || m_inactivityIdleMark2 == 0) return;
  const DATE now = GetAutoLogoutCurrentTime();
  if (!m_inactivityStart) m_inactivityStart = now;
  else if (!m_inactivityNow) m_inactivityNow = now;
  if (!m_inactivityStart || !m_inactivityNow) return;
  m_inactivityNow = now;

  int session = -1;
  int remaining = -1;
  GetAutoLogoutRemainingMinutes(session, remaining);
  // The session tick is in charge while the session limit is the nearer one.
  if (session != -1 && session < remaining) return;
  const BOOL changed = m_iLastInactivityMinutes == -1 || m_iLastInactivityMinutes != remaining;
  if (changed) {
    m_iLastInactivityMinutes = remaining;
    WriteCountdownText(remaining);
  }
  if (m_iEnableLogoutNotify) {
    int level = 0;
    for (int k = 0; k < 5 && remaining != 0 && level == 0; ++k) {
      if (m_iLogoutNotifyTimes[k] != -1 && m_iLogoutNotifyTimes[k] == remaining) level = k + 1;
    }
    if (level != 0) {
      m_bAutoLogoutNoticeInProgress = TRUE;
      ShowAutoLogoutNotice(level, IsUserLoggedIn(), FormatAutoLogoutTime(*m_inactivityNow, remaining), remaining,
                           TRUE);
      m_bAutoLogoutNoticeInProgress = FALSE;
    } else if (changed && IsAutoLogoutNoticeVisible()) {
      ShowAutoLogoutNotice(-1, IsUserLoggedIn(), FormatAutoLogoutTime(*m_inactivityNow, remaining), remaining,
                           TRUE);
    }
  }
  if (remaining <= 0) CommonPartForDoTheAutoLogout(FALSE);
}

LRESULT CMainFrame::OnSessionTimeoutTickMsg(WPARAM, LPARAM) {
  if (!IsUserLoggedIn()) {
    ClearAutoLogoutCountdownText();
    return 1;
  }
  if (m_iSessionTimeout == 0) {
    if (m_iInactivityTimeout == 0) ClearAutoLogoutCountdownText();
    return 1;
  }
  const DATE now = GetAutoLogoutCurrentTime();
  if (!m_sessionStart) m_sessionStart = now;
  m_sessionNow = now;

  int remaining = -1;
  int inactivity = -1;
  GetAutoLogoutRemainingMinutes(remaining, inactivity);
  if (IsInactivityCountdownRunning() && inactivity != -1 && inactivity < remaining) return 1;
  const BOOL changed = m_iLastSessionMinutes == -1 || m_iLastSessionMinutes != remaining || m_bForceSessionRefresh;
  if (changed) {
    // Anything but the one-minute step (a delay, a jump of the clock) arms every notice again.
    if (!m_bForceSessionRefresh && m_iLastSessionMinutes - 1 != remaining) {
      for (BOOL& given : m_bAutoLogoutNoticeGiven) given = FALSE;
    }
    m_iLastSessionMinutes = remaining;
    m_bForceSessionRefresh = FALSE;
    WriteCountdownText(remaining);
  }
  if (m_iEnableLogoutNotify) {
    int level = 0;
    for (int k = 0; k < 5 && remaining != 0 && level == 0; ++k) {
      if (!m_bAutoLogoutNoticeGiven[k] && m_iLogoutNotifyTimes[k] != -1 && m_iLogoutNotifyTimes[k] == remaining) {
        level = k + 1;
      }
    }
    if (level != 0) {
      m_bAutoLogoutNoticeInProgress = TRUE;
      ShowAutoLogoutNotice(level, IsUserLoggedIn(), FormatAutoLogoutTime(*m_sessionNow, remaining), remaining);
      m_bAutoLogoutNoticeInProgress = FALSE;
    } else if (changed && IsAutoLogoutNoticeVisible()) {
      ShowAutoLogoutNotice(-1, IsUserLoggedIn(), FormatAutoLogoutTime(*m_sessionNow, remaining), remaining);
    }
  }
  if (remaining < 1) CommonPartForDoTheAutoLogout(TRUE);
  return 1;
}

LRESULT CMainFrame::OnAutoLogoutNoticeClosed(WPARAM, LPARAM) {
  m_lastNoticeTime = GetAutoLogoutCurrentTime();
  return 0;
}

CString CMainFrame::FormatAutoLogoutTime(DATE base, int minutes) {
  const QDateTime at = platform::time::FromOleDate(base).addSecs(static_cast<qint64>(minutes) * 60);
  return platform::time::FormatTime(m_commonUtils.GetTheDayFormat(TRUE, TRUE, FALSE), at);
}

// ---------------------------------------------------------------------------------------------------------
// The notice dialog

BOOL CMainFrame::IsAutoLogoutNoticeVisible() const {
  return m_autoLogoutNotifyDlg && m_autoLogoutNotifyDlg->GetSafeHwnd() && m_autoLogoutNotifyDlg->IsWindowVisible();
}

void CMainFrame::EndAutoLogoutNotice() {
  m_iShownNoticeLevel = 0;
  m_autoLogoutNotifyDlg->EndDialog(CNotifyMsgDlg2::kEndedByFrame);
}

void CMainFrame::ShowAutoLogoutNotice(int level, BOOL loggedIn, const CString& text, int minutesLeft,
                                      BOOL inactivity) {
  if (level != -1 && level != 0 && level == m_iShownNoticeLevel) return;
  if (!loggedIn) return;
  if (!m_autoLogoutNotifyDlg) m_autoLogoutNotifyDlg.reset(new CNotifyMsgDlg2(this));
  CNotifyMsgDlg2& dialog = *m_autoLogoutNotifyDlg;
  if (!dialog.GetSafeHwnd() && !dialog.CreateNotice()) return;
  const BOOL delayAllowed = m_iSessionTimeout > 0;
  for (int button : {CNotifyMsgDlg2::kOneHourButton, CNotifyMsgDlg2::kEightHoursButton}) {
    if (CWnd* item = dialog.GetDlgItem(button)) item->EnableWindow(delayAllowed);
  }
  CWnd* field = dialog.GetDlgItem(CNotifyMsgDlg2::kMessageField);
  if (!field) return;

  int minutes = minutesLeft;
  if (level >= 1 && level <= 5) {
    minutes = m_iLogoutNotifyTimes[level - 1];
    m_bAutoLogoutNoticeGiven[level - 1] = TRUE;
  }
  if (text.IsEmpty()) return;
  // The session limit and the inactivity limit each say which of them ends the session.
  CString message = Text(inactivity ? kInactivityEndAtText : kMaximumTimeAtText) + u":\r\n" + text;
  if (minutes >= 1) {
    CString count;
    count.Format(u" (%d ", minutes);
    message += count + Text(minutes == 1 ? kMinuteLeftText : kMinutesLeftText) + u")";
  }
  message += u".";
  field->SetWindowText(message);

  // Raised at most once per calendar minute: a notice due right after the user dismissed one only updates.
  const DATE now = GetAutoLogoutCurrentTime();
  BOOL show = TRUE;
  if (m_lastNoticeTime == -1.0) m_lastNoticeTime = now;
  else show = !SameMinute(now, m_lastNoticeTime);
  if (show) {
    // The bar's dialog font is applied once the bar hands it out; the dialog keeps its own meanwhile.
    if (!dialog.IsWindowVisible()) dialog.CenterWindow();
    dialog.ShowWindow(SW_SHOW);
    dialog.SetForegroundWindow();
    dialog.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  }
  if (level != -1) m_iShownNoticeLevel = level;
}

void CMainFrame::CloseAutoLogoutNotifyDlg(BOOL end) {
  if (!IsAutoLogoutNoticeVisible()) return;
  m_iShownNoticeLevel = 0;
  if (end) m_autoLogoutNotifyDlg->EndDialog(CNotifyMsgDlg2::kEndedByFrame);
}

// ---------------------------------------------------------------------------------------------------------
// The status bar's countdown

void CMainFrame::WriteCountdownText(int minutes) {
  const int total = minutes < 0 ? 0 : minutes;
  SetAutoLogoutCountdownText(total / 1440, total % 1440 / 60, total % 60);
}

void CMainFrame::SetAutoLogoutCountdownText(int days, int hours, int minutes) {
  CString text;
  if (days >= 1 || hours >= 1 || minutes >= 1) text = Text(kLogoutInText) + u" ";
  if (days >= 1) text += CountPart(days, kDayText, kDaysText) + u" ";
  if (hours >= 1) text += CountPart(hours, kHourText, kHoursText) + u" ";
  if (minutes >= 1) text += CountPart(minutes, kMinuteText, kMinutesText);

  CActBarTool& tool = m_toolInitializations.m_sbStatusBarSessionExpiration;
  if (tool.IsEmpty() || m_bLayoutLoading || !m_actBar.GetSafeHwnd()) return;
  try {
    // A status bar that carries the update notice keeps that pane for it.
    if (LPDISPATCH update = FindToolInBand(u"sbStatusBar", u"miUpdate")) {
      update->Release();
      return;
    }
    const CString old = tool.GetCaptionProperty();
    tool.SetCaption(text);
    m_actBar.RefreshTool(tool.m_lpDispatch);
    if (old.GetLength() != text.GetLength()) m_actBar.RecalcLayout();
  } catch (const COleException&) {
    TRACE(u"CMainFrame::SetAutoLogoutCountdownText FAILED\n");
  }
}

void CMainFrame::ClearAutoLogoutCountdownText() {
  CActBarTool& tool = m_toolInitializations.m_sbStatusBarSessionExpiration;
  if (tool.IsEmpty() || !m_actBar.GetSafeHwnd()) return;
  try {
    if (tool.GetCaptionProperty().IsEmpty()) return;
    tool.SetCaption(u"");
    m_actBar.RefreshTool(tool.m_lpDispatch);
    m_actBar.RecalcLayout();
  } catch (const COleException&) {
    TRACE(u"CMainFrame::ClearAutoLogoutCountdownText FAILED\n");
  }
}

CString CMainFrame::GetAutoLogoutCountdownText() {
  CActBarTool& tool = m_toolInitializations.m_sbStatusBarSessionExpiration;
  if (tool.IsEmpty()) return CString();
  try {
    return tool.GetCaptionProperty();
  } catch (const COleException&) {
    return CString();
  }
}

// ---------------------------------------------------------------------------------------------------------
// Running out, delays and resets

void CMainFrame::CommonPartForDoTheAutoLogout(BOOL bLogoutDuration) {
  TRACE(u"CMainFrame::CommonPartForDoTheAutoLogout, bLogoutDuration=%d\n", bLogoutDuration);
  // Nobody may be at the window to answer a box that waits: it is closed first, and the logout comes once its
  // caller has returned (a box left open must not keep the session logged in).
  const CWindowLife life(this);
  if (platform::ui::KeepUntilBoxAnswered(GetWidget(), u"automatic logout", FALSE, TRUE, [this, life, bLogoutDuration] {
        if (life.Alive()) CommonPartForDoTheAutoLogout(bLogoutDuration);
      })) {
    return;
  }
  if (IsAutoLogoutNoticeVisible()) EndAutoLogoutNotice();
  ResetInactivityTimeoutState();
  ResetSessionTimeoutState();
  CCorvaneApp* app = App();
  if (!app || !app->m_communication || !app->m_loginHandler) return;

  const CCmdLine& cmdLine = app->m_cmdLine;
  const BOOL close = cmdLine.m_logoutDuration ? TRUE : m_iAutoLogoutAction == 1;
  if (close) {
    if (cmdLine.m_logoutDuration && cmdLine.m_logoutDurationAction.CompareNoCase(u"closetssession") == 0) {
      app->m_logoffTsSessionAtExit = 1;
      app->RefreshCrashCleanExitValues();
    }
    // An exit the program chose is no fault: no dump while it goes down.
    CCorvaneApp::SetCrashDumpEnabled(FALSE);
    if (bLogoutDuration) app->m_exitMsgSessionTimeout = 1;
    else app->m_exitMsgInactivityTimeout = 1;
    MakeApplicationWindowExit(TRUE, TRUE);
    return;
  }
  if (!IsUserLoggedIn()) return;
  try {
    if (m_actBar.GetSafeHwnd()) m_actBar.InvokeHelper(kCustomize, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4, 1L);
  } catch (const COleException&) {
    // A bar without customization support has nothing to end.
  }
  const HRESULT hr = app->m_loginHandler->DoAutoLogout(bLogoutDuration);
  if (FAILED(hr)) {
    TRACE(u"CMainFrame::CommonPartForDoTheAutoLogout, DoAutoLogout failed (%ld)!\n", static_cast<long>(hr));
  }
}

void CMainFrame::DelayAutoLogoutFunctionality(int hours) {
  TRACE(u"CMainFrame::DelayAutoLogoutFunctionality(%d)\n", hours);
  ResetSessionTimeoutState();
  m_bLogoutDelayed = TRUE;
  if (IsAutoLogoutNoticeVisible()) EndAutoLogoutNotice();
  m_iSessionTimeout = hours * 60;
  WriteCountdownText(m_iSessionTimeout);
  CString count;
  count.Format(u" %d ", hours);
  DoMessageBox(Text(kLogoutLatestInText) + count + Text(hours == 1 ? kHourText : kHoursText) + u".",
               MB_ICONINFORMATION);
}

void CMainFrame::KillAutoLogoutTimers() {
  KillFrameTimer(kInactivityTimerId);
  KillFrameTimer(kUserInputNoticeTimerId);
}

void CMainFrame::ResetSessionTimeoutState() {
  m_sessionMark = 0;
  m_sessionStart.reset();
  m_sessionNow.reset();
  for (BOOL& given : m_bAutoLogoutNoticeGiven) given = FALSE;
  m_bLogoutDelayed = FALSE;
  m_iLastSessionMinutes = -1;
}

void CMainFrame::ResetInactivityTimeoutState() {
  m_inactivityIdleMark1 = m_inactivityIdleMark2 = 0;
  m_inactivityStart.reset();
  m_inactivityNow.reset();
  m_iLastInactivityMinutes = -1;
}
