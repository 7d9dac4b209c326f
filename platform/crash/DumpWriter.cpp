#include "platform/crash/DumpWriter.h"

#include "platform/crash/SignalSafeWriter.h"

#define UNW_LOCAL_ONLY
#include <libunwind.h>

#include <atomic>
#include <cerrno>
#include <csetjmp>
#include <csignal>
#include <cstring>
#include <initializer_list>
#include <fcntl.h>
#include <pthread.h>
#include <setjmp.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

namespace platform::crash {
namespace {

// A stack overflow leaves thousands of frames of one recursion; the first ones tell the story.
constexpr int kMaxFrames = 128;
// Names tried for one second's dump before giving up.
constexpr int kMaxDumpNumber = 99;

const char* SignalName(int signal) {
  switch (signal) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGFPE: return "SIGFPE";
    case SIGILL: return "SIGILL";
    case SIGABRT: return "SIGABRT";
    case SIGTRAP: return "SIGTRAP";
    default: return "signal";
  }
}

const char* CodeName(int signal, int code) {
  switch (code) {
    case SI_USER: return "SI_USER";
    case SI_QUEUE: return "SI_QUEUE";
    case SI_TKILL: return "SI_TKILL";
    case SI_KERNEL: return "SI_KERNEL";
    default: break;
  }
  if (signal == SIGSEGV) {
    if (code == SEGV_MAPERR) return "SEGV_MAPERR";
    if (code == SEGV_ACCERR) return "SEGV_ACCERR";
  } else if (signal == SIGBUS) {
    if (code == BUS_ADRALN) return "BUS_ADRALN";
    if (code == BUS_ADRERR) return "BUS_ADRERR";
    if (code == BUS_OBJERR) return "BUS_OBJERR";
  } else if (signal == SIGFPE) {
    static const char* const names[] = {"FPE_INTDIV", "FPE_INTOVF", "FPE_FLTDIV", "FPE_FLTOVF",
                                        "FPE_FLTUND", "FPE_FLTRES", "FPE_FLTINV", "FPE_FLTSUB"};
    if (code >= 1 && code <= 8) return names[code - 1];
  } else if (signal == SIGILL) {
    static const char* const names[] = {"ILL_ILLOPC", "ILL_ILLOPN", "ILL_ILLADR", "ILL_ILLTRP",
                                        "ILL_PRVOPC", "ILL_PRVREG", "ILL_COPROC", "ILL_BADSTK"};
    if (code >= 1 && code <= 8) return names[code - 1];
  }
  return "-";
}

void WriteSignalPart(SignalSafeWriter& out, const DumpEvent& event) {
  out.Text("signal: ").Decimal(event.signal).Char(' ').Text(SignalName(event.signal)).Char('\n');
  if (!event.info) return;
  const int code = event.info->si_code;
  out.Text("code: ").Decimal(code).Char(' ').Text(CodeName(event.signal, code)).Char('\n');
  // A positive code comes from the processor or the kernel and carries the faulting address; a signal that
  // a process sent carries the sender instead.
  if (code > 0) {
    out.Text("address: ").Hex(reinterpret_cast<std::uintptr_t>(event.info->si_addr), 16).Char('\n');
  } else {
    out.Text("sender: ").Decimal(event.info->si_pid).Char('\n');
  }
}

void WriteRegisters(SignalSafeWriter& out, const void* context) {
  out.Text("registers:\n");
#if defined(__x86_64__)
  static const char* const names[] = {"r8",  "r9",  "r10", "r11",    "r12",    "r13", "r14",    "r15",
                                      "rdi", "rsi", "rbp", "rbx",    "rdx",    "rax", "rcx",    "rsp",
                                      "rip", "efl", "csgsfs", "err", "trapno", "oldmask", "cr2"};
  const auto* uc = static_cast<const ucontext_t*>(context);
  for (int i = 0; i < NGREG && i < static_cast<int>(sizeof names / sizeof names[0]); ++i) {
    out.Text("  ").Text(names[i]).Char(' ').Hex(static_cast<std::uint64_t>(uc->uc_mcontext.gregs[i]), 16).Char('\n');
  }
#elif defined(__aarch64__)
  const auto* uc = static_cast<const ucontext_t*>(context);
  for (int i = 0; i < 31; ++i) {
    out.Text("  x").Decimal(i).Char(' ').Hex(uc->uc_mcontext.regs[i], 16).Char('\n');
  }
  out.Text("  sp ").Hex(uc->uc_mcontext.sp, 16).Char('\n');
  out.Text("  pc ").Hex(uc->uc_mcontext.pc, 16).Char('\n');
  out.Text("  pstate ").Hex(uc->uc_mcontext.pstate, 16).Char('\n');
#else
  (void)context;
  out.Text("  unavailable\n");
#endif
}

// Looking up a frame's name reads the module's symbols, and that allocates. A fault inside the allocator
// leaves its lock taken by this very thread, so the lookup would wait for itself for ever and the process
// would neither end nor call its companion. The walk runs under a watchdog instead: when it has not ended
// after a few seconds, SIGALRM jumps back here and the remaining frames are written without names; a
// second expiry ends the walk.
constexpr unsigned kWalkSeconds = 3;
sigjmp_buf g_walkJump;
std::atomic<long> g_walkThread{0};

void OnWalkAlarm(int) {
  const long walker = g_walkThread.load();
  if (walker == 0) return;
  if (::syscall(SYS_gettid) != walker) {
    // The alarm is the process's: it goes on to the thread that walks.
    ::syscall(SYS_tgkill, static_cast<long>(::getpid()), walker, static_cast<long>(SIGALRM));
    return;
  }
  siglongjmp(g_walkJump, 1);
}

// Arms the watchdog for the calling thread and puts back what was there before.
class WalkWatchdog {
 public:
  WalkWatchdog() {
    struct sigaction action{};
    action.sa_handler = OnWalkAlarm;
    action.sa_flags = SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    armed_ = ::sigaction(SIGALRM, &action, &previous_) == 0;
    sigset_t alarm;
    sigemptyset(&alarm);
    sigaddset(&alarm, SIGALRM);
    pthread_sigmask(SIG_UNBLOCK, &alarm, &previousMask_);
    g_walkThread.store(::syscall(SYS_gettid));
    if (armed_) ::alarm(kWalkSeconds);
  }
  ~WalkWatchdog() {
    if (armed_) ::alarm(0);
    g_walkThread.store(0);
    if (armed_) ::sigaction(SIGALRM, &previous_, nullptr);
    pthread_sigmask(SIG_SETMASK, &previousMask_, nullptr);
  }
  void Rearm() const {
    if (armed_) ::alarm(kWalkSeconds);
  }
  WalkWatchdog(const WalkWatchdog&) = delete;
  WalkWatchdog& operator=(const WalkWatchdog&) = delete;

 private:
  bool armed_ = false;
  struct sigaction previous_ {};
  sigset_t previousMask_{};
};

void WriteFrames(SignalSafeWriter& out, unw_cursor_t& cursor) {
  const WalkWatchdog watchdog;
  volatile int frame = 0;
  volatile int expired = 0;
  volatile bool lineOpen = false;
  if (sigsetjmp(g_walkJump, 1) != 0) {
    expired = expired + 1;
    if (lineOpen) out.Text(" ??\n");
    // Stuck while stepping, or a second time: the walk ends here.
    if (!lineOpen || expired > 1) {
      out.Text("  ...\n");
      return;
    }
    lineOpen = false;
    watchdog.Rearm();
    if (unw_step(&cursor) <= 0) return;
    frame = frame + 1;
  }
  for (; frame < kMaxFrames; frame = frame + 1) {
    unw_word_t ip = 0;
    unw_get_reg(&cursor, UNW_REG_IP, &ip);
    out.Text("  #").Decimal(frame).Char(' ').Hex(ip, 16);
    lineOpen = true;
    char name[512];
    unw_word_t offset = 0;
    if (expired == 0 && unw_get_proc_name(&cursor, name, sizeof name, &offset) == 0) {
      out.Char(' ').Text(name).Char('+').Hex(offset);
    } else {
      out.Text(" ??");
    }
    out.Char('\n');
    lineOpen = false;
    if (unw_step(&cursor) <= 0) return;
  }
  out.Text("  ...\n");
}

void WriteBacktrace(SignalSafeWriter& out, const void* context) {
  out.Text("backtrace:\n");
  unw_cursor_t cursor;
  if (context) {
    // The signal's context starts the walk at the faulting instruction, not in the handler.
    auto* uc = static_cast<unw_context_t*>(const_cast<void*>(context));
    if (unw_init_local2(&cursor, uc, UNW_INIT_SIGNAL_FRAME) != 0) {
      out.Text("  unavailable\n");
      return;
    }
    WriteFrames(out, cursor);
    return;
  }
  unw_context_t here;
  if (unw_getcontext(&here) != 0 || unw_init_local(&cursor, &here) != 0) {
    out.Text("  unavailable\n");
    return;
  }
  WriteFrames(out, cursor);
}

// One line of /proc/self/maps: "start-end perms offset dev inode path". Executable mappings of files are
// the modules.
void WriteModuleLine(SignalSafeWriter& out, const char* line, std::size_t length) {
  std::size_t field = 0;
  std::size_t i = 0;
  const char* perms = nullptr;
  while (i < length && field < 5) {
    while (i < length && line[i] != ' ') ++i;
    while (i < length && line[i] == ' ') ++i;
    ++field;
    if (field == 1) perms = line + i;
  }
  if (!perms || perms + 3 > line + length || perms[2] != 'x') return;
  if (i >= length || line[i] != '/') return;
  out.Text("  ").Text(line, length).Char('\n');
}

void WriteModules(SignalSafeWriter& out) {
  out.Text("modules:\n");
  const int fd = ::open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    out.Text("  unavailable\n");
    return;
  }
  char chunk[4096];
  char line[1024];
  std::size_t used = 0;
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    for (ssize_t k = 0; k < n; ++k) {
      if (chunk[k] == '\n') {
        WriteModuleLine(out, line, used);
        used = 0;
      } else if (used < sizeof line) {
        line[used++] = chunk[k];  // an overlong line is cut
      }
    }
  }
  if (used > 0) WriteModuleLine(out, line, used);
  ::close(fd);
}

// The note stays on its line: control characters become blanks.
void WriteNote(SignalSafeWriter& out, const char* note) {
  out.Text("note: ");
  for (const char* c = note; *c; ++c) out.Char(static_cast<unsigned char>(*c) < 0x20 ? ' ' : *c);
  out.Char('\n');
}

void CivilFromDays(long long days, long long* year, int* month, int* day) {
  days += 719468;
  const long long era = (days >= 0 ? days : days - 146096) / 146097;
  const long long dayOfEra = days - era * 146097;
  const long long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const long long monthIndex = (5 * dayOfYear + 2) / 153;
  *day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
  *month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
  *year = yearOfEra + era * 400 + (*month <= 2 ? 1 : 0);
}

char* PutDigits(long long value, int width, char* out) {
  for (int i = width - 1; i >= 0; --i) {
    out[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
  return out + width;
}

}  // namespace

int WriteNewDump(const char* folder, const char* prefix, const char* stamp, const DumpEvent& event, char* path,
                 std::size_t size) {
  int fd = -1;
  for (int number = 1; fd < 0 && number <= kMaxDumpNumber; ++number) {
    if (!BuildDumpPath(folder, prefix, stamp, path, size, number)) return ENAMETOOLONG;
    // O_EXCL: only a file made here now; O_NONBLOCK: a pipe in the way cannot hold the writer.
    fd = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0 && errno != EEXIST) return errno;
  }
  if (fd < 0) return EEXIST;
  SignalSafeWriter out(fd);
  out.Text("corvane dump 1\n");
  out.Text("kind: ").Text(event.signal != 0 ? "signal" : "exception").Char('\n');
  out.Text("time: ").Text(stamp).Char('\n');
  out.Text("process: ").Decimal(::getpid()).Char('\n');
  out.Text("thread: ").Decimal(static_cast<long long>(::syscall(SYS_gettid))).Char('\n');
  if (event.signal != 0) WriteSignalPart(out, event);
  if (event.note && *event.note) WriteNote(out, event.note);
  if (event.signal != 0 && event.context) WriteRegisters(out, event.context);
  WriteBacktrace(out, event.context);
  WriteModules(out);
  out.Text("end\n");
  int result = out.Flush();
  if (::close(fd) != 0 && result == 0) result = errno;
  return result;
}

void FormatStamp(long long seconds, long utcOffset, char* out) {
  const long long local = seconds + utcOffset;
  long long days = local / 86400;
  long long rest = local % 86400;
  if (rest < 0) {
    rest += 86400;
    --days;
  }
  long long year = 0;
  int month = 0;
  int day = 0;
  CivilFromDays(days, &year, &month, &day);
  if (year < 0 || year > 9999) year = 0;
  char* p = PutDigits(year, 4, out);
  p = PutDigits(month, 2, p);
  p = PutDigits(day, 2, p);
  *p++ = '_';
  p = PutDigits(rest / 3600, 2, p);
  p = PutDigits(rest / 60 % 60, 2, p);
  p = PutDigits(rest % 60, 2, p);
  *p = '\0';
}

bool BuildDumpPath(const char* folder, const char* prefix, const char* stamp, char* out, std::size_t size, int number) {
  char suffix[24] = "";
  if (number > 1) {
    suffix[0] = '_';
    FormatDecimal(number, suffix + 1, sizeof suffix - 1);
  }
  std::size_t used = 0;
  for (const char* part : {folder, prefix, "_", stamp, static_cast<const char*>(suffix), ".dmp"}) {
    const std::size_t length = part ? std::strlen(part) : 0;
    if (used + length + 1 > size) return false;
    std::memcpy(out + used, part, length);
    used += length;
  }
  out[used] = '\0';
  return true;
}

}  // namespace platform::crash
