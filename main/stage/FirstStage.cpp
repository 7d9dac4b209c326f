// The program users start as "corvane": a small static program that takes every argument of a login range
// (what follows -login, -setlogin or -loginonce: user, password, application, role and what stands between
// them) out of the argument vector as soon as it runs, and then becomes the workplace program beside it
// (CORVANE_WORKPLACE_NAME): the same process with the same argument vector, those arguments left empty in
// their places, their texts handed over in a sealed memory file (platform/ui/LoginSecrets.h). Every user of the machine can read a process's argument vector, and the
// workplace program's own first step comes only after its libraries are loaded. A start without such a range
// becomes the workplace program with its arguments as they are. A failure ends the start with 1 and runs
// nothing. The workplace starts its new windows (Main > New Window, the instance a -login start logs in)
// through this program as well, so that they carry its name; the channel such a start is given
// (platform/shell/StartChannel.h) passes through untouched to the workplace program and to nothing else.

#include "platform/crash/CoreFiles.h"
#include "platform/ui/LoginSecrets.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <sys/prctl.h>
#include <unistd.h>

namespace {

int Fail(const char* what, int error) {
  std::fprintf(stderr, "corvane: the start failed: %s: %s\n", what, std::strerror(error));
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  // Nothing of the arguments may land in a core file, and the user's other processes may not read the
  // memory; the workplace program does the same in its first step.
  if (!platform::crash::TurnCoreFilesOff()) return Fail("setrlimit", errno);
  if (::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) != 0) return Fail("prctl", errno);
  const char* failed = nullptr;
  const int sealed = platform::ui::SealLoginSecrets(argc, argv, &failed);
  if (failed) return Fail(failed, errno);

  // Beside this program's file, also when it was started through a link.
  char program[PATH_MAX];
  const ssize_t length = ::readlink("/proc/self/exe", program, sizeof program);
  if (length <= 0) return Fail("/proc/self/exe", errno);
  char* folderEnd = static_cast<char*>(::memrchr(program, '/', static_cast<std::size_t>(length)));
  constexpr char kName[] = CORVANE_WORKPLACE_NAME;
  if (!folderEnd || static_cast<std::size_t>(folderEnd + 1 - program) + sizeof kName > sizeof program) {
    return Fail("/proc/self/exe", ENAMETOOLONG);
  }
  std::memcpy(folderEnd + 1, kName, sizeof kName);

  // Only this start names a sealed file to the workplace program.
  if (sealed < 0) {
    ::unsetenv(platform::ui::kSealedSecretsVariable);
  } else {
    char number[16];
    std::snprintf(number, sizeof number, "%d", sealed);
    if (::setenv(platform::ui::kSealedSecretsVariable, number, 1) != 0) return Fail("setenv", errno);
  }
  ::execv(program, argv);
  return Fail(program, errno);
}
