#pragma once
// The dump file: a text record of a fault (docs/crash-dump-format.md): what happened, the process and
// thread, the registers of the signal context, a backtrace and the loaded modules. Everything here is
// async-signal-safe: it runs inside the fault handler, on its alternate stack, and also serves the dumps
// written from normal context.

#include <csignal>
#include <cstddef>

namespace platform::crash {

struct DumpEvent {
  int signal = 0;                  // 0: a dump without signal part
  const siginfo_t* info = nullptr;  // the signal's details (may be null)
  const void* context = nullptr;    // the signal's ucontext_t; null: backtrace from the writer's caller
  const char* note = nullptr;       // what happened, in words (may be null)
};

// Creates a new file "<folder><prefix>_<stamp>.dmp" (mode 0600) and writes the dump. A name that exists in
// any form (file, link, pipe) is never opened: the next free one, "<prefix>_<stamp>_2.dmp" up to "_99", is
// taken, so a folder others may write to can neither block the writer nor receive the dump in a file of
// theirs. `path` receives the name used. Returns 0 or the errno of the failed step: naming, creating,
// writing or closing the file.
int WriteNewDump(const char* folder, const char* prefix, const char* stamp, const DumpEvent& event, char* path,
                 std::size_t size);

// The time stamp "%Y%m%d_%H%M%S" (15 characters and the terminating zero) of a time in seconds since 1970,
// shifted by a UTC offset in seconds, as local time. `out` holds at least 16 characters.
void FormatStamp(long long seconds, long utcOffset, char* out);

// The dump name "<prefix>_<stamp>.dmp" appended to `folder` (empty: no folder, the current one); with a
// `number` above 1 "<prefix>_<stamp>_<number>.dmp". FALSE when it does not fit into `size` characters with
// the terminating zero.
bool BuildDumpPath(const char* folder, const char* prefix, const char* stamp, char* out, std::size_t size,
                   int number = 1);

}  // namespace platform::crash
