#pragma once
// The program ends with its display. When the connection to the X server breaks (the X server ended: every
// log-out of a desktop session ends it), no loop can run any more, and the toolkit ends the process with exit(1)
// from inside whatever loop runs, whether or not it says so first (its warnings may be switched off). The end
// here runs instead, the same whichever finds the loss first:
//   - the program's own event handling (CMessageQueue serving its messages and timers) asks the connection
//     whether it broke (EndIfDisplayLost), and
//   - where the toolkit ends the process first, a destructor of the UI thread's, which exit() runs before any
//     static object's destructor, finds the broken connection there.
// The end asks nothing and waits for nothing: the windows are held (HeldWindows.h: nothing reaches the window
// system any more, what the end sets on a window is kept as values), every box, question and nested loop open
// now counts as cancelled and is never returned to, the steps kept for later are dropped (KeptCloses.h), the
// main window's session ends as at SIGTERM (AfxEndWithoutLoop: its files are written, its records removed),
// and the process exits with the program's code. Standard error says that the display went.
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

// Ends the program here when the display is watched and its connection has broken; otherwise returns at once.
// Called where the program's own event handling runs; cheap.
void EndIfDisplayLost();

}  // namespace platform::ui
