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

  // The check of the installed bar's version at the frame's creation: FALSE, after the stop message, when
  // the bar is older than required; the frame then ends the program (m_bExitAfterVersionCheck records it).
  BOOL CheckActBarVersionAtCreation();

  // --- View configuration of the bar: hiding, enabling and tool states per view ---

  // Shows the current view's toolbars and hides the other views' ones, by the application's current view
  // kind and the alarm list's template or the trend and report views' mode.
  void DoViewConfigTheHiding();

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

  // Set when the version check found the bar older than required: the program must end.
  BOOL m_bExitAfterVersionCheck = FALSE;

  // --- State: view configuration of the bar ---



  // --- State: layout sequence ---



  // --- State: project, application and user layouts ---



  // --- State: band events and menus ---



  // --- State: message dispatch ---



  // --- State: start-up paths and displays ---



  // --- State: view history, auto-zoom, notice dialogs ---



  // --- State: login, logout and automatic logout ---


};
