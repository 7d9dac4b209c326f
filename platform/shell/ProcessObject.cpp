#include "platform/shell/ProcessObject.h"

#include "platform/shell/StartChannel.h"
#include "platform/shell/UserProgram.h"
#include "platform/sync/Sync.h"
#include "platform/trace/Trace.h"
#include "platform/ui/KeyboardRule.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace platform {
namespace shell {
namespace {

// posix_spawn wants mutable C strings that outlive the call.
struct ArgumentVector {
  std::vector<QByteArray> storage;
  std::vector<char*> pointers;

  ArgumentVector(const QString& program, const QStringList& arguments) {
    storage.push_back(QFile::encodeName(program));
    for (const QString& a : arguments) storage.push_back(a.toUtf8());
    for (QByteArray& s : storage) pointers.push_back(s.data());
    pointers.push_back(nullptr);
  }
};

int Spawn(const QString& program, const QStringList& arguments, const QString& folder, char** environment, pid_t* pid) {
  ArgumentVector argv(program, arguments);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const QByteArray dir = QFile::encodeName(folder);
  if (!folder.isEmpty()) posix_spawn_file_actions_addchdir_np(&actions, dir.constData());
  // The child starts with default signal handling, whatever this process has set.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t all, none;
  sigfillset(&all);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  const int result =
      posix_spawn(pid, argv.storage[0].constData(), &actions, &attributes, argv.pointers.data(), environment);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return result;
}

// The environment of a program given entries of its own (a start channel's descriptor, the launch's time):
// ours, with those entries in place of any of the same names.
struct ChildEnvironment {
  std::vector<QByteArray> storage;
  std::vector<char*> pointers;

  explicit ChildEnvironment(const std::vector<QByteArray>& entries) {
    for (char** entry = environ; entry && *entry; ++entry) {
      const QByteArray text(*entry);
      const QByteArray name = text.left(text.indexOf('=') + 1);
      const bool replaced =
          std::any_of(entries.begin(), entries.end(), [&name](const QByteArray& e) { return e.startsWith(name); });
      if (!replaced) storage.push_back(text);
    }
    storage.insert(storage.end(), entries.begin(), entries.end());
    for (QByteArray& s : storage) pointers.push_back(s.data());
    pointers.push_back(nullptr);
  }
};

// Starts the program by fork and exec, for what posix_spawn cannot do (the parent-death signal, a start
// channel kept open across the exec). Between fork and exec the child calls only async-signal-safe
// functions; an exec failure comes back through a pipe that the exec closes.
int ForkExec(const QString& program, const QStringList& arguments, const QString& folder, const StartOptions& options,
             int channel, char** environment, pid_t* pid) {
  ArgumentVector argv(program, arguments);
  const QByteArray dir = QFile::encodeName(folder);
  int input[2] = {-1, -1};
  if (options.giveStandardInput && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, input) != 0) return errno;
  int report[2] = {-1, -1};
  if (::pipe2(report, O_CLOEXEC) != 0) {
    const int error = errno;
    if (input[0] >= 0) ::close(input[0]), ::close(input[1]);
    return error;
  }
  const pid_t parent = ::getpid();
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(report[0]);
    int error = 0;
    if (options.diesWithStarter) {
      ::setpgid(0, 0);
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);
      // The starter may have ended before the signal was asked for.
      if (::getppid() != parent) ::_exit(127);
    }
    if (input[0] >= 0 && ::dup2(input[0], 0) < 0) error = errno;
    // The start channel stays open across the exec, under the number the environment names.
    if (!error && channel >= 0 && ::fcntl(channel, F_SETFD, 0) != 0) error = errno;
    if (!error && !folder.isEmpty() && ::chdir(dir.constData()) != 0) error = errno;
    if (!error) {
      struct sigaction defaults {};
      defaults.sa_handler = SIG_DFL;
      for (int signal = 1; signal < NSIG; ++signal) ::sigaction(signal, &defaults, nullptr);
      sigset_t none;
      sigemptyset(&none);
      ::sigprocmask(SIG_SETMASK, &none, nullptr);
      ::execve(argv.storage[0].constData(), argv.pointers.data(), environment);
      error = errno;
    }
    ssize_t ignored = ::write(report[1], &error, sizeof error);
    (void)ignored;
    ::_exit(127);
  }
  const int forkError = child < 0 ? errno : 0;
  ::close(report[1]);
  if (input[0] >= 0) ::close(input[0]);
  int error = forkError;
  if (child > 0) {
    int execError = 0;
    ssize_t got;
    do {
      got = ::read(report[0], &execError, sizeof execError);
    } while (got < 0 && errno == EINTR);
    if (got == static_cast<ssize_t>(sizeof execError)) {
      error = execError;
      while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
      }
    }
  }
  ::close(report[0]);
  if (input[1] >= 0) {
    if (!error) {
      const char* data = options.standardInput.constData();
      std::size_t left = static_cast<std::size_t>(options.standardInput.size());
      while (left > 0) {
        const ssize_t sent = ::send(input[1], data, left, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) continue;
        if (sent <= 0) break;  // the program went away: it reads nothing more
        data += sent;
        left -= static_cast<std::size_t>(sent);
      }
    }
    ::close(input[1]);
  }
  if (error) return error;
  *pid = child;
  return 0;
}

DWORD ExitCodeOf(int status) {
  if (WIFEXITED(status)) return static_cast<DWORD>(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return static_cast<DWORD>(128 + WTERMSIG(status));
  return 0;
}

}  // namespace

std::shared_ptr<ProcessObject> ProcessObject::Start(const QString& program, const QStringList& arguments,
                                                    const QString& folder, int* error) {
  return Start(program, arguments, folder, StartOptions(), error);
}

std::shared_ptr<ProcessObject> ProcessObject::Start(const QString& program, const QStringList& arguments,
                                                    const QString& folder, const StartOptions& options, int* error) {
  auto process = std::make_shared<ProcessObject>();
  const int channel = start_channel::ChannelFor(program, arguments);
  // A start of this program answers the operator's input that caused it, if any (KeyboardRule.h).
  std::vector<QByteArray> entries;
  if (channel >= 0) entries.push_back(QByteArray(start_channel::EnvironmentName()) + '=' + QByteArray::number(channel));
  const QByteArray launch = RunsThisProgram(program) ? platform::ui::LaunchEntryToPassOn() : QByteArray();
  if (!launch.isEmpty()) entries.push_back(launch);
  std::unique_ptr<ChildEnvironment> childEnvironment;
  if (!entries.empty()) childEnvironment = std::make_unique<ChildEnvironment>(entries);
  char** const environment = childEnvironment ? childEnvironment->pointers.data() : environ;
  const bool plain = !options.giveStandardInput && !options.diesWithStarter && channel < 0;
  const int result = plain ? Spawn(program, arguments, folder, environment, &process->m_pid)
                           : ForkExec(program, arguments, folder, options, channel, environment, &process->m_pid);
  start_channel::StartDone(channel, result == 0);
  if (result != 0) {
    if (error) *error = result;
    return nullptr;
  }
  try {
    std::thread([process] { process->Reap(); }).detach();
  } catch (const std::system_error&) {
    // Without a watcher the program still runs; it is only reaped when this process ends.
  }
  if (error) *error = 0;
  return process;
}

void ProcessObject::Reap() {
  // Wait for the end without reaping, so that the pid stays ours until the lock is held: Terminate never
  // signals a reused pid.
  siginfo_t info{};
  while (::waitid(P_PID, static_cast<id_t>(m_pid), &info, WEXITED | WNOWAIT) < 0 && errno == EINTR) {
  }
  std::lock_guard<std::mutex> guard(m_lock);
  int status = 0;
  pid_t done;
  do {
    done = ::waitpid(m_pid, &status, 0);
  } while (done < 0 && errno == EINTR);
  // How a started program ended (a New Window's instance, a tool), for whoever follows the trace.
  if (done == m_pid && WIFSIGNALED(status)) {
    TRACE(u"The program started as process %d ended by signal %d\n", static_cast<int>(m_pid), WTERMSIG(status));
  } else if (done == m_pid) {
    TRACE(u"The program started as process %d ended with code %d\n", static_cast<int>(m_pid), WEXITSTATUS(status));
  }
  // A terminated program keeps the code given to Terminate.
  if (m_terminated)
    FinishLocked(m_exitCode);
  else
    FinishLocked(done == m_pid ? ExitCodeOf(status) : 0);
}

bool ProcessObject::Terminate(DWORD exitCode) {
  std::lock_guard<std::mutex> guard(m_lock);
  if (m_finished || m_terminated) return false;
  // Not finished means not reaped yet (reaping needs this lock), so the pid is still this program's.
  if (::kill(m_pid, SIGKILL) != 0) return false;
  m_terminated = true;
  m_exitCode = exitCode;
  return true;
}

}  // namespace shell
}  // namespace platform
