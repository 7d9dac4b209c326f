// CMainFrame: the menu items and toolbar buttons that follow the installed products, the connection, the
// login and the user's rights, and the list views' shortcut tools that follow the current view. Every pass
// writes a tool's state only when it differs and skips what the loaded layout lacks, so passes can run as
// often as the state changes without flicker.

#include "frame/MainFrame.h"

#include "app/CorvaneApp.h"
#include "commandbar/BarProps.h"
#include "commandbar/BarWalk.h"
#include "controls/ActBarBand.h"
#include "controls/ActBarTool.h"
#include "foundation/FileSysUtils.h"
#include "foundation/IniFileHandle.h"
#include "foundation/NLSResourceLoader.h"
#include "platform/com/DispatchByName.h"
#include "platform/com/OleDispatchException.h"
#include "platform/trace/Trace.h"
#include "protocol/CommandIds.h"

#include <algorithm>
#include <iterator>

namespace {

// "Not authorized to perform selected action."
constexpr UINT kNotAuthorizedAction = 297;

// Tools the connection pass never touches: they work without the base system or have passes of their own.
const char16_t* const kCommunicationIndependentTools[] = {u"miTBusbarColoring",
                                                          u"miMPrint",
                                                          u"sbStatusBarVersionInfo",
                                                          u"sbStatusBarDExtended1",
                                                          u"sbStatusBarDExtended2",
                                                          u"sbStatusBarDExtended3",
                                                          u"sbStatusBarDExtended4",
                                                          u"sbStatusBarLabelFreeText",
                                                          u"sbStatusBarSessionInfo",
                                                          u"sbStatusBarSessionExpiration",
                                                          u"sbStatusBarCustomizeModeTool",
                                                          u"sbStatusBarEmptyText",
                                                          u"sbStatusBarNorvikLogo",
                                                          u"miVLockToolbars",
                                                          u"miTOptions",
                                                          u"miTCalendar",
                                                          u"miTSupervisionLog",
                                                          u"miTDR-CollectorTool",
                                                          u"miTHV-Collect",
                                                          u"miTReset",
                                                          u"miTResetLayout",
                                                          u"miTResetToolbars",
                                                          u"miTResetLocalizations",
                                                          u"miTSaveLayout",
                                                          u"miTChangeMenuFont",
                                                          u"miTToolManager",
                                                          u"miMBack",
                                                          u"miMCurrent",
                                                          u"miMForward",
                                                          u"miMLogin",
                                                          u"miMNewWindow",
                                                          u"miMExit",
                                                          u"miTCustomize",
                                                          u"miHHelpContents",
                                                          u"miHAboutKelvane",
                                                          u"miVFullScreen",
                                                          u"miVAlarmRow",
                                                          u"miVAlarmToolbar",
                                                          u"miVStatusBar",
                                                          u"miVFind",
                                                          u"miVZoomControl",
                                                          u"miVZoomSaveReset",
                                                          u"miVZoomPrevious",
                                                          u"miVZoomIn",
                                                          u"miVZoomOut",
                                                          u"miVNormalSize",
                                                          u"miVPan",
                                                          u"miVZoomSelection",
                                                          u"miVStepLeft",
                                                          u"miVStepRight",
                                                          u"miVStepUp",
                                                          u"miVStepDown",
                                                          u"tbZoomScale",
                                                          u"tbVisibilityPriority",
                                                          u"miMain",
                                                          u"miView",
                                                          u"miTools",
                                                          u"miReports",
                                                          u"miPictureSpecific",
                                                          u"miKelvaneControlPanel",
                                                          u"miStartKelvane",
                                                          u"miHSystemConsole",
                                                          u"miTProcessGraphicsEditor",
                                                          u"tbViewInfoField",
                                                          u"tbBlinkingInfo",
                                                          u"lbBusbarLabel",
                                                          u"tbUpdateToolbar",
                                                          u"tbConfigureShortcuts",
                                                          u"miTNoteMarker",
                                                          u"miTNoteMarkerSymbol1",
                                                          u"miTNoteMarkerSymbol2",
                                                          u"miTNoteMarkerSymbol3",
                                                          u"miTNoteMarkerSymbol4",
                                                          u"miTNoteMarkerSymbol5",
                                                          u"tbZoomFind",
                                                          u"tbMousePanning",
                                                          u"miHelp"};

// The bands of the views' own toolbars and menus: the view switches keep their tools.
const char16_t* const kPerViewBands[] = {u"tbAlarmList1Toolbar",
                                         u"tbAlarmList2Toolbar",
                                         u"tbEventListToolbar",
                                         u"tbBlockingListToolbar",
                                         u"tbTrendsToolbar",
                                         u"tbTrendsToolbarGraphMode",
                                         u"tbTrendsToolbarTabularMode",
                                         u"tbMeasReportsToolbar",
                                         u"tbMeasReportsToolbarGraphMode",
                                         u"tbMeasReportsToolbarTabularMode",
                                         u"sbStatusBar",
                                         u"tbBusbarColoring",
                                         u"tbFullScreen",
                                         u"miAlarmListTemplate1",
                                         u"miAlarmListTemplate2",
                                         u"miBlockingList",
                                         u"miEventList",
                                         u"miTrends",
                                         u"miMeasReports",
                                         u"tbNavAlarmDisplayTemp1",
                                         u"tbNavAlarmDisplayTemp2",
                                         u"tbNavEventDisplay",
                                         u"tbNavBlockingDisplay",
                                         u"tbNavTrendsDisplay",
                                         u"tbNavMeasReportsDisplay"};

// Takes the table by reference so that its length N is deduced and a new entry needs no count to
// be kept. The comparison is exact and case-sensitive, over views of the UTF-16 text, so no string
// is built per entry. An empty name matches nothing in the two tables above.
template <size_t N>
bool InTable(const char16_t* const (&table)[N], const CString& name) {
  const QStringView wanted(name.qstr());
  return std::any_of(std::begin(table), std::end(table), [&](const char16_t* entry) { return wanted == QStringView(entry); });
}

// Tools shown only with the base system's product.
constexpr LONG kBaseSystemTools[] = {32793, 32785, 32691, 32803, 32783, 32784};
// Kept out of the table above because the base system alone does not show it: the user must also
// be logged in and the sequencer script must answer TRUE.
constexpr LONG kSequencerTool = 64085;
constexpr LONG kWebServerTool = 32790;
constexpr LONG kNetworkEditorTool = 35570;
constexpr LONG kNetworkPackageTool = 32689;
// The rights pass enables this same tool by its bare number, 32792, so a new id has to be changed
// there as well.
constexpr LONG kDisplayEditorTool = 32792;
constexpr LONG kPax510Tool = 32787;
constexpr LONG kPax520Tool = 32788;
constexpr LONG kLoginTool = 32771;
constexpr LONG kUalListTool = 7525;
constexpr LONG kAudioAlarmAckTool = 35583;
constexpr LONG kNoteMarkerTool = 32789;
constexpr LONG kNoteMarkerSymbolTools[] = {33053, 33056, 33059, 33062, 33065};

// The sequencer package says whether it is prepared; anything but a boolean TRUE hides its tool.
constexpr const char16_t* kSequencerScript =
    u"#local l_info = list()\n"
    u"#if file_manager(\"EXISTS\", fm_kepl_file(\"/pax5/emod/sequencer/use/init_package.kpl\")) #then #block\n"
    u"\tl_info = do(read_text(\"/pax5/emod/sequencer/use/init_package.kpl\"), \"GET_INFO\")\n"
    u"\t#if data_type(l_info) == \"LIST\" #then #block\n"
    u"\t\t#if attribute_exists(l_info, \"PREPARED\") #then #block\n"
    u"\t\t\t#if data_type(l_info.PREPARED) == \"BOOLEAN\" #then #return l_info.prepared\n"
    u"\t\t#block_end\n"
    u"\t#block_end\n"
    u"#block_end\n"
    u"#return false\n";

// A product's named value counts only as the 16-bit -1 the installation writes; any other kind is no.
BOOL NamedValueIsTrue(CAppServices* app, const char16_t* name) {
  // Callers hand over App() unchecked; without an application every product reads as not
  // installed.
  if (app == nullptr) return FALSE;
  const COleVariant value = app->GetInstanceHandlerNamedValue(name);
  // The kind is tested before the value because iVal shares its storage with the other kinds. A
  // VT_I2 of -1 is yes; a VT_I2 of 1, a VT_BOOL or an empty variant is no.
  return value.vt == VT_I2 && value.iVal == -1;
}

// Keeps the names unique and in the order first met, so each submenu is examined once per list
// however many product tools it holds. An empty name is dropped, since the band is looked up again
// by name later.
void AddBandName(std::vector<CString>& names, const CString& name) {
  if (!name.IsEmpty() && std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
}

// An application question of the communication object: 1 yes, 0 no, -1 the call failed.
int AskApplication(IDispatch* communication, const char16_t* method, const CString& application) {
  // No communication object counts as a failed call, not as a no, so the caller can still tell
  // "not answered" from "answered no".
  if (communication == nullptr) return -1;
  short answer = 0;
  // VTS_PBOOL passes the address of a 16-bit VARIANT_BOOL, hence the short: an automation TRUE
  // arrives there as -1 and is turned into 1 below. The three results then stay distinct, as -1 is
  // left free to mean failure.
  const HRESULT hr =
      platform::com::TryInvokeByName(communication, method, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_BSTR VTS_PBOOL,
                                     static_cast<const char16_t*>(application), &answer);
  if (FAILED(hr)) return -1;
  return answer != 0 ? 1 : 0;
}

}  // namespace

// ---- product check ----

void CMainFrame::ResetProductMenuFlags() { m_productFlags = ProductMenuFlags(); }

// Goes by the tool's name and not by its id, so a renamed tool drops out of the exemption and
// follows the connection like the others.
BOOL CMainFrame::IsCommunicationIndependentTool(const CString& toolName) {
  return InTable(kCommunicationIndependentTools, toolName);
}

// Returns -1 when the loaded layout lacks the tool, 1 when it was shown and 0 when it was hidden.
// The caller needs the difference between -1 and 1 to know whether the user really has the tool in
// front of them.
LONG CMainFrame::ShowProductTool(LONG toolId, BOOL show) {
  CActBarTool tool(GetToolById(toolId, GetActBarPtr()));
  if (tool.IsEmpty()) return -1;
  // The band is noted by the wanted state, even if the tool already had it.
  // HideEmptyProductSubmenus works from these two lists, so a product tool switched without this
  // method would leave its submenu's opener unexamined.
  if (show) {
    AddShownProductToolBand(tool.m_lpDispatch);
  } else {
    AddHiddenProductToolBand(tool.m_lpDispatch);
  }
  GetActbarUtils().MakeVisibleActbarItem(tool.m_lpDispatch, show);
  return show ? 1 : 0;
}

// Goes from the tool to its equal placed in a band and from there to that band's name, which is
// what the opener is later searched by. A tool that sits in no band adds nothing, as there is no
// submenu to hide or show for it.
void CMainFrame::AddProductToolBand(LPDISPATCH tool, std::vector<CString>& names) {
  CActBarTool placed(FindEqualToolInBands(tool, GetActBarPtr()));
  if (placed.IsEmpty()) return;
  int inChildBand = 0;
  CActBarBand band(FindBandOfTool(placed.m_lpDispatch, inChildBand, GetActBarPtr()));
  if (!band.IsEmpty()) AddBandName(names, band.GetName());
}

void CMainFrame::AddHiddenProductToolBand(LPDISPATCH tool) { AddProductToolBand(tool, m_hiddenProductToolBands); }
void CMainFrame::AddShownProductToolBand(LPDISPATCH tool) { AddProductToolBand(tool, m_shownProductToolBands); }

// The order matters. Lists and flags are emptied first, so a step that returns early leaves "no"
// rather than the last run's answer. The two PAX questions come before
// DoTheEnablingAndDisablingOfMenuItems, which combines their flags, and the submenus come last,
// because they are judged by the tool visibility that all the steps before have set.
void CMainFrame::DoMenuItemsCheck() {
  TRACE(u"CMainFrame::DoMenuItemsCheck\n");
  m_hiddenProductToolBands.clear();
  m_shownProductToolBands.clear();
  ResetProductMenuFlags();
  TormanSpecificMenuItemsCheckEnableDisable();
  DMSSpecificMenuItemsCheckEnableDisable();
  PAXIsValidAppSpecificMenuItemsCheckEnableDisable();
  PAXConfiguredSpecificMenuItemsCheckEnableDisable();
  DVSpecificMenuItemsCheckEnableDisable();
  DoTheEnablingAndDisablingOfMenuItems();
  HideEmptyProductSubmenus();
}

void CMainFrame::TormanSpecificMenuItemsCheckEnableDisable() {
  CCorvaneApp* app = App();
  // Leaving here keeps the base system tools as visible as they were, while the flag stays at the
  // 0 set by the reset, so the login pass that follows this check treats the product as absent.
  if (GetSafeHwnd() == nullptr || app == nullptr || app->GetInstanceHandler() == nullptr) return;
  m_productFlags.baseSystem = NamedValueIsTrue(app, u"SYS_PROD_OK") ? 1 : 0;
  for (LONG id : kBaseSystemTools) ShowProductTool(id, m_productFlags.baseSystem);
  // The script is evaluated only with the product installed and a user logged in; in the other
  // cases the tool is hidden without a call. The result's kind is checked too, so an integer 1
  // would not show it.
  BOOL sequencer = FALSE;
  if (m_productFlags.baseSystem && IsUserLoggedIn()) {
    LONG status = 0;
    COleVariant result;
    const HRESULT hr = app->EvaluateScript(kSequencerScript, status, result);
    sequencer = SUCCEEDED(hr) && result.vt == VT_BOOL && result.boolVal != 0;
  }
  ShowProductTool(kSequencerTool, sequencer);
}

void CMainFrame::DMSSpecificMenuItemsCheckEnableDisable() {
  if (!HasBarWindow()) return;
  const BOOL webServer = IsLumenPackageInstalled(2);
  const BOOL networkEditor = IsNetworkEditorInstalled();
  const BOOL networkPackage = IsLumenPackageInstalled(1);
  // The flags outlive this check: the login pass sets visibility again from them without asking
  // for the installation a second time.
  m_productFlags.webServer = webServer;
  ShowProductTool(kWebServerTool, webServer);
  m_productFlags.networkEditor = networkEditor;
  // The result and not the installed flag decides below. With both products installed and the
  // editor's tool in the layout this is 1 and the package's tool is hidden. With a layout that
  // lacks the editor's tool it is -1, and the package's tool stays, so the user keeps one way in.
  const LONG editorShown = ShowProductTool(kNetworkEditorTool, networkEditor);
  // The network editor replaces the network package's own tool.
  m_productFlags.networkPackage = editorShown == 1 ? 0 : networkPackage;
  ShowProductTool(kNetworkPackageTool, m_productFlags.networkPackage);
}

void CMainFrame::PAXIsValidAppSpecificMenuItemsCheckEnableDisable() {
  CCorvaneApp* app = App();
  if (app == nullptr || !IsUserLoggedIn()) return;
  const CString application = app->GetLoggedInApplicationName();
  // -1001 stands for "not asked yet", which keeps the call to one per cached answer although this
  // check runs often. While the application name is still empty nothing is asked and the marker
  // stays, so the next check tries again.
  if (m_iAppValidAnswer == -1001 && !application.IsEmpty()) {
    // A failed question counts as "not valid" until the next logout.
    m_iAppValidAnswer =
        AskApplication(app->GetCommunicationObject(), u"IsValidPaxApplication", application) == 1 ? 1 : 0;
  }
  // Only a stored 1 sets the flag. The marker -1001 gives 0 just as a no does, so a question not
  // yet asked hides the PAX tools.
  m_productFlags.paxValid = m_iAppValidAnswer == 1 ? 1 : 0;
}

void CMainFrame::PAXConfiguredSpecificMenuItemsCheckEnableDisable() {
  CCorvaneApp* app = App();
  if (app == nullptr || !IsUserLoggedIn() || app->GetCommunicationObject() == nullptr) return;
  const CString application = app->GetLoggedInApplicationName();
  if (m_iAppConfiguredAnswer == -1001 && !application.IsEmpty()) {
    // A failed question is asked again at the next check.
    const int answer = AskApplication(app->GetCommunicationObject(), u"HasPaxConfiguration", application);
    // The -1 of a failed call is not stored. The cache then still holds -1001, the flag below
    // becomes 0 for this round, and the next check repeats the question. A definite 0 is stored
    // and is not asked again while it stands.
    if (answer >= 0) m_iAppConfiguredAnswer = answer;
  }
  m_productFlags.paxConfigured = m_iAppConfiguredAnswer == 1 ? 1 : 0;
}

// Without the tool in the layout the product is not queried at all and the display engine flag
// keeps its value, which is 0 after the reset in DoMenuItemsCheck.
void CMainFrame::DVSpecificMenuItemsCheckEnableDisable() {
  CActBarTool tool(GetToolById(kDisplayEditorTool, GetActBarPtr()));
  if (tool.IsEmpty()) return;
  const BOOL installed = NamedValueIsTrue(App(), u"DV_PROD_OK");
  // The flag is raised here but not lowered, so it depends on the reset at the start of
  // DoMenuItemsCheck; called on its own, this method would leave an earlier 1 standing.
  if (installed) m_productFlags.displayEngine = 1;
  ShowProductTool(kDisplayEditorTool, installed);
}

void CMainFrame::DoTheEnablingAndDisablingOfMenuItems() {
  // Both product flags are read before the test for a bar window, so that they are right for a
  // later login pass even when there is no bar to update yet.
  m_productFlags.pax510 = NamedValueIsTrue(App(), u"PAX510_PROD_OK") ? 1 : 0;
  m_productFlags.pax520 = NamedValueIsTrue(App(), u"PAX520_PROD_OK") ? 1 : 0;
  if (!HasBarWindow()) return;
  // An installed product is not enough: the application must be valid for PAX and have a PAX
  // configuration. Logged out, both flags are still 0 from the reset, so the two tools are hidden
  // even with the products installed.
  const BOOL pax = m_productFlags.paxValid && m_productFlags.paxConfigured;
  ShowProductTool(kPax510Tool, m_productFlags.pax510 && pax);
  ShowProductTool(kPax520Tool, m_productFlags.pax520 && pax);
}

// Hides the entry that opens a submenu once nothing in it is visible, and shows it again when
// something is. Both loops test the tools as they are now. A band with one product tool hidden and
// another shown is on both lists: the first loop finds a visible tool and leaves it, the second
// shows the opener.
void CMainFrame::HideEmptyProductSubmenus() {
  CActiveBar3* bar = GetActBarPtr();
  auto anyToolVisible = [](CActBarBand& band) {
    return barwalk::BandTools(band, [](CActBarTool& tool, LONG) { return tool.GetVisible() != FALSE; });
  };
  // The opener is a tool in some other band, found by the name of the submenu it opens. A band
  // that no tool opens, such as a plain toolbar, has none and is left alone.
  auto showOpener = [&](const CString& bandName, BOOL show) {
    CString holder;
    CActBarTool opener(FindToolBySubBand(CString(), holder, -1, bandName, bar));
    if (!opener.IsEmpty()) GetActbarUtils().MakeVisibleActbarItem(opener.m_lpDispatch, show);
  };
  for (const CString& name : m_hiddenProductToolBands) {
    CActBarBand band(GetBand(name, bar));
    if (!band.IsEmpty() && !anyToolVisible(band)) showOpener(name, FALSE);
  }
  for (const CString& name : m_shownProductToolBands) {
    CActBarBand band(GetBand(name, bar));
    if (!band.IsEmpty() && anyToolVisible(band)) showOpener(name, TRUE);
  }
}

// ---- connection pass ----

int CMainFrame::CommonPartCommunicationCheckMIInit(BOOL enable) {
  if (!HasBarWindow()) return 0;
  CActbarUtils& utils = GetActbarUtils();
  // GetTools hands over a dispatch pointer that this driver object releases at the end of the
  // method, so it has to live until the walk is finished.
  const COleDispatchDriver tools(GetActBarPtr()->GetTools());
  // The callback returns false for skipped and for handled tools alike, so that the walk goes on
  // to the last one.
  barwalk::Tools(tools.m_lpDispatch, [&](CActBarTool& tool, LONG) {
    const CString name = tool.GetName();
    if (InTable(kPerViewBands, tool.GetCategory()) || IsCommunicationIndependentTool(name)) return false;
    // A tool that opens a submenu keeps its state; the report menu's entry is the one exception.
    if (tool.GetSubBand().IsEmpty() || name == u"miRMeasReports") {
      utils.EnableActbarItem(tool.m_lpDispatch, enable, FALSE);
    }
    return false;
  });
  return 1;
}

// The blanket enabling comes first because it takes no account of the user's rights. DoMainCurrent
// then applies the menu access for a logged-in user; in the reverse order the blanket pass would
// overwrite it. A list or custom view in front is left as it is. With notify and saveSession both
// 0 the refresh adds no step to the view history.
void CMainFrame::CommunicationAvailableMIInit() {
  CommonPartCommunicationCheckMIInit(TRUE);
  CCorvaneApp* app = App();
  if (GetSafeHwnd() && app && app->m_currentView == CCorvaneApp::kProcessDisplaySlot) DoMainCurrent(0, 1, 1, 1, 0, 0);
  if (HasBarWindow()) GetActBarPtr()->RecalcLayout();
}

// Unlike the opposite case this switches to the process display whatever view is shown, and the
// first argument 1 asks for that. A list view's configuration is saved on the way out, since
// saveListConfig is 1 as well. The busbar tools need their own call: miTBusbarColoring and the
// tbBusbarColoring category are both skipped by the common pass.
void CMainFrame::CommunicationNotAvailableMIInit() {
  CommonPartCommunicationCheckMIInit(FALSE);
  UpdateBusbarColoringTools(FALSE, FALSE, TRUE);
  DoMainCurrent(1, 1, 1, 1, 0, 0);
  if (HasBarWindow()) GetActBarPtr()->RecalcLayout();
}

// ---- login pass ----

void CMainFrame::SetProductToolState(LONG toolId, BOOL condition, BOOL loggedIn) {
  // Visibility follows the product and enabling needs the login in addition. Installed and logged
  // out gives a visible but greyed tool; not installed gives a hidden and disabled one, whoever is
  // logged in.
  GetActbarUtils().MakeVisibleActbarItem(toolId, condition);
  GetActbarUtils().EnableActbarItem(toolId, condition && loggedIn, FALSE);
}

int CMainFrame::CommonPartForMenuItemLoginLogout(BOOL loggedIn) {
  if (!HasBarWindow()) return 0;
  CActbarUtils& utils = GetActbarUtils();
  CActBarTool login(GetToolById(kLoginTool, GetActBarPtr()));
  if (!login.IsEmpty()) {
    CCorvaneApp* app = App();
    // An anonymous session is no one's login: the tool still offers "Login...".
    const BOOL named = loggedIn && app && app->m_loginHandler != nullptr && !app->IsAnonymousSession();
    // Caption and tip are chosen by the same condition, so the two texts cannot disagree. A
    // session without a login handler counts as not named and gets the login texts, even with
    // loggedIn set.
    const CString caption = CNLSResourceLoader::LoadLocalizedString(named ? 5986 : 4001);
    const CString tip = CNLSResourceLoader::LoadLocalizedString(named ? 4921 : 5001);
    if (login.GetCaptionProperty() != caption) login.SetCaption(caption);
    if (login.GetToolTipText() != tip) login.SetToolTipText(tip);
    DoTheApplyAll(login.m_lpDispatch);
  }
  // These flags are the answers of the last DoMenuItemsCheck and are not asked for again here.
  // After a login the product check therefore has to run before this pass, or the PAX tools are
  // judged by the logged-out zeros.
  const BOOL pax = m_productFlags.paxValid && m_productFlags.paxConfigured;
  SetProductToolState(kWebServerTool, m_productFlags.webServer, loggedIn);
  SetProductToolState(kNetworkEditorTool, m_productFlags.networkEditor, loggedIn);
  SetProductToolState(kNetworkPackageTool, m_productFlags.networkPackage, loggedIn);
  SetProductToolState(kPax510Tool, m_productFlags.pax510 && pax, loggedIn);
  SetProductToolState(kPax520Tool, m_productFlags.pax520 && pax, loggedIn);
  for (LONG id : {32784L, 32783L, 32785L}) SetProductToolState(id, m_productFlags.baseSystem, loggedIn);
  if (!m_newLayoutType) utils.EnableActbarItem(cmd::kOpenColorSettingTool, loggedIn, FALSE);
  for (LONG id : {32797L, 33013L, 61748L}) utils.EnableActbarItem(id, loggedIn, FALSE);
  // Has to stay behind the product states: tool 32783 is written by both, and the rights pass is
  // to have the last word on it.
  CommonViewsAuthorizations(loggedIn);
  return 1;
}

void CMainFrame::LoggedInMIInit() {
  // While logged in, folder creation and file deletion go through the frame to the base system.
  if (CFileSysUtils* files = m_pIniFileHandle ? m_pIniFileHandle->GetFileSysUtils() : nullptr) {
    // The delegate is connected before the mode is switched on, so that the first file change sent
    // through the frame already finds its receiver.
    ConnectFileChangeDelegate(*files);
    files->SetDelegateMode(GetSafeHwnd(), TRUE);
  }
  BusbarColoringEnabling();
  GetIniFileHandling().GetMenuStructureStyleFromIniFile();
  CommonPartForMenuItemLoginLogout(TRUE);
  if (HasBarWindow()) GetActBarPtr()->RecalcLayout();
}

void CMainFrame::NotLoggedInMIInit() {
  if (CFileSysUtils* files = m_pIniFileHandle ? m_pIniFileHandle->GetFileSysUtils() : nullptr) {
    // The counterpart of the login: with no window and the mode off, file changes are no longer
    // routed through the frame, which has no logged-in session to pass them to.
    files->SetDelegateMode(nullptr, FALSE);
  }
  UpdateBusbarColoringTools(FALSE, FALSE, TRUE);
  // Clearing the row removes the entries of the session that has ended; disabling it alone, as the
  // pass below does, would leave them readable.
  CActBarTool& alarmRow = m_toolInitializations.m_cbAlarmRow;
  if (!alarmRow.IsEmpty()) alarmRow.InvokeHelper(barctl::kComboClear, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
  CommonPartForMenuItemLoginLogout(FALSE);
  if (HasBarWindow()) GetActBarPtr()->RecalcLayout();
}

// ---- rights pass ----

void CMainFrame::CommonViewsAuthorizations(BOOL loggedIn) {
  CActbarUtils& utils = GetActbarUtils();
  CAuthGroupHandle& rights = GetAuthGroupHandle();
  CActBarTool& ack = m_toolInitializations.m_tbAck;
  CActBarTool& alarmRow = m_toolInitializations.m_cbAlarmRow;
  if (!ack.IsEmpty()) {
    // Three conditions come before the item count: a login, the right to acknowledge, and an alarm
    // row in the layout. The count is asked for only when all hold, because it is read from the
    // row itself.
    BOOL wanted = loggedIn && rights.CanEnableAlarmAcking(CActBarTool()) && !alarmRow.IsEmpty();
    if (wanted) {
      // A short, because InvokeHelper writes a VT_I2 result as 16 bits. With 0 entries there is
      // nothing to acknowledge and the button is disabled; from 1 on it is enabled.
      short count = 0;
      alarmRow.InvokeHelper(kAlarmRowItemCount, DISPATCH_PROPERTYGET, VT_I2, &count, nullptr);
      wanted = count >= 1;
    }
    utils.EnableActbarItem(ack.m_lpDispatch, wanted, FALSE);
  }
  if (!alarmRow.IsEmpty()) utils.EnableActbarItem(alarmRow.m_lpDispatch, loggedIn, FALSE);

  // The rights call fills soundOn as a by-product. Logged out, the && skips that call and soundOn
  // keeps its FALSE, so the tool is hidden. Logged in with sound on but without the right, the
  // tool is visible and greyed.
  BOOL soundOn = FALSE;
  const BOOL mayAckAudio = loggedIn && rights.CanEnableAudioAlarmAcking(CActBarTool(), soundOn);
  utils.MakeVisibleActbarItem(kAudioAlarmAckTool, loggedIn && soundOn);
  utils.EnableActbarItem(kAudioAlarmAckTool, loggedIn && soundOn && mayAckAudio, FALSE);

  CCorvaneApp* app = App();
  // Applies to the process display alone. With another view in front, or logged out, this pass
  // leaves the note marker items as they are.
  if (loggedIn && GetSafeHwnd() && app && app->m_currentView == CCorvaneApp::kProcessDisplaySlot) {
    EnableDisableNoteMarkerItems(TRUE);
  }
  if (m_productFlags.baseSystem) {
    utils.MakeVisibleActbarItem(32793, TRUE);
    utils.EnableActbarItem(32793, loggedIn, TRUE);
  } else {
    utils.MakeVisibleActbarItem(32793, FALSE);
  }
  for (LONG id : {32691L, 32792L, 64088L, 32783L, 7525L, 64075L}) utils.EnableActbarItem(id, loggedIn, TRUE);

  // The order inside this branch goes from general to particular: customizing and docking first,
  // then the menu access by authorization level, and last the user's own tools, which are disabled
  // one by one if the activity list is refused. Enabling them earlier and wholesale would not
  // matter, but enabling after that last step would undo it.
  if (loggedIn) {
    utils.MenusCustomizationEnable(rights.CanEnableMenuCustomize());
    utils.SwitchToolbarsDocking(rights.CanEnableToolbarCustomize());
    ToolbarsCustomizationItemsEnable(TRUE);
    CommonMenusToolbarsCustomizationItemsEnable(TRUE);
    CheckSystemAndApplicationAccessibility(TRUE);
    rights.SetMenuAccessItemsByAuthLevel(101);
    if (!rights.CheckCanEnableToolById(kUalListTool)) DisableUserToolsOpeningUalList();
  } else {
    // With FALSE the two item methods disable their tools without putting a question to the
    // rights, because the && in them stops at the first operand.
    utils.MenusCustomizationEnable(FALSE);
    utils.SwitchToolbarsDocking(FALSE);
    ToolbarsCustomizationItemsEnable(FALSE);
    CommonMenusToolbarsCustomizationItemsEnable(FALSE);
    // The accessibility check also runs logged out: the system's own items follow it.
    CheckSystemAndApplicationAccessibility(TRUE);
  }
}

// Closes the side door to the activity list: a tool the user defined may open the same display as
// the refused one. It works in two stages, a cheap text search over all tools and then a real
// parse of the few that are left. It only disables, so enabling after a change of rights must come
// from another pass.
void CMainFrame::DisableUserToolsOpeningUalList() {
  std::map<LONG, CString> texts;
  GetActbarUtils().GetTheToolIdsHelper(texts, GetActBarPtr(), 102);
  CCustCmdManager& commands = GetCustCmdManager();
  for (const auto& [id, listedText] : texts) {
    // Find returns the position, so a match at the very start is 0 and counts; a negative value
    // means not found. The search is case-sensitive.
    if (id < cmd::kFirstUserTool || id > cmd::kLastUserTool || listedText.Find(u"UALLIST") < 0) continue;
    CActBarTool tool(FindBandToolById(id, -1, GetActBarPtr()));
    if (tool.IsEmpty()) continue;
    // The tool's own text is parsed, not the listed one, which served for the preselection only.
    const CString text = tool.GetText();
    if (text.IsEmpty()) continue;
    // Only a command that opens a display parses to a display type.
    CString type, display, windowMode, light, windowName, arguments;
    commands.GetDisplayNameAndAdditionalInfo(text, type, display, windowMode, light, windowName, arguments, FALSE);
    if (type.IsEmpty()) continue;
    // The slot starts at -1 so that a type which sets none is not taken for the list. A command
    // that merely mentions UALLIST, say as an argument while opening the display in slot 2, passes
    // the text search but is left enabled here.
    int slot = -1, subKind = -1;
    CCommonUtils::GetDisplayIndexFromMacro(type, slot, subKind);
    if (slot == 6) GetActbarUtils().EnableActbarItem(tool.m_lpDispatch, FALSE, FALSE);
  }
}

// The one place that decides on these commands. The pass that greys the tools and
// RefusedCustomizationCommand both ask it, so a tool shown as enabled is not refused when chosen
// unless the rights have changed in between.
BOOL CMainFrame::CustomizationCommandAllowed(LONG commandId) {
  CAuthGroupHandle& rights = GetAuthGroupHandle();
  switch (commandId) {
    case cmd::kResetLayout: return rights.CanEnableToolsReset(CActBarTool());
    case cmd::kResetLocalizations: return rights.CanEnableToolsResetLocalizations(CActBarTool());
    case cmd::kToolsChangeMenuFont: return rights.CanEnableToolsChangeMenuFont(CActBarTool());
    // Commands without a rights method of their own, such as saving the layout, are looked up by
    // id. Both the return value and granted must be true, so an id for which the lookup returns
    // FALSE is refused.
    default: {
      CString group;
      int required = 0, current = 0;
      BOOL granted = FALSE;
      return rights.CheckHardCodedValues(commandId, group, required, current, granted) && granted;
    }
  }
}

// Returns TRUE for a refusal, after telling the user, so a handler starts with this call and
// returns at once on TRUE. The right is asked for again at that moment, because a WM_COMMAND can
// also arrive while the tool is greyed.
BOOL CMainFrame::RefusedCustomizationCommand(LONG commandId) {
  if (CustomizationCommandAllowed(commandId)) return FALSE;
  DoMessageBoxId(kNotAuthorizedAction, MB_OK | MB_ICONINFORMATION);
  return TRUE;
}

void CMainFrame::CommonMenusToolbarsCustomizationItemsEnable(BOOL enable) {
  for (LONG id : {cmd::kToolsCustomize, cmd::kToolsSaveLayout, cmd::kResetIcons, cmd::kResetLayout,
                  cmd::kResetLocalizations, cmd::kToolsChangeMenuFont}) {
    // The id passed to the rights is the id of the tool, so a command added to this list also
    // needs an answer in CustomizationCommandAllowed; otherwise it falls to the lookup by id.
    GetActbarUtils().EnableActbarItem(id, enable && CustomizationCommandAllowed(id), FALSE);
  }
}

void CMainFrame::ToolbarsCustomizationItemsEnable(BOOL enable) {
  CAuthGroupHandle& rights = GetAuthGroupHandle();
  GetActbarUtils().EnableActbarItem(40020, enable && rights.CanEnableToolsResetToolbarPos(), FALSE);
  CActBarTool lock(GetToolById(33100, GetActBarPtr()));
  // A layout without the lock tool gives FALSE before the rights are asked, since that question is
  // put about the tool itself.
  const BOOL lockAllowed = enable && !lock.IsEmpty() && rights.CanEnableToolbarCustomizeItems(CActBarTool(lock));
  GetActbarUtils().EnableActbarItem(33100, lockAllowed, FALSE);
}

// ---- list views' shortcut tools ----

void CMainFrame::ShortCutsKeyEnabling(int viewKind, int alarmTemplate) {
  if (GetSafeHwnd() == nullptr) return;
  struct Shortcut {
    LONG id;
    BOOL shownNow;   // the tool would switch to the view already shown
    BOOL menuEntry;  // a menu entry that opens a submenu stays enabled
  };
  // The first four rows go by alarmTemplate alone, whatever viewKind says, so a caller showing
  // another view must pass a template other than 1000 and 1001. For viewKind 2 and no template,
  // 32904 is disabled, 32798 too if it opens no submenu, and the other eight are enabled.
  const Shortcut shortcuts[] = {
      {32902, alarmTemplate == 1000, FALSE}, {32900, alarmTemplate == 1000, TRUE},
      {32903, alarmTemplate == 1001, FALSE}, {32901, alarmTemplate == 1001, TRUE},
      {32904, viewKind == 2, FALSE},         {32798, viewKind == 2, TRUE},
      {32801, viewKind == 3, TRUE},          {32800, viewKind == 4, TRUE},
      {3896, viewKind == 5, TRUE},           {kUalListTool, viewKind == 6, TRUE},
  };
  for (const Shortcut& shortcut : shortcuts) {
    CActBarTool tool(GetToolById(shortcut.id, GetActBarPtr()));
    if (tool.IsEmpty()) continue;
    // Each call writes every tool that the layout has, so the one disabled for the previous view
    // is enabled again when the view changes; nothing has to remember which it was.
    const BOOL disable = shortcut.shownNow && (!shortcut.menuEntry || tool.GetSubBand().IsEmpty());
    if (disable) {
      GetActbarUtils().EnableActbarItem(tool.m_lpDispatch, FALSE, FALSE);
    } else {
      GetActbarUtils().EnableActbarItem(shortcut.id, TRUE, TRUE);
    }
  }
}

// ---- note markers ----

void CMainFrame::EnableDisableNoteMarkerItems(BOOL enable) {
  CAuthGroupHandle& rights = GetAuthGroupHandle();
  // The group and the two levels are filled by the rights call but not needed here; the yes or no
  // is enough.
  auto noteRight = [&](LONG id) {
    CString group;
    int required = 0, current = 0;
    return rights.CanEnableNoteMarkerHandling(id, group, required, current);
  };
  // The id -1 asks about note markers as a whole, while each symbol below is asked about under its
  // own id, so a single symbol can be disabled with the main tool enabled.
  GetActbarUtils().EnableActbarItem(kNoteMarkerTool, enable && noteRight(-1), FALSE);
  for (LONG id : kNoteMarkerSymbolTools) GetActbarUtils().EnableActbarItem(id, enable && noteRight(id), FALSE);
  CActBarBand band(GetBand(u"miTNoteMarker", GetActBarPtr()));
  if (band.IsEmpty()) return;
  std::vector<CActBarTool> tools;
  barwalk::BandTools(band, [&](CActBarTool& tool, LONG) {
    // The walk's wrapper and the one in the vector each release the tool when they are destroyed,
    // and constructing a wrapper from a bare pointer takes no reference. Without this AddRef the
    // tool would be released once too often.
    tool.m_lpDispatch->AddRef();
    tools.emplace_back(tool.m_lpDispatch);
    return false;
  });
  // The band's own tools are written every time: custom notes come and go with the folders.
  for (auto it = tools.rbegin(); it != tools.rend(); ++it) {
    BOOL wanted = enable;
    if (enable) {
      // The id tells whose custom note it is, in blocks of a hundred: 54305 lies in 54300 to 54399
      // and is put to CheckCanEnableAppCustomNotes. An id outside the three blocks keeps wanted at
      // enable, so the band's other entries need no right of their own. With enable FALSE no right
      // is asked and all are disabled.
      const LONG id = it->GetLongProperty19();
      CString group;
      int required = 0, current = 0;
      if (id >= 54200 && id <= 54299)
        wanted = rights.CheckCanEnablePrjCustomNotes(CString(), group, required, current);
      else if (id >= 54300 && id <= 54399)
        wanted = rights.CheckCanEnableAppCustomNotes(CString(), group, required, current);
      else if (id >= 54400 && id <= 54499)
        wanted = rights.CheckCanEnableUserCustomNotes(CString(), group, required, current);
    }
    it->SetEnabled(wanted);
  }
}
