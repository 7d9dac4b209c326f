#pragma once
// CCorvaneApp: the application object. It lives for the whole process and is reached by every subsystem; it
// owns the command line, the named-mutex object, the wrappers of the hosted display controls and the base
// system's outside objects, and answers the application services that the lower folders ask for.
// User-interface thread only unless a member says otherwise.

#include "services/AppServices.h"
#include "app/CmdLine.h"
#include "app/CrashNotice.h"
#include "app/CorvaneSink.h"
#include "controls/AlarmListCtl.h"
#include "controls/BlockingListCtl.h"
#include "controls/DVPlayer.h"
#include "controls/EventListCtl.h"
#include "controls/MeasControl.h"
#include "controls/TrendControl.h"
#include "controls/UalListCtl.h"
#include "foundation/HookedMessageBox.h"
#include "platform/com/OleTemplateServer.h"
#include "platform/time/Clock.h"
#include "platform/ui/WinApp.h"
#include "protocol/CommandIds.h"
#include "protocol/WindowMessages.h"
#include "app/BusbarColoringSettings.h"
#include "app/DisplayInfoHelper.h"

#include <exception>
#include <vector>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class CActiveBar3;
class CControlHost;
class CCorvaneView;
class CEventSink;
class CFrameServices;
class CFrameWnd;
class CInstanceHandOverDriver;
class CLayoutHandling;
class CLoginHandlerState;
class CNLSResourceLoader;
class CSplashDlg;
class CReceiver;
class CView;
class IConnectionPoint;
struct CDVPlayerSettings;
namespace platform {
class InstanceRegistration;
}

class CCorvaneApp : public CWinApp, public CAppServices, public CHookedMessageBox {
  DECLARE_MESSAGE_MAP()

 public:
  CCorvaneApp();
  // The process's named mutexes wait at most `mutexWaitMilliseconds` (tests use short waits).
  explicit CCorvaneApp(DWORD mutexWaitMilliseconds);
  ~CCorvaneApp() override;

  // --- The application object, outside objects, hosted controls, view slots and authorization ---

  // A registered-message id that matches no message: the value every id holds until it is registered.
  static constexpr UINT kUnregisteredMessage = 10001;
  // The advise cookie of an event sink that is not connected.
  static constexpr DWORD kUnadvisedCookie = 0xFEFEFEFE;
  // View slots: the process display, the first list slot and the first custom display.
  static constexpr int kProcessDisplaySlot = 0;
  static constexpr int kFirstListSlot = 1;
  static constexpr int kFirstCustomSlot = 8;
  // The child window id the visible view carries; the view of slot n is created with kFirstPaneId + n.
  static constexpr UINT kFirstPaneId = 59648;
  // CreateViews modes: list views and custom displays, list views only (slots 1 to 7), custom displays only.
  static constexpr int kCreateAllViews = 1001;
  static constexpr int kCreateListViews = 1002;
  static constexpr int kCreateCustomViews = 1003;

  // The application: its main window as a frame (null without one), and the frame's services for the
  // application (null when the main window offers none).
  CFrameWnd* GetMainFrame() const;
  CFrameServices* GetFrameServices() const;
  // The main window's layout handler (custom displays, file names, settings); null without one.
  CLayoutHandling* GetFrameLayout() const;
  // Live processes started from this program's file in the log-on session, this one included. A process that
  // was killed no longer counts. Processes started from other files (another installation, a copy) are not
  // counted: what a start clears in the session's records is judged by each record's own process instead.
  int GetRunningInstanceCount() const;

  // Login state: TRUE when the login handler exists, its logged-in flag is set and its application number is
  // not -1.
  BOOL IsUserLoggedIn() const override;
  HRESULT GetCurrentUserDir(CString& folder) override;
  HRESULT GetSessionUserName(CString& name) override;
  BOOL IsAnonymousSession() const override;
  // A logged-in session the frame started on behalf of another program (the login handler's flag).
  BOOL IsSessionWithoutStartupSettings() const override;
  CString GetLoggedInApplicationName() const override;
  LONG GetLoggedInApplicationNumber() const override;
  // The base system's communication object, the session role of the logged-in session (empty while nobody
  // is logged in) and the display control's screen-to-world conversion of a rectangle (FALSE without the
  // control's window).
  IDispatch* GetCommunicationObject() const override { return m_communication; }
  CString GetSessionRole() const override;
  BOOL TransformScreenRectToWorld(LONG& x1, LONG& y1, LONG& x2, LONG& y2) override;
  HRESULT CheckTimeFormat(const CString& format) override;
  IDispatch* GetSecondCommObject() const override { return m_commCompanion; }
  IDispatch* GetSignalConnector() const override { return m_signalConnector; }
  std::uint32_t GetMainWindowValue() const override;

  // Outside objects. The creators trace their name, succeed at once when the object exists, show the object's
  // failure text with the error code in an error box when it cannot be created, and otherwise hand the new
  // object what it needs (see each). Instance handler: the clean-exit notice with TRUE (a failed notice is
  // thrown as COleException).
  HRESULT CreateSingleton();
  // Always creates a new communication object (the caller releases the old one), connects the application's
  // logout events and starts it; the failing step's result.
  HRESULT CreateTORMANCommunication();
  // The login manager (given the communication object, its dialog-command events connected) and the second
  // object made with it; 1 when both exist afterwards.
  BOOL CreateCommObjects();
  // The list communication object, given the communication object; 0 when that hand-over fails.
  BOOL CreateEABListComm();
  // Common print, given the communication object (a failed hand-over is thrown as COleException).
  BOOL CreateCommonPrint();
  // The signal connector, given the communication object; the hand-over's result.
  HRESULT CreateOPCHandler();
  // The colour setting tool and the options dialog, each with the automation sink connected to its event
  // connection point (a failed connection is ignored).
  HRESULT CreateColorSettingTool();
  HRESULT CreateOptionsDialog();
  // The login manager exists, or with `recreate` is created now (CreateCommObjects' result).
  BOOL CheckMemVarValid(BOOL recreate);
  // Nine product values of the base system through the instance handler: control panel, system console,
  // product, revision, package status, release date, major release, minor release and patch level. TRUE only
  // when all nine are texts; FALSE without asking when there is no instance handler.
  BOOL GetSysInfoValues(CString& controlPanel, CString& systemConsole, CString& product, CString& revision,
                        CString& packageStatus, CString& releaseDate, CString& majorRelease,
                        CString& minorRelease, CString& patchLevel);

  // The application's event sinks: the signal connector's item values, the login manager's dialog commands,
  // the communication object's logout events. Each is connected at most once: a second Advise is refused
  // with CONNECT_E_ADVISELIMIT. Unadvise is harmless when not connected.
  HRESULT AdviseSignalConnectorEvents();
  void UnadviseSignalConnectorEvents();
  HRESULT AdviseLoginManagerEvents();
  void UnadviseLoginManagerEvents();
  HRESULT AdviseCommunicationEvents();
  void UnadviseCommunicationEvents();
  DWORD GetSignalConnectorCookie() const { return m_signalConnectorCookie; }
  DWORD GetLoginManagerCookie() const { return m_loginManagerCookie; }
  DWORD GetCommunicationCookie() const { return m_communicationCookie; }
  // The event handlers are with the notifications below (OpcItemValuesChanged, DialogCommand,
  // DialogCommand2, OnLogoutEvent, OnUpdateUI, NotificationSkyl).

  // Hosted controls. The process display control is created only while the instance handler exists (1
  // without it), inside the handler's creation bracket (whose failures are thrown as COleException), hidden,
  // as child 1001 of view slot 0; then the display settings of the start are applied. 0 with text 197 and the
  // last error code when it cannot be created.
  BOOL CreateDVPlayerControl();
  // Applies the display settings in their fixed order; a setting not given takes the default where there is
  // one (error filter 3, error message type 0, click-on-object filter 0, automatic update 1, draw view on
  // load 0, auto-repair 1, anchor 3, anchor name "Bounding Box") and is left alone otherwise. Automatic
  // update and update period are written only when they differ from the control's.
  void ApplyDVPlayerSettings(const CDVPlayerSettings& settings);
  // The alarm, event, blocking and user-activity-log controls not created yet, in that order; the first
  // failure shows its text with the last error code and ends the call.
  BOOL CreateListsControls();
  BOOL CreateTrendsControl();
  BOOL CreateMeasReportsControl();
  // One control per configured custom display, hosted in the views from slot 8 on in creation order.
  // Returns the configured slots (also for displays whose control failed); `allCreated` is 1 when every
  // control was created. With `showFailures` one error box lists the identifiers that failed.
  std::vector<LONG> CreateCustomDisplayControls(BOOL& allCreated, BOOL showFailures);
  // Releases the custom-display controls; with `destroyViews` also destroys their views. Either way the slot
  // list is cut back to its first 8 entries.
  void ReleaseCustomDisplayControls(BOOL destroyViews);
  // The custom-display control of a slot from 8 on; null when there is none.
  IDispatch* GetCustomDisplayControl(int slot) const;
  // Set the display control's automatic update or update period when its window exists and the value differs.
  void SetDVPlayerAutoUpdate(BOOL autoUpdate);
  // Automatic update back on as the start gave it (-pgview autoupdate), else on: the process display is
  // shown again.
  void RestoreDVPlayerAutoUpdate();
  void SetDVPlayerUpdatePeriod(int period) override;
  void SetDVPlayerBlinkCheckPeriod(int period) override;
  BOOL HasDisplayControlWindow() const override;
  CString GetLoadedViewFile() const override;
  CString GetLoadedDisplayName() const override;
  // TRUE while the document loads a display file; the process display view drops keys and mouse input then.
  BOOL IsOpeningDocument() const;
  double GetCurrentScaleFactor() const override;
  IDispatch* GetViewControl(int viewKind) const override;
  // The process display view: the active view when it is one, else the view of slot 0; null without a main
  // window or an active view.
  virtual CCorvaneView* GetCorvaneView() const;
  // The same view as the services hand it out.
  IShownView* GetShownView() const override;
  // The update period of the view's display update watchdog.
  void SetDisplayViewUpdatePeriod(int period) override;

  // View slots. CreateViews appends the host views of the mode (slots 1 to 7 for 1001 and 1002, one per
  // configured custom display for 1001 and 1003) as hidden children of the main frame; FALSE when a window
  // could not be created or the slot list is not in the state the mode needs (slot 0 alone for 1002, slots
  // 0 to 7 for 1003).
  BOOL CreateViews(int mode);
  // Shows the view of a slot in the main frame: the two views exchange their child ids, the old one hides,
  // the bar lays out the new one, which is shown, activated and laid out. Without a main window `mainWindow`
  // is 0 and nothing changes but a cleared alarm template (TRUE); FALSE without an active view or for a slot
  // beyond the list.
  BOOL SwitchView(int slot, CActiveBar3* bar, BOOL& mainWindow, int alarmTemplate);
  // Whether SwitchView would show the slot's view (TRUE also without a main window, where it changes
  // nothing); asked before a view switch changes anything of the view being left.
  BOOL CanSwitchView(int slot) const;
  // The slot and variant of a view name ("ALARMLIST_TEMP2" -> 1, 1001; "CUSTOM_9" -> 9, -1), both -1 for a
  // name that names no list or custom view.
  void CheckIfOneOfTheListViews(const CString& name, int& slot, int& variant) const override;
  // The template or mode a list view shows: kind 1 the alarm template, 4 the trends mode, 5 the reports
  // mode, -1 for the current view; -1 for every other kind.
  int GetViewTemplateId(int viewKind) const;

  // Authorization: the logged-in user's level in the group as the login manager gives it, -1 when it cannot
  // be had (nobody logged in, no login manager, empty group, "PASSWORD_HANDLING" in an anonymous session, a
  // failed query); `granted` when the level is at least the required one.
  int CheckAuthorizationLevelAccess(const CString& group, int requiredLevel, BOOL& granted) override;
  // The list-command guard: S_OK with `canExecute` 1 when a user is logged in to an application, else
  // E_FAIL after an information box (165 without login handler or application, 163 when not connected).
  HRESULT CheckCanExecuteListCommand(BOOL& canExecute);

  // File shadowing: the communication object's request for the file while a user is logged in (its result),
  // E_FAIL otherwise. With `lock` the request is bracketed by the file's mutex, whatever the wait gives:
  // "mtxWriteIniFile" for settings and script files, "mtxNoteMarkerWrite" for note markers and the frame's
  // "mtxSaveLayout" for layout files (only while the main window exists).
  HRESULT DoTheFileShadowingForIniFile(const CString& file, BOOL lock) override;
  HRESULT DoTheFileShadowingForLayoutFiles(const CString& file, BOOL lock);
  HRESULT DoTheFileShadowingForNoteMarkerIniFile(const CString& file, BOOL lock) override;
  HRESULT DoTheFileShadowingForKeplFile(const CString& file, BOOL lock) override;
  HRESULT DoTheFileShadowing(const CString& file) override;

  // Colour setting tool. InitializeCST hands the tool the session context once per login (TRUE when it holds
  // it); OpenColorSettingTool opens it on a tab, editable at "TOOLS" level 2 or more (TRUE when the tool
  // answered TRUE; 165 when nobody is logged in or there is no communication object).
  BOOL InitializeCST();
  BOOL OpenColorSettingTool(const CString& tab, short flag);
  void SendCSTColorValues(int request);
  // TRUE when the tool's colour table file differs (ignoring case) from the display control's.
  BOOL CheckCSChanged();
  // The colour (0x00BBGGRR) of a colour index; FALSE without the tool.
  BOOL GetColorIndexValue(LONG index, COLORREF& colour);
  // Makes the display control read its colour table file again (an empty file: the tool's, else the display
  // engine's default), and with `redraw` redraws it.
  void ReloadTheTormanClutFile(const CString& file, BOOL redraw);
  // Shows the file chooser (modes 0 open, 1 select, 2 save, 3 import, 4 export) starting in the folder of
  // `path` (the picture folder when it names none), owned by `owner` or else the main frame. TRUE with the
  // chosen file in `path`, which is then opened as a process display unless `doNotOpen`. FALSE without a
  // main frame or when the user cancels.
  BOOL BrowseForFile(CString& path, int mode, BOOL doNotOpen, const CString& title, const CString& filter,
                     CWnd* owner);

  // --- Command line, new instances, process identity and hand-over to a running instance ---

  // The recorded command line; the start-up, the frame and the views read its flags directly.
  CCmdLine m_cmdLine;
  // 1 once this instance registered its -windowname with the instance handler.
  int m_windowNameRegistered = 0;
  // 1 when this instance receives the displays handed over for the distribution-management product, with
  // the id of the registered message "MessageFromLumenCommandlineUsing" (0 until registered).
  int m_isLumenReceiver = 0;
  UINT m_lumenMsg = 0;

  // Command-line answers for the lower folders: the -layout file, the start display, -topmost, and the
  // -pgview update period (blink FALSE) or blink check period (blink TRUE) when given.
  CString GetLayoutName() const override;
  CString GetCommandLineStartDisplay() const override;
  BOOL IsTopmostRequested() const override;
  BOOL GetPgViewPeriod(BOOL blink, int& period) const override;
  // -light.
  BOOL IsLightMode() const override;

  // Process identity, cached for the process (see CProcessIdentity).
  static LONG GetInstanceId();
  // A new instance id for a program this process starts, never this process's own.
  static LONG NewChildInstanceId();
  static DWORD GetProcessId();
  static DWORD GetTerminalSessionId();
  // The workstation name: asked from the instance handler first, then from the system; then kept.
  CString GetComputerName() const;
  // "first (second)" from the base system's two session description texts, rebuilt on every call; the
  // second alone when the first is empty; empty while nobody is logged in.
  CString GetSessionInfoText() const override;
  // A recorded -instanceid becomes this process's instance id.
  void ApplyCommandLineInstanceId();

  // Rebuilt options for a new instance: each begins with " -", or is empty when the option was not given.
  CString GetLayoutArg() const;
  CString GetLogoutOnceArg() const;
  CString GetCloseOnceArg() const;
  CString GetLogoutScriptArg() const;
  CString GetSetLoginArg() const;
  CString GetLogoutDurationArg() const;
  CString GetSdownArg() const;
  CString GetScoldArg() const;
  CString GetCheckPgChangeArg() const;
  CString GetCheckPgCycleArg() const;
  CString GetMemCheckArg() const;
  CString GetDebugLevelArg() const;
  CString GetDebugArg() const;
  CString GetNotifyArg() const;
  CString GetCloseWindowArg() const;
  CString GetLoginRunVsoArg() const;
  CString GetLoginRunToolIdArg() const;
  CString GetPgViewArg() const;
  CString GetLocateObjectArg() const;
  CString GetDisplayArg() const;
  CString GetSessionArg() const;
  CString GetLoginScriptArg() const;
  CString GetLoginScriptWithArgsArg() const;
  // The -ll/-ur rectangle; with keepCoordSys behind its -coordsys option, otherwise in world coordinates
  // (screen coordinates converted through the process display control).
  CString GetZoomRectangleArg(BOOL keepCoordSys);

  // Deposits the login with the instance handler, starts a new instance of the program that logs in once
  // with it, and waits (at most 25 s) until that instance took it. The password reaches the new instance
  // only through the instance handler, never on its command line. S_OK, the deposit's failure (nothing
  // started), E_FAIL when the program could not be started, or CNewInstanceStarter::kHandOverTimedOut.
  HRESULT CreateNewCVProcess(const CString& folder, const CString& user, const CString& password,
                             const CString& application, const CString& role, const CString& startDisplay,
                             const CString& startDisplayArg, BOOL useRecordedStartDisplay);
  // Deposits six login-once texts under this process's instance id. Called with an empty user and
  // application while a user is logged in, it takes user, application and (when empty) role from the
  // session, with an empty password. E_FAIL without the instance handler object.
  HRESULT SetSessionInfoForLoginOnce(const CString& user, const CString& password, const CString& application,
                                     const CString& role, const CString& startDisplay,
                                     const CString& startDisplayArg);
  // The same under another instance's id: the id a program this process starts is given (-instanceid).
  HRESULT SetSessionInfoForLoginOnce(LONG instanceId, const CString& user, const CString& password,
                                     const CString& application, const CString& role, const CString& startDisplay,
                                     const CString& startDisplayArg);

  // -windowname at start-up: TRUE when a running instance holds the name and took this start's display, or
  // refused it because as many as it keeps wait for it already (this start then ends, the latter with
  // kExitHandOverNotTaken); otherwise FALSE, with registerLater set when nobody holds the name, and
  // HandOverMiss() saying why where an owner did not get the display or the start takes the name without
  // every window that holds a name having answered.
  BOOL HandStartToNamedWindow(BOOL& registerLater);
  // Registers the -windowname with this process's instance id, or keeps it (what a window that holds it does
  // when a start asks or the records were started anew); TRUE (and m_windowNameRegistered) on success. Where
  // another window holds the name, this one no longer acts as its holder (m_windowNameRegistered 0) and traces
  // so.
  BOOL RegisterWindowName();
  // -lumen at start-up: TRUE when a receiver instance runs and took this start's display (the start then
  // ends). `receiver` gets the receiver window the instance handler knows (0 none). Where a receiver runs
  // and did not take it, HandOverMiss() says why, and, `lastTry`, a start with a login says in a box that
  // its window will not be the receiver, while another process held the role as it tried.
  BOOL CanCloseThisInstance(HWND& receiver, BOOL lastTry = TRUE);
  // Why the -windowname or -lumen steps did not hand this start's display over to a running window or
  // receiver (with the option it concerns): the last step's reason, or an earlier step's where the last found
  // nobody to hand it to (the window or receiver ended meanwhile); empty when none ran.
  const CString& HandOverMiss() const { return m_handOverMiss; }
  // The exit code of a -lumen start whose display the receiver did not take, when the start went on with a
  // window of its own (in this process, or the new window a complete -login went to) and did not fail; and of
  // a start whose display the window or receiver refused because as many as it keeps wait for it already,
  // which ends at once.
  static constexpr int kExitHandOverNotTaken = 2;
  // The program's exit code from the code its start or its window ended with (see kExitHandOverNotTaken).
  int FinalExitCode(int code) const;
  // -lumen once the main window exists: becomes the receiver (or hands the display to a receiver that
  // appeared meanwhile, returning FALSE: the start then ends) and posts the start-up message WM_USER+0x44.
  BOOL BecomeLumenReceiver(HWND receiver);

  // --- Display file names, notifications, documents and crash dumps ---

  // Display file names (the text rules, IsSuffixFound, CheckVOrSDSuffixesFound and CutPDFileName, are the
  // application services'). The one normaliser of display names, for per-display keys, title and notifications. Empty without a
  // main window. An empty name means the shown display. Outside the applications' folders ("\kn\apl\") a
  // display whose file is "startup.v" or "logo.v" (or an empty name) stands for the display engine's default
  // start-up or logo display. Then: with `folder`, the folder before the last backslash without a leading
  // double quote; else the file part, cut before its display suffix, or, with `stripArguments`, cut at the
  // first blank after the suffix and without its enclosing double quotes. A name without a display suffix
  // keeps its file part as it is. (IsSystemPicture compares what this gives with `stripArguments`.)
  CString ParsePDFileName(const CString& name, BOOL stripArguments, BOOL folder) const override;
  // Remembers the last-write times of the shown display file and of its embedded displays (after a load).
  void StorePDModifiedTime();
  // Compares the remembered times with the files; when one changed, stores the new times and, after the
  // reload question (string 62400) when `showQuestion` is set, opens the display again. The question is
  // never on the screen twice.
  void CheckPDModifiedTime(BOOL showQuestion);
  // The display-information object the document attaches to the display control.
  CDisplayInfoHelper& GetDisplayInfoHelper() { return m_displayInfoHelper; }
  // Set while a changed display is being opened again.
  BOOL IsReloadingChangedDisplay() const { return m_reloadingChangedDisplay; }

  // Crash dumps. Installs the fault handling (dumps "Corvane_<stamp>.dmp", the clean-exit notice and crash
  // box after a fault); start-up, once. FALSE when a handler could not be installed.
  BOOL InstallCrashHandling();
  // The dumps' folder (the base system's temporary folder, a program path); until it is set they go to the
  // current folder.
  void SetCrashDumpFolder(const CString& folder);
  // What the clean-exit notice after a fault tells the instance handler; handed on whenever it changes.
  void SetCrashCleanExitValues(const CCrashNotice::CleanExit& values);
  // This instance's clean-exit values as they stand (what SendCleanExitNotice tells, and a fault's notice).
  CCrashNotice::CleanExit CleanExitValues() const;
  // Hands the values as they stand now to the fault handling; called wherever one of them changes.
  void RefreshCrashCleanExitValues() { SetCrashCleanExitValues(CleanExitValues()); }
  // Whether a fault writes a dump (automatic logout and -sdown switch dumps off for good); process-wide.
  static void SetCrashDumpEnabled(BOOL enabled);
  // Writes "Corvane_Exception_<stamp>.dmp" of the current state; `note` says what failed.
  void CreateExceptionDump(const CString& note = CString());
  // An exception escaped a window procedure: the dump above; 1 as the message's result; the program goes on.
  LRESULT ProcessWndProcException(std::exception_ptr exception, const MSG* msg) override;

  // The private frame messages and frame timers the application uses: the logout event (posted), the
  // display opened (sent), the logout event that ends the program (sent), a dialog command (posted with a
  // copy of its text as a BSTR in wParam, which the frame frees), the session save (sent); the zoom-change
  // timer and the delayed-start timer.
  static constexpr UINT kMsgLogoutEvent = wm::kLogoutEvent;
  static constexpr UINT kMsgDisplayOpened = wm::kFindReset;
  static constexpr UINT kMsgLogoutEventExit = wm::kLogoutEventExit;
  static constexpr UINT kMsgDialogCommand = wm::kDialogCommand;
  static constexpr UINT kMsgSaveSessionInfo = wm::kSaveSession;
  static constexpr UINT_PTR kZoomChangedTimer = 1558;
  static constexpr UINT kZoomChangedDelayMs = 500;
  static constexpr UINT_PTR kDelayedStartTimer = 1560;
  static constexpr UINT kDelayedStartDelayMs = 1000;
  // The open-file command.
  static constexpr UINT kFileOpenCommand = cmd::kFileOpen;

  // Opening displays. Every display is opened here. Null when nothing was opened: the display is already
  // shown (then only the zoom is reset, unless auto zoom is on), the user may not open it (string 295 with
  // both levels), a load is running, or the document failed. Otherwise the frame is disabled while the
  // document loads and afterwards the frame, bar and view follow the new display, the zoom is reported and
  // the other instances hear "CorvaneClosed". The window title is set either way.
  CDocument* OpenDocumentFile(LPCTSTR pathName) override;
  // Command 40000: the file chooser in the picture folder; the chosen file is opened by the frame.
  void FileOpen();
  // "Process Displays and Subdrawings (*.v;*.sd)|...": the file chooser's filter.
  CString GetFileOpenFilter() const;
  // The start display: the path when a file exists there, else the name in the program's own folder, else
  // empty (with "<file> was not found." unless `quiet` or the login-once option).
  CString DocumentStartupHandle(const CString& file, BOOL quiet);
  // The program's folder followed by `name`; with `mustExist` empty when no such file exists.
  CString CatCurrentFileRunningProcess(const CString& name, BOOL mustExist) const;
  // Whether a file exists at a program path or, for names below the program's own folder, a native path.
  static BOOL DisplayFileExists(const CString& file);
  // Applies the command line's locate option, or else its zoom rectangle (world or screen coordinates), to
  // the display just opened; 1 when a complete rectangle was read.
  int HandleStartupLocateAndZoomArgs();
  // While set, OpenDocumentFile loads even the display the control shows (after a failed load, and while a
  // changed display is opened again).
  void SetReloadingChangedDisplay(BOOL reloading) { m_reloadingChangedDisplay = reloading; }
  // The display OpenDocumentFile is opening or opened last.
  const CString& GetOpeningFile() const { return m_openingFile; }
  // Notifications to the base system. Each is sent only while a user is logged in and the main window
  // exists: a script expression ("#return LIST(...)") is evaluated by the list communication object and its
  // value raised as a named event through the login manager. TRUE when the event was raised. Text values go
  // in as escaped string literals; a text that cannot be one (a line break, a control character) is
  // refused: nothing is evaluated or raised, and FALSE.
  //
  // The view changed (-1: the current view kind and template; `displayArg` the preconfiguration). Also, on
  // the frame: the current display argument, the session save, the information field, title, view history
  // and history navigation; nothing at all while nobody is logged in.
  BOOL DisplayChanged(int viewKind, int templateId, BOOL notify, BOOL updateTitle, BOOL infoField,
                      BOOL recordHistory, BOOL saveSession, const CString& displayArg);
  // The zoom changed. Deferred: (re)starts frame timer 1558 (500 ms), so a burst of changes is reported
  // once, when the frame's timer calls this again undeferred; FALSE. Undeferred: reports the shown file
  // and the visible area in world coordinates, then the session save when the deferred call asked for it.
  BOOL PDZoomChanged(BOOL deferred, BOOL deleteHighlights, BOOL setupScrollbars, BOOL saveSession);
  // The main window's client area in screen coordinates.
  BOOL WindowChanged(BOOL saveSession);
  BOOL PDObjectClicked(LONG mouseX, LONG mouseY, const CString& objectNameExt, const CString& objectName,
                       const CString& objectType, const CString& opcItemId);
  BOOL PDOpenDialog(LONG mouseX, LONG mouseY, const CString& keyName, const CString& keyValue);
  BOOL VKEPLToolOpenToolId(LONG x, LONG y, const CString& toolId, LONG size);
  BOOL VKEPLToolOpenToolVso(LONG x, LONG y, const CString& file, const CString& objectName, int style, LONG size);
  // The bar's back, fore and selection colours, each that is asked for; TRUE when each asked was raised.
  BOOL SetColorValuesToVKEPL(BOOL background, BOOL foreground, BOOL highlight);
  BOOL FontInfoChanged();
  // Empty: the frame's "IconSize" setting.
  BOOL IconSizeChanged(const CString& size);
  // Empty: the colour setting tool's colour table file.
  BOOL ColorSchemeChanged(const CString& file);
  BOOL SendCallBackResponse(const CString& action, const CString& response);
  // Writes the text into the base system's "LOG_OUTPUT" while a user is logged in and -notify was given;
  // TRUE when written.
  BOOL WriteNotifyOutput(const CString& text);

  // The application's events. Values of the signal connector: the handles and values as 32-bit integers
  // (a 4-byte float truncated; an unreadable value -1; a handle of another kind left out) go to the frame's
  // alarm indicators, all under m_opcValuesLock.
  void OpcItemValuesChanged(const COleVariant& handles, const COleVariant& values);
  // A dialog command goes to the frame: WM_USER+0x4E with a copy of the text.
  void DialogCommand(const CString& command);
  // "CALLBACK_MSG" with "ARG1:SKYLSTR;ARG2:<id>;" answers the localized string, with "ARG1:COLORINDEX;ARG2:
  // <i>,<j>,...;" the colours "r,g,b;r,g,b"; anything else is ignored.
  void DialogCommand2(const CString& command, const COleVariant& argument);
  // The base system logged the session out (reasons 1, 2, 3, 5, 6, 8; others ignored): the reason text is
  // kept, the other instances hear "KELVDownFromSkyl", -scold's file is opened, and the frame ends the
  // program (-sdown, dumps off) or handles the logout (WM_USER+0x04).
  void OnLogoutEvent(LONG reason, LONG appNumber);
  // The list communication object's update call-back: with -activate, shows that alarm list and brings the
  // main window up.
  void OnUpdateUI();
  // The display call-back's notices (the purposes of the colour setting tool, the trend and report views,
  // "OpenDisplay", "ShowLegend" and the flick gestures).
  void NotificationSkyl(const CString& eventPurpose, const CString& eventTarget, const COleVariant& value);
  // Opens the colour setting tool on the tab of a display code ("PD", "AL1", "TGM", ...).
  void OpenColorSettingToolForTab(const CString& displayCode);
  // The localized reason of the last logout event (empty before one).
  const CString& GetLogoutReasonText() const { return m_logoutReasonText; }
  void ClearLogoutReasonText() { m_logoutReasonText.Empty(); }
  // The receiver of the list communication object's call-backs, made and connected at login, disconnected
  // and deleted at logout. E_POINTER without the list communication object.
  HRESULT CreateReceiver();
  void DeleteReceiver();

  // Visual tools of the base system, opened through the login manager at the frame's position plus the
  // "VKEPL" offsets: by tool id, or by visual object file and object name (backslashes sent as slashes;
  // with `neutraliseProcessCalls` "OPS_PROCESS" and "OPS_CALL" in the attributes become "NOT_SUPPORTED").
  // E_FAIL for an empty name or without the login manager; not logged in: string 165 too. A refused run
  // shows 251 with the script error code. Every run is reported to the base system.
  HRESULT ToolRunByToolId(const CString& toolId, LONG size, const CString& topmost, const CString& arguments,
                          LONG left, LONG top, LONG right, LONG bottom, BOOL useArgumentBlock);
  HRESULT ToolRunByVsoFile(const CString& file, const CString& objectName, const CString& attributes,
                           const CString& style, LONG size, const CString& topmost, const CString& arguments,
                           LONG left, LONG top, LONG right, LONG bottom, BOOL useArgumentBlock,
                           BOOL neutraliseProcessCalls);
  // Every "OPS_PROCESS" and "OPS_CALL" (any letter case) replaced by "NOT_SUPPORTED".
  static CString NeutraliseProcessCalls(const CString& attributes);

  // --- Automation ---

  // The program as an automation server: class id {E117CB32-EEE8-40E3-89B4-51D44CF8D225}, type library
  // {20FF4449-949A-4394-832B-736A03B6AA20} 1.0, application id {503565C1-8326-4EBD-998D-0001BB5ECAAB}.
  static const CLSID kAutomationClsid;
  static const GUID kTypeLibId;
  static const GUID kAppId;
  // The document template's resource id.
  static constexpr UINT kDocTemplateId = 128;

  // What the automation steps of the start decided.
  enum class AutomationStart {
    kContinue,  // a normal start: go on (the program's entries were written)
    kServe,     // started by an automation client: serve it without a main window until it lets go
    kEnd,       // registered or unregistered: end without a window
    kFailed,    // the template or the class-object registration failed
  };
  // The first steps of the start: makes the document template (document CCorvaneDoc, with the frame and
  // view the caller makes) and connects it to the automation template server, one process per created
  // object; reads the command line (`arguments`, without the program name) for the automation switches;
  // serves an automation client (the document class object registered as running, no main window, the
  // process ends with the last object), unregisters (/UnregServer) or registers (/RegServer, and every
  // normal start).
  AutomationStart InitAutomation(const std::vector<CString>& arguments, std::function<CFrameWnd*()> makeFrame,
                                 std::function<CView*()> makeView);
  // The application id's registry script (resource "REGISTRY" 103, "%APPID%" replaced): writes (1) or
  // removes (0) the application id key and "Corvane.EXE"; the "AppID" key itself always stays.
  HRESULT UpdateRegistryAppId(BOOL registerEntries);
  // The template server of the program's documents.
  COleTemplateServer m_templateServer;

  // --- Start-up, shut-down, language, title and application dialogs ---

  // Language. A language is named by a two-letter code, compared ignoring case; "EN" is the default. The
  // functions that need the language loader (m_languageLoader) answer FALSE while it is missing.
  // TRUE when the code's language library is installed (the loader's supported list).
  BOOL CheckIfLangSupportedByCorvane(const CString& code) const;
  // TRUE when -lang was given with a value: `code` is then that value and `supported` whether it is
  // installed. FALSE, `supported` 0, otherwise.
  BOOL CheckCmdLineLangSupported(CString& code, BOOL& supported) const;
  // The current user-interface language, upper case: the session user's while a user is logged in (as the
  // base system gives it, installed or not; empty when it cannot be read), else the -lang language when it
  // is installed, else "EN".
  CString GetCorvaneLang() const override;
  // Loads the code's language library, or "EN" (after information box 221) when the code is not installed;
  // when that library does not load either, the program's own table stays the default (error box 220 when
  // even that fails). TRUE when the library of `codeUsed` (index `index`) was loaded.
  BOOL LoadResourceFileHelper(const CString& code, BOOL& supported, CString& codeUsed, int& index);
  // Chooses the language by the rule of GetCorvaneLang (a non-empty `requested` code is taken as it is),
  // loads it and hands it to the frame's directory-tree menus (country "US") and the busbar colouring
  // settings. TRUE when the chosen language is installed and loaded; FALSE without a main window, when the
  // session language cannot be read (nothing changes), when -lang names a language that is not installed
  // (information box 221, nothing changes) and when the session language is not installed (warning box 292;
  // the loaded library stays, the menus get "EN").
  BOOL SetCorvaneLangs(const CString& requested);
  // Hands the code to the busbar colouring settings.
  void SetBBSpecificLang(const CString& code);

  // The main window's title from the current state: the -title text when given, else the kind of view with
  // its display or preconfiguration, the product name, -windowname, -pid, -tsid and the logged-in
  // application, user and role. Nothing without a main window.
  void SetCVWindowTitle();

  // The views hand every key to this first. `passOn` tells the view whether to go on with its own handling
  // (1) or to drop the key (0); `alt`, `ctrl` and `shift` report the modifier state at the call. Ctrl with
  // the login shortcut letter opens the login dialog, Ctrl+Alt+Shift+D the run-time information, Ctrl+Alt
  // keys run the frame command that fits the current view (logged in only), Esc leaves full screen. A key
  // release only reports the modifiers. Nothing happens without a main frame.
  void HandleViewKeyDown(UINT key, BOOL released, int& passOn, int& alt, int& ctrl, int& shift) override;
  // Recomputes the five effective mouse and touch enables from the frame's settings and the -disable
  // options; nothing changes without a main frame.
  void UpdateMouseAndTouchEnables();

  // The display engine's checks: finds the two switches of its tool library among the loaded modules (once)
  // and calls "VOhpCheckOnDelete" with `changeValue` and "VOhpCheckOnAccess" with `cycleValue`, each when
  // found. Nothing happens without the library.
  void SetDisplayEngineChecks(int changeValue, int cycleValue);
  // The run-time information page (settings of the process display control and the process's identity),
  // shown modally in the usage dialog titled "Skylet - Runtime Information". Nothing without the display
  // control's window.
  void HandleDVPlayerDebugInfo();
  // The page's text; empty without the display control's window.
  CString GetDVPlayerDebugInfoText();

  // The splash dialog of the application (made on first use: the application object exists before the
  // window system).
  CSplashDlg& GetSplashDlg();
  // The display-version upgrade notice, run by the main frame; FALSE without a main frame.
  BOOL RunPDVersionUpgradeDialog(const CString& title, const CString& text, BOOL& dontShowAgain) override;
  // Releases the session mutex when this instance holds it, closes its handle and forgets it.
  void ReleaseSessionMutex();

  // The start-up sequence: the automation steps, crash handling, command line, language, the hand-overs
  // that end a start, the main frame with its view through the document template, the process display
  // control, the session mutex, the start display, the login handler, the registered messages and one
  // start-up message posted to the frame. FALSE ends the program before the message loop.
  BOOL InitInstance() override;
  // The shut-down: every outside object disconnected and released, the instance handler told, the control
  // windows destroyed, the exit message shown (unless -silentexit), the language libraries unloaded.
  int ExitInstance() override;
  // Machine-wide "Global\CorvaneSessionMutex": 1 when this instance created and owns it (or there is no
  // main window), 0 when another instance has it (m_sessionMutex then holds a handle to wait on).
  int CreateSessionMutex();
  // The login manager and the second communication object closed, disconnected and released.
  void FinalReleaseCommObjects();
  // At logout: the login manager objects and the list, trend and report controls made anew; 0 at the
  // first control that cannot be made.
  int ReleaseAndCreateCommObjects();
  // Destroys the windows of the hosted controls and the custom displays; with `destroyViews` the views too.
  void DestroyControlWindows(BOOL destroyViews);
  // The clean-exit notice of this instance to the instance handler, which is released afterwards (nothing
  // without one); each failing call is traced and the rest goes on. HandleCleanExit runs it for the program.
  void SendCleanExitNotice();
  // The usage dialog (the command-line help) shown modally without parent.
  void ShowUsageDialog();
  // The exit message by the first set flag (base system lost, session timeout, inactivity timeout, user
  // logged out with `logoutReason`), with `timePrefix` ("%Y-%m-%d %H:%M:%S: ") in front; empty without a flag.
  CString BuildExitMessage(const CString& timePrefix, const CString& logoutReason) const;

  // The classes above the application object that the start-up makes: the main frame and the process
  // display view (through the document template) and the login handler. The entry point sets them.
  struct StartupClasses {
    std::function<CFrameWnd*()> makeFrame;
    std::function<CView*()> makeView;
    std::function<CLoginHandlerState*()> makeLoginHandler;
  };
  void SetStartupClasses(StartupClasses classes) { m_startupClasses = std::move(classes); }
  // Test seam: with an answerer set, the usage dialog is not shown (neither the usage nor the run-time
  // information page); the answerer gets its text.
  void SetUsageDialogAnswerer(std::function<void(const CString&)> answerer) { m_usageAnswerer = std::move(answerer); }

  // A maintenance start (-touch, -updateicons, -refreshcat) does its work in the frame's creation and ends
  // without a window, so that a script can run it: its messages go to standard error instead of boxes, and it
  // ends with 0 when its work was done (the frame's -touch end marks it; -updateicons and -refreshcat once
  // their layout was saved) and no error was reported, else with 1.
  struct MaintenanceOutcome {
    BOOL done = FALSE;
    BOOL failed = FALSE;
  };
  MaintenanceOutcome m_maintenance;

  // The five start-up messages the frame's handlers finish the start with.
  static constexpr UINT kMsgStartWithLoginDlg = wm::kStartWithLoginDlg;
  static constexpr UINT kMsgStartWithStartupIniAndLoginDlg = wm::kStartWithStartupIniAndLoginDlg;
  static constexpr UINT kMsgStartWithoutStartupIniAndLoginDlg = wm::kStartWithoutStartupIniAndLoginDlg;
  static constexpr UINT kMsgStartWithCmdListView = wm::kStartWithCmdListView;
  static constexpr UINT kMsgStartWithLoginOnce = wm::kStartWithLoginOnce;
  // What decides the start-up message; the first rule that applies wins.
  struct StartupMessageCase {
    BOOL startDisplayEmpty = TRUE;
    BOOL loginOnce = FALSE;
    BOOL startViewNamed = FALSE;  // the settings name a start view
    BOOL anyOption = FALSE;       // an argument beginning with "-" or "/" was given
    BOOL listGiven = FALSE;       // the start display is a list keyword
    BOOL lumen = FALSE;
  };
  static UINT ChooseStartupMessage(const StartupMessageCase& c);
  // The wait for the view's ready flag: at least one wait of 250 ms, ending after the first wait that began
  // with the flag set, or once more than 20000 ms have passed since the first check. `now` gives
  // milliseconds; `wait` waits the given milliseconds without serving messages.
  static void WaitForViewReady(const std::function<BOOL()>& ready, const std::function<std::int64_t()>& now,
                               const std::function<void(DWORD)>& wait);
  // 1 once the start-up completed: the exit then tells the instance handler this instance leaves.
  int m_instanceRegistered = 0;
  // The main window kept for the crash handling and the instance handler's records.
  HWND m_mainWindowHandle = nullptr;
  // The window messages the start-up registers after the frame exists, in their order, each with the member
  // that keeps its id.
  struct RegisteredMessage {
    const char16_t* name;
    UINT CCorvaneApp::*member;
  };
  static const std::vector<RegisteredMessage>& StartupMessageNames();

 private:
  // --- State of the application object ---

 public:
  // The view slots (index = view kind); the views delete themselves with their windows.
  std::vector<CView*> m_views;
  // The hosted controls.
  CDVPlayer m_dvPlayer;
  CAlarmListCtl m_alarmListCtl;
  CEventListCtl m_eventListCtl;
  CBlockingListCtl m_blockingListCtl;
  CTrendControl m_trendControl;
  CMeasControl m_measControl;
  CUalListCtl m_ualListCtl;
  // One control per created custom display, in creation order (one reference each).
  std::vector<IDispatch*> m_customDisplayControls;
  // The login handler (created by the start-up sequence; owned).
  CLoginHandlerState* m_loginHandler = nullptr;
  // The outside objects (one reference each; null while missing).
  IDispatch* m_colorSettingTool = nullptr;
  IConnectionPoint* m_colorSettingToolConnection = nullptr;
  DWORD m_colorSettingToolCookie = 0;
  IDispatch* m_instanceHandler = nullptr;
  IDispatch* m_listComm = nullptr;
  IDispatch* m_loginManager = nullptr;
  IDispatch* m_communication = nullptr;
  IDispatch* m_optionsDialog = nullptr;
  IDispatch* m_commCompanion = nullptr;
  IConnectionPoint* m_optionsDialogConnection = nullptr;
  DWORD m_optionsDialogCookie = 0;
  IDispatch* m_commonPrint = nullptr;
  // Brackets the handling of the signal connector's values.
  std::recursive_mutex m_opcValuesLock;
  IDispatch* m_signalConnector = nullptr;
  BYTE m_signalConnectorAdvised = 0;
  // The colour setting tool holds the session context; cleared by the logout.
  BOOL m_cstInitialized = FALSE;
  // The request value of the last SendCSTColorValues; the next "ColorSchemeLoaded" is not broadcast.
  int m_bSetSkipCSToolColorsChangedMsg = 0;
  // The ids of the window messages registered by name; kUnregisteredMessage until registered.
  UINT m_uSkylDebugOrNoTraceProcessMsg = kUnregisteredMessage;
  UINT m_uSkylNotifyProcessMsg = kUnregisteredMessage;
  UINT m_uRulesInDisplayObjectMsg = kUnregisteredMessage;
  UINT m_uCorvaneClosedMsg = kUnregisteredMessage;
  UINT m_uCorvaneActivatedMsg = kUnregisteredMessage;
  UINT m_uCorvaneLogoutMsg = kUnregisteredMessage;
  UINT m_uOpcServerDownMsg = kUnregisteredMessage;
  UINT m_uSignalConnectorDataChangedMsg = kUnregisteredMessage;
  UINT m_uInstanceHandlerNotRunningMsg = kUnregisteredMessage;
  UINT m_uCloseWindowWhenExitedMsg = kUnregisteredMessage;
  UINT m_uSkylAppWindowLogoutOnceMsg = kUnregisteredMessage;
  UINT m_uSkylAppWindowCloseOnceMsg = kUnregisteredMessage;
  UINT m_uVariableChangeMessageMsg = kUnregisteredMessage;
  UINT m_uRefreshDisplayShortcutsMsg = kUnregisteredMessage;
  UINT m_uSkylWindowNameMsg = kUnregisteredMessage;
  UINT m_uInstanceRecordsRenewedMsg = kUnregisteredMessage;
  UINT m_uWindowNameAskedMsg = kUnregisteredMessage;
  UINT m_uCSToolColorsChangedMsg = kUnregisteredMessage;
  UINT m_uKELVDownFromSkylMsg = kUnregisteredMessage;
  UINT m_uSkylUserLogsInMsg = kUnregisteredMessage;
  UINT m_uSkylUserLogsOutMsg = kUnregisteredMessage;
  UINT m_uSkylClosedMsg = kUnregisteredMessage;
  UINT m_uOpenCSTMsg = kUnregisteredMessage;
  UINT m_uProcessDisplaySavedMsg = kUnregisteredMessage;
  UINT m_uNoteMarkersChangedMsg = kUnregisteredMessage;
  UINT m_uOptSettingsChangedMsg = kUnregisteredMessage;
  UINT m_uSkylProcessStartedMsg = kUnregisteredMessage;
  UINT m_uSkylSessionSyncMsg = kUnregisteredMessage;
  UINT m_uSkylUserInputMsg = kUnregisteredMessage;
  UINT m_uOstrelAppLogoutMsg = kUnregisteredMessage;
  UINT m_uAorUIAppLogoutMsg = kUnregisteredMessage;
  // The current view kind (-1 until the first switch), the alarm template (-1 after a switch elsewhere), the
  // trend and report modes (0 graphical, 1 tabular; 1000 and 2000 until set), and the same for the start
  // view the settings name. They are the services' own view members under the application's names.
  int& m_currentView = m_viewKind;
  int& m_trendsMode = m_trendMode;
  int& m_reportsMode = m_reportMode;
  int& m_startViewKind = m_requestedViewKind;
  int& m_startViewAlarmListTemplate = m_requestedAlarmListTemplate;
  int& m_startViewTrendsMode = m_requestedTrendMode;
  int& m_startViewReportsMode = m_requestedReportMode;
  // Which information message the exit shows: base system lost, session timeout, inactivity timeout, user
  // logged out.
  int m_exitMsgBaseSystemLost = 0;
  int m_exitMsgSessionTimeout = 0;
  int m_exitMsgInactivityTimeout = 0;
  int m_exitMsgUserLoggedOut = 0;
  int m_logoffTsSessionAtExit = 0;
  // Set when the base system's server went down ("OpcServerDown").
  int m_serverDown = 0;
  // Interaction enables: zoom and pan of the loaded display, then the effective mouse and touch enables.
  int m_mouseWheelZoomEnabled = 1;
  int m_touchZoomEnabled = 1;
  int m_mouseMiddlePanEnabled = 1;
  int m_touchPanEnabled = 1;
  int m_touchFlicksEnabled = 1;
  // The automation sink the colour setting tool and the options dialog call.
  CCorvaneSink m_automationSink;
  // State of the process display view kept here. Zoom and pan are allowed on the shown display (set at
  // every load from its "SADisableZoomPan"); m_zoomPanEnabled is the same value under its other name.
  int m_zoomPanAllowed = 1;
  int& m_zoomPanEnabled = m_zoomPanAllowed;
  int m_panByClickPending = 0;
  // The process display's interaction mode as the frame set it: mouse panning (1001) or zoom to a selection
  // (1000); a plain left drag then pans or draws a rubber band.
  int m_pdPanInteraction = 0;
  int m_pdZoomInteraction = 0;
  int m_movingNoteMarker = 0;
  int m_scalingNoteMarker = 0;
  int m_notifyMouseCoordinates = 0;

 public:
  // Keeps the services' borrowed pointers (GetInstanceHandler, GetLoginManager, GetListComm) in step with the
  // objects held here; the creators call it, code that sets those members directly calls it too.
  void PublishOutsideObjects();

 private:
  template <typename Wrapper>
  BOOL CreateHostedControl(Wrapper& control, const char16_t* name, UINT id, int slot, const RECT& rect,
                           DWORD style, UINT failureText);
  BOOL HasViewInSlot(int slot) const;
  BOOL CanHostInSlot(int slot) const;
  RECT ListControlRect() const;
  HRESULT AdviseSink(CEventSink* sink, IDispatch* source, const GUID& events, DWORD& cookie);
  void UnadviseSink(IDispatch* source, const GUID& events, DWORD& cookie);
  HRESULT ConnectAutomationSink(IDispatch* tool, const GUID& events, IConnectionPoint*& connection,
                                DWORD& cookie);
  void ShowCreationFailure(UINT textId, long code);
  CDVPlayerSettings CommandLineDVPlayerSettings() const;
  LONG LevelInGroup(const CString& group);

  std::unique_ptr<platform::InstanceRegistration> m_instanceRegistration;
  CEventSink* m_signalConnectorSink = nullptr;
  CEventSink* m_loginManagerSink = nullptr;
  CEventSink* m_communicationSink = nullptr;
  DWORD m_signalConnectorCookie = kUnadvisedCookie;
  DWORD m_loginManagerCookie = kUnadvisedCookie;
  DWORD m_communicationCookie = kUnadvisedCookie;
  std::vector<std::unique_ptr<CControlHost>> m_customDisplayHosts;

  // --- State of the command line, new instances and process identity ---



  // --- State of display file names, notifications, documents and crash dumps ---

  struct DisplayFileTime {
    CString file;
    int lastWrite;  // as CCommonUtils::GetFileModifiedTime gives it
  };
  // The files of the shown display: the display file first, then its embedded displays.
  std::vector<DisplayFileTime> m_displayFileTimes;
  BOOL m_displayChangedQuestionOpen = FALSE;
  BOOL m_reloadingChangedDisplay = FALSE;
  CDisplayInfoHelper m_displayInfoHelper;
  CString m_openingFile;
  // The receiver of the list communication object's call-backs (one reference; null while logged out).
  CReceiver* m_receiver = nullptr;
  // The localized reason of the last logout event.
  CString m_logoutReasonText;
  // The save-session switch of the last deferred zoom notification.
  int m_saveSessionAfterZoom = 0;

  // The notification steps: the expression evaluated, its value raised as the event.
  BOOL Notify(const CString& event, const CString& expression, const std::function<void(LONG keplError)>& trace);
  BOOL NotifyPreconditions() const;
  // A start that controls another instance (-debug:, -notrace:, -notify:<number>): posts `message` (the number
  // as its wParam) to the main window of the session's instance whose process has that number, as the
  // instance handler's records name it. FALSE, and one line on standard error naming `option` (as the
  // command line names it, CCmdLine::ShownOption) and the number, when no running instance of the session has
  // that number or its process did not take the message; an option of a login range, whose number may be
  // part of a password, is named by neither.
  BOOL PostToInstanceProcess(const CString& option, LONG number, UINT message, LPARAM lParam);
  void SendSaveSessionInfo();
  void AfterDisplayOpened(const CString& file, BOOL systemDisplay);
  void PrepareViewForNewDisplay();
  int LoadFailureCount() const;
  void HandleFrozenMode(BOOL reports, const COleVariant& value);
  void HandleOpenDisplay(const CString& target, const COleVariant& value);
  void HandleShowLegend(const CString& target, const COleVariant& value);
  void HandleColorSchemeLoaded();
  HRESULT ToolPreconditions(BOOL namesGiven);
  void ToolPlacement(LONG& x, LONG& y, LONG& mouseX, LONG& mouseY, RECT& window);
  CString ToolArguments(const CString& given, BOOL useArgumentBlock);

  // --- State of automation ---



  // --- State of start-up, shut-down, language, title and application dialogs ---

 public:
  // The language loader (created by the start-up, deleted at exit; null until then).
  CNLSResourceLoader* m_languageLoader = nullptr;
  // The busbar colouring settings.
  CBusbarColoringSettings m_busbarColoringSettings;
  // The machine-wide session mutex while this instance holds it.
  HANDLE m_sessionMutex = nullptr;
  // The display engine's switches, found once in its tool library; null until found.
  using DisplayEngineCheck = void (*)(int);
  DisplayEngineCheck m_checkOnDelete = nullptr;
  DisplayEngineCheck m_checkOnAccess = nullptr;

 private:
  BOOL GetSessionUserLanguage(CString& code) const;
  void ClearDisplayCache();
  void FindDisplayEngineChecks();
  std::unique_ptr<CSplashDlg> m_splashDlg;
  StartupClasses m_startupClasses;
  std::function<void(const CString&)> m_usageAnswerer;
  // Hands `start` with `zoom` and, `withLogin`, the command line's login to the -lumen receiver.
  HRESULT HandToReceiver(CInstanceHandOverDriver& handler, const CString& start, const CString& zoom,
                         bool withLogin);
  // Start-up steps (each FALSE when the start ends there).
  BOOL StartupHandOvers(BOOL& registerWindowNameLater, HWND& lumenReceiver, BOOL& listGiven);
  // Refuses, before anything else runs, a start with a mistyped login option (with the usage) or with a
  // value of -debug:, -notrace: or -notify: that is no process id; TRUE when it refused the start.
  BOOL RefusedAtOnce();
  // The box that tells the operator that another program of the session holds the receiver role, with the
  // reason this start's display did not reach it where it tried.
  void ShowReceiverRoleHeldBox();
  // The -windowname and then the -lumen step: TRUE when a running window or the receiver took the display.
  BOOL HandStartOver(BOOL& registerWindowNameLater, HWND& lumenReceiver, BOOL lastTry);
  CString m_handOverMiss;
  // The window of this start's -windowname runs but did not take its hand-over: a later try does not ask it again.
  bool m_namedWindowUnanswered = false;
  // The windows that hold names were asked whether one holds this start's name: a later try does not ask again.
  bool m_windowNamesAsked = false;
  // Why the receiver did not take this -lumen start's display (its last try's reason, or an earlier try's);
  // empty when no try failed.
  CString m_receiverMiss;
  // The start went on with a window of its own: its own main window runs, or a complete -login went to a
  // new window.
  BOOL m_wentOnWithOwnWindow = FALSE;
  // The start goes on with a window of its own (m_wentOnWithOwnWindow) and says on standard error why it
  // handed nothing over, where a hand-over step failed.
  void GoOnWithOwnWindow();
  // When the bound of the start's waits up to its hand-over ends (steady milliseconds); -1 without one.
  std::int64_t m_handOverEndMs = -1;
  // What is left of that bound for one more hand-over: INFINITE without one, 0 once it has passed.
  DWORD HandOverTimeLeft() const;
  // Keeps why the receiver did not take this start's display, unless an earlier try said more.
  void NoteReceiverMiss(HRESULT hr);
  // The start ends without a window of its own, saying `why` on standard error: its display was refused.
  BOOL EndRefusedHandOver(const CString& why);
  BOOL StartupCreateFrame();
  BOOL StartupDisplayControl(BOOL listGiven);
  BOOL StartupFinish(BOOL listGiven, BOOL registerWindowNameLater, HWND lumenReceiver);
  BOOL EndStartup(BOOL releaseStartUpMutex);
  BOOL EndStartupDone(BOOL releaseStartUpMutex);
  BOOL IsMaintenanceStart() const;
  void BeginMaintenanceStart();
  BOOL EndMaintenanceStart(BOOL releaseStartUpMutex);
  void RegisterStartupMessages();
  void ApplyLanguageOption();
  void ReleaseOutsideTools();
  void UnloadLanguages();
};

// The clean-exit notice to the instance handler (also run by the crash handling before a dump).
void HandleCleanExit();

// The program's one application object, defined by the entry point. Library code reaches it through
// AfxGetApp() and GetAppServices().
extern CCorvaneApp theApp;

// The program's own folder with a trailing backslash.
CString GetAppDirectory();
// Converts the time to an OLE date and back; TRUE only when year, month, day, hour, minute and second come
// back unchanged. A null `date` is thrown as COleException(E_FAIL).
BOOL ConvertSystemTimeToOleDate(const SYSTEMTIME& time, DATE* date);
