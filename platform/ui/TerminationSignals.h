#pragma once
// Ending the program in order when the system or a user asks it to stop: SIGTERM, SIGINT and SIGHUP end the
// session of the application's main window (WM_ENDSESSION with wParam TRUE posted to it): its own end
// handling runs without asking anything, the window is destroyed and the message loop ends as after a close.
// Without a main window the loop is asked to quit. Open dialogs and message boxes (any modal loop) end first,
// answered as cancelled, and any later one ends before it shows; the session ends once the last of them has
// returned (CMessageQueue::EndModalLoops), so a box that was open before the main window existed ends the
// program too. CWinApp::Run installs this for the time it runs; a program that has work to do before its loop runs
// opens a scope of its own earlier (a signal is then served when the loop runs).
//
// While a scope is open, the display's end ends the program as well (DisplayEnd.h); a scope opened inside
// another serves no signals of its own, but arms the display's end at exit() anew.
//
// A signal also bounds every wait for a lock of the session to one second from then on, all waits together
// (FileLockWait.h: GiveUpLockWaits), so that a lock that a stopped or hung process holds keeps no end waiting;
// the scope's end lets waits wait again.
//
// The signal handler only writes the signal's number to a pipe (async-signal-safe); the UI thread reads it
// and acts. One scope at a time; create and destroy it on the UI thread. Earlier handlers come back when
// the scope ends.

class CTerminationSignals {
 public:
  CTerminationSignals();
  ~CTerminationSignals();
  CTerminationSignals(const CTerminationSignals&) = delete;
  CTerminationSignals& operator=(const CTerminationSignals&) = delete;

  // False when the handlers could not be installed (another scope is active, no pipe).
  bool Active() const { return m_active; }

 private:
  bool m_active = false;
};
