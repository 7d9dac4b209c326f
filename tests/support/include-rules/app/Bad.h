// Fixture: program code that includes a substitute.
#include "foundation/IniFileHandle.h"
#include "substitutes/bar/BarIds.h"
#include "ChildRoles.h"
