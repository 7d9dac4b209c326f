#pragma once
// CWinApp: the application object (one per process). The program's InitInstance builds the main window;
// Run serves the UI thread's messages until PostQuitMessage and returns ExitInstance's code; while it runs,
// SIGTERM, SIGINT and SIGHUP close the main window in order (TerminationSignals.h). Commands that no window
// handled reach the application last.

#include "platform/text/String.h"
#include "platform/ui/CmdTarget.h"
#include "platform/ui/UiDefs.h"

#include <exception>
#include <functional>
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
  CSingleDocTemplate* GetDocTemplate() const { return m_templates.empty() ? nullptr : m_templates.front().get(); }

  // The wait cursor over every window of the application: 1 asks for it (requests are counted), -1 takes one
  // request back and restores the cursor when none is left, 0 shows it again while requests are left.
  virtual void DoWaitCursor(int code);
  int m_nWaitCursorCount = 0;

  // The application's name (the default title of frames and message boxes).
  static CString AppName();

  // Called with an exception that a message handler let out while `msg` was dispatched; the result becomes
  // the message's result and the message loop goes on. The default traces it and answers 0 (-1 for
  // WM_CREATE, so that the window is not created half-way). An application overrides it to do more (a
  // dump, a message).
  virtual LRESULT ProcessWndProcException(std::exception_ptr exception, const MSG* msg);
  // Hands the exception to the application's ProcessWndProcException (the default handling without an
  // application); an exception out of that is traced and swallowed too.
  static LRESULT HandleWndProcException(std::exception_ptr exception, const MSG* msg);

  CWnd* m_pMainWnd = nullptr;
  CString m_strAppName;
  int m_exitCode = 0;
  // Set by an InitInstance that returns FALSE because the start's work was done without a loop (handed to
  // another instance, a message sent to one): the program then ends with m_exitCode as it stands, 0 unless
  // set, instead of the failed start's 1.
  BOOL m_startCompleted = FALSE;

 private:
  std::vector<std::unique_ptr<CSingleDocTemplate>> m_templates;
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();

// Runs the application object the way the class library's main function does: InitInstance; when it fails,
// the main window it may have made is destroyed and ExitInstance gives the exit code (1 unless the
// application set another); when it succeeds without a main window and the process is under the user's
// control (registration), ExitInstance at once; otherwise Run (the message loop, then ExitInstance).
int AfxWinMain();

// What the program does with the code its application object ended with, last before the process ends: set
// once by the program's main, which ends through AfxProgramEnd too, so that every end gives the same code.
// Without one the code stays as it is.
void AfxSetProgramEnd(std::function<int(int)> end);
int AfxProgramEnd(int code);

// The end when no loop can run any more (the display went: DisplayEnd.h): the main window's session
// ends at once, as a termination signal ends it but sent instead of posted, then the application's exit and
// the program's end run. Returns the process's exit code. UI thread, with the thread's loops abandoned. Where the
// application's exit runs already, only the program's end runs, with the code that exit would have given.
int AfxEndWithoutLoop();

// Whether the application's exit (ExitInstance) has begun: it runs once, whichever end comes first.
bool AfxExitRuns();
