// Fixture: a folder includes its own floor and the floors beneath it.
#include "services/AppServices.h"
#include "view/CorvaneView.h"
#include "layout/LayoutHandling.h"
#include "protocol/WindowMessages.h"
