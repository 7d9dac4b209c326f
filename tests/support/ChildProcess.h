#pragma once
// A helper child started from this test executable ("--child <role> args...", see ChildRoles.h); killed if
// it still runs when the object goes.

#include <QProcess>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace testenv {

// Every wait for a helper child ends after this many milliseconds unless the test asks for another bound: only a
// child that hangs reaches it, also on a busy machine of two cores, where a child's start and end take seconds.
constexpr int kChildBoundMs = 120000;

class ChildProcess {
 public:
  // args starts with the role. A non-empty runtimeFolder replaces the session runtime folder the child
  // would inherit.
  explicit ChildProcess(const QStringList& args, const QString& runtimeFolder = QString(),
                        int boundMs = kChildBoundMs);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  std::uint32_t Pid() const { return static_cast<std::uint32_t>(m_process.processId()); }
  void Kill();
  // The child's exit code; -1 if it did not end within the bound, -2 if it crashed.
  int Finish();
  // After Finish: the signal that ended the child; 0 when it exited by itself.
  int TermSignal() const;

 private:
  QProcess m_process;
  int m_boundMs;
};

}  // namespace testenv
