#pragma once
// The display engine's tool library "dvtools.dll": the process display control loads it into the process
// the first time a control is made, and it stays loaded for the rest of the process (callers may keep the
// addresses of its functions). A library that cannot be found leaves the control working without it.
// UI thread.

#include "platform/module/Modules.h"

// Loads the library once; later calls return the same module. Null when it is not installed.
HMODULE LoadDisplayToolLibrary();
