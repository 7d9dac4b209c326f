#pragma once
// Identities and member numbers of the simulated base system's servers. The program reaches these servers
// only through their class ids and dispatch calls by member name (GetIDsOfNames); the numbers below are the
// servers' own dispatch ids: the substitutes implement them, their tests and the program's receivers use them.

#include "platform/com/ComTypes.h"

namespace basesys {

inline GUID Guid(const char16_t* text) { return platform::com::GuidFromText(text); }

// Class ids, interfaces and event interfaces.
inline CLSID InstanceHandlerClsid() { return Guid(u"{69CC867D-36EE-4B2D-9B3B-31A70F744FFC}"); }
inline IID InstanceHandlerIid() { return Guid(u"{1CF98165-513F-4B97-BF58-18ED1BFAA8AC}"); }
inline IID InstanceHandlerEventsIid() { return Guid(u"{1CF98166-513F-4B97-BF58-18ED1BFAA8AC}"); }
inline CLSID CommunicationClsid() { return Guid(u"{E13734B4-A5D4-4802-BDF2-BB0B02412BA3}"); }
inline IID CommunicationIid() { return Guid(u"{5E4CFE97-0D32-4DFB-8F33-980AFAC2D307}"); }
inline IID CommunicationEventsIid() { return Guid(u"{BEE28F8C-BA97-4FA7-BEA1-E2361EB0C12A}"); }
inline CLSID LoginManagerClsid() { return Guid(u"{A94564AE-3DA4-473C-B236-9EA38DE28B59}"); }
inline IID LoginManagerIid() { return Guid(u"{3C4E3C20-5BA5-4B44-947A-C52C17B6E434}"); }
inline IID LoginManagerEventsIid() { return Guid(u"{E27F41EE-83EE-40A8-8D8F-4F7493EE6BDB}"); }
inline CLSID CompanionClsid() { return Guid(u"{1BC17A80-BD13-42C6-BE5D-B439EF914382}"); }
inline IID CompanionIid() { return Guid(u"{F920C685-1C4F-4E57-9539-85E03EA39B2E}"); }
inline CLSID ListCommClsid() { return Guid(u"{B75F3F44-194D-45B9-B7DB-49B801ED0829}"); }
inline IID ListCommIid() { return Guid(u"{BD7DCCAC-82CA-499A-BA0A-8BE1695BF054}"); }
// _ICommunicationCallBack and _IDisplayCallBack: event 0 update, event 1 notification (purpose, target, value).
inline IID ListCommCallBackIid() { return Guid(u"{B75F3F45-194D-45B9-B7DB-49B801ED0829}"); }
inline IID ListCommDisplayCallBackIid() { return Guid(u"{B75F3F46-194D-45B9-B7DB-49B801ED0829}"); }
// The list controls' own call-back of the list communication object (none of the program's): event
// kEventListData when the data the lists show may have changed.
inline IID ListCommListDataCallBackIid() { return Guid(u"{B75F3F47-194D-45B9-B7DB-49B801ED0829}"); }
inline CLSID CommonPrintClsid() { return Guid(u"{36A1719C-1A55-460C-A5B7-10161040A9A2}"); }
inline IID CommonPrintIid() { return Guid(u"{A474B60F-02A3-4739-856E-AD2D5A93E93B}"); }
inline CLSID SignalConnectorClsid() { return Guid(u"{4D7858F4-EF45-4E04-9B54-7BB4B200C7FA}"); }
inline IID SignalConnectorIid() { return Guid(u"{09F48A9E-F5C9-4E91-A201-4B1C0F327C70}"); }
inline IID SignalConnectorEventsIid() { return Guid(u"{CE91CC72-E49F-44E0-BBC7-F93F0C076FBF}"); }
inline CLSID ColorToolClsid() { return Guid(u"{851C0C6E-BEDB-4677-AD0B-4A0DFE8F16A6}"); }
inline IID ColorToolIid() { return Guid(u"{728FF441-8429-4DF2-8EAA-DD87C3CF9020}"); }
inline IID ColorToolEventsIid() { return Guid(u"{CB090F03-E379-4452-B131-27B049EA7E43}"); }
inline CLSID OptionsDialogClsid() { return Guid(u"{FA159B83-15F5-49A0-8F38-47605148B2A3}"); }
inline IID OptionsDialogIid() { return Guid(u"{195C4FAE-4A1D-4FE9-BF73-72140A01B82B}"); }
inline IID OptionsDialogEventsIid() { return Guid(u"{D7153CD0-74A1-4F81-8862-33DEFCB7AA95}"); }
inline CLSID LauncherClsid() { return Guid(u"{F2FBC960-4B01-46C5-B85C-FC28A393EB8A}"); }
inline IID LauncherIid() { return Guid(u"{937E6F3C-060D-41C1-AAA9-02DB19AB4C8E}"); }

// Every server: the calls it received, as an array of texts "Name(arg, arg)" (read-only), and a put that
// empties the record.
constexpr DISPID kCallLog = 9000;
constexpr DISPID kClearCallLog = 9001;

// Communication object (session and OPC data component).
namespace comm {
constexpr DISPID kStart = 1;                       // ()
constexpr DISPID kClose = 2;                       // ()
constexpr DISPID kIsConnected = 3;                 // (out BOOL)
constexpr DISPID kApplicationState = 4;            // (app, out BSTR "HOT"/"WARM"/"COLD")
constexpr DISPID kApplicationNumber = 5;           // (app, out I4; 0 unknown)
constexpr DISPID kUserLogin = 6;                   // (user, password, app, out I4 detail)
constexpr DISPID kAnonymousLogin = 7;              // (app number, out I4 detail)
constexpr DISPID kSingleSignOnLogin = 8;           // (app number, out I4 detail)
constexpr DISPID kAnonymousLoginEnabled = 9;       // (out BOOL)
constexpr DISPID kAnonymousLoginEnabledFor = 10;   // (app, out BOOL)
constexpr DISPID kSingleSignOnEnabled = 11;        // (out BOOL)
constexpr DISPID kSingleSignOnEnabledFor = 12;     // (app, out BOOL)
constexpr DISPID kDefaultApplication = 13;         // (out BSTR)
constexpr DISPID kSessionLoggedIn = 14;            // (out BOOL)
constexpr DISPID kSessionUserName = 15;            // (out BSTR)
constexpr DISPID kSessionRoles = 16;               // (out VARIANT: array of BSTR)
constexpr DISPID kSessionRole = 17;                // (out BSTR)
constexpr DISPID kSetSessionRole = 18;             // (role)
constexpr DISPID kSessionLanguage = 19;            // (out BSTR)
constexpr DISPID kIsAnonymousSession = 20;         // (out BOOL)
constexpr DISPID kPasswordPolicy = 21;             // (out VARIANT)
constexpr DISPID kPasswordPolicyFor = 22;          // (app, out VARIANT)
constexpr DISPID kPasswordChangeReason = 23;       // (out BSTR)
constexpr DISPID kChangePassword = 24;             // (reason, user, old, new, out I4 status)
constexpr DISPID kLogout = 25;                     // ()
constexpr DISPID kSessionId = 26;                  // (out BSTR)
constexpr DISPID kSessionDescription = 27;         // (out BSTR first, out BSTR second)
constexpr DISPID kCurrentTime = 28;                // (out DATE)
constexpr DISPID kKnownUser = 29;                  // (out BSTR)
constexpr DISPID kAorStatusMutexName = 30;         // (out BSTR)
constexpr DISPID kIsValidPaxApplication = 31;      // (app, out BOOL)
constexpr DISPID kHasPaxConfiguration = 32;        // (app, out BOOL)
constexpr DISPID kShadowFile = 33;                 // (file)
// (user, password, app, out I4 detail): what UserLogin would answer, without logging in or touching the session
constexpr DISPID kCheckUserLogin = 34;
constexpr DISPID kAuthorizationLevel = 50;         // (group, out I4)
constexpr DISPID kAuthorizationGroups = 52;        // (out VARIANT: array of BSTR)
constexpr DISPID kApplicationNames = 60;           // (out VARIANT: array of VARIANT, each a BSTR, in file order)
constexpr DISPID kIsFirstLogin = 61;               // (app, out BOOL): the next login becomes the administrator
// Simulation controls (not used by the program): raise the logout event (reason, app number).
constexpr DISPID kSimulateLogoutEvent = 9100;
constexpr DISPID kSimulateConnected = 9101;        // put BOOL: the base system reachable or not
// put BSTR: shadow requests for a file whose name holds this text fail (empty: none fail)
constexpr DISPID kSimulateShadowFailure = 9102;
constexpr DISPID kEventLogout = 1;                 // event: (reason I4, application number I4)
}  // namespace comm

// Login manager.
namespace login {
constexpr DISPID kTakeCommunication = 1;   // (dispatch)
constexpr DISPID kClose = 2;               // ()
constexpr DISPID kIsConnected = 3;         // (out BOOL)
constexpr DISPID kConnect = 4;             // ()
constexpr DISPID kDisconnect = 5;          // ()
constexpr DISPID kSetSessionValue = 6;     // (name, value)
constexpr DISPID kSetApplication = 7;      // (app)
constexpr DISPID kSetUserName = 8;         // (user)
constexpr DISPID kSetPassword = 9;         // (password)
constexpr DISPID kLogin = 10;              // (out BSTR)
constexpr DISPID kApplicationNumber = 11;  // (out I4)
constexpr DISPID kCurrentApplication = 12; // (out BSTR)
constexpr DISPID kCurrentUser = 13;        // (out BSTR)
constexpr DISPID kRaiseEvent = 14;         // (name, value)
constexpr DISPID kNamedValue = 15;         // (name, out VARIANT)
constexpr DISPID kSetNamedValue = 16;      // (name, value)
// (tool, out I4 script error, x, y, mouse x, mouse y, window rect, caller rect, size, argument, out VARIANT)
constexpr DISPID kRunToolById = 17;
// (file, object, out I4 script error, x, y, mouse x, mouse y, window rect, caller rect, attributes, style BOOL,
// size, argument, out VARIANT)
constexpr DISPID kRunToolByFile = 18;
constexpr DISPID kSessionValues = 19;      // (out VARIANT: names and values alternating)
constexpr DISPID kSessionValue = 20;       // (name, out VARIANT)
constexpr DISPID kToolSessionCount = 21;   // (out I4)
constexpr DISPID kAuthorizationLevel = 22; // (group, out I4)
constexpr DISPID kAppLibraryPath = 23;     // (app, out BSTR)
constexpr DISPID kAppLibraryName = 24;     // (app, out BSTR)
constexpr DISPID kUserHome = 25;           // (out I4 error code, out BSTR error text, out BSTR folder)
constexpr DISPID kCheckTimeFormat = 26;    // (format)
constexpr DISPID kIsAnonymousSession = 27; // (out BOOL)
constexpr DISPID kUserName = 28;           // (out BSTR)
// (folder, file, out I4 reason: 1 could not start, 2 not installed): starts the process graphics editor.
constexpr DISPID kStartGraphicsEditor = 29;
constexpr DISPID kSimulateDialogCommand = 9100;  // (command, argument): fires the dialog command events
constexpr DISPID kEventDialogCommand = 2;        // event: (command)
constexpr DISPID kEventDialogCommand2 = 3;       // event: (command, argument VARIANT)
}  // namespace login

// Second communication object.
namespace companion {
constexpr DISPID kTakeCommunication = 1;    // (dispatch)
constexpr DISPID kSelectApplication = 2;    // (app number)
constexpr DISPID kLogoutNotifications = 3;  // (out VARIANT times, out VARIANT reserved)
}  // namespace companion

// List communication object. The numbers of evaluation, preconfigurations, attribute extraction and report
// intervals are the positions the program calls them by.
namespace listcomm {
constexpr DISPID kTakeCommunication = 1;    // (dispatch)
constexpr DISPID kSetSessionValue = 2;      // (name, value)
constexpr DISPID kWriteNamedValue = 3;      // (name, value, out VARIANT)
constexpr DISPID kConnectApplication = 4;   // (app number)
constexpr DISPID kIsConnected = 5;          // (out BOOL)
constexpr DISPID kDisconnect = 6;           // ()
constexpr DISPID kWriteVariable = 7;        // (name, value, flags)
constexpr DISPID kAlarmState = 8;           // (out I4: 2 an alarm waits for acknowledgement, 1 active, 0 none)
// The alarm row: an array of variants of key texts "USER_ACK", "AL", "LN", "IX", "YT", "OI", "TX", each
// followed by its column (one element per alarm, newest first); without a count the last count asked for.
constexpr DISPID kAlarmRow = 9;             // (out VARIANT)
constexpr DISPID kAlarmRows = 10;           // (row count, -1 all; out VARIANT)
constexpr DISPID kFormatYtColumn = 11;      // (alarm row VARIANT, key BSTR, out VARIANT: array of BSTR)
constexpr DISPID kCreateFolder = 12;        // (folder)
constexpr DISPID kDeleteFile = 13;          // (file)
constexpr DISPID kSetCallBackPeriod = 14;   // (milliseconds)
constexpr DISPID kCallBackPeriod = 15;      // (out I4)
constexpr DISPID kProcessCallBacks = 16;    // (): raises the pending call-backs
constexpr DISPID kDateTimeFormat = 17;      // (out BSTR)
constexpr DISPID kNamedValue = 18;          // (name, out VARIANT)
constexpr DISPID kAcknowledgeAlarm = 19;    // (logical name, index I4)
constexpr DISPID kObjectDisplay = 20;       // (object identification, logical name, index, out BSTR display)
constexpr DISPID kEvaluate = 56;            // (expression, out I4 status, out VARIANT result)
constexpr DISPID kPreconfigurations = 59;   // (list kind, scope, out VARIANT)
constexpr DISPID kExtractAttribute = 89;    // (attribute, objects VARIANT) -> VARIANT
constexpr DISPID kSetReportInterval = 93;   // (seconds)
constexpr DISPID kReportInterval = 94;      // () -> I4
constexpr DISPID kReportIntervalDefinition = 95;  // (out VARIANT)
constexpr DISPID kSimulateNotification = 9100;    // (purpose, target, value)
constexpr DISPID kEventUpdate = 0;
constexpr DISPID kEventNotification = 1;
// On the list-data call-back: the alarms, events, blockings, activity log or acknowledgements changed.
constexpr DISPID kEventListData = 0;
// Script status codes.
constexpr LONG kStatusSyntax = 1001;
constexpr LONG kStatusUnknownFunction = 1002;
constexpr LONG kStatusUnknownObject = 1003;
constexpr LONG kStatusUnknownVariable = 1004;
constexpr LONG kStatusType = 1005;
}  // namespace listcomm

// Signal connector.
namespace sigconn {
constexpr DISPID kTakeCommunication = 1;   // (dispatch)
constexpr DISPID kImportSignals = 2;       // (VARIANT array of names): client handle i + 1 for element i
constexpr DISPID kStop = 3;                // ()
constexpr DISPID kSetUpdatePeriod = 4;     // (milliseconds)
constexpr DISPID kUpdatePeriod = 5;        // (out I4)
constexpr DISPID kBusbarColoringCount = 6; // (out I4)
constexpr DISPID kSetBusbarColoring = 7;   // (enabled BOOL, loop indication I4)
constexpr DISPID kRefresh = 8;             // (): raises one value-change event now
// The busbar colouring settings: (available I2, status colours I2, enable I2, mode I2, feeding point I2,
// loops I2, VARIANT array of the six voltage-source priorities as I4, highest first).
constexpr DISPID kBusbarColoringSettings = 11;
constexpr DISPID kEventValuesChanged = 1;  // event: (handles VARIANT, values VARIANT)
}  // namespace sigconn

// Instance handler.
namespace instance {
constexpr DISPID kCleanExit = 1;              // (BOOL)
constexpr DISPID kBeforeControlCreation = 2;  // ()
constexpr DISPID kAfterControlCreation = 3;   // ()
constexpr DISPID kGetReceiverWindow = 4;      // (out I4)
constexpr DISPID kSetReceiverWindow = 5;      // (I4)
constexpr DISPID kNotifyReceiver = 6;         // ()
constexpr DISPID kGetHandOverMessage = 7;     // (out I4)
constexpr DISPID kSetHandOverMessage = 8;     // (I4)
constexpr DISPID kSetHandOverText = 9;        // (text)
constexpr DISPID kLogoffCurrentTSSession = 10;  // ()
// Registers the name for the instance, or keeps it (and answers the asks that wait for this process): also
// what a window that holds the name does when asked (kWindowNameAskedMessage) or when the records were started
// anew; E_ACCESSDENIED where another window holds the name.
constexpr DISPID kRegisterWindowName = 11;    // (name, instance id, VARIANT)
// (name[, instance id]; empty = those of windows that have ended): a name goes only while it is the
// instance's, of this process or of one that has ended.
constexpr DISPID kRemoveWindowName = 12;
// Where the records give the name to no live window, the windows that hold names are asked first; where none
// holds it, the VARIANT (out) names the processes that did not answer (a text of their numbers) or is empty.
// With ask FALSE the windows are not asked (a start asks once: its later look-up reads the records only).
constexpr DISPID kLookUpWindowName = 13;  // (name, out I4 instance id, out VARIANT, out BOOL flag[, BOOL ask])
// Queues the texts for the name's window and waits, within the start's bound, until that window has taken them.
constexpr DISPID kHandOverToWindowName = 14;  // (name, instance id, VARIANT array of BSTR, flag[, BOOL hidden])
// Every hand-over waiting for the name, oldest first, taken at once by the instance that holds it (none for
// another instance): an array of VARIANT {VARIANT array of BSTR, BOOL hidden, I4 bytes of its texts}. With the
// count and the bytes its window's own list holds before the take, the entry tells them, with what was taken,
// to the starts that count what waits for the window.
constexpr DISPID kTakeWindowNameHandOvers = 15;  // (name, instance id, out VARIANT[, I4 count, I4 bytes])
constexpr DISPID kRemoveInstance = 16;        // (instance id; -1 = those that have ended)
constexpr DISPID kSetTracing = 17;            // (on, 0)
constexpr DISPID kAddMainWindow = 18;         // (hwnd)
constexpr DISPID kRemoveMainWindow = 19;      // (hwnd)
constexpr DISPID kSetSessionInfoForLoginOnce = 20;  // (instance id, user, password, app, role, display, arg)
constexpr DISPID kLoginOnceState = 21;        // (out I4): 0 none, 1 deposited, 2 collected
constexpr DISPID kGetSessionInfoWithRole = 22;  // (instance id, out BSTR x6)
constexpr DISPID kNamedValue = 23;            // (name, out VARIANT)
constexpr DISPID kWorkstationName = 24;       // (out BSTR)
constexpr DISPID kPublishNotice = 25;         // (name, VARIANT array of BSTR, key first)
constexpr DISPID kReadNotice = 26;            // (key, out VARIANT array of BSTR)
constexpr DISPID kSetValue = 27;              // (key, value)
constexpr DISPID kSessionUser = 28;           // (out BSTR user, out BSTR application)
constexpr DISPID kSetSessionUser = 29;        // (user, application)
constexpr DISPID kInstanceCount = 30;         // (out I4) instances known
constexpr DISPID kGetHandOverText = 31;       // (out BSTR) the receiver's hand-over text, taken once
// (out VARIANT) per main window: array of VARIANT {I4 main window, array of I4 its other top-level windows}
constexpr DISPID kWindowsOfAllInstances = 40;
constexpr DISPID kEventReceiverRoleLost = 1;  // event: () another process took the receiver role from this one
// A call that had to change the shared instance records failed because their lock stayed held by another
// process for the whole of its wait (HRESULT_FROM_WIN32(ERROR_TIMEOUT)).
constexpr HRESULT kRecordsLocked = static_cast<HRESULT>(0x800705B4u);
// A window of another version holds the name in a form this one does not know: it can neither hand over to
// that window nor take the name.
constexpr HRESULT kWindowNameOtherForm = static_cast<HRESULT>(0x80040320u);
// The window that holds the name runs but did not take the hand-over within the start's wait for its answer (it
// is stopped or does not answer): the hand-over is withdrawn and the name stays with that window.
constexpr HRESULT kWindowNameNotTaken = static_cast<HRESULT>(0x80040321u);
// The hand-over is neither queued nor marked as taken by the name's window: it went with the records (removed
// or rewritten from outside) before that window took it.
constexpr HRESULT kWindowNameLost = static_cast<HRESULT>(0x80040324u);
// The registered message a start sends the windows that hold names to ask whether one holds the name it looks
// up (the ask itself waits in the records).
constexpr const char16_t* kWindowNameAskedMessage = u"SkylWindowNameAsked";
// What waits for one window at most, counted per window name and for the -lumen receiver: hand-overs, and the
// bytes of their texts. A hand-over beyond either is refused.
constexpr int kMaxWaitingHandOvers = 10000;
constexpr long long kMaxWaitingBytes = 8LL << 20;
// As many hand-overs as it keeps wait for the name's window already: this one is refused.
constexpr HRESULT kWindowNameQueueFull = static_cast<HRESULT>(0x80040323u);
// The name's record names no process (an older version's, or one planted from outside): no window of this
// program would take a hand-over from it; the name stays with the record.
constexpr HRESULT kWindowNameNoProcess = static_cast<HRESULT>(0x80040322u);
// Why NotifyReceiver handed nothing to the receiver, where it can tell.
constexpr HRESULT kReceiverNotAsked = static_cast<HRESULT>(0x80040301u);      // the start's wait ran out first
constexpr HRESULT kReceiverNone = static_cast<HRESULT>(0x80040302u);          // nobody holds the role
constexpr HRESULT kReceiverNotListening = static_cast<HRESULT>(0x80040303u);  // nothing listens at its socket
constexpr HRESULT kReceiverUnansweredBefore = static_cast<HRESULT>(0x80040304u);  // it did not answer earlier
constexpr HRESULT kReceiverNoDiagnostics = static_cast<HRESULT>(0x80040305u);  // no socket diagnostics
constexpr HRESULT kReceiverNotProven = static_cast<HRESULT>(0x80040306u);     // its proof was refused
constexpr HRESULT kReceiverNoProof = static_cast<HRESULT>(0x80040307u);       // no proof came in time
constexpr HRESULT kReceiverGone = static_cast<HRESULT>(0x80040308u);          // it ended during the hand-over
constexpr HRESULT kReceiverRefused = static_cast<HRESULT>(0x80040309u);       // it refused the hand-over
constexpr HRESULT kReceiverNoAnswer = static_cast<HRESULT>(0x8004030Au);      // it did not answer in time
constexpr HRESULT kReceiverOlder = static_cast<HRESULT>(0x8004030Bu);         // an older version holds the role
constexpr HRESULT kReceiverBacklogFull = static_cast<HRESULT>(0x8004030Cu);   // its socket's queue is full
constexpr HRESULT kReceiverNoProc = static_cast<HRESULT>(0x8004030Du);        // no /proc/self/fd here
constexpr HRESULT kReceiverNoFileIdentity = static_cast<HRESULT>(0x8004030Eu);  // no birth time nor file handle
constexpr HRESULT kReceiverFull = static_cast<HRESULT>(0x8004030Fu);  // as many as it keeps wait for its window
// A call of the start on the receiver's socket failed: the low 12 bits are its errno.
constexpr HRESULT kReceiverSystemErrorBase = static_cast<HRESULT>(0x80041000u);
constexpr HRESULT kReceiverSystemErrorLast = static_cast<HRESULT>(0x80041FFFu);
}  // namespace instance

// Colour setting tool and options dialog: the three calls both answer.
namespace tool {
constexpr DISPID kSetNamedValue = 1;  // (name, VARIANT)
constexpr DISPID kGetNamedValue = 2;  // (name, VARIANT argument, out VARIANT)
constexpr DISPID kOpen = 3;           // (out BSTR, tab, in-out I2 flag, BOOL edit allowed, out BOOL answer)
constexpr DISPID kClose = 4;          // ()
// Sink members the tools call back.
constexpr DISPID kSinkOk = 1;
constexpr DISPID kSinkCancel = 2;
constexpr DISPID kSinkBrowse = 3;
}  // namespace tool

// Common print.
namespace print {
constexpr DISPID kTakeCommunication = 1;  // (dispatch)
constexpr DISPID kItem = 2;               // (index, out VARIANT); item 16 is a file path
constexpr DISPID kReady = 3;              // (out BOOL)
constexpr DISPID kPrintDialog = 4;        // (parent hwnd, out BOOL answer)
constexpr DISPID kSetLanguage = 5;        // (language code): fails for a language it has no texts of
constexpr DISPID kSetParameter = 6;       // (index, VARIANT value): a text of the page's header
constexpr DISPID kSetDate = 7;            // (date and time text)
constexpr DISPID kPrintDisplay = 8;       // (frame hwnd, display control hwnd)
// (title, VARIANT list): the voltage-source colour priorities for the page; element 0 an array of one empty
// text, each further element an array of one variant holding an array of one text, a priority's name.
constexpr DISPID kSetPriorityList = 9;
}  // namespace print

// Distribution-management launcher, in interface order.
namespace launcher {
constexpr DISPID kLaunch = 1;                // (kind)
constexpr DISPID kUnregisterSession = 2;     // (session, "", kind)
constexpr DISPID kRegisterSession = 3;       // (session, "", kind)
constexpr DISPID kLaunchWithSession = 4;     // (kind, session, "")
}  // namespace launcher

// Login detail codes and login-manager results.
constexpr LONG kDetailBadCredentials = 8010;
constexpr LONG kDetailPolicy = 8017;
constexpr LONG kDetailMustChange = 8046;
constexpr LONG kDetailExpired = 8047;
constexpr LONG kDetailDisabled = 8051;
constexpr LONG kDetailLocked = 8052;
constexpr LONG kDetailNoRoles = 8054;
constexpr LONG kStatusSamePassword = 8020;
constexpr HRESULT kLoginFailed = static_cast<HRESULT>(0x80040009u);
constexpr HRESULT kNotLoggedIn = static_cast<HRESULT>(0x80040002u);
constexpr HRESULT kAppNameEmpty = static_cast<HRESULT>(0x80040008u);
constexpr HRESULT kBadUserInformation = static_cast<HRESULT>(0x80040010u);
constexpr HRESULT kNoConnection = static_cast<HRESULT>(0x80040006u);

}  // namespace basesys
