#pragma once

// One byte read from a local socket with the descriptor passed along with it, as the session's sockets carry a
// holder's proof.

namespace testenv {

// Reads one byte from `fd` into `byte`; the descriptor passed with it, if any, goes to `passed` (-1 when none
// came). False when no byte could be read.
bool ReceiveByte(int fd, char* byte, int* passed);

}  // namespace testenv
