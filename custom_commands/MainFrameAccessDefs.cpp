// CMainFrame: the access definitions of single bar items that the customization popup reaches (the Authorize
// dialog, its removal, and the required level of the display an item stands for).
//
// Every handler that writes or removes a definition checks the authorizing right itself: the messages can
// arrive from any bar tool that carries one of the popup's ids, not only from the popup that offers them by
// the user's rights. A level that names none of the levels is refused, never stored.

#include "frame/MainFrame.h"

#include "services/CommunicationDriver.h"
#include "controls/ActBarBand.h"
#include "controls/ActBarTool.h"
#include "custom_commands/dialogs/Authorize.h"
#include "foundation/CommonUtils.h"
#include "foundation/FileSysUtils.h"
#include "platform/com/SafeArray.h"
#include "platform/trace/Trace.h"
#include "protocol/CommandIds.h"
#include "services/AppServices.h"

namespace {

// Shows, writes and removes the access definitions of the tool being customized, in two separate
// sets. The definition of the bar item itself goes through m_authGroupHandle; the level of the
// display or list it stands for goes through m_processDisplayDefs or m_listDisplayDefs. Each
// message handler fetches the tool anew from m_custCmdManager and returns 1 whatever the outcome,
// so a sender can't tell a refusal from a success. Removals of the item's definition meet in
// RemoveOwnToolAccess, and both display handlers let DisplayOfAccessTool choose the store and the
// names to use.
constexpr UINT kLostForOthers = 1029;
constexpr UINT kLost = 1027;
constexpr UINT kDisplayLostForOthers = 1028;
constexpr UINT kRemovedForChange = 1031;
constexpr int kUserToolCategory = 2;
constexpr const char16_t* kAuthLevelKey = u"AuthLevel";

bool InRange(LONG id, LONG first, LONG last) { return id >= first && id <= last; }

// Both ends count, so 0 to 5 pass; -1, which stands for no level in the dialog code below, does
// not.
bool IsKnownLevel(int level) { return level >= 0 && level <= 5; }

// The authorization groups the base system knows, in its order; empty when it cannot tell.
std::vector<CString> AuthorizationGroups() {
  std::vector<CString> groups;
  CAppServices* app = GetAppServices();
  if (!app || !app->GetCommunicationObject()) return groups;
  COleVariant answer;
  if (FAILED(CCommunicationDriver(app->GetCommunicationObject()).GetAuthorizationGroups(answer))) return groups;
  // An answer that is a single value instead of an array counts as no answer.
  if (!(answer.vt & VT_ARRAY) || !answer.parray) return groups;
  LONG lower = 0;
  // Preset below the lower bound, so that the loop makes no pass when the bounds can't be read.
  LONG upper = -1;
  SafeArrayGetLBound(answer.parray, 1, &lower);
  SafeArrayGetUBound(answer.parray, 1, &upper);
  // The mask takes the array flag off and leaves the element type. Strings may come directly or
  // wrapped in variants; elements of another type add nothing.
  const VARTYPE type = answer.vt & VT_TYPEMASK;
  for (LONG i = lower; i <= upper; ++i) {
    if (type == VT_BSTR) {
      BSTR text = nullptr;
      if (FAILED(SafeArrayGetElement(answer.parray, &i, &text))) continue;
      groups.emplace_back(text);
      // SafeArrayGetElement hands out a copy of the string that the caller owns, so it has to be
      // freed here on each pass.
      SysFreeString(text);
    } else if (type == VT_VARIANT) {
      // Declared inside the loop so that each element is read into an empty variant and its copy
      // is released at the end of the pass.
      COleVariant element;
      if (FAILED(SafeArrayGetElement(answer.parray, &i, static_cast<VARIANT*>(&element)))) continue;
      if (element.vt == VT_BSTR) groups.emplace_back(element.bstrVal);
    }
  }
  return groups;
}

}  // namespace

// --- The item's own definition ---

int CMainFrame::ToolAccessCategory(CActBarTool& tool) {
  // Writing and deleting the item's definition both take their category from here, which keeps the
  // two calls in step. File system items derive it from their text, user tools have a fixed one,
  // and other ids get 0.
  const LONG id = tool.GetLongProperty19();
  if (InRange(id, cmd::kFirstFileSystemItem, cmd::kLastFileSystemItem)) return GetFSMENUIdentifierType(tool.GetText());
  if (InRange(id, cmd::kFirstUserTool, cmd::kLastUserTool)) return kUserToolCategory;
  return 0;
}

// Fills the dialog with the definition now in force, runs it and stores the choice only after OK,
// with the right to authorize, a level chosen and a group or level that differs from the one
// shown. A nonzero lParam forces viewing even for a user who has the right.
LRESULT CMainFrame::CustCmdConfigMenuAccessGroupLevel(WPARAM, LPARAM lParam) {
  TRACE(u"CMainFrame::CustCmdConfigMenuAccessGroupLevel(...)\n");
  CActBarTool tool(m_custCmdManager.GetCustomizeTool());
  if (tool.IsEmpty()) return 1;
  m_settingCustInfo.bSpecChanged = 1;
  // Without the authorizing right the dialog only shows the definition.
  const BOOL viewOnly = lParam != 0 || !m_authGroupHandle.CanEnableAuthorizing();

  CAuthorize dialog(nullptr);
  TakeOverBarLook(dialog);
  dialog.m_groups = AuthorizationGroups();
  BOOL allowed = FALSE;
  BOOL rangeRecognised = FALSE;
  BOOL ownDefinition = FALSE;
  CString group;
  int requiredLevel = -1;
  int currentLevel = -1;
  m_authGroupHandle.CheckCanEnableTool(&tool, allowed, group, requiredLevel, currentLevel, rangeRecognised,
                                       ownDefinition);
  dialog.m_currentGroup = group;
  // A required level of -1 means none is defined; the dialog then gets an empty text instead of a
  // level name.
  dialog.m_currentLevel = requiredLevel == -1 ? CString() : CCommonUtils::GetAuthLevelText(requiredLevel);
  dialog.m_viewOnly = viewOnly;
  dialog.m_ownDefinition = ownDefinition;
  // When m_runAuthorizeDialog is set it runs in place of the modal dialog, and its answer is read
  // in the same way.
  const INT_PTR answer = m_runAuthorizeDialog ? m_runAuthorizeDialog(dialog) : dialog.DoModal();

  if (answer == CAuthorize::kRemove) {
    // The zeros select the variant of the removal that asks the user before it deletes.
    if (!viewOnly) CustCmdRemoveMenuAccessGroupLevel(0, 0);
    return 1;
  }
  if (answer != IDOK || viewOnly || dialog.m_chosenLevel.IsEmpty()) return 1;
  if (dialog.m_chosenLevel == dialog.m_currentLevel && dialog.m_chosenGroup == dialog.m_currentGroup) return 1;
  // The dialog deals in level texts but the definition takes a number, so the text is converted
  // back and passed on as digits, for example "3".
  const int level = CCommonUtils::GetAuthLevelFromText(dialog.m_chosenLevel);
  if (!IsKnownLevel(level)) {
    TRACE(u"CMainFrame::CustCmdConfigMenuAccessGroupLevel(...), unknown level refused: %s\n", dialog.m_chosenLevel);
    return 1;
  }
  CString levelText;
  levelText.Format(u"%d", level);
  m_authGroupHandle.SetAppSpecificMenuItemAccess(&tool, dialog.m_chosenGroup, levelText, ToolAccessCategory(tool));
  return 1;
}

// Mode 0 with inform 0 asks first, and anything but Yes keeps the definition. Mode 0 with another
// inform value only tells the user, and mode 1 deletes without a message. The result is FALSE for
// a missing right, no tool, another mode or a declined question; otherwise it is what the delete
// call reported.
BOOL CMainFrame::RemoveOwnToolAccess(int mode, int inform, BOOL markChanged) {
  if (!m_authGroupHandle.CanEnableAuthorizing()) return FALSE;
  CActBarTool tool(m_custCmdManager.GetCustomizeTool());
  if (tool.IsEmpty()) return FALSE;
  if (mode != 0 && mode != 1) return FALSE;
  if (mode == 0 && inform == 0) {
    // The wording assumes that other users lose the definition too; only a user tool can get the
    // milder question.
    UINT question = kLostForOthers;
    if (InRange(tool.GetLongProperty19(), cmd::kFirstUserTool, cmd::kLastUserTool)) {
      // Only a band of the user's own that is shared at project or application level reaches other users.
      int inChild = 0;
      CActBarBand band(FindBandOfTool(tool, inChild, GetActBarPtr()));
      question = kLost;
      if (!band.IsEmpty() && !m_actbarUtils.GetBandCustomCreatedName(band).IsEmpty()) {
        const int level = GetStoredVisibility(band, FALSE);
        // A user tool in a custom band with stored level 1 or 2 keeps the warning about others;
        // with level 0, or in a band without a custom name, it gets kLost.
        if (level == 1 || level == 2) question = kLostForOthers;
      }
    }
    if (DoMessageBoxId(question, MB_YESNO | MB_ICONEXCLAMATION) != IDYES) return FALSE;
  } else if (mode == 0) {
    DoMessageBoxId(kRemovedForChange, MB_OK | MB_ICONINFORMATION);
  }
  const BOOL removed =
      m_authGroupHandle.DeleteAppSpecificMenuItemAccess(tool.GetLongProperty19(), tool.GetName(), ToolAccessCategory(tool));
  if (removed && markChanged) m_settingCustInfo.bSpecChanged = 1;
  return removed;
}

LRESULT CMainFrame::CustCmdRemoveMenuAccessGroupLevel(WPARAM wParam, LPARAM lParam) {
  TRACE(u"CMainFrame::CustCmdRemoveMenuAccessGroupLevel(...)\n");
  RemoveOwnToolAccess(static_cast<int>(wParam), static_cast<int>(lParam), TRUE);
  return 1;
}

// Uses mode 0 whatever wParam holds and leaves bSpecChanged as it was, unlike
// CustCmdRemoveMenuAccessGroupLevel.
LRESULT CMainFrame::CustCmdRemoveMenuAccess(WPARAM, LPARAM lParam) {
  TRACE(u"CMainFrame::CustCmdRemoveMenuAccess(...)\n");
  RemoveOwnToolAccess(0, static_cast<int>(lParam), FALSE);
  return 1;
}

// Touches no definition, so no right is checked; it only marks the customization as changed.
LRESULT CMainFrame::CustCmdConfigureMenuAccess(WPARAM, LPARAM) {
  TRACE(u"CMainFrame::CustCmdConfigureMenuAccess(...)\n");
  CActBarTool tool(m_custCmdManager.GetCustomizeTool());
  if (!tool.IsEmpty()) m_settingCustInfo.bSpecChanged = 1;
  return 1;
}

// --- The display an item stands for ---

CMainFrame::AccessDisplay CMainFrame::DisplayOfAccessTool(CActBarTool& tool) {
  AccessDisplay target;
  const LONG id = tool.GetLongProperty19();
  // Called for its effect on m_barToolIdRanges, not for its result: the branches below read the
  // flags it sets for this id. The first flag that is set decides.
  IsBarToolIdInCustomRange(id);
  const BarToolIdRanges& r = m_barToolIdRanges;
  if (r.viewInfoOnDisplay) {
    target.kind = AccessDisplay::kProcessDisplay;
  } else if (r.pictureTool) {
    target.kind = AccessDisplay::kProcessDisplay;
    target.display = m_commonUtils.DoThePictInstStuff(tool.GetName(), TRUE);
  } else if (r.viewInfoOnList) {
    target.kind = AccessDisplay::kShownList;
  } else if (r.fileSystemItem) {
    target.display = tool.GetText();
    if (!target.display.IsEmpty()) {
      CString resolved, name;
      // A shortcut is replaced by the file it points to, so the level belongs to the display and
      // not to the link. If nothing is resolved, the tool's text stays.
      CFileSysUtils().ResolveShortcut(target.display, resolved, name);
      if (!resolved.IsEmpty()) target.display = resolved;
    }
    target.kind = AccessDisplay::kProcessDisplay;
  } else if (r.userTool) {
    int processDisplay = 0;
    // A user tool whose command opens no display has no target, so neither a level nor a removal
    // is worked out for it.
    if (!m_custCmdManager.CheckCustToolDisplayDefined(processDisplay)) return target;
    CString type, file, window, light, name, arguments;
    m_custCmdManager.GetDisplayNameAndAdditionalInfo(CString(), type, file, window, light, name, arguments, FALSE);
    if (processDisplay) {
      int position = -1;
      // Only the characters before the reported position stay in the name.
      if (CAppServices::CheckVOrSDSuffixesFound(file, position)) file = file.Left(position);
      target.kind = AccessDisplay::kProcessDisplay;
      target.display = file;
    } else {
      // A list is identified by its type with the file as arguments, while a process display needs
      // the file alone.
      target.kind = AccessDisplay::kApplicationList;
      target.display = type;
      target.arguments = file;
    }
  } else {
    struct Preconfiguration {
      LONG first, last;
      const char16_t* macro;
      bool user;
    };
    // Both ends of a range belong to it and no two ranges overlap, so the order of the rows
    // doesn't matter. Id 43100 gives an application list and 43850 a user list, both with TRENDS;
    // 44000 lies in no row and leaves the target as it was.
    static constexpr Preconfiguration kPreconfigurations[] = {
        {43000, 43799, u"TRENDS", false},       {43800, 43999, u"TRENDS", true},
        {48000, 48799, u"ALARMLIST", false},    {49000, 49799, u"ALARMLIST", false},
        {48800, 48999, u"ALARMLIST", true},     {49800, 49999, u"ALARMLIST", true},
        {50000, 50799, u"BLOCKINGLIST", false}, {50800, 50999, u"BLOCKINGLIST", true},
        {51000, 51799, u"EVENTLIST", false},    {51800, 51999, u"EVENTLIST", true},
        {52000, 52299, u"UALLIST", false},      {52300, 52499, u"UALLIST", true},
        {52500, 52799, u"REPORTS", false},      {52800, 52999, u"REPORTS", true},
    };
    for (const Preconfiguration& p : kPreconfigurations) {
      if (!InRange(id, p.first, p.last)) continue;
      target.kind = p.user ? AccessDisplay::kUserList : AccessDisplay::kApplicationList;
      target.display = p.macro;
      target.arguments = tool.GetText();
      break;
    }
  }
  return target;
}

LRESULT CMainFrame::CustCmdConfigurePgListViewAccess(WPARAM wParam, LPARAM) {
  TRACE(u"CMainFrame::CustCmdConfigurePgListViewAccess(...)\n");
  if (!m_authGroupHandle.CanEnableAuthorizing()) return 1;
  CActBarTool tool(m_custCmdManager.GetCustomizeTool());
  if (tool.IsEmpty()) return 1;
  m_settingCustInfo.bSpecChanged = 1;
  // The message carries the level itself in wParam: 3 is stored as the text "3", 6 is refused
  // before any store is reached.
  const long level = static_cast<long>(wParam);
  if (!IsKnownLevel(static_cast<int>(level))) {
    TRACE(u"CMainFrame::CustCmdConfigurePgListViewAccess(...), unknown level refused: %ld\n", level);
    return 1;
  }
  CString levelText;
  levelText.Format(u"%ld", level);
  const AccessDisplay target = DisplayOfAccessTool(tool);
  switch (target.kind) {
    case AccessDisplay::kProcessDisplay:
      m_processDisplayDefs.SetAppSpecificPgDisplayAuthLevel(levelText, target.display);
      break;
    case AccessDisplay::kShownList:
      // Works on the list now shown, so no display name or arguments are passed.
      m_listDisplayDefs.SaveCurrentListDisplayAuthLevel(levelText);
      break;
    case AccessDisplay::kApplicationList:
      m_listDisplayDefs.SaveAppSpecificListDisplayAuthLevel(CString(), levelText, target.display, target.arguments, -1);
      break;
    case AccessDisplay::kUserList:
      m_listDisplayDefs.SaveUserSpecificListDisplayAuthLevel(CString(), levelText, target.display, target.arguments, -1);
      break;
    case AccessDisplay::kNone:
      break;
  }
  return 1;
}

LRESULT CMainFrame::CustCmdRemovePgListViewAccess(WPARAM, LPARAM) {
  TRACE(u"CMainFrame::CustCmdRemovePgListViewAccess(...)\n");
  if (!m_authGroupHandle.CanEnableAuthorizing()) return 1;
  CActBarTool tool(m_custCmdManager.GetCustomizeTool());
  if (tool.IsEmpty()) return 1;
  if (DoMessageBoxId(kDisplayLostForOthers, MB_YESNO | MB_ICONEXCLAMATION) != IDYES) return 1;
  // The same lookup as for writing, so a removal addresses the store and names that the write
  // used.
  const AccessDisplay target = DisplayOfAccessTool(tool);
  switch (target.kind) {
    case AccessDisplay::kProcessDisplay:
      m_processDisplayDefs.DeleteAppSpecificPgDisplaySection(target.display, FALSE);
      break;
    case AccessDisplay::kShownList:
      // The list cases name the one key to delete, so other settings of the list are not
      // addressed.
      m_listDisplayDefs.DeleteCurrentListDisplayKey(kAuthLevelKey);
      break;
    case AccessDisplay::kApplicationList:
      m_listDisplayDefs.DeleteAppSpecificListDisplayKey(target.display, target.arguments, kAuthLevelKey, FALSE, -1);
      break;
    case AccessDisplay::kUserList:
      m_listDisplayDefs.DeleteUserSpecificListDisplayKey(target.display, target.arguments, kAuthLevelKey, -1);
      break;
    case AccessDisplay::kNone:
      break;
  }
  return 1;
}
