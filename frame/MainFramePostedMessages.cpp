// CMainFrame: what workers, the base system and other code post to the frame: the worker channels (clock,
// blinking alarm tool, list call-back, alarm-indicator enabling), the logout event, the display-version
// notice, the display update-cycle kick, message boxes and text commands requested by others, and the
// settings read again after the options dialog. Every handler runs on the user-interface thread.

#include "frame/MainFrame.h"

#include "app/CorvaneApp.h"
#include "foundation/NLSResourceLoader.h"
#include "platform/com/DispatchByName.h"
#include "platform/com/OleException.h"
#include "platform/time/Clock.h"
#include "platform/trace/Trace.h"
#include "platform/ui/KeptCloses.h"
#include "platform/ui/WindowLife.h"
#include "protocol/BarIds.h"
#include "protocol/CommandIds.h"
#include "services/ListCommDriver.h"
#include "services/LoginHandlerState.h"

namespace {

constexpr UINT kNoConnectionText = 163;
constexpr UINT kLoggedOutText = 322;
constexpr UINT kVersionMissingText = 61732;
constexpr UINT kVersionNoticeTitle = 63050;
constexpr UINT kVersionNoticeText1 = 62450;
constexpr UINT kVersionNoticeText2 = 62451;
constexpr int kAlarmRowVisibility = 100;
constexpr int kBlinkingVisibility = 101;

CString Localized(UINT id) { return CNLSResourceLoader::LoadLocalizedString(id); }

CString TakeText(WPARAM value) {
  BSTR text = reinterpret_cast<BSTR>(value);
  CString result(text);
  SysFreeString(text);
  return result;
}

// The text after the first "<key>=" up to the next ";" (or the end); empty when the key is not there.
CString LocateValue(const CString& text, const CString& key) {
  const int at = text.Find(key + u"=");
  if (at < 0) return CString();
  const int start = at + key.GetLength() + 1;
  const int end = text.Find(u';', start);
  return end < 0 ? text.Mid(start) : text.Mid(start, end - start);
}

}  // namespace

// ---- the worker channels ----

LRESULT CMainFrame::EABCommunicationCallbackFunc(WPARAM, LPARAM) {
  // The list call-back channel posts within one round.
  m_messageWorkers.ForceChannel(CMessageWorkers::kListCallback);
  return 1;
}

BOOL CMainFrame::IsAlarmToolVisible(int which) {
  if (!m_bAlarmIdle) return m_actbarUtils.GetSomeInstancesOfToolVisible(which);
  // An idle user changes nothing: the bar is asked once per tool until input is seen again.
  int& cached = which == kAlarmRowVisibility ? m_alarmIdleCached1 : m_alarmIdleCached2;
  if (cached == -1) cached = m_actbarUtils.GetSomeInstancesOfToolVisible(which) ? 1 : 0;
  return cached == 1;
}

LRESULT CMainFrame::EABCommunicationCallbackFuncHelper(WPARAM, LPARAM) {
  if (IsAlarmToolVisible(kAlarmRowVisibility)) {
    RefreshAlarmRow(0);
  } else {
    BlinkingAlarmHelper(FALSE, FALSE, FALSE);
  }
  return 1;
}

void CMainFrame::BlinkingAlarmHelper(BOOL flag1, BOOL flag2, BOOL force) {
  if (m_bToolsBlocked) {
    TRACE(u"CMainFrame::BlinkingAlarmHelper, BLOCKED!\n");
    return;
  }
  CActBarTool& tool = m_toolInitializations.m_tbBlinkingInfo;
  if (tool.IsEmpty()) m_toolInitializations.InitBlinkingTool();
  if (!force && !IsAlarmToolVisible(kBlinkingVisibility)) return;
  CCorvaneApp* app = App();
  IDispatch* listComm = app ? app->m_listComm : nullptr;
  auto setEnabled = [&](BOOL enabled) {
    if (tool.IsEmpty()) return;
    try {
      if ((tool.GetEnabled() != FALSE) != (enabled != FALSE)) tool.SetEnabled(enabled);
    } catch (const COleException&) {
      TRACE(u"CMainFrame::BlinkingAlarmHelper, tool FAILED\n");
    }
  };
  if (!app || !app->IsUserLoggedIn() || !listComm) {
    m_messageWorkers.DisableChannel(CMessageWorkers::kBlinkingTool);
    setEnabled(FALSE);
    return;
  }
  LONG state = -1;
  BOOL asked = FALSE;
  if (!flag1) {
    CListCommDriver(listComm).GetAlarmState(state);
    asked = TRUE;
    if (state == 2) {
      m_messageWorkers.EnableChannel(CMessageWorkers::kBlinkingTool, true);
      return;
    }
  } else if (flag2) {
    m_messageWorkers.EnableChannel(CMessageWorkers::kBlinkingTool, true);
    return;
  }
  m_messageWorkers.DisableChannel(CMessageWorkers::kBlinkingTool);
  if (!asked) CListCommDriver(listComm).GetAlarmState(state);
  setEnabled(state == 1);
}

LRESULT CMainFrame::OnListToolStatesMsg(WPARAM, LPARAM) {
  if (m_bBarCustomizing || m_bToolsBlocked) return 1;
  CActBarTool& tool = m_toolInitializations.m_tbBlinkingInfo;
  if (!tool.IsEmpty()) {
    try {
      tool.SetEnabled(!tool.GetEnabled());
    } catch (const COleException&) {
      TRACE(u"CMainFrame::OnListToolStatesMsg, tool FAILED\n");
    }
  }
  if (m_messageWorkers.IsChannelEnabled(CMessageWorkers::kAlarmIndicators)) OnEnableToolsFromStatesMsg(1, 0);
  return 1;
}

LRESULT CMainFrame::OnEnableToolsFromStatesMsg(WPARAM wParam, LPARAM) {
  // While the blinking tool blinks, its own ticks drive the indicators.
  if (wParam == 0 && m_messageWorkers.IsChannelEnabled(CMessageWorkers::kBlinkingTool)) return 1;
  if (m_bBarCustomizing || m_bEnablingBlocked) return 1;
  int master = -1;
  CActBarTool& blinking = m_toolInitializations.m_tbBlinkingInfo;
  try {
    if (wParam == 1 && !blinking.IsEmpty()) master = blinking.GetEnabled() ? 1 : 0;
  } catch (const COleException&) {
    master = -1;
  }
  const size_t count = std::min(m_AlarmIndsInfo.AlarmIndsTools.size(), m_AlarmIndsInfo.AlarmIndsStatus.size());
  for (size_t i = 0; i < count; ++i) {
    CActBarTool& tool = m_AlarmIndsInfo.AlarmIndsTools[i];
    if (tool.IsEmpty()) continue;
    const int state = m_AlarmIndsInfo.AlarmIndsStatus[i];
    try {
      BOOL enable = TRUE;
      if (state == 0) {
        enable = FALSE;
      } else if (state == 2) {
        // Without a master each tick inverts the tool; with one the tool copies the blinking tool.
        enable = tool.GetEnabled() ? master == 1 : master != 0;
      }
      m_actbarUtils.EnableActbarItem(tool.m_lpDispatch, enable, FALSE);
      SetAlarmIndQualityMark(tool, state >= 0 && state <= 2);
    } catch (const COleException&) {
      TRACE(u"CMainFrame::OnEnableToolsFromStatesMsg, indicator %d FAILED\n", static_cast<int>(i));
    }
  }
  return 1;
}

LRESULT CMainFrame::StatusbarTimeUpdateCallbackFunc(WPARAM, LPARAM) {
  if (m_bClockBlocked) {
    TRACE(u"CMainFrame::StatusbarTimeUpdateCallbackFunc, BLOCKED!\n");
    return 1;
  }
  CActBarTool& clock = m_toolInitializations.m_sbStatusBarLabelFreeText;
  if (clock.IsEmpty()) m_toolInitializations.StatusbarToolInit();
  if (clock.IsEmpty()) return 1;
  CCorvaneApp* app = App();
  if (!app || !app->m_communication || !app->IsUserLoggedIn()) return 1;
  COleVariant now;
  if (FAILED(platform::com::TryInvokeByName(app->m_communication, u"CurrentTime", DISPATCH_METHOD, VT_EMPTY, nullptr,
                                            VTS_PVARIANT, static_cast<VARIANT*>(&now))) ||
      now.vt != VT_DATE) {
    return 1;
  }
  const CString text = platform::time::FormatTime(m_commonUtils.GetTheDayFormat(TRUE, TRUE, FALSE),
                                                  platform::time::FromOleDate(now.date));
  if (text.IsEmpty()) return 1;
  try {
    const CString old = clock.GetCaptionProperty();
    if (old == text) return 1;
    // A status bar that carries the update notice keeps its pane for it.
    if (LPDISPATCH update = FindToolInBand(u"sbStatusBar", u"miUpdate")) {
      update->Release();
      return 1;
    }
    clock.SetCaption(text);
    m_actBar.RefreshTool(clock.m_lpDispatch);
    if (text.GetLength() > old.GetLength()) m_actBar.RecalcLayout();
  } catch (const COleException&) {
    TRACE(u"CMainFrame::StatusbarTimeUpdateCallbackFunc FAILED\n");
  }
  return 1;
}

// ---- the logout event and the lost connection ----

LRESULT CMainFrame::HandleLogoutEventMsg(WPARAM wParam, LPARAM lParam) {
  CCorvaneApp* app = App();
  if (!app || !app->m_loginHandler || !app->m_loginHandler->m_connected || m_iLogoutEventHandling) return 1;
  // The base system's, nobody at the window asked: a box that waits is closed first (its caller returns to the
  // session it was opened in), and the logout and its own box come once it has returned, never inside it.
  const CWindowLife life(this);
  if (platform::ui::KeepUntilBoxAnswered(GetWidget(), u"logout event", FALSE, FALSE, [this, life, wParam, lParam] {
        if (life.Alive()) HandleLogoutEventMsg(wParam, lParam);
      })) {
    return 1;
  }
  CLoginHandlerState& handler = *app->m_loginHandler;
  // The session stays the user's while the logout saves it (placement, session, layout go to the user's
  // files, not to the logged-out ones); the handling flag keeps a second event out meanwhile.
  m_iLogoutEventHandling = 1;
  const LONG reason = static_cast<LONG>(lParam);
  BOOL closing = FALSE;
  const BOOL blockWrites = reason == 1 || reason == 2 || reason == 3 || reason == 5 || reason == 6;
  if (blockWrites) {
    // The base system took the application away: nothing of this session is written any more.
    SetWritesBlocked(1);
    const CString action = app->m_cmdLine.GetShutdownAction();
    closing = action == u"closeskylet" || action == u"closetssession";
  }
  handler.LogoutCleaning(closing, FALSE, FALSE);
  handler.m_connected = FALSE;
  CommunicationNotAvailableMIInit();
  NotLoggedInMIInit();
  MakeLoginDialogCenter(TRUE, TRUE, TRUE);
  if (!(closing && wParam != 0)) {
    const CString shown = app->GetLoadedDisplayName();
    const CString start = GetIniFileHandling().SetDefaultStartingPictureName();
    if (shown != start) {
      OpenDocumentFileHelper(start, 1, 0, 1, 1);
      m_actbarUtils.EnableActbarItem(static_cast<LONG>(cmd::kBackMenuItem), FALSE, FALSE);
    }
  }
  const BOOL tell = reason == 8 ? !handler.IsAnonymousLoginEnabled() : wParam == 0;
  if (tell) {
    DoMessageBox(Localized(kLoggedOutText) + app->GetLogoutReasonText() + u").", MB_ICONINFORMATION);
  }
  app->ClearLogoutReasonText();
  m_iLogoutEventHandling = 0;
  SetWritesBlocked(0);
  if (reason == 8) ShowTheLoginDialog(FALSE, FALSE, FALSE, TRUE);
  return 1;
}

void CMainFrame::CommunicationNotAvailableHelper() {
  // Its box waits behind one that waits, never inside it; the rest goes on once it is answered.
  const CWindowLife life(this);
  if (platform::ui::KeepUntilBoxAnswered(GetWidget(), u"connection-lost notice", TRUE, TRUE, [this, life] {
        if (life.Alive()) CommunicationNotAvailableHelper();
      })) {
    return;
  }
  DoMessageBoxId(kNoConnectionText, MB_ICONINFORMATION);
  CCorvaneApp* app = App();
  if (app && app->m_loginHandler) {
    if (app->IsUserLoggedIn()) {
      app->m_loginHandler->LogoutCleaning(FALSE, FALSE, FALSE);
      NotLoggedInMIInit();
    }
    app->m_loginHandler->m_connected = FALSE;
  }
  CommunicationNotAvailableMIInit();
  NotLoggedInMIInit();
  MakeLoginDialogCenter(TRUE, TRUE, TRUE);
}

// ---- notices, the update cycle, message boxes and text commands ----

// Posted: kept while a box waits, as every message that opens one (MessageOpensBox).
LRESULT CMainFrame::PGVersionInfoMsg(WPARAM wParam, LPARAM) {
  if (wParam != 1) {
    DoMessageBoxId(kVersionMissingText, MB_ICONINFORMATION);
    return 1;
  }
  BOOL dontShowAgain = FALSE;
  const CString text = CString::Formatted(u"%s %s", Localized(kVersionNoticeText1), Localized(kVersionNoticeText2));
  m_commonUtils.ShowPDVersionUpgradeDlg(Localized(kVersionNoticeTitle), text, dontShowAgain);
  if (dontShowAgain) {
    GetIniFileHandling().SetAskNtIntegrationDisabled(TRUE);
    m_iAskNtIntegration = 0;
  }
  return 1;
}

LRESULT CMainFrame::OnProcessDisplayCycleRefresh(WPARAM, LPARAM) {
  CCorvaneApp* app = App();
  if (!app || app->m_currentView != CCorvaneApp::kProcessDisplaySlot || !app->HasDisplayControlWindow()) return 1;
  app->SetDVPlayerAutoUpdate(TRUE);
  LONG period = 0;
  try {
    period = app->m_dvPlayer.GetUpdatePeriod();
  } catch (const COleException&) {
    return 1;
  }
  // Passing through 0 restarts the display's update cycle.
  app->SetDVPlayerUpdatePeriod(0);
  app->SetDVPlayerUpdatePeriod(period < 1000 ? 1000 : static_cast<int>(period));
  return 1;
}

// Posted: kept while a box waits, as every message that opens one (MessageOpensBox).
LRESULT CMainFrame::OnShowMessageBox(WPARAM wParam, LPARAM lParam) {
  const UINT id = static_cast<UINT>(wParam);
  switch (lParam) {
    case 0: DoMessageBoxId(id, MB_ICONINFORMATION); return 1;
    case 1: DoMessageBoxId(id, MB_ICONEXCLAMATION); return 1;
    case 2: DoMessageBoxId(id, MB_ICONERROR); return 1;
    case 3: return DoMessageBoxId(id, MB_YESNO | MB_ICONEXCLAMATION);
    default: return 1;
  }
}

LRESULT CMainFrame::OnDialogCommand(WPARAM wParam, LPARAM) {
  const CString text = TakeText(wParam);
  CString lower = text;
  lower.MakeLower();
  const CString keyword = u"locate_object:";
  const int at = lower.Find(keyword);
  if (at >= 0) {
    const CString rest = lower.Mid(at + keyword.GetLength());
    const CString oi = LocateValue(rest, u"oi");
    const CString ln = LocateValue(rest, u"ln");
    const CString ix = LocateValue(rest, u"ix");
    if (!oi.IsEmpty() && !ln.IsEmpty() && !ix.IsEmpty()) LocateObjectInSkylet(oi, ln, ix);
    return 1;
  }
  if (text == u"SET_FRAME_BLOCKED") {
    m_iWindowBlocked = 1;
    EnableWindow(FALSE);
  } else if (text == u"SET_FRAME_UNBLOCKED") {
    m_iWindowBlocked = 0;
    EnableWindow(TRUE);
  } else if (CCorvaneApp* app = App(); app && app->IsUserLoggedIn()) {
    // The opening keeps displays to the logged-in application's picture folder.
    HandleListAndPicLLURArgs(text, 1);
  } else {
    TRACE(u"CMainFrame::OnDialogCommand, nobody logged in: %s\n", text);
  }
  return 1;
}

void CMainFrame::DoIniStuffOptionsCallback() {
  CCorvaneApp* app = App();
  if (!app) return;
  CString user;
  CString folder;
  if (FAILED(app->GetSessionUserName(user)) || FAILED(app->GetCurrentUserDir(folder)) || user.IsEmpty() ||
      folder.IsEmpty()) {
    return;
  }
  CString startDisplay;
  CIniFileHandling& settings = GetIniFileHandling();
  settings.MakeINIFileHandling(startDisplay, folder);
  BOOL listView = FALSE;
  settings.GetCurrentViewFromIni(startDisplay, listView);
  if (!listView) settings.SetStartingPictureFromIniFile(startDisplay);
}
