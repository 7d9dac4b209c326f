#pragma once
// The joins between the simulated base system and the other substitutes: the display engine takes its live
// values from the base system's signal connector and signals, and the list controls show the
// installation's alarms, events, blockings and user activity. The entry point calls ConnectSubstitutes
// once after registering every factory and after pointing the base system at its installation folder.
// UI thread only.

namespace basesys {

// Plugs the base system's value source into the display engine and its list source into the list
// controls, both on the current installation folder (InstallationFolder()). Calling it again replaces both.
void ConnectSubstitutes();
// Puts the display engine's and the list controls' own sources back.
void DisconnectSubstitutes();

}  // namespace basesys
