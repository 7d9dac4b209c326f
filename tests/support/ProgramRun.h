#pragma once
// One start of the real program by a test, in the environment the test chose: what it writes to standard
// error (its trace, the dialogs it answers) is collected as it comes. Killed if it still runs when the object
// goes.

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <sys/types.h>

namespace testenv {

// Every wait for the program ends after this many milliseconds.
constexpr int kProgramBoundMs = 60000;

// The environment a test starts the real program in: the test's own, with the machine and runtime folders
// given, and without the demo or base-system installation of whoever runs the tests.
QProcessEnvironment ProgramEnvironment(const QString& machine, const QString& runtime);
// The same without a screen (offscreen), its dialogs answered and its trace on standard error.
QProcessEnvironment TracedProgramEnvironment(const QString& machine, const QString& runtime);
// The same on an X server's display (":N"), without a trace.
QProcessEnvironment ProgramEnvironmentOn(const QString& display, const QString& machine, const QString& runtime);

class ProgramRun {
 public:
  // `prefix`, when not empty, is a command that runs the program (as "unshare ... --" does): the program and
  // its arguments follow it after "--".
  ProgramRun(const QString& program, const QProcessEnvironment& env, const QStringList& prefix = {});
  ~ProgramRun();
  ProgramRun(const ProgramRun&) = delete;
  ProgramRun& operator=(const ProgramRun&) = delete;

  // False when it did not start.
  bool Start(const QStringList& args);
  // The id of the process started (with a prefix, the prefix command's).
  pid_t Pid() const { return static_cast<pid_t>(m_process.processId()); }
  // Reads what it wrote to standard error since the last read; returns all read so far.
  QString Errors();
  // All read of its standard error so far, without reading more.
  const QString& ErrorsRead() const { return m_errors; }
  // Reads its standard error until `text` stands in it; false if the bound passed first.
  bool WaitForErrors(const QString& text);
  // The same, but also ends when the program ends first: whether `text` stands in it.
  bool WaitForErrorsOrEnd(const QString& text);
  // Waits for its end and reads the rest of its standard error: its exit code, -1 when it did not end within
  // the bound or did not exit by itself.
  int Finish();
  // Ends the program as the desktop's logout would (SIGTERM), then Finish. Under a prefix the program is the
  // prefix command's child, and the command ends with the program's exit code.
  int Close();

 private:
  QStringList m_prefix;
  QString m_program;
  QProcess m_process;
  QString m_errors;
};

}  // namespace testenv
