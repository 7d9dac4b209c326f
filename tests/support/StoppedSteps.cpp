#include "StoppedSteps.h"

#include <cerrno>
#include <csignal>
#include <cstdio>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace stoppedsteps {
namespace {

int g_stepsLeft = 0;
bool g_die = false;
bool g_noExchange = false;

// True when this step fails.
bool Stop() {
  if (g_stepsLeft <= 0 || --g_stepsLeft > 0) return false;
  if (g_die) ::kill(::getpid(), SIGKILL);
  errno = EIO;
  return true;
}

template <typename Function>
Function Next(const char* name) {
  return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

bool FailingAt(int step, const std::function<void()>& work, Options options) {
  g_noExchange = options.noExchange;
  g_stepsLeft = step;
  work();
  const bool reached = g_stepsLeft == 0;
  g_stepsLeft = 0;
  g_noExchange = false;
  return reached;
}

int KilledAt(int step, const std::function<bool()>& work, Options options) {
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::alarm(10);  // a child that hangs ends all the same
    g_die = true;
    bool done = false;
    const auto run = [&] { done = work(); };
    FailingAt(step, run, options);
    ::_exit(done ? 0 : 1);
  }
  int status = 0;
  while (pid > 0 && ::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
  return status;
}

}  // namespace stoppedsteps

extern "C" int mkdir(const char* path, mode_t mode) __THROW {
  static const auto next = stoppedsteps::Next<int (*)(const char*, mode_t)>("mkdir");
  return stoppedsteps::Stop() ? -1 : next(path, mode);
}

extern "C" int rmdir(const char* path) __THROW {
  static const auto next = stoppedsteps::Next<int (*)(const char*)>("rmdir");
  return stoppedsteps::Stop() ? -1 : next(path);
}

extern "C" int unlink(const char* path) __THROW {
  static const auto next = stoppedsteps::Next<int (*)(const char*)>("unlink");
  return stoppedsteps::Stop() ? -1 : next(path);
}

extern "C" int unlinkat(int folder, const char* path, int flags) __THROW {
  static const auto next = stoppedsteps::Next<int (*)(int, const char*, int)>("unlinkat");
  return stoppedsteps::Stop() ? -1 : next(folder, path, flags);
}

extern "C" int rename(const char* from, const char* to) __THROW {
  static const auto next = stoppedsteps::Next<int (*)(const char*, const char*)>("rename");
  return stoppedsteps::Stop() ? -1 : next(from, to);
}

extern "C" int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned flags) __THROW {
  static const auto next = stoppedsteps::Next<int (*)(int, const char*, int, const char*, unsigned)>("renameat2");
  if (stoppedsteps::g_noExchange && (flags & RENAME_EXCHANGE)) {
    errno = EINVAL;
    return -1;
  }
  return stoppedsteps::Stop() ? -1 : next(fromFolder, from, toFolder, to, flags);
}
