// CMainFrame: the Tools and System tools commands that start programs of the base system and of sibling
// products (standard visual KEPL tools, the process graphics editor, control panel and system console, the
// web-interface applications, the distribution-management products) and the audible alarm acknowledgement.
// None keeps state: each hands its request on or asks the base system.

#include "frame/MainFrame.h"

#include "app/CorvaneApp.h"
#include "controls/ActBarTool.h"
#include "services/ListCommDriver.h"
#include "foundation/NLSResourceLoader.h"
#include "login/DMSManager.h"
#include "login/LoginHandler.h"
#include "platform/com/DispatchByName.h"
#include "platform/core/Handles.h"
#include "platform/shell/Shell.h"
#include "platform/trace/Trace.h"
#include "protocol/BaseSystemIds.h"

namespace {

constexpr UINT kCannotLaunchText = 251;
constexpr UINT kNotInstalledText = 250;
constexpr UINT kNoDisplayText = 293;
constexpr UINT kNotConnectedText = 165;
constexpr UINT kKeplFailedText = 1025;
constexpr UINT kKeplErrorCodeText = 140;
constexpr UINT kUserText = 166;
constexpr LONG kAudioAlarmAckTool = 35583;

CString Text(UINT id) { return CNLSResourceLoader::LoadLocalizedString(id); }

CLoginHandler* LoginHandlerOf(CCorvaneApp* app) {
  return app ? dynamic_cast<CLoginHandler*>(app->m_loginHandler) : nullptr;
}

}  // namespace

// ---- standard visual KEPL tools ----

void CMainFrame::RunStandardVKEPLTool(LONG commandId, const char16_t* toolId) {
  if (!OpenStandardVKEPLTool(commandId, toolId)) DoMessageBoxId(kCannotLaunchText, MB_ICONERROR);
}

void CMainFrame::OnDisturbancerecordertoolsDr() { RunStandardVKEPLTool(cmd::kToolDisturbanceRecorder, u"DRCT"); }
void CMainFrame::OnDisturbancerecordertoolsHv() { RunStandardVKEPLTool(cmd::kToolHvCollection, u"HVCollect"); }
void CMainFrame::OnSystemtoolsToolmanager() { RunStandardVKEPLTool(cmd::kToolToolManager, u"ToolMgr"); }
void CMainFrame::OnToolsCalendar() { RunStandardVKEPLTool(cmd::kToolCalendar, u"Cal"); }
void CMainFrame::OnToolsSequencer() { RunStandardVKEPLTool(cmd::kToolSequencer, u"SEQEXEC"); }
void CMainFrame::OnToolsSupervisionlog() { RunStandardVKEPLTool(cmd::kToolSupervisionLog, u"SSSLVIEWER"); }
void CMainFrame::OnToolsUsermanagement() { RunStandardVKEPLTool(cmd::kToolUserManagement, u"UAM"); }

// ---- the process graphics editor ----

void CMainFrame::OnSystemtoolsProcessgraphicseditor() {
  CCorvaneApp* app = App();
  if (!app || !app->IsUserLoggedIn() || !app->m_dvPlayer.GetSafeHwnd()) return;
  const CString file = app->m_dvPlayer.GetViewFile();
  const int slash = file.ReverseFind(u'\\');
  CString folder = slash < 0 ? CString() : file.Left(slash);
  CString name = slash < 0 ? file : file.Mid(slash + 1);
  // The start and logo displays are no displays of the application: the editor opens without one.
  if (name.CompareNoCase(u"startup.v") == 0 || name.CompareNoCase(u"logo.v") == 0) {
    folder.Empty();
    name.Empty();
  }
  LONG reason = 0;
  const HRESULT hr = platform::com::TryInvokeByName(app->m_loginManager, u"StartGraphicsEditor", DISPATCH_METHOD,
                                                    VT_EMPTY, nullptr, VTS_BSTR VTS_BSTR VTS_PI4, folder, name,
                                                    &reason);
  if (SUCCEEDED(hr)) return;
  if (reason == 1) DoMessageBoxId(kCannotLaunchText, MB_ICONERROR);
  if (reason == 2) DoMessageBoxId(kNotInstalledText, MB_ICONERROR);
}

// ---- control panel and system console ----

void CMainFrame::StartBaseSystemProgram(const char16_t* valueName) {
  CCorvaneApp* app = App();
  if (!app || !app->GetInstanceHandler()) return;
  if (app->GetInstanceHandlerNamedValue(u"SYS_STARTUP_PATH").vt != VT_BSTR) {
    DoMessageBoxId(kNotInstalledText, MB_ICONERROR);
    return;
  }
  const COleVariant program = app->GetInstanceHandlerNamedValue(valueName);
  if (program.vt != VT_BSTR) return;
  GetCommonUtils().MyShellExecute(u"open", program.ToString(), CString(), CString(), TRUE);
}

void CMainFrame::OnKelvaneControlPanel() { StartBaseSystemProgram(u"SYS_CONTROL_PANEL"); }
void CMainFrame::OnKelvaneSystemConsole() { StartBaseSystemProgram(u"SYS_NOTIFY_WINDOW"); }

// ---- web-interface applications ----

void CMainFrame::OnSystemtoolsAOR() { LaunchOstrelApp(1); }
void CMainFrame::OnSystemtoolsTWEX() { LaunchOstrelApp(0); }

CString CMainFrame::OstrelAppPath() {
  CCorvaneApp* app = App();
  const COleVariant registered = app ? app->GetInstanceHandlerNamedValue(u"SKYLET_OSTREL_REG_PATH") : COleVariant();
  if (registered.vt == VT_BSTR && !registered.ToString().IsEmpty()) {
    TRACE(u"CMainFrame::LaunchOstrelApp, using registry path=%s\n", registered.ToString());
    return registered.ToString() + u"OstrelApp\\OstrelApp.exe";
  }
  TRACE(u"CMainFrame::LaunchOstrelApp, registry path not found\n");
  return GetCommonUtils().GetSysStartupPath() + u"\\Program Files (x86)\\Norvik\\Kelvane Pro\\OstrelApp\\OstrelApp.exe";
}

std::vector<CString> CMainFrame::OstrelAppArguments(int kind) {
  CCorvaneApp* app = App();
  CLoginHandlerState* login = app ? app->m_loginHandler : nullptr;
  const LONG number = login ? login->m_appNumber : 0;
  std::vector<CString> args;
  // The session identifier goes on standard input; the number stays where the program expects it.
  args.push_back(CString::Formatted(u"-auth_data=%ld", static_cast<long>(number)));
  args.push_back(u"-corvane");
  args.push_back(CString::Formatted(u"-handle=%ld", static_cast<long>(platform::HandleValue(GetSafeHwnd()))));
  CString folder;
  if (login && app && SUCCEEDED(app->GetCurrentUserDir(folder)) && !folder.IsEmpty()) {
    args.push_back(u"-settings=" + folder + u"OstrelApp.ini");
  }
  args.push_back(u"-exitTitle=" + Text(kind == 0 ? 64089 : (kind == 1 ? 64096 : 4005)));
  args.push_back(u"-exitQuestion=" + Text(5005) + u"?");
  if (kind == 0) args.push_back(u"-singleton");
  if (kind == 1) {
    CString user;
    if (app) app->GetSessionUserName(user);
    args.push_back(u"-title=" + CString::Formatted(u"%s / %ld - %s [%s: %s]", Text(64096), static_cast<long>(number),
                                                   login ? login->m_appName : CString(), Text(kUserText), user));
    args.push_back(u"-mutexname=" + m_sAorAppStatusMutexName);
  }
  return args;
}

void CMainFrame::LaunchOstrelApp(int kind) {
  CCorvaneApp* app = App();
  if (!app || !app->IsUserLoggedIn() || IsStartedAppRunning(kind, TRUE)) return;
  const CString path = OstrelAppPath();
  TRACE(u"CMainFrame::LaunchOstrelApp, using now the path=%s\n", path);
  BSTR answer = nullptr;
  if (app->m_communication) {
    platform::com::TryInvokeByName(app->m_communication, u"SessionId", DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_PBSTR,
                                   &answer);
  }
  const CString sessionId(answer);
  SysFreeString(answer);
  // A process group that dies with this window's process, the session on standard input.
  platform::shell::StartOptions options;
  options.diesWithStarter = true;
  options.giveStandardInput = true;
  options.standardInput = QByteArray::fromStdString((sessionId + u"\n").ToUtf8());
  HANDLE process = nullptr;
  if (platform::shell::StartProgram(path, OstrelAppArguments(kind), CString(), options, &process) <= 32) return;
  SetStartedAppProcess(kind, process);
}

// ---- distribution management ----

void CMainFrame::OnToolsBriskQuellix() {
  CCorvaneApp* app = App();
  CLoginHandler* login = LoginHandlerOf(app);
  if (login && app->IsUserLoggedIn()) login->GetDMSManager().OpenNetworkEditor();
}

void CMainFrame::OnToolsLumenNetwork() {
  CCorvaneApp* app = App();
  CLoginHandler* login = LoginHandlerOf(app);
  if (login && app->IsUserLoggedIn()) login->GetDMSManager().LaunchLumenPackage(Norvik::DMS::CDMSManager::kNetworkEditor);
}

void CMainFrame::OnToolsLumenws() {
  CCorvaneApp* app = App();
  CLoginHandler* login = LoginHandlerOf(app);
  if (login && app->IsUserLoggedIn()) login->GetDMSManager().LaunchLumenPackage(Norvik::DMS::CDMSManager::kWorkstation);
}

// ---- the audible alarm ----

void CMainFrame::OnAudioAlarmAck() {
  CCorvaneApp* app = App();
  if (!app || !app->IsUserLoggedIn()) {
    DoMessageBoxId(kNotConnectedText, MB_ICONINFORMATION);
    return;
  }
  CString group;
  CString required;
  CString current;
  CActBarTool tool(GetToolById(kAudioAlarmAckTool));
  if (!tool.IsEmpty()) {
    BOOL allowed = FALSE, range = FALSE, defined = FALSE;
    int requiredLevel = 0, currentLevel = 0;
    // The base system decides; the answer only fills the levels.
    if (GetAuthGroupHandle().CheckCanEnableTool(&tool, allowed, group, requiredLevel, currentLevel, range, defined)) {
      required = CString::Formatted(u"%d", requiredLevel);
      current = CString::Formatted(u"%d", currentLevel);
    }
  }
  const std::vector<CString> args = GetArgsForMenusVec(CString(), CString(), CString(), CString(), group, required,
                                                       current, CString(), CString(), RECT{0, 0, 0, 0}, CString(),
                                                       TRUE);
  CString block;
  if (!args.empty()) {
    block = GetArgsListForKEPL(CString(), args, {}, {});
    block.Replace(u"@ARG=", u"");
  }
  LONG status = 0;
  COleVariant result;
  const HRESULT hr =
      CListCommDriver(app->m_listComm).EvaluateScript(CString::Formatted(u"#return DO(ACK_SOUND:C, %s)", block), status, result);
  if (hr != S_OK) {
    DoMessageBox(Text(kKeplFailedText) + CString::Formatted(u" (hr=%ld).", static_cast<long>(hr)), MB_ICONERROR);
  }
  if (status != 0) {
    DoMessageBox(Text(kKeplFailedText) + u" (" + Text(kKeplErrorCodeText) +
                     CString::Formatted(u": %ld).", static_cast<long>(status)),
                 MB_ICONERROR);
  }
}

// ---- picture-specific tools without their display ----

void CMainFrame::OnAppPicSpecClick(UINT) { DoMessageBoxId(kNoDisplayText, MB_ICONERROR); }
