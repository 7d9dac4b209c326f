// The application object: the main window's title.

#include "app/CorvaneApp.h"

#include "services/CommunicationDriver.h"
#include "services/FrameServices.h"
#include "services/LoginHandlerState.h"
#include "foundation/NLSResourceLoader.h"
#include "layout/LayoutHandling.h"
#include "platform/ui/WinApi.h"

namespace {

constexpr UINT kProductNameText = 127;
constexpr UINT kUserText = 166;
constexpr UINT kRoleText = 64082;

}  // namespace

// Builds the whole title afresh from the current state on each call, so no part of an earlier
// title lingers. StartupFinish calls it only after setting m_currentView and making the login
// handler, since both are read here.
void CCorvaneApp::SetCVWindowTitle() {
  if (m_pMainWnd == nullptr || !::IsWindow(m_pMainWnd->GetSafeHwnd())) return;
  // A title from the command line replaces everything, so the window name, process id and login
  // parts below are left out too.
  if (m_cmdLine.m_titleGiven) {
    m_pMainWnd->SetWindowText(m_cmdLine.m_title);
    return;
  }

  CLayoutHandling* layout = GetFrameLayout();
  CString title = layout ? layout->GetListDisplayDefs().GetCurrentDisplay(TRUE) : CString();
  // A list view shows its display arguments in brackets, but only while a user is logged in; the
  // process display slot shows its file name instead.
  if (m_currentView != kProcessDisplaySlot) {
    int templateOrMode = -1;
    const CString preconfiguration = IsUserLoggedIn() && layout
                                         ? layout->GetListDisplayDefs().GetCurrentDisplayArgs(templateOrMode, -1, TRUE)
                                         : CString();
    if (!preconfiguration.IsEmpty()) title += u" (" + preconfiguration + u")";
  } else {
    const CString display = ParsePDFileName(CString(), FALSE, FALSE);
    if (!display.IsEmpty()) title += u" (" + display + u")";
  }
  title += u" - " + CNLSResourceLoader::LoadLocalizedString(kProductNameText);

  if (m_cmdLine.m_windowNameGiven) title += u" /  [windowname : " + m_cmdLine.GetWindowName() + u"]";
  // With process id 4120 this adds " / [pid : 4120]".
  if (m_cmdLine.m_pid) title.AppendFormat(u" / [%s : %d]", u"pid", static_cast<int>(GetProcessId()));
  if (m_cmdLine.m_tsid) title.AppendFormat(u" / [%s : %d]", u"tsid", static_cast<int>(GetTerminalSessionId()));

  if (m_loginHandler != nullptr) {
    const CString application = m_loginHandler->m_appName;
    CString user;
    GetSessionUserName(user);
    // Application and user must both be known, otherwise number, user and role are all omitted.
    if (!application.IsEmpty() && !user.IsEmpty()) {
      title.AppendFormat(u" / %d - %s", static_cast<int>(m_loginHandler->m_appNumber), application);
      title.AppendFormat(u" [%s : %s]", CNLSResourceLoader::LoadLocalizedString(kUserText), user);
      CString role;
      // Without a logged-in user the role stays empty and its bracket is dropped.
      if (IsUserLoggedIn()) CCommunicationDriver(m_communication).GetSessionRole(role);
      if (!role.IsEmpty()) {
        title.AppendFormat(u" [%s : %s]", CNLSResourceLoader::LoadLocalizedString(kRoleText), role);
      }
    }
  }
  m_pMainWnd->SetWindowText(title);
}
