// Fixture: a platform header that reaches into the program.
#include "platform/text/String.h"
#include "app/AppServices.h"
#include <QString>
