#pragma once
// CAppServices: what the foundation and definition classes ask of the application object, its login handler
// and its command line: who is logged in and where the user's and the application's folders are, the base
// system's named values through the instance handler, file shadowing, the process's mutex object and the
// view state the settings read and write.
//
// The application object derives from this class and installs itself with SetAppServices at start-up;
// tests install a fake that overrides the virtual members. Without an installed object nobody is logged
// in, every named value is missing and shadowing fails. User-interface thread only.
//
// The bodies here are the defaults and what every floor shares (the process's mutexes, the display-name
// rules); the application overrides the rest.

#include "platform/com/Dispatch.h"
#include "platform/com/OleVariant.h"
#include "platform/core/Types.h"
#include "platform/text/String.h"

#include <cstdint>

class CMtxHandle;
class IShownView;

class CAppServices {
 public:
  CAppServices();
  // The process's mutexes wait at most `mutexWaitMilliseconds` instead of the usual 25000 ms (tests).
  explicit CAppServices(DWORD mutexWaitMilliseconds);
  virtual ~CAppServices();
  CAppServices(const CAppServices&) = delete;
  CAppServices& operator=(const CAppServices&) = delete;

  // TRUE while a user is logged in to an application.
  virtual BOOL IsUserLoggedIn() const { return FALSE; }

  // The base system's nine system-information values, in this order: "SYS_CONTROL_PANEL",
  // "SYS_NOTIFY_WINDOW", "SYSINFO_PRODUCT", "SYSINFO_REVISION", "SYSINFO_PACKAGE_STATUS",
  // "SYSINFO_RELEASE_DATE", "SYSINFO_MAJOR_RELEASE", "SYSINFO_MINOR_RELEASE", "SYSINFO_PATCH_LEVEL"
  // (the status bar's version text is made of the last three). TRUE only when all nine are texts; FALSE
  // without asking while there is no instance handler.
  static constexpr int kSysInfoValueCount = 9;
  virtual BOOL GetSysInfoValues(CString (&values)[kSysInfoValueCount]);
  // The status bar's session text; empty while nobody is logged in.
  virtual CString GetSessionInfoText() const { return CString(); }

  // The instance handler object (not owned here; null while it does not exist).
  IDispatch* GetInstanceHandler() const { return m_instanceHandler; }
  void SetInstanceHandler(IDispatch* handler) { m_instanceHandler = handler; }
  // One call of the instance handler's named-value method; an empty variant when the handler is missing
  // or the call fails.
  virtual COleVariant GetInstanceHandlerNamedValue(const CString& name);

  // Asks the base system to replicate a file written while a user is logged in. With takeMutex the request
  // is bracketed by "mtxWriteIniFile" ("mtxNoteMarkerWrite"). E_FAIL when nobody is logged in or the base
  // system's communication object is missing.
  virtual HRESULT DoTheFileShadowingForIniFile(const CString& file, BOOL takeMutex);
  virtual HRESULT DoTheFileShadowingForNoteMarkerIniFile(const CString& file, BOOL takeMutex);
  // A script file of a custom command; with takeMutex bracketed by "mtxWriteIniFile", under which script
  // files are written.
  virtual HRESULT DoTheFileShadowingForKeplFile(const CString& file, BOOL takeMutex);
  // The same request without a mutex (the layout files, which the caller has under its own lock).
  virtual HRESULT DoTheFileShadowing(const CString& file);

  // The login handler's folders: the user's home folder with a trailing backslash (unchanged while nobody
  // is logged in, a backslash appended when not empty) and the application home (the user folder without
  // its last two levels, with a trailing backslash).
  virtual HRESULT GetCurrentUserDir(CString& folder);
  HRESULT GetApplicationHomeDir(CString& folder);
  // E_FAIL and the text unchanged while nobody is logged in.
  virtual HRESULT GetSessionUserName(CString& name);
  // Set for a session started without the start-up settings; then the configured start display is not used.
  virtual BOOL IsSessionWithoutStartupSettings() const { return FALSE; }

  // The process's named mutexes.
  CMtxHandle& GetMtxHandle();

  // Command line: the light mode (option "light").
  virtual BOOL IsLightMode() const { return FALSE; }
  // Command line: the layout name (option "layout") and the start display or list keyword.
  virtual CString GetLayoutName() const { return CString(); }
  virtual CString GetCommandLineStartDisplay() const { return CString(); }

  // The file shown in the process display control; empty without the control's window.
  virtual CString GetLoadedViewFile() const { return CString(); }
  // The list-display keywords: the view kind (-1 for a name that is none) and the alarm list template.
  virtual void CheckIfOneOfTheListViews(const CString& name, int& viewKind, int& alarmTemplate) const;
  // The login manager's time-format check: S_OK when accepted; a failure when refused or when there is no
  // login manager object (E_NOINTERFACE then).
  virtual HRESULT CheckTimeFormat(const CString& format) { (void)format; return E_NOINTERFACE; }

  // The current view and the view the settings request (view kinds: -1 none, 0 process display, 1 alarm
  // list, 2 event list, 3 blocking list, 4 trends, 5 reports, 6 user activity log, 7 signal list, 8 and up
  // custom displays; alarm list templates 1000 and 1001; trend and report modes 0 graphical, 1 tabular).
  int m_viewKind = -1;
  int m_alarmListTemplate = -1;
  int m_trendMode = 0;
  int m_reportMode = 0;
  int m_requestedViewKind = -1;
  int m_requestedAlarmListTemplate = -1;
  int m_requestedTrendMode = 0;
  int m_requestedReportMode = 0;

  // --- Authorization, login details and the shown views (read by the definitions) ---

  // The login manager object (not owned here; null while it does not exist).
  IDispatch* GetLoginManager() const { return m_loginManager; }
  void SetLoginManager(IDispatch* loginManager) { m_loginManager = loginManager; }
  // The list communication object (not owned here; null while it does not exist).
  IDispatch* GetListComm() const { return m_listComm; }
  void SetListComm(IDispatch* listComm) { m_listComm = listComm; }
  // The login manager's level query: the session user's level in the group. E_POINTER without a login
  // manager object, the object's failure otherwise (level unchanged).
  virtual HRESULT QueryAuthorizationLevel(const CString& group, int& level);
  // The logged-in user's level in the group, -1 when it cannot be had: nobody logged in, no login manager,
  // an empty group, "PASSWORD_HANDLING" in an anonymous session, or a failed query. `granted` is set exactly
  // when a level was had and it is at least the required level.
  virtual int CheckAuthorizationLevelAccess(const CString& group, int requiredLevel, BOOL& granted);
  // Whether the session is anonymous.
  virtual BOOL IsAnonymousSession() const { return FALSE; }
  // The logged-in application's name as stored at login (upper case); empty while nobody is logged in.
  virtual CString GetLoggedInApplicationName() const { return CString(); }
  // The user-interface language code in upper case.
  virtual CString GetCorvaneLang() const { return CString(u"EN"); }
  // The shown display's name (the display control's display name); empty without the control's window.
  virtual CString GetLoadedDisplayName() const { return CString(); }
  // The display control's current scale factor; 0 without the control's window.
  virtual double GetCurrentScaleFactor() const { return 0.0; }
  // The shown process display; null while there is none (no communication object, frame or active view).
  virtual IShownView* GetShownView() const { return nullptr; }
  // The hosted control of a list, trend or report view slot (1 to 6); null while it does not exist.
  virtual IDispatch* GetViewControl(int viewKind) const { (void)viewKind; return nullptr; }
  // The views' keyboard shortcuts: every view hands each key (and mouse button) to this first, with
  // `keyUp` set for all but a key press. `passOn` FALSE tells the view to drop the key; `alt`, `ctrl` and
  // `shift` tell whether those keys are held. This default passes every key on.
  virtual void HandleViewKeyDown(UINT key, BOOL keyUp, BOOL& passOn, BOOL& alt, BOOL& ctrl, BOOL& shift);
  // Has the base system evaluate a script program through the list communication object; E_POINTER
  // without that object.
  virtual HRESULT EvaluateScript(const CString& program, LONG& status, COleVariant& value);

  // Display file names. Letter case never counts. TRUE when the name carries the suffix in one of these
  // forms, the first that matches deciding: at its end; before a closing double quote at its end; before a
  // blank (its last such place); before a double quote and a blank (its last such place); with
  // `allowShortcut`, before ".lnk" at its end. `position` is the index of the suffix's first character, -1
  // without a match.
  static BOOL IsSuffixFound(const CString& name, const CString& suffix, int& position, BOOL allowShortcut);
  // ".v", else ".sd", shortcut forms allowed.
  static BOOL CheckVOrSDSuffixesFound(const CString& name, int& position);
  // The text steps of ParsePDFileName once the name is known (also the stand-ins' form): with `folder`, the
  // folder before the last backslash without a leading double quote; else the file part, cut before its
  // display suffix, or, with `stripArguments`, cut at the first blank after the suffix and without its
  // enclosing double quotes. A name without a display suffix keeps its file part as it is.
  static CString CutPDFileName(const CString& name, BOOL stripArguments, BOOL folder);
  // Whether the display (empty: the shown one) is "startup.v", "loading.v" or "logo.v", as ParsePDFileName
  // with the strip-arguments flag names it.
  BOOL IsSystemPicture(const CString& displayPath) const;
  // The normalised display name (empty display: the shown one): its file name without the display suffix,
  // with `stripArguments` the file name without what follows the suffix, with `folder` its folder. This
  // default only cuts the given or shown name; the application adds the main-window check and the default
  // displays.
  virtual CString ParsePDFileName(const CString& display, BOOL stripArguments, BOOL folder) const;

  // --- Session details, the display control's periods and program launching (read by the common utilities) ---

  // The base system's second communication object and the signal connector (not owned; null while missing).
  virtual IDispatch* GetSecondCommObject() const { return nullptr; }
  virtual IDispatch* GetSignalConnector() const { return nullptr; }
  // The login handler's logged-in application number; -1 while nobody is logged in.
  virtual LONG GetLoggedInApplicationNumber() const { return -1; }
  // Command line: the "topmost" flag, and the "updateperiod" (blink FALSE) or "blinkcheckperiod" (blink TRUE)
  // value of the "pgview" option; FALSE when that value was not given.
  virtual BOOL IsTopmostRequested() const { return FALSE; }
  virtual BOOL GetPgViewPeriod(BOOL blink, int& period) const { (void)blink; (void)period; return FALSE; }
  // The process display control: whether its window exists, and handing it its update and blink periods.
  virtual BOOL HasDisplayControlWindow() const { return FALSE; }
  virtual void SetDVPlayerUpdatePeriod(int period) { (void)period; }
  virtual void SetDVPlayerBlinkCheckPeriod(int period) { (void)period; }
  // The update period of the process display view's watchdog; nothing while there is no view.
  virtual void SetDisplayViewUpdatePeriod(int period) { (void)period; }
  // The main window's handle value (the owner of started programs); 0 while there is none.
  virtual std::uint32_t GetMainWindowValue() const { return 0; }
  // The base system's communication object (not owned; null while it does not exist); the session role the
  // login handler keeps (empty while nobody is logged in); and the process display control's conversion of
  // a rectangle from screen (112) to world (119) coordinates, FALSE without the control's window.
  virtual IDispatch* GetCommunicationObject() const { return nullptr; }
  virtual CString GetSessionRole() const { return CString(); }
  virtual BOOL TransformScreenRectToWorld(LONG& x1, LONG& y1, LONG& x2, LONG& y2) {
    (void)x1; (void)y1; (void)x2; (void)y2;
    return FALSE;
  }
  // Runs the display-version upgrade notice modally; TRUE when it closed with OK, with its check box state.
  virtual BOOL RunPDVersionUpgradeDialog(const CString& title, const CString& text, BOOL& dontShowAgain) {
    (void)title; (void)text; (void)dontShowAgain;
    return FALSE;
  }

 protected:
  // The level check itself, its trace lines under the name of the class that answers.
  int AuthorizationLevelAccess(const char16_t* tracedClass, const CString& group, int requiredLevel,
                               BOOL& granted);

 private:
  IDispatch* m_instanceHandler = nullptr;
  IDispatch* m_loginManager = nullptr;
  IDispatch* m_listComm = nullptr;
  CMtxHandle* m_mtxHandle;
};

// The installed application services; null when none is installed.
CAppServices* GetAppServices();
// Installs (or, with null, removes) the application services. The caller keeps ownership.
void SetAppServices(CAppServices* services);

// TRUE while a user is logged in (FALSE without application services).
BOOL IsUserLoggedIn();
