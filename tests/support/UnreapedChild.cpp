#include "UnreapedChild.h"

#include <cerrno>

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testenv {

UnreapedChild::UnreapedChild() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  if (child < 0) return;
  siginfo_t info{};
  int waited;
  do {
    waited = ::waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOWAIT);
  } while (waited != 0 && errno == EINTR);
  m_pid = static_cast<std::uint32_t>(child);
}

UnreapedChild::~UnreapedChild() {
  if (m_pid != 0) ::waitpid(static_cast<pid_t>(m_pid), nullptr, 0);
}

}  // namespace testenv
