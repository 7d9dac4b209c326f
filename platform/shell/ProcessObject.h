#pragma once
// A program started by the shell layer: a KernelObject, so that WaitForSingleObject and CloseHandle work on
// its handle. The program gets its arguments as a list (no shell in between). A watcher thread reaps the
// program when it ends, so no finished program is left behind, whether or not a handle is still open; the
// object lives while a handle or the running program refers to it. Thread-safe.
//
// Exit code: STILL_ACTIVE while the program runs; its exit status when it ends; 128 + the signal number
// when a signal ended it; the code given to Terminate when that ended it.

#include "platform/sync/ExitCodeObject.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

#include <sys/types.h>

namespace platform {
namespace shell {

// How a program is started beyond its arguments.
struct StartOptions {
  // Written to the program's standard input, which is then closed (a text that must not be on the
  // command line, where every user of the machine can read it). Without it the program inherits ours.
  bool giveStandardInput = false;
  QByteArray standardInput;
  // The program runs in a process group of its own and is killed when this process ends, however it
  // ends. The program must be started from a thread that lives as long as the process (the UI thread).
  bool diesWithStarter = false;
};

class ProcessObject : public ExitCodeObject, public std::enable_shared_from_this<ProcessObject> {
 public:
  // Starts the native program with the arguments (without the program name) in `folder` (empty: the
  // current folder). Null with the errno value in *error when it cannot be started.
  static std::shared_ptr<ProcessObject> Start(const QString& program, const QStringList& arguments,
                                              const QString& folder, int* error);
  static std::shared_ptr<ProcessObject> Start(const QString& program, const QStringList& arguments,
                                              const QString& folder, const StartOptions& options, int* error);

  DWORD ProcessId() const { return static_cast<DWORD>(m_pid); }

  // Ends the program at once; its exit code becomes `exitCode`. False when it has already ended.
  bool Terminate(DWORD exitCode);

 private:
  void Reap();

  pid_t m_pid = 0;
  bool m_terminated = false;
};

}  // namespace shell
}  // namespace platform
