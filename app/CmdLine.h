#pragma once
// CCmdLine: the program's command line as recorded from its arguments: the start display or list keyword,
// the login values, the files that follow options and the values of the 63 option words. Filled once at
// start-up by platform::ui::ParseCommandLine (one ParseParam per argument, in order) and read afterwards;
// only the login values change later (ClearLoginValues, EmptyLoginPassword).
//
// Matching (OptionWordOf): an option word is tried in a fixed order and the first word that matches
// decides; a word matches exactly, by its first two letters ("ll", "ur") or anywhere in the option text,
// value included ("-title:Main display" is the display option). Letter case counts by the command line's one
// rule (platform::ui::FoldOptionCase: ASCII letters only), as the first step reads the login options. Values
// are recorded from the lower-cased option text except the title, activate and parent values. Nothing is shown here: an option that matches
// no word or a malformed value sets m_error, which is never cleared; the start-up turns it and the refused
// combinations (GetRefusedCombination) into the usage dialog. The positional values go where the
// command line's one reading puts them (platform::ui::FindLoginParts and FindOptionValues, which the first
// step's hiding of the login ranges uses): the login values, the start display and its preconfiguration,
// and the files of -layout, -loginscript, -loginscriptwithargs and -logoutscript, which never take a value
// of a login range but always the value right after their option. A mistyped login option, a positional one
// too ("—login"), sets m_error.
//
// The flags and values that have no getter are read directly. The login password is kept only until the
// start-up has handed it on (EmptyLoginPassword wipes it). User-interface thread only.

#include "platform/ui/CommandLineInfo.h"

class CCmdLine : public CCommandLineInfo {
  DECLARE_DYNAMIC(CCmdLine)

 public:
  // The display-control settings of "-pgview", in the order in which they are read and written back.
  enum PgViewKey {
    kTooltips, kErrorFilter, kErrorMsgType, kClickOnObjectFilter, kMouseOverFilter, kInputUsedFilter,
    kAutoUpdate, kUpdatePeriod, kBlinkCheckPeriod, kEnableBlinkOnLoad, kDrawViewOnLoad, kReadDataOnUpdate,
    kAutoRepair, kFireStateEvents, kDrawMode, kDrawPortStretch, kDrawPortType, kEnableRules,
    kEnableViewResTable, kCommandStream, kReloadCommandStream, kUrlTarget, kDvPathPrefix, kDvPathSuffix,
    kServerPath, kAnchor, kAnchorName, kUseAmbientBackColor, kBorderStyle, kLineStyleMode, kLayerMask,
    kPgViewKeyCount
  };
  // The settings record handed to the process display control. Booleans hold 0 or 1.
  struct PgViewSettings {
    LONG tooltips = 0;
    LONG errorFilter = 0;
    LONG errorMsgType = 0;
    LONG clickOnObjectFilter = 0;
    LONG mouseOverFilter = 0;
    LONG inputUsedFilter = 0;
    LONG autoUpdate = 0;
    LONG updatePeriod = 0;
    LONG blinkCheckPeriod = 0;
    LONG enableBlinkOnLoad = 0;
    LONG drawViewOnLoad = 0;
    LONG readDataOnUpdate = 0;
    LONG autoRepair = 0;
    LONG fireStateEvents = 0;
    LONG drawMode = 0;
    LONG drawPortStretch = 0;
    LONG drawPortType = 0;
    LONG enableRules = 0;
    LONG enableViewResTable = 0;
    CString commandStream;
    LONG reloadCommandStream = 0;
    CString urlTarget;
    CString dvPathPrefix;
    CString dvPathSuffix;
    CString serverPath;
    LONG anchor = 0;
    CString anchorName;
    LONG useAmbientBackColor = 0;
    short borderStyle = 0;
    LONG lineStyleMode = 0;
    LONG layerMask = 0;
  };
  // The refused combinations, in the order the start-up tests them (0: none refused).
  enum Refusal { kNotRefused, kDebugWithNoTrace, kNoCloseWithLightOrNoBorder, kParseError, kLoginWithLoginOnce,
                 kIncompleteLoginWithSetLogin };
  // The coordinate systems of -ll and -ur.
  static constexpr int kWorldCoordinates = 1000;
  static constexpr int kScreenCoordinates = 1001;

  CCmdLine() = default;
  ~CCmdLine() override;

  // Records one argument (the option text without its "-" or "/" when isFlag is set), then passes it on to
  // the class library's own recognition.
  void ParseParam(const TCHAR* param, BOOL isFlag, BOOL isLast) override;

  CString GetStartDisplay() const { return m_startDisplay; }
  CString GetStartDisplayArgument() const { return m_startDisplayArg; }
  CString GetWindowName() const { return m_windowName; }
  CString GetLayoutFileName() const { return m_layoutFile; }
  CString GetLang() const { return m_langCode; }
  // These three normalise the login values first: of two values the first is the application and the one
  // in the password's place is dropped, one value is the application (see NormaliseLoginValues).
  CString GetLoginUserName();
  CString GetLoginApplication();
  CString GetLoginRole();
  // The password as recorded, without normalising.
  CString GetLoginPassword() const { return m_loginPassword; }
  BOOL HasCompleteLoginValues() const;
  // Empties the four login values, their given-flags and the login flag (the password is wiped).
  void ClearLoginValues();
  // Wipes the recorded password once the start-up has read it; its given-flag stays as it was.
  void EmptyLoginPassword();
  CString GetSetLoginUserName() const { return m_setLoginUser; }
  CString GetSetLoginApplication() const { return m_setLoginApplication; }
  BOOL IsSetLoginApplicationOnly() const { return m_setLoginUser.IsEmpty() && !m_setLoginApplication.IsEmpty(); }
  // The -ll/-ur rectangle; FALSE and nothing written unless both corners came with both coordinates.
  BOOL HasZoomRectangle() const;
  BOOL GetZoomRectangle(LONG& x1, LONG& y1, LONG& x2, LONG& y2) const;
  int GetCoordSys() const { return m_coordSys; }
  // The -display window geometry; FALSE unless all four values were given.
  BOOL HasDisplayGeometry() const;
  BOOL GetDisplayPosition(LONG& x, LONG& y) const;
  BOOL GetDisplaySize(LONG& width, LONG& height) const;
  CString GetLoginRunVsoFile() const { return m_runVsoFile; }
  // The custom value; with `quoted` and a non-empty value it is wrapped in double quotes (unless it already
  // starts or ends with one) and every inner double quote is written as \".
  CString GetLoginRunVsoCustom(BOOL quoted) const;
  CString GetLoginRunToolId() const { return m_runToolId; }
  // A copy of the -sdown value ("closeskylet" or "closetssession"); empty without -sdown.
  CString GetShutdownAction() const { return m_stopActionText; }
  CString GetLocateObjectId() const { return m_locateOi; }
  CString GetLocateObjectLogicalName() const { return m_locateLn; }
  CString GetLocateObjectIndex() const { return m_locateIx; }

  // Whether the start display names one of the list keywords (any case; platform::ui::IsListKeywordText).
  static BOOL IsListKeyword(const CString& text);
  // Whether a text is a process id as an option's value gives one: digits alone, the number 1 or more and
  // below the end of the session's process numbers (platform::ipc::ProcessNumber::kEndOfNumbers, the
  // kernel's bound of process ids); `number` gets it.
  static BOOL IsProcessIdText(const CString& text, LONG& number);
  // How the start names an option of a login range in what it prints or traces.
  static constexpr const char16_t* kHiddenOption = u"<hidden>";
  // The value of a named option: the text after the first colon, white space trimmed. TRUE only when the
  // text begins with the word (ignoring case) and the value is not empty.
  static BOOL GetOptionValue(const CString& text, const CString& word, CString& value);
  // Whether the text begins with the word (ignoring case).
  static BOOL StartsWithOption(const CString& text, const CString& word);
  // The option word the parse takes an option for (the option's text without its "-" or "/", any case): a
  // plain flag word it is exactly, else the first word of the fixed order that matches; empty for an option
  // the parse refuses. ParseParam acts by this word alone, so a filter that asks it sees each option as the
  // parse will.
  static CString OptionWordOf(const CString& optionText);
  // The value of `key` in a "key=value;key=value" list: from the first "=" at or after the key's first
  // occurrence anywhere in the lower-cased list (also inside a longer key or another value) up to the next
  // ";" or line feed; empty when the key does not occur.
  static CString GetKeyedValue(const CString& list, const CString& key);
  // The key word of a -pgview setting, and its recorded value as written back ("%ld" for numbers, "%d"
  // for the 0/1 settings and the border style, texts as recorded).
  static const char16_t* PgViewKeyName(PgViewKey key);
  CString PgViewValueText(PgViewKey key) const;
  // The first refused combination, or kNotRefused.
  Refusal GetRefusedCombination() const;

  // The process-wide trace switches (-debug, -notrace, and the registered trace message): traces are written
  // while the trace-on switch is set and the trace-off switch is clear.
  static BOOL IsTraceOnSwitchSet();
  static BOOL IsTraceOffSwitchSet();
  static void SetTraceSwitches(BOOL traceOn, BOOL traceOff);

  // --- Bookkeeping ---
  int m_argCount = 0;
  int m_listKeywordPos = -1;
  BOOL m_anyOption = FALSE;
  BOOL m_error = FALSE;
  // The name of the first mistyped login option (platform::ui::MistypedLoginNameLength; "--login",
  // "—login", "-layout:-login"), followed by "..." where the option went on, or "<hidden>" for one that
  // stands in a login range; empty without one. It set m_error, and the usage text names it.
  CString m_mistypedLoginOption;

  // --- Start display ---
  CString m_startDisplay;
  CString m_startDisplayArg;
  BOOL m_startDisplayGiven = FALSE;
  // The start display stood in a login range (platform::ui::IsSecretPart): it may be a password typed in
  // the wrong place, so the start does not trace it while it looks for the file.
  BOOL m_startDisplayHidden = FALSE;
  // The same for the value after a list keyword (its preconfiguration).
  BOOL m_startDisplayArgHidden = FALSE;
  BOOL m_processDisplay = FALSE;

  // --- Login: user, password, application and session role, each with a given-flag ---
  CString m_loginUser;
  CString m_loginPassword;
  CString m_loginApplication;
  CString m_loginRole;
  BOOL m_loginUserGiven = FALSE;
  BOOL m_loginPasswordGiven = FALSE;
  BOOL m_loginApplicationGiven = FALSE;
  BOOL m_loginRoleGiven = FALSE;
  BOOL m_login = FALSE;
  BOOL m_loginOnce = FALSE;

  // --- Set login ---
  CString m_setLoginUser;
  CString m_setLoginApplication;
  BOOL m_setLoginUserGiven = FALSE;
  BOOL m_setLoginApplicationGiven = FALSE;
  BOOL m_setLogin = FALSE;

  // --- Files that follow options ---
  BOOL m_layout = FALSE;
  CString m_layoutFile;
  BOOL m_loginScript = FALSE;
  BOOL m_loginScriptWithArgs = FALSE;
  CString m_loginScriptFile;  // one file for both login-script options
  BOOL m_logoutScript = FALSE;
  CString m_logoutScriptFile;

  // --- Zoom rectangle ---
  BOOL m_ll = FALSE;
  LONG m_x1 = 0;
  LONG m_y1 = 0;
  BOOL m_x1Given = FALSE;
  BOOL m_y1Given = FALSE;
  BOOL m_ur = FALSE;
  LONG m_x2 = 0;
  LONG m_y2 = 0;
  BOOL m_x2Given = FALSE;
  BOOL m_y2Given = FALSE;
  int m_coordSys = kWorldCoordinates;

  // --- Window ---
  BOOL m_display = FALSE;
  LONG m_displayX = 0;
  LONG m_displayY = 0;
  LONG m_displayWidth = 0;
  LONG m_displayHeight = 0;
  BOOL m_displayXGiven = FALSE;
  BOOL m_displayYGiven = FALSE;
  BOOL m_displayWidthGiven = FALSE;
  BOOL m_displayHeightGiven = FALSE;
  BOOL m_displayMode = FALSE;
  CString m_displayModeText;

  // --- Tracing (the switches themselves are process-wide, above) ---
  // The process ids of "-debug:<pid>", "-notrace:<pid>" (both write the one trace process id) and
  // "-notify:<pid>", -1 without one. The value after the option's first ":" is read whole: digits alone, a
  // number a process id can be (IsProcessIdText). Each id comes with its option as the start names it in a
  // line (ShownOption).
  LONG m_traceProcessId = -1;
  CString m_traceProcessOption;
  BOOL m_debugLevel = FALSE;
  LONG m_debugLevelValue = 0;
  BOOL m_memCheck = FALSE;
  CString m_memCheckText;  // upper case
  BOOL m_notify = FALSE;
  LONG m_notifyProcessId = -1;
  CString m_notifyProcessOption;
  // The first of those options whose value is no process id (empty, a sign, a letter, too large), as the
  // start names it; it refuses the start. Empty without one.
  CString m_refusedProcessOption;

  // --- Close and logout requests ---
  BOOL m_closeWindow = FALSE;
  BOOL m_closeWindowPidGiven = FALSE;
  BOOL m_closeWindowFlagGiven = FALSE;
  LONG m_closeWindowPid = -1;
  LONG m_closeWindowFlag = 1;
  BOOL m_logoutOnce = FALSE;
  BOOL m_closeOnce = FALSE;
  BOOL m_onceAll = FALSE;
  CString m_onceTarget;  // shared by both requests

  // --- Base-system events ---
  BOOL m_logoutDuration = FALSE;
  CString m_logoutDurationAction;  // "closetssession" or "closeskylet"
  BOOL m_stopAction = FALSE;
  CString m_stopActionText;
  BOOL m_coldAction = FALSE;
  CString m_coldActionFile;

  // --- Display-control checks ---
  BOOL m_checkPgChange = FALSE;
  LONG m_checkPgChangeValue = 0;
  BOOL m_checkPgCycle = FALSE;
  LONG m_checkPgCycleValue = 0;

  // --- Runs after login ---
  BOOL m_runVso = FALSE;
  CString m_runVsoFile;
  CString m_runVsoObject;
  LONG m_runVsoLookAndFeel = 0;
  LONG m_runVsoSize = -1;
  CString m_runVsoCustom;
  BOOL m_runTool = FALSE;
  CString m_runToolId;
  LONG m_runToolSize = -1;

  // --- Named values ---
  BYTE m_windowNameGiven = 0;
  CString m_windowName;  // lower case
  // The -windowname option as the start names it in a line (ShownOption).
  CString m_windowNameOption;
  BYTE m_titleGiven = 0;
  CString m_title;
  BYTE m_activateGiven = 0;
  CString m_activate;
  BYTE m_parentGiven = 0;
  CString m_parent;
  BOOL m_instanceIdGiven = FALSE;
  LONG m_instanceId = 0;
  BOOL m_session = FALSE;
  CString m_sessionName;
  BOOL m_lang = FALSE;
  CString m_langCode;
  BOOL m_userLang = FALSE;
  CString m_userLangCode;

  // --- Locate object ---
  BOOL m_locateOiGiven = FALSE;
  BOOL m_locateLnGiven = FALSE;
  BOOL m_locateIxGiven = FALSE;
  BOOL m_locateShowDlgGiven = FALSE;
  BOOL m_locateZoomLevelGiven = FALSE;
  BOOL m_locateZoomAutoGiven = FALSE;
  BOOL m_locateMatchAllGiven = FALSE;
  CString m_locateOi;
  CString m_locateLn;
  CString m_locateIx;
  LONG m_locateShowDlg = -1;
  LONG m_locateZoomLevel = -1;
  LONG m_locateZoomAuto = -1;
  LONG m_locateMatchAll = -1;

  // --- Display-control settings ---
  BOOL m_pgViewGiven[kPgViewKeyCount] = {};
  PgViewSettings m_pgView;

  // --- Plain flags ---
  BOOL m_version = FALSE;
  BOOL m_touch = FALSE;
  BOOL m_wait = FALSE;
  BOOL m_lumen = FALSE;
  BOOL m_pid = FALSE;
  BOOL m_tsid = FALSE;
  BOOL m_tsuser = FALSE;
  BOOL m_tsip = FALSE;
  BOOL m_silentExit = FALSE;
  BOOL m_noSplash = FALSE;
  BOOL m_topmost = FALSE;
  BOOL m_noMinimize = FALSE;
  BOOL m_noMaximize = FALSE;
  BOOL m_noResize = FALSE;
  BOOL m_noBorder = FALSE;
  BOOL m_noMove = FALSE;
  BOOL m_noClose = FALSE;
  BOOL m_updateIcons = FALSE;
  BOOL m_refreshCat = FALSE;
  BOOL m_light = FALSE;
  BOOL m_disableMouseWheelZoom = FALSE;
  BOOL m_disableMouseMiddlePan = FALSE;
  BOOL m_disableTouchZoom = FALSE;
  BOOL m_disableTouchPan = FALSE;
  BOOL m_disableTouchFlicks = FALSE;

 private:
  // The option being parsed as the start names it in what it prints or traces: `text` (the option as typed,
  // "-" before the text after its lead), or "<hidden>" for an option of a login range
  // (platform::ui::IsSecretPart), which may be a password typed in another place, whatever it looks like.
  CString ShownOption(const CString& text) const;
  void ParseProcessId(const CString& typed, LONG& number, CString& option);
  void ParsePositional(const CString& typed);
  void OfferToCollectors(const CString& typed, bool process);
  void TakeLoginPassword(const CString& typed);
  void NoteMistypedLogin(const CString& typed, BOOL isFlag);
  void ParseOption(const CString& typed, const CString& lower);
  BOOL ParseFirstOptionSteps(const CString& word, const CString& lower);
  BOOL ParseMiddleOptionSteps(const CString& word, const CString& typed, const CString& lower);
  void ParseLastOptionSteps(const CString& word, const CString& typed, const CString& lower);
  void ParseCorner(const CString& lower, LONG& x, LONG& y, BOOL& xGiven, BOOL& yGiven);
  void ParseDisplayGeometry(const CString& lower);
  void ParseLanguage(const CString& lower);
  void ParseCloseWindow(const CString& lower);
  void ParseOnceRequest(const CString& lower, const CString& word, BOOL& flag);
  void ParseEventAction(const CString& word, const CString& lower);
  void ParseLoginRun(const CString& word, const CString& lower);
  void ParseLoginRunVso(const CString& value);
  void ParseLoginRunToolId(const CString& value);
  void ParseCheck(const CString& word, const CString& lower);
  void ParseNamedValue(const CString& text, const CString& word, BYTE& given, CString& value);
  void ParseInstanceIdOrSession(const CString& word, const CString& lower);
  void ParseDVPlayerInfoVals(const CString& list);
  void ParseLocateObject(const CString& list);
  void NormaliseLoginValues();
};

// The plain option words: each sets one flag when it stands alone after the dash. The parser and the
// rebuilder of a new instance's command line (CCmdLineArgs) both read this one table.
struct CCmdLineFlagWord {
  const char16_t* word;
  BOOL CCmdLine::*flag;
  // Written again for a new instance as it stands; the others start something of their own or are
  // written with their values by the rebuilder.
  bool passedOn;
};

inline constexpr CCmdLineFlagWord kCmdLineFlagWords[] = {
    // Maintenance and wait starts.
    {u"version", &CCmdLine::m_version, false},
    {u"touch", &CCmdLine::m_touch, false},
    {u"wait", &CCmdLine::m_wait, false},
    // The Lumen start and the options that take the positional values after them.
    {u"lumen", &CCmdLine::m_lumen, false},
    {u"layout", &CCmdLine::m_layout, false},
    {u"loginscript", &CCmdLine::m_loginScript, false},
    {u"logoutscript", &CCmdLine::m_logoutScript, false},
    {u"loginscriptwithargs", &CCmdLine::m_loginScriptWithArgs, false},
    {u"loginonce", &CCmdLine::m_loginOnce, false},
    {u"login", &CCmdLine::m_login, false},
    {u"setlogin", &CCmdLine::m_setLogin, false},
    // Title, window and maintenance flags.
    {u"pid", &CCmdLine::m_pid, true},
    {u"tsid", &CCmdLine::m_tsid, true},
    {u"tsuser", &CCmdLine::m_tsuser, true},
    {u"tsip", &CCmdLine::m_tsip, true},
    {u"silentexit", &CCmdLine::m_silentExit, true},
    {u"nosplash", &CCmdLine::m_noSplash, true},
    {u"topmost", &CCmdLine::m_topmost, true},
    {u"nominimize", &CCmdLine::m_noMinimize, true},
    {u"nomaximize", &CCmdLine::m_noMaximize, true},
    {u"noresize", &CCmdLine::m_noResize, true},
    {u"noborder", &CCmdLine::m_noBorder, true},
    {u"nomove", &CCmdLine::m_noMove, true},
    {u"noclose", &CCmdLine::m_noClose, true},
    {u"updateicons", &CCmdLine::m_updateIcons, false},
    {u"refreshcat", &CCmdLine::m_refreshCat, false},
    {u"light", &CCmdLine::m_light, true},
    // The mouse and touch switches.
    {u"disablemousewheelzoom", &CCmdLine::m_disableMouseWheelZoom, true},
    {u"disablemousemiddlepan", &CCmdLine::m_disableMouseMiddlePan, true},
    {u"disabletouchzoom", &CCmdLine::m_disableTouchZoom, true},
    {u"disabletouchpan", &CCmdLine::m_disableTouchPan, true},
    {u"disabletouchflicks", &CCmdLine::m_disableTouchFlicks, true}};
