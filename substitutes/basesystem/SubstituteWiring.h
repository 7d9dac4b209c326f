#pragma once
// The joins between the simulated base system and the other substitutes: the display engine takes its live
// values from the base system's signal connector and signals, and the list controls show the
// installation's alarms, events, blockings and user activity. The entry point calls ConnectSubstitutes
// once after registering every factory and after pointing the base system at its installation folder.
// UI thread only.

#include "platform/core/Handles.h"

#include <QString>

namespace basesys {

// Plugs the base system's value source into the display engine and its list source into the list
// controls, both on the current installation folder (InstallationFolder()). Calling it again replaces both.
void ConnectSubstitutes();
// Puts the display engine's and the list controls' own sources back.
void DisconnectSubstitutes();

// Reads the current installation as the servers will; empty when it is sound, else what is wrong with
// it, as "<file>:<line>: <what>".
QString InstallationFault();
// Tells the user when the current installation cannot be used: one line on stderr, and a message box
// owned by `owner` naming the file, the line and the fault (unless `showBox` is false, for runs without a
// user). The servers refuse such an installation and every display value shows as not available. True
// when the installation is sound.
bool ReportInstallationFault(HWND owner, bool showBox = true);

}  // namespace basesys
