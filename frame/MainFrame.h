#pragma once
// CMainFrame: the single main window of the workplace. Its layout-handling base carries the bar and the
// objects that work on the frame's behalf; its member functions live in files named after their area, each
// in the folder of its subsystem. User-interface thread only.

#include "layout/LayoutHandling.h"
#include "platform/ui/FrameWnd.h"

class CMainFrame : public CFrameWnd, public CLayoutHandling {
 public:
  CMainFrame();
  ~CMainFrame() override;

  // The main frame of the process; null while there is none.
  static CMainFrame* GetMainFrame();

  // --- Frame object, creation, settings and window placement ---



  // --- View configuration of the bar: hiding, enabling and tool states per view ---



  // --- Layout sequence: start-up copy, migration, custom displays band, localization, icons, menus ---



  // --- Project, application and user layouts; user items; localization dialogs ---



  // --- Band events, preconfiguration and report menus, directory-tree menus, customization popup ---



  // --- Message dispatch: window procedure, registered and private messages, timers, worker, exit ---



  // --- Start-up paths, opening displays, dialogs shown by the frame ---



  // --- View history, auto-zoom, notice dialogs ---



  // --- Login, logout and automatic logout ---



 protected:
  DECLARE_MESSAGE_MAP()

 private:
  // --- State: frame object, creation, settings and window placement ---



  // --- State: view configuration of the bar ---



  // --- State: layout sequence ---



  // --- State: project, application and user layouts ---



  // --- State: band events and menus ---



  // --- State: message dispatch ---



  // --- State: start-up paths and displays ---



  // --- State: view history, auto-zoom, notice dialogs ---



  // --- State: login, logout and automatic logout ---


};
