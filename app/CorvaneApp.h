#pragma once
// CCorvaneApp: the application object. It lives for the whole process and is reached by every subsystem; it
// owns the command line, the named-mutex object, the wrappers of the hosted display controls and the base
// system's outside objects, and answers the application services that the lower folders ask for.
// User-interface thread only unless a member says otherwise.

#include "app/AppServices.h"
#include "app/CmdLine.h"
#include "app/CrashNotice.h"
#include "platform/ui/WinApp.h"
#include "view/DisplayInfoHelper.h"

#include <exception>
#include <vector>

class CCorvaneApp : public CWinApp, public CAppServices {
 public:
  CCorvaneApp();
  ~CCorvaneApp() override;

  // --- The application object, outside objects, hosted controls, view slots and authorization ---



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

  // Process identity, cached for the process (see CProcessIdentity).
  static LONG GetInstanceId();
  static DWORD GetProcessId();
  static DWORD GetTerminalSessionId();
  // The workstation name: asked from the instance handler first, then from the system; then kept.
  CString GetComputerName() const;
  // "first (second)" from the base system's two session description texts, rebuilt on every call; the
  // second alone when the first is empty; empty while nobody is logged in.
  CString GetSessionInfoText() const;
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

  // -windowname at start-up: TRUE when a running instance holds the name and took this start's display
  // (this start then releases the start-up mutex and ends); otherwise FALSE, with registerLater set when
  // nobody holds the name.
  BOOL HandStartToNamedWindow(BOOL& registerLater);
  // Registers the -windowname with this process's instance id; TRUE (and m_windowNameRegistered) on success.
  BOOL RegisterWindowName();
  // -lumen at start-up: TRUE when a receiver instance runs and took this start's display (the start then
  // ends). `receiver` gets the receiver window the instance handler knows (0 none).
  BOOL CanCloseThisInstance(HWND& receiver);
  // -lumen once the main window exists: becomes the receiver (or hands the display to a receiver that
  // appeared meanwhile, returning FALSE: the start then ends) and posts the start-up message WM_USER+0x44.
  BOOL BecomeLumenReceiver(HWND receiver);

  // --- Display file names, notifications, documents and crash dumps ---

  // Display file names. Letter case never counts. TRUE when the name carries the suffix in one of these
  // forms, the first that matches deciding: at its end; before a closing double quote at its end; before a
  // blank (its last such place); before a double quote and a blank (its last such place); with
  // `allowShortcut`, before ".lnk" at its end. `position` is the index of the suffix's first character, -1
  // without a match.
  static BOOL IsSuffixFound(const CString& name, const CString& suffix, int& position, BOOL allowShortcut);
  // ".v", else ".sd", shortcut forms allowed.
  static BOOL CheckVOrSDSuffixesFound(const CString& name, int& position);
  // The one normaliser of display names, for per-display keys, title and notifications. Empty without a
  // main window. An empty name means the shown display. Outside the applications' folders ("\kn\apl\") a
  // display whose file is "startup.v" or "logo.v" (or an empty name) stands for the display engine's default
  // start-up or logo display. Then: with `folder`, the folder before the last backslash without a leading
  // double quote; else the file part, cut before its display suffix, or, with `stripArguments`, cut at the
  // first blank after the suffix and without its enclosing double quotes. A name without a display suffix
  // keeps its file part as it is. (IsSystemPicture compares what this gives with `stripArguments`.)
  CString ParsePDFileName(const CString& name, BOOL stripArguments, BOOL folder) const override;
  // The text steps of ParsePDFileName once the name is known (also the stand-ins' form).
  static CString CutPDFileName(const CString& name, BOOL stripArguments, BOOL folder);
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
  // Whether a fault writes a dump (automatic logout and -sdown switch dumps off for good); process-wide.
  static void SetCrashDumpEnabled(BOOL enabled);
  // Writes "Corvane_Exception_<stamp>.dmp" of the current state; `note` says what failed.
  void CreateExceptionDump(const CString& note = CString());
  // An exception escaped a window procedure: the dump above; 1 as the message's result; the program goes on.
  LRESULT ProcessWndProcException(std::exception_ptr exception, const MSG* msg) override;



  // --- Automation ---



  // --- Start-up, shut-down, language, title and application dialogs ---



 private:
  // --- State of the application object ---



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



  // --- State of automation ---



  // --- State of start-up, shut-down, language, title and application dialogs ---


};
