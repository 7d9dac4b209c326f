// The program's static objects: the module first, then the one application object.

#include "app/CorvaneApp.h"
#include "app/CorvaneModule.h"

CCorvaneModule theModule;
CCorvaneApp theApp;
