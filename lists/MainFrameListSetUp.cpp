// CMainFrame: making a list view usable. The set-up that runs each time the alarm list (either template),
// the event list, the blocking list, the user activity log or a custom display becomes current; the icon of
// the change-presentation button that shows the update mode; and the list preconfigurations: their names
// for the menus, opening one (switching to its view first when needed) and saving the current one, each
// change reported to the base system. A failing control call is traced and the remaining steps run.

#include "frame/MainFrame.h"

#include "lists/TracedControlCall.h"

#include "app/CorvaneApp.h"
#include "services/ListCommDriver.h"
#include "platform/com/OleDispatchException.h"
#include "platform/com/SafeArray.h"
#include "platform/trace/Trace.h"

namespace {

// The set-ups look this tool up by its id and read its check mark; the toolbars are frozen again
// only when the tool exists and is checked.
constexpr LONG kLockToolbarsTool = 33100;
// Both strings serve two receivers: the communication driver when names are read, and the controls
// when a preconfiguration is opened. A changed spelling would have to suit both.
constexpr const char16_t* kApplicationScope = u"APPLICATION";
constexpr const char16_t* kUserScope = u"USER";


// The names in column 0 of a two-dimensional array of variants, one per row, appended in row order.
void AppendNames(const COleVariant& answer, std::vector<CString>& names) {
  // The type is compared exactly, so an empty variant, an array of plain strings or a
  // one-dimensional array adds nothing and leaves the vector as it was.
  if (answer.vt != (VT_ARRAY | VT_VARIANT) || answer.parray == nullptr || SafeArrayGetDim(answer.parray) != 2) return;
  // Upper bounds of a SAFEARRAY are inclusive, hence the <= in the loop: bounds 0 and 2 give three
  // rows, while an empty array reports an upper bound below the lower one and gives none.
  LONG lower = 0, upper = -1;
  if (FAILED(SafeArrayGetLBound(answer.parray, 1, &lower)) || FAILED(SafeArrayGetUBound(answer.parray, 1, &upper))) {
    return;
  }
  // The column read is the lowest of the second dimension, whatever number that has. If the bound
  // can't be read, 0 stays in force.
  LONG column = 0;
  SafeArrayGetLBound(answer.parray, 2, &column);
  for (LONG row = lower; row <= upper; ++row) {
    const LONG index[2] = {row, column};
    COleVariant element;
    // A row that can't be read, or can't be turned into text, is skipped. The names can therefore
    // be fewer than the rows, and a position in the vector is no row number.
    if (FAILED(SafeArrayGetElement(answer.parray, index, &element))) continue;
    if (element.vt != VT_BSTR && FAILED(VariantChangeType(&element, &element, 0, VT_BSTR))) continue;
    names.emplace_back(element.bstrVal);
  }
}

}  // namespace

// What sets one list view's set-up and preconfigurations apart.
struct CMainFrame::ListSetUp {
  const char16_t* name;     // "AlarmListTemp1", ... (traces)
  // Compared with the application's current view to tell whether a switch is needed, and used to
  // pick the branch in the set-up. The table rows below use 1, 2, 3 and 6.
  int viewKind;
  // Both alarm templates have view kind 1, so this number is what tells them apart. With -1 the
  // template is left out of the comparison.
  int variant;              // 1000 / 1001 for the alarm templates, else -1
  int infoFieldsOption;     // rows of the display options
  int headersOption;
  void (CtoolInitializations::*toolbarIssues)();
  void (CtoolInitializations::*menuItems)();
  // The set-up tests this pointer alone and then calls modeButton as well, so a row must fill both
  // or leave both null.
  void (CtoolInitializations::*modeItems)();  // null: the list has no update mode
  void (CtoolInitializations::*modeButton)();
  void (CMainFrame::*authorizations)(BOOL);
  // A FALSE result ends the opening of a preconfiguration before the view is switched or the
  // control is called.
  BOOL (CMainFrame::*parentCheck)();
};

namespace {

using ListSetUp = CMainFrame::ListSetUp;
using T = CtoolInitializations;

// The values follow the order of the fields in ListSetUp. A field inserted in the middle of the
// struct shifts the meaning of the numbers in all five rows without the compiler having to object.
const ListSetUp kAlarm1 = {u"AlarmListTemp1", 1, 1000, 1, 0, &T::InitAlarmListTemp1ToolbarIssues,
                           &T::InitAlarmListTemp1MenuItems, &T::InitAlarmListTemp1UpdatingFrozenMIs,
                           &T::InitAlarmListTemp1UpdateFrozenToolbarBtn, &CMainFrame::SetAlarmListTemp1Authorizations,
                           &CMainFrame::CheckAlarmsControlParent};
const ListSetUp kAlarm2 = {u"AlarmListTemp2", 1, 1001, 3, 2, &T::InitAlarmListTemp2ToolbarIssues,
                           &T::InitAlarmListTemp2MenuItems, &T::InitAlarmListTemp2UpdatingFrozenMIs,
                           &T::InitAlarmListTemp2UpdateFrozenToolbarBtn, &CMainFrame::SetAlarmListTemp2Authorizations,
                           &CMainFrame::CheckAlarmsControlParent};
const ListSetUp kEvent = {u"EventList", 2, -1, 5, 4, &T::InitEventListToolbarIssues, &T::InitEventListMenuItems,
                          &T::InitEventListUpdatingFrozenMIs, &T::InitEventListUpdateFrozenToolbarBtn,
                          &CMainFrame::SetEventListAuthorizations, &CMainFrame::CheckEventsControlParent};
// The two null pointers make the set-up leave out the update mode steps for this list, as for the
// user activity log.
const ListSetUp kBlocking = {u"BlockingList", 3, -1, 7, 6, &T::InitBlockingListToolbarIssues,
                             &T::InitBlockingListMenuItems, nullptr, nullptr,
                             &CMainFrame::SetBlockingListAuthorizations, &CMainFrame::CheckBlockingsControlParent};
const ListSetUp kUal = {u"UalList", 6, -1, 9, 8, &T::InitUalListToolbarIssues, &T::InitUalListMenuItems, nullptr,
                        nullptr, &CMainFrame::SetUalListAuthorizations, &CMainFrame::CheckUalControlParent};

}  // namespace

// ---- the set-up ----

BOOL CMainFrame::RunListSetUp(const ListSetUp& list, BOOL bCheckCommandsPossible, BOOL bApplyMenuAccess,
                              BOOL bRelockToolbars, BOOL bSkipInfoFieldsUpdate, BOOL bResetPreconfiguration) {
  // The steps run in full before the result is decided. FALSE comes back only when the command
  // check was asked for and refused, so it doesn't mean that the list was left half set up.
  TRACE(u"CMainFrame::Init%sSpecificIssues(%d, %d, %d, %d, %d)\n", CString(list.name), bCheckCommandsPossible,
        bApplyMenuAccess, bRelockToolbars, bSkipInfoFieldsUpdate, bResetPreconfiguration);
  CtoolInitializations& t = m_toolInitializations;
  t.InitListsToolbars();
  if (list.modeItems) {
    (t.*list.modeItems)();
    (t.*list.modeButton)();
  }
  (t.*list.toolbarIssues)();
  (t.*list.menuItems)();
  // Read once, so that the mode, the authorizations, the menu access and the info fields of one
  // run all work from the same login state.
  const BOOL loggedIn = IsUserLoggedIn();
  switch (list.viewKind) {
    case 1:
      // Without a logged-in user an alarm template goes through its own frozen mode helper. With a
      // user logged in this branch does nothing.
      if (!loggedIn) {
        if (list.variant == 1000) OnAlarmlisttemplate1FrozenmodeHelper(FALSE);
        else OnAlarmlisttemplate2FrozenmodeHelper(FALSE);
      }
      break;
    case 2:
      // The -1 makes the helper read the mode from the updating menu item instead of being told
      // it, so the button follows the item's present state.
      if (!loggedIn) EventListUpdatingFrozenHelper(-1);
      break;
    case 3:
      // The filter is reset only on request and only for a logged-in user. The alarm and event
      // wrappers pass FALSE for this request, and their branches don't look at it.
      if (loggedIn && bResetPreconfiguration) OnBlockinglistResetFilterHelper(FALSE, FALSE, FALSE, FALSE);
      break;
    case 6:
      if (loggedIn && bResetPreconfiguration) OnUallistResetFilterHelper(FALSE, FALSE, FALSE, FALSE);
      break;
    default: break;
  }
  // The two rows are separate per list: alarm template 1 uses 1 and 0, template 2 uses 3 and 2,
  // and so on up to 9 and 8 for the user activity log.
  SetUpDisplayOption(list.infoFieldsOption);
  SetUpDisplayOption(list.headersOption);
  (this->*list.authorizations)(loggedIn);
  UpdateToolbarsAccessibility(list.viewKind, list.variant);
  CActBarTool lock(GetToolById(kLockToolbarsTool));
  // The tool may be absent, so it is tested for emptiness before its check mark is read.
  if (bRelockToolbars && !lock.IsEmpty() && lock.GetChecked()) m_actbarUtils.FreezeToolbars(TRUE);
  if (bApplyMenuAccess && loggedIn) GetAuthGroupHandle().SetMenuAccessItemsByAuthLevel(101);
  m_actbarUtils.CreateMenuToolbarItems();
  // From here the view switch counts as finished, also when the command check at the end returns
  // FALSE.
  m_viewSwitchInProgress = FALSE;
  if (!bSkipInfoFieldsUpdate) UpdateViewInfoFields(2, loggedIn, -1, list.viewKind, list.variant);
  m_gesturesHandler.m_singleFingerPanWanted = TRUE;
  // The guard runs only when the caller asks for it; otherwise it isn't called at all and the
  // result is TRUE.
  if (bCheckCommandsPossible && !CanExecuteListCommandHelper()) return FALSE;
  return TRUE;
}

// This wrapper and the four after it only choose the table row. The alarm and event lists have no
// say over resetting the preconfiguration; the blocking list and the user activity log pass the
// caller's wish on.
BOOL CMainFrame::InitAlarmListTemp1SpecificIssues(BOOL check, BOOL menuAccess, BOOL relock, BOOL skipInfo) {
  return RunListSetUp(kAlarm1, check, menuAccess, relock, skipInfo, FALSE);
}
BOOL CMainFrame::InitAlarmListTemp2SpecificIssues(BOOL check, BOOL menuAccess, BOOL relock, BOOL skipInfo) {
  return RunListSetUp(kAlarm2, check, menuAccess, relock, skipInfo, FALSE);
}
BOOL CMainFrame::InitEventListSpecificIssues(BOOL check, BOOL menuAccess, BOOL relock, BOOL skipInfo) {
  return RunListSetUp(kEvent, check, menuAccess, relock, skipInfo, FALSE);
}
BOOL CMainFrame::InitBlockingListSpecificIssues(BOOL check, BOOL menuAccess, BOOL relock, BOOL skipInfo,
                                                BOOL resetPreconfiguration) {
  return RunListSetUp(kBlocking, check, menuAccess, relock, skipInfo, resetPreconfiguration);
}
BOOL CMainFrame::InitUalListSpecificIssues(BOOL check, BOOL menuAccess, BOOL relock, BOOL skipInfo,
                                           BOOL resetPreconfiguration) {
  return RunListSetUp(kUal, check, menuAccess, relock, skipInfo, resetPreconfiguration);
}

// A custom display has no row in the tables above, so it takes only the steps that suit any view:
// authorizations, toolbar access, the toolbar lock and menu access. The result is TRUE in every
// case.
BOOL CMainFrame::InitCustomDisplaySpecificIssues(int viewKind, BOOL, BOOL bApplyMenuAccess, BOOL bRelockToolbars) {
  TRACE(u"CMainFrame::InitCustomDisplaySpecificIssues(%d)\n", viewKind);
  const BOOL loggedIn = IsUserLoggedIn();
  SetCustomDisplayAuthorizations(loggedIn);
  // The -1 says that there is no alarm template, as in the rows of the lists without one.
  UpdateToolbarsAccessibility(viewKind, -1);
  CActBarTool lock(GetToolById(kLockToolbarsTool));
  if (bRelockToolbars && !lock.IsEmpty() && lock.GetChecked()) m_actbarUtils.FreezeToolbars(TRUE);
  if (bApplyMenuAccess && loggedIn) GetAuthGroupHandle().SetMenuAccessItemsByAuthLevel(101);
  m_gesturesHandler.m_singleFingerPanWanted = TRUE;
  m_viewSwitchInProgress = FALSE;
  return TRUE;
}

// ---- the change-presentation button's icon ----

void CMainFrame::RunUpdatingFrozenIcon(int list, int mode) {
  // Pointers to members keep one routine for three lists: the row names which cached tools and
  // which init methods of m_toolInitializations to use.
  struct Icon {
    const char16_t* name;
    CActBarTool CtoolInitializations::*updating;
    CActBarTool CtoolInitializations::*frozen;
    CActBarTool CtoolInitializations::*button;
    void (CtoolInitializations::*items)();
    void (CtoolInitializations::*initButton)();
  };
  // The row number is the list argument of the function, so the order must stay in step with the
  // 0, 1 and 2 passed by the three helpers below.
  static const Icon kIcons[3] = {
      {u"AlarmListTemp1", &T::m_miAL1Updating, &T::m_miAL1Frozen, &T::m_tbAL1UpdateFrozen,
       &T::InitAlarmListTemp1UpdatingFrozenMIs, &T::InitAlarmListTemp1UpdateFrozenToolbarBtn},
      {u"AlarmListTemp2", &T::m_miAL2Updating, &T::m_miAL2Frozen, &T::m_tbAL2UpdateFrozen,
       &T::InitAlarmListTemp2UpdatingFrozenMIs, &T::InitAlarmListTemp2UpdateFrozenToolbarBtn},
      {u"EventList", &T::m_miELUpdating, &T::m_miELFrozen, &T::m_tbELUpdateFrozen, &T::InitEventListUpdatingFrozenMIs,
       &T::InitEventListUpdateFrozenToolbarBtn},
  };
  const Icon& icon = kIcons[list];
  TRACE(u"CMainFrame::%sUpdatingFrozenHelper(%d)\n", CString(icon.name), mode);
  CtoolInitializations& t = m_toolInitializations;
  (t.*icon.items)();
  (t.*icon.initButton)();
  CActBarTool& updatingItem = t.*icon.updating;
  CActBarTool& frozenItem = t.*icon.frozen;
  CActBarTool& button = t.*icon.button;
  // Mode 1 means updating and -1 means that the menu item decides. Any other value, such as 0,
  // counts as frozen.
  BOOL updating = mode == 1;
  if (mode == -1) {
    // With an empty updating item the answer is frozen, since neither its check mark nor its
    // selected mode can be asked for.
    updating = !updatingItem.IsEmpty() && (updatingItem.GetChecked() || GetSelectedToolMode(updatingItem));
  }
  CCorvaneApp* app = App();
  // Only alarm template 1 also takes the control out of presentation mode. This comes before the
  // icon is chosen, so it happens even when a missing tool ends the function early.
  if (list == 0 && !updating && app && app->m_alarmListCtl.GetSafeHwnd()) {
    lists::TracedControlCall(u"CMainFrame::AlarmListTemp1UpdatingFrozenHelper", [&] { app->m_alarmListCtl.SetPresentationMode(FALSE); });
  }
  // With the product's icons or a new layout the button shows the mode a click switches to, with an icon the
  // user chose in an old layout the mode in force; template 2 shows the frozen item's pictures while updating.
  auto productIcon = [this](CActBarTool& item) { return !item.IsEmpty() && GetIconToolInfo(item) == u"PROD_ICON"; };
  CActBarTool* source = nullptr;
  if (updating) {
    // Example for an old layout: alarm template 1 is updating and its frozen item has an icon of
    // the user's own, so the updating item's pictures are used. With PROD_ICON on the frozen item,
    // or for template 2, the frozen item's are.
    source = (list == 1 || m_newLayoutType || productIcon(frozenItem)) ? &frozenItem : &updatingItem;
  } else {
    source = (m_newLayoutType || productIcon(updatingItem)) ? &updatingItem : &frozenItem;
  }
  if (source->IsEmpty() || button.IsEmpty()) return;
  // The layout is worked out again only when the copying reports success and the bar has a window.
  if (m_actbarUtils.SetIconStatesFromTool(*source, button, FALSE) && HasBarWindow()) GetActBarPtr()->RecalcLayout();
}

// The three helpers differ only in the row they pick. The mode goes through unchanged, so -1 works
// for each of them.
void CMainFrame::AlarmListTemp1UpdatingFrozenHelper(int mode) { RunUpdatingFrozenIcon(0, mode); }
void CMainFrame::AlarmListTemp2UpdatingFrozenHelper(int mode) { RunUpdatingFrozenIcon(1, mode); }
void CMainFrame::EventListUpdatingFrozenHelper(int mode) { RunUpdatingFrozenIcon(2, mode); }

// ---- preconfigurations ----

void CMainFrame::GetListPreconfs(const CString& listKind, std::vector<CString>& appNames,
                                 std::vector<CString>& userNames) {
  TRACE(u"CMainFrame::GetListPreconfs(%s)\n", listKind);
  // The names are appended and neither vector is cleared. Without a login, or with an unknown
  // kind, both keep what the caller put in.
  if (!IsUserLoggedIn()) return;
  if (listKind == u"EVENT") CheckEventsControlParent();
  else if (listKind == u"ALARM") CheckAlarmsControlParent();
  else if (listKind == u"BLOCKING") CheckBlockingsControlParent();
  else if (listKind == u"UAL") CheckUalControlParent();
  else return;
  CCorvaneApp* app = App();
  if (app == nullptr || app->m_listComm == nullptr) return;
  CListCommDriver listComm(app->m_listComm);
  // Each scope gets its own request and a fresh variant, so the names of the application can't end
  // up among those of the user when the second request fills in nothing.
  for (const char16_t* scope : {kApplicationScope, kUserScope}) {
    COleVariant answer;
    listComm.GetPreconfigurations(listKind, scope, answer);
    AppendNames(answer, CString(scope) == kApplicationScope ? appNames : userNames);
  }
}

namespace {

// The controls of the lists share their preconfiguration members' names, not a base.
template <typename Control>
void OpenInControl(Control& control, const char16_t* caller, const CString& scope, const CString& name, BOOL dialog,
                   bool resetFilter) {
  lists::TracedControlCall(caller, [&] {
    // The first condition that holds wins: the dialog, then a given scope, then the filter reset,
    // and last the search by name. A scope or name passed along with the dialog flag is not used.
    if (dialog) {
      control.OpenPreconfigurationDialog();
    } else if (!scope.IsEmpty()) {
      control.OpenPreconfiguration(scope, name);
    } else if (resetFilter) {
      // The discarded branch isn't instantiated for the other controls, so they need no matching
      // ResetFilter. The caller sets resetFilter only for view kinds 1 and 2, which have these two
      // control types.
      if constexpr (std::is_same_v<Control, CAlarmListCtl> || std::is_same_v<Control, CEventListCtl>) {
        control.ResetFilter(TRUE);
      }
    } else {
      // Without a scope the application's name comes first; when the control then holds no name it was not
      // found there, and the user's is tried.
      control.OpenPreconfiguration(kApplicationScope, name);
      CString currentScope, currentName;
      // The control is asked what it holds now, because the outcome of the opening is judged by
      // the name it reports and not by a return value.
      control.GetDisplayArguments(&currentScope, &currentName);
      if (currentName.IsEmpty()) control.OpenPreconfiguration(kUserScope, name);
    }
  });
}

}  // namespace

// The table row and the control arrive separately, as both alarm templates share one control. The
// wrappers below keep the pairs right.
template <typename Control>
void CMainFrame::RunPreconfOpening(const ListSetUp& list, Control& control, const CString& scope, const CString& name,
                                   BOOL saveViewConfig, BOOL updateTitle, BOOL report, BOOL infoField, BOOL dialog) {
  // Built from the row's name, for example CMainFrame::AlarmListTemp1PreconfOpening, and used for
  // both the trace here and the traced control call.
  const CString caller = CString(u"CMainFrame::") + list.name + u"PreconfOpening";
  TRACE(u"%s(%s, %s, %d, %d, %d, %d, %d)\n", caller, scope, name, saveViewConfig, updateTitle, report, infoField,
        dialog);
  CCorvaneApp* app = App();
  if (!IsUserLoggedIn() || app == nullptr || !control.GetSafeHwnd()) return;
  if (!(this->*list.parentCheck)()) return;
  // With template 2 on screen (1001) and template 1 asked for (1000), the view kind 1 matches but
  // the template doesn't, so the view is switched first. For the event list the kind alone
  // decides.
  const bool current =
      app->m_currentView == list.viewKind && (list.variant == -1 || app->m_alarmListTemplate == list.variant);
  if (!current) {
    // The caller's wish about saving the view configuration goes into the switch too, so it
    // matters there even when report is FALSE.
    const SwitchOptions options = {1, saveViewConfig, 1, 0, 0, 1, 0, 0, 1};
    switch (list.viewKind) {
      case 1:
        if (list.variant == 1000) OnRalarmlistAlarmlisttemplate1Impl(options);
        else OnRalarmlistAlarmlisttemplate2Impl(options);
        break;
      case 2: OnReportsEventlistImpl(options); break;
      case 3: OnReportsBlockinglistImpl(options); break;
      case 6: OnReportsUallistImpl(options); break;
      default: break;
    }
  }
  // An empty name asks the alarm and event lists for a filter reset, provided no scope is given.
  // For the other lists an empty name is handed to the control as it stands.
  const bool resetFilter = name.IsEmpty() && (list.viewKind == 1 || list.viewKind == 2);
  OpenInControl(control, caller, scope, name, dialog, resetFilter);
  // The flag for the view configuration needs report as well: with saveViewConfig TRUE and report
  // FALSE it arrives as FALSE.
  app->DisplayChanged(-1, -1, report, updateTitle, infoField, report, saveViewConfig && report, CString());
}

// The application is tested here as well as in the template, because the reference to its control
// has to be formed before the template can run.
void CMainFrame::AlarmListTemp1PreconfOpening(const CString& scope, const CString& name, BOOL save, BOOL title,
                                              BOOL report, BOOL info, BOOL dialog) {
  if (CCorvaneApp* app = App()) RunPreconfOpening(kAlarm1, app->m_alarmListCtl, scope, name, save, title, report, info, dialog);
}
void CMainFrame::AlarmListTemp2PreconfOpening(const CString& scope, const CString& name, BOOL save, BOOL title,
                                              BOOL report, BOOL info, BOOL dialog) {
  if (CCorvaneApp* app = App()) RunPreconfOpening(kAlarm2, app->m_alarmListCtl, scope, name, save, title, report, info, dialog);
}
void CMainFrame::EventListPreconfOpening(const CString& scope, const CString& name, BOOL save, BOOL title, BOOL report,
                                         BOOL info, BOOL dialog) {
  if (CCorvaneApp* app = App()) RunPreconfOpening(kEvent, app->m_eventListCtl, scope, name, save, title, report, info, dialog);
}
void CMainFrame::BlockingListPreconfOpening(const CString& scope, const CString& name, BOOL save, BOOL title,
                                            BOOL report, BOOL info, BOOL dialog) {
  if (CCorvaneApp* app = App()) {
    RunPreconfOpening(kBlocking, app->m_blockingListCtl, scope, name, save, title, report, info, dialog);
  }
}
void CMainFrame::UalListPreconfOpening(const CString& scope, const CString& name, BOOL save, BOOL title, BOOL report,
                                       BOOL info, BOOL dialog) {
  if (CCorvaneApp* app = App()) RunPreconfOpening(kUal, app->m_ualListCtl, scope, name, save, title, report, info, dialog);
}

template <typename Control>
void CMainFrame::RunPreconfSaving(const char16_t* caller, Control& control) {
  TRACE(u"%s()\n", CString(caller));
  // Saving passes no scope or name: the control saves what it holds. When the guard refuses or the
  // control has no window, nothing is reported either.
  if (!CanExecuteListCommandHelper() || !control.GetSafeHwnd()) return;
  lists::TracedControlCall(caller, [&] { control.SavePreconfiguration(); });
  // The pointer isn't tested again, since each caller took the control from a non-null application
  // just before.
  App()->DisplayChanged(-1, -1, TRUE, TRUE, TRUE, TRUE, TRUE, CString());
}

// One handler serves both alarm templates, because they show their lists in the same control.
void CMainFrame::SaveAlarmListPreconf() {
  if (CCorvaneApp* app = App()) RunPreconfSaving(u"CMainFrame::SaveAlarmListPreconf", app->m_alarmListCtl);
}
void CMainFrame::SaveEventListPreconf() {
  if (CCorvaneApp* app = App()) RunPreconfSaving(u"CMainFrame::SaveEventListPreconf", app->m_eventListCtl);
}
void CMainFrame::SaveBlockingListPreconf() {
  if (CCorvaneApp* app = App()) RunPreconfSaving(u"CMainFrame::SaveBlockingListPreconf", app->m_blockingListCtl);
}
void CMainFrame::SaveUalListPreconf() {
  if (CCorvaneApp* app = App()) RunPreconfSaving(u"CMainFrame::SaveUalListPreconf", app->m_ualListCtl);
}
