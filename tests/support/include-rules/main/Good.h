// Fixture: the entry point may include the substitutes.
#include "substitutes/bar/BarIds.h"
#include "services/AppServices.h"
