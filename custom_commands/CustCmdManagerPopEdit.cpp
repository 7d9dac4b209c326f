// The program's items of the bar's customization popup, one plain item per adder for now (the
// custom-command subsystem gives them their combo boxes, text boxes and sub-items), and the alarm-indicator
// check of the tool being customized.

#include "custom_commands/CustCmdManager.h"

#include "commandbar/BarCollection.h"
#include "commandbar/BarProps.h"
#include "controls/ActBarTool.h"
#include "layout/LayoutHandling.h"
#include "protocol/BarIds.h"

#include <vector>

namespace {

using barctl::kAdd;
using barctl::kRemoveTool;
using barctl::kToolStyle;
using barctl::kToolControlType;
using barctl::kToolEnabled;
// Marks the items that belong to the program. RemovePopEditTools compares exactly 11 characters,
// the length of this text, so a different prefix needs a different count there.
constexpr const char16_t* kPrefix = u"popEditTool";

}  // namespace

// One item: its separator id, name, id and caption.
struct CCustCmdManager::PopEditItem {
  // Used only when the caller asks for a separator line ahead of the item.
  LONG separatorId;
  // Identifies the item within the popup: HasTool looks for it to prevent duplicates, and it must
  // begin with kPrefix or RemovePopEditTools will not find the item.
  const char16_t* name;
  LONG id;
  // The text used when an adder passes none of its own; "&" marks the access key.
  const char16_t* caption;
};

namespace popedit {

// One entry per item, holding fixed data only. Check marks, enabled states and indentation depend
// on the call and are applied by the adders.
constexpr CCustCmdManager::PopEditItem kChangeBitmap{44010, u"popEditToolChangeBitmap", 44011, u"&Change Icon"};
constexpr CCustCmdManager::PopEditItem kResetIcon{44254, u"popEditToolResetIcon", 44256, u"Reset Icon"};
constexpr CCustCmdManager::PopEditItem kChangeName{44025, u"popEditToolChangeName", 44026, u"&Name"};
constexpr CCustCmdManager::PopEditItem kChangeTooltip{44020, u"popEditToolChangeTooltip", 44021, u"Too&ltip"};
// Several entries share the caption "Localize". Their names and ids differ, so the duplicate check
// treats them as separate items.
constexpr CCustCmdManager::PopEditItem kLocalizeCustCmd{44210, u"popEditToolLocalizeCustCmd", 44211, u"Localize"};
constexpr CCustCmdManager::PopEditItem kLocalizePicture{44216, u"popEditToolLocalizePicture", 44217, u"Localize"};
constexpr CCustCmdManager::PopEditItem kLocalizeList{44220, u"popEditToolLocalizeList", 44222, u"Localize"};
constexpr CCustCmdManager::PopEditItem kLocalizeCustomNote{44262, u"popEditToolLocalizeCustomNote", 44264,
                                                           u"Localize"};
constexpr CCustCmdManager::PopEditItem kComboSize{44250, u"popEditToolChangeComboSize", 44252, u"Width"};
constexpr CCustCmdManager::PopEditItem kAlarmRowCount{44274, u"popEditToolChangeAlarmRowCount", 44276,
                                                      u"Alarm Count"};
constexpr CCustCmdManager::PopEditItem kDateTime{44278, u"popEditToolConfigDateTime", 44280, u"Datetime Format"};
constexpr CCustCmdManager::PopEditItem kManualPath{44286, u"popEditToolConfigManualPath", 44288, u"Manual Path"};
constexpr CCustCmdManager::PopEditItem kNewWindow{44282, u"popEditToolConfigNewWindow", 44284, u"Auto-login"};
constexpr CCustCmdManager::PopEditItem kStyles{44190, u"popEditToolDefaultStyle", 44191, u"Default Style"};
constexpr CCustCmdManager::PopEditItem kSemiGraphicsSize{44240, u"popEditToolChangeSemiGraphicsToolSize", 44242,
                                                         u"Tool Size:"};
constexpr CCustCmdManager::PopEditItem kToolFontSize{44258, u"popEditToolChangeToolFontSize", 44260,
                                                     u"Font Size:"};
constexpr CCustCmdManager::PopEditItem kViewCommand{44130, u"popEditToolViewCommand", 44131, u"Co&mmand: &View"};
constexpr CCustCmdManager::PopEditItem kSetCommand{44030, u"popEditToolSetCommand", 44031, u"Co&mmand:"};
constexpr CCustCmdManager::PopEditItem kConfigAccess{44090, u"popEditToolConfigMenuAccessGroupLevel", 44091,
                                                     u"Authori&ze"};
// Shares its separator id with the entry above, since one call of the adder inserts either the
// editable or the view form.
constexpr CCustCmdManager::PopEditItem kViewAccess{44090, u"popEditToolViewMenuAccessGroupLevel", 44111,
                                                   u"Authori&ze (view)"};
constexpr CCustCmdManager::PopEditItem kCreateNewTool{44040, u"popEditToolCreateNewCommand", 44041,
                                                      u"Copy as Ne&w Item"};
constexpr CCustCmdManager::PopEditItem kCreateNewToolbar{44230, u"popEditToolCreateNewToolbar", 44232,
                                                         u"Create Toolbar"};
constexpr CCustCmdManager::PopEditItem kCreateNewMenu{44234, u"popEditToolCreateNewMenu", 44236, u"Create Menu"};
// No caption of its own: the adder passes the section's title. The menu bar section works the same
// way.
constexpr CCustCmdManager::PopEditItem kToolbarSection{44170, u"popEditToolToolbarSection", 44171, u""};
constexpr CCustCmdManager::PopEditItem kLocalizeCustToolbar{44213, u"popEditToolLocalizeCustToolbar", 44214,
                                                            u"Localize"};
constexpr CCustCmdManager::PopEditItem kVisibility{44161, u"popEditToolVisibility", 44161, u"Visibility:"};
constexpr CCustCmdManager::PopEditItem kProjectSpecific{44160, u"popEditToolSetProjectSpecific", 44163,
                                                        u"Set as System Specific"};
constexpr CCustCmdManager::PopEditItem kApplicationSpecific{44165, u"popEditToolSetApplicationSpecific", 44166,
                                                            u"Set as Application Specific"};
constexpr CCustCmdManager::PopEditItem kUserSpecific{44168, u"popEditToolSetUserSpecific", 44169,
                                                     u"Set as User Specific"};
constexpr CCustCmdManager::PopEditItem kMenuBarSection{44266, u"popEditToolMenuBarSection", 44268, u""};
constexpr CCustCmdManager::PopEditItem kRestoreMenuBar{44270, u"popEditToolRestoreMenuBar", 44272, u"Reset"};
constexpr CCustCmdManager::PopEditItem kRestoreToolbarMenu{44200, u"popEditToolRestoreToolbarMenu", 44201,
                                                           u"Reset"};
constexpr CCustCmdManager::PopEditItem kDirectConfig{44140, u"popEditToolConfigCustCmdMain", 44141,
                                                     u"Insert New Item:"};

// Blanks before an indented caption (six for the layout levels).
CString Indented(const char16_t* caption, BOOL indent, int blanks = 3) {
  // Indented(u"Reset", TRUE) gives three blanks and "Reset"; without indent the caption comes back
  // unchanged. It is never empty for the entries used here, so AddPopEditItem takes it as it is.
  return indent ? CString(QString(blanks, QChar(u' '))) + caption : CString(caption);
}

// Returns a reference the caller has to release. The result stays null if the collection hands
// back no tool, so callers test it. FALSE keeps the temporary driver from releasing the borrowed
// collection.
LPDISPATCH AddTool(LPDISPATCH tools, LONG id, const CString& name) {
  LPDISPATCH added = nullptr;
  COleDispatchDriver(tools, FALSE).InvokeHelper(kAdd, DISPATCH_METHOD, VT_DISPATCH, &added, VTS_I4 VTS_BSTR, id, name);
  return added;
}

// Compares names, not ids, and case counts. Empty entries of the collection are passed over.
bool HasTool(LPDISPATCH tools, const CString& name) {
  const CBarCollection collection(tools);
  for (LONG i = 0; i < collection.Count(); ++i) {
    CActBarTool tool(collection.Item(i));
    if (!tool.IsEmpty() && tool.GetName() == name) return true;
  }
  return false;
}

}  // namespace popedit

using namespace popedit;

// Works in two passes, because removing a tool while counting through the collection would shift
// the later indexes and skip items.
void CCustCmdManager::RemovePopEditTools(LPDISPATCH tools) {
  if (!tools) return;
  std::vector<LPDISPATCH> ours;
  const CBarCollection collection(tools);
  for (LONG i = 0; i < collection.Count(); ++i) {
    CActBarTool tool(collection.Item(i));
    if (tool.IsEmpty() || tool.GetName().Left(11) != kPrefix) continue;
    // The list needs a reference of its own, since the wrapper goes out of scope at the end of
    // this pass. The Release after the removal pairs with it.
    tool.m_lpDispatch->AddRef();
    ours.push_back(tool.m_lpDispatch);
  }
  for (LPDISPATCH tool : ours) {
    // The tool itself is passed, not an index, so earlier removals do not affect which one is
    // taken out.
    COleDispatchDriver(tools, FALSE).InvokeHelper(kRemoveTool, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_DISPATCH, tool);
    tool->Release();
  }
}

// Gives back the new tool with a reference the caller must release, or null when nothing was
// added. Callers that set further properties do so on the returned tool before releasing it.
LPDISPATCH CCustCmdManager::AddPopEditItem(LPDISPATCH tools, const CString& bandName, const PopEditItem& item,
                                           BOOL separator, const CString& caption) {
  // A customized tool id of -1001 blocks the adding altogether, just as a missing collection or
  // layout handling does.
  if (!tools || !m_pLayoutHandling || m_pLayoutHandling->m_settingCustInfo.iCustToolId == -1001) return nullptr;
  // Checked before the separator is added, so asking twice for the same item does not leave a
  // second line behind.
  if (HasTool(tools, item.name)) return nullptr;
  // Sets the same four properties on the line and on the item. The band name goes into the
  // category, which ties both to the popup they were made for.
  auto describe = [&bandName](LPDISPATCH tool, const CString& text, LONG controlType, LONG style) {
    barprops::SetText(tool, DISPID_CAPTION, text);
    barprops::SetLong(tool, kToolControlType, controlType);
    barprops::SetLong(tool, kToolStyle, style);
    barprops::SetText(tool, barprops::kToolCategory, bandName);
  };
  // The line goes in before the item it introduces. If it cannot be made, the item is still added.
  if (separator) {
    if (LPDISPATCH line = AddTool(tools, item.separatorId, CString(u"miSeparator"))) {
      describe(line, CString(), 5, 0);
      // The line needs no more settings, so its reference ends here; the item's reference goes to
      // the caller.
      line->Release();
    }
  }
  LPDISPATCH tool = AddTool(tools, item.id, item.name);
  // An empty caption falls back to the table's text, so adders with a fixed caption need not pass
  // one.
  if (tool) describe(tool, caption.IsEmpty() ? CString(item.caption) : caption, 0, 1);
  return tool;
}

// For items that show a state: adds the item, then sets its check mark and whether it can be
// chosen.
void CCustCmdManager::AddMarkedPopEditItem(LPDISPATCH tools, const CString& bandName, const PopEditItem& item,
                                           BOOL separator, BOOL mark, BOOL disabled, const CString& caption) {
  LPDISPATCH tool = AddPopEditItem(tools, bandName, item, separator, caption);
  // Null also means that the item was there already; its earlier mark and enabled state then stay
  // as they are.
  if (!tool) return;
  barprops::SetBool(tool, barprops::kToolChecked, mark);
  // The parameter says disabled while the property says enabled, hence the negation.
  barprops::SetBool(tool, kToolEnabled, !disabled);
  tool->Release();
}

namespace {

// Ends the reference from AddPopEditItem for adders with nothing more to set. Null is normal here,
// as for a duplicate item.
void Done(LPDISPATCH tool) {
  if (tool) tool->Release();
}

}  // namespace

// The plain adders from here on differ only in their table entry; the separator is left to the
// caller unless TRUE is passed in its place.
void CCustCmdManager::PopEditChangeBitmapBtn(LPDISPATCH t, const CString& b, BOOL s) { Done(AddPopEditItem(t, b, kChangeBitmap, s)); }
void CCustCmdManager::PopEditResetIcon(LPDISPATCH t, const CString& b, BOOL s) { Done(AddPopEditItem(t, b, kResetIcon, s)); }
void CCustCmdManager::PopEditChangeName(LPDISPATCH t, const CString& b, BOOL s) { Done(AddPopEditItem(t, b, kChangeName, s)); }
void CCustCmdManager::PopEditChangeTooltip(LPDISPATCH t, const CString& b, BOOL s) {
  Done(AddPopEditItem(t, b, kChangeTooltip, s));
}
void CCustCmdManager::PopEditLocalizeCustCmd(LPDISPATCH t, const CString& b, BOOL s) {
  Done(AddPopEditItem(t, b, kLocalizeCustCmd, s));
}
void CCustCmdManager::PopEditLocalizePicture(LPDISPATCH t, const CString& b, BOOL s) {
  Done(AddPopEditItem(t, b, kLocalizePicture, s));
}
void CCustCmdManager::PopEditLocalizeList(LPDISPATCH t, const CString& b, BOOL s) { Done(AddPopEditItem(t, b, kLocalizeList, s)); }
void CCustCmdManager::PopEditLocalizeCustomNote(LPDISPATCH t, const CString& b, BOOL s) {
  Done(AddPopEditItem(t, b, kLocalizeCustomNote, s));
}
void CCustCmdManager::PopEditSetComboSize(LPDISPATCH t, const CString& b, BOOL s) { Done(AddPopEditItem(t, b, kComboSize, s)); }
void CCustCmdManager::PopEditSetAlarmRowCount(LPDISPATCH t, const CString& b, BOOL s) {
  Done(AddPopEditItem(t, b, kAlarmRowCount, s));
}
void CCustCmdManager::PopEditSetDateTimePresentation(LPDISPATCH t, const CString& b, BOOL s) {
  Done(AddPopEditItem(t, b, kDateTime, s));
}
void CCustCmdManager::PopEditSetManualPath(LPDISPATCH t, const CString& b, BOOL s) { Done(AddPopEditItem(t, b, kManualPath, s)); }
void CCustCmdManager::PopEditConfigNewWindow(LPDISPATCH t, const CString& b, BOOL s) { Done(AddPopEditItem(t, b, kNewWindow, s)); }
void CCustCmdManager::PopEditChangeStyles(LPDISPATCH t, const CString& b, LONG style, BOOL s) {
  // The tool is kept until its mark is set, so Done comes last. Only style 0 checks the item; any
  // other value leaves it unchecked.
  LPDISPATCH tool = AddPopEditItem(t, b, kStyles, s);
  // The default style's check mark.
  if (tool) barprops::SetBool(tool, barprops::kToolChecked, style == 0);
  Done(tool);
}
// This and the next adders always ask for a separator, so each of these items starts a group of
// its own.
void CCustCmdManager::PopEditToolConfigSemiGraphicsToolSize(LPDISPATCH t, const CString& b) {
  Done(AddPopEditItem(t, b, kSemiGraphicsSize, TRUE));
}
void CCustCmdManager::PopEditToolConfigToolFontSize(LPDISPATCH t, const CString& b) {
  Done(AddPopEditItem(t, b, kToolFontSize, TRUE));
}
void CCustCmdManager::PopEditSetCommandBtnReadOnly(LPDISPATCH t, const CString& b) {
  Done(AddPopEditItem(t, b, kViewCommand, TRUE));
}
void CCustCmdManager::PopEditSetCommandBtn(LPDISPATCH t, const CString& b) { Done(AddPopEditItem(t, b, kSetCommand, TRUE)); }
void CCustCmdManager::PopEditToolConfigMenuAccessGroupLevel(LPDISPATCH t, const CString& b, BOOL readOnly) {
  // Read-only picks the view entry with id 44111 and its "(view)" caption, otherwise the one with
  // id 44091. The names differ too, so one form does not count as a duplicate of the other.
  Done(AddPopEditItem(t, b, readOnly ? kViewAccess : kConfigAccess, TRUE));
}
void CCustCmdManager::PopEditToolCreateNewTool(LPDISPATCH t, const CString& b) {
  Done(AddPopEditItem(t, b, kCreateNewTool, TRUE));
}
void CCustCmdManager::PopEditCreateNewToolbar(LPDISPATCH t, const CString& b, BOOL s) {
  Done(AddPopEditItem(t, b, kCreateNewToolbar, s));
}
void CCustCmdManager::PopEditCreateNewMenu(LPDISPATCH t, const CString& b, BOOL s) { Done(AddPopEditItem(t, b, kCreateNewMenu, s)); }
void CCustCmdManager::PopEditToolbarMenuSection(LPDISPATCH t, const CString& b, const CString& caption, BOOL s) {
  // A caption "Standard" becomes "Standard:". The colon also keeps the text from being empty, so
  // the blank table caption is not used.
  Done(AddPopEditItem(t, b, kToolbarSection, s, caption + u":"));
}
void CCustCmdManager::PopEditLocalizeCustToolbar(LPDISPATCH t, const CString& b, BOOL s, BOOL indent) {
  // The indented caption replaces the table's text, which sets the item beneath its section title.
  Done(AddPopEditItem(t, b, kLocalizeCustToolbar, s, Indented(kLocalizeCustToolbar.caption, indent)));
}
void CCustCmdManager::PopEditToolbarVisibility(LPDISPATCH t, const CString& b, BOOL s, BOOL indent) {
  Done(AddPopEditItem(t, b, kVisibility, s, Indented(kVisibility.caption, indent)));
}
void CCustCmdManager::PopEditSetProjectSpecific(LPDISPATCH t, const CString& b, BOOL s, BOOL mark, BOOL indent,
                                                BOOL disabled) {
  // The system, application and user levels take six blanks, twice the usual indent, which puts
  // them one step below "Visibility:". Nothing here makes their marks exclusive: the caller
  // decides which level is checked.
  AddMarkedPopEditItem(t, b, kProjectSpecific, s, mark, disabled, Indented(kProjectSpecific.caption, indent, 6));
}
void CCustCmdManager::PopEditSetApplicationSpecific(LPDISPATCH t, const CString& b, BOOL s, BOOL mark, BOOL indent,
                                                    BOOL disabled) {
  AddMarkedPopEditItem(t, b, kApplicationSpecific, s, mark, disabled,
                       Indented(kApplicationSpecific.caption, indent, 6));
}
void CCustCmdManager::PopEditSetUserSpecific(LPDISPATCH t, const CString& b, BOOL s, BOOL mark, BOOL indent,
                                             BOOL disabled) {
  AddMarkedPopEditItem(t, b, kUserSpecific, s, mark, disabled, Indented(kUserSpecific.caption, indent, 6));
}
void CCustCmdManager::PopEditMenuBarSection(LPDISPATCH t, const CString& b, const CString& caption, BOOL s) {
  Done(AddPopEditItem(t, b, kMenuBarSection, s, caption + u":"));
}
void CCustCmdManager::PopEditRestoreMenuBar(LPDISPATCH t, const CString& b, BOOL s, BOOL indent) {
  // Has the same caption as the toolbar reset below, but its own name and id, so both can stand in
  // one popup and be told apart by id.
  Done(AddPopEditItem(t, b, kRestoreMenuBar, s, Indented(kRestoreMenuBar.caption, indent)));
}
void CCustCmdManager::PopEditRestoreToolbarMenu(LPDISPATCH t, const CString& b, BOOL s, BOOL indent) {
  Done(AddPopEditItem(t, b, kRestoreToolbarMenu, s, Indented(kRestoreToolbarMenu.caption, indent)));
}
void CCustCmdManager::PopEditDirectConfigCustCmd(LPDISPATCH t, const CString& b, BOOL s, BOOL indent) {
  Done(AddPopEditItem(t, b, kDirectConfig, s, Indented(kDirectConfig.caption, indent)));
}
