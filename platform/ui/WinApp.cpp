#include "platform/ui/WinApp.h"

#include "platform/com/OleLockApp.h"
#include "platform/trace/Trace.h"
#include "platform/ui/KeyboardRule.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/SingleDocTemplate.h"
#include "platform/ui/TerminationSignals.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/Wnd.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>

namespace {

CWinApp* g_app = nullptr;  // the one application object
bool g_exitRuns = false;   // the application's exit has begun (UI thread)

// The application's exit, once: every end comes here.
int RunExit(CWinApp& app) {
  g_exitRuns = true;
  return app.ExitInstance();
}

std::function<int(int)>& ProgramEnd() {
  static std::function<int(int)> end;
  return end;
}

LRESULT TraceWndProcException(std::exception_ptr exception, const MSG* msg) {
  CString what(u"unknown exception");
  try {
    if (exception) std::rethrow_exception(exception);
  } catch (const std::exception& e) {
    what = CString(QString::fromUtf8(e.what()));
  } catch (...) {
  }
  TRACE(u"CWinApp::ProcessWndProcException(...), message=0x%04x, %s\n", msg ? msg->message : 0u, what);
  return msg && msg->message == WM_CREATE ? -1 : 0;
}

}  // namespace

CWinApp::CWinApp(LPCTSTR appName) : m_strAppName(appName) {
  if (!g_app) g_app = this;
}

CWinApp::~CWinApp() {
  m_templates.clear();
  if (g_app == this) g_app = nullptr;
}

int CWinApp::ExitInstance() { return m_exitCode; }

int CWinApp::Run() {
  // SIGTERM, SIGINT and SIGHUP close the main window while the loop runs, as the user would.
  CTerminationSignals closeOnSignals;
  platform::ui::EndStart();
  m_exitCode = platform::ui::RunMessageLoop();
  return RunExit(*this);
}

void CWinApp::AddDocTemplate(CSingleDocTemplate* docTemplate) {
  if (docTemplate) m_templates.emplace_back(docTemplate);
}

CDocument* CWinApp::OpenDocumentFile(LPCTSTR pathName) {
  CSingleDocTemplate* t = GetDocTemplate();
  return t ? t->OpenDocumentFile(pathName) : nullptr;
}

LRESULT CWinApp::ProcessWndProcException(std::exception_ptr exception, const MSG* msg) {
  return TraceWndProcException(exception, msg);
}

LRESULT CWinApp::HandleWndProcException(std::exception_ptr exception, const MSG* msg) {
  try {
    return g_app ? g_app->ProcessWndProcException(exception, msg) : TraceWndProcException(exception, msg);
  } catch (...) {
    TRACE(u"CWinApp::HandleWndProcException: the exception handler itself failed\n");
    return 0;
  }
}

void CWinApp::DoWaitCursor(int code) {
  const bool wasShown = m_nWaitCursorCount > 0;
  if (code > 0) ++m_nWaitCursorCount;
  if (code < 0 && m_nWaitCursorCount > 0) --m_nWaitCursorCount;
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
  const bool show = m_nWaitCursorCount > 0;
  if (show && !wasShown) QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  if (!show && wasShown) QGuiApplication::restoreOverrideCursor();
  if (show && wasShown && code == 0) QGuiApplication::changeOverrideCursor(QCursor(Qt::WaitCursor));
}

CString CWinApp::AppName() {
  if (g_app && !g_app->m_strAppName.IsEmpty()) return g_app->m_strAppName;
  return CString(QCoreApplication::applicationName());
}

namespace {

// The main window goes while the window system still runs, not in the static clean-up after it.
void DestroyMainWindow(CWinApp& app) {
  if (app.m_pMainWnd && app.m_pMainWnd->GetSafeHwnd()) app.m_pMainWnd->DestroyWindow();
  app.m_pMainWnd = nullptr;
}

}  // namespace

int AfxWinMain() {
  CWinApp* app = g_app;
  if (!app) return 1;
  if (!app->InitInstance()) {
    TRACE(u"AfxWinMain, InitInstance FAILED\n");
    DestroyMainWindow(*app);
    // No loop ran: the start failed unless the application said otherwise.
    if (app->m_exitCode == 0 && !app->m_startCompleted) app->m_exitCode = 1;
    return RunExit(*app);
  }
  if (!app->m_pMainWnd && AfxOleGetUserCtrl()) return RunExit(*app);
  const int code = app->Run();
  // A program that ended its loop itself may leave its main window.
  DestroyMainWindow(*app);
  return code;
}

void AfxSetProgramEnd(std::function<int(int)> end) { ProgramEnd() = std::move(end); }

int AfxProgramEnd(int code) { return ProgramEnd() ? ProgramEnd()(code) : code; }

bool AfxExitRuns() { return g_exitRuns; }

int AfxEndWithoutLoop() {
  CWinApp* app = g_app;
  if (!app) return AfxProgramEnd(1);
  // The process ends inside the application's exit (the toolkit's exit() under a box of it): that exit is not
  // run a second time; the code is the one it would have given.
  if (g_exitRuns) return AfxProgramEnd(app->m_exitCode);
  const HWND main = app->m_pMainWnd ? app->m_pMainWnd->GetSafeHwnd() : nullptr;
  if (main) ::SendMessage(main, WM_ENDSESSION, TRUE, 0);
  // The code the loop would have ended with; a start that ends before it had a window failed, as in AfxWinMain.
  app->m_exitCode = CMessageQueue::ForCurrentThread()->QuitCode();
  if (app->m_exitCode == 0 && !main && !app->m_startCompleted) app->m_exitCode = 1;
  const int code = RunExit(*app);
  DestroyMainWindow(*app);
  return AfxProgramEnd(code);
}

CWinApp* AfxGetApp() { return g_app; }
CWnd* AfxGetMainWnd() { return g_app ? g_app->m_pMainWnd : nullptr; }

