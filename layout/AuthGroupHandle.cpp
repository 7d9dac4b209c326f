/*
 * Decides whether the logged-in user may use a command, and keeps the menu-item definitions that
 * restrict it. CheckToolAllowedToExecute picks the kind of definition (display, list or menu item)
 * from the tool's id and has it evaluated. A required level of -1 afterwards means that no
 * definition spoke; CheckCanEnableTool then tries the hard-coded rules and last the command table.
 * The fixed feature checks skip all this and test one group at one level. Definitions live in
 * sections of the global ini file, whose names are built from tool id, name and kind, so saving,
 * reading and deleting must use the same three.
 */
#include "layout/AuthGroupHandle.h"

#include "services/AppServices.h"
#include "definitions/DefinitionAccess.h"
#include "definitions/DefinitionFile.h"
#include "definitions/ToolAuthRules.h"
#include "foundation/CommandTable.h"
#include "foundation/FileSysUtils.h"
#include "protocol/CommandIds.h"
#include "foundation/IniFileHandle.h"
#include "layout/LayoutHandling.h"
#include "platform/com/OleDispatchException.h"
#include "protocol/BarIds.h"

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

const CString kGeneral(u"GENERAL");
// Used both to build section names and to recognise them when the file is scanned. Changing it
// cuts off the definitions already stored.
const CString kMenuItemPrefix(u"MENUITEM_ACCESS__");
const char16_t kNotes[] = u"SKY_NOTEMARKER_HANDLING";
const char16_t kZoomAreas[] = u"SKY_ZOOMAREA_HANDLING";
const char16_t kMenuCustomize[] = u"SKY_MENU_CUSTOMIZE";
const char16_t kToolbarCustomize[] = u"SKY_TOOLBAR_CUSTOMIZE";
constexpr int kTrendsView = 4;
constexpr int kProcessDisplayView = 0;
constexpr int kDisableAction = 101;

// Tool-id ranges of list preconfigurations, in the order they are tested.
struct PreconfigurationRange {
  // Both ends belong to the range.
  LONG first;
  LONG last;
  // Handed to the list definitions as the macro, together with the tool's text as its arguments.
  const char16_t* macro;
  BOOL application;
};
// The ranges do not overlap, so an id matches one row at most: 52650 is an application report,
// 52810 a user's report, and 52499 still belongs to UALLIST. The REPORTS rows must agree with the
// id ranges in layout/ActbarUtilsReports.cpp.
const PreconfigurationRange kPreconfigurationRanges[] = {
    {43000, 43799, u"TRENDS", TRUE},       {43800, 43999, u"TRENDS", FALSE},
    {48000, 48799, u"ALARMLIST", TRUE},    {48800, 48999, u"ALARMLIST", FALSE},
    {49000, 49799, u"ALARMLIST", TRUE},    {49800, 49999, u"ALARMLIST", FALSE},
    {50000, 50799, u"BLOCKINGLIST", TRUE}, {50800, 50999, u"BLOCKINGLIST", FALSE},
    {52000, 52299, u"UALLIST", TRUE},      {52300, 52499, u"UALLIST", FALSE},
    {51000, 51799, u"EVENTLIST", TRUE},    {51800, 51999, u"EVENTLIST", FALSE},
    {52500, 52799, u"REPORTS", TRUE},      {52800, 52999, u"REPORTS", FALSE},
};

// Returns a pointer into the static table, or null when the id is in no range; the caller then
// treats the tool as a plain menu item.
const PreconfigurationRange* FindPreconfigurationRange(LONG toolId) {
  for (const PreconfigurationRange& range : kPreconfigurationRanges) {
    if (toolId >= range.first && toolId <= range.last) return &range;
  }
  return nullptr;
}

bool InRange(LONG id, LONG first, LONG last) { return id >= first && id <= last; }

// Returns the user's current level, not the decision, which is in granted. Without application
// services the level is -1 and access is refused.
int CheckAccess(const CString& group, int level, BOOL& granted) {
  granted = FALSE;
  CAppServices* app = GetAppServices();
  return app ? app->CheckAuthorizationLevelAccess(group, level, granted) : -1;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Fixed feature checks

BOOL CAuthGroupHandle::FixedCheck(const char16_t* group, int level, CString* groupOut, int* currentOut,
                                  int* requiredOut) {
  // Group and required level are filled in before the check, so a caller can name what was needed
  // even after a refusal. Each of the three pointers may be null.
  if (groupOut) *groupOut = group;
  if (requiredOut) *requiredOut = level;
  if (currentOut) *currentOut = -1;
  BOOL granted = FALSE;
  const int current = CheckAccess(group, level, granted);
  if (currentOut) *currentOut = current;
  return granted;
}

// In the checks from here to the zoom areas, the project scope asks for level 5, the application
// scope for 2 and the user scope for 1.
BOOL CAuthGroupHandle::CanEnablePrjLayoutSetting(CString& group, int& currentLevel, int& requiredLevel) {
  return FixedCheck(u"GENERAL", 5, &group, &currentLevel, &requiredLevel);
}
BOOL CAuthGroupHandle::CanEnableAplUserLayoutSetting(CString& group, int& currentLevel, int& requiredLevel) {
  return FixedCheck(u"SKY_MANAGE_LAYOUTS", 2, &group, &currentLevel, &requiredLevel);
}
BOOL CAuthGroupHandle::CanEnablePrjProcessDisplayShortcuts(CString& group, int& currentLevel, int& requiredLevel) {
  return FixedCheck(u"GENERAL", 5, &group, &currentLevel, &requiredLevel);
}
BOOL CAuthGroupHandle::CanEnableAppProcessDisplayShortcuts(CString& group, int& currentLevel, int& requiredLevel) {
  return FixedCheck(u"GENERAL", 2, &group, &currentLevel, &requiredLevel);
}
BOOL CAuthGroupHandle::CanEnableUserProcessDisplayShortcuts(CString& group, int& currentLevel, int& requiredLevel) {
  return FixedCheck(u"GENERAL", 1, &group, &currentLevel, &requiredLevel);
}
BOOL CAuthGroupHandle::CheckCanEnablePrjCustomizeSearchPGDlg(CString& group, int& currentLevel, int& requiredLevel) {
  return FixedCheck(u"GENERAL", 5, &group, &currentLevel, &requiredLevel);
}
BOOL CAuthGroupHandle::CheckCanEnableAppCustomizeSearchPGDlg(CString& group, int& currentLevel, int& requiredLevel) {
  return FixedCheck(u"GENERAL", 2, &group, &currentLevel, &requiredLevel);
}
BOOL CAuthGroupHandle::CheckCanEnableUserCustomizeSearchPGDlg(CString& group, int& currentLevel, int& requiredLevel) {
  return FixedCheck(u"GENERAL", 1, &group, &currentLevel, &requiredLevel);
}
BOOL CAuthGroupHandle::CheckCanEnablePrjCustomizeNoteMarkerDlg(CString& group, int& currentLevel,
                                                               int& requiredLevel) {
  return FixedCheck(u"GENERAL", 5, &group, &currentLevel, &requiredLevel);
}
// From here on requiredLevel stands before currentLevel in the parameter list, the reverse of the
// checks above. Both are int references, so a mix-up compiles without complaint. The unnamed first
// parameter has no influence.
BOOL CAuthGroupHandle::CheckCanEnablePrjCustomNotes(const CString&, CString& group, int& requiredLevel,
                                                    int& currentLevel) {
  return FixedCheck(u"GENERAL", 5, &group, &currentLevel, &requiredLevel);
}
BOOL CAuthGroupHandle::CheckCanEnableAppCustomNotes(const CString&, CString& group, int& requiredLevel,
                                                    int& currentLevel) {
  // Application and user notes are judged by the note group, whereas the project check above goes
  // by GENERAL.
  return FixedCheck(kNotes, 2, &group, &currentLevel, &requiredLevel);
}
BOOL CAuthGroupHandle::CheckCanEnableUserCustomNotes(const CString&, CString& group, int& requiredLevel,
                                                     int& currentLevel) {
  return FixedCheck(kNotes, 1, &group, &currentLevel, &requiredLevel);
}
// The checks without output parameters pass null pointers and give a bare yes or no.
BOOL CAuthGroupHandle::CanEnableAppZoomAreaHandling() { return FixedCheck(kZoomAreas, 2, nullptr, nullptr, nullptr); }
BOOL CAuthGroupHandle::CanEnableUserZoomAreaHandling() { return FixedCheck(kZoomAreas, 1, nullptr, nullptr, nullptr); }
BOOL CAuthGroupHandle::CanEnableAuthorizing() { return FixedCheck(u"SKY_AUTHORIZE", 2, nullptr, nullptr, nullptr); }
BOOL CAuthGroupHandle::CanEnableCustomCommands() {
  return FixedCheck(u"SKY_CONFIG_COMMANDS", 2, nullptr, nullptr, nullptr);
}
BOOL CAuthGroupHandle::CanEnableMenuCustomize() { return FixedCheck(kMenuCustomize, 1, nullptr, nullptr, nullptr); }
BOOL CAuthGroupHandle::CanEnableToolbarCustomize() {
  return FixedCheck(kToolbarCustomize, 1, nullptr, nullptr, nullptr);
}
BOOL CAuthGroupHandle::CheckCanEnableSemiGraphicsToolSize() { return FixedCheck(u"TOOLS", 1, nullptr, nullptr, nullptr); }
BOOL CAuthGroupHandle::CheckCanEnableToolFontSize() { return FixedCheck(u"TOOLS", 1, nullptr, nullptr, nullptr); }

// ---------------------------------------------------------------------------------------------------------
// Tool decisions

BOOL CAuthGroupHandle::CheckCanEnableTool(CActBarTool* tool, BOOL& allowed, CString& group, int& requiredLevel,
                                          int& currentLevel, BOOL& rangeRecognised, BOOL& definedForTool) {
  // Returns before the outputs are set, so callers must initialise them themselves. Otherwise the
  // return value says whether a decision was reached, and allowed holds the decision.
  if (!IsUserLoggedIn()) return FALSE;
  allowed = FALSE;
  group.Empty();
  requiredLevel = currentLevel = -1;
  rangeRecognised = definedForTool = FALSE;
  if (!tool || tool->IsEmpty()) return FALSE;
  const LONG id = tool->GetLongProperty19();
  allowed = CheckToolAllowedToExecute(FALSE, id, tool->GetName(), tool->GetText(), group, requiredLevel, currentLevel,
                                      rangeRecognised);
  // A level means that a definition has decided. This is the one path that sets definedForTool;
  // the rules below decide without a definition.
  if (requiredLevel != -1) {
    definedForTool = TRUE;
    return TRUE;
  }
  // Resets group, levels and allowed before it looks for a rule, so a TRUE that merely meant "no
  // definition" does not survive from the call above.
  if (CheckHardCodedValues(id, group, requiredLevel, currentLevel, allowed)) return TRUE;
  const CommandRow* command = m_commandTable ? m_commandTable->FindCommand(static_cast<UINT>(id)) : nullptr;
  const bool ownRights = command && command->rightsGroup;
  // A command without a rights group of its own, or one not in the table, is judged by GENERAL at
  // level 0.
  group = ownRights ? CString(command->rightsGroup) : CString(kGeneral);
  requiredLevel = ownRights ? command->rightsLevel : 0;
  currentLevel = CheckAccess(group, requiredLevel, allowed);
  return TRUE;
}

BOOL CAuthGroupHandle::CheckCanEnableToolById(LONG toolId) {
  if (!m_layoutHandling) return FALSE;
  CActBarTool tool(m_layoutHandling->GetToolById(toolId));
  if (tool.IsEmpty()) return FALSE;
  BOOL allowed = FALSE, range = FALSE, defined = FALSE;
  CString group;
  int required = -1, current = -1;
  // The return value can be ignored: when nothing is decided, allowed is still FALSE.
  CheckCanEnableTool(&tool, allowed, group, required, current, range, defined);
  return allowed;
}

// Joins the picture folder and the display name with exactly one backslash where the folder lacks
// it: D:\pics and Main.v give D:\pics\Main.v. An empty result tells DisplayDecision that there is
// no display to look up.
CString CAuthGroupHandle::PictureFile(const CString& displayName) {
  if (!m_layoutHandling || displayName.IsEmpty()) return CString();
  CString folder = m_layoutHandling->GetFilePathGen().GetPicSpecFolderPath(FALSE);
  if (folder.IsEmpty()) return CString();
  if (folder.Right(1) != u"\\") folder += u'\\';
  return folder + displayName;
}

// A display's definition. A display that cannot be named has no definition: it is never judged by the
// shown display instead.
BOOL CAuthGroupHandle::DisplayDecision(BOOL definitionOnly, const CString& file, CString& group, CString& levelText,
                                       int& requiredLevel, int& currentLevel) {
  // The two modes answer different questions. With definitionOnly it is whether a definition
  // exists, so nothing found means FALSE; without it, whether the user may open the display, and
  // nothing found means TRUE.
  if (!m_layoutHandling || file.IsEmpty()) return definitionOnly ? FALSE : TRUE;
  CProcessDisplayDefs& displays = m_layoutHandling->GetProcessDisplayDefs();
  if (definitionOnly) return displays.GetAppSpecificPgDisplayAuthLevel(group, levelText, file);
  return displays.GetPgDisplayCanOpenPicture(group, currentLevel, requiredLevel, file);
}

// The two modes return different things: whether a menu-item definition exists, or whether the
// user passes it. CheckMenuItemAccess takes the current level before the required one, unlike this
// method.
BOOL CAuthGroupHandle::MenuItemDecision(BOOL definitionOnly, LONG toolId, const CString& toolName, int kind,
                                        CString& group, CString& levelText, int& requiredLevel, int& currentLevel) {
  if (definitionOnly) return GetAppSpecificMenuItemAccess(toolId, toolName, group, levelText, kind);
  return CheckMenuItemAccess(group, currentLevel, requiredLevel, toolId, toolName, kind);
}

// appDefinition chooses between the application's and the user's list definitions. With
// definitionOnly the level comes back as text alone and the caller turns it into a number; the
// view name is not needed.
BOOL CAuthGroupHandle::ListDecision(BOOL definitionOnly, BOOL appDefinition, const CString& macro,
                                    const CString& arguments, CString& group, CString& levelText, int& requiredLevel,
                                    int& currentLevel) {
  if (!m_layoutHandling) return definitionOnly ? FALSE : TRUE;
  CListDisplayDefs& lists = m_layoutHandling->GetListDisplayDefs();
  if (!definitionOnly) return lists.GetListDisplayCanOpen(group, currentLevel, requiredLevel, macro, arguments, appDefinition);
  CString viewName;
  return appDefinition ? lists.GetAppSpecificListDisplayDefs(viewName, group, levelText, macro, arguments, -1)
                       : lists.GetUserSpecificListDisplayDefs(viewName, group, levelText, macro, arguments, -1);
}

// The view-information field stands for the shown display: its definition decides, judged against the
// user's level like any display (not by its mere presence).
BOOL CAuthGroupHandle::ViewInfoDecision(BOOL definitionOnly, CString& group, CString& levelText, int& requiredLevel,
                                        int& currentLevel) {
  CAppServices* app = GetAppServices();
  if (!m_layoutHandling || !app) return definitionOnly ? FALSE : TRUE;
  if (app->m_viewKind == kProcessDisplayView) {
    // The empty name asks for the display being shown, which is why DisplayDecision must turn
    // empty names away before they get this far.
    if (!m_layoutHandling->GetProcessDisplayDefs().GetAppSpecificPgDisplayAuthLevel(group, levelText, CString())) {
      return definitionOnly ? FALSE : TRUE;
    }
    if (definitionOnly) return TRUE;
    return CDefinitionAccess::Evaluate(group, levelText, currentLevel, requiredLevel);
  }
  // For the other view kinds the list definitions are asked, with empty macro and arguments
  // because there is no command text to take them from.
  return ListDecision(definitionOnly, TRUE, CString(), CString(), group, levelText, requiredLevel, currentLevel);
}

// A custom command is judged by its own command text: the display it opens, else its own menu-item
// definition.
BOOL CAuthGroupHandle::CustomCommandDecision(BOOL definitionOnly, LONG toolId, const CString& toolName,
                                             const CString& toolText, CString& group, CString& levelText,
                                             int& requiredLevel, int& currentLevel, BOOL& rangeRecognised) {
  CString type, file, window, light, windowName, arguments;
  // Uses m_layoutHandling without a test; CheckToolAllowedToExecute has made sure of it before
  // calling.
  if (!toolText.IsEmpty()) {
    m_layoutHandling->GetCustCmdManager().GetDisplayNameAndAdditionalInfo(toolText, type, file, window, light,
                                                                          windowName, arguments, FALSE);
  }
  // Without a type the command opens no known view, so its menu-item definition decides and
  // rangeRecognised stays FALSE. The section is looked up by id and name together.
  if (type.IsEmpty()) {
    return MenuItemDecision(definitionOnly, toolId, toolName, kMenuItemNamed, group, levelText, requiredLevel,
                            currentLevel);
  }
  rangeRecognised = TRUE;
  if (type == u"PROCESS_GRAPHICS") {
    // Whatever follows the display file's suffix goes; the suffix stays, because the display's definition
    // is filed under its full file name.
    int position = -1;
    if (CAppServices::CheckVOrSDSuffixesFound(file, position)) {
      // The position is that of the dot. In "Main.v 1" it is 4, the next letter is v, and Left(4 +
      // 2) keeps "Main.v"; "Main.sd 1" has an s there and keeps 4 + 3 characters, "Main.sd".
      const int suffixLength = file.Mid(position + 1, 1).CompareNoCase(u"v") == 0 ? 2 : 3;
      file = file.Left(position + suffixLength);
    }
    // The cut has already dropped a closing quote behind the suffix, so this mostly takes off the
    // opening one, as in "Main.v" followed by arguments.
    file.Trim(u'"');
    return DisplayDecision(definitionOnly, file, group, levelText, requiredLevel, currentLevel);
  }
  // For the remaining types the type itself serves as the macro, and what was parsed as the file
  // serves as its arguments.
  return ListDecision(definitionOnly, TRUE, type, file, group, levelText, requiredLevel, currentLevel);
}

// Sends the tool to the decision that fits its id. With definitionOnly the result says whether a
// definition exists, otherwise whether the tool may run. TRUE with requiredLevel still -1 means
// that nothing restricts the tool here, not that a right was checked, so callers must look at the
// level as well.
BOOL CAuthGroupHandle::CheckToolAllowedToExecute(BOOL definitionOnly, LONG toolId, const CString& toolName,
                                                 const CString& toolText, CString& group, int& requiredLevel,
                                                 int& currentLevel, BOOL& rangeRecognised) {
  requiredLevel = currentLevel = -1;
  rangeRecognised = FALSE;
  if (!m_layoutHandling) return FALSE;
  CString levelText;
  BOOL result = FALSE;
  CtoolInitializations& cached = m_layoutHandling->m_toolInitializations;
  // Tested first, so the view-information tool is recognised even if its id lies within one of the
  // ranges below.
  if (cached.HasViewInfoTool() && cached.GetViewInfoToolId() == toolId) {
    rangeRecognised = TRUE;
    result = ViewInfoDecision(definitionOnly, group, levelText, requiredLevel, currentLevel);
  } else if (InRange(toolId, cmd::kFirstPictureTool, cmd::kLastPictureTool)) {
    rangeRecognised = TRUE;
    // For picture tools the tool's name is the display's file name.
    result = DisplayDecision(definitionOnly, PictureFile(toolName), group, levelText, requiredLevel, currentLevel);
  } else if (InRange(toolId, cmd::kFirstFileSystemItem, cmd::kLastFileSystemItem)) {
    CString target, targetName;
    CIniFileHandle* ini = m_layoutHandling->GetIniFileHandle();
    // The tool's text is taken as a shortcut. If it resolves to a target, that file's display
    // definition decides; if not, the item is judged by a menu-item definition whose kind depends
    // on the text.
    if (!toolText.IsEmpty() && ini) ini->GetFileSysUtils()->ResolveShortcut(toolText, target, targetName);
    if (!target.IsEmpty()) {
      result = DisplayDecision(definitionOnly, target, group, levelText, requiredLevel, currentLevel);
    } else {
      const int kind = m_layoutHandling->GetFSMENUIdentifierType(toolText);
      result = MenuItemDecision(definitionOnly, toolId, toolName, kind, group, levelText, requiredLevel, currentLevel);
    }
  } else if (InRange(toolId, cmd::kFirstUserTool, cmd::kLastUserTool)) {
    // Passes rangeRecognised on, because only the command text shows whether the command opens a
    // view.
    result = CustomCommandDecision(definitionOnly, toolId, toolName, toolText, group, levelText, requiredLevel,
                                   currentLevel, rangeRecognised);
  } else if (const PreconfigurationRange* range = FindPreconfigurationRange(toolId)) {
    rangeRecognised = TRUE;
    result = ListDecision(definitionOnly, range->application, range->macro, toolText, group, levelText,
                          requiredLevel, currentLevel);
  } else {
    // Any other id has a menu-item section named after the id alone.
    result = MenuItemDecision(definitionOnly, toolId, toolName, kMenuItemTool, group, levelText, requiredLevel,
                              currentLevel);
  }
  // Definition-only lookups deliver the level as text. Turning it into a number here lets callers
  // rely on requiredLevel to tell whether a level was defined.
  if (requiredLevel == -1 && !levelText.IsEmpty()) requiredLevel = CDefinitionAccess::LeadingNumber(levelText);
  return result;
}

// Returns whether a fixed rule applies to the tool; granted holds the outcome. The outputs are
// reset first, so what an earlier check left in them is lost.
BOOL CAuthGroupHandle::CheckHardCodedValues(LONG toolId, CString& group, int& requiredLevel, int& currentLevel,
                                            BOOL& granted) {
  group.Empty();
  requiredLevel = currentLevel = -1;
  granted = FALSE;
  if (!IsUserLoggedIn()) return FALSE;
  if (toolId == CToolAuthRules::kMainMenuSave) {
    CAppServices* app = GetAppServices();
    const BOOL newLayout = m_layoutHandling && m_layoutHandling->m_newLayoutType;
    // Saving has a fixed rule only with the new layout type and while trends are shown. In other
    // cases FALSE lets the caller go on to its next source.
    if (!newLayout || !app || app->m_viewKind != kTrendsView) return FALSE;
    group = u"TREND_HANDLING";
    requiredLevel = 1;
    currentLevel = CheckAccess(group, requiredLevel, granted);
    return TRUE;
  }
  if (CToolAuthRules::IsCustomizeCommand(toolId)) {
    BOOL menuGranted = FALSE, toolbarGranted = FALSE;
    const int menuLevel = CheckAccess(kMenuCustomize, CToolAuthRules::kCustomizeLevel, menuGranted);
    const int toolbarLevel = CheckAccess(kToolbarCustomize, CToolAuthRules::kCustomizeLevel, toolbarGranted);
    // Customising touches menus and toolbars, so the weaker of the two rights decides. Menu level
    // 2 and toolbar level 1 report the toolbar group with level 1; on a tie the menu group is
    // reported.
    const bool toolbarLower = toolbarLevel < menuLevel;
    group = toolbarLower ? kToolbarCustomize : kMenuCustomize;
    currentLevel = toolbarLower ? toolbarLevel : menuLevel;
    granted = toolbarLower ? toolbarGranted : menuGranted;
    requiredLevel = CToolAuthRules::kCustomizeLevel;
    return TRUE;
  }
  const CToolAuthRules::Rule* rule = CToolAuthRules::FindRule(toolId);
  if (!rule) return FALSE;
  group = rule->group;
  requiredLevel = rule->level;
  currentLevel = CheckAccess(group, requiredLevel, granted);
  return TRUE;
}

// Tries the definition, then the fixed rules. Unlike CheckCanEnableTool it does not go on to the
// command table: a tool with neither is refused.
BOOL CAuthGroupHandle::DecideByTool(CActBarTool& tool, CString& group, int& requiredLevel, int& currentLevel) {
  if (tool.IsEmpty()) return FALSE;
  BOOL range = FALSE;
  const LONG id = tool.GetLongProperty19();
  const BOOL allowed =
      CheckToolAllowedToExecute(FALSE, id, tool.GetName(), tool.GetText(), group, requiredLevel, currentLevel, range);
  if (requiredLevel != -1) return allowed;
  BOOL granted = FALSE;
  // The return value is not needed, since granted stays FALSE when no rule applies.
  CheckHardCodedValues(id, group, requiredLevel, currentLevel, granted);
  return granted;
}

// The default id counts only when the caller passes an empty tool. The tool comes by reference, so
// the one attached here is the one that gets judged.
BOOL CAuthGroupHandle::DecideByDefaultTool(CActBarTool& tool, LONG defaultToolId) {
  if (tool.IsEmpty() && m_layoutHandling) tool.AttachDispatch(m_layoutHandling->GetToolById(defaultToolId));
  CString group;
  int required = -1, current = -1;
  return DecideByTool(tool, group, required, current);
}

// These wrappers take the tool by value, so attaching a default tool changes their own copy and
// not the caller's variable.
BOOL CAuthGroupHandle::CanEnableAlarmAcking(CActBarTool tool) { return DecideByDefaultTool(tool, -1); }
BOOL CAuthGroupHandle::CanEnableToolbarCustomizeItems(CActBarTool tool) { return DecideByDefaultTool(tool, -1); }
BOOL CAuthGroupHandle::CanEnableToolsChangeMenuFont(CActBarTool tool) { return DecideByDefaultTool(tool, 33195); }
BOOL CAuthGroupHandle::CanEnableToolsReset(CActBarTool tool) { return DecideByDefaultTool(tool, 40026); }
BOOL CAuthGroupHandle::CanEnableToolsResetLocalizations(CActBarTool tool) { return DecideByDefaultTool(tool, 40023); }
BOOL CAuthGroupHandle::CanEnableToolsResetToolbarPos(CActBarTool tool) { return DecideByDefaultTool(tool, 40020); }
BOOL CAuthGroupHandle::CanEnableTrendsClearLog(CActBarTool tool) { return DecideByDefaultTool(tool, 32937); }

BOOL CAuthGroupHandle::CanEnableNoteMarkerHandling(LONG toolId, CString& group, int& requiredLevel,
                                                   int& currentLevel) {
  requiredLevel = currentLevel = -1;
  // Without a tool the general right to handle notes is checked; with an id, the rules of that
  // very tool decide.
  if (toolId == -1) return FixedCheck(kNotes, 1, &group, &currentLevel, &requiredLevel);
  if (!m_layoutHandling) return FALSE;
  CActBarTool tool(m_layoutHandling->GetToolById(toolId));
  return DecideByTool(tool, group, requiredLevel, currentLevel);
}

// Allows the command only while the sound is on and the user may acknowledge alarms. soundOn is
// reported separately, so the caller can tell a silent alarm from a missing right.
BOOL CAuthGroupHandle::CanEnableAudioAlarmAcking(CActBarTool tool, BOOL& soundOn) {
  soundOn = FALSE;
  // Must be attached here, because CanEnableAlarmAcking has no default id of its own to offer
  // beyond -1.
  if (tool.IsEmpty() && m_layoutHandling) tool.AttachDispatch(m_layoutHandling->GetToolById(35583));
  CAppServices* app = GetAppServices();
  if (!app || !IsUserLoggedIn()) return FALSE;
  LONG status = 0;
  COleVariant value;
  const HRESULT hr = app->EvaluateScript(
      u"@enable=false\n#error ignore\n@enable=(ACK_SOUND:PIU1 == 1)\n#return %enable", status, value);
  COleVariant number;
  // Converting a true Boolean variant to VT_I4 gives -1, so the test is for non-zero and not for
  // 1. If the script or the conversion fails, the sound counts as off.
  if (SUCCEEDED(hr) && SUCCEEDED(VariantChangeType(&number, &value, 0, VT_I4))) soundOn = number.lVal != 0;
  return soundOn ? CanEnableAlarmAcking(tool) : FALSE;
}

// Disables the tools whose stored definition the user does not meet. It never enables one, so a
// tool disabled here stays that way until other code turns it on again.
void CAuthGroupHandle::SetMenuAccessItemsByAuthLevel(int action) {
  if (action != kDisableAction || !m_layoutHandling) return;
  CIniFileHandle* ini = m_layoutHandling->GetIniFileHandle();
  const CString file = MenuItemFile();
  if (!ini || file.IsEmpty()) return;
  std::vector<std::pair<LONG, int>> items;
  for (const CString& section : ini->GetIniSectionNameList(file)) {
    if (section.Find(kMenuItemPrefix) < 0 || !ini->IniKeyExists(file, section, u"Toolid", FALSE)) continue;
    const CString level = ini->IniKeyExists(file, section, u"AuthLevel", FALSE)
                              ? ini->GetIniString(file, section, u"AuthLevel", TRUE) : CString();
    // A missing or empty level becomes -1, which the loop below skips; 0 could not serve as the
    // marker, as it is a level like any other.
    items.emplace_back(_wtol(ini->GetIniString(file, section, u"Toolid", TRUE)), level.IsEmpty() ? -1 : _wtoi(level));
  }
  if (!IsUserLoggedIn()) return;
  std::set<LONG> toolIds;
  // Collects the ids in use first, so definitions for tools that are not there are dropped without
  // a lookup.
  m_layoutHandling->GetActbarUtils().GetTheToolIdsHelper(toolIds, 0, 102);
  BOOL changed = FALSE;
  for (const auto& item : items) {
    if (item.second == -1 || toolIds.count(item.first) == 0) continue;
    CActBarTool tool(m_layoutHandling->FindBandToolById(item.first, -1));
    if (tool.IsEmpty()) continue;
    CString group;
    int required = -1, current = -1;
    BOOL range = FALSE;
    // Runs the full decision instead of comparing the stored level, since the tool's id may put it
    // under a display or list definition.
    const BOOL allowed = CheckToolAllowedToExecute(FALSE, item.first, tool.GetName(), tool.GetText(), group, required,
                                                   current, range);
    // Leaving tools alone that are already disabled keeps changed at FALSE when there is nothing
    // to do, and the layout is then not recalculated.
    if (allowed || !tool.GetEnabled()) continue;
    tool.InvokeHelper(DISPID_ENABLED, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_BOOL, FALSE);
    changed = TRUE;
  }
  if (changed) m_layoutHandling->GetActBarPtr()->RecalcLayout();
}

// ---------------------------------------------------------------------------------------------------------
// Menu-item access definitions

CString CAuthGroupHandle::MenuItemFile() {
  // An empty name means that there is no place for definitions; the methods that read, save or
  // delete them give up on it.
  return m_layoutHandling ? m_layoutHandling->GetFilePathGen().GetGlobalIniFileName() : CString();
}

// For tool 33195 named miFont the kinds give MENUITEM_ACCESS__33195, or
// MENUITEM_ACCESS__33195__miFont for kMenuItemNamed; kMenuItemDisplay adds another "__" and the
// name of the loaded display. The suffix is appended to, so it must come in empty; it goes back to
// the caller, who stores it as the ID.
CString CAuthGroupHandle::GenerateMenuItemSectionName(const CString& toolIdText, const CString& toolName, int kind,
                                                      CString& suffix) {
  suffix += toolIdText;
  if (kind == kMenuItemNamed || kind == kMenuItemDisplay) suffix += u"__" + toolName;
  if (kind == kMenuItemDisplay) {
    suffix += u"__";
    CAppServices* app = GetAppServices();
    if (app && !app->GetLoadedViewFile().IsEmpty()) suffix += app->ParsePDFileName(CString(), 0, 0);
  }
  return kMenuItemPrefix + suffix;
}

BOOL CAuthGroupHandle::GetAppSpecificMenuItemAccessDefs(LONG toolId, const CString& toolName, CString& id,
                                                        CString& category, CString& name, CString& subBand,
                                                        CString& controlType, CString& group, CString& level,
                                                        int kind) {
  const CString file = MenuItemFile();
  if (file.IsEmpty() || !m_layoutHandling) return FALSE;
  CString suffix;
  // Name and kind must be those used for saving, or a different section is read and the definition
  // seems not to exist.
  const CString section = GenerateMenuItemSectionName(CString::Formatted(u"%ld", toolId), toolName, kind, suffix);
  const CDefinitionFile definition(m_layoutHandling->GetIniFileHandle(), file, section);
  return definition.Read({{u"ID", &id},
                          {u"ToolCat", &category},
                          {u"ToolName", &name},
                          {u"ToolSubband", &subBand},
                          {u"ToolControlType", &controlType},
                          {u"AuthGroup", &group},
                          {u"AuthLevel", &level}}) >= 0;
}

BOOL CAuthGroupHandle::GetAppSpecificMenuItemAccess(LONG toolId, const CString& toolName, CString& group,
                                                    CString& level, int kind) {
  CString id, category, name, subBand, controlType;
  return GetAppSpecificMenuItemAccessDefs(toolId, toolName, id, category, name, subBand, controlType, group, level,
                                          kind);
}

// Without a definition the item is allowed and both levels stay as they were. The -1 set by
// CheckToolAllowedToExecute therefore survives, and its callers see that they must ask the next
// source.
BOOL CAuthGroupHandle::CheckMenuItemAccess(CString& group, int& currentLevel, int& requiredLevel, LONG toolId,
                                           const CString& toolName, int kind) {
  CString level;
  if (!GetAppSpecificMenuItemAccess(toolId, toolName, group, level, kind)) return TRUE;
  return CDefinitionAccess::Evaluate(group, level, currentLevel, requiredLevel);
}

BOOL CAuthGroupHandle::SaveAppSpecificMenuItemAccessDefs(LONG toolId, const CString& category, const CString& name,
                                                         const CString& subBand, const CString& controlType,
                                                         const CString& group, const CString& level, int kind) {
  const CString file = MenuItemFile();
  if (file.IsEmpty() || !m_layoutHandling) return FALSE;
  const CString idText = CString::Formatted(u"%ld", toolId);
  CString suffix;
  const CString section = GenerateMenuItemSectionName(idText, name, kind, suffix);
  const CDefinitionFile definition(m_layoutHandling->GetIniFileHandle(), file, section);
  // ID receives the section's suffix, which may include the name, while Toolid receives the bare
  // number. SetMenuAccessItemsByAuthLevel reads Toolid back with _wtol and skips sections that
  // lack it.
  return definition.Write({{u"ID", suffix},
                           {u"Toolid", idText},
                           {u"ToolCat", category},
                           {u"ToolName", name},
                           {u"ToolSubband", subBand},
                           {u"ToolControlType", controlType},
                           {u"AuthGroup", group},
                           {u"AuthLevel", level}},
                          TRUE);
}

// Takes category, name, sub-band and control type from the tool itself, so the caller supplies
// only the right and the kind.
BOOL CAuthGroupHandle::SetAppSpecificMenuItemAccess(CActBarTool* tool, const CString& group, const CString& level,
                                                    int kind) {
  if (!tool || tool->IsEmpty()) return FALSE;
  LONG controlType = 0;
  tool->InvokeHelper(barctl::kToolControlType, DISPATCH_PROPERTYGET, VT_I4, &controlType, nullptr);
  return SaveAppSpecificMenuItemAccessDefs(tool->GetLongProperty19(), tool->GetCategory(), tool->GetName(),
                                           tool->GetSubBand(), CString::Formatted(u"%ld", controlType), group, level,
                                           kind);
}

BOOL CAuthGroupHandle::DeleteAppSpecificMenuItemAccess(LONG toolId, const CString& toolName, int kind) {
  const CString file = MenuItemFile();
  if (file.IsEmpty() || !m_layoutHandling) return FALSE;
  CString suffix;
  const CString section = GenerateMenuItemSectionName(CString::Formatted(u"%ld", toolId), toolName, kind, suffix);
  const CDefinitionFile definition(m_layoutHandling->GetIniFileHandle(), file, section);
  // A section that is not there gives FALSE, just like a deletion that fails.
  if (!definition.SectionExists()) return FALSE;
  return definition.DeleteSection();
}
