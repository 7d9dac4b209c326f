#pragma once
// Starting programs and opening documents, with the other platform's names, records and result codes.
//
// A file is either run (an executable file, for the verbs "open" and "runas" or no verb) or opened as a
// document (anything else, folders included): the simulated machine's associations (Associations.h,
// docs/associations.md) name the program for its extension and verb; without one, the verb "open" (or
// none) hands the document to the desktop's own opener (a setting, "xdg-open" by default). The started
// program gets its arguments as a list: a parameter text is split by the other platform's command-line
// rules (CommandLine.h) and never passes through a shell, and no file's existence changes the split.
//
// File names are program paths ("C:\kn\x.v", mapped through the drive table) or native absolute paths. A
// bare name is looked for in the given folder, then in the search path (its absolute folders); without a
// folder, a bare program name comes from the search path only, never from the current folder (a bare
// document name still opens from there). Another relative name is taken from the given folder, else from
// the current folder. A document reaches its program as a native path.
//
// Result codes ("instance" values): above 32 means success; failures are SE_ERR_FNF (file missing),
// SE_ERR_PNF (folder missing or a name without mapping), SE_ERR_ACCESSDENIED, SE_ERR_OOM, SE_ERR_SHARE
// (the program file is busy), SE_ERR_ASSOCINCOMPLETE (the associated program is missing), SE_ERR_NOASSOC,
// ERROR_BAD_FORMAT (not a runnable program) and 0 (out of resources). Any thread may call these.

#include "platform/core/Handles.h"
#include "platform/shell/ProcessObject.h"
#include "platform/sync/Sync.h"
#include "platform/text/String.h"

#include <QString>

#include <vector>

struct HINSTANCE__;
typedef HINSTANCE__* HINSTANCE;

#define SE_ERR_FNF 2
#define SE_ERR_PNF 3
#define SE_ERR_ACCESSDENIED 5
#define SE_ERR_OOM 8
#define SE_ERR_SHARE 26
#define SE_ERR_ASSOCINCOMPLETE 27
#define SE_ERR_DDETIMEOUT 28
#define SE_ERR_DDEFAIL 29
#define SE_ERR_DDEBUSY 30
#define SE_ERR_NOASSOC 31
#ifndef ERROR_BAD_FORMAT
#define ERROR_BAD_FORMAT 11L
#endif
#ifndef ERROR_SHARING_VIOLATION
#define ERROR_SHARING_VIOLATION 32L
#endif
#ifndef ERROR_NO_ASSOCIATION
#define ERROR_NO_ASSOCIATION 1155L
#endif

#define SEE_MASK_DEFAULT 0x00000000u
#define SEE_MASK_NOCLOSEPROCESS 0x00000040u

struct SHELLEXECUTEINFO {
  DWORD cbSize = sizeof(SHELLEXECUTEINFO);
  ULONG fMask = 0;
  HWND hwnd = nullptr;
  LPCTSTR lpVerb = nullptr;
  LPCTSTR lpFile = nullptr;
  LPCTSTR lpParameters = nullptr;
  LPCTSTR lpDirectory = nullptr;
  int nShow = 0;
  HINSTANCE hInstApp = nullptr;  // the result code
  HANDLE hProcess = nullptr;     // with SEE_MASK_NOCLOSEPROCESS: the started program; the caller closes it
};
typedef SHELLEXECUTEINFO* LPSHELLEXECUTEINFO;

// Runs or opens the file; returns the result code. The owner and the show state are accepted for the
// callers' sake; the started program decides how it shows itself.
HINSTANCE ShellExecute(HWND owner, LPCTSTR verb, LPCTSTR file, LPCTSTR parameters, LPCTSTR directory, int show);
// The same with a record; TRUE on success. On failure the last error is set and hInstApp holds the code.
BOOL ShellExecuteEx(LPSHELLEXECUTEINFO info);
// The program that runs or opens the file: the file itself when it is a program, else the program of its
// "open" association. `result` gets at least MAX_PATH characters. A code above 32 means found;
// SE_ERR_NOASSOC when only the desktop's opener would open it.
HINSTANCE FindExecutable(LPCTSTR file, LPCTSTR directory, LPTSTR result);

// Handles of started programs (HANDLE from ShellExecuteEx or platform::shell::StartProgram; wait for them
// and close them with WaitForSingleObject and CloseHandle).
BOOL GetExitCodeProcess(HANDLE process, DWORD* exitCode);
DWORD GetProcessId(HANDLE process);
BOOL TerminateProcess(HANDLE process, UINT exitCode);

namespace platform {
namespace shell {

// The numeric result code of a ShellExecute result.
inline int ResultCode(HINSTANCE instance) { return static_cast<int>(reinterpret_cast<std::intptr_t>(instance)); }

// Starts a program with an argument list in `folder` (empty: the current folder); returns a result code as
// above. `process` (optional) receives a handle to it.
int StartProgram(const CString& program, const std::vector<CString>& arguments, const CString& folder,
                 HANDLE* process);
// The same with a text on its standard input and/or tied to this process's life (ProcessObject.h).
int StartProgram(const CString& program, const std::vector<CString>& arguments, const CString& folder,
                 const StartOptions& options, HANDLE* process);

// Opens a document (an existing file that is not a program; a program path or a native absolute path) or an
// http or https address with the desktop's opener only: no association is asked and nothing is run itself.
// Returns a result code as above (ERROR_BAD_FORMAT for a program).
int OpenWithDesktopOpener(const CString& target);
// The desktop's opener: a command line (program and leading arguments) to which the document is appended.
// Default: CORVANE_DESKTOP_OPENER from the environment, else "xdg-open". Tests set one of their own.
QString DesktopOpener();
void SetDesktopOpener(const QString& commandLine);

}  // namespace shell
}  // namespace platform
