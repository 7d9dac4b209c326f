// CMainFrame: the bar's customization mode. The frame admits or refuses it by the user's rights, records the
// bands at its begin, keeps the tool the user selected and describes it in the status bar, marks the user's
// own tools and toolbars, keeps project- and application-specific bands consistent, and at its end saves
// the layout and hands the changed shared layout files to the base system. While customizing, the bar's
// window runs EditSubclassProc in front of its own procedure.

#include "frame/MainFrame.h"

#include "app/CorvaneApp.h"
#include "commandbar/BarProps.h"
#include "controls/ActBarBand.h"
#include "controls/ActBarTool.h"
#include "foundation/NLSResourceLoader.h"
#include "platform/com/DispArgs.h"
#include "platform/com/OleDispatchException.h"
#include "platform/trace/Trace.h"
#include "platform/ui/DC.h"
#include "services/AppServices.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/WindowSubclass.h"
#include "protocol/BarIds.h"

#include <algorithm>

namespace {

constexpr UINT kParentNotify = 0x0210;
constexpr UINT kNewItemCaption = 61500;
constexpr UINT kNoLongerSystemSpecific = 2579;
constexpr UINT kNoLongerApplicationSpecific = 2580;
constexpr LONG kStatusBarMenuItem = 32818;
constexpr DISPID kBarRefreshTool = 341;
constexpr const char16_t* kMenuBar = u"Menu Bar";

// The bar window's procedure before the customization took it over, and the frame that did: one bar window
// is subclassed at a time in the process.
WNDPROC g_savedBarProc = nullptr;
HWND g_subclassedBar = nullptr;
CMainFrame* g_subclassingFrame = nullptr;

using barprops::Text;

LONG Long(LPDISPATCH object, DISPID id, LONG fallback = 0) {
  if (!object) return fallback;
  try {
    return barprops::GetLong(object, id);
  } catch (const COleException&) {
    return fallback;
  }
}

}  // namespace

// --- The bar window while customizing ---

LRESULT CMainFrame::EditSubclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kParentNotify && g_subclassingFrame) {
    CMainFrame& frame = *g_subclassingFrame;
    CString bandName, toolName, category;
    LONG bandType = -1, toolId = -1, controlType = -1;
    CDC* dc = frame.GetDC();
    frame.m_actbarUtils.GetCurrentCursorBandAndTool(dc, bandName, bandType, toolName, toolId, controlType, category);
    frame.ReleaseDC(dc);
    if (bandName == kMenuBar && toolName == u"miPictureSpecific") frame.UpdatePictureSpecificMenu(0);
    TRACE(u"EditSubclassProc(), BandName: %s, ToolName: %s\n", bandName, toolName);
  }
  return CallWindowProc(g_savedBarProc, hwnd, message, wParam, lParam);
}

void CMainFrame::SubclassBarWindow() {
  const HWND bar = m_actBar.GetSafeHwnd();
  // A second begin (the command's and then the bar's own event) keeps the procedure saved by the first: saving
  // EditSubclassProc as its own predecessor would send every message round in a circle.
  if (!bar || g_subclassedBar == bar) return;
  if (g_subclassedBar) RestoreBarWindowProc();
  g_savedBarProc = reinterpret_cast<WNDPROC>(
      ::SetWindowLongPtr(bar, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CMainFrame::EditSubclassProc)));
  g_subclassedBar = bar;
  g_subclassingFrame = this;
  TRACE(u"CMainFrame::OnActiveBarCustomizationBegin(...), wpOrigEditProc hooking ok...\n");
}

void CMainFrame::RestoreBarWindowProc() {
  if (!g_subclassedBar) return;
  if (CWnd::FromHandle(g_subclassedBar))
    ::SetWindowLongPtr(g_subclassedBar, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_savedBarProc));
  g_savedBarProc = nullptr;
  g_subclassedBar = nullptr;
  g_subclassingFrame = nullptr;
}

// --- Begin ---

void CMainFrame::OnActiveBarCustomizationBegin(CDispArgs&) {
  TRACE(u"CMainFrame::OnActiveBarCustomizationBegin(...)\n");
  OnActiveBarCustomizationBeginHelper(0);
}

void CMainFrame::OnActiveBarCustomizationBeginHelper(int fromCommand) {
  TRACE(u"CMainFrame::OnActiveBarCustomizationBeginHelper(%d)\n", fromCommand);
  const BOOL toolbarsAllowed = m_authGroupHandle.CanEnableToolbarCustomize();
  const BOOL allowed = toolbarsAllowed || m_authGroupHandle.CanEnableMenuCustomize();
  if (!allowed) {
    // The bar's own begin is undone at once; the command simply does not begin.
    if (!fromCommand && m_actBar.GetSafeHwnd()) SetBarCustomizationEnd(1);
    return;
  }
  // The command's begin opens the bar's dialog, whose begin event comes back here: the state is taken once.
  if (!m_bBarCustomizing) {
    m_settingCustInfo.bNewToolbarPending = 0;
    m_settingCustInfo.m_prevBandsInfo.clear();
    m_settingCustInfo.m_currBandsInfo.clear();
    CtoolInitializations& cache = m_toolInitializations;
    cache.LockToolbarInit();
    if (IsUserLoggedIn() && toolbarsAllowed && !cache.m_miVLockToolbars.IsEmpty() &&
        cache.m_miVLockToolbars.GetChecked()) {
      m_actbarUtils.FreezeToolbars(FALSE);
    }
    UpdateIconSizeToActBar(CString());
    m_bBarCustomizing = 1;
    m_settingCustInfo.bCustomizing = 1;
    ResetSettingCustInfo();
    // The end compares with this customization's begin alone: rows left from an earlier one would make every
    // published band look changed.
    m_settingCustInfo.tagSnapshot.Clear();
    BOOL prjChanged = FALSE, aplChanged = FALSE;
    TRACE(u"CMainFrame::OnActiveBarCustomizationBegin(...), before CheckPrjAplBandsChanged(\n");
    CheckPrjAplBandsChanged(this, TRUE, prjChanged, aplChanged, GetFilePathGen().GetPrjSpecLayoutFile(FALSE),
                            GetFilePathGen().GetAppSpecLayoutFile(FALSE));
    TRACE(u"CMainFrame::OnActiveBarCustomizationBegin(...), after CheckPrjAplBandsChanged(\n");
    std::vector<CString> bands;
    m_actbarUtils.CheckBandsInfo(bands, TRUE, TRUE);
    SubclassBarWindow();
  }
  if (!m_actBar.GetSafeHwnd()) return;
  if (fromCommand) {
    m_actBar.InvokeHelper(barctl::kCustomize, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4, 0L);
  } else {
    SetBarCustomizationEnd(0);
  }
}

void CMainFrame::SetBarCustomizationEnd(LONG value) {
  try {
    m_actBar.SetProperty(barctl::kEndCustomization, VT_I4, value);
  } catch (const COleException&) {
    TRACE(u"CMainFrame::SetBarCustomizationEnd(%ld) FAILED\n", static_cast<long>(value));
  }
}

// --- The selected tool ---

void CMainFrame::OnActiveBarCustomizeToolClick(CDispArgs& args) { OnActiveBarCustomizeToolClick(args.Dispatch(0)); }

CString CMainFrame::DescribeCustomizeTool(LPDISPATCH tool) {
  const LONG id = Long(tool, barctl::kToolId, -1);
  const LONG controlType = Long(tool, barctl::kToolControlType, -1);
  CString text = Text(tool, barctl::kToolCategory);
  if (!text.IsEmpty()) text += u" / ";
  text += Text(tool, barctl::kToolName);
  if (text.IsEmpty()) return text;
  const CString description = Text(tool, barctl::kToolDescription);
  if (description.IsEmpty() && controlType != barctl::kToolButton) return text;
  text += u" (";
  if (controlType == barctl::kToolButton) text += CString::Formatted(u"%ld", static_cast<long>(id));
  if (!description.IsEmpty()) {
    if (controlType == barctl::kToolButton) text += u",";
    text += description;
  }
  text += u")";
  return text;
}

void CMainFrame::OnActiveBarCustomizeToolClick(LPDISPATCH tool) {
  if (!tool) return;
  const LONG id = Long(tool, barctl::kToolId, -1);
  IsBarToolIdInCustomRange(id);
  LONG index = -1001;
  if (!GetToolRunningIndex(tool, index)) index = -1001;
  m_settingCustInfo.iCustToolId = index;
  const CString description = DescribeCustomizeTool(tool);
  TRACE(u"CMainFrame::OnActiveBarCustomizeToolClick(...), %s\n", description);
  if (!m_bBarCustomizing) return;
  CtoolInitializations& cache = m_toolInitializations;
  cache.StatusbarToolInit();
  if (cache.m_sbStatusBarCustomizeModeTool.IsEmpty()) return;
  CActBarTool& status = cache.m_sbStatusBarCustomizeModeTool;
  const CString shown = index == -1001 ? CString() : description;
  const CString before = status.GetCaptionProperty();
  status.SetCaption(shown);
  if (!m_actBar.GetSafeHwnd()) return;
  m_actBar.InvokeHelper(kBarRefreshTool, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_DISPATCH, status.m_lpDispatch);
  if (before.GetLength() != shown.GetLength()) m_actBar.RecalcLayout();
}

// --- Tools and toolbars the user adds or deletes ---

void CMainFrame::OnActiveBarCustomizeToolAdded(CDispArgs& args) {
  OnActiveBarCustomizeToolAdded(args.Count() > 1 ? args.Dispatch(1) : nullptr, args.Dispatch(0));
}

void CMainFrame::OnActiveBarCustomizeToolAdded(LPDISPATCH band, LPDISPATCH tool) {
  if (!band || !tool) return;
  const CString bandName = Text(band, barctl::kBandName);
  TRACE(u"CMainFrame::OnActiveBarCustomizeToolAdded(...), added to band=%s, tool=%s (category updated)\n",
        Text(band, barctl::kToolCaption), Text(tool, barctl::kToolCaption));
  if (CActbarUtils::GetToolIsCustomCreated(Text(tool, barctl::kToolName))) {
    const int underscore = bandName.Find(u'_');
    barprops::SetText(tool, barctl::kToolCategory, underscore >= 0 ? bandName.Left(underscore) : bandName);
    DoTheApplyAll(tool);
  }
  const CString subBand = Text(tool, barctl::kToolSubBand);
  if (bandName != kMenuBar && !subBand.IsEmpty()) {
    const std::vector<CString>& recorded = m_settingCustInfo.m_prevBandsInfo;
    if (std::find(recorded.begin(), recorded.end(), subBand) != recorded.end()) MakeBandUserSpecific(subBand, tool);
  }
  m_actbarUtils.GetAllMainMenuBarNamesToVector();
}

void CMainFrame::MakeBandUserSpecific(const CString& bandName, LPDISPATCH tool) {
  CActBarBand band(FindBand(bandName));
  if (band.IsEmpty()) return;
  const int level = GetStoredVisibility(band.m_lpDispatch, FALSE);
  if (level != 1 && level != 2) return;
  if (!SetAsXXXSpecificLayout(this, band.m_lpDispatch, 0, GetFilePathGen().GetPrjSpecLayoutFile(FALSE),
                              GetFilePathGen().GetAppSpecLayoutFile(FALSE))) {
    return;
  }
  if (!tool) return;
  const CString notice = CNLSResourceLoader::LoadLocalizedString(level == 1 ? kNoLongerSystemSpecific
                                                                            : kNoLongerApplicationSpecific);
  DoMessageBox(notice + u"\n\t" + Text(tool, barctl::kToolCaption), MB_OK | MB_ICONINFORMATION);
}

void CMainFrame::OnActiveBarCustomizeToolbarCreated(CDispArgs& args) { OnActiveBarCustomizeToolbarCreated(args.Dispatch(0)); }

void CMainFrame::OnActiveBarCustomizeToolbarCreated(LPDISPATCH) {
  TRACE(u"CMainFrame::OnActiveBarCustomizeToolbarCreated(...)\n");
  std::vector<CString> created;
  m_actbarUtils.CheckBandsInfo(created, FALSE, TRUE);
  const CString caption = CNLSResourceLoader::LoadLocalizedString(kNewItemCaption);
  for (const CString& name : created) m_actbarUtils.CreateNewToolbarButtonOrMenuItem(caption, name, CString(), TRUE, 2);
  m_actbarUtils.SetToolbarsUniqueName(created, TRUE, TRUE);
}

void CMainFrame::OnActiveBarCustomizeToolbarDeleted(CDispArgs& args) { OnActiveBarCustomizeToolbarDeleted(args.Dispatch(0)); }

void CMainFrame::OnActiveBarCustomizeToolbarDeleted(LPDISPATCH band) {
  TRACE(u"CMainFrame::OnActiveBarCustomizeToolbarDeleted(...)\n");
  if (!band) return;
  const int level = GetStoredVisibility(band, FALSE);
  if (level != 1 && level != 2) return;
  // A published band the user deleted leaves the shared layout files as well.
  SetAsXXXSpecificLayout(this, band, 0, GetFilePathGen().GetPrjSpecLayoutFile(FALSE),
                         GetFilePathGen().GetAppSpecLayoutFile(FALSE));
}

// --- End ---

void CMainFrame::OnActiveBarCustomizationEnd(CDispArgs& args) {
  OnActiveBarCustomizationEnd(args.Count() > 0 && !args.IsMissing(0) ? static_cast<BOOL>(args.Bool(0)) : FALSE);
}

void CMainFrame::OnActiveBarCustomizationEnd(BOOL changed) {
  TRACE(u"CMainFrame::OnActiveBarCustomizationEnd(%d)\n", changed);
  RestoreBarWindowProc();
  CtoolInitializations& cache = m_toolInitializations;
  cache.StatusbarToolInit();
  if (!cache.m_sbStatusBarCustomizeModeTool.IsEmpty()) {
    CActBarTool& status = cache.m_sbStatusBarCustomizeModeTool;
    status.SetCaption(u"");
    if (m_actBar.GetSafeHwnd())
      m_actBar.InvokeHelper(kBarRefreshTool, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_DISPATCH, status.m_lpDispatch);
  }
  m_settingCustInfo.bNewToolbarPending = 0;
  // The end of a begin the frame refused (property 327 put back at once) has nothing to save.
  if (m_bBarCustomizing && (changed || m_settingCustInfo.bSpecChanged)) SaveCustomizedLayout();
  m_bBarCustomizing = 0;
  m_settingCustInfo.bCustomizing = 0;
  m_settingCustInfo.iCustToolId = -1001;
  m_barToolIdRanges = BarToolIdRanges();
  ResetSettingCustInfo();
  if (m_actBar.GetSafeHwnd()) m_actBar.RecalcLayout();
}

void CMainFrame::SaveCustomizedLayout() {
  std::vector<CString> created;
  m_actbarUtils.CheckBandsInfo(created, FALSE, TRUE);
  if (platform::IsTraceOn()) {
    TRACE(u"CMainFrame::OnActiveBarCustomizationEnd(...), vecCustomizeNewBands:\n");
    if (created.empty()) TRACE(u"No new bands added!!!\n");
    for (const CString& name : created) TRACE(u"%s\n", name);
  }
  m_actbarUtils.SetToolbarsUniqueName(created, FALSE, TRUE);
  m_settingCustInfo.m_prevBandsInfo.clear();
  m_settingCustInfo.m_currBandsInfo.clear();
  BOOL prjChanged = FALSE, aplChanged = FALSE;
  CheckPrjAplBandsChanged(this, FALSE, prjChanged, aplChanged, GetFilePathGen().GetPrjSpecLayoutFile(FALSE),
                          GetFilePathGen().GetAppSpecLayoutFile(FALSE));
  m_settingCustInfo.bSpecChanged = 0;
  SyncStatusBarSetting();
  // What the operator customized and could not be saved is told at once.
  OnToolsSaveLayoutHelper(FALSE, FALSE, TRUE, TRUE, TRUE, 1, TRUE, TRUE);
  const BOOL loggedIn = IsUserLoggedIn();
  if (m_settingCustInfo.bPrjSpecChanged || prjChanged) {
    m_settingCustInfo.bPrjSpecChanged = 0;
    const CString file = GetFilePathGen().GetPrjSpecLayoutFile(TRUE);
    if (!file.IsEmpty() && loggedIn) ShadowSharedLayoutFile(file);
  }
  if (m_settingCustInfo.bAppSpecChanged || aplChanged) {
    m_settingCustInfo.bAppSpecChanged = 0;
    const CString file = GetFilePathGen().GetAppSpecLayoutFile(TRUE);
    if (!file.IsEmpty() && loggedIn) ShadowSharedLayoutFile(file);
  }
  DoInitializationsForCurrentView(FALSE, loggedIn, FALSE, FALSE, FALSE, FALSE, FALSE);
  m_actbarUtils.GetAllMainMenuBarNamesToVector();
}

void CMainFrame::ShadowSharedLayoutFile(const CString& file) {
  if (CAppServices* app = GetAppServices()) app->DoTheFileShadowing(file);
}

// The status bar's menu item follows whether the user left the status bar shown.
void CMainFrame::SyncStatusBarSetting() {
  CActBarBand statusBar(FindBand(u"sbStatusBar"));
  const BOOL shown = !statusBar.IsEmpty() && barprops::BandVisible(statusBar.m_lpDispatch);
  CActBarTool item(GetToolById(kStatusBarMenuItem));
  if (item.IsEmpty()) return;
  const BOOL checked = item.GetChecked();
  if (shown && !checked) {
    m_GStatusBar.value = 1;
    barprops::SetBool(item.m_lpDispatch, barctl::kToolChecked, TRUE);
  } else if (!shown && checked) {
    m_GStatusBar.value = 0;
    barprops::SetBool(item.m_lpDispatch, barctl::kToolChecked, FALSE);
  }
}
