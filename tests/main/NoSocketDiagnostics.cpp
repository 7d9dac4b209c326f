// Preloaded into the real program (LD_PRELOAD) by a test: the program runs as on a kernel without socket
// diagnostics, where no netlink socket for them can be made. Every other socket is made as usual.

#include <cerrno>

#include <dlfcn.h>
#include <linux/netlink.h>
#include <sys/socket.h>

extern "C" int socket(int domain, int type, int protocol) {
  if (domain == AF_NETLINK && protocol == NETLINK_SOCK_DIAG) {
    errno = EPROTONOSUPPORT;
    return -1;
  }
  using Socket = int (*)(int, int, int);
  static const auto next = reinterpret_cast<Socket>(::dlsym(RTLD_NEXT, "socket"));
  if (next == nullptr) {
    errno = ENOSYS;
    return -1;
  }
  return next(domain, type, protocol);
}
