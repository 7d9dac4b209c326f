#include "TestMainFrame.h"

#include "app/CorvaneApp.h"
#include "foundation/IniFileHandle.h"
#include "platform/ipc/Ipc.h"
#include "platform/fs/PathMap.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include "platform/ui/View.h"
#include "platform/ui/WinApi.h"
#include "substitutes/bar/BarControlFactory.h"

namespace testenv {

BEGIN_MESSAGE_MAP(TestMainFrame, CMainFrame)
  ON_WM_CREATE()
  ON_WM_TIMER()
  ON_MESSAGE(CMainFrame::kSessionTimeoutTickMsg, &CMainFrame::OnSessionTimeoutTickMsg)
  ON_MESSAGE(CMainFrame::kAutoLogoutNoticeClosedMsg, &CMainFrame::OnAutoLogoutNoticeClosed)
END_MESSAGE_MAP()

TestMainFrame::TestMainFrame(CCorvaneApp& app, const CString& defaultLayoutFile, std::function<CView*()> newView)
    : m_app(app) {
  RegisterBarControlFactories();
  m_pIniFileHandle = new CIniFileHandle;  // the window's end deletes it
  CCreateContext context;
  context.m_newView = newView ? std::move(newView) : [] { return new CView; };
  const RECT rect{0, 0, 800, 600};
  if (!Create(nullptr, u"Skylet", WS_OVERLAPPEDWINDOW, rect, nullptr, 0, &context)) return;
  m_view = GetActiveView();
  if (m_app.m_views.empty()) m_app.m_views.push_back(m_view);
  m_app.m_pMainWnd = this;
  ShowWindow(SW_SHOW);
  m_sDefaultLayoutFile = defaultLayoutFile;
  // The installation's configuration folder, where the default layout is written when it is missing.
  const CString configured = m_filePathGen.GetDefaultLayoutFile(FALSE);
  if (!configured.IsEmpty()) QDir().mkpath(QFileInfo(platform::fs::ToNative(configured)).absolutePath());
  // The installation's global default settings, without which a logged-out frame lacks its file rights.
  const CString globalSettings = m_filePathGen.GetGlobalDefaultIniFileFullPathFileName();
  if (!globalSettings.IsEmpty() && !QFileInfo::exists(platform::fs::ToNative(globalSettings))) {
    QFile file(platform::fs::ToNative(globalSettings));
    if (file.open(QIODevice::WriteOnly)) file.write("[INI_INDEX]\r\nIndex=114\r\n");
  }
  // A user the test logged in gets layout files of their own, as the login gives them.
  if (IsUserLoggedIn() && m_sLayoutFile.IsEmpty()) {
    m_sLayoutFile = u"C:\\kn\\temp\\user\\SDIActiveBar.tb2";
    m_sChangesFile = u"C:\\kn\\temp\\user\\SDIActiveBar.chg";
    m_sMenuUsageFile = u"C:\\kn\\temp\\user\\MenuUsage.mnu";
  }
  OnCVCreate(1, 0, 1, 0, 0);
  // The tests drive the frame's messages themselves: the message worker's ticks would count as idle
  // messages between them.
  GetMessageWorkers().Stop();
  MSG tick{};
  while (::PeekMessage(&tick, GetSafeHwnd(), WM_USER + 0x06, WM_USER + 0x06, PM_REMOVE)) {
  }
  ClearStandInCalls();
}

TestMainFrame::~TestMainFrame() {
  // Out of the application first, so that the frame's end is no quit request for the test's message loop.
  if (m_app.m_pMainWnd == this) m_app.m_pMainWnd = nullptr;
  if (m_actBar.GetSafeHwnd()) m_actBar.DestroyWindow();
  if (GetSafeHwnd()) DestroyWindow();
  // The views went with the frame's window.
  if (!m_app.m_views.empty() && m_app.m_views.front() == m_view) m_app.m_views.clear();
}

const std::vector<CString>& TestMainFrame::KnownMessageNames() {
  static const std::vector<CString> names = {u"SkylUserLogsIn",          u"SkylUserLogsOut",
                                             u"CorvaneLogout",           u"SkylAppWindowLogoutOnce",
                                             u"SkylAppWindowCloseOnce",  u"CloseWindowWhenExited"};
  return names;
}

std::vector<CString> TestMainFrame::ReceivedNames() const {
  std::vector<CString> names;
  for (const Received& r : received) names.push_back(r.name);
  return names;
}

void TestMainFrame::OnTimer(UINT_PTR id) {
  if (id == kInactivityTimerId) OnAutoLogoutTimer();
}

LRESULT TestMainFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message >= 0xC000 && message <= 0xFFFF) {
    CString name;
    name.Format(u"%u", message);
    for (const CString& known : KnownMessageNames()) {
      if (RegisterWindowMessage(known) == message) name = known;
    }
    received.push_back(Received{name, wParam, lParam});
  }
  return CMainFrame::WindowProc(message, wParam, lParam);
}

}  // namespace testenv
