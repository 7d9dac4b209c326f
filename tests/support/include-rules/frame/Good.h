// Fixture: a folder includes its own floor and the floors beneath it.
#include "app/AppServices.h"
#include "view/CorvaneView.h"
#include "layout/LayoutHandling.h"
#include "protocol/WindowMessages.h"
