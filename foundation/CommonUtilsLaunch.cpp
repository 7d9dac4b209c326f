// CCommonUtils: program launching and the manual.

#include "foundation/CommonUtils.h"

#include "services/AppServices.h"
#include "foundation/FileSysUtils.h"
#include "foundation/NLSResourceLoader.h"
#include "platform/fs/FileApi.h"
#include "platform/shell/Shell.h"
#include "platform/trace/Trace.h"
#include "platform/ui/WinApi.h"

#include <chrono>

namespace {

// Milliseconds the keeper goes on looking for a window. The time is taken before the sleep and
// compared after it, so the thread can outlast this limit by about one poll.
constexpr int kKeeperGiveUpMs = 25000;
// Messages of the string table.
constexpr UINT kIdsDocumentationNotAvailable = 194;
constexpr UINT kIdsAccessDenied = 400;
constexpr UINT kIdsAssociationIncomplete = 401;
constexpr UINT kIdsNoAssociation = 402;
constexpr UINT kIdsNotEnoughMemory = 403;
constexpr UINT kIdsSharingViolation = 404;
constexpr UINT kIdsOutOfResources = 405;
constexpr UINT kIdsFileNotFound = 406;
constexpr UINT kIdsPathNotFound = 407;
constexpr int kKeeperPollMs = 50;

CString WithoutQuotes(const CString& text) {
  CString s(text);
  s.Remove(u'"');
  return s;
}

bool ExistsUnquoted(const CString& text) {
  CString s(text);
  s.Trim(u'"');
  return !s.IsEmpty() && PathFileExists(s);
}

// A file, not a folder: the manual is opened as a document.
bool IsExistingFile(const CString& text) {
  CString s(text);
  s.Trim(u'"');
  if (s.IsEmpty()) return false;
  const DWORD attributes = GetFileAttributes(s);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// Is `file` the program itself rather than a document the program opens?
bool NamesTheProgram(const CString& file, const CString& program) {
  // Quotes are removed throughout, because a caller may pass the name quoted while the program
  // found is a plain path.
  const CString given = WithoutQuotes(file);
  const CString full = WithoutQuotes(program);
  const CString name = CFileSysUtils::GetFileNamePart(full, FALSE);
  const CString candidates[] = {full, CFileSysUtils::StripExtension(full), name,
                                CFileSysUtils::GetFileNamePart(full, TRUE)};
  for (const CString& c : candidates)
    if (!c.IsEmpty() && given.CompareNoCase(c) == 0) return true;
  // The last test compares bare file names, so a program given with another folder still counts as
  // the program itself and not as a document.
  return !name.IsEmpty() && CFileSysUtils::GetFileNamePart(given, FALSE).CompareNoCase(name) == 0;
}

}  // namespace

// Covers failures alone. A code without a message gives 0, which MyShellExecute takes as a sign to
// fail without showing anything.
UINT CCommonUtils::ShellErrorStringId(int code) {
  switch (code) {
    case 0: return kIdsOutOfResources;
    case SE_ERR_FNF: return kIdsFileNotFound;
    case SE_ERR_PNF: return kIdsPathNotFound;
    case SE_ERR_ACCESSDENIED: return kIdsAccessDenied;
    case SE_ERR_OOM: return kIdsNotEnoughMemory;
    case SE_ERR_SHARE: return kIdsSharingViolation;
    case SE_ERR_ASSOCINCOMPLETE: return kIdsAssociationIncomplete;
    case SE_ERR_NOASSOC: return kIdsNoAssociation;
    default: return 0;
  }
}

BOOL CCommonUtils::MyShellExecute(const CString& verb, const CString& file, const CString& parameters,
                                  const CString& folder, BOOL showErrors) {
  // These two copies serve the trace and the error message. The launch below uses the caller's own
  // file and parameters, so changing the copies never changes what is started.
  CString shownFile(file);
  CString shownParameters(parameters);
  bool document = false;
  if (parameters.IsEmpty()) {
    char16_t found[MAX_PATH] = {0};
    // Results up to 32 are failures by the shell's convention. A failure here does not end the
    // call: ShellExecuteEx still gets the file and decides.
    if (platform::shell::ResultCode(FindExecutable(file, nullptr, found)) <= 32) {
      TRACE(u"CCommonUtils::MyShellExecute(...), executable not found!\n");
    } else {
      const CString program(found);
      if (!program.IsEmpty() && WithoutQuotes(program).MakeLower().Right(4) == u".exe")
        TRACE(u"CCommonUtils::MyShellExecute(...), found executable=%s\n", program);
      // For a document the message names the program that was to open it. If the lookup gave back
      // the file itself, the caller's names stay.
      if (!program.IsEmpty() && !NamesTheProgram(file, program)) {
        document = true;
        shownFile = program;
        shownParameters = file;
      }
    }
  }
  // The parameters go to the program as they are split by the command-line rules; quoting them by which
  // files exist (MyValidateParameters) would let the file system change the arguments.
  TRACE(u"CCommonUtils::MyShellExecute(...), ShellExecute: '%s' '%s' '%s' '%s'\n", verb, shownFile, shownParameters,
        folder);
  CAppServices* app = GetAppServices();
  SHELLEXECUTEINFO info;
  // Asks for the process handle, which the topmost keeper needs for the process id. The handle is
  // then ours to close, as is done before the return.
  info.fMask = SEE_MASK_NOCLOSEPROCESS;
  info.hwnd = platform::HandleFromValue(app ? app->GetMainWindowValue() : 0);
  info.lpVerb = verb;
  // A document goes to the shell itself, which starts the program found above with the document's native name.
  info.lpFile = file;
  info.lpParameters = document ? CString() : parameters;
  info.lpDirectory = folder;
  info.nShow = 1;  // SW_SHOWNORMAL
  ShellExecuteEx(&info);
  const int code = platform::shell::ResultCode(info.hInstApp);
  const UINT messageId = ShellErrorStringId(code);
  // The message needs all three conditions, but the result does not depend on it: a code of 32 or
  // less returns FALSE below even when nothing is shown.
  if (code <= 32 && showErrors && messageId != 0)
    ShowMessage(shownFile + u". " + CNLSResourceLoader::LoadLocalizedString(messageId));
  if (code <= 32) {
    TRACE(u"CCommonUtils::MyShellExecute failed with error: %ld\n", static_cast<long>(code));
    return FALSE;
  }
  // A successful start may bring no process handle, for instance when a running program takes the
  // document over. There is no process to watch then.
  if (app && app->IsTopmostRequested() && info.hProcess) {
    // The record must outlive this call, so it is on the heap. A started keeper thread owns and
    // deletes it; if the thread cannot be created, it is deleted here. Closing the thread's handle
    // does not stop the thread.
    auto* record = new TopmostRecord;
    record->processId = GetProcessId(info.hProcess);
    HANDLE keeper = CreateThread(nullptr, 0, &CCommonUtils::TopmostWindowsThreadProc, record, 0, nullptr);
    if (keeper)
      CloseHandle(keeper);
    else
      delete record;
  }
  if (info.hProcess) CloseHandle(info.hProcess);
  return TRUE;
}

void CCommonUtils::MyValidateParameters(CString& parameters, int start) {
  for (;;) {
    const int colon = parameters.Find(u":\\", start);
    if (colon < 0) return;
    // The path is taken to begin after the blank before the drive letter, or at the start of the
    // text. An opening quote is thus part of it, which the check before the insertion relies on.
    int begin = colon - 1;
    while (begin >= 0 && parameters[begin] != u' ') --begin;
    ++begin;
    const int length = parameters.GetLength();
    int stop = length;
    const int dot = parameters.Find(u'.', colon);
    CString path;
    // The search for the end starts at the first dot. Without a dot the loop is skipped, and stop
    // keeps the text's length, which ends the whole scan.
    for (int pos = dot < 0 ? length + 1 : dot; pos <= length; ++pos) {
      // The text has run into the next drive path before a file was found. The current one stays
      // unquoted and the next round starts at this colon.
      if (pos > colon && parameters.Mid(pos, 2) == u":\\") {
        stop = pos;
        break;
      }
      const CString text = parameters.Mid(begin, pos - begin);
      if (!ExistsUnquoted(text)) continue;
      if (pos == length) {
        path = text;
      } else {
        // An existing name may be the beginning of a longer one: C:\a.txt also matches inside
        // C:\a.txt.bak. The text up to the next blank must therefore exist as well, or the search
        // goes on behind that blank.
        const int blank = parameters.Find(u' ', pos);
        if (blank < 0) continue;
        const CString longer = parameters.Mid(begin, blank - begin);
        if (!ExistsUnquoted(longer)) {
          pos = blank;
          continue;
        }
        path = longer;
      }
      stop = begin + path.GetLength();
      if (parameters[begin] != u'"') {
        parameters.Insert(begin + path.GetLength(), u'"');
        parameters.Insert(begin, u'"');
        // The two inserted quotes move the rest of the text by two, so stop has to follow to point
        // just behind the closing quote.
        stop += 2;
      }
      break;
    }
    if (stop >= parameters.GetLength() || parameters.Find(u":\\", stop) < 0) return;
    start = stop;
  }
}

BOOL CCommonUtils::EnumWindowsOfProcess(HWND window, LPARAM record) {
  auto* keeper = reinterpret_cast<TopmostRecord*>(record);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (keeper && process == keeper->processId) keeper->windows.push_back(window);
  // TRUE keeps the enumeration going, so one pass collects all matching top-level windows and not
  // just the first.
  return TRUE;
}

DWORD CCommonUtils::TopmostWindowsThreadProc(void* record) {
  auto* keeper = static_cast<TopmostRecord*>(record);
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    // The list is still empty at the start of each pass, because the first pass that finds a
    // window ends the loop. No window is entered twice.
    EnumWindows(&CCommonUtils::EnumWindowsOfProcess, reinterpret_cast<LPARAM>(keeper));
    if (!keeper->windows.empty()) {
      // The windows of another program are its own to stack; the platform keeps no z-order across programs,
      // so finding them ends the keeper's work.
      TRACE(u"CCommonUtils::TopmostWindowsThreadProc, %d windows of process %lu\n",
            static_cast<int>(keeper->windows.size()), static_cast<unsigned long>(keeper->processId));
      break;
    }
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    Sleep(kKeeperPollMs);
    if (elapsed.count() >= kKeeperGiveUpMs) break;
  }
  delete keeper;
  return 0;
}

void CCommonUtils::ShowDocumentation(const CString& path) {
  CString file(path);
  if (file.IsEmpty()) {
    // Without an install root the name stays empty, fails the check below and ends in the message
    // that the manual is not available.
    const CString root = GetSysStartupPath();
    if (!root.IsEmpty()) file = root + m_sManualFullPath;
  }
  if (!IsExistingFile(file)) {
    ShowMessage(CNLSResourceLoader::LoadLocalizedString(kIdsDocumentationNotAvailable));
    return;
  }
  MyShellExecute(u"open", file, CString(), CString(), TRUE);
}
