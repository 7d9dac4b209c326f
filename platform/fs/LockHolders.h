#pragma once
// Who holds a lock that a wait of this process is held up by: the processes the kernel names for the file's
// locks (/proc/locks) and, for open file description locks, which the kernel lists without a process, the
// processes that have a description of the file holding such a lock (/proc/<pid>/fdinfo). Only processes this
// user may look at are found. For what a wait says on standard error: slow, read once per long wait.

#include <QString>

#include <sys/types.h>

namespace platform {
namespace fs {

// The processes that hold a lock conflicting with an exclusive one on the file behind `fd`: a flock() lock
// (`whole`) or `length` bytes from `start` (length 0: to the end and beyond). Each as
// "process <pid> (<program>)", ", stopped" added where it is stopped, joined by ", "; empty when none was found.
QString LockHolders(int fd, bool whole, off_t start, off_t length);

}  // namespace fs
}  // namespace platform
