#pragma once
// A writer stopped at each of its steps: every change of a name on the disk this process makes (mkdir, rmdir,
// unlink, unlinkat, rename, renameat2) passes here. Armed, the n-th step fails (EIO) or, in a child of this
// process, the writer dies there (SIGKILL, as kill -9); the file system may be made one that cannot exchange two
// folders. Unarmed, the calls go on untouched: a test program that uses this has them pass here in all its tests.
//
//   for (int step = 1;; ++step) {
//     const int status = stoppedsteps::KilledAt(step, [&] { return Save(); });
//     ...what the next start finds...
//     if (WIFEXITED(status)) break;   // the save ran to its end: no step left to stop at
//   }

#include <functional>

namespace stoppedsteps {

struct Options {
  // renameat2 refuses RENAME_EXCHANGE as NFS and most FUSE file systems do (EINVAL); that is no step.
  bool noExchange = false;
};

// Runs `work` with its n-th step (counted from 1) failing with EIO; true when that step was reached.
bool FailingAt(int step, const std::function<void()>& work, Options options = {});

// Runs `work` in a child of this process, with this process's objects, killed by SIGKILL before its n-th step;
// a child still running after 10 s ends by SIGALRM. The child's wait status: an exit with 0 when `work` ran to
// its end and returned true, with 1 when it returned false.
int KilledAt(int step, const std::function<bool()>& work, Options options = {});

}  // namespace stoppedsteps
