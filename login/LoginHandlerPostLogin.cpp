// CLoginHandler: the post-login actions, which adapt the workplace to the user who just logged in.

#include "login/LoginHandler.h"

#include "app/CorvaneApp.h"
#include "app/EndedWritersFiles.h"
#include "foundation/FileSysUtils.h"
#include "frame/MainFrame.h"
#include "login/LoginServerDriver.h"
#include "platform/com/DispatchByName.h"
#include "platform/core/Handles.h"
#include "platform/core/Memory.h"
#include "platform/fs/FileApi.h"
#include "platform/ipc/Ipc.h"
#include "platform/ipc/NamedMessages.h"
#include "platform/trace/Trace.h"
#include "platform/ui/WinApi.h"

namespace {

constexpr UINT kUserPathEmptyText = 135;
constexpr UINT kScriptFailedText = 417;
constexpr UINT kRoleNotSetText = 64083;
constexpr const char16_t* kWebInterfaceKey = u"SOFTWARE\\Norvik\\Products\\Kelvane Pro\\Ostrel";

using fileutil::FileExists;

}  // namespace

void CLoginHandler::BroadcastToInstances(const CString& messageName, WPARAM wParam, LPARAM lParam) {
  platform::ipc::WhenNamed(messageName.qstr(),
                           [wParam, lParam](UINT message) { ::PostMessage(HWND_BROADCAST, message, wParam, lParam); });
}

void CLoginHandler::StartMessagingSession() {
  CString sessionId;
  const HRESULT hr = CLoginServerDriver(m_app.m_communication).GetText(u"SessionId", sessionId);
  if (FAILED(hr) || m_appNumber <= 0) return;
  // TLS unless the installation says otherwise in so many words.
  const CString encrypted = ReadLocalMachineString(kWebInterfaceKey, u"Encrypted");
  const BOOL tls = encrypted.IsEmpty() || encrypted.CompareNoCase(u"True") == 0;
  const CString address = GetWebOriginsValue(1, kWebInterfaceKey, CString());
  const CString origin = GetWebOriginsValue(0, kWebInterfaceKey, CString());
  // Our own value: the certificate authorities of a server whose certificate the system store does not know.
  const CString caFile = ReadLocalMachineString(kWebInterfaceKey, u"WebOriginsCaFile");
  ClientMessagingSession& session = GetMessagingSession();
  session.SetCaFile(caFile.ToUtf8());
  CMainFrame* frame = MainFrame();
  SetNoticeWindow(frame ? frame->GetSafeHwnd() : nullptr);
  session.Start(tls != FALSE, m_appNumber, sessionId, this, address, origin);
}

void CLoginHandler::UpdateSessionRole(const CString& newRole) {
  TRACE(u"CLoginHandler::UpdateSessionRole, sNewSessionRole=%s\n", static_cast<LPCTSTR>(newRole));
  CString current;
  if (newRole.IsEmpty() || FAILED(GetSessionRole(current)) || current.CompareNoCase(newRole) == 0) return;
  if (FAILED(CLoginServerDriver(m_app.m_communication).Call(u"SetSessionRole", newRole))) {
    DoMessageBoxId(kRoleNotSetText, MB_ICONERROR);
    return;
  }
  TRACE(u"CLoginHandler::MakePostLoginActions, session role updated to %s\n", static_cast<LPCTSTR>(newRole));
}

void CLoginHandler::ReportToBaseSystem(CMainFrame& frame) {
  // The base system learns the new user's colours, font, icon size, display, zoom area and window.
  m_app.SetColorValuesToVKEPL(TRUE, TRUE, TRUE);
  m_app.FontInfoChanged();
  m_app.IconSizeChanged(CString());
  m_app.DisplayChanged(-1, -1, TRUE, FALSE, FALSE, FALSE, FALSE, CString());
  m_app.PDZoomChanged(FALSE, FALSE, FALSE, FALSE);
  m_app.WindowChanged(FALSE);
  if (!m_app.m_listComm) return;
  // The bar's dialog font (as its font object) and colour for the base system's dialogs.
  COLORREF textColor = 0, backColor = 0, selectionColor = 0;
  HFONT fontHandle = nullptr;
  int pointSize = -1;
  IDispatch* font =
      frame.GetActbarUtils().GetDlgColorsAndFont(textColor, backColor, selectionColor, fontHandle, pointSize, TRUE);
  CLoginServerDriver driver(m_app.m_listComm);
  driver.WriteValue(u"WriteNamedValue", u"APPWND_FONT", COleVariant::FromDispatch(font, false));
  driver.WriteValue(u"WriteNamedValue", u"APPWND_FONT_COLOR", COleVariant(static_cast<LONG>(textColor)));
}

void CLoginHandler::RunScriptFile(const CString& file, const CString& arguments) {
  if (!FileExists(file)) return;
  // The script runs as a program or through its association, with its arguments as a list: never a shell.
  CMainFrame* frame = MainFrame();
  if (!frame) return;
  if (!frame->GetCommonUtils().MyShellExecute(u"open", file, arguments, CString(), FALSE)) {
    DoMessageBoxId(kScriptFailedText, MB_ICONINFORMATION);
  }
}

void CLoginHandler::RunLoginScripts(CMainFrame& frame) {
  const CCmdLine& cmdLine = m_app.m_cmdLine;
  if (cmdLine.m_loginScript) RunScriptFile(cmdLine.m_loginScriptFile, CString());
  if (cmdLine.m_loginScriptWithArgs) RunScriptFile(cmdLine.m_loginScriptFile, frame.GetArgsForMenus());
  if (cmdLine.m_runVso && !cmdLine.GetLoginRunVsoFile().IsEmpty()) {
    m_app.ToolRunByVsoFile(cmdLine.GetLoginRunVsoFile(), cmdLine.m_runVsoObject, cmdLine.GetLoginRunVsoCustom(TRUE),
                           cmdLine.m_runVsoLookAndFeel ? u"1" : u"0", cmdLine.m_runVsoSize, CString(), CString(), 0,
                           0, 0, 0, FALSE, FALSE);
  }
  if (cmdLine.m_runTool && !cmdLine.GetLoginRunToolId().IsEmpty()) {
    m_app.ToolRunByToolId(cmdLine.GetLoginRunToolId(), cmdLine.m_runToolSize, CString(), CString(), 0, 0, 0, 0,
                          FALSE);
  }
}

void CLoginHandler::ShadowCommonPrintFile() {
  CLoginServerDriver print(m_app.m_commonPrint);
  if (print.IsEmpty()) return;
  // A failing call of the print component is traced; the login is done by now and goes on.
  if (FAILED(platform::com::TryInvokeByName(m_app.m_commonPrint, u"Item", DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr,
                                            VTS_I4 VTS_BSTR, 13L, m_appName))) {
    TRACE(u"CLoginHandler::MakePostLoginActions, common print item 13 not set\n");
  }
  BOOL ready = FALSE;
  if (FAILED(print.GetBool(u"Ready", ready)) || !ready) return;
  COleVariant item;
  if (FAILED(platform::com::TryInvokeByName(m_app.m_commonPrint, u"Item", DISPATCH_METHOD, VT_EMPTY, nullptr,
                                            VTS_I4 VTS_PVARIANT, 16L, static_cast<VARIANT*>(&item))) ||
      item.vt != VT_BSTR) {
    return;
  }
  CString file(item.bstrVal);
  CString home;
  GetApplicationHomeDir(home);
  CString lowerFile = file;
  lowerFile.MakeLower();
  home.MakeLower();
  if (!home.IsEmpty() && lowerFile.Find(home) >= 0) m_app.DoTheFileShadowing(file);
}

HRESULT CLoginHandler::MakePostLoginActions(BOOL loadListPreconf, const CString& newRole) {
  TRACE(u"CLoginHandler::MakePostLoginActions, bLoadCmdLinePreconf=%d, sNewRole=%s\n", loadListPreconf,
        static_cast<LPCTSTR>(newRole));
  CMainFrame* frame = MainFrame();
  if (!frame) return E_FAIL;
  // A start with nobody logged in does not reach the application's and the user's folders: what writers
  // killed there left (an exit's layout changes, a copy) goes now, before anything of the user is shown.
  CString userFolder;
  GetCurrentUserDir(userFolder);
  RemoveEndedWritersFiles(frame->GetFilePathGen(), userFolder);
  StartMessagingSession();
  UpdateSessionRole(newRole);

  CString user;
  GetSessionUserName(user);
  if (!MakeUserDepStuff(user)) {
    m_loginInProgress = FALSE;
    frame->m_bLoginBusy = FALSE;
    LogoutCleaning(FALSE, TRUE, FALSE);
    frame->OnCVCreate(1, 0, 1, 0, 0);
    return E_FAIL;
  }
  ReportToBaseSystem(*frame);
  frame->m_bLoginBusy = FALSE;
  frame->ImportSignals(m_appNumber);
  if (m_app.m_listComm) {
    const int period = frame->m_iAlarmRowUpdateRateInMilliSeconds;
    CLoginServerDriver(m_app.m_listComm).Call(u"SetCallBackPeriod", static_cast<LONG>(period));
    frame->SetListCommCallBackPeriod(period);
  }
  const CString menuConfig = frame->GetFilePathGen().GetContextMenuConfigFile(TRUE);
  if (!menuConfig.IsEmpty() && FAILED(m_app.DoTheFileShadowingForLayoutFiles(menuConfig, TRUE))) {
    TRACE(u"CLoginHandler::LoginToSystem, DoTheFileShadowingForLayoutFiles FAILED!\n");
  }
  frame->PicStateUpdate(0, 0);
  frame->RebuildRunTimeMenus();
  m_app.SetCVWindowTitle();
  BroadcastToInstances(u"SkylUserLogsIn", reinterpret_cast<WPARAM>(frame->GetSafeHwnd()), m_appNumber);
  // The login-once deposit names the session without its password: a deposit that waits for whoever comes
  // for it later must not hold the operator's password. New windows get it from their own start.
  if (FAILED(m_app.SetSessionInfoForLoginOnce(user, CString(), m_appName, newRole, CString(), CString()))) {
    TRACE(u"CLoginHandler::LoginToSystem, SetSessionInfoForLoginOnce FAILED!\n");
  }
  const CCmdLine& cmdLine = m_app.m_cmdLine;
  if (loadListPreconf && CCmdLine::IsListKeyword(cmdLine.GetStartDisplay()) &&
      !cmdLine.GetStartDisplayArgument().IsEmpty()) {
    frame->HandleListPreconfs(cmdLine.GetStartDisplay() + u" " + cmdLine.GetStartDisplayArgument());
  }
  RunLoginScripts(*frame);
  ShadowCommonPrintFile();
  frame->ResetSessionTimeoutState();
  frame->InitViewInfoVals();
  frame->CheckAuthLevelVal(CString());
  m_loginInProgress = FALSE;
  // The login's reads (the user's settings, layouts and signal lists) leave freed heap behind.
  platform::ReturnFreedMemory();
  return S_OK;
}

int CLoginHandler::MakeUserDepStuff(const CString& userName) {
  TRACE(u"CLoginHandler::MakeUserDepStuff(...)\n");
  (void)userName;
  CMainFrame* frame = MainFrame();
  if (!frame) return 0;
  // The logged-out layout is saved before the bar switches to the user's files.
  if (!frame->GetLayoutSaved()) {
    frame->SetLayoutSaved(TRUE);
    frame->SaveUserChanges(TRUE, FALSE);
  }
  frame->DoTheViewConfigSaving(TRUE, FALSE, FALSE);
  CString folder;
  GetCurrentUserDir(folder);
  if (folder.IsEmpty()) {
    DoMessageBoxId(kUserPathEmptyText, MB_ICONERROR);
    return 0;
  }
  // The -layout value is a prefix of the file names, not a folder.
  const CString prefix = folder + m_app.m_cmdLine.GetLayoutFileName();
  frame->m_sLayoutFile = prefix + u"SDIActiveBar.tb2";
  frame->m_sChangesFile = prefix + u"SDIActiveBar.chg";
  frame->m_sMenuUsageFile = prefix + u"MenuUsage.mnu";
  m_app.SetCorvaneLangs(CString());
  const BOOL placed = frame->DoTheScreenSetting();
  if (m_app.m_cmdLine.m_login) m_app.m_cmdLine.ClearLoginValues();
  if (m_app.m_dvPlayer.GetSafeHwnd()) {
    CString searchPrefix;
    const CString pictures = frame->GetFilePathGen().GetPicSpecFolderPath(TRUE);
    const CString palettes = frame->GetFilePathGen().GetPaletteFolderPath(TRUE);
    if (!pictures.IsEmpty()) searchPrefix = pictures + u"\\";
    if (!palettes.IsEmpty()) searchPrefix += u";" + palettes + u"\\";
    m_app.m_dvPlayer.SetDVPathPrefix(searchPrefix);
  }
  return frame->OnCVCreate(1, placed ? 0 : 1, 1, 0, 0) ? 1 : 0;
}
