#pragma once
// CWinApp: the application object (one per process). The program's InitInstance builds the main window;
// Run serves the UI thread's messages until PostQuitMessage and returns ExitInstance's code. Commands that no
// window handled reach the application last.

#include "platform/text/String.h"
#include "platform/ui/CmdTarget.h"
#include "platform/ui/UiDefs.h"

#include <exception>
#include <memory>
#include <vector>

class CWnd;
class CDocument;
class CSingleDocTemplate;

class CWinApp : public CCmdTarget {
 public:
  explicit CWinApp(LPCTSTR appName = nullptr);
  ~CWinApp() override;

  virtual BOOL InitInstance() { return TRUE; }
  // Returns the process's exit code: the quit code unless overridden.
  virtual int ExitInstance();
  virtual int Run();

  void AddDocTemplate(CSingleDocTemplate* docTemplate);  // takes ownership
  virtual CDocument* OpenDocumentFile(LPCTSTR pathName);
  // An exception that escaped a window procedure while `msg` was dispatched; the result becomes the
  // message's result and the message loop goes on. The default traces it and returns 0.
  virtual LRESULT ProcessWndProcException(std::exception_ptr exception, const MSG* msg);
  CSingleDocTemplate* GetDocTemplate() const { return m_templates.empty() ? nullptr : m_templates.front().get(); }

  // The wait cursor over every window of the application: 1 asks for it (requests are counted), -1 takes one
  // request back and restores the cursor when none is left, 0 shows it again while requests are left.
  virtual void DoWaitCursor(int code);
  int m_nWaitCursorCount = 0;

  // The application's name (the default title of frames and message boxes).
  static CString AppName();

  CWnd* m_pMainWnd = nullptr;
  CString m_strAppName;
  int m_exitCode = 0;

 private:
  std::vector<std::unique_ptr<CSingleDocTemplate>> m_templates;
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
// Calls the window's procedure the way message dispatch does: an exception escaping it goes to the
// application's ProcessWndProcException (without an application: traced, result 0).
LRESULT AfxCallWndProc(CWnd* wnd, UINT message, WPARAM wParam, LPARAM lParam);
