#pragma once
// CCrashNotice: what follows a fault, done outside the failing process. The fault handler only writes the
// dump; then it starts this program again with the private argument "--crash-notice" and waits for it. That
// second process tells the base system's instance handler that the failed instance has left (the clean-exit
// notice) and, while dumps are enabled, shows the crash message box with the dump's name or the error that
// kept it from being written. Neither can run in a signal handler: both need allocation, locks and the
// object model.
//
// The failing process hands over what the notice needs as arguments, prepared in advance (Prepare), since
// the handler cannot build them. The private argument is read at the very top of the entry point
// (RunIfRequested), before anything else of the program starts. Any thread may call Prepare.

#include "platform/com/Dispatch.h"
#include "platform/core/Types.h"
#include "platform/text/String.h"

#include <QString>
#include <QStringList>

#include <cstdint>

class CCrashNotice {
 public:
  static constexpr const char* kArgument = "--crash-notice";

  // What the clean-exit notice needs of the failing instance.
  struct CleanExit {
    BOOL instanceHandler = FALSE;  // the instance existed at an instance handler (else there is no notice)
    CString windowName;            // the window name registered for the instance; empty: none
    BOOL instanceRegistered = FALSE;
    LONG instanceId = 0;
    std::uint32_t mainWindow = 0;  // the main window's handle value; 0: none
    BOOL logoffTsSession = FALSE;  // log the terminal session off as the instance leaves
    // The failing process as the session knows it (its number and mark): the notice waits until that process
    // no longer shows its life, since the instance handler gives a window name up only once its owner has
    // ended. 0 and empty: the process that prepares the notice.
    std::uint32_t processNumber = 0;
    QString processMark;
  };

  // Hands the fault handler the notice's command line carrying these values. FALSE when it does not fit
  // the handler's buffers (then no notice follows a fault).
  static bool Prepare(const CleanExit& values);
  // The notice's arguments for these values, from the private argument on, without the fault handler's four.
  static QStringList Arguments(const CleanExit& values);
  // The program that serves the notice and the arguments before the private one: this program itself
  // ("/proc/self/exe", which names it even when its file was replaced) and none, unless a test sets others.
  static void SetProgram(const QString& program, const QStringList& leadingArguments);

  // The entry point's first step: -1 when argv[1] is not the private argument; otherwise sets up what the
  // notice needs (the application object of the toolkit, then `registerServers`), runs it and returns the
  // process's exit code.
  static int RunIfRequested(int argc, char** argv, void (*registerServers)());
  // The notice itself; argv[0] is the private argument. It waits until the failing process no longer shows
  // its life (at most kFailedEndWaitMs: a process that does not end, stopped or hung, gets its notice then
  // all the same, and keeps its window name), then sends the clean exit. 0, or 2 for arguments it cannot read.
  static constexpr int kFailedEndWaitMs = 10000;
  static int Run(int argc, char** argv);

  // The clean-exit calls at the instance handler, in this order: remove the window name (where it is still
  // the instance's), remove the instance, remove the main window, the clean-exit call, the terminal-session
  // logoff. A failed call is traced and the next one made.
  static void SendCleanExit(IDispatch* instanceHandler, const CleanExit& values);
  // The crash box: fixed texts (not from the string table) for a dump result, 0 or the error of the failed
  // step, and the dump's file name without folder; at most 1048 characters.
  static CString CrashBoxText(long result, const CString& fileName);
  static void ShowCrashBox(long result, const CString& fileName);
};
