/*
 * Turns a fatal signal into a dump file, an optional companion process and an end by that same
 * signal. Setters run in normal context, take one mutex and fill fixed buffers in g_state; OnFault
 * later reads those without a lock. An uncaught exception joins the same path: OnTerminate leaves
 * its description in the note and aborts, and SIGABRT leads to OnFault. The handling flag is never
 * cleared once set. WriteExceptionDump stands apart: it writes a dump from normal context and
 * returns to its caller.
 */
#include "platform/crash/CrashHandler.h"

#include "platform/crash/DumpWriter.h"
#include "platform/crash/SignalSafeWriter.h"

#include <QFile>

#include <cxxabi.h>
#include <sys/mman.h>
#include <unistd.h>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <mutex>
#include <string>
#include <typeinfo>

extern char** environ;

namespace platform::crash {
namespace {

constexpr int kFaultSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
// Room for libunwind's walk and symbol look-up while the thread's own stack is used up.
constexpr std::size_t kAltStackSize = 256 * 1024;
constexpr int kMaxCompanionArgs = 64;
// The companion's own arguments plus the four the handler appends and the terminating null.
constexpr int kCompanionArgvSize = kMaxCompanionArgs + 5;

// Two copies of a setting: a setter fills the copy not in use and then publishes it, so that the handler
// always reads a complete one.
template <typename T>
struct Published {
  T copies[2] = {};
  std::atomic<int> current{0};
  const T& Get() const { return copies[current.load(std::memory_order_acquire)]; }
  // Call with the setters mutex held: two writers at once would fill the same copy.
  T& Spare() { return copies[1 - current.load(std::memory_order_relaxed)]; }
  // The release store pairs with the acquire load in Get(): whoever sees the new index also sees
  // the filled copy. With current at 0, copies[1] is filled and then becomes current.
  void Publish() { current.store(1 - current.load(std::memory_order_relaxed), std::memory_order_release); }
};

struct FolderSetting {
  char text[4096];  // empty, or ending with "/"
  // Kept so that a fault reports ENAMETOOLONG instead of writing to the current folder, which an
  // empty text would mean.
  bool tooLong;
};

struct CompanionSetting {
  char program[4096];
  char text[16384];
  // Pointers into text of this same copy, so the struct must not be copied by assignment.
  const char* argv[kMaxCompanionArgs];
  int argc;  // 0: no companion
};

struct State {
  std::mutex setters;
  std::atomic<bool> installed{false};
  std::atomic<int> handling{0};
  std::atomic<bool> dumpsEnabled{true};
  std::atomic<long> utcOffset{0};
  char prefix[128] = {};
  Published<FolderSetting> folder;
  Published<CompanionSetting> companion;
  // The uncaught exception, named by the terminate handler before it aborts.
  char note[1024] = {};
};

State g_state;

long LocalUtcOffset() {
  // localtime_r is not async-signal-safe, so the offset is worked out ahead and the handler only
  // adds it. If it fails, 0 makes the stamps UTC.
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (!localtime_r(&now, &local)) return 0;
  return local.tm_gmtoff;
}

// ---- inside the handler: async-signal-safe calls only ----

[[noreturn]] void EndBySignal(int signal) {
  struct sigaction standard{};
  standard.sa_handler = SIG_DFL;
  sigemptyset(&standard.sa_mask);
  sigaction(signal, &standard, nullptr);
  // The signal is blocked while its own handler runs; without unblocking it, raise would leave it
  // pending and the process would end by _exit instead. That fallback gives 139 for SIGSEGV (128 +
  // 11).
  sigset_t blocked;
  sigemptyset(&blocked);
  sigaddset(&blocked, signal);
  pthread_sigmask(SIG_UNBLOCK, &blocked, nullptr);
  raise(signal);
  _exit(128 + signal);
}

void RunCompanion(bool dumpsEnabled, int result, const char* fileName, int signal) {
  const CompanionSetting& companion = g_state.companion.Get();
  if (companion.argc == 0) return;
  char enabledText[2] = {dumpsEnabled ? '1' : '0', '\0'};
  char resultText[24];
  char signalText[24];
  FormatDecimal(result, resultText, sizeof resultText);
  FormatDecimal(signal, signalText, sizeof signalText);
  const char* argv[kCompanionArgvSize];
  int argc = 0;
  for (int i = 0; i < companion.argc; ++i) argv[argc++] = companion.argv[i];
  argv[argc++] = enabledText;
  argv[argc++] = resultText;
  argv[argc++] = fileName;
  argv[argc++] = signalText;
  argv[argc] = nullptr;
  // _Fork runs no fork handlers: a fault inside the allocator must not deadlock the child's start.
  const pid_t child = _Fork();
  // A failed fork gives a negative value and falls through like the parent: no companion runs, and
  // the process still ends by its signal.
  if (child == 0) {
    // A session of its own: the companion outlives this process and its terminal; output pipes whose reader
    // goes with this process fail its writes instead of ending it.
    setsid();
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, nullptr);
    // execve keeps the signal mask, and here the fault signal is blocked by the running handler;
    // the companion would inherit that.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    execve(companion.program, const_cast<char* const*>(argv), environ);
    // _exit, not exit: the child must not run the parent's exit handlers or flush its copied stdio
    // buffers.
    _exit(127);
  }
  // Not waited for: this process ends by its signal now and so gives back its mutexes, sockets and
  // records at once; the companion tells the rest (and asks the user) on its own.
}

void OnFault(int signal, siginfo_t* info, void* context) {
  if (g_state.handling.exchange(1) != 0) EndBySignal(signal);
  const bool enabled = g_state.dumpsEnabled.load();
  int result = 0;
  const char* fileName = "";
  // Besides folder and prefix, a name needs at most 24 bytes: "_", a 15-character stamp, "_99",
  // ".dmp" and the null. The 32 cover that.
  char path[sizeof(FolderSetting::text) + sizeof(State::prefix) + 32];
  if (enabled) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    char stamp[16];
    FormatStamp(now.tv_sec, g_state.utcOffset.load(), stamp);
    const FolderSetting& folder = g_state.folder.Get();
    if (folder.tooLong) {
      result = ENAMETOOLONG;
    } else {
      DumpEvent event;
      event.signal = signal;
      event.info = info;
      event.context = context;
      event.note = g_state.note[0] ? g_state.note : nullptr;
      result = WriteNewDump(folder.text, g_state.prefix, stamp, event, path, sizeof path);
      // The name tried last, also when writing there failed.
      if (result != ENAMETOOLONG) fileName = path + std::strlen(folder.text);
    }
  }
  RunCompanion(enabled, result, fileName, signal);
  EndBySignal(signal);
}

// ---- normal context ----

std::string DescribeCurrentException() {
  const std::exception_ptr current = std::current_exception();
  if (!current) return "terminate without an exception";
  std::string text = "uncaught exception";
  if (const std::type_info* type = abi::__cxa_current_exception_type()) {
    int status = 0;
    char* readable = abi::__cxa_demangle(type->name(), nullptr, nullptr, &status);
    text += " ";
    text += status == 0 && readable ? readable : type->name();
    std::free(readable);
  }
  // An exception_ptr gives no access to its object, so it is thrown again to reach what(). Other
  // types end in the bare catch and keep just the type name. A std::runtime_error("x") gives
  // "uncaught exception std::runtime_error: x".
  try {
    std::rethrow_exception(current);
  } catch (const std::exception& e) {
    text += ": ";
    text += e.what();
  } catch (...) {
  }
  return text;
}

void OnTerminate() {
  // Once a fault is being handled, OnFault may be reading the note, so it is left alone.
  if (g_state.handling.load() == 0) {
    const std::string text = DescribeCurrentException();
    CopyText(text.c_str(), g_state.note, sizeof g_state.note);
  }
  std::abort();
}

QByteArray Encoded(const QString& text) { return QFile::encodeName(text); }

}  // namespace

bool Install(const QString& prefix) {
  std::lock_guard<std::mutex> lock(g_state.setters);
  g_state.utcOffset.store(LocalUtcOffset());
  if (g_state.installed.load()) return true;
  // Copied before the first sigaction: a fault can arrive right after it, and OnFault reads the
  // prefix without a lock. Later calls have returned above, so the first prefix stays.
  CopyText(Encoded(prefix).constData(), g_state.prefix, sizeof g_state.prefix);
  bool ok = PrepareThread();
  struct sigaction action{};
  action.sa_sigaction = OnFault;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  // No other signals are blocked, so a different fault inside the handler enters OnFault again and
  // ends at its handling check.
  sigemptyset(&action.sa_mask);
  // The call stands before "&& ok" so that one failure does not skip the remaining signals.
  for (const int signal : kFaultSignals) ok = sigaction(signal, &action, nullptr) == 0 && ok;
  std::set_terminate(OnTerminate);
  ok = TurnCoreFilesOff() && ok;
  g_state.installed.store(true);
  return ok;
}

bool IsInstalled() { return g_state.installed.load(); }

bool PrepareThread() {
  stack_t current{};
  // A null first argument only queries; SS_DISABLE means the thread has no alternate stack yet.
  if (sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE) && current.ss_sp) return true;
  void* memory = mmap(nullptr, kAltStackSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED) return false;
  stack_t stack{};
  stack.ss_sp = memory;
  stack.ss_size = kAltStackSize;
  if (sigaltstack(&stack, nullptr) == 0) return true;
  munmap(memory, kAltStackSize);
  return false;
}

void SetDumpFolder(const QString& folder) {
  std::lock_guard<std::mutex> lock(g_state.setters);
  if (g_state.handling.load() != 0) return;
  QByteArray text = Encoded(folder);
  // The dump path is built by plain joining, so the folder must bring its own slash. An empty one
  // stays empty, which keeps the path relative.
  if (!text.isEmpty() && !text.endsWith('/')) text += '/';
  FolderSetting& spare = g_state.folder.Spare();
  // The null needs a byte too: 4095 bytes fit, 4096 do not.
  spare.tooLong = static_cast<std::size_t>(text.size()) >= sizeof spare.text;
  CopyText(spare.tooLong ? "" : text.constData(), spare.text, sizeof spare.text);
  g_state.folder.Publish();
}

QString DumpFolder() {
  std::lock_guard<std::mutex> lock(g_state.setters);
  // The text comes back with its trailing slash, and empty when the folder set was too long.
  return QFile::decodeName(g_state.folder.Get().text);
}

// A single atomic needs no mutex. OnFault reads it once at its start, so a later change does not
// affect a dump under way.
void SetDumpsEnabled(bool enabled) { g_state.dumpsEnabled.store(enabled); }

bool DumpsEnabled() { return g_state.dumpsEnabled.load(); }

bool SetCompanion(const QString& program, const QStringList& arguments) {
  std::lock_guard<std::mutex> lock(g_state.setters);
  if (g_state.handling.load() != 0) return false;
  CompanionSetting& spare = g_state.companion.Spare();
  // Stays 0 unless everything fits, and the copy is published either way: a rejected or empty
  // program also removes the companion set before.
  spare.argc = 0;
  const QByteArray encodedProgram = Encoded(program);
  bool fits = !program.isEmpty() && static_cast<std::size_t>(encodedProgram.size()) < sizeof spare.program &&
              arguments.size() + 1 <= kMaxCompanionArgs;
  std::size_t used = 0;
  int argc = 0;
  QStringList all = QStringList{program} + arguments;
  for (int i = 0; fits && i < all.size(); ++i) {
    const QByteArray argument = Encoded(all[i]);
    const std::size_t length = static_cast<std::size_t>(argument.size());
    // A null inside an argument would cut it short for the new program. The + 1 is the argument's
    // own terminator.
    if (argument.contains('\0') || used + length + 1 > sizeof spare.text) {
      fits = false;
      break;
    }
    std::memcpy(spare.text + used, argument.constData(), length);
    spare.text[used + length] = '\0';
    // The program itself becomes argv[0]. "/bin/a" with "-x" puts the strings at offsets 0 and 7
    // and leaves used at 10.
    spare.argv[argc++] = spare.text + used;
    used += length + 1;
  }
  if (fits) {
    CopyText(encodedProgram.constData(), spare.program, sizeof spare.program);
    spare.argc = argc;
  }
  g_state.companion.Publish();
  return fits || program.isEmpty();
}

int WriteExceptionDump(const QString& prefix, const QString& note, QString* fileName) {
  const long offset = LocalUtcOffset();
  g_state.utcOffset.store(offset);
  char stamp[16];
  FormatStamp(static_cast<long long>(std::time(nullptr)), offset, stamp);
  QByteArray folder;
  {
    // Held just to copy the folder, so that writing the file does not hold up the setters.
    std::lock_guard<std::mutex> lock(g_state.setters);
    const FolderSetting& setting = g_state.folder.Get();
    if (setting.tooLong) return ENAMETOOLONG;
    folder = setting.text;
  }
  const QByteArray text = note.toUtf8();
  DumpEvent event;
  event.note = text.constData();
  // With 24 bytes for the rest of the longest name, 232 remain for the encoded prefix; a prefix
  // that does not fit ends in ENAMETOOLONG.
  QByteArray path(folder.size() + 256, '\0');
  const int result = WriteNewDump(folder.constData(), Encoded(prefix).constData(), stamp, event, path.data(),
                                  static_cast<std::size_t>(path.size()));
  if (fileName) *fileName = result == 0 ? QFile::decodeName(path.constData() + folder.size()) : QString();
  return result;
}

}  // namespace platform::crash
