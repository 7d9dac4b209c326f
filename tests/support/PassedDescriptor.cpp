/*
 * Reads one byte from a socket, along with a file descriptor that may accompany it as SCM_RIGHTS
 * control data.
 */
#include "PassedDescriptor.h"

#include <sys/socket.h>

#include <cstring>

namespace testenv {

bool ReceiveByte(int fd, char* byte, int* passed) {
  *passed = -1;
  iovec data{byte, 1};
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
  msghdr message{};
  message.msg_iov = &data;
  message.msg_iovlen = 1;
  message.msg_control = control;
  message.msg_controllen = sizeof control;
  // End of stream (0) and errors (-1) both give false; the flag keeps a received descriptor from
  // surviving an exec.
  if (::recvmsg(fd, &message, MSG_CMSG_CLOEXEC) != 1) return false;
  if (cmsghdr* rights = CMSG_FIRSTHDR(&message); rights != nullptr && rights->cmsg_type == SCM_RIGHTS) {
    std::memcpy(passed, CMSG_DATA(rights), sizeof(int));
  }
  // With *passed still -1, the byte came alone; otherwise the caller must close the descriptor.
  return true;
}

}  // namespace testenv
