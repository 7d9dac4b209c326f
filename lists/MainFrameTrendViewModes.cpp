// CMainFrame: the trend view's states. The set-up when the view becomes current decides the presentation
// (graphical or tabular) and the frozen or updating state and brings every trend tool in line; the
// presentation lives in the control's property 14, the application's trend mode and the remembered "TView"
// flag, the frozen state in property 18 and the selected-mode entries of the two mode items. Also the
// hairline and the legend. Missing tools are skipped; a failing control call is traced and skipped.

#include "frame/MainFrame.h"

#include "lists/TracedControlCall.h"

#include "app/CorvaneApp.h"
#include "commandbar/BarProps.h"
#include "platform/com/OleDispatchException.h"
#include "platform/trace/Trace.h"

namespace {

// Keeps the trend control, the application's trend mode, the remembered settings and the bar's
// tools telling the same story. The set-up binds the tools, settles frozen or updating, then the
// hairline, then the presentation, and hands the last to a helper that the presentation commands
// share. That helper writes the control first, because later steps read the presentation back from
// it, and orders enabling, access rights and disabling so that the later step wins. Frozen and
// updating run both ways: commands push the state to the control, while UpdateTrendsState pulls it
// from there into the tools.
constexpr int kTrendsKind = 4;
constexpr LONG kLockToolbarsTool = 33100;
constexpr LONG kFullScreenItem = 32763;

// Tools the presentations enable or disable (names of the built-in default layout).
constexpr LONG kSelectCurves = 33010;
constexpr LONG kSelectCurvesButton = 62231;
constexpr LONG kSelectAllButton = 62080;
// Enabled in both presentations of a new layout, unlike the tools that belong to one of them.
constexpr LONG kDisplaySettings[2] = {62071, 62227};
constexpr LONG kSetPeriodItem = 62106;
constexpr LONG kTabuSetPeriod = 62109;
constexpr LONG kGraphSettingsItem = 64003;
constexpr LONG kLegendSettingsItem = 64006;
constexpr LONG kSettingsItem = 30986;
constexpr LONG kHairlineToggle = 30988;
constexpr LONG kLegendToggle = 62306;
constexpr LONG kRefresh = 32922;
constexpr LONG kRefreshButton = 62229;
// The normal-size and the zoom-to-selection, panning and select tools.
constexpr LONG kZoomGroup[8] = {32782, 33038, 61751, 62240, 62239, 62252, 62253, 62250};


// One null result covers a missing application object and a missing window; most functions below
// still update the tools in that case.
CTrendControl* TrendWindow(CCorvaneApp* app) {
  return app != nullptr && app->m_trendControl.GetSafeHwnd() ? &app->m_trendControl : nullptr;
}

// A missing tool counts as not checked, so callers need no test of their own.
BOOL Checked(CActBarTool& tool) { return !tool.IsEmpty() && tool.GetChecked(); }

// Writes just on a real change and ignores a missing tool. Both sides are reduced to true or false
// first, so that -1 and 1 count as the same state.
void SetChecked(CActBarTool& tool, BOOL check) {
  if (tool.IsEmpty() || (tool.GetChecked() != 0) == (check != 0)) return;
  barprops::SetBool(tool.m_lpDispatch, barprops::kToolChecked, check);
}

// The period items' captions and tooltips per presentation: graphical, then tabular.
struct PeriodCaption {
  // The menu item is shared by the presentations; each pair below holds the two text ids given to
  // LocalizeTool, caption first and tooltip second.
  LONG item;
  LONG graph[2];
  LONG log[2];
};
constexpr PeriodCaption kPeriodCaptions[4] = {
    {62094, {32954, 32955}, {32926, 32927}},
    {62097, {32960, 32961}, {32929, 32930}},
    {62100, {32957, 32958}, {32932, 32933}},
    {62103, {32951, 32952}, {32935, 32936}},
};

}  // namespace

// ---- the set-up ----

BOOL CMainFrame::InitTrendsSpecificIssues(BOOL bCheckCommandsPossible, int mode, BOOL bApplyMenuAccess,
                                          BOOL bRelockToolbars, BOOL rebuildToolbarsMenu, BOOL bSkipInfoFieldsUpdate) {
  // Mode -1001 means that the remembered presentation is to be used. With bSkipInfoFieldsUpdate
  // the control's own state is kept: its frozen state is taken over, and its presentation too
  // unless mode is -1001. Otherwise a logged-in user starts in updating mode, and mode 1 means
  // tabular, anything else graphical.
  TRACE(u"CMainFrame::InitTrendsSpecificIssues(%d, %d, %d, %d, %d, %d)\n", bCheckCommandsPossible, mode,
        bApplyMenuAccess, bRelockToolbars, rebuildToolbarsMenu, bSkipInfoFieldsUpdate);
  const char16_t* caller = u"CMainFrame::InitTrendsSpecificIssues";
  CtoolInitializations& t = m_toolInitializations;
  // The tools are bound before anything else, because the steps below read and write them through
  // the shared tool members.
  t.InitListsToolbars();
  t.InitTrendsUpdatingFrozenMIs();
  t.InitTrendsTabularGraphicalMIs();
  t.InitTrendsTabularGraphicalToggle();
  t.InitTrendsUpdateFrozenBtn();
  t.InitTrendsListMenuItems();
  t.InitTrendsListToolbarIssues();
  CCorvaneApp* app = App();
  CTrendControl* control = TrendWindow(app);
  if (control) {
    lists::TracedControlCall(caller, [&] {
      if (control->GetLongProperty15() != 0) control->SetLongProperty15(0);
    });
  }
  const BOOL loggedIn = IsUserLoggedIn();
  // Without a login the view is frozen, whatever the other arguments ask for.
  if (!loggedIn) {
    TrendsToFrozenMode();
  } else if (!bSkipInfoFieldsUpdate) {
    TrendsToUpdatingMode();
  } else if (control) {
    // A failed read leaves 0, so the view is then set to updating.
    LONG frozen = 0;
    lists::TracedControlCall(caller, [&] { frozen = control->GetFrozen(); });
    if (frozen != 0) TrendsToFrozenMode();
    else TrendsToUpdatingMode();
  }
  // Hairline: the remembered value written to the tools, or else read from them.
  CFrameSettings& settings = GetFrameSettings();
  // The layout may hold a yes and no pair or a single toggle; when both are found, the pair is the
  // one read and written.
  const BOOL pair = t.InitTrendsShowHairlineYesNoMIs();
  const BOOL toggle = t.InitTrendsShowHairlineToggle();
  BOOL hairline = FALSE;
  // A remembered value wins over the tools. With neither a remembered value nor a tool, the
  // hairline is switched off.
  if (settings.m_TGShowHairline.found) {
    hairline = settings.m_TGShowHairline.value != 0;
    if (pair) {
      SetChecked(t.m_miTShowHairlineYes, hairline);
      SetChecked(t.m_miTShowHairlineNo, !hairline);
    } else if (toggle) {
      SetChecked(t.m_miTShowHairline, hairline);
    }
  } else if (pair) {
    hairline = Checked(t.m_miTShowHairlineYes);
  } else if (toggle) {
    hairline = Checked(t.m_miTShowHairline);
  }
  // Pushed to the control in every case, so that it matches the tools even when the value came
  // from them.
  if (control) lists::TracedControlCall(caller, [&] { control->SetHairline(hairline ? 1 : 0); });
  // Presentation.
  BOOL tabular = FALSE;
  if (mode == -1001) {
    // Without a remembered flag the tabular item decides, by its check mark or its selected-mode
    // entry. With no such item the view opens graphical.
    if (settings.m_TView.found) tabular = settings.m_TView.value == 1;
    else tabular = Checked(t.m_miTTabular) || (!t.m_miTTabular.IsEmpty() && GetSelectedToolMode(t.m_miTTabular));
  } else if (bSkipInfoFieldsUpdate) {
    // If the control cannot be read, tabular stays FALSE and the graphical presentation is set.
    if (control) lists::TracedControlCall(caller, [&] { tabular = control->GetViewMode() != 0; });
  } else {
    tabular = mode == 1;
  }
  // The check marks may go now that the fallback above has read them. From here on the
  // selected-mode entries, set by TrendsGraphicalTabularHelper, mark the presentation in force.
  SetChecked(t.m_miTTabular, FALSE);
  SetChecked(t.m_miTGraphical, FALSE);
  InitTrendsSpecificIssuesHelper(loggedIn, tabular, bApplyMenuAccess, bRelockToolbars, rebuildToolbarsMenu,
                                 bSkipInfoFieldsUpdate);
  if (control) {
    m_viewSwitchInProgress = FALSE;
    if (!bSkipInfoFieldsUpdate) {
      // The info field shows what the control reports, not what was asked for: frozen 0 gives 1
      // for updating, any other value gives 0.
      LONG frozen = 0;
      lists::TracedControlCall(caller, [&] { frozen = control->GetFrozen(); });
      UpdateViewInfoFields(2, frozen == 0 ? 1 : 0, -1, kTrendsKind, -1);
    }
  }
  // The check comes last, so FALSE does not mean that nothing was done: the whole set-up has
  // already run.
  if (bCheckCommandsPossible && !CanExecuteListCommandHelper()) return FALSE;
  return TRUE;
}

void CMainFrame::InitTrendsSpecificIssuesHelper(BOOL loggedIn, BOOL tabular, BOOL applyMenuAccess,
                                                BOOL relockToolbars, BOOL rebuildToolbarsMenu, BOOL) {
  TRACE(u"CMainFrame::InitTrendsSpecificIssuesHelper(%d, %d)\n", loggedIn, tabular);
  CCorvaneApp* app = App();
  CTrendControl* control = TrendWindow(app);
  // Without a control window nothing about the presentation changes, neither the remembered flag
  // nor the trend mode; just the toolbars menu may be rebuilt.
  if (control) {
    const int mode = tabular ? 1 : 0;
    SetCFLSettingsSubBand(tabular ? CString() : CString(u"miTCLSettings"));
    GetFrameSettings().m_TView.value = mode;
    // Has to come before TrendsFirstAndLastHelper, which reads the presentation back from the
    // control to choose between the graph's and the log's buttons.
    lists::TracedControlCall(u"CMainFrame::InitTrendsSpecificIssuesHelper", [&] { control->SetViewMode(static_cast<short>(mode)); });
    if (tabular) m_toolInitializations.EnableTrendsModeToolbarsKeepClearCurLog(TRUE);
    else m_toolInitializations.EnableTrendsModeToolbars(TRUE);
    // Code that later asks for the current presentation with -1, and the settings command, rely on
    // this value.
    app->m_trendMode = mode;
    LocalizeTrendsPeriodMenuItems(mode);
    SyncTrendsControlButtons();
    TrendsFirstAndLastHelper();
    // Enabling comes before the access steps, so that these can still take a tool away from a user
    // without the right to it.
    TrendsEnablings(mode);
    if (tabular) SetTrendsTabularModeAuthorizations(loggedIn);
    else SetTrendsGraphicalModeAuthorizations(loggedIn);
    UpdateToolbarsAccessibility(kTrendsKind, mode);
    CActBarTool lock(GetToolById(kLockToolbarsTool));
    // Toolbars are frozen again just when the lock tool is checked, after their accessibility for
    // this presentation has been updated.
    if (relockToolbars && Checked(lock)) m_actbarUtils.FreezeToolbars(TRUE);
    if (loggedIn && (tabular || applyMenuAccess)) GetAuthGroupHandle().SetMenuAccessItemsByAuthLevel(101);
    // Runs after the access steps, so a tool that the presentation rules out ends up disabled even
    // if one of them enabled it.
    TrendsDisablings(mode);
    TrendsGraphicalTabularHelper(mode);
    // The tabular view asks for panning with one finger; the graphical view has its interaction
    // tools set through the shared zoom, select and pan code instead.
    if (tabular) m_gesturesHandler.m_singleFingerPanWanted = TRUE;
    else MakeZoomSelectPanStates(-1, kTrendsKind, FALSE);
  }
  if (rebuildToolbarsMenu) m_actbarUtils.CreateMenuToolbarItems();
}

// ---- tool states per presentation ----

void CMainFrame::TrendsEnablings(int mode) {
  // The tool ids differ between new and old layouts, so each presentation has a branch for either.
  // A mode other than 0 or 1 changes nothing.
  const BOOL newLayout = m_newLayoutType;
  auto enable = [this](LONG id) { m_actbarUtils.EnableActbarItem(id, TRUE, FALSE); };
  if (mode == 1) {
    enable(kSelectCurves);
    if (newLayout) {
      for (LONG id : {kSelectCurvesButton, kSelectAllButton, kDisplaySettings[0], kDisplaySettings[1]}) enable(id);
    }
  } else if (mode == 0) {
    if (newLayout) {
      for (LONG id : kZoomGroup) {
        // The zoom group goes through UpdateToolState with 1 here and with 0 in TrendsDisablings,
        // so the eight tools switch together.
        CActBarTool tool(GetToolById(id));
        m_toolInitializations.UpdateToolState(tool, 1, -1);
      }
    }
    // The item is enabled just when the period menu items are found in the layout.
    if (m_toolInitializations.InitTrendsPeriodMIs()) enable(kSetPeriodItem);
    if (newLayout) {
      for (LONG id : {kGraphSettingsItem, kDisplaySettings[0], kDisplaySettings[1]}) enable(id);
    } else {
      enable(kSettingsItem);
    }
    enable(kHairlineToggle);
    enable(kLegendToggle);
    // Where the layout has the yes and no pair, its two items are switched along with the toggle.
    if (m_toolInitializations.InitTrendsShowHairlineYesNoMIs()) {
      enable(30989);
      enable(30990);
    } else {
      enable(kHairlineToggle);
    }
    enable(kSelectCurves);
    if (newLayout) enable(kSelectCurvesButton);
  }
}

void CMainFrame::TrendsDisablings(int mode) {
  // Counterpart of TrendsEnablings: it switches off what belongs to the other presentation. Going
  // to tabular disables the zoom group and graph settings; going to graphical disables select-all,
  // 62080, which the tabular branch had enabled.
  const BOOL newLayout = m_newLayoutType;
  auto disable = [this](LONG id) { m_actbarUtils.EnableActbarItem(id, FALSE, FALSE); };
  if (mode == 1) {
    if (newLayout) {
      for (LONG id : kZoomGroup) {
        CActBarTool tool(GetToolById(id));
        m_toolInitializations.UpdateToolState(tool, 0, -1);
      }
    }
    // The one step here that shows an item instead of disabling one: setting the period stays on
    // offer in the tabular view.
    m_actbarUtils.MakeVisibleActbarItem(kTabuSetPeriod, TRUE);
    if (newLayout) {
      disable(kGraphSettingsItem);
      disable(kLegendSettingsItem);
    } else {
      disable(kSettingsItem);
    }
    disable(kHairlineToggle);
    disable(kLegendToggle);
    if (m_toolInitializations.InitTrendsShowHairlineYesNoMIs()) {
      disable(30989);
      disable(30990);
    } else {
      disable(kHairlineToggle);
    }
  } else if (mode == 0) {
    if (newLayout) disable(kSelectAllButton);
  }
}

void CMainFrame::TrendsGraphicalTabularHelper(int mode) {
  CCorvaneApp* app = App();
  // With -1 the application's trend mode is used, as after a layout reload. If that is unknown
  // too, the tools are left alone.
  if (mode == -1) mode = app ? app->m_trendMode : -1;
  if (mode != 0 && mode != 1) return;
  CtoolInitializations& t = m_toolInitializations;
  t.InitTrendsTabularGraphicalMIs();
  t.InitTrendsTabularGraphicalToggle();
  const BOOL tabular = mode == 1;
  // For mode 1 the tabular item is selected, 30982 is disabled and 30983 enabled, and the button
  // takes the graphical item's pictures.
  if (!t.m_miTTabular.IsEmpty()) SetSelectedToolMode(t.m_miTTabular, tabular);
  if (!t.m_miTGraphical.IsEmpty()) SetSelectedToolMode(t.m_miTGraphical, !tabular);
  m_actbarUtils.EnableActbarItem(30982, !tabular, FALSE);
  m_actbarUtils.EnableActbarItem(30983, tabular, FALSE);
  // The button shows the presentation one can switch to.
  CActBarTool& source = tabular ? t.m_miTGraphical : t.m_miTTabular;
  if (!t.m_tbTTabularGraphical.IsEmpty() && !source.IsEmpty()) {
    m_actbarUtils.SetIconStatesFromTool(source, t.m_tbTTabularGraphical, FALSE);
  }
}

void CMainFrame::LocalizeTrendsPeriodMenuItems(int mode) {
  // The menu items serve both presentations in a new layout, so their texts must change with each
  // switch. For mode 1, item 62094 gets texts 32926 and 32927 in place of 32954 and 32955.
  if (!m_newLayoutType || (mode != 0 && mode != 1)) return;
  for (const PeriodCaption& caption : kPeriodCaptions) {
    CActBarTool item(GetToolById(caption.item));
    if (item.IsEmpty()) continue;
    const LONG* ids = mode == 0 ? caption.graph : caption.log;
    LocalizeTool(item, ids[0], ids[1]);
    DoTheApplyAll(item);
  }
}

// ---- presentation commands ----

void CMainFrame::RunTrendsPresentation(BOOL tabular) {
  CCorvaneApp* app = App();
  const BOOL loggedIn = IsUserLoggedIn();
  CActBarTool fullScreen(GetToolById(kFullScreenItem));
  // Saved before the helper runs, while the old presentation is still in force; after the helper
  // the trend mode already names the new one.
  DoTheViewConfigSaving(FALSE, Checked(fullScreen), FALSE);
  InitTrendsSpecificIssuesHelper(loggedIn, tabular, TRUE, TRUE, FALSE, FALSE);
  DoTheViewConfigLoading(FALSE);
  // The helper has set this flag already; writing it again after the load makes the new
  // presentation stand whatever the load put there.
  GetFrameSettings().m_TView.value = tabular ? 1 : 0;
  m_actbarUtils.CreateMenuToolbarItems();
  if (HasBarWindow()) GetActBarPtr()->RecalcLayout();
  if (app) app->DisplayChanged(-1, -1, TRUE, TRUE, TRUE, TRUE, TRUE, CString());
}

void CMainFrame::OnTrendsViewModeTabular() {
  TRACE(u"CMainFrame::OnTrendsViewModeTabular()\n");
  CtoolInitializations& t = m_toolInitializations;
  t.InitTrendsTabularGraphicalMIs();
  if (!CanExecuteListCommandHelper() || !HasBarWindow()) return;
  // Either mark is enough to treat the command as done, and the control is then not asked.
  if (Checked(t.m_miTTabular) || (!t.m_miTTabular.IsEmpty() && GetSelectedToolMode(t.m_miTTabular))) return;
  CTrendControl* control = TrendWindow(App());
  if (control == nullptr) return;
  // A failed read leaves 0, so the switch to tabular is still tried.
  short mode = 0;
  lists::TracedControlCall(u"CMainFrame::OnTrendsViewModeTabular", [&] { mode = control->GetViewMode(); });
  if (mode == 1) return;
  RunTrendsPresentation(TRUE);
}

void CMainFrame::OnTrendsViewModeGraphical() {
  TRACE(u"CMainFrame::OnTrendsViewModeGraphical()\n");
  CtoolInitializations& t = m_toolInitializations;
  t.InitTrendsTabularGraphicalMIs();
  if (!CanExecuteListCommandHelper()) return;
  CCorvaneApp* app = App();
  CTrendControl* control = TrendWindow(app);
  // Both marks are needed here. The set-up clears the check mark, so after it the control's own
  // presentation decides whether to switch.
  const BOOL inForce = Checked(t.m_miTGraphical) && GetSelectedToolMode(t.m_miTGraphical);
  // A failed read leaves 0, which counts as graphical already, so no switch is made.
  short mode = 0;
  if (!inForce && control) lists::TracedControlCall(u"CMainFrame::OnTrendsViewModeGraphical", [&] { mode = control->GetViewMode(); });
  if (!inForce && control && mode != 0) RunTrendsPresentation(FALSE);
  // The title is set even when no switch was needed or no control window exists.
  if (app) app->SetCVWindowTitle();
}

void CMainFrame::OnTrendsViewModeGraphicalTabular() {
  TRACE(u"CMainFrame::OnTrendsViewModeGraphicalTabular()\n");
  m_toolInitializations.InitTrendsTabularGraphicalToggle();
  CTrendControl* control = TrendWindow(App());
  if (control == nullptr) return;
  // A failed read leaves 0 and so leads to tabular. The guard is left to the handler called, which
  // also checks again whether a switch is needed.
  short mode = 0;
  lists::TracedControlCall(u"CMainFrame::OnTrendsViewModeGraphicalTabular", [&] { mode = control->GetViewMode(); });
  if (mode != 0) OnTrendsViewModeGraphical();
  else OnTrendsViewModeTabular();
}

// ---- frozen and updating ----

void CMainFrame::TrendsUpdatingFrozenHelper(int mode) {
  CtoolInitializations& t = m_toolInitializations;
  t.InitTrendsUpdatingFrozenMIs();
  t.InitTrendsUpdateFrozenBtn();
  // With -1 the mode comes from the updating item; if that item is missing, the result is 0 and
  // the view counts as frozen.
  if (mode == -1) mode = Checked(t.m_miTUpdating) || (!t.m_miTUpdating.IsEmpty() && GetSelectedToolMode(t.m_miTUpdating));
  const BOOL updating = mode == 1;
  // The item whose pictures the button shows: with the product's icons or a new layout the mode a click
  // switches to, with an icon the user chose in an old layout the mode in force.
  CActBarTool& next = updating ? t.m_miTFrozen : t.m_miTUpdating;
  CActBarTool& current = updating ? t.m_miTUpdating : t.m_miTFrozen;
  CActBarTool* source = &next;
  // In a new layout that is updating, next is the frozen item and its pictures are used. In an old
  // layout a missing item or a user's icon switches to the item of the mode in force.
  if (!m_newLayoutType && (next.IsEmpty() || GetIconToolInfo(next) != u"PROD_ICON")) source = &current;
  if (t.m_tbTUpdateFrozen.IsEmpty() || source->IsEmpty()) return;
  // A layout pass is made just when the icons were set.
  if (m_actbarUtils.SetIconStatesFromTool(*source, t.m_tbTUpdateFrozen, FALSE) && HasBarWindow()) {
    GetActBarPtr()->RecalcLayout();
  }
}

void CMainFrame::TrendsToFrozenMode() {
  TRACE(u"CMainFrame::TrendsToFrozenMode()\n");
  CtoolInitializations& t = m_toolInitializations;
  t.InitTrendsUpdatingFrozenMIs();
  t.InitTrendsUpdateFrozenBtn();
  // The item of the mode one can switch to is enabled and the item of the mode in force disabled.
  // The tools are set even without a control window.
  if (!t.m_miTUpdating.IsEmpty()) m_actbarUtils.EnableActbarItem(t.m_miTUpdating, TRUE, FALSE);
  if (!t.m_miTFrozen.IsEmpty()) m_actbarUtils.EnableActbarItem(t.m_miTFrozen, FALSE, FALSE);
  if (CTrendControl* control = TrendWindow(App())) {
    lists::TracedControlCall(u"CMainFrame::TrendsToFrozenMode", [&] {
      // Written just when the state differs, so a control that is already frozen is not set again.
      if (control->GetFrozen() == 0) control->SetFrozen(1);
    });
  }
  // The mode is passed explicitly, because the selected-mode entries still hold the old state
  // until the next two steps.
  TrendsUpdatingFrozenHelper(0);
  if (!t.m_miTUpdating.IsEmpty()) SetSelectedToolMode(t.m_miTUpdating, FALSE);
  if (!t.m_miTFrozen.IsEmpty()) SetSelectedToolMode(t.m_miTFrozen, TRUE);
  SetChecked(t.m_miTFrozen, FALSE);
  SetChecked(t.m_miTUpdating, FALSE);
  // Refresh is not offered while the view is frozen; TrendsToUpdatingMode enables it again.
  m_actbarUtils.EnableActbarItem(kRefresh, FALSE, FALSE);
  if (m_newLayoutType) m_actbarUtils.EnableActbarItem(kRefreshButton, FALSE, FALSE);
  if (HasBarWindow()) GetActBarPtr()->RecalcLayout();
}

void CMainFrame::TrendsToUpdatingMode() {
  TRACE(u"CMainFrame::TrendsToUpdatingMode()\n");
  CtoolInitializations& t = m_toolInitializations;
  t.InitTrendsUpdatingFrozenMIs();
  t.InitTrendsUpdateFrozenBtn();
  // Mirror image of the frozen case: the frozen item becomes the one to click.
  if (!t.m_miTUpdating.IsEmpty()) m_actbarUtils.EnableActbarItem(t.m_miTUpdating, FALSE, FALSE);
  if (!t.m_miTFrozen.IsEmpty()) m_actbarUtils.EnableActbarItem(t.m_miTFrozen, TRUE, FALSE);
  if (CTrendControl* control = TrendWindow(App())) {
    lists::TracedControlCall(u"CMainFrame::TrendsToUpdatingMode", [&] {
      if (control->GetFrozen() != 0) control->SetFrozen(0);
    });
  }
  // Passed explicitly for the same reason as in TrendsToFrozenMode: the selected-mode entries
  // change after this call.
  TrendsUpdatingFrozenHelper(1);
  if (!t.m_miTUpdating.IsEmpty()) SetSelectedToolMode(t.m_miTUpdating, TRUE);
  if (!t.m_miTFrozen.IsEmpty()) SetSelectedToolMode(t.m_miTFrozen, FALSE);
  SetChecked(t.m_miTFrozen, FALSE);
  m_actbarUtils.EnableActbarItem(kRefresh, TRUE, FALSE);
  if (m_newLayoutType) m_actbarUtils.EnableActbarItem(kRefreshButton, TRUE, FALSE);
  if (HasBarWindow()) GetActBarPtr()->RecalcLayout();
}

int CMainFrame::TrendsEnableFrozenModeHelper(BOOL guard) {
  TRACE(u"CMainFrame::TrendsEnableFrozenModeHelper(%d)\n", guard);
  // FALSE can mean a refusal by the guard or, at the end, a missing control window; callers cannot
  // tell the two apart.
  if (guard && !CanExecuteListCommandHelper()) return FALSE;
  CtoolInitializations& t = m_toolInitializations;
  t.InitTrendsUpdatingFrozenMIs();
  t.InitTrendsUpdateFrozenBtn();
  // The item's marks decide, not the control: when the item already shows frozen, the control is
  // not touched.
  if (!Checked(t.m_miTFrozen) && !(!t.m_miTFrozen.IsEmpty() && GetSelectedToolMode(t.m_miTFrozen))) {
    TrendsToFrozenMode();
  }
  return SyncTrendsControlButtons();
}

int CMainFrame::TrendsEnableUpdatingModeHelper(BOOL guard) {
  TRACE(u"CMainFrame::TrendsEnableUpdatingModeHelper(%d)\n", guard);
  if (guard && !CanExecuteListCommandHelper()) return FALSE;
  CtoolInitializations& t = m_toolInitializations;
  t.InitTrendsUpdatingFrozenMIs();
  t.InitTrendsUpdateFrozenBtn();
  if (!Checked(t.m_miTUpdating) && !(!t.m_miTUpdating.IsEmpty() && GetSelectedToolMode(t.m_miTUpdating))) {
    TrendsToUpdatingMode();
  }
  const BOOL window = SyncTrendsControlButtons();
  // The period buttons are refreshed even when the mode was already in force; the frozen
  // counterpart does not do this.
  TrendsFirstAndLastHelper();
  return window;
}

void CMainFrame::OnTrendsEnableFrozenMode() { TrendsEnableFrozenModeHelper(TRUE); }
void CMainFrame::OnTrendsEnableUpdatingMode() { TrendsEnableUpdatingModeHelper(TRUE); }

void CMainFrame::OnTrendsChangeUpdateMode() {
  TRACE(u"CMainFrame::OnTrendsChangeUpdateMode()\n");
  CtoolInitializations& t = m_toolInitializations;
  t.InitTrendsUpdatingFrozenMIs();
  t.InitTrendsUpdateFrozenBtn();
  // If neither mode is marked, or the updating item is missing, the click switches to updating.
  const BOOL updating = Checked(t.m_miTUpdating) || (!t.m_miTUpdating.IsEmpty() && GetSelectedToolMode(t.m_miTUpdating));
  if (updating) TrendsEnableFrozenModeHelper(TRUE);
  else TrendsEnableUpdatingModeHelper(TRUE);
}

void CMainFrame::UpdateTrendsState() {
  CTrendControl* control = TrendWindow(App());
  if (control == nullptr) return;
  // A failed read leaves 0 and is treated as updating.
  LONG frozen = 0;
  lists::TracedControlCall(u"CMainFrame::UpdateTrendsState", [&] { frozen = control->GetFrozen(); });
  if (frozen != 0) {
    TRACE(u"CMainFrame::OnTrendsEnableFrozenMode()\n");
    // Goes from the control to the tools: the helper acts just when the frozen item does not show
    // the state yet. The info field is updated even if the guard refuses.
    TrendsEnableFrozenModeHelper(TRUE);
    UpdateViewInfoFields(2, 0, -1, -1, -1);
  } else {
    TRACE(u"CMainFrame::OnTrendsEnableUpdatingMode()\n");
    TrendsEnableUpdatingModeHelper(TRUE);
    UpdateViewInfoFields(2, 1, -1, -1, -1);
  }
}

// ---- hairline and legend ----

// choice 1 yes, 0 no, -1 the toggle.
void CMainFrame::RunTrendsHairline(const char16_t* name, int choice) {
  TRACE(u"%s()\n", CString(name));
  if (!CanExecuteListCommandHelper()) return;
  if (!HasBarWindow()) return;
  CtoolInitializations& t = m_toolInitializations;
  CTrendControl* control = TrendWindow(App());
  // Sets the control's hairline and the remembered value when the control's differs.
  auto apply = [&](BOOL on) {
    if (control == nullptr) return;
    lists::TracedControlCall(name, [&] {
      if ((control->GetHairline() != 0) == (on != 0)) return;
      GetFrameSettings().m_TGShowHairline.value = on ? 1 : 0;
      control->SetHairline(on ? 1 : 0);
    });
  };
  if (choice == -1) {
    // A toggle that carries a sub-band is left alone; just a plain item is flipped.
    if (t.InitTrendsShowHairlineToggle() && !t.m_miTShowHairline.IsEmpty() &&
        t.m_miTShowHairline.GetSubBand().IsEmpty()) {
      // The new state comes from the item, not from the control: a checked item gives FALSE, so 0
      // is remembered and sent if the control still shows the hairline.
      const BOOL on = !Checked(t.m_miTShowHairline);
      apply(on);
      SetChecked(t.m_miTShowHairline, on);
    }
  } else if (t.InitTrendsShowHairlineYesNoMIs()) {
    CActBarTool& chosen = choice ? t.m_miTShowHairlineYes : t.m_miTShowHairlineNo;
    CActBarTool& other = choice ? t.m_miTShowHairlineNo : t.m_miTShowHairlineYes;
    // Choosing the item that is already checked leaves the control and the remembered value as
    // they are.
    if (!Checked(chosen)) {
      apply(choice == 1);
      SetChecked(chosen, TRUE);
      SetChecked(other, FALSE);
    }
  }
  if (HasBarWindow()) GetActBarPtr()->RecalcLayout();
}

void CMainFrame::OnTrendsShowHairlineYes() { RunTrendsHairline(u"CMainFrame::OnTrendsShowHairlineYes", 1); }
void CMainFrame::OnTrendsShowHairlineNo() { RunTrendsHairline(u"CMainFrame::OnTrendsShowHairlineNo", 0); }
void CMainFrame::OnTrendsShowHairlineToggle() { RunTrendsHairline(u"CMainFrame::OnTrendsShowHairlineToggle", -1); }

void CMainFrame::OnTrendsShowLegendToggle() {
  TRACE(u"CMainFrame::OnTrendsShowLegendToggle()\n");
  if (!CanExecuteListCommandHelper() || !HasBarWindow()) return;
  CActBarTool toggle(GetToolById(kLegendToggle));
  if (toggle.IsEmpty()) return;
  // The tool's check mark is the source of the state; the control is not asked. The new state is
  // not written to the frame settings here.
  const BOOL show = !toggle.GetChecked();
  if (CTrendControl* control = TrendWindow(App())) {
    lists::TracedControlCall(u"CMainFrame::OnTrendsShowLegendToggle", [&] { control->ShowLegend(show ? 1 : 0); });
  }
  // The mark changes even if the control is missing or its call failed, so the next click asks for
  // the opposite state.
  SetChecked(toggle, show);
  GetActBarPtr()->RecalcLayout();
}
