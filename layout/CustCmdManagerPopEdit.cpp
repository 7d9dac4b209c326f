// The program's entries of the bar's customization popup "popEditTool": clearing them, the adders (each
// adds its separator and entries once per opening, and only while a customize tool is chosen), the text
// boxes that show what they edit, and the three combo boxes with their fillers.

#include "layout/CustCmdManager.h"

#include "commandbar/BarCollection.h"
#include "commandbar/BarProps.h"
#include "controls/ActBarTool.h"
#include "foundation/CommonUtils.h"
#include "foundation/NLSResourceLoader.h"
#include "layout/LayoutHandling.h"
#include "platform/com/OleDispatchException.h"
#include "platform/com/OleException.h"
#include "platform/com/OleFont.h"
#include "platform/ui/DC.h"
#include "platform/ui/Font.h"
#include "protocol/BarIds.h"

#include <vector>

namespace {

using barctl::kAdd;
using barctl::kRemoveTool;
using barctl::kToolControlType;
using barctl::kToolEnabled;
using barctl::kToolStyle;

// iCustToolId holds this value while no tool is being customized. HasCustomizeTool compares
// against it, so any other id, negative ones included, counts as a chosen tool.
constexpr int kNoTool = -1001;
constexpr LONG kButton = 0;
constexpr LONG kComboBox = 2;
constexpr LONG kTextBox = 3;
constexpr LONG kSeparator = 5;
constexpr DISPID kToolWidth = barctl::kToolProperty15;
constexpr DISPID kComboDropWidth = 104;
constexpr DISPID kComboStyle = 106;
constexpr DISPID kComboList = 102;
constexpr DISPID kComboAddItem = 363;
constexpr DISPID kBarControlFont = 142;
// Compared with a tool's LongProperty19 in PopEditToolConfigMenuAccessGroupLevel, to recognise the
// one field that gets no access sub-entries.
constexpr LONG kViewInfoFieldId = 35607;
// A twip is 1/1440 inch, so dividing by the screen's pixels per inch gives twips per pixel: 1440 /
// 96 = 15.
constexpr int kTwipsPerInch = 1440;
constexpr const char16_t* kSeparatorName = u"miSeparator";

CString Text(UINT id) { return CNLSResourceLoader::LoadLocalizedString(id); }
// Leading blanks are how captions here show nesting, because the popup's entries form one flat
// list.
CString Blanks(int count) { return CString(QString(count, QChar(u' '))); }

// The 60 names the program's entries may have had, in the order they are cleared.
constexpr const char16_t* kEntryNames[] = {
    u"popEditToolChangeBitmap", u"popEditToolChangeTooltip", u"popEditToolSetCommand", u"popEditToolEditCommand",
    u"popEditToolRemoveCommand", u"popEditToolCreateNewCommand", u"popEditToolConfigMenuAccessLevel",
    u"popEditToolRemoveMenuAccessLevel", u"popEditToolConfigPgViewAccessLevel",
    u"popEditToolRemovePgViewAccessLevel", u"popEditToolConfigListViewAccessLevel",
    u"popEditToolRemoveListViewAccessLevel", u"popEditToolShowToolId", u"popEditToolViewMenuAccessGroupLevel",
    u"popEditToolViewMenuAccessGroupLevelBtn", u"popEditToolConfigMenuAccessGroupLevel",
    u"popEditToolEditMenuAccessGroupLevel", u"popEditToolRemoveMenuAccessGroupLevel", u"popEditToolViewCommand",
    u"popEditToolViewCommandBtn", u"popEditToolConfigCustCmdMain", u"popEditToolConfigCustCmdDisplay",
    u"popEditToolConfigCustCmdCmdLine", u"popEditToolConfigCustCmdKEPL", u"popEditToolConfigCustCmdVKEPL",
    u"popEditToolConfigCustCmdVKEPLVso", u"popEditToolConfigCustCmdAlarmInd", u"popEditToolReset",
    u"popEditToolDelete", u"popEditToolChangeName", u"popEditToolSetProjectSpecific",
    u"popEditToolSetApplicationSpecific", u"popEditToolSetUserSpecific", u"popEditToolMenuBarSection",
    u"popEditToolToolbarSection", u"popEditToolVisibility", u"popEditToolCopyIcon", u"popEditToolPasteIcon",
    u"popEditToolDefaultStyle", u"popEditToolTextOnlyStyle", u"popEditToolImageOnlyStyle",
    u"popEditToolImageTextStyle", u"popEditToolRestoreMenuBar", u"popEditToolRestoreToolbarMenu",
    u"popEditToolLocalizeCustCmd", u"popEditToolLocalizeCustToolbar", u"popEditToolLocalizePicture",
    u"popEditToolLocalizeList", u"popEditToolLocalizeCustomNote", u"popEditToolCreateNewToolbar",
    u"popEditToolCreateNewMenu", u"popEditToolChangeSemiGraphicsToolSize", u"popEditToolChangeIconSize",
    u"popEditToolChangeComboSize", u"popEditToolChangeToolFontSize", u"popEditToolChangeAlarmRowCount",
    u"popEditToolConfigDateTime", u"popEditToolConfigManualPath", u"popEditToolConfigNewWindow",
    u"popEditToolResetIcon"};
// Guards the list against a name being dropped or added by accident. Change the number together
// with the list when an entry is introduced, or RemovePopEditTools will not clear it.
static_assert(sizeof(kEntryNames) / sizeof(kEntryNames[0]) == 60);

// Accepts null, so the result of a failed add can be passed straight in without a test at each
// call.
void Release(LPDISPATCH tool) {
  if (tool) tool->Release();
}

}  // namespace

// One entry: the id of the separator put before it, its name, id and caption's string id (0: none).
struct CCustCmdManager::PopEditItem {
  // Used only when the caller asks for a separator. Items of one group share the number, since
  // just one of them is added with a separator.
  LONG separatorId;
  const char16_t* name;
  LONG id;
  // Items with 0 here must be given a caption by their adder, because there is no string to load
  // for them.
  UINT captionId;
};

namespace popedit {

using Item = CCustCmdManager::PopEditItem;
constexpr Item kChangeBitmap{44010, u"popEditToolChangeBitmap", 44011, 2509};
constexpr Item kResetIcon{44254, u"popEditToolResetIcon", 44256, 2552};
constexpr Item kChangeName{44025, u"popEditToolChangeName", 44026, 2502};
constexpr Item kChangeTooltip{44020, u"popEditToolChangeTooltip", 44021, 2514};
constexpr Item kLocalizeCustCmd{44210, u"popEditToolLocalizeCustCmd", 44211, 2531};
constexpr Item kLocalizePicture{44216, u"popEditToolLocalizePicture", 44217, 2533};
constexpr Item kLocalizeList{44220, u"popEditToolLocalizeList", 44222, 2542};
constexpr Item kLocalizeCustomNote{44262, u"popEditToolLocalizeCustomNote", 44264, 2600};
constexpr Item kComboSize{44250, u"popEditToolChangeComboSize", 44252, 2543};
constexpr Item kAlarmRowCount{44274, u"popEditToolChangeAlarmRowCount", 44276, 2553};
constexpr Item kDateTime{44278, u"popEditToolConfigDateTime", 44280, 2554};
constexpr Item kManualPath{44286, u"popEditToolConfigManualPath", 44288, 2556};
constexpr Item kNewWindow{44282, u"popEditToolConfigNewWindow", 44284, 2555};
// The order matters: PopEditChangeStyles compares the array index with the tool's style number, so
// index 2 is the entry marked for style 2.
constexpr Item kStyles[] = {{44190, u"popEditToolDefaultStyle", 44191, 2505},
                            {44190, u"popEditToolTextOnlyStyle", 44193, 2506},
                            {44190, u"popEditToolImageOnlyStyle", 44195, 2507},
                            {44190, u"popEditToolImageTextStyle", 44197, 2508}};
constexpr Item kSemiGraphicsSize{44240, u"popEditToolChangeSemiGraphicsToolSize", 44242, 2550};
constexpr Item kToolFontSize{44258, u"popEditToolChangeToolFontSize", 44260, 62452};
constexpr Item kViewCommand{44130, u"popEditToolViewCommand", 44131, 2510};
constexpr Item kViewCommandBtn{44130, u"popEditToolViewCommandBtn", 44132, 2511};
constexpr Item kSetCommand{44030, u"popEditToolSetCommand", 44031, 2510};
constexpr Item kEditCommand{44030, u"popEditToolEditCommand", 44032, 2512};
constexpr Item kRemoveCommand{44030, u"popEditToolRemoveCommand", 44033, 2513};
constexpr Item kConfigAccess{44090, u"popEditToolConfigMenuAccessGroupLevel", 44091, 2523};
// Shares its caption string with kConfigAccess. The two are alternatives for the same heading, one
// for the read-only popup and one for the editable popup, and differ in name and id.
constexpr Item kViewAccess{44090, u"popEditToolViewMenuAccessGroupLevel", 44111, 2523};
constexpr Item kEditAccess{44090, u"popEditToolEditMenuAccessGroupLevel", 44101, 2525};
constexpr Item kRemoveAccess{44090, u"popEditToolRemoveMenuAccessGroupLevel", 44092, 2526};
constexpr Item kViewAccessBtn{44090, u"popEditToolViewMenuAccessGroupLevelBtn", 44121, 2524};
constexpr Item kCreateNewTool{44040, u"popEditToolCreateNewCommand", 44041, 2515};
constexpr Item kCreateNewToolbar{44230, u"popEditToolCreateNewToolbar", 44232, 61501};
constexpr Item kCreateNewMenu{44234, u"popEditToolCreateNewMenu", 44236, 61502};
constexpr Item kToolbarSection{44170, u"popEditToolToolbarSection", 44171, 0};
constexpr Item kLocalizeCustToolbar{44213, u"popEditToolLocalizeCustToolbar", 44214, 2532};
constexpr Item kVisibility{44161, u"popEditToolVisibility", 44161, 2560};
constexpr Item kProjectSpecific{44160, u"popEditToolSetProjectSpecific", 44163, 2528};
constexpr Item kApplicationSpecific{44165, u"popEditToolSetApplicationSpecific", 44166, 2529};
constexpr Item kUserSpecific{44168, u"popEditToolSetUserSpecific", 44169, 2530};
constexpr Item kMenuBarSection{44266, u"popEditToolMenuBarSection", 44268, 0};
constexpr Item kRestoreMenuBar{44270, u"popEditToolRestoreMenuBar", 44272, 2549};
constexpr Item kRestoreToolbarMenu{44200, u"popEditToolRestoreToolbarMenu", 44201, 2549};
constexpr Item kDirectConfig{44140, u"popEditToolConfigCustCmdMain", 44141, 2527};
// The kinds a new item can be made with, in the popup's order: display, command line, script file, visual
// tool by tool id, visual tool from a ".vso" file, alarm indicator.
constexpr Item kDirectKinds[] = {{44140, u"popEditToolConfigCustCmdDisplay", 44143, 1000},
                                 {44140, u"popEditToolConfigCustCmdCmdLine", 44144, 1001},
                                 {44140, u"popEditToolConfigCustCmdKEPL", 44145, 1002},
                                 {44140, u"popEditToolConfigCustCmdVKEPL", 44146, 1003},
                                 {44140, u"popEditToolConfigCustCmdVKEPLVso", 44148, 1007},
                                 {44140, u"popEditToolConfigCustCmdAlarmInd", 44147, 1004}};

// Returns a reference the caller must release, or null if the bar refuses the call. The exception
// ends here, so one refused entry does not stop the rest of the popup from being built.
LPDISPATCH AddTool(LPDISPATCH tools, LONG id, const CString& name) {
  LPDISPATCH added = nullptr;
  try {
    // FALSE keeps the temporary driver from releasing the collection, which still belongs to the
    // caller.
    COleDispatchDriver(tools, FALSE).InvokeHelper(kAdd, DISPATCH_METHOD, VT_DISPATCH, &added, VTS_I4 VTS_BSTR, id,
                                                  name);
  } catch (const COleException&) {
    return nullptr;
  }
  return added;
}

}  // namespace popedit

using namespace popedit;

// --- Finding and clearing ---

void CCustCmdManager::RemoveToolFromBand(LPDISPATCH tools, const CString& name, BOOL remove, BOOL& found) {
  // Reset on every call, so after several calls in a row it tells only about the last name. Loops
  // that look for any of several names must test it between calls.
  found = FALSE;
  if (!tools) return;
  const CBarCollection collection(tools);
  for (LONG i = 0; i < collection.Count(); ++i) {
    CActBarTool tool(collection.Item(i));
    // Entries are matched by exact name, not by id, so names have to be unique within the popup
    // for lookup and removal to hit the intended one.
    if (tool.IsEmpty() || tool.GetName() != name) continue;
    // Set on a match whether or not the tool is then removed. With remove FALSE the method is a
    // pure presence test, which the adders use to avoid adding an entry twice.
    found = TRUE;
    if (remove) {
      COleDispatchDriver(tools, FALSE).InvokeHelper(kRemoveTool, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_DISPATCH,
                                                    tool.m_lpDispatch);
    }
    // Stops at the first match. Removing a tool changes the collection being indexed, so the loop
    // must not go on with the old index afterwards.
    return;
  }
}

// Names that are not in the popup cost a search and nothing else, so this can run whichever
// entries were added for the last tool.
void CCustCmdManager::RemovePopEditTools(LPDISPATCH tools) {
  if (!tools) return;
  BOOL found = FALSE;
  for (const char16_t* name : kEntryNames) RemoveToolFromBand(tools, name, TRUE, found);
}

BOOL CCustCmdManager::HasCustomizeTool() const {
  // A TRUE result also proves that m_pLayoutHandling is set. Code that runs after this test,
  // directly or through BeginPopEditAdder, relies on it and uses the pointer without checking
  // again.
  return m_pLayoutHandling && m_pLayoutHandling->m_settingCustInfo.iCustToolId != kNoTool;
}

// Decides whether an adder may go on. Without a customize tool it removes the named entries and
// answers FALSE; with one it answers TRUE only if the first name is not in the popup yet. The list
// must hold at least one name, because its first element is read unconditionally.
BOOL CCustCmdManager::BeginPopEditAdder(LPDISPATCH tools, std::initializer_list<const char16_t*> names) {
  if (!tools) return FALSE;
  BOOL found = FALSE;
  if (!HasCustomizeTool()) {
    for (const char16_t* name : names) RemoveToolFromBand(tools, name, TRUE, found);
    return FALSE;
  }
  // The first name stands for the whole group, so an adder of several entries must put first the
  // name it adds first.
  RemoveToolFromBand(tools, *names.begin(), FALSE, found);
  return !found;
}

// --- Adding one entry ---

LPDISPATCH CCustCmdManager::AddPopEditItem(LPDISPATCH tools, const CString& bandName, const PopEditItem& item,
                                           BOOL separator, const CString& caption, LONG controlType) {
  // All properties are written under one try. If the bar rejects one, those after it are skipped,
  // but the tool stays in the popup and is still returned to the caller.
  auto describe = [&bandName](LPDISPATCH tool, const CString& text, LONG type, LONG style) {
    try {
      barprops::SetText(tool, DISPID_CAPTION, text);
      // A negative type means leave the bar's own control type alone, as PopEditConfigNewWindow
      // asks for.
      if (type >= 0) barprops::SetLong(tool, kToolControlType, type);
      barprops::SetLong(tool, kToolStyle, style);
      barprops::SetText(tool, barprops::kToolCategory, bandName);
      barprops::SetText(tool, barctl::kToolTip, CString());
      barprops::SetText(tool, barctl::kToolDescription, CString());
    } catch (const COleException&) {
    }
  };
  // The separator goes in before the entry so that it stands above it. If it cannot be added the
  // entry is still tried.
  if (separator) {
    if (LPDISPATCH line = AddTool(tools, item.separatorId, kSeparatorName)) {
      describe(line, CString(), kSeparator, 0);
      line->Release();
    }
  }
  // The reference is handed to the caller, who must release it. It is null if the entry could not
  // be added.
  LPDISPATCH tool = AddTool(tools, item.id, item.name);
  // An entry whose control type is not written (-1) keeps the bar's default and the default style.
  if (tool) describe(tool, caption, controlType, controlType < 0 ? 0 : 1);
  return tool;
}

void CCustCmdManager::AddPlainEntry(LPDISPATCH tools, const CString& bandName, const PopEditItem& item,
                                    BOOL separator, const CString& caption) {
  // The presence test comes before the separator is added, so a repeated call leaves no stray
  // separator behind.
  if (!BeginPopEditAdder(tools, {item.name})) return;
  // An empty caption means the item's own string. Adders that indent or extend the text pass the
  // finished caption instead.
  Release(AddPopEditItem(tools, bandName, item, separator, caption.IsEmpty() ? Text(item.captionId) : caption));
}

// Adds an entry with a check mark and an enabled state. Both are set only when the entry is
// created; if it is already in the popup, a second call with other flags changes nothing.
void CCustCmdManager::AddMarkedEntry(LPDISPATCH tools, const CString& bandName, const PopEditItem& item,
                                     BOOL separator, BOOL mark, BOOL indent, BOOL disabled) {
  if (!BeginPopEditAdder(tools, {item.name})) return;
  // The indent is six blanks here, against three in the plain entries, which puts these one level
  // deeper than an indented heading such as the visibility one.
  const CString caption = (indent ? Blanks(6) : CString()) + Text(item.captionId);
  LPDISPATCH tool = AddPopEditItem(tools, bandName, item, separator, caption);
  if (!tool) return;
  try {
    // Both sides are reduced to zero or nonzero before comparing, so that different forms of true,
    // such as -1 and 1, count as equal. The property is written only if the mark really changes.
    if ((barprops::GetBool(tool, barprops::kToolChecked) != 0) != (mark != 0))
      barprops::SetBool(tool, barprops::kToolChecked, mark);
  } catch (const COleException&) {
  }
  // Kept outside the try, so the entry is enabled or disabled even when its check mark could not
  // be set.
  m_pLayoutHandling->GetActbarUtils().EnableActbarItem(tool, !disabled, FALSE);
  tool->Release();
}

// --- Text boxes ---

int CCustCmdManager::BarTextWidth(const CString& text) {
  // Measures a text in the bar's own font, to size boxes that show it. The result is -1 if there
  // is no bar, no control behind it or no usable font, and callers then leave the width as it is.
  CActiveBar3* bar = m_pLayoutHandling ? m_pLayoutHandling->GetActBarPtr() : nullptr;
  if (!bar || !bar->GetControlDispatch()) return -1;
  LPDISPATCH fontObject = nullptr;
  try {
    fontObject = barprops::GetDispatch(bar->GetControlDispatch(), kBarControlFont);
  } catch (const COleException&) {
    return -1;
  }
  // A null handle skips the measuring but still passes through the release below, so the font
  // object is let go on that path too.
  const HFONT handle = COleFont::HandleOf(fontObject);
  int width = -1;
  if (handle) {
    CFont font;
    font.CreateFromQFont(*CFont::ToQFont(handle));
    width = m_pLayoutHandling->GetCommonUtils().CalculateTheStringLen(&font, text);
  }
  Release(fontObject);
  return width;
}

void CCustCmdManager::AddTextBox(LPDISPATCH tools, const CString& bandName, const PopEditItem& item, BOOL separator,
                                 const CString& text, BOOL fitWidth) {
  if (!BeginPopEditAdder(tools, {item.name})) return;
  LPDISPATCH tool = AddPopEditItem(tools, bandName, item, separator, Text(item.captionId), kTextBox);
  if (!tool) return;
  try {
    // An empty text is not written, so the box keeps whatever a new text box holds.
    if (!text.IsEmpty()) barprops::SetText(tool, barctl::kToolText, text);
    if (fitWidth) {
      const int width = BarTextWidth(text);
      // -1 is the failure value of BarTextWidth and must not reach the bar as a width.
      if (width != -1) barprops::SetLong(tool, kToolWidth, width);
    }
  } catch (const COleException&) {
  }
  tool->Release();
}

// --- The adders ---

void CCustCmdManager::PopEditChangeBitmapBtn(LPDISPATCH t, const CString& b, BOOL s) {
  AddPlainEntry(t, b, kChangeBitmap, s);
}
void CCustCmdManager::PopEditResetIcon(LPDISPATCH t, const CString& b, BOOL s) { AddPlainEntry(t, b, kResetIcon, s); }

void CCustCmdManager::PopEditChangeName(LPDISPATCH t, const CString& b, BOOL s) {
  // The text is worked out before AddTextBox checks for a customize tool, so a missing tool has to
  // be handled here. It gives an empty text, and AddTextBox then removes the entry.
  CActBarTool tool(GetCustomizeTool());
  AddTextBox(t, b, kChangeName, s, tool.IsEmpty() ? CString() : tool.GetCaptionProperty(), TRUE);
}

void CCustCmdManager::PopEditChangeTooltip(LPDISPATCH t, const CString& b, BOOL s) {
  CActBarTool tool(GetCustomizeTool());
  AddTextBox(t, b, kChangeTooltip, s, tool.IsEmpty() ? CString() : tool.GetToolTipText(), TRUE);
}

void CCustCmdManager::PopEditLocalizeCustCmd(LPDISPATCH t, const CString& b, BOOL s) {
  AddPlainEntry(t, b, kLocalizeCustCmd, s);
}
void CCustCmdManager::PopEditLocalizePicture(LPDISPATCH t, const CString& b, BOOL s) {
  AddPlainEntry(t, b, kLocalizePicture, s);
}
void CCustCmdManager::PopEditLocalizeList(LPDISPATCH t, const CString& b, BOOL s) { AddPlainEntry(t, b, kLocalizeList, s); }
void CCustCmdManager::PopEditLocalizeCustomNote(LPDISPATCH t, const CString& b, BOOL s) {
  AddPlainEntry(t, b, kLocalizeCustomNote, s);
}

// Shows the tool's width in pixels. The box is added even if the width cannot be worked out, and
// is then empty.
void CCustCmdManager::PopEditSetComboSize(LPDISPATCH t, const CString& b, BOOL s) {
  CString text;
  CActBarTool tool(GetCustomizeTool());
  CActiveBar3* bar = m_pLayoutHandling ? m_pLayoutHandling->GetActBarPtr() : nullptr;
  if (!tool.IsEmpty() && bar) {
    // The width is kept in twips; the entry shows pixels of the screen.
    const short width = static_cast<short>(barprops::Long(tool, kToolWidth, -1));
    // The device context is needed only for the screen's resolution, so it is fetched just when
    // there is a width to convert and a window to ask, and given back at once.
    CDC* dc = width != -1 && bar->GetSafeHwnd() ? bar->GetDC() : nullptr;
    if (dc) {
      const int pixelsPerInch = dc->GetDeviceCaps(LOGPIXELSX);
      bar->ReleaseDC(dc);
      // The second test prevents a division by zero above 1440 pixels per inch, where the integer
      // quotient is 0. Example: at 96 pixels per inch there are 1440 / 96 = 15 twips per pixel, so
      // a width of 1800 shows as 120. Both divisions drop the remainder.
      if (pixelsPerInch > 0 && kTwipsPerInch / pixelsPerInch > 0)
        text.Format(u"%ld", static_cast<long>(width / (kTwipsPerInch / pixelsPerInch)));
    }
  }
  AddTextBox(t, b, kComboSize, s, text, TRUE);
}

void CCustCmdManager::PopEditSetAlarmRowCount(LPDISPATCH t, const CString& b, BOOL s) {
  CString text;
  // -1 stands for no count, and the box is then left empty rather than showing the number.
  if (m_pLayoutHandling && m_pLayoutHandling->m_iAlarmRowAlarmCount != -1)
    text.Format(u"%d", m_pLayoutHandling->m_iAlarmRowAlarmCount);
  // FALSE leaves the box at the bar's default width, since fitting it to one or two digits, or to
  // nothing, would leave little room to type.
  AddTextBox(t, b, kAlarmRowCount, s, text, FALSE);
}

void CCustCmdManager::PopEditSetDateTimePresentation(LPDISPATCH t, const CString& b, BOOL s) {
  const CString format =
      m_pLayoutHandling ? m_pLayoutHandling->GetCommonUtils().GetTheDayFormat(TRUE, TRUE, TRUE) : CString();
  AddTextBox(t, b, kDateTime, s, format, TRUE);
}

void CCustCmdManager::PopEditSetManualPath(LPDISPATCH t, const CString& b, BOOL s) {
  AddTextBox(t, b, kManualPath, s, m_pLayoutHandling ? m_pLayoutHandling->GetCommonUtils().m_sManualPath : CString(),
             TRUE);
}

void CCustCmdManager::PopEditConfigNewWindow(LPDISPATCH t, const CString& b, BOOL s) {
  if (!BeginPopEditAdder(t, {kNewWindow.name})) return;
  // The -1 keeps the bar's default control type and style 0, unlike the button-like entries that
  // go through AddPlainEntry.
  LPDISPATCH tool = AddPopEditItem(t, b, kNewWindow, s, Text(kNewWindow.captionId), -1);
  if (!tool) return;
  try {
    // The mark is written without reading the old one, because the entry has just been created.
    // Any nonzero m_iNewWindowLogin counts as on.
    barprops::SetBool(tool, barprops::kToolChecked, m_pLayoutHandling->m_iNewWindowLogin != 0);
  } catch (const COleException&) {
  }
  tool->Release();
}

void CCustCmdManager::PopEditChangeStyles(LPDISPATCH t, const CString& b, LONG style, BOOL s) {
  // If no tool is chosen all four entries are removed, but for the presence test the first one
  // stands for the group.
  if (!BeginPopEditAdder(t, {kStyles[0].name, kStyles[1].name, kStyles[2].name, kStyles[3].name})) return;
  for (LONG i = 0; i < 4; ++i) {
    // The separator goes before the first entry only, so the four styles form one block.
    LPDISPATCH tool = AddPopEditItem(t, b, kStyles[i], i == 0 ? s : FALSE, Text(kStyles[i].captionId));
    // A style that could not be added is skipped and the others are still tried.
    if (!tool) continue;
    try {
      // At most one entry is marked. A style outside 0 to 3 marks none of them.
      const BOOL mark = i == style;
      if ((barprops::GetBool(tool, barprops::kToolChecked) != 0) != (mark != 0))
        barprops::SetBool(tool, barprops::kToolChecked, mark);
    } catch (const COleException&) {
    }
    tool->Release();
  }
}

// --- Combo boxes ---

LPDISPATCH CCustCmdManager::AddOrTakeCombo(LPDISPATCH tools, const CString& bandName, const PopEditItem& item,
                                           LONG comboStyle, BOOL& added) {
  // Returns the named combo box, either the one already in the popup or a new one, and sets added
  // only for a new one. Null means no customize tool, in which case an old combo box is removed,
  // or a failed add.
  added = FALSE;
  if (!tools) return nullptr;
  BOOL found = FALSE;
  if (!HasCustomizeTool()) {
    RemoveToolFromBand(tools, item.name, TRUE, found);
    return nullptr;
  }
  RemoveToolFromBand(tools, item.name, FALSE, found);
  // The callers release the result without asking where it came from, so the pointer from GetTool
  // has to carry a reference of its own, just as a newly added tool does.
  if (found) return m_pLayoutHandling->GetTool(item.name, m_pLayoutHandling->GetActBarPtr());
  LPDISPATCH tool = AddPopEditItem(tools, bandName, item, TRUE, Text(item.captionId) + u":", kComboBox);
  if (!tool) return nullptr;
  added = TRUE;
  try {
    // The style is written only if it differs from the one the bar gave the new combo box. A
    // failure here still returns the combo box, so it gets filled.
    if (barprops::GetLong(tool, kComboStyle) != comboStyle) barprops::SetLong(tool, kComboStyle, comboStyle);
  } catch (const COleException&) {
  }
  return tool;
}

void CCustCmdManager::PopEditToolConfigSemiGraphicsToolSize(LPDISPATCH t, const CString& b) {
  BOOL added = FALSE;
  LPDISPATCH combo = AddOrTakeCombo(t, b, kSemiGraphicsSize, 3, added);
  if (!combo) return;
  BOOL selected = FALSE;
  // The filler reports whether an item was matched, but nothing in this popup depends on it,
  // unlike for the command combo box.
  SetSemiGraphicsToolSizeComboboxItems(combo, selected);
  combo->Release();
}

void CCustCmdManager::PopEditToolConfigToolFontSize(LPDISPATCH t, const CString& b) {
  BOOL added = FALSE;
  LPDISPATCH combo = AddOrTakeCombo(t, b, kToolFontSize, 1, added);
  if (!combo) return;
  BOOL selected = FALSE;
  SetToolFontSizeComboboxItems(combo, selected);
  combo->Release();
}

void CCustCmdManager::PopEditSetCommandBtn(LPDISPATCH t, const CString& b) {
  // Handled here and not left to AddOrTakeCombo, which would remove only the combo box and leave
  // its Edit and Remove entries behind.
  if (t && !HasCustomizeTool()) {
    BOOL found = FALSE;
    for (const Item* item : {&kEditCommand, &kRemoveCommand, &kSetCommand})
      RemoveToolFromBand(t, item->name, TRUE, found);
    return;
  }
  BOOL added = FALSE;
  LPDISPATCH combo = AddOrTakeCombo(t, b, kSetCommand, 3, added);
  if (!combo) return;
  BOOL selected = FALSE;
  SetCommandComboboxItems(combo, selected);
  combo->Release();
  // Edit and Remove follow only a command of kinds 1 to 6.
  if (!added || !selected) return;
  Release(AddPopEditItem(t, b, kEditCommand, FALSE, Blanks(3) + Text(kEditCommand.captionId)));
  Release(AddPopEditItem(t, b, kRemoveCommand, FALSE, Blanks(3) + Text(kRemoveCommand.captionId)));
}

void CCustCmdManager::PopEditSetCommandBtnReadOnly(LPDISPATCH t, const CString& b) {
  if (!t) return;
  if (!HasCustomizeTool()) {
    BOOL found = FALSE;
    RemoveToolFromBand(t, kViewCommand.name, TRUE, found);
    RemoveToolFromBand(t, kViewCommandBtn.name, TRUE, found);
    return;
  }
  CString command;
  // GetIndexBasedOnCMD also fills in the command, but only the kind it returns is used here, as
  // the text shown after the caption.
  const CString kind = MapCMDIndexToStr(GetIndexBasedOnCMD(command));
  // A tool without a known command gets neither entry, so the read-only popup shows no empty
  // heading.
  if (kind.IsEmpty()) return;
  BOOL found = FALSE;
  // The button is the last of the two to be added, so finding it means the pair is already
  // complete.
  RemoveToolFromBand(t, kViewCommandBtn.name, FALSE, found);
  if (found) return;
  Release(AddPopEditItem(t, b, kViewCommand, TRUE, Text(kViewCommand.captionId) + u": " + kind));
  Release(AddPopEditItem(t, b, kViewCommandBtn, FALSE, Blanks(3) + Text(kViewCommandBtn.captionId)));
}

// --- Authorization ---

void CCustCmdManager::PopEditToolConfigMenuAccessGroupLevel(LPDISPATCH t, const CString& b, BOOL readOnly) {
  if (!t) return;
  BOOL found = FALSE;
  if (!HasCustomizeTool()) {
    // Covers the editable and the read-only variants alike, since readOnly may differ from the
    // call that added them.
    for (const Item* item : {&kRemoveAccess, &kViewAccess, &kEditAccess, &kConfigAccess})
      RemoveToolFromBand(t, item->name, TRUE, found);
    return;
  }
  RemoveToolFromBand(t, kConfigAccess.name, FALSE, found);
  if (found) return;

  CString group;
  // Stays -1 if there is no tool to ask or the check finds no required level; levelKnown below
  // rests on this.
  int requiredLevel = -1;
  BOOL ownDefinition = FALSE;
  BOOL viewInfoField = FALSE;
  CActBarTool tool(GetCustomizeTool());
  if (!tool.IsEmpty()) {
    BOOL allowed = FALSE;
    BOOL rangeRecognised = FALSE;
    int currentLevel = -1;
    // Only the group, the required level and ownDefinition are used afterwards. The other results
    // are taken because the call demands them.
    m_pLayoutHandling->GetAuthGroupHandle().CheckCanEnableTool(&tool, allowed, group, requiredLevel, currentLevel,
                                                               rangeRecognised, ownDefinition);
    viewInfoField = tool.GetLongProperty19() == kViewInfoFieldId;
  }
  const BOOL levelKnown = requiredLevel != -1;
  // The view-information field's rights are those of the shown display or list: nothing to set here.
  const BOOL subEntries = levelKnown && !viewInfoField;
  // The read-only popup leaves the heading out when there would be nothing under it to view. The
  // editable popup still shows the heading alone.
  if (readOnly && !subEntries) return;
  CString caption = Text(kConfigAccess.captionId);
  if (levelKnown) {
    // An empty group name is shown as GENERAL, so a tool without a group reads as the caption
    // followed by " (GENERAL," then the level's text and ")".
    caption += u" (" + (group.IsEmpty() ? CString(u"GENERAL") : group) + u"," +
               CCommonUtils::GetAuthLevelText(requiredLevel) + u")";
  }
  Release(AddPopEditItem(t, b, readOnly ? kViewAccess : kConfigAccess, TRUE, caption));
  if (!subEntries) return;
  if (readOnly) {
    Release(AddPopEditItem(t, b, kViewAccessBtn, FALSE, Blanks(3) + Text(kViewAccessBtn.captionId)));
    return;
  }
  Release(AddPopEditItem(t, b, kEditAccess, FALSE, Blanks(3) + Text(kEditAccess.captionId)));
  LPDISPATCH remove = AddPopEditItem(t, b, kRemoveAccess, FALSE, Blanks(3) + Text(kRemoveAccess.captionId));
  // Remove stays visible but is disabled unless the tool has a definition of its own, because
  // otherwise there is nothing on the tool itself to remove.
  if (remove) m_pLayoutHandling->GetActbarUtils().EnableActbarItem(remove, ownDefinition, FALSE);
  Release(remove);
}

// --- New items, sections and layout levels ---

void CCustCmdManager::PopEditToolCreateNewTool(LPDISPATCH t, const CString& b) { AddPlainEntry(t, b, kCreateNewTool, TRUE); }
void CCustCmdManager::PopEditCreateNewToolbar(LPDISPATCH t, const CString& b, BOOL s) {
  AddPlainEntry(t, b, kCreateNewToolbar, s);
}
void CCustCmdManager::PopEditCreateNewMenu(LPDISPATCH t, const CString& b, BOOL s) { AddPlainEntry(t, b, kCreateNewMenu, s); }
void CCustCmdManager::PopEditToolbarMenuSection(LPDISPATCH t, const CString& b, const CString& caption, BOOL s) {
  // The added colon keeps the caption from ever being empty. AddPlainEntry would otherwise fall
  // back to the item's string id, which is 0 for this entry.
  AddPlainEntry(t, b, kToolbarSection, s, caption + u":");
}
void CCustCmdManager::PopEditLocalizeCustToolbar(LPDISPATCH t, const CString& b, BOOL s, BOOL indent) {
  // The full text is passed even without an indent; it then equals what AddPlainEntry would load
  // by itself.
  AddPlainEntry(t, b, kLocalizeCustToolbar, s, (indent ? Blanks(3) : CString()) + Text(kLocalizeCustToolbar.captionId));
}
void CCustCmdManager::PopEditToolbarVisibility(LPDISPATCH t, const CString& b, BOOL s, BOOL indent) {
  AddPlainEntry(t, b, kVisibility, s, (indent ? Blanks(3) : CString()) + Text(kVisibility.captionId) + u":");
}
void CCustCmdManager::PopEditSetProjectSpecific(LPDISPATCH t, const CString& b, BOOL s, BOOL mark, BOOL indent,
                                                BOOL disabled) {
  AddMarkedEntry(t, b, kProjectSpecific, s, mark, indent, disabled);
}
void CCustCmdManager::PopEditSetApplicationSpecific(LPDISPATCH t, const CString& b, BOOL s, BOOL mark, BOOL indent,
                                                    BOOL disabled) {
  AddMarkedEntry(t, b, kApplicationSpecific, s, mark, indent, disabled);
}
void CCustCmdManager::PopEditSetUserSpecific(LPDISPATCH t, const CString& b, BOOL s, BOOL mark, BOOL indent,
                                             BOOL disabled) {
  AddMarkedEntry(t, b, kUserSpecific, s, mark, indent, disabled);
}
void CCustCmdManager::PopEditMenuBarSection(LPDISPATCH t, const CString& b, const CString& caption, BOOL s) {
  // As with the toolbar section, the colon makes sure that the item's string id of 0 is not looked
  // up when the given caption is empty.
  AddPlainEntry(t, b, kMenuBarSection, s, caption + u":");
}
void CCustCmdManager::PopEditRestoreMenuBar(LPDISPATCH t, const CString& b, BOOL s, BOOL indent) {
  AddPlainEntry(t, b, kRestoreMenuBar, s, (indent ? Blanks(3) : CString()) + Text(kRestoreMenuBar.captionId));
}
void CCustCmdManager::PopEditRestoreToolbarMenu(LPDISPATCH t, const CString& b, BOOL s, BOOL indent) {
  AddPlainEntry(t, b, kRestoreToolbarMenu, s, (indent ? Blanks(3) : CString()) + Text(kRestoreToolbarMenu.captionId));
}

// Adds a heading and one entry for each kind of new item, as one group: if any of them is already
// in the popup, none is added.
void CCustCmdManager::PopEditDirectConfigCustCmd(LPDISPATCH t, const CString& b, BOOL s, BOOL indent) {
  if (!t) return;
  BOOL found = FALSE;
  if (!HasCustomizeTool()) {
    RemoveToolFromBand(t, kDirectConfig.name, TRUE, found);
    for (const Item& kind : kDirectKinds) RemoveToolFromBand(t, kind.name, TRUE, found);
    return;
  }
  RemoveToolFromBand(t, kDirectConfig.name, FALSE, found);
  for (const Item& kind : kDirectKinds) {
    // The test must come before the next search, because RemoveToolFromBand resets found and would
    // wipe out an earlier hit.
    if (found) break;
    RemoveToolFromBand(t, kind.name, FALSE, found);
  }
  if (found) return;
  // The lead applies to the heading and its kinds alike, and the kinds get three blanks more. With
  // indent the heading has 3 and the kinds 6; without it they have 0 and 3.
  const CString lead = indent ? Blanks(3) : CString();
  Release(AddPopEditItem(t, b, kDirectConfig, s, lead + Text(kDirectConfig.captionId) + u":"));
  for (const Item& kind : kDirectKinds)
    Release(AddPopEditItem(t, b, kind, FALSE, lead + Blanks(3) + Text(kind.captionId)));
}

// --- Filling the combo boxes ---

BOOL CCustCmdManager::SetComboBoxIndex(LPDISPATCH combo, const CString& text) {
  // Selects the item whose text equals the given one and fits the combo box to it. TRUE means that
  // the text was found; FALSE may still leave the first item selected.
  if (!combo || !m_pLayoutHandling) return FALSE;
  LPDISPATCH list = nullptr;
  try {
    list = barprops::GetDispatch(combo, kComboList);
  } catch (const COleException&) {
    list = nullptr;
  }
  if (!list) return FALSE;
  // Stays 0 if the count cannot be read, so the loop is skipped and the case is treated as no
  // match.
  short count = 0;
  int match = -1;
  try {
    COleDispatchDriver driver(list, FALSE);
    driver.InvokeHelper(barctl::kComboListCount, DISPATCH_METHOD, VT_I2, &count, nullptr);
    // Ends at the first match, so with equal captions the one with the lowest index is selected.
    for (short i = 0; i < count && match < 0; ++i) {
      CString item;
      // The list takes its index as a VARIANT, so the counter is widened to LONG and wrapped.
      driver.InvokeHelper(barctl::kItem, DISPATCH_METHOD, VT_BSTR, &item, VTS_VARIANT,
                          static_cast<const VARIANT&>(COleVariant(static_cast<LONG>(i))));
      if (item == text) match = i;
    }
  } catch (const COleException&) {
  }
  list->Release();
  // Without a match the first item is selected. In the command and size combo boxes that is the
  // blank one, so no wrong value is shown; in the font size box it is step 0.
  m_pLayoutHandling->GetActbarUtils().SetComboBoxIndex(combo, match < 0 ? 0 : match);
  if (match < 0) return FALSE;
  // The width follows the selected text, not the longest item, and is given both to the box and to
  // its drop-down list. A failed measurement leaves both widths alone, and the selection still
  // counts as successful.
  const int width = BarTextWidth(text);
  if (width != -1) {
    try {
      barprops::SetLong(combo, kComboDropWidth, static_cast<short>(width));
      barprops::SetLong(combo, kToolWidth, width);
    } catch (const COleException&) {
    }
  }
  return TRUE;
}

void CCustCmdManager::FillCombo(LPDISPATCH combo, const std::vector<CString>& items) {
  // Items are inserted at explicit positions counted from 0, so the order in the vector is the
  // order in the list.
  LONG position = 0;
  for (const CString& item : items) {
    try {
      COleDispatchDriver(combo, FALSE).InvokeHelper(kComboAddItem, DISPATCH_METHOD, VT_EMPTY, nullptr,
                                                    VTS_BSTR VTS_VARIANT, item,
                                                    static_cast<const VARIANT&>(COleVariant(position)));
    } catch (const COleException&) {
    }
    // Counts on even after a failed insertion, so the position passed for each item is its index
    // in the vector.
    ++position;
  }
}

void CCustCmdManager::SetCommandComboboxItems(LPDISPATCH combo, BOOL& selected) {
  selected = FALSE;
  if (!combo) return;
  // The blank item at index 0 is what SetComboBoxIndex falls back to, and stands for no command.
  // The six kinds follow at 1 to 6.
  std::vector<CString> items{CString()};
  for (const int kind : {kCustCmdOpenDisplay, kCustCmdRunProgram, kCustCmdRunKepl, kCustCmdVKeplTool,
                         kCustCmdVKeplVso, kCustCmdAlarmIndicator})
    items.push_back(MapCMDIndexToStr(kind));
  FillCombo(combo, items);
  // Required by GetIndexBasedOnCMD but not used here; the combo box shows the kind, not the
  // command itself.
  CString command;
  const CString caption = MapCMDIndexToStr(GetIndexBasedOnCMD(command));
  // A tool without a command selects nothing here.
  if (!caption.IsEmpty()) selected = SetComboBoxIndex(combo, caption);
}

void CCustCmdManager::SetSemiGraphicsToolSizeComboboxItems(LPDISPATCH combo, BOOL& selected) {
  selected = FALSE;
  if (!combo) return;
  // Every size the tool text can hold is offered, the largest too: a stored 4 selects its caption.
  std::vector<CString> items{CString()};
  // Because of the blank item, a size lands one place further down: size 0 at index 1 and size 4
  // at index 5. Selection goes by caption and not by number, so this shift needs no correction.
  for (int size = 0; size <= 4; ++size) items.push_back(MapSGTSIdxToRealStr(size));
  FillCombo(combo, items);
  const CString caption = CustomizeToolSizeCaption();
  // With an empty caption SetComboBoxIndex is not called, so neither selection nor width is
  // touched and selected stays FALSE.
  if (!caption.IsEmpty()) selected = SetComboBoxIndex(combo, caption);
}

CString CCustCmdManager::CustomizeToolSizeCaption() {
  CString value;
  GetSGTSToolText(value, nullptr);
  // An empty text becomes -1, which keeps a tool without a stored size apart from one with size 0.
  // Text that does not start with a number is read as 0 by _wtoi.
  return MapSGTSIdxToRealStr(value.IsEmpty() ? -1 : _wtoi(value));
}

void CCustCmdManager::SetToolFontSizeComboboxItems(LPDISPATCH combo, BOOL& selected) {
  selected = FALSE;
  if (!combo) return;
  std::vector<CString> items;
  // Offers the six steps 0, 2, 4, 6, 8 and 10 with no blank item before them, so step 6 is at
  // index 3.
  for (int step = 0; step <= 10; step += 2) items.push_back(MapTFSIdxToRealStr(step));
  FillCombo(combo, items);
  CActBarTool tool(GetCustomizeTool());
  const CString value = tool.IsEmpty() ? CString() : GetTFSToolText(tool);
  // A missing tool or an empty value counts as step 0, so this filler makes a selection in every
  // case, while the other two skip it when they have no caption.
  selected = SetComboBoxIndex(combo, MapTFSIdxToRealStr(value.IsEmpty() ? 0 : _wtoi(value)));
}
