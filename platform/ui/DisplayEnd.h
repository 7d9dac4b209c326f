#pragma once
// The program ends with its display. When the connection to the X server breaks (the X server ended: every
// log-out of a desktop session ends it), no loop can run any more, and the toolkit ends the process with exit(1)
// from inside whatever loop runs, whether or not it says so first (its warnings may be switched off). The end
// here runs instead, the same whichever finds the loss first:
//   - the program asks the connection whether it broke (EndIfDisplayLost) where its own event handling runs
//     (CMessageQueue serving its messages and timers, the termination signals read) and before it shows any
//     top-level window, box or dialog (TopLevelShow.h): a window made on a broken connection would be the
//     toolkit's last act, and
//   - where the toolkit ends the process first, a destructor of the UI thread's, which exit() runs before any
//     static object's destructor, finds the broken connection there.
// The end asks nothing and waits for nothing: the windows are held (HeldWindows.h: nothing reaches the window
// system any more, what the end sets on a window is kept as values), every box, question and nested loop open
// now counts as cancelled and is never returned to, the steps kept for later are dropped (KeptCloses.h), the
// main window's session ends as at SIGTERM (AfxEndWithoutLoop: its files are written, its records removed),
// and the process exits with the program's code. Standard error says that the display went. The end runs once:
// where the application's exit runs already (a box its exit shows), the display's end holds the windows and ends
// the loops, and the exit goes on and ends the program itself (WinApp.h: AfxExitRuns).
//
// Xlib's handlers, which would end the process inside the Xlib call that finds the connection broken, return
// instead while the display is watched: the call fails, and one of the two above finds the broken connection.
// UI thread only.

namespace platform::ui {

// From now on, until the matching StopWatchingDisplay, a lost display ends the program. Nested calls are
// counted; each one arms the end at exit() anew, so that it runs before whatever the program made since (a
// thread-local object first used later is destroyed before it). Does nothing off the X server.
void WatchDisplay();
void StopWatchingDisplay();

// Ends the program here when the display is watched and its connection has broken. Returns false while the
// display is there (or not watched: off the X server, another thread); true once its end has been taken, where
// this returns at all (the application's exit runs already, or the end runs now): nothing may reach the window
// system then. Cheap: the connection's error state, and whether the X server closed its end of the socket
// before the toolkit read that.
bool EndIfDisplayLost();

// From true to false around the making of the application object: the toolkit ends the process by a signal
// (abort) where it cannot start on its display (the X server ended before the start reached it); in between, its
// fatal message ends the start instead with the failed start's 1, after a line on standard error that says so.
// Where the toolkit or Xlib ends the process itself (exit(1)) for a break found before the program watches the
// connection, standard error says so as well.
void FailStartWithoutDisplay(bool on);

}  // namespace platform::ui
