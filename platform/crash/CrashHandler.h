#pragma once
// The process's fault handling. Install() sets handlers for SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT,
// run on an alternate signal stack so that a stack overflow is caught too, and a std::terminate handler
// that names the uncaught exception and aborts.
//
// The first fault of the process writes the dump "<prefix>_<%Y%m%d_%H%M%S>.dmp" into the dump folder
// (docs/crash-dump-format.md) while dumps are enabled, as a new file that nobody else made (the next free
// name when one is taken); then it starts the companion program, when one is set, in a session of its own
// and does not wait for it; then the signal's default action is restored and the signal raised again, so
// that the process ends by its signal at once and gives back what it holds. A fault while the first one is
// handled ends the process at once. Install() also turns core files off (TurnCoreFilesOff): the dump is the
// record, and a core would hold the process's memory, passwords included.
//
// The handler makes async-signal-safe calls only: no allocation, no stdio, no locks, no Qt. What it needs
// is copied into fixed buffers by the setters below (normal context); the local time is the clock plus
// the UTC offset taken at Install(). Setters and Install() are thread-safe; once a fault is being handled
// the setters change nothing.
//
// The alternate stack belongs to a thread: Install() gives one to the calling thread, PrepareThread() to
// any other thread whose stack overflow must leave a dump.

#include "platform/crash/CoreFiles.h"

#include <QString>
#include <QStringList>

namespace platform::crash {

// Installs the handlers once; a later call only takes the UTC offset again. `prefix` names the fault
// dumps. FALSE when a handler or the alternate stack could not be set.
bool Install(const QString& prefix);
bool IsInstalled();
// Gives the calling thread an alternate signal stack (kept when it already has one).
bool PrepareThread();

// The folder of the dumps, a native path; empty: the current folder, whichever it is at the fault.
void SetDumpFolder(const QString& folder);
QString DumpFolder();
// While dumps are disabled a fault writes none; the companion still runs.
void SetDumpsEnabled(bool enabled);
bool DumpsEnabled();

// The program started after a fault: `program` with `arguments`, followed by four more: "1" or "0" for
// dumps enabled, the dump result (0 or the errno of the failed step), the dump's file name without folder
// (empty when dumps are disabled) and the signal number. An empty program: none is started. FALSE (and
// none is started) when the command line does not fit the handler's buffers.
bool SetCompanion(const QString& program, const QStringList& arguments);

// Writes "<prefix>_<stamp>.dmp" into the dump folder now, from normal context: a dump without signal part,
// with `note` saying what happened and a backtrace of the caller. Returns 0 or the errno of the failed
// step; `fileName` (when given) receives the name without folder.
int WriteExceptionDump(const QString& prefix, const QString& note, QString* fileName = nullptr);

}  // namespace platform::crash
