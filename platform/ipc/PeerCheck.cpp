#include "platform/ipc/PeerCheck.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::ipc {
namespace {

// The process id of the tracer of `pid` ("TracerPid:" of its status, which every process may read); -1
// when the status cannot be read.
long TracerOf(pid_t pid) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%d/status", static_cast<int>(pid));
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  char status[4096];
  std::size_t length = 0;
  for (;;) {
    const ssize_t n = ::read(fd, status + length, sizeof status - 1 - length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    length += static_cast<std::size_t>(n);
    if (length == sizeof status - 1) break;
  }
  ::close(fd);
  status[length] = '\0';
  const char* field = std::strstr(status, "\nTracerPid:");
  if (field == nullptr) return -1;
  char* end = nullptr;
  const long tracer = std::strtol(field + std::strlen("\nTracerPid:"), &end, 10);
  return end == field + std::strlen("\nTracerPid:") ? -1 : tracer;
}

}  // namespace

bool IsAcceptedPeer(const struct ucred& peer) { return peer.uid == ::geteuid(); }

bool IsAcceptedPeerSocket(int fd) {
  struct ucred cred {};
  socklen_t len = sizeof cred;
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || len != sizeof cred) return false;
  return IsAcceptedPeer(cred);
}

PeerProgram ProgramOfPeer(pid_t pid) {
  if (pid <= 0) return PeerProgram::kGone;
  const long tracer = TracerOf(pid);
  if (tracer < 0) return PeerProgram::kGone;
  if (tracer != 0) return PeerProgram::kTraced;
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%d/exe", static_cast<int>(pid));
  struct stat peer {}, own {};
  if (::stat(path, &peer) != 0) return errno == EACCES || errno == EPERM ? PeerProgram::kHidden : PeerProgram::kGone;
  if (::stat("/proc/self/exe", &own) != 0) return PeerProgram::kHidden;
  return peer.st_dev == own.st_dev && peer.st_ino == own.st_ino ? PeerProgram::kThisProgram
                                                                : PeerProgram::kOtherProgram;
}

}  // namespace platform::ipc
