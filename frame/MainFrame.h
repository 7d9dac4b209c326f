#pragma once
// CMainFrame: the single main window of the workplace. Its layout-handling base carries the bar and the
// objects that work on the frame's behalf; its member functions live in files named after their area, each
// in the folder of its subsystem. User-interface thread only.

#include "layout/LayoutHandling.h"
#include "platform/time/Clock.h"
#include "platform/ui/FrameWnd.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class CNotifyMsgDlg2;

class CMainFrame : public CFrameWnd, public CLayoutHandling {
 public:
  CMainFrame();
  ~CMainFrame() override;

  // The main frame of the process; null while there is none.
  static CMainFrame* GetMainFrame();

  // --- Frame object, creation, settings and window placement ---

  // The check of the installed bar's version at the frame's creation: FALSE, after the stop message, when
  // the bar is older than required; the frame then ends the program (m_bExitAfterVersionCheck records it).
  BOOL CheckActBarVersionAtCreation();

  // --- View configuration of the bar: hiding, enabling and tool states per view ---

  // Shows the current view's toolbars and hides the other views' ones, by the application's current view
  // kind and the alarm list's template or the trend and report views' mode.
  void DoViewConfigTheHiding();

  // --- Layout sequence: start-up copy, migration, custom displays band, localization, icons, menus ---



  // --- Project, application and user layouts; user items; localization dialogs ---



  // --- Band events, preconfiguration and report menus, directory-tree menus, customization popup ---



  // --- Message dispatch: window procedure, registered and private messages, timers, worker, exit ---



  // --- Start-up paths, opening displays, dialogs shown by the frame ---



  // --- View history, auto-zoom, notice dialogs ---



  // --- Login, logout and automatic logout ---

  // Automatic logout (MainFrameAutoLogout.cpp). The limits come from the settings members of the bar-layout
  // base: m_iSessionTimeout and m_iInactivityTimeout (minutes, 0 = off), m_iAutoLogoutNotifyTimeSecs,
  // m_iAutoLogoutAction (1 = close the program instead of logging out), m_iEnableLogoutNotify and
  // m_iLogoutNotifyTimes (remaining minutes of notice levels 1..5, -1 = none). User-interface thread only.
  static constexpr UINT kAutoLogoutNoticeClosedMsg = WM_USER + 55;
  static constexpr UINT kSessionTimeoutTickMsg = WM_USER + 0x4B;
  static constexpr UINT_PTR kInactivityTickMs = 1000;

  // Idleness after a handled message: active when the cursor is in the client area and the last input is
  // less than 1000 ms old; otherwise the second idle message in a row makes the user idle (TRUE).
  BOOL CheckUserIdle(UINT message);
  // Starts or stops the inactivity tick (timer 1554) and the user-input notice (timer 1557) for the
  // idleness just found; input from this or another instance resets the inactivity countdown, except while
  // the notice dialog is visible.
  void StartStopAutoLogoutTimers(BOOL idle, BOOL fromLocalInput);
  // Timer 1554: one step of the inactivity countdown.
  void OnAutoLogoutTimer();
  // The worker's session tick: one step of the session countdown. Returns 1.
  LRESULT OnSessionTimeoutTickMsg(WPARAM wParam = 0, LPARAM lParam = 0);
  // WM_USER+55 from the notice dialog: the user dismissed it now.
  LRESULT OnAutoLogoutNoticeClosed(WPARAM wParam = 0, LPARAM lParam = 0);
  // Remaining minutes of both limits, -1 for a limit that is off.
  void GetAutoLogoutRemainingMinutes(int& sessionRemaining, int& inactivityRemaining);
  // The base time plus the minutes in the configured day format with hour and minute, without seconds.
  CString FormatAutoLogoutTime(DATE base, int minutes);
  // Shows notice level 1..5 (or with -1 refreshes the shown one) with the time text and the minutes left.
  void ShowAutoLogoutNotice(int level, BOOL loggedIn, const CString& text, int minutesLeft);
  // The status bar's countdown ("Logout in 1 day 1 hour "); all zero empties it.
  void SetAutoLogoutCountdownText(int days, int hours, int minutes);
  void ClearAutoLogoutCountdownText();
  // A limit ran out (bLogoutDuration: the session limit, else inactivity): closes the program or logs out.
  void CommonPartForDoTheAutoLogout(BOOL bLogoutDuration);
  // The notice's delay buttons: the session limit becomes `hours` hours from now.
  void DelayAutoLogoutFunctionality(int hours);
  void CloseAutoLogoutNotifyDlg(BOOL end);
  void ResetSessionTimeoutState();
  void ResetInactivityTimeoutState();
  // Stops timers 1554 and 1557 (logout).
  void KillAutoLogoutTimers();
  // The current time as the countdowns see it: the wall clock advancing with the window system's clock
  // (virtual in tests), as an OLE date.
  static DATE GetAutoLogoutCurrentTime();
  // The notice dialog; null until it was first needed.
  CNotifyMsgDlg2* GetAutoLogoutNotifyDlg() const { return m_autoLogoutNotifyDlg.get(); }
  // The caption of the status bar's countdown tool (empty without the tool).
  CString GetAutoLogoutCountdownText();

  // Login and logout (MainFrameLogin.cpp): the frame's side of the login handler.
  // Set by the login while the post-login actions are pending; the frame then leaves the login dialog alone.
  BOOL m_bLoginBusy = FALSE;

  // Stand-ins for the frame and application members the login and logout call that other parts of the
  // program build. Each records "Name(arguments)" (see m_loginStandInCalls) and does the least the login
  // needs; the issues that build the real member replace the stand-in.
  // Layout sequence of the frame: creates the bar, loads the user's (logged in) or the default layout.
  BOOL OnCVCreate(int mode, BOOL placementNotRestored, int flag3, int flag4, int flag5);
  // Logged-out state of the frame's views and tools.
  void InitLoggedOut(int loggedOutReset, BOOL openStart);
  // Menu states by connection and login.
  void CommunicationAvailableMIInit();
  void CommunicationNotAvailableMIInit();
  void LoggedInMIInit();
  void NotLoggedInMIInit();
  // Window placement: save, restore for the session and user, read the stored one.
  BOOL SaveWindowPlacementsInfo(BOOL takeMutex);
  BOOL DoTheScreenSetting();
  int GetWindowPlacementsInfo(BOOL flag);
  // List, trend and report controls: parenting, colour events, initial colours, view configuration.
  void SetListControlParenting(BOOL parented);
  void SubscribeColorEvent(int trend, int report);
  void SetInitialColorValuesSent(BOOL sent);
  int DoTheViewConfigSaving(BOOL atLogin, BOOL viewInfoChecked, BOOL exiting);
  void RebuildReportsMenu(BOOL flag1, BOOL flag2);
  void HandleListPreconfs(const CString& name);
  // Clears the three list-login fields.
  void ClearListLoginFields();
  // Hands the layout files (and the settings file) to the base system for shadowing.
  void ShadowLayoutFiles(BOOL layoutFiles, BOOL settingsFile, BOOL backupFiles);
  // Alarm indicators of the application.
  void ImportSignals(LONG appNumber);
  // View history bookkeeping and the stored history level.
  void InitViewInfoVals();
  void CheckAuthLevelVal(const CString& level);
  // Web-interface programs this window started.
  void CloseStartedOstrelApps();
  // Locate highlights of the Find dialog.
  void DeleteHighLightObjects();
  // The login dialog (TRUE when it was shown).
  BOOL ShowTheLoginDialog(BOOL skipCheck, BOOL knownConnected, BOOL closeExisting, BOOL automaticLogin);
  // The program-initiated exit (with logout).
  void MakeApplicationWindowExit(BOOL logout);
  // Display combo box state.
  void PicStateUpdate(int a, int b);
  // Start arguments of a menu tool (the login script with arguments).
  CString GetArgsForMenus();
  // The worker's channels: quiet four of them at logout; the list-communication call-back period at login.
  void QuietWorkerChannels();
  void SetListCommCallBackPeriod(int period);
  // The frame's three update-blocking flags.
  void SetUpdateBlockingFlags(BOOL blocked);
  // The cached answers about the application (-1001) and the alarm-acknowledge permission (-1).
  void ResetCachedLoginAnswers();
  // Whether the bar is in customize mode.
  BOOL IsBarInCustomizeMode();
  // Run-time menus: history navigation, note markers, toolbars menu.
  void RebuildRunTimeMenus();
  // Records one call of a stand-in (also used by the login handler for the application's members that
  // other parts build).
  void RecordLoginStandIn(const CString& call);
  // Every recorded call, in order; an observer (tests) sees each as it is made.
  std::vector<CString> m_loginStandInCalls;
  std::function<void(const CString&)> m_loginStandInObserver;

 protected:
  DECLARE_MESSAGE_MAP()

 private:
  // --- State: frame object, creation, settings and window placement ---

  // Set when the version check found the bar older than required: the program must end.
  BOOL m_bExitAfterVersionCheck = FALSE;

  // --- State: view configuration of the bar ---



  // --- State: layout sequence ---



  // --- State: project, application and user layouts ---



  // --- State: band events and menus ---



  // --- State: message dispatch ---



  // --- State: start-up paths and displays ---



  // --- State: view history, auto-zoom, notice dialogs ---



  // --- State: login, logout and automatic logout ---

  // Automatic logout. Dates are OLE dates; a stamp without a value is null.
  BOOL m_bAutoLogoutNoticeInProgress = FALSE;
  BOOL m_bLogoutDelayed = FALSE;
  BOOL m_bKeepSessionLimit = FALSE;
  BOOL m_bAutoLogoutNoticeGiven[5] = {FALSE, FALSE, FALSE, FALSE, FALSE};
  int m_iShownNoticeLevel = 0;
  int m_iLastInactivityMinutes = -1;
  int m_iLastSessionMinutes = -1;
  BOOL m_bForceSessionRefresh = FALSE;
  DATE m_lastNoticeTime = -1.0;
  UINT m_inactivityIdleMark1 = 0;
  UINT m_inactivityIdleMark2 = 0;
  std::optional<DATE> m_inactivityStart;
  std::optional<DATE> m_inactivityNow;
  int m_sessionMark = 0;
  std::optional<DATE> m_sessionStart;
  std::optional<DATE> m_sessionNow;
  UINT_PTR m_inactivityTimerId = 0;
  UINT_PTR m_userInputTimerId = 0;
  struct NotifyDlgDeleter {
    void operator()(CNotifyMsgDlg2* dialog) const;
  };
  std::unique_ptr<CNotifyMsgDlg2, NotifyDlgDeleter> m_autoLogoutNotifyDlg;
  // Idleness as the blinking-alarm and list-communication call-backs see it.
  UINT m_alarmIdleMark1 = 0;
  UINT m_alarmIdleMark2 = 0;
  int m_alarmIdleCached1 = -1;
  int m_alarmIdleCached2 = -1;
  BOOL m_bAlarmIdle = FALSE;

  BOOL IsInactivityCountdownRunning() const { return m_iLastInactivityMinutes != -1; }
  void WriteCountdownText(int minutes);
  BOOL IsAutoLogoutNoticeVisible() const;
  void EndAutoLogoutNotice();
};
