#pragma once
// CCorvaneApp: the application object. It lives for the whole process and is reached by every subsystem; it
// owns the command line, the named-mutex object, the wrappers of the hosted display controls and the base
// system's outside objects, and answers the application services that the lower folders ask for.
// User-interface thread only unless a member says otherwise.

#include "app/AppServices.h"
#include "app/CmdLine.h"
#include "platform/ui/WinApp.h"

class CCorvaneApp : public CWinApp, public CAppServices {
 public:
  CCorvaneApp();
  ~CCorvaneApp() override;

  // --- The application object, outside objects, hosted controls, view slots and authorization ---



  // --- Command line, new instances, process identity and hand-over to a running instance ---



  // --- Display file names, notifications, documents and crash dumps ---



  // --- Automation ---



  // --- Start-up, shut-down, language, title and application dialogs ---



 private:
  // --- State of the application object ---



  // --- State of the command line, new instances and process identity ---



  // --- State of display file names, notifications, documents and crash dumps ---



  // --- State of automation ---



  // --- State of start-up, shut-down, language, title and application dialogs ---


};
