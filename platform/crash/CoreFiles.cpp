#include "platform/crash/CoreFiles.h"

#include <sys/resource.h>

namespace platform::crash {

bool TurnCoreFilesOff() {
  // The dump is the record of a fault. A core file would hold the process's memory, passwords included,
  // for anybody who can read where it lands: none is written (programs it starts inherit the limit).
  rlimit core{};
  getrlimit(RLIMIT_CORE, &core);
  core.rlim_cur = 0;
  return setrlimit(RLIMIT_CORE, &core) == 0;
}

}  // namespace platform::crash
