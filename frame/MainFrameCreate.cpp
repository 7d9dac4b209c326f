// CMainFrame: the frame's creation, before the first start-up message arrives.

#include "frame/MainFrame.h"

#include "app/CorvaneApp.h"
#include "platform/com/OleDispatchException.h"
#include "platform/ipc/Ipc.h"
#include "platform/ipc/NamedMessages.h"
#include "platform/trace/Trace.h"
#include "platform/ui/KeptCloses.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinApi.h"

namespace {

constexpr int kMaxErrorTextLength = 255;

}  // namespace

int CMainFrame::OnCreate(LPCREATESTRUCT cs) {
  if (CFrameWnd::OnCreate(cs) == -1) return -1;
  // Every close the window system sends the frame reaches it, whatever the start or a dialog is doing then.
  platform::ui::KeepClosesOf(GetWidget());
  CCorvaneApp* app = App();
  if (app) RecordFollowedWorkplace(app->m_cmdLine);
  // A bare frame window without document and view has no workplace to build.
  if (!IsCreatedWithContext()) return 0;
  if (app) {
    const CCmdLine& cmdLine = app->m_cmdLine;
    // The window system has no system menu here: -nomove and -noclose are kept by the frame's own handlers.
    DWORD removed = 0;
    if (cmdLine.m_noMinimize) removed |= WS_MINIMIZEBOX;
    if (cmdLine.m_noMaximize) removed |= WS_MAXIMIZEBOX;
    if (cmdLine.m_noBorder) removed |= WS_DLGFRAME;
    if (removed) ModifyStyle(removed, 0);
  }
  // All menus are bands of the bar control; the frame has no menu of its own.

  // The layout sequence reaches the frame as the application's main window.
  const bool madeMain = app && !app->m_pMainWnd;
  if (madeMain) app->m_pMainWnd = this;
  auto failed = [&] {
    MakeApplicationWindowExit(FALSE, FALSE);
    if (madeMain && app->m_pMainWnd == this) app->m_pMainWnd = nullptr;
    return -1;
  };
  try {
    if (!OnCVCreate(1, 0, 1, 0, 1)) {
      TRACE(u"CMainFrame::OnCVCreate() in OnCreate FAILED\n");
      return failed();
    }
  } catch (const COleDispatchException& e) {
    ::MessageBox(m_hWnd, e.m_strDescription.Left(kMaxErrorTextLength), nullptr, MB_ICONERROR);
    TRACE(u"CMainFrame::OnCVCreate() in OnCreate FAILED (try...catched)\n");
    return failed();
  }
  if (app) {
    platform::ipc::WhenNamed(QStringLiteral("SkylProcessStarted"),
                             [](UINT message) { ::PostMessage(HWND_BROADCAST, message, 0, 0); });
  }
  return 0;
}

void CMainFrame::RecordFollowedWorkplace(const CCmdLine& cmdLine) {
  if (!cmdLine.m_closeWindow || !cmdLine.m_closeWindowPidGiven || cmdLine.m_closeWindowPid == -1) return;
  // The option names the workplace by its process id or by its window.
  const auto value = static_cast<std::uint32_t>(cmdLine.m_closeWindowPid);
  const std::uint32_t windowProcess = platform::HandleProcess(platform::HandleFromValue(value));
  if (platform::ipc::IsSessionProcess(value)) m_followedWorkplace = value;
  else if (platform::ipc::IsSessionProcess(windowProcess)) m_followedWorkplace = windowProcess;
}
