#pragma once
// The files of the session's runtime folder that its processes share (the instance records, the numbers, the
// window lists, the table of registered names) are read only as what they must be: regular files of this
// user, opened without following a link and without waiting on a FIFO or a device, and read within a bound
// on their size. Anything else at such a name is damage from outside, which the caller starts anew or reports;
// no read waits, and none takes more memory than its bound. Thread-safe.

#include <QByteArray>
#include <QString>

namespace platform::fs {

enum class SessionFileRead {
  Read,        // the whole file is in `contents`
  Missing,     // nothing of that name
  NotRegular,  // a link, a FIFO, a device, a socket or a folder
  OtherOwner,  // a regular file of another user
  TooLarge,    // larger than the bound
  Failed,      // it could not be opened or read (errno tells)
};

// Opens `path` for reading as a session file (O_NOFOLLOW, O_NONBLOCK) and checks what it is: the descriptor,
// or -1 with `outcome` saying why.
int OpenSessionFile(const QByteArray& path, SessionFileRead* outcome);

// Reads the whole of the session file `path`, at most `bound` bytes: Read with all of it in `contents`, or
// why not (then `contents` is empty).
SessionFileRead ReadSessionFile(const QByteArray& path, qint64 bound, QByteArray* contents);
// The same for a descriptor OpenSessionFile gave, from its first byte; the descriptor stays open.
SessionFileRead ReadSessionFile(int fd, qint64 bound, QByteArray* contents);

// Why a session file was not read, for a trace or a message ("is a FIFO, a link or a device").
QString DescribeSessionFileRead(SessionFileRead outcome, qint64 bound);

}  // namespace platform::fs
