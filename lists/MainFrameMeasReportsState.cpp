// CMainFrame: the measurement-report view's state. The set-up when the view becomes current, the graphical
// and tabular presentations, the updating and frozen data modes with their menu items and button, the tools
// enabled by presentation and by the shown page, the report-page and time-interval combos, the tools that
// follow the kind of the opened preconfiguration, the control's parent and its notices. UI thread only.

#include "frame/MainFrame.h"

#include "app/CorvaneApp.h"
#include "commandbar/BarProps.h"
#include "controls/ActBarTool.h"
#include "services/ListCommDriver.h"
#include "foundation/NLSResourceLoader.h"
#include "lists/ControlAnswers.h"
#include "lists/MeasReportCalls.h"
#include "platform/com/OleDispatchDriver.h"
#include "protocol/BarIds.h"

#include <cwctype>

namespace {

using measreports::Call;
using measreports::Checked;
using measreports::SetChecked;

// Tools by id.
constexpr LONG kCommentTool = 61705;
constexpr LONG kSelectAllTool = 62080;
constexpr LONG kDisplaySettingsTools[] = {62071, 62227};
constexpr LONG kGenericZoomPanSelectTools[] = {32782, 33038, 61751, 62240, 62239, 62252, 62253, 62250};
constexpr LONG kLoadDurationCurvesTool = 61575;
constexpr LONG kOldSettingsTool = 60024;
constexpr LONG kGraphSettingsTool = 64015;
constexpr LONG kGeneralLegendSettingsTool = 64012;
constexpr LONG kLegendSettingsTool = 64018;
constexpr LONG kHairlineTool = 60075;
constexpr LONG kLegendTool = 62309;
constexpr LONG kCurvesTool = 60000;
constexpr LONG kCurvesTool2 = 62279;
constexpr LONG kRefreshTool = 60039;
constexpr LONG kGenericRefreshTool = 62277;
constexpr LONG kOpenPreconfTool = 60018;
constexpr LONG kGenericOpenTools[] = {32770, 62222};
constexpr LONG kTimeIntervalCombo = 61764;
// First and previous items of the five period lengths, then next and last; the toolbars' twins by mode.
constexpr LONG kFirstPrevItems[] = {62127, 62130, 62133, 62136, 62139, 61603, 61612, 61621, 61630, 61639};
constexpr LONG kNextLastItems[] = {62142, 62145, 62148, 62151, 62154, 61606, 61615, 61624, 61633, 61642};
constexpr LONG kFirstPrevTools[2][2] = {{62163, 60063}, {62157, 60085}};
constexpr LONG kNextLastTools[2][2] = {{62166, 60060}, {62160, 60082}};

// Combo members of a bar tool.
constexpr DISPID kComboStyle = 103;  // 16-bit
constexpr DISPID kComboAddItem = 363;
constexpr DISPID kComboCount = 364;
constexpr DISPID kComboItemText = 229;
// Wide enough for a page named with its offset from UTC ("2026-10-25 02:15 +02:00").
constexpr LONG kMinPageComboWidth = 3600;
constexpr UINT kMinuteText = 341;
constexpr UINT kMinutesText = 342;

void SetEnabled(CActBarTool& tool, BOOL enabled) {
  if (tool.IsEmpty()) return;
  if (tool.GetEnabled() != enabled) tool.SetEnabled(enabled);
}

short ComboStyle(CActBarTool& combo) {
  short style = 0;
  combo.InvokeHelper(kComboStyle, DISPATCH_PROPERTYGET, VT_I2, &style, nullptr);
  return style;
}

void SetComboStyle(CActBarTool& combo, short style) {
  if (ComboStyle(combo) != style) combo.InvokeHelper(kComboStyle, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_I2, style);
}

void AddComboEntry(CActBarTool& combo, const CString& text, LONG position) {
  combo.InvokeHelper(kComboAddItem, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_BSTR VTS_VARIANT, static_cast<LPCTSTR>(text),
                     static_cast<const VARIANT&>(COleVariant(position)));
}

std::vector<CString> ComboEntries(CActBarTool& combo) {
  std::vector<CString> entries;
  LONG count = 0;
  combo.InvokeHelper(kComboCount, DISPATCH_PROPERTYGET, VT_I4, &count, nullptr);
  for (LONG i = 0; i < count; ++i) {
    CString text;
    combo.InvokeHelper(kComboItemText, DISPATCH_PROPERTYGET, VT_BSTR, &text, VTS_I4, i);
    entries.push_back(text);
  }
  return entries;
}

}  // namespace

CMeasControl* CMainFrame::MeasReportsControl() {
  CCorvaneApp* app = App();
  return app ? &app->m_measControl : nullptr;
}

BOOL CMainFrame::MeasReportsControlWindowExists() {
  CMeasControl* control = MeasReportsControl();
  return control && control->GetSafeHwnd();
}

int CMainFrame::MeasReportsMode() const {
  const CAppServices* services = GetAppServices();
  return services ? services->m_reportMode : 2000;
}

// ---- set-up and presentation ----

BOOL CMainFrame::InitMeasReportsSpecificIssues(BOOL checkCommandsPossible, int mode, BOOL applyMenuAccess,
                                               BOOL relockToolbars, BOOL, BOOL skipInfoFieldsUpdate) {
  TRACE(u"CMainFrame::InitMeasReportsSpecificIssues(%d, %d)\n", checkCommandsPossible, mode);
  CtoolInitializations& cache = m_toolInitializations;
  cache.InitListsToolbars();
  cache.InitMeasReportsUpdatingFrozenMIs();
  cache.InitMeasReportsTabularGraphicalMIs();
  cache.InitMeasReportsTabularGraphicalToggle();
  cache.InitMeasReportsUpdateFrozenBtn();
  cache.InitMeasReportsListMenuItems();
  cache.InitMeasReportsListToolbarIssues();

  const BOOL loggedIn = IsUserLoggedIn();
  CMeasControl* control = MeasReportsControl();
  if (!loggedIn) {
    MeasReportsToFrozenMode();
  } else if (!skipInfoFieldsUpdate) {
    MeasReportsToUpdatingMode();
  } else {
    LONG frozen = 0;
    if (Call(control, u"InitMeasReportsSpecificIssues", [&](CMeasControl& c) { frozen = c.GetFrozen(); })) {
      frozen ? MeasReportsToFrozenMode() : MeasReportsToUpdatingMode();
    }
  }

  // The remembered graph options, else what the tools show.
  const auto option = [&](CFrameSettings::FoundInt& remembered, BOOL yesNoCached, CActBarTool& yes, CActBarTool& no,
                          BOOL toggleCached, CActBarTool& toggle) {
    BOOL value = FALSE;
    if (remembered.found) {
      value = remembered.value != 0;
      if (yesNoCached) {
        SetChecked(yes, value);
        SetChecked(no, !value);
      } else if (toggleCached) {
        SetChecked(toggle, value);
      }
    } else if (yesNoCached) {
      value = Checked(yes);
    } else if (toggleCached) {
      value = Checked(toggle);
    }
    return value;
  };
  const BOOL hairline = option(m_MRGShowHairline, cache.InitMeasReportsShowHairlineYesNoMIs(),
                               cache.m_miMRShowHairlineYes, cache.m_miMRShowHairlineNo,
                               cache.InitMeasReportsShowHairlineToggle(), cache.m_miMRShowHairline);
  Call(control, u"InitMeasReportsSpecificIssues", [&](CMeasControl& c) { c.SetHairline(hairline ? 1 : 0); });
  const BOOL loadDC = option(m_MRGLoadDC, cache.InitMeasReportsLoadDurationCurvesNoMIs(),
                             cache.m_miMRLoadDurationCurvesYes, cache.m_miMRLoadDurationCurvesNo,
                             cache.InitMeasReportsLoadDurationCurvesToggle(), cache.m_miMRLoadDurationCurves);
  Call(control, u"InitMeasReportsSpecificIssues", [&](CMeasControl& c) { c.SetLoadDurationCurves(loadDC ? 1 : 0); });

  BOOL tabular = FALSE;
  if (mode == -1001) {
    tabular = m_MRView.found ? m_MRView.value == 1
                             : Checked(cache.m_miMRTabular) || (!cache.m_miMRTabular.IsEmpty() &&
                                                                 GetSelectedToolMode(cache.m_miMRTabular));
  } else if (skipInfoFieldsUpdate) {
    Call(control, u"InitMeasReportsSpecificIssues", [&](CMeasControl& c) { tabular = c.GetViewMode() != 0; });
  } else {
    tabular = mode == 1;
  }
  SetChecked(cache.m_miMRTabular, FALSE);
  SetChecked(cache.m_miMRGraphical, FALSE);
  InitMeasReportsSpecificIssuesHelper(loggedIn, tabular, applyMenuAccess, relockToolbars);

  if (MeasReportsControlWindowExists()) {
    m_viewSwitchInProgress = 0;
    if (!skipInfoFieldsUpdate) {
      LONG frozen = 0;
      Call(control, u"InitMeasReportsSpecificIssues", [&](CMeasControl& c) { frozen = c.GetFrozen(); });
      UpdateViewInfoFields(2, frozen == 0, -1, 5, -1);
    }
  }
  if (m_measReportsPreconfKind == 2) {
    QuickMeasReportOpened();
  } else {
    NormalMeasReportPreconfOpened();
  }
  SetMeasReportsComboBoxStuff(FALSE, TRUE);
  if (checkCommandsPossible && !CanExecuteListCommandHelper()) return FALSE;
  return TRUE;
}

void CMainFrame::InitMeasReportsSpecificIssuesHelper(BOOL loggedIn, BOOL tabular, BOOL applyMenuAccess,
                                                     BOOL relockToolbars) {
  TRACE(u"CMainFrame::InitMeasReportsSpecificIssuesHelper(%d, %d)\n", loggedIn, tabular);
  CMeasControl* control = MeasReportsControl();
  if (!MeasReportsControlWindowExists()) return;
  const int mode = tabular ? 1 : 0;
  SetCFLSettingsSubBand(tabular ? CString() : CString(u"miMRCLSettings"));
  m_MRView.value = mode;
  Call(control, u"InitMeasReportsSpecificIssuesHelper",
       [&](CMeasControl& c) { c.SetViewMode(static_cast<short>(mode)); });
  m_toolInitializations.EnableMeasReportsModeToolbars(TRUE);
  if (CAppServices* services = GetAppServices()) services->m_reportMode = mode;
  SyncMeasReportsControlButtons();
  MeasReportEnablings(mode);
  SetMeasReportsTabularModeAuthorizations(loggedIn);
  UpdateToolbarsAccessibility(5, mode);
  if (relockToolbars && m_toolInitializations.LockToolbarInit() && Checked(m_toolInitializations.m_miVLockToolbars)) {
    m_actbarUtils.FreezeToolbars(TRUE);
  }
  if (loggedIn && (tabular || applyMenuAccess)) GetAuthGroupHandle().SetMenuAccessItemsByAuthLevel(101);
  MeasReportDisablings(mode);
  MeasReportsGraphicalTabularHelper(mode);
  TimeSelectInitialization(SetPeriodInitialization(mode));
  MeasReportsFirstAndLastHelper(mode);
  if (tabular) {
    m_gesturesHandler.m_singleFingerPanWanted = TRUE;
  } else {
    MakeZoomSelectPanStates(-1, 5, 0);
  }
}

void CMainFrame::MeasReportsGraphicalTabularHelper(int mode) {
  if (mode == -1) mode = MeasReportsMode();
  if (mode != 0 && mode != 1) return;
  CtoolInitializations& cache = m_toolInitializations;
  cache.InitMeasReportsTabularGraphicalMIs();
  CActBarTool& tabularItem = cache.m_miMRTabular;
  CActBarTool& graphicalItem = cache.m_miMRGraphical;
  const BOOL tabular = mode == 1;
  if (!tabularItem.IsEmpty()) SetSelectedToolMode(tabularItem, tabular);
  if (!graphicalItem.IsEmpty()) SetSelectedToolMode(graphicalItem, !tabular);
  SetEnabled(tabularItem, !tabular);
  SetEnabled(graphicalItem, tabular);
  // The toggle shows the presentation it switches to.
  CActBarTool& source = tabular ? graphicalItem : tabularItem;
  if (cache.InitMeasReportsTabularGraphicalToggle() && !source.IsEmpty()) {
    m_actbarUtils.SetIconStatesFromTool(source, cache.m_tbMRTabularGraphical, FALSE);
  }
}

// ---- data modes ----

void CMainFrame::MeasReportsToFrozenMode() { MeasReportsToDataMode(TRUE); }
void CMainFrame::MeasReportsToUpdatingMode() { MeasReportsToDataMode(FALSE); }

void CMainFrame::MeasReportsToDataMode(BOOL frozen) {
  const char16_t* name = frozen ? u"MeasReportsToFrozenMode" : u"MeasReportsToUpdatingMode";
  TRACE(u"CMainFrame::%s()\n", CString(name));
  Call(MeasReportsControl(), name, [&](CMeasControl& c) {
    const LONG shown = c.GetFrozen();
    if (frozen && shown == 0) c.SetFrozen(1);
    if (!frozen && shown != 0) c.SetFrozen(0);
  });
  CtoolInitializations& cache = m_toolInitializations;
  cache.InitMeasReportsUpdatingFrozenMIs();
  CActBarTool& updating = cache.m_miMRUpdating;
  CActBarTool& frozenItem = cache.m_miMRFrozen;
  SetEnabled(updating, frozen);
  SetEnabled(frozenItem, !frozen);
  if (!updating.IsEmpty()) SetSelectedToolMode(updating, !frozen);
  if (!frozenItem.IsEmpty()) SetSelectedToolMode(frozenItem, frozen);
  SetChecked(updating, FALSE);
  SetChecked(frozenItem, FALSE);
  MeasReportsUpdatingFrozenHelper(frozen ? 0 : 1);
  m_actbarUtils.EnableActbarItem(kRefreshTool, !frozen, FALSE);
  if (m_newLayoutType) m_actbarUtils.EnableActbarItem(kGenericRefreshTool, !frozen, FALSE);
  if (m_actBar.GetSafeHwnd()) m_actBar.RecalcLayout();
}

void CMainFrame::MeasReportsUpdatingFrozenHelper(int state) {
  CtoolInitializations& cache = m_toolInitializations;
  cache.InitMeasReportsUpdatingFrozenMIs();
  cache.InitMeasReportsUpdateFrozenBtn();
  CActBarTool& updating = cache.m_miMRUpdating;
  CActBarTool& frozen = cache.m_miMRFrozen;
  if (state == -1) {
    state = Checked(frozen) || (!updating.IsEmpty() && GetSelectedToolMode(updating)) ? 1 : 0;
  }
  const auto ownIcon = [&](CActBarTool& tool) {
    return m_newLayoutType || (!tool.IsEmpty() && GetIconToolInfo(tool) == u"PROD_ICON");
  };
  CActBarTool* source = nullptr;
  if (state == 1) source = ownIcon(frozen) ? &frozen : &updating;
  if (state == 0) source = ownIcon(updating) ? &updating : &frozen;
  if (!source || source->IsEmpty() || cache.m_tbMRUpdateFrozen.IsEmpty()) return;
  if (m_actbarUtils.SetIconStatesFromTool(*source, cache.m_tbMRUpdateFrozen, FALSE) && m_actBar.GetSafeHwnd()) {
    m_actBar.RecalcLayout();
  }
}

int CMainFrame::MeasReportsEnableFrozenModeHelper(BOOL check) {
  if (check && !CanExecuteListCommandHelper()) return FALSE;
  CtoolInitializations& cache = m_toolInitializations;
  cache.InitMeasReportsUpdatingFrozenMIs();
  cache.InitMeasReportsUpdateFrozenBtn();
  CActBarTool& frozen = cache.m_miMRFrozen;
  if (!Checked(frozen) && !(!frozen.IsEmpty() && GetSelectedToolMode(frozen))) MeasReportsToFrozenMode();
  return SyncMeasReportsControlButtons();
}

int CMainFrame::MeasReportsEnableUpdatingModeHelper(BOOL check) {
  if (check && !CanExecuteListCommandHelper()) return FALSE;
  CtoolInitializations& cache = m_toolInitializations;
  cache.InitMeasReportsUpdatingFrozenMIs();
  cache.InitMeasReportsUpdateFrozenBtn();
  CActBarTool& updating = cache.m_miMRUpdating;
  if (!Checked(updating) && !(!updating.IsEmpty() && GetSelectedToolMode(updating))) {
    MeasReportsToUpdatingMode();
    MeasReportsFirstAndLastHelper(-1);
  }
  return SyncMeasReportsControlButtons();
}

void CMainFrame::UpdateMeasReportsState() {
  LONG frozen = 0;
  if (!Call(MeasReportsControl(), u"UpdateMeasReportsState", [&](CMeasControl& c) { frozen = c.GetFrozen(); })) {
    return;
  }
  TRACE(u"CMainFrame::UpdateMeasReportsState(), Frozen=%d\n", static_cast<int>(frozen));
  frozen ? MeasReportsEnableFrozenModeHelper(TRUE) : MeasReportsEnableUpdatingModeHelper(TRUE);
  UpdateViewInfoFields(2, frozen == 0, -1, -1, -1);
}

BOOL CMainFrame::SyncMeasReportsControlButtons() {
  TRACE(u"CMainFrame::SyncMeasReportsControlButtons()\n");
  return MeasReportsControlWindowExists();
}

// ---- tools by presentation and by page ----

void CMainFrame::MeasReportEnablings(int mode) { MeasReportToolStates(mode, TRUE); }
void CMainFrame::MeasReportDisablings(int mode) { MeasReportToolStates(mode, FALSE); }

void CMainFrame::MeasReportToolStates(int mode, BOOL enable) {
  if (mode != 0 && mode != 1) return;
  CtoolInitializations& cache = m_toolInitializations;
  const auto byId = [&](LONG id) { m_actbarUtils.EnableActbarItem(id, enable, FALSE); };
  const auto generic = [&](LONG id) {
    CActBarTool tool(GetToolById(id));
    if (!tool.IsEmpty()) cache.UpdateToolState(tool, enable ? 1 : 0, -1);
  };
  // Enablings with 1 and disablings with 0: the tabular-only tools.
  if ((enable && mode == 1) || (!enable && mode == 0)) {
    byId(kCommentTool);
    if (m_newLayoutType) {
      generic(kSelectAllTool);
      if (enable) {
        for (LONG id : kDisplaySettingsTools) generic(id);
      }
    }
    return;
  }
  // Enablings with 0 and disablings with 1: the graph-only tools.
  if (m_newLayoutType) {
    for (LONG id : kGenericZoomPanSelectTools) generic(id);
  }
  byId(kLoadDurationCurvesTool);
  if (cache.InitMeasReportsLoadDurationCurvesNoMIs()) {
    SetEnabled(cache.m_miMRLoadDurationCurvesYes, enable);
    SetEnabled(cache.m_miMRLoadDurationCurvesNo, enable);
  } else if (enable && cache.InitMeasReportsLoadDurationCurvesToggle()) {
    SetEnabled(cache.m_miMRLoadDurationCurves, enable);
  }
  if (!m_newLayoutType) {
    byId(kOldSettingsTool);
  } else if (enable) {
    byId(kGraphSettingsTool);
    for (LONG id : kDisplaySettingsTools) byId(id);
  } else {
    byId(kGraphSettingsTool);
    byId(kLegendSettingsTool);
  }
  byId(kHairlineTool);
  byId(kLegendTool);
  if (cache.InitMeasReportsShowHairlineYesNoMIs()) {
    SetEnabled(cache.m_miMRShowHairlineYes, enable);
    SetEnabled(cache.m_miMRShowHairlineNo, enable);
  } else if (cache.InitMeasReportsShowHairlineToggle()) {
    SetEnabled(cache.m_miMRShowHairline, enable);
  }
  if (enable) {
    byId(kCurvesTool);
    if (m_newLayoutType) byId(kCurvesTool2);
  }
}

void CMainFrame::MeasReportsFirstAndLastHelper(int mode) {
  if (mode == -1) mode = MeasReportsMode();
  // Without the control's answer neither end is known to be shown: every period tool stays usable.
  LONG first = 0, last = 0;
  Call(MeasReportsControl(), u"MeasReportsFirstAndLastHelper", [&](CMeasControl& c) {
    last = c.GetFirstPeriodState();  // method 29: the last page is shown
    first = c.GetLastPeriodState();  // method 30: the first page is shown
  });
  EnableDisableMeasReportsPrevNextMIs(TRUE, first != 1, TRUE, last != 1, mode);
  if (m_actBar.GetSafeHwnd()) m_actBar.RecalcLayout();
}

void CMainFrame::EnableDisableMeasReportsPrevNextMIs(BOOL firstPrev, BOOL firstPrevEnable, BOOL nextLast,
                                                     BOOL nextLastEnable, int mode) {
  if (mode == -1) mode = MeasReportsMode();
  const auto apply = [&](const LONG (&items)[10], const LONG (&tools)[2][2], BOOL enable) {
    for (LONG id : items) m_actbarUtils.EnableActbarItem(id, enable, FALSE);
    if (mode == 0 || mode == 1) {
      for (LONG id : tools[mode]) m_actbarUtils.EnableActbarItem(id, enable, FALSE);
    }
  };
  if (firstPrev) apply(kFirstPrevItems, kFirstPrevTools, firstPrevEnable);
  if (nextLast) apply(kNextLastItems, kNextLastTools, nextLastEnable);
}

// ---- the combos ----

std::vector<CString> CMainFrame::GetMeasReportPages(BOOL checkParent) {
  std::vector<CString> pages;
  if (!IsUserLoggedIn()) return pages;
  if (checkParent) CheckMeasReportsControlParent();
  COleVariant list;
  if (!Call(MeasReportsControl(), u"GetMeasReportPages", [&](CMeasControl& c) { c.GetReportPages(&list); })) {
    return pages;
  }
  return listanswers::ReportPages(list);
}

void CMainFrame::SetMeasReportsComboBoxStuff(BOOL checkParent, BOOL fill) {
  if (!IsUserLoggedIn()) return;
  if (checkParent) CheckMeasReportsControlParent();
  CtoolInitializations& cache = m_toolInitializations;
  if (!cache.MeasReportToolInit() || cache.m_tbMRReportPages.IsEmpty()) return;
  CActBarTool& combo = cache.m_tbMRReportPages;
  if (combo.GetLongProperty106() != 1) combo.SetLongProperty106(1);
  // Never narrower than the page names need at the least; a wider combo keeps its width.
  if (barprops::GetLong(combo, barctl::kToolProperty15) < kMinPageComboWidth) {
    barprops::SetLong(combo, barctl::kToolProperty15, kMinPageComboWidth);
    DoTheApplyAll(combo);
    if (m_actBar.GetSafeHwnd()) m_actBar.RecalcLayout();
  }
  SetComboStyle(combo, 0);
  combo.InvokeHelper(barctl::kComboClear, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
  if (!fill) return;
  const std::vector<CString> pages = GetMeasReportPages(checkParent);
  if (pages.empty()) return;
  for (size_t i = 0; i < pages.size(); ++i) AddComboEntry(combo, pages[i], static_cast<LONG>(i));
  SetComboStyle(combo, 30);
  CString shown;
  Call(MeasReportsControl(), u"SetMeasReportsComboBoxStuff", [&](CMeasControl& c) { c.GetComboText(&shown); });
  const std::vector<CString> entries = ComboEntries(combo);
  for (size_t i = 0; i < entries.size(); ++i) {
    if (entries[i] == shown) {
      m_actbarUtils.SetComboBoxIndex(combo, static_cast<int>(i));
      break;
    }
  }
}

void CMainFrame::FillTimeIntervalCombo(BOOL enable) {
  CActBarTool combo(GetToolById(kTimeIntervalCombo));
  if (combo.IsEmpty()) return;
  if (enable && IsUserLoggedIn()) {
    SetComboStyle(combo, 30);
    CCorvaneApp* app = App();
    IDispatch* listComm = app ? app->m_listComm : nullptr;
    if (listComm) {
      CListCommDriver comm(listComm);
      COleVariant definition;
      if (SUCCEEDED(comm.GetReportIntervalDefinition(definition)) && definition.vt == (VT_ARRAY | VT_VARIANT)) {
        FillTimeIntervalEntries(combo, definition);
      }
      LONG seconds = 0;
      if (SUCCEEDED(comm.GetReportInterval(seconds))) {
        const long minutes = seconds / 60;
        const std::vector<CString> entries = ComboEntries(combo);
        for (size_t i = 0; i < entries.size(); ++i) {
          if (ParseTimeIntervalComboText(entries[i]) == minutes) {
            m_actbarUtils.SetComboBoxIndex(combo, static_cast<int>(i));
            break;
          }
        }
      }
    }
  } else {
    combo.InvokeHelper(barctl::kComboClear, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
    SetComboStyle(combo, 0);
  }
  combo.SetEnabled(enable);
}

void CMainFrame::FillTimeIntervalEntries(CActBarTool& combo, const COleVariant& definition) {
  const std::vector<LONG> offered = listanswers::ReportIntervalSeconds(definition);
  combo.InvokeHelper(barctl::kComboClear, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
  for (std::size_t i = 0; i < offered.size(); ++i) {
    const long minutes = offered[i] / 60;
    CString text;
    text.Format(u"%ld %s", minutes, nls::Text(minutes == 1 ? kMinuteText : kMinutesText));
    AddComboEntry(combo, text, static_cast<LONG>(i));
  }
}

int CMainFrame::ParseTimeIntervalComboText(const CString& text) {
  int i = 0;
  const int length = text.GetLength();
  while (i < length && std::iswspace(static_cast<wint_t>(text[i]))) ++i;
  bool negative = false;
  if (i < length && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
  long long value = 0;
  for (; i < length && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    value = value * 10 + (text[i] - u'0');
    if (value > 0x7FFFFFFF) value = 0x7FFFFFFF;
  }
  return static_cast<int>(negative ? -value : value);
}

// ---- the kind of the open preconfiguration ----

void CMainFrame::NormalMeasReportPreconfOpened() {
  m_measReportsQuickReportName.Empty();
  m_measReportsPreconfKind = 1;
  FillTimeIntervalCombo(FALSE);
  SetOpenPreconfToolsEnabled(TRUE);
}

void CMainFrame::QuickMeasReportOpened() {
  m_measReportsPreconfKind = 2;
  FillTimeIntervalCombo(m_measReportsQuickReportName == u"HOUR");
  SetOpenPreconfToolsEnabled(FALSE);
}

void CMainFrame::SetOpenPreconfToolsEnabled(BOOL enable) {
  if (!m_newLayoutType) {
    m_actbarUtils.EnableActbarItem(kOpenPreconfTool, enable, FALSE);
    return;
  }
  for (LONG id : kGenericOpenTools) m_actbarUtils.EnableActbarItem(id, enable, FALSE);
}

