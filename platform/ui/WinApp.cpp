#include "platform/ui/WinApp.h"

#include "platform/ui/SingleDocTemplate.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/Wnd.h"

#include <QCoreApplication>

namespace {
CWinApp* g_app = nullptr;  // the one application object
}

CWinApp::CWinApp(LPCTSTR appName) : m_strAppName(appName) {
  if (!g_app) g_app = this;
}

CWinApp::~CWinApp() {
  m_templates.clear();
  if (g_app == this) g_app = nullptr;
}

int CWinApp::ExitInstance() { return m_exitCode; }

int CWinApp::Run() {
  m_exitCode = platform::ui::RunMessageLoop();
  return ExitInstance();
}

void CWinApp::AddDocTemplate(CSingleDocTemplate* docTemplate) {
  if (docTemplate) m_templates.emplace_back(docTemplate);
}

CDocument* CWinApp::OpenDocumentFile(LPCTSTR pathName) {
  CSingleDocTemplate* t = GetDocTemplate();
  return t ? t->OpenDocumentFile(pathName) : nullptr;
}

CString CWinApp::AppName() {
  if (g_app && !g_app->m_strAppName.IsEmpty()) return g_app->m_strAppName;
  return CString(QCoreApplication::applicationName());
}

CWinApp* AfxGetApp() { return g_app; }
CWnd* AfxGetMainWnd() { return g_app ? g_app->m_pMainWnd : nullptr; }
