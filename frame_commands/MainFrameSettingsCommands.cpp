// CMainFrame: the Settings, Tools and Help commands and the busbar colouring toolbar: the options dialog and
// the colour setting tool (outside components), the font of menus and toolbars, the password, the bar
// customization, the display shortcut visibility, busbar colouring with its loop indication and settings
// sheet, the About box and the manual.

#include "frame/MainFrame.h"

#include "app/AboutDlg.h"
#include "app/CorvaneApp.h"
#include "commandbar/BarProps.h"
#include "controls/ActBarTool.h"
#include "foundation/HookedMessageBox.h"
#include "frame/DisplayShortcuts.h"
#include "login/LoginHandler.h"
#include "platform/com/DispatchByName.h"
#include "platform/core/Handles.h"
#include "platform/com/OleException.h"
#include "platform/com/OleFont.h"
#include "platform/ui/Font.h"
#include "platform/trace/Trace.h"
#include "platform/ui/WinApi.h"
#include "protocol/BarIds.h"
#include "protocol/BaseSystemIds.h"
#include "protocol/CommandIds.h"
#include "app/BusbarColoringSettings.h"

#include <cstring>

namespace {

constexpr UINT kNotConnectedText = 165;        // "Not connected to TORMAN application."
constexpr UINT kOptionsFailedText = 167;       // "Could not open options dialog."
constexpr UINT kPasswordChangedText = 64078;   // "Password has been successfully changed."
constexpr DWORD kChooseFontFlags = 321;
constexpr DISPID kBarFontsShared = 126;
constexpr int kAlarmListTemplate2 = 1001;

const char16_t* const kProductValues[] = {u"SYSINFO_PRODUCT",       u"SYSINFO_REVISION",      u"SYSINFO_PACKAGE_STATUS",
                                          u"SYSINFO_RELEASE_DATE",  u"SYSINFO_MAJOR_RELEASE", u"SYSINFO_MINOR_RELEASE",
                                          u"SYSINFO_PATCH_LEVEL"};

HRESULT SetOption(IDispatch* options, const CString& name, const COleVariant& value) {
  return platform::com::TryInvokeByName(options, u"SetNamedValue", DISPATCH_METHOD, VT_EMPTY, nullptr,
                                        VTS_BSTR VTS_VARIANT, name, static_cast<const VARIANT&>(value));
}

}  // namespace

// ---- options dialog ----

void CMainFrame::OnToolsOptions() {
  TRACE(u"CMainFrame::OnToolsOptions()\n");
  CCorvaneApp* app = App();
  if (!app) return;
  if (!app->m_optionsDialog && (FAILED(app->CreateOptionsDialog()) || !app->m_optionsDialog)) {
    DoMessageBoxId(kOptionsFailedText, MB_ICONERROR);
    return;
  }
  if (!app->m_loginManager || !app->m_commCompanion) return;
  CLoginHandlerState* login = app->m_loginHandler;
  const LONG appNumber = app->GetLoggedInApplicationNumber();
  if (!login || appNumber <= 0) {
    DoMessageBoxId(kOptionsFailedText, MB_ICONERROR);
    return;
  }
  IDispatch* options = app->m_optionsDialog;
  int optionsLevel = 0;
  int generalLevel = 0;
  app->QueryAuthorizationLevel(u"SKY_OPTIONS_HANDLING", optionsLevel);
  app->QueryAuthorizationLevel(u"GENERAL", generalLevel);
  CString user;
  app->GetSessionUserName(user);
  CString valid = ArgsApplicationFlag(m_iAppValidAnswer, u"IsValidPaxApplication", login->m_appName);
  valid.Remove(u'"');
  const std::pair<const char16_t*, COleVariant> values[] = {
      {u"CommHelper", COleVariant(app->m_commCompanion)},
      {u"OptionsAuthLevel", COleVariant(static_cast<long>(optionsLevel))},
      {u"GeneralAuthLevel", COleVariant(static_cast<long>(generalLevel))},
      {u"GeneralAuthGroup", COleVariant(u"GENERAL")},
      {u"Language", COleVariant(app->GetCorvaneLang())},
      {u"UserName", COleVariant(user)},
      {u"ApplicationName", COleVariant(login->m_appName)},
      {u"ApplicationNumber", COleVariant(static_cast<long>(appNumber))},
      {u"MainWindow", COleVariant(static_cast<long>(platform::HandleValue(GetSafeHwnd())))},
      {u"UseCustomFileDlg", COleVariant(static_cast<short>(-1))},
      {u"ApplicationValid", COleVariant(static_cast<long>(valid.IsEmpty() ? -1 : _wtoi(valid)))},
  };
  for (const auto& [name, value] : values) {
    if (FAILED(SetOption(options, name, value))) {
      DoMessageBoxId(kOptionsFailedText, MB_ICONERROR);
      return;
    }
  }
  BSTR ignored = nullptr;
  short flag = 0;
  short answer = 0;
  const HRESULT hr = platform::com::TryInvokeByName(options, u"Open", DISPATCH_METHOD, VT_EMPTY, nullptr,
                                                    VTS_PBSTR VTS_BSTR VTS_PI2 VTS_BOOL VTS_PBOOL, &ignored,
                                                    CString(), &flag, TRUE, &answer);
  SysFreeString(ignored);
  if (FAILED(hr)) {
    DoMessageBoxId(kOptionsFailedText, MB_ICONERROR);
    return;
  }
  if (answer) DoIniStuffOptionsCallback();
}

// ---- colour setting tool ----

CString CMainFrame::ColorSettingToolTabCode() {
  CCorvaneApp* app = App();
  if (!app) return CString();
  switch (app->m_currentView) {
    case CCorvaneApp::kProcessDisplaySlot: return u"PD";
    case 1: return app->m_alarmListTemplate == kAlarmListTemplate2 ? u"AL2" : u"AL1";
    case 2: return u"EL";
    case 3: return u"BL";
    case 4: return app->m_trendsMode == 1 ? u"TTM" : u"TGM";
    case 5: return app->m_reportsMode == 1 ? u"MRTM" : u"MRGM";
    case 6: return u"UAL";
    case 7: return u"SL";
    default: return CString();
  }
}

void CMainFrame::OnSystemtoolsColorSettingTool() {
  TRACE(u"CMainFrame::OnSystemtoolsColorSettingTool()\n");
  if (CCorvaneApp* app = App()) app->OpenColorSettingToolForTab(ColorSettingToolTabCode());
}

void CMainFrame::OnCFLSettings() {
  TRACE(u"CMainFrame::OnCFLSettings()\n");
  CCorvaneApp* app = App();
  if (!app) return;
  switch (app->m_currentView) {
    case CCorvaneApp::kProcessDisplaySlot: OnSystemtoolsColorSettingTool(); break;
    case 4: OnTrendsSettings(); break;
    case 5: OnMeasReportsSettings(); break;
    default: break;
  }
}

// ---- font of menus and toolbars ----

BOOL CMainFrame::ChooseMenuFont(CHOOSEFONT& chooseFont) {
  if (m_chooseFont) return m_chooseFont(chooseFont);
  return CHookedMessageBox().HookedChooseFont(&chooseFont);
}

void CMainFrame::OnToolsChangeMenuFont() {
  TRACE(u"CMainFrame::OnToolsChangeMenuFont()\n");
  if (!GetSafeHwnd() || !HasBarWindow()) return;
  if (RefusedCustomizationCommand(cmd::kToolsChangeMenuFont)) return;
  COLORREF fore = 0, back = 0, selection = 0;
  HFONT handle = nullptr;
  int pointSize = -1;
  const COleDispatchDriver barFont(GetActbarUtils().GetDlgColorsAndFont(fore, back, selection, handle, pointSize, TRUE));
  LOGFONT before{};
  if (handle) before = CFont::LogFontOf(*CFont::ToQFont(handle));
  LOGFONT chosen = before;
  CHOOSEFONT chooseFont;
  chooseFont.hwndOwner = GetSafeHwnd();
  chooseFont.lpLogFont = &chosen;
  chooseFont.Flags = kChooseFontFlags;
  chooseFont.rgbColors = fore;
  if (!ChooseMenuFont(chooseFont)) return;
  // The font dialog takes a typed size past the ones it lists: the bar keeps to the listed ones.
  chosen.lfHeight = platform::ui::BoundedMenuFontHeight(chosen.lfHeight);
  CActiveBar3& bar = *GetActBarPtr();
  try {
    if (chooseFont.rgbColors != fore) {
      SetColorValuesToVKEPL(0, 1, 0);
      bar.SetProperty(barctl::kBarForeColor, VT_UI4, static_cast<ULONG>(chooseFont.rgbColors));
    }
    if (chosen.lfFaceName[0] != 0) {
      LONG shared = 0;
      bar.GetProperty(kBarFontsShared, VT_I4, &shared);
      if (shared != 1) bar.SetProperty(kBarFontsShared, VT_I4, 1L);
      COleFont* font = COleFont::Create(chosen);
      for (DISPID property : barctl::kBarFonts) bar.SetProperty(property, VT_DISPATCH, static_cast<IDispatch*>(font));
      font->Release();
      OnToolsSaveLayoutHelper(FALSE, FALSE, TRUE, TRUE, TRUE, 1, TRUE, TRUE);
    }
  } catch (const COleException&) {
    TRACE(u"CMainFrame::OnToolsChangeMenuFont, bar font FAILED\n");
    return;
  }
  const BOOL faceChanged = std::u16string_view(chosen.lfFaceName) != std::u16string_view(before.lfFaceName);
  const BOOL sizeChanged = GetActbarUtils().GetPointSizeFromLogFont(chosen) != pointSize;
  if (faceChanged || chosen.lfCharSet != before.lfCharSet || sizeChanged) {
    if (CCorvaneApp* app = App()) app->FontInfoChanged();
    GetActbarUtils().SetViewInfoFieldPropFont(FALSE);
  }
}

// ---- password, customization, shortcuts, manual, About ----

void CMainFrame::OnToolsChangePassword() {
  TRACE(u"CMainFrame::OnToolsChangePassword()\n");
  CCorvaneApp* app = App();
  auto* handler = app ? dynamic_cast<CLoginHandler*>(app->m_loginHandler) : nullptr;
  if (!handler) return;
  CString password;
  BOOL changed = FALSE;
  const HRESULT hr = handler->ChangePassword(FALSE, password, changed);
  password.SecureEmpty();
  if (SUCCEEDED(hr) && changed) DoMessageBoxId(kPasswordChangedText, MB_ICONINFORMATION);
}

void CMainFrame::OnToolsCustomize() {
  TRACE(u"CMainFrame::OnToolsCustomize()\n");
  if (RefusedCustomizationCommand(cmd::kToolsCustomize)) return;
  OnActiveBarCustomizationBeginHelper(1);
}

void CMainFrame::OnConfigurePGShortcuts() {
  TRACE(u"CMainFrame::OnConfigurePGShortcuts()\n");
  GetDisplayShortcuts().ShowThePGVisibilityDialog();
}

void CMainFrame::OnHelpManual() {
  TRACE(u"CMainFrame::OnHelpManual()\n");
  GetCommonUtils().ShowDocumentation(CString());
}

void CMainFrame::OnHelpAbout() {
  TRACE(u"CMainFrame::OnHelpAbout()\n");
  CCorvaneApp* app = App();
  if (!app || !app->GetInstanceHandler()) return;
  CString values[std::size(kProductValues)];
  for (size_t i = 0; i < std::size(kProductValues); ++i) {
    const COleVariant value = app->GetInstanceHandlerNamedValue(kProductValues[i]);
    if (value.vt == VT_BSTR) values[i] = value.ToString();
  }
  CAboutDlg dialog(this);
  dialog.m_dialogLogoFile = GetFilePathGen().GetDialogLogoFile();
  dialog.m_appDialogLogoFile = GetFilePathGen().GetAppDialogLogoFile();
  dialog.m_product = values[0];
  dialog.m_packageStatus = values[2];
  dialog.m_releaseDate = values[3];
  dialog.m_majorRelease = values[4];
  dialog.m_minorRelease = values[5];
  dialog.m_patchLevel = values[6];
  COLORREF fore = 0, back = 0, selection = 0;
  HFONT font = nullptr;
  int pointSize = -1;
  const COleDispatchDriver barFont(GetActbarUtils().GetDlgColorsAndFont(fore, back, selection, font, pointSize, TRUE));
  if (font) dialog.SetModifiedFont(font, fore);
  RunNoticeDialog(dialog);
}

// ---- busbar colouring ----

CBusbarColoringSettings* CMainFrame::BusbarSettings() {
  CCorvaneApp* app = App();
  return app ? &app->m_busbarColoringSettings : nullptr;
}

void CMainFrame::TellTopologyColoring() {
  CCorvaneApp* app = App();
  CBusbarColoringSettings* settings = BusbarSettings();
  IDispatch* connector = app ? app->GetSignalConnector() : nullptr;
  if (!connector || !settings) return;
  try {
    COleDispatchDriver(connector, FALSE)
        .InvokeHelper(basesys::sigconn::kSetBusbarColoring, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_BOOL VTS_I4,
                      settings->IsBusbarColoringEnabled(), static_cast<LONG>(settings->IsLoopIndicationEnabled()));
  } catch (const COleException&) {
    TRACE(u"CMainFrame::TellTopologyColoring FAILED\n");
  }
}

CMainFrame::BusbarColoringState CMainFrame::GetBusbarColoringState() {
  BusbarColoringState state;
  const CBusbarColoringSettings* settings = BusbarSettings();
  if (!settings) return state;
  state.enabled = settings->IsBusbarColoringEnabled();
  state.loops = settings->IsLoopIndicationEnabled();
  state.below = settings->IsBelowForVisibility();
  state.mode = settings->GetBusbarColoringMode();
  state.feedingPoint = settings->GetColoringModeFeedingPoint();
  state.statusColors = settings->IsTopologyOnStatusesEnabled();
  return state;
}

void CMainFrame::ToggleBusbarColoring(BOOL messageWhenLoggedOut) {
  TRACE(u"CMainFrame::ToggleBusbarColoring(%d)\n", messageWhenLoggedOut);
  CBusbarColoringSettings* settings = BusbarSettings();
  if (IsUserLoggedIn() && settings) {
    settings->SetBusbarColoringEnabled(!settings->IsBusbarColoringEnabled());
    UpdateBusbarColoringTools(TRUE, FALSE, FALSE);
    TellTopologyColoring();
    return;
  }
  if (messageWhenLoggedOut) DoMessageBoxId(kNotConnectedText, MB_ICONINFORMATION);
}

void CMainFrame::OnBusbarStartStopToggle() { ToggleBusbarColoring(TRUE); }
void CMainFrame::OnBusbarToolbarStart() { ToggleBusbarColoring(TRUE); }
void CMainFrame::OnBusbarToolbarStop() { ToggleBusbarColoring(TRUE); }

void CMainFrame::OnBusbarToolbarIndicateLoops() {
  TRACE(u"CMainFrame::OnBusbarToolbarIndicateLoops()\n");
  CBusbarColoringSettings* settings = BusbarSettings();
  if (!IsUserLoggedIn() || !settings) {
    DoMessageBoxId(kNotConnectedText, MB_ICONINFORMATION);
    return;
  }
  BeginWaitCursorRequest();
  CActBarTool tool(GetToolById(cmd::kBusbarToolbarIndicateLoops, GetActBarPtr()));
  BOOL checked = FALSE;
  try {
    checked = tool.IsEmpty() ? settings->IsLoopIndicationEnabled() : tool.GetChecked();
  } catch (const COleException&) {
    checked = settings->IsLoopIndicationEnabled();
  }
  settings->SetLoopIndicationEnabled(!checked);
  TellTopologyColoring();
  if (!tool.IsEmpty()) {
    try {
      barprops::SetBool(tool.m_lpDispatch, barctl::kToolChecked, !checked);
    } catch (const COleException&) {
      TRACE(u"COleDispatchException, toolname=%s\n", tool.GetName());
    }
  }
  EndWaitCursorRequest();
}

void CMainFrame::OnBusbarToolbarSettings() {
  TRACE(u"CMainFrame::OnBusbarToolbarSettings()\n");
  CBusbarColoringSettings* settings = BusbarSettings();
  if (IsUserLoggedIn() && settings) settings->ShowPropertySheet(this);
}

void CMainFrame::OnSystemtoolsBusbarcoloring() { OnBusbarToolbarSettings(); }

void CMainFrame::SetBusbarColoringStuffFromIni() {
  TRACE(u"CMainFrame::SetBusbarColoringStuffFromIni()\n");
  CCorvaneApp* app = App();
  CBusbarColoringSettings* settings = BusbarSettings();
  if (!app || !settings || !app->IsUserLoggedIn()) return;
  int level = 0;
  if (FAILED(app->QueryAuthorizationLevel(CBusbarColoringSettings::kAuthorizationGroup, level))) level = 0;
  CFilePathGen& paths = GetFilePathGen();
  settings->SetIniFiles(paths.GetIniFileFullPathFileName(), paths.GetAppSpecificIniFileName());
  settings->SetAuthorizationLevel(level);
  if (settings->LoadFromIni(TRUE) && app->m_pMainWnd) SendBusbarColoringSettings();
}
