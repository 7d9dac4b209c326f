/*
 * Runs programs and opens documents for the ShellExecute family, and answers questions about the
 * processes it started. A request is resolved to a native folder, then to a native file, then to a
 * Command that either runs the file itself or hands it to an associated program or the desktop
 * opener; Launch starts that Command. One integer code travels through these steps, and a value of
 * 32 or less stops the request at the next check. The only state kept here is the opener text,
 * guarded by its mutex.
 */
#include "platform/shell/Shell.h"

#include "platform/fs/PathMap.h"
#include "platform/shell/Associations.h"
#include "platform/shell/CommandLine.h"
#include "platform/shell/ProcessObject.h"
#include "platform/sync/HandleTable.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>

#include <cerrno>
#include <cstring>

namespace {

using platform::shell::ProcessObject;

// Must stay above 32, since callers tell success from failure by comparing with that limit.
constexpr int kSuccess = 42;

// Guards g_opener, where an empty text means that no opener has been set.
QMutex g_openerLock;
QString g_opener;

// A builder that cannot find a program reports it in `code`; Launch then returns that code without
// starting anything.
struct Command {
  QString program;
  QStringList arguments;
  int code = kSuccess;
};

HINSTANCE AsInstance(int code) { return reinterpret_cast<HINSTANCE>(static_cast<std::intptr_t>(code)); }

// The quotes at the two ends are removed independently, at most one each, so an unpaired quote
// goes too. Blanks are trimmed only outside the quotes.
QString Unquoted(const CString& text) {
  QString s = text.qstr().trimmed();
  if (s.startsWith(u'"')) s.remove(0, 1);
  if (s.endsWith(u'"')) s.chop(1);
  return s;
}

bool IsDrivePath(const QString& name) { return name.size() >= 2 && name[1] == u':' && name[0].isLetter(); }
bool IsNetworkPath(const QString& name) { return name.startsWith("\\\\") || name.startsWith("//"); }
bool HasSeparator(const QString& name) { return name.contains(u'\\') || name.contains(u'/'); }

bool IsOpenVerb(const CString& verb) { return verb.IsEmpty() || verb.CompareNoCase(u"open") == 0; }
bool IsRunVerb(const CString& verb) { return IsOpenVerb(verb) || verb.CompareNoCase(u"runas") == 0; }

bool IsRunnable(const QFileInfo& info) { return info.isFile() && info.isExecutable(); }

// A bare program name in the folders of PATH, absolute ones only: an empty or relative entry would mean
// the current folder, where anyone who can write there could plant a program.
QString FindInSearchPath(const QString& name) {
  const QString path = QString::fromLocal8Bit(qgetenv("PATH"));
  for (const QString& folder : path.split(u':')) {
    if (folder.isEmpty() || !QDir::isAbsolutePath(folder)) continue;
    const QString candidate = QDir(folder).absoluteFilePath(name);
    // The first match in PATH order wins.
    if (IsRunnable(QFileInfo(candidate))) return candidate;
  }
  return QString();
}

// The native folder of a program-path or native folder name; empty text with *code set when it is missing.
QString NativeFolder(const CString& folder, int* code) {
  const QString name = Unquoted(folder);
  // No folder given is not an error: the code stays untouched, and the empty result later stands
  // for the current folder.
  if (name.isEmpty()) return QString();
  QString native;
  if (IsDrivePath(name))
    native = platform::fs::ToNative(CString(name));
  else if (!IsNetworkPath(name))
    native = QDir::current().absoluteFilePath(QString(name).replace(u'\\', u'/'));
  // A network name was left without a native name above and so fails here as well. Callers must
  // test the code, because a name that is not a folder is still returned.
  if (native.isEmpty() || !QFileInfo(native).isDir()) *code = SE_ERR_PNF;
  return native;
}

// The native name of the file to run or open; empty with *code set when it cannot be found.
QString NativeFile(const CString& file, const QString& folder, int* code) {
  const QString name = Unquoted(file);
  QString native;
  if (name.isEmpty()) {
    *code = SE_ERR_FNF;
    return QString();
  }
  if (IsDrivePath(name)) {
    native = platform::fs::ToNative(CString(name));
  } else if (name.startsWith(u'/')) {
    native = name;
  } else if (!IsNetworkPath(name)) {
    const QDir base(folder.isEmpty() ? QDir::currentPath() : folder);
    // With the folder /data, "sub\a.txt" becomes /data/sub/a.txt.
    native = base.absoluteFilePath(QString(name).replace(u'\\', u'/'));
    // A bare name without a folder: programs come from PATH only, never from the current folder; a
    // document there is still opened.
    const bool bare = !HasSeparator(name);
    // The order of search depends on the folder. Without one, PATH comes before a file in the
    // current folder; with one, a file in that folder wins and PATH is tried only when it is
    // missing.
    if (bare && folder.isEmpty()) {
      const QString found = FindInSearchPath(name);
      if (!found.isEmpty()) return found;
      if (IsRunnable(QFileInfo(native))) {
        *code = SE_ERR_FNF;
        return QString();
      }
    } else if (bare && !QFileInfo::exists(native)) {
      const QString found = FindInSearchPath(name);
      if (!found.isEmpty()) native = found;
    }
  }
  // Network names end here, as does a drive path for which the mapping gave no native name.
  if (native.isEmpty()) {
    *code = SE_ERR_PNF;
    return QString();
  }
  // A missing file in an existing folder gives SE_ERR_FNF; when its folder is missing too, the
  // code is SE_ERR_PNF.
  if (QFileInfo::exists(native)) return native;
  *code = QFileInfo(native).absoluteDir().exists() ? SE_ERR_FNF : SE_ERR_PNF;
  return QString();
}

// The native program of an association or opener command; empty when it is missing or cannot run.
QString NativeProgram(const CString& program) {
  const QString name = Unquoted(program);
  QString native;
  if (IsDrivePath(name))
    native = platform::fs::ToNative(CString(name));
  else if (name.startsWith(u'/'))
    native = name;
  else if (!HasSeparator(name))
    native = FindInSearchPath(name);
  // A relative name with a separator, such as "tools\view", matched no branch above; its empty
  // native name is not runnable, so the result is empty.
  return IsRunnable(QFileInfo(native)) ? native : QString();
}

// The key for an association look-up. Only the last suffix counts, so "a.tar.gz" gives ".gz"; a
// file without a suffix gives an empty key, for which callers skip the look-up.
QString KindKey(const QFileInfo& info) {
  if (info.isDir()) return "folder";
  return info.suffix().isEmpty() ? QString() : "." + info.suffix();
}

QStringList ToList(const std::vector<CString>& arguments) {
  QStringList list;
  for (const CString& a : arguments) list << a.qstr();
  return list;
}

// The association's command with the document put in place of %1 (or %L), the parameters in place of %*.
Command FromTemplate(const CString& commandText, const QString& document, const std::vector<CString>& params) {
  Command command;
  // The command is split before the document is put in, so a document name with blanks or quotes
  // stays within one argument.
  const std::vector<CString> parts = platform::shell::SplitCommandLine(commandText);
  command.program = parts.empty() ? QString() : NativeProgram(parts[0]);
  if (command.program.isEmpty()) {
    command.code = SE_ERR_ASSOCINCOMPLETE;
    return command;
  }
  bool placed = false;
  for (std::size_t i = 1; i < parts.size(); ++i) {
    // Only a piece that is exactly %* expands, into as many arguments as there are parameters,
    // possibly none. A command without such a piece does not receive the parameters.
    if (parts[i] == u"%*") {
      command.arguments << ToList(params);
      continue;
    }
    QString argument = parts[i].qstr();
    // Has to be noted before the replacement, which removes the marker.
    placed = placed || argument.contains("%1") || argument.contains("%L", Qt::CaseInsensitive);
    argument.replace("%1", document).replace("%L", document, Qt::CaseInsensitive);
    command.arguments << argument;
  }
  // A command without a marker gets the document last: "view -r" with /data/a.pdf runs view with
  // -r and /data/a.pdf.
  if (!placed) command.arguments << document;
  return command;
}

// An association for the verb comes first. The desktop opener stands in only for the open verb, so
// printing a kind without a print association ends in SE_ERR_NOASSOC. The opener gets the document
// but not the parameters.
Command ForDocument(const QFileInfo& info, const CString& verb, const std::vector<CString>& params) {
  const QString document = info.absoluteFilePath();
  const QString key = KindKey(info);
  const CString commandText = key.isEmpty() ? CString() : platform::shell::Associations::Lookup(key, verb);
  if (!commandText.IsEmpty()) return FromTemplate(commandText, document, params);
  Command command;
  if (!IsOpenVerb(verb)) {
    command.code = SE_ERR_NOASSOC;
    return command;
  }
  const std::vector<CString> opener = platform::shell::SplitCommandLine(platform::shell::DesktopOpener());
  command.program = opener.empty() ? QString() : NativeProgram(opener[0]);
  if (command.program.isEmpty()) {
    command.code = SE_ERR_NOASSOC;
    return command;
  }
  for (std::size_t i = 1; i < opener.size(); ++i) command.arguments << opener[i].qstr();
  command.arguments << document;
  return command;
}

int CodeFromErrno(int error) {
  switch (error) {
    case ENOENT: return SE_ERR_FNF;
    case ENOTDIR: return SE_ERR_PNF;
    case EACCES:
    case EPERM: return SE_ERR_ACCESSDENIED;
    case ENOMEM: return SE_ERR_OOM;
    case ETXTBSY: return SE_ERR_SHARE;
    case ENOEXEC: return ERROR_BAD_FORMAT;
    // 0 is also a failure, being below the limit of 32; LastErrorFromCode turns it into
    // ERROR_NOT_ENOUGH_MEMORY.
    default: return 0;
  }
}

DWORD LastErrorFromCode(int code) {
  switch (code) {
    case SE_ERR_FNF: return ERROR_FILE_NOT_FOUND;
    case SE_ERR_PNF: return ERROR_PATH_NOT_FOUND;
    case SE_ERR_ACCESSDENIED: return ERROR_ACCESS_DENIED;
    case SE_ERR_SHARE: return ERROR_SHARING_VIOLATION;
    case SE_ERR_ASSOCINCOMPLETE:
    case SE_ERR_NOASSOC: return ERROR_NO_ASSOCIATION;
    case ERROR_BAD_FORMAT: return ERROR_BAD_FORMAT;
    default: return ERROR_NOT_ENOUGH_MEMORY;
  }
}

int Launch(const Command& command, const QString& folder, HANDLE* process,
           const platform::shell::StartOptions& options = platform::shell::StartOptions()) {
  if (command.code <= 32) return command.code;
  int error = 0;
  auto started = ProcessObject::Start(command.program, command.arguments, folder, options, &error);
  if (!started) return CodeFromErrno(error);
  // A handle is made only for a caller that asks for one, and that caller then has to close it.
  // Without it the program runs on, and its watcher thread keeps the object alive.
  if (process) *process = platform::HandleTable::Insert(std::move(started));
  return kSuccess;
}

int Execute(const CString& verb, const CString& file, const CString& parameters, const CString& directory,
            HANDLE* process) {
  int code = kSuccess;
  const QString folder = NativeFolder(directory, &code);
  if (code <= 32) return code;
  const QString native = NativeFile(file, folder, &code);
  if (code <= 32) return code;
  const QFileInfo info(native);
  const std::vector<CString> params = platform::shell::SplitArguments(parameters);
  Command command;
  // "runas" runs the file just as "open" does, with no change of rights. A runnable file with
  // another verb is treated as a document, and so is a folder, which is never runnable here.
  if (IsRunnable(info) && IsRunVerb(verb)) {
    command.program = info.absoluteFilePath();
    command.arguments = ToList(params);
  } else {
    command = ForDocument(info, verb, params);
  }
  return Launch(command, folder, process);
}

void CopyResult(const QString& text, LPTSTR result) {
  if (!result) return;
  // Longer text is cut to leave room for the terminator, so the caller's buffer needs space for up
  // to MAX_PATH characters.
  const int length = std::min<int>(text.size(), MAX_PATH - 1);
  std::memcpy(result, text.utf16(), static_cast<std::size_t>(length) * sizeof(char16_t));
  result[length] = 0;
}

}  // namespace

HINSTANCE ShellExecute(HWND owner, LPCTSTR verb, LPCTSTR file, LPCTSTR parameters, LPCTSTR directory, int show) {
  SHELLEXECUTEINFO info;
  info.hwnd = owner;
  info.lpVerb = verb;
  info.lpFile = file;
  info.lpParameters = parameters;
  info.lpDirectory = directory;
  info.nShow = show;
  // The return value can be dropped because hInstApp holds the code for success and failure alike.
  ShellExecuteEx(&info);
  return info.hInstApp;
}

// The window and show fields of the structure have no influence on the start. On failure the
// reason is given twice, as a code in hInstApp and as the last error.
BOOL ShellExecuteEx(LPSHELLEXECUTEINFO info) {
  if (!info) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  HANDLE process = nullptr;
  const int code = Execute(CString(info->lpVerb), CString(info->lpFile), CString(info->lpParameters),
                           CString(info->lpDirectory), &process);
  info->hInstApp = AsInstance(code);
  info->hProcess = nullptr;
  if (code <= 32) {
    SetLastError(LastErrorFromCode(code));
    return FALSE;
  }
  // The handle goes to the caller, who must close it, or is closed here; closing it does not end
  // the program.
  if (info->fMask & SEE_MASK_NOCLOSEPROCESS)
    info->hProcess = process;
  else if (process)
    CloseHandle(process);
  return TRUE;
}

HINSTANCE FindExecutable(LPCTSTR file, LPCTSTR directory, LPTSTR result) {
  // Cleared first, so that every failure below leaves an empty text in the buffer.
  CopyResult(QString(), result);
  int code = kSuccess;
  const QString folder = NativeFolder(CString(directory), &code);
  const QString native = code > 32 ? NativeFile(CString(file), folder, &code) : QString();
  if (code <= 32) return AsInstance(code);
  const QFileInfo info(native);
  if (IsRunnable(info)) {
    // A program is its own answer, given as the caller wrote it without the outer quotes, not as
    // the native path.
    CopyResult(Unquoted(CString(file)), result);
    return AsInstance(kSuccess);
  }
  const QString key = KindKey(info);
  // The empty verb stands for "open". Unlike ShellExecute, this look-up does not fall back to the
  // desktop opener.
  const CString commandText = key.isEmpty() ? CString() : platform::shell::Associations::Lookup(key, CString());
  if (commandText.IsEmpty()) return AsInstance(SE_ERR_NOASSOC);
  const std::vector<CString> parts = platform::shell::SplitCommandLine(commandText);
  const QString program = parts.empty() ? QString() : NativeProgram(parts[0]);
  if (program.isEmpty()) return AsInstance(SE_ERR_ASSOCINCOMPLETE);
  // A drive path is returned as the association spells it; other names are returned as the native
  // path that was found.
  CopyResult(IsDrivePath(parts[0].qstr()) ? parts[0].qstr() : program, result);
  return AsInstance(kSuccess);
}

BOOL GetExitCodeProcess(HANDLE process, DWORD* exitCode) {
  auto object = platform::HandleTable::LookupAs<ProcessObject>(process);
  if (!object) return FALSE;
  if (!exitCode) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *exitCode = object->ExitCode();
  return TRUE;
}

DWORD GetProcessId(HANDLE process) {
  auto object = platform::HandleTable::LookupAs<ProcessObject>(process);
  return object ? object->ProcessId() : 0;
}

BOOL TerminateProcess(HANDLE process, UINT exitCode) {
  auto object = platform::HandleTable::LookupAs<ProcessObject>(process);
  if (!object) return FALSE;
  // Terminate refuses a program that has ended or was already terminated, and also fails when the
  // signal cannot be sent; all of these become ERROR_ACCESS_DENIED.
  if (object->Terminate(exitCode)) return TRUE;
  SetLastError(ERROR_ACCESS_DENIED);
  return FALSE;
}

namespace platform {
namespace shell {

int StartProgram(const CString& program, const std::vector<CString>& arguments, const CString& folder,
                 HANDLE* process) {
  return StartProgram(program, arguments, folder, StartOptions(), process);
}

int StartProgram(const CString& program, const std::vector<CString>& arguments, const CString& folder,
                 const StartOptions& options, HANDLE* process) {
  // Set before the first possible return, so the caller finds a null handle after any failure.
  if (process) *process = nullptr;
  int code = kSuccess;
  const QString nativeFolder = NativeFolder(folder, &code);
  const QString native = code > 32 ? NativeFile(program, nativeFolder, &code) : QString();
  if (code <= 32) return code;
  Command command;
  command.program = QFileInfo(native).absoluteFilePath();
  command.arguments = ToList(arguments);
  // Associations are not consulted here: a folder gives SE_ERR_ACCESSDENIED, a file that cannot
  // run gives ERROR_BAD_FORMAT, and Launch passes either one back.
  if (!IsRunnable(QFileInfo(native))) command.code = QFileInfo(native).isDir() ? SE_ERR_ACCESSDENIED : ERROR_BAD_FORMAT;
  return Launch(command, nativeFolder, process, options);
}

int OpenWithDesktopOpener(const CString& target) {
  const QString text = target.qstr().trimmed();
  const bool webAddress =
      text.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) || text.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
  QString argument = text;
  // Anything but an http or https address must name an existing file or folder, so other address
  // schemes are looked up as file names. A bare name may be found in PATH first, and the check
  // below then turns that program away.
  if (!webAddress) {
    int code = kSuccess;
    const QString native = NativeFile(CString(text), QString(), &code);
    if (code <= 32) return code;
    const QFileInfo info(native);
    // A document only: a program is never started from here.
    if (IsRunnable(info)) return ERROR_BAD_FORMAT;
    argument = info.absoluteFilePath();
  }
  Command command;
  const std::vector<CString> opener = SplitCommandLine(DesktopOpener());
  command.program = opener.empty() ? QString() : NativeProgram(opener[0]);
  if (command.program.isEmpty()) return SE_ERR_NOASSOC;
  for (std::size_t i = 1; i < opener.size(); ++i) command.arguments << opener[i].qstr();
  command.arguments << argument;
  return Launch(command, QString(), nullptr);
}

// A text set by SetDesktopOpener comes before the environment variable, and xdg-open is the last
// resort. The choice is made anew at each call, so a change applies from the next launch.
QString DesktopOpener() {
  QMutexLocker lock(&g_openerLock);
  if (!g_opener.isEmpty()) return g_opener;
  const QByteArray env = qgetenv("CORVANE_DESKTOP_OPENER");
  return env.isEmpty() ? QString("xdg-open") : QString::fromLocal8Bit(env);
}

// Takes a whole command line, whose extra arguments go in front of the document. An empty text
// returns to the environment variable or the default.
void SetDesktopOpener(const QString& commandLine) {
  QMutexLocker lock(&g_openerLock);
  g_opener = commandLine;
}

}  // namespace shell
}  // namespace platform
