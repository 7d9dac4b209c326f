// CMainFrame: every user command on the alarm, event, blocking and user-activity-log lists. Almost every
// command is one call on the list's control by DISPID behind the list-command guard; the commands own the
// guard, the choice of control, member and argument, and the bar tools that show the update mode and the
// two display options. A control call that fails is traced under the handler's name and the handler goes
// on with its remaining steps; an acknowledgement the control could not make is also told to the user.

#include "frame/MainFrame.h"

#include "lists/TracedControlCall.h"

#include "app/CorvaneApp.h"
#include "commandbar/BarProps.h"
#include "platform/com/OleDispatchException.h"
#include "platform/trace/Trace.h"
#include "protocol/BarIds.h"

namespace {

// Turns each list command into a constant row and runs the rows through one dispatcher, so the
// handlers themselves hold no logic. RunListCommandRow sends update-mode and display-option rows
// to their own routines, and runs the others after the guard and a check for the control's window.
// The tables kUpdateModeLists and kDisplayOptions tie a list to its control member, its bar tools
// and its remembered value, and rows refer to them by index. An update-mode command only asks the
// control for the other mode, while RunUpdateModeRoutine brings the tools in line with a given
// mode.
enum class ListKind { Alarm, Event, Blocking, Ual };
// The kind selects the branch in RunListCommandRow; PresMode, Yes, No and Toggle are handled there
// before the guard, the rest after it.
enum class CommandKind { Plain, Acknowledge, Filters, ResetFilter, EmptyPreconf, PresMode, Yes, No, Toggle, Selective };

// The tools that show and switch the update mode of a list that has one.
constexpr LONG kSelectiveBlockingItem = 32877;
// The button only mirrors the state: both selective-blocking handlers read the mark of the item
// and set the button to match.
constexpr LONG kSelectiveBlockingButton = 62211;
constexpr DISPID kBlockingSetActive = 31;
// "Could not acknowledge alarm.", as the alarm row tells it.
constexpr UINT kCouldNotAcknowledgeText = 188;

}  // namespace

// One command as data. Which table extra indexes depends on kind: kUpdateModeLists for PresMode,
// kDisplayOptions for Yes, No and Toggle; the other kinds do not read it.
struct CMainFrame::ListCommandRow {
  const char16_t* name;  // the handler's qualified name (trace)
  ListKind list;
  CommandKind kind;
  DISPID dispid;
  int extra;  // the update-mode list or the display-option row
};

namespace {

using ListCommandRow = CMainFrame::ListCommandRow;

#define CORVANE_LIST_COMMAND_ROW(handler, list, kind, dispid, extra, id1, twin1, id2, twin2) \
  const ListCommandRow kRow##handler = {u"CMainFrame::" #handler, ListKind::list, CommandKind::kind, dispid, extra};
// Expands the shared command list into one constant per handler, such as
// kRowOnBlockinglistSelectiveblocking, whose name text is
// "CMainFrame::OnBlockinglistSelectiveblocking". The ids and twins are not used here, but the
// macro must accept them because the list passes nine arguments.
CORVANE_LIST_COMMANDS(CORVANE_LIST_COMMAND_ROW)
#undef CORVANE_LIST_COMMAND_ROW

// A display option: its tools, the frame's remembered value, and how the control takes it.
enum class OptionCall { BoolMethod, LongMethod, BoolPropertyPut };
// Everything that differs between the options is kept here, so that setup and command can share
// one routine each. The remembered value is a pointer to member, resolved against the frame's
// settings at the time of use.
struct DisplayOption {
  ListKind list;
  DISPID dispid;
  OptionCall call;
  LONG toggle;
  LONG yes;  // 0: the list has no Yes/No pair
  LONG no;
  CFrameSettings::FoundInt CFrameSettings::*remembered;
};

// Rows are addressed by position, from 0 to 9, so a row inserted in the middle shifts the meaning
// of each later index. The two alarm templates share one control and its members 11 and 12, and
// differ in their tools and remembered values.
const DisplayOption kDisplayOptions[] = {
    {ListKind::Alarm, 11, OptionCall::BoolMethod, 32700, 32701, 32702, &CFrameSettings::m_ALT1ShowHeaders},
    {ListKind::Alarm, 12, OptionCall::BoolMethod, 32855, 32897, 32898, &CFrameSettings::m_ALT1ShowInfoFields},
    {ListKind::Alarm, 11, OptionCall::BoolMethod, 32703, 32704, 32705, &CFrameSettings::m_ALT2ShowHeaders},
    {ListKind::Alarm, 12, OptionCall::BoolMethod, 32871, 32875, 32876, &CFrameSettings::m_ALT2ShowInfoFields},
    {ListKind::Event, 9, OptionCall::LongMethod, 32706, 32707, 32708, &CFrameSettings::m_ELShowHeaders},
    {ListKind::Event, 18, OptionCall::BoolPropertyPut, 32838, 32839, 32840, &CFrameSettings::m_ELShowInfoFields},
    {ListKind::Blocking, 10, OptionCall::LongMethod, 32709, 32710, 32711, &CFrameSettings::m_BLShowHeaders},
    {ListKind::Blocking, 11, OptionCall::LongMethod, 32890, 32891, 32892, &CFrameSettings::m_BLShowInfoFields},
    {ListKind::Ual, 6, OptionCall::LongMethod, 7563, 0, 0, &CFrameSettings::m_UALShowHeaders},
    {ListKind::Ual, 7, OptionCall::LongMethod, 7560, 0, 0, &CFrameSettings::m_UALShowInfoFields},
};

// The lists with an update mode: control member, the mode tools in the tool cache and their look-ups.
struct UpdateModeList {
  const char16_t* name;
  ListKind list;
  DISPID dispid;
  // The tools are pointers to members of the tool cache; initItems and initButton have to run
  // before they are used.
  CActBarTool CtoolInitializations::*updating;
  CActBarTool CtoolInitializations::*frozen;
  CActBarTool CtoolInitializations::*button;
  void (CtoolInitializations::*initItems)();
  void (CtoolInitializations::*initButton)();
  // Called with 1 for updating and 0 for frozen.
  void (CMainFrame::*iconRoutine)(int);
};

// The position is the list index: 0 and 1 are the alarm templates, 2 is the event list. The six
// helpers further down pass these numbers literally, so the order must stay.
const UpdateModeList kUpdateModeLists[] = {
    {u"Alarmlisttemplate1", ListKind::Alarm, 16, &CtoolInitializations::m_miAL1Updating,
     &CtoolInitializations::m_miAL1Frozen, &CtoolInitializations::m_tbAL1UpdateFrozen,
     &CtoolInitializations::InitAlarmListTemp1UpdatingFrozenMIs,
     &CtoolInitializations::InitAlarmListTemp1UpdateFrozenToolbarBtn,
     &CMainFrame::AlarmListTemp1UpdatingFrozenHelper},
    {u"Alarmlisttemplate2", ListKind::Alarm, 16, &CtoolInitializations::m_miAL2Updating,
     &CtoolInitializations::m_miAL2Frozen, &CtoolInitializations::m_tbAL2UpdateFrozen,
     &CtoolInitializations::InitAlarmListTemp2UpdatingFrozenMIs,
     &CtoolInitializations::InitAlarmListTemp2UpdateFrozenToolbarBtn,
     &CMainFrame::AlarmListTemp2UpdatingFrozenHelper},
    {u"Eventlist", ListKind::Event, 15, &CtoolInitializations::m_miELUpdating, &CtoolInitializations::m_miELFrozen,
     &CtoolInitializations::m_tbELUpdateFrozen, &CtoolInitializations::InitEventListUpdatingFrozenMIs,
     &CtoolInitializations::InitEventListUpdateFrozenToolbarBtn, &CMainFrame::EventListUpdatingFrozenHelper},
};

// The returned pointer refers to a member of the application object and must not be deleted by the
// caller.
COleControlWnd* ControlOf(CCorvaneApp& app, ListKind list) {
  switch (list) {
    case ListKind::Alarm: return &app.m_alarmListCtl;
    case ListKind::Event: return &app.m_eventListCtl;
    case ListKind::Blocking: return &app.m_blockingListCtl;
    case ListKind::Ual: return &app.m_ualListCtl;
  }
  return nullptr;
}


// A null tool counts as unchecked.
BOOL Checked(LPDISPATCH tool) { return tool ? barprops::GetBool(tool, barprops::kToolChecked) : FALSE; }

}  // namespace

// ---- the guard ----

BOOL CMainFrame::CanExecuteListCommandHelper() {
  CCorvaneApp* app = App();
  if (app == nullptr) return FALSE;
  BOOL canExecute = FALSE;
  // Permission needs both a successful call and a flag set to true; a failed check refuses the
  // command whatever the flag holds.
  return SUCCEEDED(app->CheckCanExecuteListCommand(canExecute)) && canExecute;
}

// ---- one command ----

void CMainFrame::RunListCommandRow(const ListCommandRow& row) {
  TRACE(u"%s()\n", CString(row.name));
  // These four kinds leave before the guard below. RunDisplayOptionCommand applies the guard
  // itself, and RunUpdateModeCommand runs without one.
  switch (row.kind) {
    case CommandKind::PresMode: RunUpdateModeCommand(row.extra, row.name); return;
    case CommandKind::Yes: RunDisplayOptionCommand(row.extra, 1, row.name); return;
    case CommandKind::No: RunDisplayOptionCommand(row.extra, 0, row.name); return;
    case CommandKind::Toggle: RunDisplayOptionCommand(row.extra, -1, row.name); return;
    default: break;
  }
  if (!CanExecuteListCommandHelper()) return;
  CCorvaneApp* app = App();
  COleControlWnd* control = app ? ControlOf(*app, row.list) : nullptr;
  // The control may exist as an object before its window does, and commands are sent only once
  // there is a window.
  if (control == nullptr || !control->GetSafeHwnd()) return;
  switch (row.kind) {
    case CommandKind::Plain:
      lists::TracedControlCall(row.name, [&] { control->InvokeHelper(row.dispid, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr); });
      return;
    case CommandKind::Acknowledge:
      // The alarms stay waiting: the operator is told, not left to think them acknowledged.
      if (!lists::TracedControlCall(
              row.name, [&] { control->InvokeHelper(row.dispid, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr); })) {
        DoMessageBoxId(kCouldNotAcknowledgeText, MB_ICONERROR);
      }
      return;
    case CommandKind::Filters:
      lists::TracedControlCall(row.name, [&] { control->InvokeHelper(row.dispid, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr); });
      // The result of the call above is not tested, so the display change is announced after a
      // failed call too.
      app->DisplayChanged(-1, -1, TRUE, TRUE, TRUE, TRUE, TRUE, CString());
      return;
    case CommandKind::ResetFilter: {
      // InvokeHelper expects one type byte per argument, ended by a zero.
      static const BYTE params[] = {VT_BOOL, 0};
      lists::TracedControlCall(row.name, [&] { control->InvokeHelper(row.dispid, DISPATCH_METHOD, VT_EMPTY, nullptr, params, TRUE); });
      app->DisplayChanged(-1, -1, FALSE, TRUE, TRUE, FALSE, TRUE, CString());
      return;
    }
    case CommandKind::EmptyPreconf:
      // These resets go through the preconfiguration routines with empty arguments and do not use
      // the row's DISPID.
      if (row.list == ListKind::Blocking) BlockingListPreconfOpening({}, {}, TRUE, TRUE, TRUE, TRUE, FALSE);
      else UalListPreconfOpening({}, {}, TRUE, TRUE, TRUE, TRUE, FALSE);
      return;
    case CommandKind::Selective: {
      CActBarTool item(GetToolById(kSelectiveBlockingItem));
      if (item.IsEmpty()) return;
      // The item's mark is the only record of the state used here, so the new value is its
      // opposite: a checked item sends 0, an unchecked one sends 1.
      const BOOL state = !Checked(item);
      static const BYTE params[] = {VT_I4, 0};
      lists::TracedControlCall(row.name, [&] {
        control->InvokeHelper(row.dispid, DISPATCH_METHOD, VT_EMPTY, nullptr, params, static_cast<LONG>(state));
      });
      // Item and button are set together, whether or not the control call succeeded, so that the
      // next toggle starts from the state shown.
      m_actbarUtils.CheckActbarItem(kSelectiveBlockingItem, state);
      m_actbarUtils.CheckActbarItem(kSelectiveBlockingButton, state);
      return;
    }
    default: return;
  }
}

#define CORVANE_DEFINE_LIST_COMMAND(handler, list, kind, dispid, extra, id1, twin1, id2, twin2) \
  void CMainFrame::handler() { RunListCommandRow(kRow##handler); }
// The same list now defines the handlers, each passing its own constant row. Both expansions must
// keep the same parameter order as the list.
CORVANE_LIST_COMMANDS(CORVANE_DEFINE_LIST_COMMAND)
#undef CORVANE_DEFINE_LIST_COMMAND

// ---- update mode ----

void CMainFrame::RunUpdateModeCommand(int list, const char16_t* caller) {
  // The index is not checked, so it must be 0 to 2.
  const UpdateModeList& mode = kUpdateModeLists[list];
  (m_toolInitializations.*mode.initItems)();
  (m_toolInitializations.*mode.initButton)();
  // A reference to the cached tool, taken after the look-ups above.
  CActBarTool& updatingItem = m_toolInitializations.*mode.updating;
  BOOL updating = FALSE;
  if (!updatingItem.IsEmpty()) {
    try {
      // Either a check mark or the tool's selected mode counts as updating. If reading fails,
      // frozen is assumed and the control is asked to update.
      updating = Checked(updatingItem) || GetSelectedToolMode(updatingItem);
    } catch (const COleException&) {
      updating = FALSE;
    }
  }
  // No guard: the control answers with its new mode, and only then the tools follow.
  CCorvaneApp* app = App();
  COleControlWnd* control = app ? ControlOf(*app, mode.list) : nullptr;
  // This path tests for the control's dispatch interface, not for its window as the other commands
  // do.
  if (control == nullptr || control->GetControlDispatch() == nullptr) return;
  static const BYTE params[] = {VT_BOOL, 0};
  // The opposite of the present mode is requested: updating sends FALSE, frozen sends TRUE. The
  // tools are not touched here; that is the work of RunUpdateModeRoutine.
  lists::TracedControlCall(caller, [&] {
    control->InvokeHelper(mode.dispid, DISPATCH_METHOD, VT_EMPTY, nullptr, params, updating ? FALSE : TRUE);
  });
}

// Makes items, icon and layout agree with the given mode without calling the control. FALSE is
// returned only when the guard refuses; a failing tool is traced and the result is still TRUE.
BOOL CMainFrame::RunUpdateModeRoutine(int list, BOOL updating, BOOL checkGuard) {
  const UpdateModeList& mode = kUpdateModeLists[list];
  // Index 0 with updating set and checkGuard 1 is traced as
  // CMainFrame::OnAlarmlisttemplate1UpdatingmodeHelper(1).
  TRACE(u"CMainFrame::On%s%sHelper(%d)\n", CString(mode.name), CString(updating ? u"Updatingmode" : u"Frozenmode"),
        checkGuard);
  if (checkGuard && !CanExecuteListCommandHelper()) return FALSE;
  (m_toolInitializations.*mode.initItems)();
  (m_toolInitializations.*mode.initButton)();
  CActBarTool& updatingItem = m_toolInitializations.*mode.updating;
  CActBarTool& frozenItem = m_toolInitializations.*mode.frozen;
  // The item of the mode in force is disabled: the user can only choose the other one.
  CActBarTool& choosable = updating ? frozenItem : updatingItem;
  // Both names are references, so enabling and disabling act on the cached tools themselves.
  CActBarTool& inForce = updating ? updatingItem : frozenItem;
  try {
    if (!choosable.IsEmpty() && !choosable.GetEnabled()) m_actbarUtils.EnableActbarItem(choosable, TRUE, FALSE);
    // Disabled whatever the cached item says: a walk over the bands' rights may have enabled the menu's copy
    // behind it, and the bar carries the state to every copy only when it is set.
    if (!inForce.IsEmpty()) inForce.SetEnabled(FALSE);
    (this->*mode.iconRoutine)(updating ? 1 : 0);
    // The two items always get opposite modes. The updating item's mode is what
    // RunUpdateModeCommand and GetDisplayModeState read back later.
    if (!updatingItem.IsEmpty()) SetSelectedToolMode(updatingItem, updating);
    if (!frozenItem.IsEmpty()) SetSelectedToolMode(frozenItem, !updating);
    for (CActBarTool* item : {&updatingItem, &frozenItem}) {
      // A leftover mark on the updating item would make RunUpdateModeCommand take a frozen list
      // for an updating one and ask for frozen again.
      if (!item->IsEmpty() && Checked(*item)) barprops::SetBool(*item, barprops::kToolChecked, FALSE);
    }
  } catch (const COleException&) {
    TRACE(u"CMainFrame::On%sHelper, a mode tool FAILED\n", CString(mode.name));
  }
  if (HasBarWindow()) GetActBarPtr()->RecalcLayout();
  return TRUE;
}

// The first argument is the position in kUpdateModeLists and the second the mode to show; the
// template number is one higher than the index.
BOOL CMainFrame::OnAlarmlisttemplate1FrozenmodeHelper(BOOL checkGuard) { return RunUpdateModeRoutine(0, FALSE, checkGuard); }
BOOL CMainFrame::OnAlarmlisttemplate1UpdatingmodeHelper(BOOL checkGuard) { return RunUpdateModeRoutine(0, TRUE, checkGuard); }
BOOL CMainFrame::OnAlarmlisttemplate2FrozenmodeHelper(BOOL checkGuard) { return RunUpdateModeRoutine(1, FALSE, checkGuard); }
BOOL CMainFrame::OnAlarmlisttemplate2UpdatingmodeHelper(BOOL checkGuard) { return RunUpdateModeRoutine(1, TRUE, checkGuard); }
BOOL CMainFrame::OnEventlistFrozenmodeHelper(BOOL checkGuard) { return RunUpdateModeRoutine(2, FALSE, checkGuard); }
BOOL CMainFrame::OnEventlistUpdatingmodeHelper(BOOL checkGuard) { return RunUpdateModeRoutine(2, TRUE, checkGuard); }

// ---- display options ----

namespace {

// The control's call of a display option: show (TRUE or 1) or hide (FALSE or 0).
void CallDisplayOption(const DisplayOption& o, COleControlWnd& control, BOOL value, const char16_t* caller) {
  lists::TracedControlCall(caller, [&] {
    switch (o.call) {
      case OptionCall::BoolMethod: {
        static const BYTE params[] = {VT_BOOL, 0};
        control.InvokeHelper(o.dispid, DISPATCH_METHOD, VT_EMPTY, nullptr, params, value);
        break;
      }
      case OptionCall::LongMethod: {
        static const BYTE params[] = {VT_I4, 0};
        // The long methods get exactly 1 or 0, whatever nonzero value stands for show.
        control.InvokeHelper(o.dispid, DISPATCH_METHOD, VT_EMPTY, nullptr, params, static_cast<LONG>(value ? 1 : 0));
        break;
      }
      // This option is a property of the control, so it is put and not called; the event list's
      // info fields use it.
      case OptionCall::BoolPropertyPut: control.SetProperty(o.dispid, VT_BOOL, value); break;
    }
  });
}

}  // namespace

// Brings tools and control to one value without asking the guard. A remembered value decides;
// otherwise the marks already on the tools do, and with no tool at all the option is hidden.
void CMainFrame::SetUpDisplayOption(int option) {
  const DisplayOption& o = kDisplayOptions[option];
  const CFrameSettings::FoundInt& remembered = this->*o.remembered;
  CActBarTool toggle(GetToolById(o.toggle));
  CActBarTool yes, no;
  if (o.yes != 0) {
    yes.AttachDispatch(GetToolById(o.yes));
    no.AttachDispatch(GetToolById(o.no));
  }
  // Yes and No count only when both are found; with one missing, the single toggle is used.
  const bool pair = !yes.IsEmpty() && !no.IsEmpty();
  BOOL show = FALSE;
  try {
    if (remembered.found) {
      // The remembered value rules and the tools follow it.
      show = remembered.value != 0 ? TRUE : FALSE;
      if (pair) {
        if ((Checked(yes) != 0) != show) barprops::SetBool(yes, barprops::kToolChecked, show);
        // The No item must show the opposite, so it is wrong when it equals show. With show 1 and
        // No checked, 1 equals 1 and the mark is cleared.
        if ((Checked(no) != 0) == show) barprops::SetBool(no, barprops::kToolChecked, !show);
      } else if (!toggle.IsEmpty() && (Checked(toggle) != 0) != show) {
        barprops::SetBool(toggle, barprops::kToolChecked, show);
      }
    } else if (pair) {
      // Without a remembered value the Yes item alone decides; the mark on No is not read.
      show = Checked(yes) ? TRUE : FALSE;
    } else if (!toggle.IsEmpty()) {
      show = Checked(toggle) ? TRUE : FALSE;
    }
  } catch (const COleException&) {
    TRACE(u"CMainFrame::SetUpDisplayOption, a display-option tool FAILED\n");
  }
  CCorvaneApp* app = App();
  COleControlWnd* control = app ? ControlOf(*app, o.list) : nullptr;
  // The control is called even after a tool failed, with the value settled up to that point.
  if (control != nullptr && control->GetSafeHwnd()) CallDisplayOption(o, *control, show, u"CMainFrame::SetUpDisplayOption");
}

// A show of 1 or 0 comes from the Yes or No item, and -1 means the opposite of the toggle's
// present mark.
void CMainFrame::RunDisplayOptionCommand(int option, int show, const char16_t* caller) {
  const DisplayOption& o = kDisplayOptions[option];
  if (!CanExecuteListCommandHelper()) return;
  CCorvaneApp* app = App();
  COleControlWnd* control = app ? ControlOf(*app, o.list) : nullptr;
  const bool window = control != nullptr && control->GetSafeHwnd() != nullptr;
  // The remembered value and the control change together; without a window neither is touched.
  auto apply = [&](BOOL value) {
    if (!window) return;
    (this->*o.remembered).value = value;
    CallDisplayOption(o, *control, value, caller);
  };
  try {
    if (show == -1) {
      CActBarTool toggle(GetToolById(o.toggle));
      if (toggle.IsEmpty()) return;
      // A toggle that opens a sub-band leaves the option to the Yes and No items there.
      if (!barprops::Text(toggle, barctl::kToolSubBand).IsEmpty()) return;
      // The state is read once and used for both steps: a checked toggle sends hide to the control
      // and then loses its mark.
      const BOOL on = Checked(toggle);
      apply(!on);
      barprops::SetBool(toggle, barprops::kToolChecked, !on);
    } else {
      // The user-activity-log rows have 0 for both ids, so Yes and No do nothing for them.
      if (o.yes == 0) return;
      CActBarTool yes(GetToolById(o.yes));
      CActBarTool no(GetToolById(o.no));
      if (yes.IsEmpty() || no.IsEmpty()) return;
      CActBarTool& chosen = show ? yes : no;
      CActBarTool& other = show ? no : yes;
      // Choosing the item already in force does nothing, so the control gets no repeated call.
      if (Checked(chosen)) return;
      apply(show ? TRUE : FALSE);
      barprops::SetBool(chosen, barprops::kToolChecked, TRUE);
      // The pair acts like radio buttons: the chosen item is marked first, then the other one
      // cleared if needed.
      if (Checked(other)) barprops::SetBool(other, barprops::kToolChecked, FALSE);
    }
  } catch (const COleException&) {
    TRACE(u"%s, a display-option tool FAILED\n", CString(caller));
  }
  if (HasBarWindow()) GetActBarPtr()->RecalcLayout();
}

// ---- selective blocking and the resets to the empty preconfiguration ----

void CMainFrame::OnBlockinglistSetSelectiveblocking() {
  TRACE(u"CMainFrame::OnBlockinglistSetSelectiveblocking()\n");
  if (!CanExecuteListCommandHelper()) return;
  CCorvaneApp* app = App();
  if (app == nullptr || !app->m_blockingListCtl.GetSafeHwnd()) return;
  CBlockingListCtl& control = app->m_blockingListCtl;
  CActBarTool item(GetToolById(kSelectiveBlockingItem));
  if (!item.IsEmpty()) {
    // The mark is passed on as it stands, unlike in the Selective command, which inverts it first.
    const BOOL state = Checked(item);
    static const BYTE params[] = {VT_I4, 0};
    lists::TracedControlCall(u"CMainFrame::OnBlockinglistSetSelectiveblocking", [&] {
      // The DISPID comes from the command's row, so both handlers reach the same member of the
      // control.
      control.InvokeHelper(kRowOnBlockinglistSelectiveblocking.dispid, DISPATCH_METHOD, VT_EMPTY, nullptr, params,
                           static_cast<LONG>(state));
    });
    m_actbarUtils.CheckActbarItem(kSelectiveBlockingButton, state);
  }
  static const BYTE params[] = {VT_BOOL, 0};
  lists::TracedControlCall(u"CMainFrame::OnBlockinglistSetSelectiveblocking", [&] {
    // Sent last, after the selective state, and also when the item is missing and that state could
    // not be sent.
    control.InvokeHelper(kBlockingSetActive, DISPATCH_METHOD, VT_EMPTY, nullptr, params, TRUE);
  });
}

void CMainFrame::OnBlockinglistResetFilterHelper(BOOL saveViewConfig, BOOL showNameInInfoField, BOOL updateTitle,
                                                 BOOL notifyDisplayChanged) {
  TRACE(u"CMainFrame::OnBlockinglistResetFilterHelper(...)\n");
  if (!CanExecuteListCommandHelper()) return;
  CCorvaneApp* app = App();
  if (app == nullptr || !app->m_blockingListCtl.GetSafeHwnd()) return;
  // The order differs from this method's own parameters: showNameInInfoField moves from second to
  // fourth among the flags. All are BOOL, so the compiler would not notice a swap.
  BlockingListPreconfOpening({}, {}, saveViewConfig, updateTitle, notifyDisplayChanged, showNameInInfoField, FALSE);
}

// The counterpart for the user activity log, with the same guard, window check and reordering of
// the flags.
void CMainFrame::OnUallistResetFilterHelper(BOOL saveViewConfig, BOOL showNameInInfoField, BOOL updateTitle,
                                            BOOL notifyDisplayChanged) {
  TRACE(u"CMainFrame::OnUallistResetFilterHelper(...)\n");
  if (!CanExecuteListCommandHelper()) return;
  CCorvaneApp* app = App();
  if (app == nullptr || !app->m_ualListCtl.GetSafeHwnd()) return;
  UalListPreconfOpening({}, {}, saveViewConfig, updateTitle, notifyDisplayChanged, showNameInInfoField, FALSE);
}
