#pragma once
// CAuthGroupHandle: every decision whether the logged-in user may use a feature, a bar tool or a command,
// answered against the base system's user administration (a level 0 to 5 per authorization group).
//
// - Fixed feature checks: one group at one level each; granted only to a logged-in user whose level could
//   be asked and is high enough.
// - Tool decisions: a tool's own definition (the display it opens, the list preconfiguration it loads, or
//   the menu-item access definition stored for it) first, then the rule compiled in for its command id,
//   then the rights of the command's row in the frame's command table, else "GENERAL" at level 0.
// - Menu-item access definitions: sections "MENUITEM_ACCESS__..." of the application settings file.
//
// Every answer is asked afresh; nothing is cached. A decision that cannot ask the base system refuses and
// reports the group and the required level (current level -1). Not a window; a member of the
// layout-handling base. UI thread only.

#include "controls/ActBarTool.h"
#include "platform/core/Types.h"
#include "platform/text/String.h"

class CCommandTable;
class CLayoutHandling;

class CAuthGroupHandle {
 public:
  // Kinds of menu-item access definitions: 0 ordinary tools, 2 custom commands and file-system menu items,
  // 3 file-system menu items of the user's and the shown display's menu folders.
  enum MenuItemKind { kMenuItemTool = 0, kMenuItemNamed = 2, kMenuItemDisplay = 3 };

  CAuthGroupHandle() = default;
  virtual ~CAuthGroupHandle() = default;
  CAuthGroupHandle(const CAuthGroupHandle&) = delete;
  CAuthGroupHandle& operator=(const CAuthGroupHandle&) = delete;

  void SetLayoutHandling(CLayoutHandling* owner) { m_layoutHandling = owner; }
  // The command table whose rows name the rights of commands without a definition or fixed rule (borrowed;
  // null: "GENERAL" at level 0 for all).
  void SetCommandTable(const CCommandTable* table) { m_commandTable = table; }

  // --- Fixed feature checks ---
  // Shape B: (out group, out current level, out required level).
  BOOL CanEnablePrjLayoutSetting(CString& group, int& currentLevel, int& requiredLevel);
  BOOL CanEnableAplUserLayoutSetting(CString& group, int& currentLevel, int& requiredLevel);
  BOOL CanEnablePrjProcessDisplayShortcuts(CString& group, int& currentLevel, int& requiredLevel);
  BOOL CanEnableAppProcessDisplayShortcuts(CString& group, int& currentLevel, int& requiredLevel);
  BOOL CanEnableUserProcessDisplayShortcuts(CString& group, int& currentLevel, int& requiredLevel);
  BOOL CheckCanEnablePrjCustomizeSearchPGDlg(CString& group, int& currentLevel, int& requiredLevel);
  BOOL CheckCanEnableAppCustomizeSearchPGDlg(CString& group, int& currentLevel, int& requiredLevel);
  BOOL CheckCanEnableUserCustomizeSearchPGDlg(CString& group, int& currentLevel, int& requiredLevel);
  BOOL CheckCanEnablePrjCustomizeNoteMarkerDlg(CString& group, int& currentLevel, int& requiredLevel);
  // Shape C: (unused text, out group, out required level, out current level).
  BOOL CheckCanEnablePrjCustomNotes(const CString& unused, CString& group, int& requiredLevel, int& currentLevel);
  BOOL CheckCanEnableAppCustomNotes(const CString& unused, CString& group, int& requiredLevel, int& currentLevel);
  BOOL CheckCanEnableUserCustomNotes(const CString& unused, CString& group, int& requiredLevel, int& currentLevel);
  // Shape A.
  BOOL CanEnableAppZoomAreaHandling();
  BOOL CanEnableUserZoomAreaHandling();
  BOOL CanEnableAuthorizing();
  BOOL CanEnableCustomCommands();
  BOOL CanEnableMenuCustomize();
  BOOL CanEnableToolbarCustomize();
  BOOL CheckCanEnableSemiGraphicsToolSize();
  BOOL CheckCanEnableToolFontSize();

  // --- Tool decisions ---
  // The full decision. FALSE (outputs untouched) while nobody is logged in; FALSE for a null tool after the
  // outputs were cleared; TRUE after deciding.
  BOOL CheckCanEnableTool(CActBarTool* tool, BOOL& allowed, CString& group, int& requiredLevel, int& currentLevel,
                          BOOL& rangeRecognised, BOOL& definedForTool);
  // The allowed answer for the bar tool with that id; FALSE when there is none.
  BOOL CheckCanEnableToolById(LONG toolId);
  // The tool's own definition. Check mode (definitionOnly FALSE): the allowed answer; definition only: whether
  // a definition was found. A required level of -1 afterwards means the tool has no definition of its own.
  BOOL CheckToolAllowedToExecute(BOOL definitionOnly, LONG toolId, const CString& toolName, const CString& toolText,
                                 CString& group, int& requiredLevel, int& currentLevel, BOOL& rangeRecognised);
  // The rule compiled in for a command id: TRUE when there is one (required level set); `granted` answers.
  BOOL CheckHardCodedValues(LONG toolId, CString& group, int& requiredLevel, int& currentLevel, BOOL& granted);

  // Checks that decide by a tool: its own definition, else its fixed rule; a tool with neither, or no tool,
  // is not allowed. Those with a default tool use it when given an empty one.
  BOOL CanEnableAlarmAcking(CActBarTool tool);
  BOOL CanEnableToolbarCustomizeItems(CActBarTool tool);
  BOOL CanEnableToolsChangeMenuFont(CActBarTool tool = CActBarTool());
  BOOL CanEnableToolsReset(CActBarTool tool = CActBarTool());
  BOOL CanEnableToolsResetLocalizations(CActBarTool tool = CActBarTool());
  BOOL CanEnableToolsResetToolbarPos(CActBarTool tool = CActBarTool());
  BOOL CanEnableTrendsClearLog(CActBarTool tool = CActBarTool());
  // Tool id -1: "SKY_NOTEMARKER_HANDLING" at level 1; otherwise as the checks above for the tool with the id.
  BOOL CanEnableNoteMarkerHandling(LONG toolId, CString& group, int& requiredLevel, int& currentLevel);
  // Asks the base system whether the alarm sound is on; when it is, the answer of CanEnableAlarmAcking.
  BOOL CanEnableAudioAlarmAcking(CActBarTool tool, BOOL& soundOn);
  // Disables the bar tools whose menu-item access definition the user does not meet (action 101). Only
  // disables; enabling is the callers' own pass.
  void SetMenuAccessItemsByAuthLevel(int action);

  // --- Menu-item access definitions ---
  // Appends the kind's suffix to `suffix` and returns "MENUITEM_ACCESS__" + suffix.
  CString GenerateMenuItemSectionName(const CString& toolIdText, const CString& toolName, int kind, CString& suffix);
  // Outputs assigned only for existing keys; TRUE when the section exists.
  BOOL GetAppSpecificMenuItemAccessDefs(LONG toolId, const CString& toolName, CString& id, CString& category,
                                        CString& name, CString& subBand, CString& controlType, CString& group,
                                        CString& level, int kind);
  BOOL GetAppSpecificMenuItemAccess(LONG toolId, const CString& toolName, CString& group, CString& level, int kind);
  // No definition: allowed, levels untouched. Otherwise the definition decides (CDefinitionAccess).
  BOOL CheckMenuItemAccess(CString& group, int& currentLevel, int& requiredLevel, LONG toolId,
                           const CString& toolName, int kind);
  // Writes the eight keys; FALSE when nothing could be written or a write failed.
  BOOL SaveAppSpecificMenuItemAccessDefs(LONG toolId, const CString& category, const CString& name,
                                         const CString& subBand, const CString& controlType, const CString& group,
                                         const CString& level, int kind);
  BOOL SetAppSpecificMenuItemAccess(CActBarTool* tool, const CString& group, const CString& level, int kind);
  // TRUE only when the section existed and was removed.
  BOOL DeleteAppSpecificMenuItemAccess(LONG toolId, const CString& toolName, int kind);

 private:
  BOOL FixedCheck(const char16_t* group, int level, CString* groupOut, int* currentOut, int* requiredOut);
  BOOL DecideByTool(CActBarTool& tool, CString& group, int& requiredLevel, int& currentLevel);
  BOOL DecideByDefaultTool(CActBarTool& tool, LONG defaultToolId);
  BOOL DisplayDecision(BOOL definitionOnly, const CString& file, CString& group, CString& levelText,
                       int& requiredLevel, int& currentLevel);
  BOOL MenuItemDecision(BOOL definitionOnly, LONG toolId, const CString& toolName, int kind, CString& group,
                        CString& levelText, int& requiredLevel, int& currentLevel);
  BOOL ListDecision(BOOL definitionOnly, BOOL appDefinition, const CString& macro, const CString& arguments,
                    CString& group, CString& levelText, int& requiredLevel, int& currentLevel);
  BOOL ViewInfoDecision(BOOL definitionOnly, CString& group, CString& levelText, int& requiredLevel,
                        int& currentLevel);
  BOOL CustomCommandDecision(BOOL definitionOnly, LONG toolId, const CString& toolName, const CString& toolText,
                             CString& group, CString& levelText, int& requiredLevel, int& currentLevel,
                             BOOL& rangeRecognised);
  CString PictureFile(const CString& displayName);
  CString MenuItemFile();

  CLayoutHandling* m_layoutHandling = nullptr;
  const CCommandTable* m_commandTable = nullptr;
};
