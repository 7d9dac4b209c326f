#pragma once
// Core files off. Nothing here uses the toolkit: the program's first stage, a small static program, calls it
// too.

namespace platform::crash {

// Sets the soft core-file limit to 0 (async-signal-safe, needs nothing set up: a program's first step);
// FALSE when the limit could not be set.
bool TurnCoreFilesOff();

}  // namespace platform::crash
