#pragma once
// CCustCmdManager: custom commands kept in the bar tools' texts. This is the part the tool authorization
// and the bar utilities use: parsing a command that opens a display, and the font step of a tool. The
// editing, execution and dialogs join it with the custom-command subsystem. It is built with its icon
// handler and without owner; the layout handling that holds it gives it its owner right after. UI thread
// only.

#include "commandbar/IconHandler.h"
#include "platform/com/Dispatch.h"
#include "platform/core/Types.h"
#include "platform/text/String.h"

#include <initializer_list>
#include <utility>
#include <vector>

class CActBarTool;
class CActiveBar3;
class CLayoutHandling;

// The kind of a custom command. Kinds 1 to 6 are offered when a user edits a tool; kind 7 comes from custom
// menus and display objects only.
enum CustCmdKind : int {
  kCustCmdNone = -1,
  kCustCmdOpenDisplay = 1,     // "*PROG1_": display type, file, window, light, window name, extra options
  kCustCmdRunProgram = 2,      // "*PROG2_": program, arguments, hand over the workplace arguments
  kCustCmdRunKepl = 3,         // "*PROG3_": script file
  kCustCmdVKeplTool = 4,       // "*PROG4_": tool name, topmost
  kCustCmdAlarmIndicator = 5,  // "*PROG5_": OPC item id
  kCustCmdVKeplVso = 6,        // "*PROG6_": ".vso" file, object name, attribute value, modern style, topmost
  kCustCmdRunTool = 7,         // "*PROG7_": tool id
};

class CCustCmdManager {
 public:
  void SetLayoutHandling(CLayoutHandling* owner) { m_pLayoutHandling = owner; }
  CLayoutHandling* GetLayoutHandling() const { return m_pLayoutHandling; }
  CIconHandler& GetIconHandler() { return m_iconHandler; }

  // The "TFS:" entry of a tool's text (the tool's font step); empty when absent or without a tool.
  CString GetTFSToolText(LPDISPATCH tool);
  // Writes the "TFS:" entry under the layout mutex "mtxSaveLayout" (an empty value removes it).
  void SetTFSToolText(LPDISPATCH tool, const CString& value);

  // --- The command text ---
  //
  // A command text is the kind's tag, field 1, then "@1" field 2, "@2" field 3 ... as far as the kind has
  // fields (kind 1 six, 2 three, 4 two, 6 five, the others one); every marker is written, also before an
  // empty field. The format has no escaping: a field holding a marker, ";" or (kinds 4 and 6) "SGTS:" does
  // not read back as written, so the editing dialogs refuse such fields. Every field is cut out of the whole
  // text, each search from its beginning. Case counts everywhere.

  // The tag of kinds 1 to 7 ("*PROG1_" ...); empty for any other kind.
  static CString CustCmdTag(int kind);
  // The command text of the fields (with the tag when `addTag`; without it a raw text as custom menus and
  // display objects hand over). Empty when field 1 is empty or the kind is not 1 to 7.
  static CString GenerateCustomCommandString(int kind, const CString& field1, const CString& field2,
                                             const CString& field3, const CString& field4, const CString& field5,
                                             const CString& field6, BOOL addTag);
  // The fields of a text of that kind; FALSE (all outputs empty) when the text lacks the kind's tag or the
  // kind is not 1 to 7.
  static BOOL ParseCustomCommandString(const CString& text, int kind, CString& field1, CString& field2,
                                       CString& field3, CString& field4, CString& field5, CString& field6);
  // The first of kinds 1 to 6 whose tag occurs anywhere in the text, else -1 ("*PROG7_" alone gives -1).
  // An empty text is first filled with the command of the tool being customized.
  int GetIndexBasedOnCMD(CString& text);

  // Readers of one kind each. The text may be a whole tool text (its "CMD:" entry is read) or a command
  // text; an empty text means the command of the tool being customized. Outputs are emptied first.
  // Kind 1; with `mapMacro` the display type becomes the view's localized title.
  void GetDisplayNameAndAdditionalInfo(const CString& commandText, CString& displayType, CString& displayFile,
                                       CString& windowMode, CString& light, CString& windowName,
                                       CString& startArguments, BOOL mapMacro);
  // Kind 2.
  void GetCmdExeAndCmdArgsInfo(const CString& commandText, CString& program, CString& arguments,
                               CString& provideArguments);
  // Kind 4; TRUE when the text is of that kind.
  BOOL GetVKEPLArgsInfo(const CString& commandText, CString& toolName, CString& topmost);
  // Kind 6; TRUE when the text is of that kind.
  BOOL GetVKEPLVsoArgsInfo(const CString& commandText, CString& file, CString& objectName, CString& attributeValue,
                           CString& modernStyle, CString& topmost);

  // The "CMD:" value of the tool being customized; FALSE when there is none or it is gone from the bar.
  BOOL GetCustToolText(CString& command);
  // Tool size ("SGTS:") of a tool (null: the tool being customized). Set under "mtxSaveLayout" (an empty
  // value removes the entry); both FALSE only without a tool.
  BOOL SetSGTSToolText(const CString& value, LPDISPATCH tool);
  BOOL GetSGTSToolText(CString& value, LPDISPATCH tool);
  // The "SGTS:" value in any text, up to the next ";" or the end (a raw text carries it without ";").
  static CString GetSGTSToolText2(const CString& text);
  // The size caption of the tool being customized; empty for a tool without a size (no "SGTS:" entry, or
  // one that names no size).
  CString CustomizeToolSizeCaption();

  // Captions in the current language: kinds 1 to 6, tool sizes 0 to 4, font steps 0 to 10 (even). An
  // unknown kind or index gives an empty caption; an unknown caption gives -1 (font steps: 0).
  static CString MapCMDIndexToStr(int kind);
  static int MapStrToCMDIndex(const CString& caption);
  static CString MapSGTSIdxToRealStr(int index);
  static int MapSGTSRealStrToIdx(const CString& caption);
  static CString MapTFSIdxToRealStr(int step);
  static int MapTFSRealStrToIdx(const CString& caption);

  // TRUE when the tool (null: the tool being customized) has an authorization level configured for it.
  BOOL CheckAuthLevelDefinedCurrentCustomizeTool(LPDISPATCH tool);
  // TRUE when the command of the tool being customized opens a display; `processDisplay` is set when its type
  // is exactly "PROCESS_GRAPHICS".
  BOOL CheckCustToolDisplayDefined(int& processDisplay);

  // TRUE when the command of the tool being customized is an alarm indicator ("*PROG5_").
  BOOL CheckCustToolAlarmIndDefined();

  // --- The program's entries of the bar's customization popup "popEditTool" ---
  // Every adder takes the popup's tools collection (null: nothing) and the popup band's name (each entry's
  // category). While no customize tool is chosen (running index -1001) an adder removes its own entries
  // and adds nothing; an entry still in the popup is not added again. A separator flag puts a separator
  // before the entry, an indent flag blanks before its caption.

  // Looks for the first tool of that name (case counts); with `remove` it takes it out of the collection.
  void RemoveToolFromBand(LPDISPATCH tools, const CString& name, BOOL remove, BOOL& found);
  // Removes every entry the adders may have put, by name.
  void RemovePopEditTools(LPDISPATCH tools);
  // Fill a combo box entry and select the customize tool's value: the command kinds (an empty item, then
  // kinds 1, 2, 3, 4, 6, 5), the tool sizes (an empty item, sizes 0 to 4), the font steps (+0 to +10).
  // `selected` tells whether the tool's value was found.
  void SetCommandComboboxItems(LPDISPATCH combo, BOOL& selected);
  void SetSemiGraphicsToolSizeComboboxItems(LPDISPATCH combo, BOOL& selected);
  void SetToolFontSizeComboboxItems(LPDISPATCH combo, BOOL& selected);
  // Selects the item equal to the text (case counts) and widens the combo to it; without the item, or
  // without items, position 0 is selected and the result is FALSE.
  BOOL SetComboBoxIndex(LPDISPATCH combo, const CString& text);
  void PopEditChangeBitmapBtn(LPDISPATCH tools, const CString& bandName, BOOL separator);
  void PopEditResetIcon(LPDISPATCH tools, const CString& bandName, BOOL separator);
  void PopEditChangeName(LPDISPATCH tools, const CString& bandName, BOOL separator);
  void PopEditChangeTooltip(LPDISPATCH tools, const CString& bandName, BOOL separator);
  void PopEditLocalizeCustCmd(LPDISPATCH tools, const CString& bandName, BOOL separator);
  void PopEditLocalizePicture(LPDISPATCH tools, const CString& bandName, BOOL separator);
  void PopEditLocalizeList(LPDISPATCH tools, const CString& bandName, BOOL separator);
  void PopEditLocalizeCustomNote(LPDISPATCH tools, const CString& bandName, BOOL separator);
  void PopEditSetComboSize(LPDISPATCH tools, const CString& bandName, BOOL separator);
  void PopEditSetAlarmRowCount(LPDISPATCH tools, const CString& bandName, BOOL separator);
  void PopEditSetDateTimePresentation(LPDISPATCH tools, const CString& bandName, BOOL separator);
  void PopEditSetManualPath(LPDISPATCH tools, const CString& bandName, BOOL separator);
  void PopEditConfigNewWindow(LPDISPATCH tools, const CString& bandName, BOOL separator);
  void PopEditChangeStyles(LPDISPATCH tools, const CString& bandName, LONG style, BOOL separator);
  void PopEditToolConfigSemiGraphicsToolSize(LPDISPATCH tools, const CString& bandName);
  void PopEditToolConfigToolFontSize(LPDISPATCH tools, const CString& bandName);
  void PopEditSetCommandBtnReadOnly(LPDISPATCH tools, const CString& bandName);
  void PopEditSetCommandBtn(LPDISPATCH tools, const CString& bandName);
  void PopEditToolConfigMenuAccessGroupLevel(LPDISPATCH tools, const CString& bandName, BOOL readOnly);
  void PopEditToolCreateNewTool(LPDISPATCH tools, const CString& bandName);
  void PopEditCreateNewToolbar(LPDISPATCH tools, const CString& bandName, BOOL separator);
  void PopEditCreateNewMenu(LPDISPATCH tools, const CString& bandName, BOOL separator);
  void PopEditToolbarMenuSection(LPDISPATCH tools, const CString& bandName, const CString& sectionCaption,
                                 BOOL separator);
  void PopEditLocalizeCustToolbar(LPDISPATCH tools, const CString& bandName, BOOL separator, BOOL indent);
  void PopEditToolbarVisibility(LPDISPATCH tools, const CString& bandName, BOOL separator, BOOL indent);
  void PopEditSetProjectSpecific(LPDISPATCH tools, const CString& bandName, BOOL separator, BOOL mark, BOOL indent,
                                 BOOL disabled);
  void PopEditSetApplicationSpecific(LPDISPATCH tools, const CString& bandName, BOOL separator, BOOL mark,
                                     BOOL indent, BOOL disabled);
  void PopEditSetUserSpecific(LPDISPATCH tools, const CString& bandName, BOOL separator, BOOL mark, BOOL indent,
                              BOOL disabled);
  void PopEditMenuBarSection(LPDISPATCH tools, const CString& bandName, const CString& menuBarCaption,
                             BOOL separator);
  void PopEditRestoreMenuBar(LPDISPATCH tools, const CString& bandName, BOOL separator, BOOL indent);
  void PopEditRestoreToolbarMenu(LPDISPATCH tools, const CString& bandName, BOOL separator, BOOL indent);
  void PopEditDirectConfigCustCmd(LPDISPATCH tools, const CString& bandName, BOOL separator, BOOL indent);

  // The text of the tool being customized (set when the bar's customization popup opens; empty when none).
  CString m_customizeToolText;

  // Writes the "CMD:" entry of the tool's text under "mtxSaveLayout"; without a tool the tool in focus of
  // the customization popup is meant. FALSE when there is no such tool.
  BOOL SetCustToolText(const CString& command, LPDISPATCH tool);
  // The tool being customized (a new reference), or null when none is chosen or it is gone from the bar.
  LPDISPATCH GetCustomizeTool();

  // --- Captions and localizations of user tools (ids 45000 to 46999) and user toolbars ---
  //
  // The user's own caption (and tooltip) lives in the user's settings file (the global default file while
  // nobody is logged in): sections "CUSTCMD__<id>__<tool name>" and "CUSTTOOLBAR__<band name>" with
  // "Caption", "Tooltip" and "InUse". The captions per language live in the application's settings file:
  // "LOCALIZE__<id>__<tool name>" with "<code>_Name" and "<code>_Tooltip", "LOCALIZE__<band name>" with
  // "<code>"; "*.*" is every language without a key of its own. A bar item shows, in this order: the user's
  // caption when in use, the caption of the current language, the "*.*" caption, the user's caption. Every
  // file access is under "mtxWriteIniFile"; a write is handed to the base system for shadowing while a user
  // is logged in. An empty file name makes a call do nothing and give FALSE. The user-name arguments are
  // not read: the user's file is the user's already.

  static CString GenerateCustCmdSectionName(const CString& prefix, const CString& toolName, LONG toolId,
                                            const CString& subKey);
  static CString GenerateCustToolbarSectionName(const CString& prefix, const CString& bandName,
                                                const CString& subKey);
  CString GetCustToolbarLocalizeDefsIniFileFullPathName();
  CString GetCustToolbarUserDefinedDefsIniFileFullPathName();

  // Applies the chosen caption, tooltip and description to every user tool of the main bar.
  void CheckCustCmdLocalizations();
  // Applies the chosen caption to every toolbar (type 0) of the bar (null: the main bar) and its child bands.
  void CheckCustToolbarLocalizations(CActiveBar3* bar);
  void ApplyCustToolbarLocalization(LPDISPATCH band, const CString& userName);

  // Readers assign an output only when its key exists (callers empty them first); TRUE when the section exists.
  BOOL GetIniCustCmdUserDefinedDefs(CString& caption, CString& toolTip, const CString& userName,
                                    const CString& toolName, LONG toolId);
  BOOL GetIniCustCmdUserDefinedDefInUse(const CString& userName, const CString& toolName, LONG toolId);
  BOOL GetIniCustCmdLocalizationDefs(CString& defaultCaption, CString& defaultToolTip, CString& languageCaption,
                                     CString& languageToolTip, const CString& toolName, LONG toolId);
  // Writes "Caption" and "Tooltip" of the tool's section in the user's settings file.
  BOOL SaveIniCustCmdLocalizationDefs(const CString& caption, const CString& toolTip, const CString& toolName,
                                      LONG toolId, const CString& userName);
  BOOL SetIniCustCmdUserDefinedDefInUse(int inUse, const CString& userName, const CString& toolName, LONG toolId);
  // Deletes both keys of every previous language missing from the new name languages (letter case ignored),
  // then writes "<code>_Name" and "<code>_Tooltip" of every new language.
  BOOL SyncCustCmdLocalizationValuesIniFile(const CString& toolName, LONG toolId,
                                            const std::vector<CString>& nameLanguages,
                                            const std::vector<CString>& toolTipLanguages,
                                            const std::vector<CString>& names, const std::vector<CString>& toolTips,
                                            const std::vector<CString>& previousNameLanguages,
                                            const std::vector<CString>& previousNames,
                                            const std::vector<CString>& previousToolTipLanguages,
                                            const std::vector<CString>& previousToolTips);

  BOOL GetIniCustToolbarUserDefinedDefs(CString& caption, const CString& userName, const CString& bandName);
  BOOL GetIniCustToolbarUserDefinedDefsInUse(const CString& userName, const CString& bandName);
  BOOL GetIniCustToolbarLocalizationDefs(CString& defaultCaption, CString& languageCaption, const CString& bandName);
  BOOL SaveIniCustToolbarUserDefinedDefs(const CString& caption, const CString& userName, const CString& bandName);
  BOOL SetIniCustToolbarUserDefinedDefsInUse(int inUse, const CString& userName, const CString& bandName);
  // Remove the tool's whole section of the user's or of the application's file; TRUE when it existed.
  BOOL DeleteIniCustCmdUserDefinedDefs(const CString& toolName, LONG toolId, const CString& userName);
  BOOL DeleteIniCustCmdLocalizationDefs(const CString& toolName, LONG toolId);
  // When a user tool goes away (deleted, or its command removed): removes its caption sections, but only
  // while its band (null: the band holding it) is the user's own ("VFLAG:" -1 or 0). TRUE when a section
  // was removed.
  BOOL HandleCustomCommandLocalizationRemovals(LPDISPATCH tool, LPDISPATCH band);

  BOOL SyncCustToolbarLocalizationValuesIniFile(const CString& bandName, const CString& unused,
                                                const std::vector<CString>& languages,
                                                const std::vector<CString>& captions,
                                                const std::vector<CString>& previousLanguages,
                                                const std::vector<CString>& previousCaptions);

  // The item an adder puts: separator id, name, id and caption.
  struct PopEditItem;

 private:
  CString UserFile();
  CString LocalizeFile();
  // The caption (and tooltip) the bar item shows; FALSE when none of the four sources gives a caption.
  BOOL ChooseToolTexts(const CString& userName, const CString& toolName, LONG toolId, CString& caption,
                       CString& toolTip);
  BOOL ChooseToolbarCaption(const CString& userName, const CString& bandName, CString& caption);
  // The command of the tool being customized (its "CMD:" value).
  CString CustomizeToolCommand();
  // The given tool (borrowed), else the tool being customized (empty when none).
  CActBarTool ToolOrCustomizeTool(LPDISPATCH tool);
  BOOL DeleteSection(const CString& file, const CString& section);
  BOOL SetToolEntry(const CString& key, const CString& value, LPDISPATCH tool);
  BOOL GetToolEntry(const CString& key, CString& value, LPDISPATCH tool);
  BOOL ReadKeys(const CString& file, const CString& section, const std::vector<std::pair<CString, CString*>>& keys);
  BOOL WriteKeys(const CString& file, const CString& section, const std::vector<std::pair<CString, CString>>& keys);
  // Removes the keys of the dropped languages and writes the new pairs; shadows when something changed.
  BOOL SyncKeys(const CString& file, const CString& section, const std::vector<CString>& dropped,
                const std::vector<std::pair<CString, CString>>& pairs);
  BOOL HasCustomizeTool() const;
  // The common start of an adder whose first entry is names[0]: FALSE (add nothing) without a customize
  // tool, after removing every entry of `names`, or when the first entry is there already.
  BOOL BeginPopEditAdder(LPDISPATCH tools, std::initializer_list<const char16_t*> names);
  // Adds the entry (and a separator first when asked) with its caption, control type (-1: not written, then
  // the default style) and the popup's category; null when the bar added nothing. A new reference.
  LPDISPATCH AddPopEditItem(LPDISPATCH tools, const CString& bandName, const PopEditItem& item, BOOL separator,
                            const CString& caption, LONG controlType = 0);
  // An adder of one plain entry (an empty caption: the entry's string).
  void AddPlainEntry(LPDISPATCH tools, const CString& bandName, const PopEditItem& item, BOOL separator,
                     const CString& caption = CString());
  // A layout-level entry: marked and enabled as asked, its caption indented by six blanks.
  void AddMarkedEntry(LPDISPATCH tools, const CString& bandName, const PopEditItem& item, BOOL separator,
                      BOOL mark, BOOL indent, BOOL disabled);
  // A text box showing `text`, as wide as the text in the bar's font when `fitWidth`.
  void AddTextBox(LPDISPATCH tools, const CString& bandName, const PopEditItem& item, BOOL separator,
                  const CString& text, BOOL fitWidth);
  // The combo entry: added with a separator (and its combo style) or, when still there, taken from the bar;
  // null without a customize tool. A new reference; `added` tells which.
  LPDISPATCH AddOrTakeCombo(LPDISPATCH tools, const CString& bandName, const PopEditItem& item, LONG comboStyle,
                            BOOL& added);
  void FillCombo(LPDISPATCH combo, const std::vector<CString>& items);
  // The width of the text in twips in the bar control's font; -1 when it cannot be measured.
  int BarTextWidth(const CString& text);

  CIconHandler m_iconHandler;
  CLayoutHandling* m_pLayoutHandling = nullptr;
};
