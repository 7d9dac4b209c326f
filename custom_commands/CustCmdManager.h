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

class CLayoutHandling;

class CCustCmdManager {
 public:
  void SetLayoutHandling(CLayoutHandling* owner) { m_pLayoutHandling = owner; }
  CLayoutHandling* GetLayoutHandling() const { return m_pLayoutHandling; }
  CIconHandler& GetIconHandler() { return m_iconHandler; }

  // The "TFS:" entry of a tool's text (the tool's font step); empty when absent or without a tool.
  CString GetTFSToolText(LPDISPATCH tool);
  // Writes the "TFS:" entry under the layout mutex "mtxSaveLayout" (an empty value removes it).
  void SetTFSToolText(LPDISPATCH tool, const CString& value);

  // Parses a command that opens a display ("*PROG1_" type "@1" file "@2" window "@3" light "@4" name "@5"
  // options). The text may be a whole tool text; then its "CMD:" entry is parsed. With an empty text the
  // command of the tool being customized is parsed. Outputs are emptied first.
  void GetDisplayNameAndAdditionalInfo(const CString& commandText, CString& displayType, CString& displayFile,
                                       CString& windowMode, CString& light, CString& windowName,
                                       CString& startArguments, BOOL mapMacro);
  // TRUE when the command of the tool being customized opens a display; `processDisplay` is set when its type
  // is exactly "PROCESS_GRAPHICS".
  BOOL CheckCustToolDisplayDefined(int& processDisplay);

  // TRUE when the command of the tool being customized is an alarm indicator ("*PROG5_").
  BOOL CheckCustToolAlarmIndDefined();

  // --- The program's items of the bar's customization popup "popEditTool" ---
  // Stand-ins until the custom-command subsystem completes them: each adder puts one plain item (with a
  // separator before it when asked) into the popup's Tools collection, with the item's name and id, the
  // popup band's name as category, and the check mark and enabled state where it has them; it adds nothing
  // while no customize tool is chosen (iCustToolId -1001) or when its item is there already.
  // RemovePopEditTools takes out every item whose name starts with "popEditTool".
  void RemovePopEditTools(LPDISPATCH tools);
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

  // The item an adder puts: separator id, name, id and caption.
  struct PopEditItem;

 private:
  // Adds the item (and a separator first when asked); null when nothing was added. The tool returned is a
  // new reference.
  LPDISPATCH AddPopEditItem(LPDISPATCH tools, const CString& bandName, const PopEditItem& item, BOOL separator,
                            const CString& caption = CString());
  void AddMarkedPopEditItem(LPDISPATCH tools, const CString& bandName, const PopEditItem& item, BOOL separator,
                            BOOL mark, BOOL disabled, const CString& caption = CString());

  CIconHandler m_iconHandler;
  CLayoutHandling* m_pLayoutHandling = nullptr;
};
