#pragma once
// CMainFrame: the single main window of the workplace. Its layout-handling base carries the bar and the
// objects that work on the frame's behalf; its member functions live in files named after their area, each
// in the folder of its subsystem. User-interface thread only.

#include "layout/LayoutHandling.h"
#include "layout/LocalizeModel.h"
#include "platform/ui/FrameWnd.h"

#include <functional>

class CLocalizeDlg;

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

  // Brings the user's bar in step with the project and application layouts and carries the user's own bands
  // over; saves the layout when either changed it and applies the captions of the user's items again when
  // that, or a language other than the one the layout was localized to, asks for it. `report` gets what
  // changed, in lines for the user (empty when nothing did). TRUE when the project or application layout
  // changed the user's bar.
  BOOL SyncToUserLayout(CString& report);

  // The Localize dialogs of the user's items, opened from the customization popup: names (and for custom
  // commands tooltips) per language and a definition of the user's own; only what changed is stored, and the
  // bar and frame show the new texts. A null tool does nothing.
  void LocalizeCustCmd(LPDISPATCH tool);
  void LocalizeCustToolbar(LPDISPATCH tool);
  void LocalizeCustomNote(LPDISPATCH tool);
  // The list display of the active view.
  void LocalizeList();
  // With a tool of the application pictures toolbar, the display file named like the tool in the
  // application's picture folder (a tool name that is no plain file name is refused with a message); without
  // a tool, the display shown.
  void LocalizePicture(LPDISPATCH tool);
  // Runs the Localize dialog of the handlers above; DoModal unless a test puts its own in.
  std::function<INT_PTR(CLocalizeDlg&)> m_runLocalizeDialog;

  // Stand-ins until the information fields of the views land: the title of the display shown, and of the
  // current list view, each returned and kept in m_sInfoFieldText.
  CString ShowTheFileNameInInfoField(BOOL localized, BOOL showIt);
  CString ShowTheListNameInInfoField(int viewKind, int variant, BOOL showIt);
  // Stand-ins until the view history and the picture toolbar's commands land: they record their calls.
  BOOL UpdateViewArrInfo(const CString& title, const CString& displayName);
  void RefreshApplicationPicturesToolbar();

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

 public:
  // What the stand-ins above were last given (tests look at them).
  CString m_sInfoFieldText;
  CString m_sViewArrTitle;
  CString m_sViewArrDisplay;
  int m_iPicturesToolbarRefreshes = 0;
  // Whether list views enter the view history (stand-in for the view history's setting).
  BOOL m_bListViewsInHistory = TRUE;

 private:
  // Saves the user's layout after a synchronisation changed it.
  void SaveLayoutAfterSync();
  // Runs the Localize dialog with the bar's font; FALSE unless it ended with OK.
  BOOL RunLocalizeDialog(const LocalizeInput& input, LocalizeResult& result);
  // A LocalizeInput with every language, the current one and the given rights; the rest is the caller's.
  LocalizeInput NewLocalizeInput(BOOL readOnly);
  // TRUE when the logged-in user may not change localizations ("GENERAL" below 1, or no answer).
  BOOL LacksGeneralRight();

  // --- State: band events and menus ---



  // --- State: message dispatch ---



  // --- State: start-up paths and displays ---



  // --- State: view history, auto-zoom, notice dialogs ---



  // --- State: login, logout and automatic logout ---


};
