#pragma once
// CMainFrame: the single main window of the workplace. Its layout-handling base carries the bar and the
// objects that work on the frame's behalf; its member functions live in files named after their area, each
// in the folder of its subsystem. User-interface thread only.

#include "foundation/IniFileHandle.h"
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

  // The layout sequence, at creation (mode 1) and after login, logout and the resets: 1 normal, 2 reset to
  // the saved layout, 0 reload after restoring one band (the user's files are then neither copied nor
  // loaded). Creates the bar, puts the right layout files in place, migrates, builds the custom displays
  // band while a user is logged in, fills the tool cache, applies the icons, localizes or relocalizes, saves
  // a changed layout, synchronises the published layouts while a user is logged in and reports the layout's
  // status. "mtxHandleLayout" is held from the copy to the end and given back on every way out. 1 on
  // success, 0 after the failure's message.
  int OnCVCreate(int layoutMode, int showWindow, int applySettings, int viewArgument, int firstCreation);
  // Decides whether the user's layout file stays or is replaced by the default (or, with `backup`, the saved
  // "_backup") layout; while nobody is logged in the user paths are the configuration folder's "default_"
  // files. existed: the user layout was there; loaded: it is loaded and stays; status: its version status
  // (left alone when it was not there). FALSE only when the work failed with an exception.
  BOOL TB2FileCopy(BOOL loggedIn, int& existed, int& loaded, BOOL backup, LONG& status);
  // Fills the tool cache in its fixed order; FALSE at the first group that fails.
  BOOL InitializeActBarTools();
  // At a layout load: localizes a layout that is not yet localized, relocalizes one of another language,
  // rebuilds the tool categories once, and marks the layout. newLayoutLoaded: the user layout file existed.
  BOOL DoTheFileSpecificCheckings(BOOL newLayoutLoaded, BOOL& relocalized, BOOL& changed);
  // The creation step after the layout is in place: the bar's own texts.
  BOOL AdditionalOnCreateInit();
  // Relocalizes every band and tool in the current language.
  BOOL LocalizeCorvaneWithDifferentLang();
  // The language the layout is localized to: the program's language, "EN" when no language library of it
  // is loaded.
  CString GetLayoutLanguage();
  // Stand-in until the synchronisation of the published layouts lands: records the request.
  void SyncToUserLayout();
  int GetSyncToUserLayoutCalls() const { return m_iSyncToUserLayoutCalls; }
  // What the last layout sequence found and did.
  struct LayoutSequenceRecord {
    int existed = 0;
    int loaded = 0;
    LONG copyStatus = 0;       // TB2FileCopy's version status of the user layout
    LONG migrationStatus = 0;  // the migration's version status
    BOOL migrated = FALSE;     // the migration changed the layout
    BOOL iconsApplied = FALSE; // the icons of every tool were applied
    BOOL relocalized = FALSE;
    BOOL saved = FALSE;        // the layout was saved
  };
  const LayoutSequenceRecord& GetLayoutSequenceRecord() const { return m_layoutSequence; }
  // The client area leaves the placement of its children to the bar, which lays out itself and the view.
  QWidget* CreateWidgetForCreate(QWidget* parentWidget) override;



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

  LayoutSequenceRecord m_layoutSequence;
  int m_iSyncToUserLayoutCalls = 0;
  // The frame's INI access object while nobody gave it another.
  CIniFileHandle m_layoutIniFileHandle;



  // --- State: project, application and user layouts ---



  // --- State: band events and menus ---



  // --- State: message dispatch ---



  // --- State: start-up paths and displays ---



  // --- State: view history, auto-zoom, notice dialogs ---



  // --- State: login, logout and automatic logout ---


};
