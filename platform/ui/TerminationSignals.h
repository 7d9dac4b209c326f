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
// The display's end ends the program as well. The toolkit calls exit(1) from inside whatever loop runs when its
// connection to the X server breaks (the X server ended: every log-out of a desktop session ends it), and no
// loop can run after that (each round would call exit again). It warns first: while a scope is open, a warning
// on the UI thread that finds the connection broken ends the main window's session there and then
// (AfxEndWithoutLoop): the open boxes and loops count as cancelled and are never returned to, nothing opens any
// more, the window's end runs without asking (its files are written as at any end), the application exits,
// and the process exits with the program's code (the close's 18), its static objects taking the session
// records along as at any end. Xlib's handlers, which would end the process inside the Xlib call that finds
// the connection broken, return instead while a scope is open, and the native windows are released before the
// end runs, so that nothing it sets on them reaches Xlib.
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
