// Fixture: a lower floor that reaches up to a higher one.
#include "platform/text/String.h"
#include "protocol/BarIds.h"
#include "frame/MainFrame.h"
