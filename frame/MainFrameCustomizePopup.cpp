// The customization popup "popEditTool": what the frame knows of the chosen tool and its band, which
// items the tool's kind and the user's rights allow, and the popup built from them.

#include "frame/MainFrame.h"

#include "app/CorvaneApp.h"
#include "services/AppServices.h"
#include "services/LoginHandlerState.h"
#include "commandbar/BarCollection.h"
#include "commandbar/BarProps.h"
#include "controls/ActBarBand.h"
#include "controls/ActBarTool.h"
#include "protocol/CommandIds.h"
#include "platform/trace/Trace.h"
#include "protocol/BarIds.h"

#include <algorithm>

namespace {

// The first four values are compared with a band's type and the next five with a tool's control
// type, so 0 means a toolbar in one set and a button in the other.
constexpr LONG kToolbarBand = 0;
constexpr LONG kMenuBarBand = 1;
constexpr LONG kPopupBand = 2;
constexpr LONG kStatusBarBand = 3;
constexpr LONG kButton = 0;
constexpr LONG kCombo = 2;
constexpr LONG kEdit = 3;
constexpr LONG kLabel = 4;
constexpr LONG kSeparator = 5;
// Tested in the flags of a band. It decides whether the band, or the menu bar holding the tool,
// counts as customizable.
constexpr LONG kCustomizeBit = 0x20;
constexpr LONG kViewInfoFieldId = cmd::kViewInfoField;
constexpr LONG kAlarmRowToolId = cmd::kAlarmRowTool;
constexpr LONG kStatusBarClockId = cmd::kStatusBarClock;
constexpr LONG kManualToolId = cmd::kManualTool;
constexpr LONG kNewWindowToolId = cmd::kNewWindowTool;
using barctl::kToolStyle;
using barctl::kToolControlType;

// Built-in buttons whose command is the program's own: no authorization, no semi-graphics size.
constexpr LONG kFixedCommandIds[] = {3896,  7525,  30982, 30983, 32769, 32798, 32799, 32800, 32801,
                                     32900, 32901, 32902, 32903, 32904, 53500, 60012, 60015, 61708,
                                     61710, 61713, 61716, 61719, 61722, 61725, 61728, 61737, 62234};

// Both ends belong to the range, so 54199 is still a history item while 54200 is already a project
// note.
bool InRange(LONG id, LONG first, LONG last) { return id >= first && id <= last; }

bool IsLogoTool(const CString& name) { return name == u"sbStatusBarNorvikLogo" || name == u"tbBlinkingInfo"; }

bool IsHistoryItem(LONG id) { return InRange(id, 54100, 54199); }

}  // namespace

// A missing application object or login handler counts as not connected, so callers need no null
// checks of their own.
BOOL CMainFrame::BaseSystemConnected() {
  CCorvaneApp* app = App();
  return app && app->m_loginHandler && app->m_loginHandler->m_connected;
}

// --- Id classes (frame commands) ---

BOOL CMainFrame::IsBarToolIdInCustomRange(LONG toolId) {
  // An id of -1 stands for the tool chosen for customizing, whose id is then read from the bar. If
  // that tool is gone the id stays -1, which lies outside the numeric ranges below.
  if (toolId == -1) {
    CActBarTool chosen(GetToolByRunningIndex(m_settingCustInfo.iCustToolId, GetActBarPtr()));
    toolId = chosen.IsEmpty() ? -1 : chosen.GetLongProperty19();
  }
  BarToolIdRanges& r = m_barToolIdRanges;
  // The result lives on in the member and is read later by the rights check and the popup builder.
  // The reset matters most for the two view-info flags, because they are assigned only for that
  // one id and would otherwise survive from the previous tool.
  r = BarToolIdRanges();
  const CAppServices* app = GetAppServices();
  if (toolId == kViewInfoFieldId) {
    // Without application services the field is treated as belonging to a list, so exactly one of
    // the two flags is set.
    const bool onDisplay = app && app->m_viewKind == 0;
    r.viewInfoOnDisplay = onDisplay;
    r.viewInfoOnList = !onDisplay;
  }
  r.fileSystemItem = InRange(toolId, cmd::kFirstFileSystemItem, cmd::kLastFileSystemItem);
  r.pictureTool = InRange(toolId, cmd::kFirstPictureTool, cmd::kLastPictureTool);
  r.userTool = InRange(toolId, cmd::kFirstUserTool, cmd::kLastUserTool);
  // Two separate spans count as generated: 43500 and 48000 match, 45000 does not. This is also the
  // only class the return value reports; the others must be read from the member.
  r.generatedItem = InRange(toolId, 43000, 43999) || InRange(toolId, 48000, 52999);
  r.prjCustomNote = InRange(toolId, 54200, 54299);
  r.aplCustomNote = InRange(toolId, 54300, 54399);
  r.userCustomNote = InRange(toolId, 54400, 54499);
  return r.generatedItem;
}

// --- The record ---

void CMainFrame::FillCustomizeTargetInfo(BOOL classify, int runningIndex, const CString& bandName) {
  // With an empty band name the record describes a tool, otherwise only the named band. In the
  // tool case the order is fixed: the tool is read first, then classified, then checked for
  // rights, since each step uses what the one before stored. With classify FALSE the ranges of the
  // last classification are used.
  CustInfoRecord& rec = m_custInfoRecord;
  rec.Reset();
  CString subBand;
  if (bandName.IsEmpty()) {
    subBand = GetCustomizeToolInfo(runningIndex);
    if (classify) IsBarToolIdInCustomRange(rec.lToolId);
    CheckCustomizePopupItemRights();
  } else {
    CActBarBand band(GetBand(bandName, GetActBarPtr()));
    if (!band.IsEmpty()) {
      rec.strBandName = band.GetName();
      rec.strBandCaption = band.GetCaptionProperty();
      rec.lBandType = band.GetBandType();
    }
  }
  rec.bToolbarCustomizeAllowed = m_authGroupHandle.CanEnableToolbarCustomize();
  rec.bMenuCustomizeAllowed = m_authGroupHandle.CanEnableMenuCustomize();
  // This runs after the item rights are worked out, so it withdraws the direct command
  // configuration but leaves flags already derived from the same right, such as bCreateNewTool, as
  // they are.
  if (rec.strToolName == u"miPictureSpecific") rec.bCustomCommandsAllowed = FALSE;
  // The band a tool opens can only take the permission away. A tool on a customizable toolbar that
  // opens a band without the bit ends up not customizable, while a sub-band that cannot be found
  // changes nothing.
  if (!subBand.IsEmpty()) {
    CActBarBand opened(FindBand(subBand, GetActBarPtr()));
    if (!opened.IsEmpty() && (barprops::BandFlags(opened) & kCustomizeBit) == 0) rec.bBandCustomizable = FALSE;
  }
  if (!rec.bBandCustomizable) rec.bCustomCommandsAllowed = FALSE;
  CheckCustomBandLayoutRights(rec.strBandName, rec.lBandType);
}

// Fills the record from one tool and returns the name of the band it opens, or an empty string if
// it opens none. An index of -1 means the chosen tool; -1001 or a tool that is not found leaves
// the freshly reset record untouched.
CString CMainFrame::GetCustomizeToolInfo(int runningIndex) {
  const int index = runningIndex == -1 ? m_settingCustInfo.iCustToolId : runningIndex;
  if (index == -1001) return CString();
  CActBarTool tool(GetToolByRunningIndex(index, GetActBarPtr()));
  if (tool.IsEmpty()) return CString();
  CustInfoRecord& rec = m_custInfoRecord;
  rec.strToolName = tool.GetName();
  const CString subBand = tool.GetSubBand();
  rec.bOpensSubBand = !subBand.IsEmpty();
  rec.strToolCaption = tool.GetCaptionProperty();
  rec.strToolTip = tool.GetToolTipText();
  int inChild = 0;
  CActBarBand band(FindBandOfTool(tool, inChild, GetActBarPtr()));
  if (!band.IsEmpty()) {
    const LONG flags = barprops::BandFlags(band);
    rec.lBandType = band.GetBandType();
    // For a tool on the menu bar, the bar's own name, caption and flag go into separate fields.
    // The band type is then replaced by that of the band named like the tool, or -1 if there is
    // none, so later checks see the menu rather than the bar.
    if (rec.lBandType == kMenuBarBand) {
      rec.bInMenuBar = TRUE;
      rec.bMenuBarCustomizable = (flags & kCustomizeBit) != 0;
      rec.strMenuBarName = band.GetName();
      rec.strMenuBarCaption = band.GetCaptionProperty();
      CActBarBand named(GetBand(rec.strToolName, GetActBarPtr()));
      rec.lBandType = named.IsEmpty() ? -1 : named.GetBandType();
    }
    rec.bBandCustomizable = (flags & kCustomizeBit) != 0;
    // A tool that opens a band is described by that band's name and by its own caption. The
    // customizable flag still comes from the band that holds the tool.
    rec.strBandName = rec.bOpensSubBand ? subBand : band.GetName();
    rec.strBandCaption = rec.bOpensSubBand ? rec.strToolCaption : band.GetCaptionProperty();
  }
  rec.lLong27 = barprops::GetLong(tool, kToolStyle);
  rec.lControlType = barprops::GetLong(tool, kToolControlType);
  rec.strToolText = tool.GetText();
  rec.bHasCommand = !CActBarHelper::GetTextStrValue(rec.strToolText, u"CMD:", u";").IsEmpty();
  rec.lToolId = tool.GetLongProperty19();
  // The command manager gets the text here because the rights check later asks it about alarm and
  // display commands without passing any text.
  m_custCmdManager.m_customizeToolText = rec.strToolText;
  return subBand;
}

// Only bands with a stored user-created name get past the early returns. Menu bar, status bar and
// the type -1 leave at once, so their user-band fields are not touched.
void CMainFrame::CheckCustomBandLayoutRights(const CString& bandName, LONG bandType) {
  if (bandType != kToolbarBand && bandType != kPopupBand) return;
  const CString userName = m_actbarUtils.GetBandCustomCreatedName(bandName, GetActBarPtr());
  if (userName.IsEmpty()) return;
  // A user's popup counts only as one of the menu bar's menus.
  if (bandType == kPopupBand && !m_actbarUtils.IsOneOfMainMenuBarNames(bandName)) return;
  CustInfoRecord& rec = m_custInfoRecord;
  rec.bUserBand = TRUE;
  rec.bUserToolbar = bandType == kToolbarBand;
  rec.strUserBandName = userName;
  CString group;
  int current = -1;
  int required = -1;
  rec.bPrjRights = m_authGroupHandle.CanEnablePrjLayoutSetting(group, current, required);
  rec.bAplRights = m_authGroupHandle.CanEnableAplUserLayoutSetting(group, current, required);
  rec.bNoPrjRights = !rec.bPrjRights;
  rec.bNoAplRights = !rec.bAplRights;
}

// --- The items a tool may have ---

void CMainFrame::CheckCustomizePopupItemRights() {
  // Decides which items the tool may have, by the first class that matches. The order matters: a
  // file system item that carries a command is handled by the first branch and never reaches its
  // own. The tool fields and the id ranges must be filled beforehand.
  CustInfoRecord& rec = m_custInfoRecord;
  const BarToolIdRanges& r = m_barToolIdRanges;
  const BOOL cmds = rec.bCustomCommandsAllowed = m_authGroupHandle.CanEnableCustomCommands();
  // One of the two flags is set on every call, so a user without the right still gets the access
  // item, but read-only.
  auto authorize = [this, &rec] {
    if (m_authGroupHandle.CanEnableAuthorizing())
      rec.bMenuAccess = TRUE;
    else
      rec.bMenuAccessReadOnly = TRUE;
  };
  // Only the branches that end here offer a new tool; those that return directly leave that flag
  // alone.
  auto final = [&rec, cmds] { rec.bCreateNewTool = cmds; };
  if (r.userTool || rec.bHasCommand) {
    if (rec.lControlType != kButton) return;
    rec.bChangeTooltip = rec.bChangeBitmap = rec.bLocalizeCustCmd = TRUE;
    // A button that opens a band has no command to set or authorize, so it keeps the tooltip,
    // bitmap and localizing items and skips the rest.
    if (rec.bOpensSubBand) return final();
    // A directory-tree item keeps the command its file gives it.
    if (!cmds)
      rec.bCommandReadOnly = TRUE;
    else if (!r.fileSystemItem)
      rec.bSetCommand = TRUE;
    int processDisplay = 0;
    // Authorization needs a command to apply to. A user tool with no command yet can be given one,
    // but gets no access item until then.
    const bool userToolWithoutCommand = r.userTool && !rec.bHasCommand;
    const bool fixedCommand =
        m_custCmdManager.CheckCustToolAlarmIndDefined() || m_custCmdManager.CheckCustToolDisplayDefined(processDisplay);
    if (!userToolWithoutCommand && !fixedCommand) authorize();
    return final();
  }
  if (r.fileSystemItem) {
    int position = -1;
    // A display file's rights are the display's own while the base system can tell them.
    const bool displayFile = BaseSystemConnected() && CAppServices::CheckVOrSDSuffixesFound(rec.strToolText, position);
    // Only a plain button outside the object context menu is left for authorization. The suffix
    // test is not even made while the base system is disconnected, so a display file then goes
    // through authorization like the other files.
    if (rec.lControlType != kButton || rec.bOpensSubBand || m_objectContextMenuOpen || displayFile) return;
    return authorize();
  }
  if (r.viewInfoOnDisplay || r.pictureTool || r.viewInfoOnList) {
    if (r.viewInfoOnList)
      rec.bLocalizeList = TRUE;
    else
      rec.bLocalizePicture = TRUE;
    if (rec.strToolName == u"tbViewInfoField" && m_authGroupHandle.CheckCanEnableToolFontSize()) rec.bToolFontSize = TRUE;
    return;
  }
  if (r.generatedItem) return;
  if (r.prjCustomNote || r.aplCustomNote || r.userCustomNote) {
    CString group;
    int required = -1;
    int current = -1;
    // User notes stop here with no item; project and application notes go on, each to its own
    // right.
    if (rec.lControlType != kButton || r.userCustomNote) return;
    const BOOL allowed = r.prjCustomNote ? m_authGroupHandle.CheckCanEnablePrjCustomNotes(CString(), group, required, current)
                                         : m_authGroupHandle.CheckCanEnableAppCustomNotes(CString(), group, required, current);
    if (allowed) rec.bLocalizeCustomNote = TRUE;
    return;
  }
  // Reached only by tools outside the classes above. Edit fields and unlisted control types take
  // the default and get no item flags.
  switch (rec.lControlType) {
    case kCombo:
      rec.bChangeTooltip = rec.bComboSize = TRUE;
      return;
    case kLabel:
    case kSeparator:
      if (IsLogoTool(rec.strToolName)) rec.bChangeBitmap = rec.bResetIcon = TRUE;
      return;
    case kButton: {
      rec.bChangeTooltip = rec.bChangeBitmap = rec.bResetIcon = TRUE;
      const bool fixedCommand = std::find(std::begin(kFixedCommandIds), std::end(kFixedCommandIds), rec.lToolId) !=
                                std::end(kFixedCommandIds);
      // A button with id 32800, for example, keeps tooltip, bitmap and icon reset and may offer a
      // new tool, but gets neither the access item nor a size.
      if (rec.bOpensSubBand || fixedCommand) return final();
      authorize();
      if (CActbarUtils::CheckSemiGraphicsTools(rec.lToolId) && m_authGroupHandle.CheckCanEnableSemiGraphicsToolSize())
        rec.bSemiGraphicsSize = TRUE;
      return final();
    }
    default:
      return;
  }
}

// --- The popup ---

void CMainFrame::BuildCustomizePopup(LPDISPATCH band) {
  SettingCustInfoRecord& state = m_settingCustInfo;
  // Pending new toolbars are given their unique names before the record is filled, because the
  // record copies band names. Clearing the flag keeps this from running again at the next popup.
  if (state.bNewToolbarPending) {
    std::vector<CString> created;
    m_actbarUtils.CheckBandsInfo(created, FALSE, TRUE);
    m_actbarUtils.SetToolbarsUniqueName(created, TRUE, TRUE);
    state.bNewToolbarPending = 0;
  }
  const BarToolIdRanges& r = m_barToolIdRanges;
  // FALSE keeps the id ranges of an earlier classification, so IsBarToolIdInCustomRange must
  // already have run for the chosen tool. The index -1 selects that tool.
  FillCustomizeTargetInfo(FALSE, -1, CString());
  const CustInfoRecord& rec = m_custInfoRecord;
  // Items of generated menus and the history have nothing to customize.
  const bool hide = r.generatedItem || IsHistoryItem(rec.lToolId);
  state.strCustBandName = rec.strBandName;
  state.strCustSecondName = rec.bOpensSubBand ? CString() : rec.strToolName;

  bool resetDeleteHidden = false;
  bool iconItemsHidden = false;
  const bool customNote = r.prjCustomNote || r.aplCustomNote || r.userCustomNote;
  if (IsLogoTool(rec.strToolName)) {
    resetDeleteHidden = true;
  } else if (r.fileSystemItem || r.pictureTool || customNote) {
    resetDeleteHidden = iconItemsHidden = true;
  } else if (IsHistoryItem(rec.lToolId)) {
  } else if (rec.lControlType == kLabel || rec.lControlType == kSeparator) {
    // A label that is the view info field keeps reset and delete and loses only the icon items;
    // any other label or separator loses both groups.
    resetDeleteHidden = rec.lToolId != kViewInfoFieldId;
    iconItemsHidden = true;
  } else if (rec.lControlType == kCombo || rec.lControlType == kEdit) {
    iconItemsHidden = true;
  }

  CActBarBand popup;
  // FALSE turns off automatic release, so the wrapper does not give up the caller's reference to
  // the band when it goes out of scope.
  popup.AttachDispatch(band, FALSE);
  const COleDispatchDriver tools(popup.GetTools());
  LONG resetIndex = -1;
  LONG deleteIndex = -1;
  LocalizeCustomizePopEditTool(tools, resetIndex, deleteIndex, hide, TRUE, resetDeleteHidden, resetDeleteHidden,
                               iconItemsHidden, TRUE, TRUE, TRUE, TRUE);
  // Runs before the hide test and before new items are added, so the hidden path goes through it
  // too.
  m_custCmdManager.RemovePopEditTools(tools);
  if (hide) {
    barprops::ShowBand(band, FALSE);
    return;
  }
  AddCustomizePopupItems(tools, popup.GetName());
  // When no item is left after all the checks, the popup is hidden rather than shown empty.
  if (!tools.IsEmpty() && CBarCollection(tools).Count() == 0) barprops::ShowBand(band, FALSE);
}

// Turns the record's flags into items. They are added in the order of the calls, so moving a call
// moves its item in the popup.
void CMainFrame::AddCustomizePopupItems(LPDISPATCH tools, const CString& popupName) {
  const CustInfoRecord& rec = m_custInfoRecord;
  const BarToolIdRanges& r = m_barToolIdRanges;
  CCustCmdManager& m = m_custCmdManager;
  const CString& b = popupName;
  // The name and the styles are the bar's own items for no tool but these.
  const bool logo = IsLogoTool(rec.strToolName);
  const bool customNote = r.prjCustomNote || r.aplCustomNote || r.userCustomNote;
  bool nameFixed = false;
  bool stylesFixed = false;
  if (logo || r.fileSystemItem) {
    // A fixed name or style means the matching item is not added. A picture tool that is a button
    // can still be renamed but not restyled; as a separator it can be neither.
    nameFixed = stylesFixed = true;
  } else if (r.pictureTool || customNote) {
    nameFixed = rec.lControlType == kSeparator;
    stylesFixed = true;
  } else if (IsHistoryItem(rec.lToolId)) {
    nameFixed = stylesFixed = rec.lControlType == kSeparator;
  } else if (rec.lControlType == kLabel || rec.lControlType == kSeparator) {
    // A label is free to be renamed only if it is the view info field; a separator never is.
    nameFixed = rec.lToolId != kViewInfoFieldId || rec.lControlType == kSeparator;
    stylesFixed = true;
  }

  if (rec.bChangeBitmap) m.PopEditChangeBitmapBtn(tools, b, FALSE);
  if (rec.bResetIcon) m.PopEditResetIcon(tools, b, FALSE);
  if (!nameFixed) m.PopEditChangeName(tools, b, TRUE);
  if (rec.bChangeTooltip) m.PopEditChangeTooltip(tools, b, FALSE);
  // At most one localizing item is added, and the command text takes precedence.
  if (rec.bLocalizeCustCmd)
    m.PopEditLocalizeCustCmd(tools, b, FALSE);
  else if (rec.bLocalizePicture)
    m.PopEditLocalizePicture(tools, b, FALSE);
  else if (rec.bLocalizeList)
    m.PopEditLocalizeList(tools, b, FALSE);
  else if (rec.bLocalizeCustomNote)
    m.PopEditLocalizeCustomNote(tools, b, FALSE);
  if (rec.bComboSize) m.PopEditSetComboSize(tools, b, TRUE);
  // The last argument is TRUE only if the combo size item, which passes TRUE itself, was not added
  // just before. The new menu item below follows the new toolbar item in the same way.
  if (rec.lToolId == kAlarmRowToolId) m.PopEditSetAlarmRowCount(tools, b, rec.bComboSize ? FALSE : TRUE);
  if (rec.lToolId == kStatusBarClockId) m.PopEditSetDateTimePresentation(tools, b, TRUE);
  if (rec.lToolId == kManualToolId) m.PopEditSetManualPath(tools, b, TRUE);
  if (rec.lToolId == kNewWindowToolId) m.PopEditConfigNewWindow(tools, b, TRUE);
  if (!stylesFixed) m.PopEditChangeStyles(tools, b, rec.lLong27, TRUE);
  if (rec.bSemiGraphicsSize) m.PopEditToolConfigSemiGraphicsToolSize(tools, b);
  if (rec.bToolFontSize) m.PopEditToolConfigToolFontSize(tools, b);
  if (rec.bCommandReadOnly)
    m.PopEditSetCommandBtnReadOnly(tools, b);
  else if (rec.bSetCommand)
    m.PopEditSetCommandBtn(tools, b);
  if (rec.bMenuAccess || rec.bMenuAccessReadOnly) m.PopEditToolConfigMenuAccessGroupLevel(tools, b, rec.bMenuAccessReadOnly);
  if (rec.bCreateNewTool) m.PopEditToolCreateNewTool(tools, b);
  if (rec.bToolbarCustomizeAllowed) m.PopEditCreateNewToolbar(tools, b, TRUE);
  if (rec.bMenuCustomizeAllowed) m.PopEditCreateNewMenu(tools, b, rec.bToolbarCustomizeAllowed ? FALSE : TRUE);

  // sectionAdded tells whether the band's own heading is in place, sectionsRan whether any section
  // was added. If only the menu bar section ran, the last block still adds the band heading and
  // passes TRUE to its item.
  bool sectionAdded = false;
  bool sectionsRan = false;
  if (rec.bUserBand) {
    m.PopEditToolbarMenuSection(tools, b, rec.strBandCaption, TRUE);
    sectionAdded = sectionsRan = true;
    if (rec.bUserToolbar) m.PopEditLocalizeCustToolbar(tools, b, FALSE, TRUE);
    m.PopEditToolbarVisibility(tools, b, rec.bUserToolbar ? TRUE : FALSE, TRUE);
    // Level 1 marks the project item, 2 the application item, and 0 or -1 the user item.
    const int level = GetStoredVisibility(nullptr, TRUE);
    const BOOL prjRights = rec.bPrjRights;
    // A band at project level needs the project right for any change of level.
    const BOOL aplRights = rec.bAplRights && !(level == 1 && !prjRights);
    // The last argument of these three calls is TRUE when the right is missing. At level 1 with
    // only the application right all three get TRUE, so the band cannot leave project level; at
    // level 0 with the same rights only the project item does.
    m.PopEditSetProjectSpecific(tools, b, FALSE, level == 1, TRUE, !prjRights);
    m.PopEditSetApplicationSpecific(tools, b, FALSE, level == 2, TRUE, !aplRights);
    m.PopEditSetUserSpecific(tools, b, FALSE, level == 0 || level == -1, TRUE,
                             (!prjRights && !rec.bAplRights) || (level == 1 && !prjRights));
  }
  if (rec.bInMenuBar && rec.bMenuBarCustomizable && rec.bMenuCustomizeAllowed) {
    m.PopEditMenuBarSection(tools, b, rec.strMenuBarCaption, TRUE);
    m.PopEditRestoreMenuBar(tools, b, FALSE, TRUE);
    sectionsRan = true;
  }
  // Popups need the menu right, toolbars and the status bar the toolbar right. Any other type,
  // including -1 for a menu that was not found, matches neither and gets no restore item.
  const bool rightForType = (rec.lBandType == kPopupBand && rec.bMenuCustomizeAllowed) ||
                            ((rec.lBandType == kToolbarBand || rec.lBandType == kStatusBarBand) &&
                             rec.bToolbarCustomizeAllowed);
  if (!rec.bUserBand && rec.bBandCustomizable && rightForType) {
    if (!sectionAdded) m.PopEditToolbarMenuSection(tools, b, rec.strBandCaption, TRUE);
    sectionAdded = sectionsRan = true;
    m.PopEditRestoreToolbarMenu(tools, b, FALSE, TRUE);
  }
  // File system items are left out even when the user may configure commands.
  if (rec.bCustomCommandsAllowed && !r.fileSystemItem) {
    const bool separator = sectionsRan;
    if (!sectionAdded) m.PopEditToolbarMenuSection(tools, b, rec.strBandCaption, TRUE);
    m.PopEditDirectConfigCustCmd(tools, b, separator ? TRUE : FALSE, TRUE);
  }
}
