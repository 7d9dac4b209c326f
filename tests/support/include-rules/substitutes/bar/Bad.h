// Fixture: a substitute that includes the program.
#include "platform/com/Dispatch.h"
#include "substitutes/bar/BarIds.h"
#include "foundation/IniFileHandle.h"
