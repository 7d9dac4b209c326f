// CMainFrame: the main menu's commands. Most of them act on whatever view is shown: the process display, a
// list, trend or report view, or a custom display. New window starts a second instance with this one's
// options after the state on disk is brought up to date; its login travels through the instance handler's
// login-once hand-over, never on a command line.

#include "frame/MainFrame.h"

#include "services/CommunicationDriver.h"
#include "app/CorvaneApp.h"
#include "commandbar/BarProps.h"
#include "controls/ActBarTool.h"
#include "foundation/NLSResourceLoader.h"
#include "login/LoginHandler.h"
#include "platform/com/DispatchByName.h"
#include "platform/com/SafeArray.h"
#include "platform/shell/UserProgram.h"
#include "platform/trace/Trace.h"
#include "platform/ui/WinApi.h"

namespace {

constexpr UINT kShortcutFilesDefinedText = 1042;
constexpr UINT kNotConnectedText = 165;
constexpr UINT kNoCustomPrintText = 62034;
constexpr UINT kPriorityListTitle = 62430;
constexpr int kVoltageSourceColouring = 2;

// A one-element array of one text.
COleVariant OneTextArray(const CString& text) {
  SAFEARRAY* array = SafeArrayCreateVector(VT_BSTR, 0, 1);
  LONG index = 0;
  const COleVariant value(text);
  SafeArrayPutElement(array, &index, value.bstrVal);
  return COleVariant::FromArray(array);
}

// The list views' own handlers of the view-dependent commands, by view kind (1 to 6; the alarm list's
// second template has its own Print). No handler: the command does nothing on that view.
using ListCommand = void (CMainFrame::*)();
struct ListCommands {
  ListCommand save, find, copy, selectAll, print;
};
const ListCommands kListCommands[] = {
    {&CMainFrame::SaveAlarmListPreconf, &CMainFrame::OnAlarmlisttemplateFind,
     &CMainFrame::OnAlarmlisttemplateCopyToClipboard, &CMainFrame::OnAlarmlisttemplateSelectAll,
     &CMainFrame::OnAlarmlisttemplate1Print},
    {&CMainFrame::SaveEventListPreconf, &CMainFrame::OnEventlistFind, &CMainFrame::OnEventlistCopyToClipboard,
     &CMainFrame::OnEventlistSelectAll, &CMainFrame::OnEventlistPrint},
    {&CMainFrame::SaveBlockingListPreconf, &CMainFrame::OnBlockinglistFind, &CMainFrame::OnBlockinglistCopyToClipboard,
     &CMainFrame::OnBlockinglistSelectAll, &CMainFrame::OnBlockinglistPrint},
    {&CMainFrame::OnTrendsSavePreconfig, nullptr, &CMainFrame::OnTrendsCopyToClipboard, &CMainFrame::OnTrendsSelectAll,
     &CMainFrame::OnTrendsPrint},
    {&CMainFrame::OnMeasReportsSavePreconfig, nullptr, &CMainFrame::OnMeasReportsCopyToClipboard,
     &CMainFrame::OnMeasReportsSelectAll, &CMainFrame::OnMeasReportsPrint},
    {&CMainFrame::SaveUalListPreconf, &CMainFrame::OnUallistFind, &CMainFrame::OnUalCopyToClipboard,
     &CMainFrame::OnUallistSelectAll, &CMainFrame::OnUallistPrint},
};

void RunListViewCommand(CMainFrame& frame, ListCommand command) {
  if (command) (frame.*command)();
}

const ListCommands* ListCommandsOf(int viewKind) {
  if (viewKind < 1 || viewKind > 6) return nullptr;
  return &kListCommands[viewKind - 1];
}

// Each option as a blank, a dash and its name.
void AppendOption(CString& text, const CString& option) {
  if (!option.IsEmpty()) text += CString(u" -") + option;
}

// The rebuilt options come with their own leading blank and dash.
void AppendRebuilt(CString& text, const CString& rebuilt) {
  if (!rebuilt.IsEmpty()) text += rebuilt;
}

}  // namespace

// ---- returning to the process display ----

void CMainFrame::DoMainCurrent(int switchView, int saveListConfig, int setMenuAccess, int freezeToolbars, int notify,
                               int saveSession) {
  TRACE(u"CMainFrame::DoMainCurrent\n");
  CCorvaneApp* app = App();
  SubscribeColorEvent(2, 2);
  mShowDVplayerSpecificMIs(TRUE);
  CurrentViewIsDVForMenuItems(0, 0);
  MakeZoomSelectPanStates(-1, 0, 0);
  // In full screen the display shows full screen's arrangement and a list switched to its own, which the save
  // leaves in neither section.
  if (saveListConfig && app && app->m_currentView > CCorvaneApp::kProcessDisplaySlot) {
    DoTheViewConfigSaving(FALSE, m_bFullScreen, FALSE);
  }
  if (switchView && app && app->m_currentView != CCorvaneApp::kProcessDisplaySlot) {
    BOOL mainWindow = FALSE;
    if (!app->SwitchView(CCorvaneApp::kProcessDisplaySlot, HasBarWindow() ? GetActBarPtr() : nullptr, mainWindow,
                         -1)) {
      return;
    }
  }
  if (FullScreenArrangementShown() && !m_fullScreenArrangementShown) {
    // The list showed its own toolbars: full screen's arrangement again, from the bands all hidden as entering
    // full screen starts, so that none of the list's stays without a stored arrangement.
    GetActbarUtils().EnableBands(FALSE, FALSE);
    LoadFullScreenArrangement();
  } else {
    DoTheViewConfigLoading(FullScreenArrangementShown());
  }
  CLoginHandlerState* handler = app ? app->m_loginHandler : nullptr;
  if (handler && handler->m_connected && !IsUserLoggedIn()) {
    EnableBackandForwardButtons(FALSE);
  } else {
    CommonPartForCheckBackAndForwardEnablingAndDisabling();
  }
  SetBackAndForwardCaptions(FALSE);
  UpdateToolbarsAccessibility(0, -1);
  UpdateViewInfoFields(0, -1, -1, -1, -1);
  CActBarTool& lock = m_toolInitializations.m_miVLockToolbars;
  if (freezeToolbars && !lock.IsEmpty() && lock.GetChecked()) GetActbarUtils().FreezeToolbars(TRUE);
  if (setMenuAccess && IsUserLoggedIn()) GetAuthGroupHandle().SetMenuAccessItemsByAuthLevel(101);
  GetActbarUtils().CreateMenuToolbarItems();
  if (HasBarWindow()) GetActBarPtr()->RecalcLayout();
  if (app) {
    // A refresh that neither notifies nor saves the session (the re-initialisation of the current view, the
    // connection's menu state) is no step of the view history.
    app->DisplayChanged(-1, -1, notify, TRUE, TRUE, notify || saveSession, saveSession, CString());
    if (handler && handler->m_connected) app->CheckPDModifiedTime(TRUE);
  }
}

void CMainFrame::OnMainCurrent() {
  DoMainCurrent(1, 1, 1, 1, 1, 1);
  if (CCorvaneApp* app = App()) app->SetCVWindowTitle();
}

// ---- open, save, find, copy, select all ----

void CMainFrame::OnMainFileOpen() {
  CCorvaneApp* app = App();
  if (app == nullptr || !IsUserLoggedIn()) return;
  const int view = app->m_currentView;
  if (m_newLayoutType && view > CCorvaneApp::kProcessDisplaySlot) {
    // The alarm, event and activity lists stay inactive while their preconfiguration dialog runs.
    switch (view) {
      case 1:
        app->m_alarmListCtl.SetActive(FALSE);
        if (app->GetViewTemplateId(1) == 1000) AlarmListTemp1PreconfOpening({}, {}, TRUE, TRUE, TRUE, TRUE, TRUE);
        else AlarmListTemp2PreconfOpening({}, {}, TRUE, TRUE, TRUE, TRUE, TRUE);
        app->m_alarmListCtl.SetActive(TRUE);
        break;
      case 2:
        app->m_eventListCtl.SetActive(FALSE);
        EventListPreconfOpening({}, {}, TRUE, TRUE, TRUE, TRUE, TRUE);
        app->m_eventListCtl.SetActive(TRUE);
        break;
      case 3:
        BlockingListPreconfOpening({}, {}, TRUE, TRUE, TRUE, TRUE, TRUE);
        break;
      case 4:
        OnTrendsOpenPreconfig();
        break;
      case 5:
        OnMeasReportsOpenPreconfig();
        break;
      case 6:
        app->m_ualListCtl.SetActive(FALSE);
        UalListPreconfOpening({}, {}, TRUE, TRUE, TRUE, TRUE, TRUE);
        app->m_ualListCtl.SetActive(TRUE);
        break;
      default:
        break;
    }
    return;
  }
  if (m_displayShortcutsDefined) {
    DoMessageBoxId(kShortcutFilesDefinedText, MB_ICONERROR);
    return;
  }
  ::PostMessage(GetSafeHwnd(), WM_COMMAND, CCorvaneApp::kFileOpenCommand, 0);
}

void CMainFrame::RunListCommand(int which) {
  CCorvaneApp* app = App();
  if (app == nullptr) return;
  const int view = app->m_currentView;
  if (view == CCorvaneApp::kProcessDisplaySlot) {
    // Only Find acts on the display: the object search.
    if (which == 1) ShowTheLocateDialog(CString(), CString(), CString(), 0, -1, -1, TRUE, TRUE, TRUE);
    return;
  }
  const ListCommands* commands = ListCommandsOf(view);
  if (commands == nullptr) return;
  const ListCommand chosen[] = {commands->save, commands->find, commands->copy, commands->selectAll};
  RunListViewCommand(*this, chosen[which]);
}

void CMainFrame::OnMainSave() { RunListCommand(0); }
void CMainFrame::OnMainFind() { RunListCommand(1); }
void CMainFrame::OnCopyToClipboard() { RunListCommand(2); }
void CMainFrame::OnMainSelectAll() { RunListCommand(3); }

void CMainFrame::OnMainExit() { ::PostMessage(GetSafeHwnd(), WM_COMMAND, cmd::kAppExit, 0); }

void CMainFrame::OnAppExit() { ::PostMessage(GetSafeHwnd(), WM_CLOSE, 0, 0); }

void CMainFrame::OnFullscreenClose() { SetFullScreen(0); }

// ---- print ----

void CMainFrame::OnMainPrint() {
  CCorvaneApp* app = App();
  if (app == nullptr) return;
  if (!IsUserLoggedIn()) {
    DoMessageBoxId(kNotConnectedText, MB_ICONINFORMATION);
    return;
  }
  const int view = app->m_currentView;
  if (view == 1 && app->GetViewTemplateId(1) != 1000) {
    OnAlarmlisttemplate2Print();
    return;
  }
  if (const ListCommands* commands = ListCommandsOf(view)) {
    RunListViewCommand(*this, commands->print);
    return;
  }
  if (view >= 8) {
    // A custom display prints through its own control, when the control knows how.
    IDispatch* control = app->GetViewControl(view);
    const HRESULT hr =
        control ? platform::com::TryInvokeByName(control, u"SkylPrint", DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr)
                : E_NOINTERFACE;
    if (FAILED(hr)) DoMessageBoxId(kNoCustomPrintText, MB_ICONINFORMATION);
    return;
  }
  if (view == CCorvaneApp::kProcessDisplaySlot) PrintProcessDisplay();
}

std::vector<std::pair<LONG, CString>> CMainFrame::GetProcessDisplayPrintParameters() {
  CCorvaneApp* app = App();
  std::vector<std::pair<LONG, CString>> parameters;
  parameters.emplace_back(5, CNLSResourceLoader::LoadLocalizedString(3997));
  const CString display = app ? app->GetLoadedViewFile() : CString();
  parameters.emplace_back(11, app ? app->ParsePDFileName(display, TRUE, FALSE) : CString());
  parameters.emplace_back(13, app ? app->GetLoggedInApplicationName() : CString());
  LONG count = 0;
  const BusbarColoringState busbar = GetBusbarColoringState();
  if (IsBusbarColoringActive(count)) {
    parameters.emplace_back(
        6, CString::Formatted(u"%s, %s", BusbarColoringModeText(busbar.mode), FeedingPointText(busbar.feedingPoint)));
    CString state = CNLSResourceLoader::LoadLocalizedString(3862);
    if (busbar.loops) state += CString(u", ") + CNLSResourceLoader::LoadLocalizedString(3858);
    if (busbar.statusColors) state += CString(u", ") + CNLSResourceLoader::LoadLocalizedString(2);
    parameters.emplace_back(7, state);
  } else {
    parameters.emplace_back(7, CNLSResourceLoader::LoadLocalizedString(3863));
  }
  return parameters;
}

CString CMainFrame::FeedingPointText(int feedingPoint) {
  switch (feedingPoint) {
    case 0:
      return CNLSResourceLoader::LoadLocalizedString(62426);
    case 1:
      return CNLSResourceLoader::LoadLocalizedString(62428);
    default:
      return CString();
  }
}

COleVariant CMainFrame::VoltageSourcePriorityList() {
  std::vector<CString> names;
  if (const CBusbarColoringSettings* settings = BusbarSettings()) settings->GetVoltageSourcePriorityTexts(names);
  // Element 0 an array of one empty text; each priority an array of one variant holding an array of its name.
  SAFEARRAY* list = SafeArrayCreateVector(VT_VARIANT, 0, static_cast<ULONG>(names.size() + 1));
  LONG index = 0;
  const COleVariant head = OneTextArray(CString());
  SafeArrayPutElement(list, &index, &head);
  for (const CString& name : names) {
    ++index;
    SAFEARRAY* holder = SafeArrayCreateVector(VT_VARIANT, 0, 1);
    LONG first = 0;
    const COleVariant text = OneTextArray(name);
    SafeArrayPutElement(holder, &first, &text);
    const COleVariant element = COleVariant::FromArray(holder);
    SafeArrayPutElement(list, &index, &element);
  }
  return COleVariant::FromArray(list);
}

void CMainFrame::PrintProcessDisplay() {
  CCorvaneApp* app = App();
  if (app == nullptr || app->m_commonPrint == nullptr || !app->HasDisplayControlWindow()) return;
  CString language;
  CCommunicationDriver(app->GetCommunicationObject()).GetSessionUserLanguage(language);
  HRESULT hr = platform::com::TryInvokeByName(app->m_commonPrint, u"SetLanguage", DISPATCH_METHOD, VT_EMPTY, nullptr,
                                              VTS_BSTR, static_cast<LPCTSTR>(language));
  if (FAILED(hr)) {
    // The component prints in its own language then.
    TRACE(u"CMainFrame::OnMainPrint, localized resource file for current language does not exist (error=%ld)!\n",
          static_cast<long>(hr));
  }
  for (const auto& [index, text] : GetProcessDisplayPrintParameters()) {
    const COleVariant value(text);
    hr = platform::com::TryInvokeByName(app->m_commonPrint, u"SetParameter", DISPATCH_METHOD, VT_EMPTY, nullptr,
                                        VTS_I4 VTS_VARIANT, index, &value);
    if (FAILED(hr))
      TRACE(u"CMainFrame::OnMainPrint, parameter %ld refused (error=%ld)\n", index, static_cast<long>(hr));
  }
  LONG count = 0;
  if (IsBusbarColoringActive(count) && GetBusbarColoringState().mode == kVoltageSourceColouring) {
    const COleVariant title(CNLSResourceLoader::LoadLocalizedString(kPriorityListTitle));
    const COleVariant list = VoltageSourcePriorityList();
    hr = platform::com::TryInvokeByName(app->m_commonPrint, u"SetPriorityList", DISPATCH_METHOD, VT_EMPTY, nullptr,
                                        VTS_VARIANT VTS_VARIANT, &title, &list);
    if (FAILED(hr)) TRACE(u"CMainFrame::OnMainPrint, the priority list refused (error=%ld)\n", static_cast<long>(hr));
  }
  platform::com::TryInvokeByName(app->m_commonPrint, u"SetDate", DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_BSTR,
                                 static_cast<LPCTSTR>(GetCommonUtils().GetTheDayFormat(TRUE, TRUE, TRUE)));
  const LONG frameWindow = static_cast<LONG>(platform::HandleValue(GetSafeHwnd()));
  const LONG controlWindow = static_cast<LONG>(platform::HandleValue(app->m_dvPlayer.GetSafeHwnd()));
  hr = platform::com::TryInvokeByName(app->m_commonPrint, u"PrintDisplay", DISPATCH_METHOD, VT_EMPTY, nullptr,
                                      VTS_I4 VTS_I4, frameWindow, controlWindow);
  if (FAILED(hr)) TRACE(u"CMainFrame::OnMainPrint, the print failed (error=%ld)\n", static_cast<long>(hr));
}

// ---- new window ----

void CMainFrame::OnMainNewwindow() {
  const BOOL withLogin = GetIniFileHandling().GetNewWindowLoginIniVal() && IsUserLoggedIn();
  OnMainNewwindowHelper(withLogin, CString(), CString());
  if (HasBarWindow()) GetActBarPtr()->RecalcLayout();
}

CString CMainFrame::GetNewWindowOptions(const CString& given) {
  CCorvaneApp* app = App();
  CString text = given;
  if (app == nullptr) return text;
  const CCmdLine& line = app->m_cmdLine;
  if (line.m_lang && !line.GetLang().IsEmpty()) AppendOption(text, CString(u"lang:") + line.GetLang());
  AppendRebuilt(text, app->GetSetLoginArg());
  AppendRebuilt(text, app->GetDebugLevelArg());
  AppendRebuilt(text, app->GetDebugArg());
  if (!platform::IsTraceOn()) AppendOption(text, u"notrace");
  AppendRebuilt(text, app->GetNotifyArg());
  if (line.m_noSplash) AppendOption(text, u"nosplash");
  AppendRebuilt(text, app->GetCheckPgChangeArg());
  AppendRebuilt(text, app->GetCheckPgCycleArg());
  if (line.m_disableMouseWheelZoom) AppendOption(text, u"disablemousewheelzoom");
  if (line.m_disableMouseMiddlePan) AppendOption(text, u"disablemousemiddlepan");
  if (line.m_disableTouchZoom) AppendOption(text, u"disabletouchzoom");
  if (line.m_disableTouchPan) AppendOption(text, u"disabletouchpan");
  if (line.m_disableTouchFlicks) AppendOption(text, u"disabletouchflicks");
  return text;
}

void CMainFrame::OnMainNewwindowHelper(BOOL withLogin, const CString& options, const CString& folder) {
  TRACE(u"CMainFrame::OnMainNewwindowHelper\n");
  CCorvaneApp* app = App();
  // The new instance starts from what is on disk: menus, layout, placement and view configuration.
  GetFSMenu().Clear(true);
  CActBarTool& picMenu = m_toolInitializations.m_miPictureSpecific;
  if (!picMenu.IsEmpty() && picMenu.GetVisible()) BuildPicSpecificMenu(FALSE, FALSE, TRUE, FALSE, FALSE, CString());
  if (!GetLayoutSaved()) {
    SetLayoutSaved(TRUE);
    SaveUserChanges(TRUE, FALSE);
  }
  SaveWindowPlacementsInfo(TRUE);
  CActBarTool& fullScreen = m_toolInitializations.m_miVFullScreen;
  const BOOL fullScreenChecked = !fullScreen.IsEmpty() && fullScreen.GetChecked();
  const int saved = DoTheViewConfigSaving(FALSE, fullScreenChecked, FALSE);
  ShadowLayoutFiles(TRUE, saved == 0, FALSE);
  if (app == nullptr) return;
  CString parameters = GetNewWindowOptions(options);
  if (withLogin) {
    // The login goes to the instance handler, in memory and for this one start; the new instance takes it
    // by the id it is given, an id of its own: the instances tell each other's notices apart by their ids.
    CLoginHandler* handler = dynamic_cast<CLoginHandler*>(app->m_loginHandler);
    CString user;
    app->GetSessionUserName(user);
    const CString password = handler ? handler->m_password : CString();
    const CString application = handler ? handler->m_appName : CString();
    const LONG childId = CCorvaneApp::NewChildInstanceId();
    if (SUCCEEDED(app->SetSessionInfoForLoginOnce(childId, user, password, application, app->GetSessionRole(),
                                                  CString(), CString()))) {
      parameters.AppendFormat(u" -instanceid:%ld -loginonce", childId);
    }
  }
  // The program users start, so that the new window is named as theirs is.
  GetCommonUtils().MyShellExecute(u"open", CString(platform::shell::UserProgram()), parameters, folder, TRUE);
}
