// CMainFrame: the interaction mode (zoom, pan, select or none) of the process display, the trends and the
// measurement reports; which icon a two-state mode tool shows; the colour-event subscription of the trend
// and report controls. UI thread only.

#include "frame/MainFrame.h"

#include "app/CorvaneApp.h"
#include "commandbar/BarProps.h"
#include "foundation/CommonUtils.h"
#include "platform/com/OleDispatchException.h"
#include "platform/trace/Trace.h"

namespace {

// Settles which of zoom, pan, select or none applies to a view and carries that one answer to
// whatever shows or obeys it. MakeZoomSelectPanStates is the entry: it fixes kind and mode, turns
// to DeriveZoomPanSelectMode when no mode is given, and then updates the application flags or the
// trend or report control, the remembered text, the check marks and the touch gestures.
// Separately, GetDisplayModeToolIconState turns the states read by GetDisplayModeState into the
// tool whose icon is to be shown, and SubscribeColorEvent keeps one subscription flag per control.
constexpr int kZoom = 1000;
constexpr int kPan = 1001;
constexpr int kSelect = 1002;
// The four codes are consecutive because MakeZoomSelectPanStates accepts a mode by the range kZoom
// to kNone; a new mode has to lie between these two ends.
constexpr int kNone = 1003;

constexpr int kProcessDisplayKind = 0;
constexpr int kTrendsKind = 4;
// The kinds use the same numbers as m_currentView, which replaces a kind of -1.
constexpr int kReportsKind = 5;

// The frame's mode tools: zoom to selection, mouse panning and select, each as menu item and button.
constexpr LONG kZoomToSelectionTool = 33038;
constexpr LONG kZoomToSelectionButton = 62239;
constexpr LONG kMousePanningButton = 61751;
constexpr LONG kMousePanningItem = 62250;
constexpr LONG kSelectItem = 62252;
constexpr LONG kSelectButton = 62253;

// A missing tool counts as unchecked, so an empty wrapper can be passed without a test.
BOOL IsChecked(CActBarTool& tool) { return !tool.IsEmpty() && tool.GetChecked(); }

// Writes a check mark only when it differs; nothing for a missing tool.
void SetChecked(CActBarTool& tool, BOOL check) {
  if (tool.IsEmpty()) return;
  // Both sides are reduced to true or false before the comparison, so a mark read back as -1
  // equals a wanted 1 and is not written again.
  if ((tool.GetChecked() != 0) != (check != 0)) barprops::SetBool(tool.m_lpDispatch, barprops::kToolChecked, check);
}

// The mouse-mode code of the trend and report controls and the switch that goes with it.
short ControlCode(int mode) {
  switch (mode) {
    case kPan: return 1;
    case kZoom: return 2;
    case kSelect: return 3;
    default: return 4;
  }
}

// These texts become the remembered value that DeriveZoomPanSelectMode later gives to
// GetMouseModeFromName, so a changed spelling must be one that function knows.
const char16_t* ModeName(int mode) {
  switch (mode) {
    case kZoom: return u"zoom";
    case kPan: return u"pan";
    case kSelect: return u"select";
    default: return u"none";
  }
}

}  // namespace

// The three mode menu items of the trends or the reports, with their availability.
struct CMainFrame::ModeMenuItems {
  BOOL available;
  // The pointers lead into m_toolInitializations; the struct owns nothing and must not outlive the
  // frame.
  CActBarTool* zoom;
  CActBarTool* select;
  CActBarTool* pan;
};

CMainFrame::ModeMenuItems CMainFrame::GetModeMenuItems(int kind) {
  CtoolInitializations& t = m_toolInitializations;
  if (kind == kTrendsKind) return {t.InitTrendsAutoZoomPanningMIs(), &t.m_miTAutoZoom, &t.m_miTSelection, &t.m_miTPanning};
  // Any kind other than trends ends up with the report items, so callers test the kind first.
  return {t.InitMeasReportsAutoZoomPanningMIs(), &t.m_miMRAutoZoom, &t.m_miMRSelection, &t.m_miMRPanning};
}

// The sources are asked in a fixed order: the remembered text, the menu items of the trends or
// reports, then the frame's own tools. The first one with an answer wins.
int CMainFrame::DeriveZoomPanSelectMode(int kind, CActBarTool& zoomToSelection, CActBarTool& mousePanning) {
  CFrameSettings& settings = GetFrameSettings();
  const CFrameSettings::FoundText* remembered = nullptr;
  if (kind == kProcessDisplayKind) remembered = &settings.m_PDZoomPanSelect;
  if (kind == kTrendsKind) remembered = &settings.m_TGZoomPanSelect;
  if (kind == kReportsKind) remembered = &settings.m_MRGZoomPanSelect;
  if (remembered && remembered->found) {
    const int mode = CCommonUtils::GetMouseModeFromName(remembered->value);
    // A text that names no mode gives -1 and falls through to the tools.
    if (mode != -1) return mode;
  }
  if (kind == kTrendsKind || kind == kReportsKind) {
    ModeMenuItems items = GetModeMenuItems(kind);
    if (items.available) {
      if (IsChecked(*items.zoom)) return kZoom;
      if (IsChecked(*items.select)) return kSelect;
      if (IsChecked(*items.pan)) return kPan;
      // Available items with no mark are an answer in themselves, so the frame's tools below are
      // not asked.
      return kNone;
    }
  }
  if (m_newLayoutType && !zoomToSelection.IsEmpty()) {
    const int stored = GetDisplayZoomPanSelectionMode(zoomToSelection.m_lpDispatch, kind);
    // A stored 0 becomes kNone (1003), since 0 lies outside the mode range and the caller would
    // skip the whole mode step for it.
    return stored == 0 ? kNone : stored;
  }
  if (!m_newLayoutType && IsChecked(zoomToSelection)) return kZoom;
  return IsChecked(mousePanning) ? kPan : kSelect;
}

void CMainFrame::ApplyModeToControl(int kind, int mode) {
  CCorvaneApp* app = App();
  if (!app) return;
  short code = ControlCode(mode);
  // The control takes code and switch by address, hence the locals. Pan is sent as 1 with the
  // switch at 1, none as 4 with the switch at 0.
  LONG on = mode == kNone ? 0 : 1;
  // A control without its window is left alone, and a failing call changes nothing of the frame's side.
  try {
    if (kind == kTrendsKind && app->m_trendControl.GetSafeHwnd()) app->m_trendControl.GetZoomPanSelectState(&code, &on);
    if (kind == kReportsKind && app->m_measControl.GetSafeHwnd()) app->m_measControl.GetZoomPanSelectState(&code, &on);
  } catch (const COleDispatchException& e) {
    // The choice of name affects the trace only. Both handlers end the exception here, so the
    // caller still sets the menu items after a failed call.
    const char16_t* name = u"CMainFrame::MakeZoomSelectPanStates";
    if (kind == kReportsKind && mode == kPan) name = u"CMainFrame::OnMeasReportsChangePanZoomMode";
    if (kind == kReportsKind && mode == kSelect) name = u"CMainFrame::OnMeasReportsChangeNonZoomPanMode";
    TRACE(u"%s, error message=%s\n", CString(name), e.m_strDescription.Left(255));
  } catch (const COleException&) {
    TRACE(u"CMainFrame::MakeZoomSelectPanStates, mode call FAILED\n");
  }
}

// A mode of -1 asks for the mode to be derived and a kind of -1 stands for the current view;
// toggle is nonzero when the user picked the mode.
void CMainFrame::MakeZoomSelectPanStates(int mode, int kind, int toggle) {
  TRACE(u"CMainFrame::MakeZoomSelectPanStates(%d, %d, %d)\n", mode, kind, toggle);
  CCorvaneApp* app = App();
  if (kind == -1) kind = app ? app->m_currentView : -1;
  if (kind == -1) kind = kProcessDisplayKind;
  CCmdLine* cmdLine = app ? &app->m_cmdLine : nullptr;
  // The command line's mode rules until the user picks a mode.
  if (toggle && cmdLine) {
    cmdLine->m_displayMode = FALSE;
    cmdLine->m_displayModeText.Empty();
  }
  CActBarTool zoomToSelection(GetToolById(kZoomToSelectionTool));
  CActBarTool mousePanning(GetToolById(kMousePanningButton));
  // Without the new layout these four stay empty and are passed over below, so select cannot be
  // toggled off there.
  CActBarTool panningItem, selectItem, zoomButton, selectButton;
  if (m_newLayoutType) {
    panningItem.AttachDispatch(GetToolById(kMousePanningItem));
    selectItem.AttachDispatch(GetToolById(kSelectItem));
    zoomButton.AttachDispatch(GetToolById(kZoomToSelectionButton));
    selectButton.AttachDispatch(GetToolById(kSelectButton));
  }
  // A command-line mode replaces even an explicit argument, and a name without a mode gives -1 and
  // is derived on the next line. With toggle set the flag was cleared above, so the user's choice
  // stands.
  if (cmdLine && cmdLine->m_displayMode) mode = CCommonUtils::GetMouseModeFromName(cmdLine->m_displayModeText);
  if (mode == -1) mode = DeriveZoomPanSelectMode(kind, zoomToSelection, mousePanning);
  const bool modeKind = kind == kProcessDisplayKind || kind == kTrendsKind || kind == kReportsKind;
  // A mode asked for again by the user switches it off.
  if (toggle && modeKind &&
      ((mode == kZoom && IsChecked(zoomToSelection)) || (mode == kPan && IsChecked(mousePanning)) ||
       (mode == kSelect && IsChecked(selectButton)))) {
    // Zoom requested while the zoom tool is checked turns into none here. The test reads the
    // previous state from the marks, so it has to run before they are rewritten below.
    mode = kNone;
  }
  CFrameSettings& settings = GetFrameSettings();
  if (mode >= kZoom && mode <= kNone) {
    if (kind == kProcessDisplayKind && app) {
      if (mode == kZoom) {
        app->m_pdZoomInteraction = 1;
        app->m_pdPanInteraction = 0;
        // A pending pan by click is dropped for zoom and for none, but left as it is for pan.
        app->m_panByClickPending = 0;
      } else if (mode == kPan) {
        app->m_pdPanInteraction = 1;
        app->m_pdZoomInteraction = 0;
      } else if (mode == kNone) {
        app->m_pdPanInteraction = 0;
        app->m_pdZoomInteraction = 0;
        app->m_panByClickPending = 0;
      }
      // Select changes neither the two interaction flags nor the remembered text of the process
      // display.
      if (mode != kSelect) settings.m_PDZoomPanSelect.value = ModeName(mode);
    } else if ((kind == kTrendsKind || kind == kReportsKind) && app) {
      const int presentation = kind == kTrendsKind ? app->m_trendMode : app->m_reportMode;
      // Only none reaches a tabular presentation.
      if (presentation == 0 || mode == kNone) {
        (kind == kTrendsKind ? settings.m_TGZoomPanSelect : settings.m_MRGZoomPanSelect).value = ModeName(mode);
        ApplyModeToControl(kind, mode);
        ModeMenuItems items = GetModeMenuItems(kind);
        if (items.available) {
          SetChecked(*items.zoom, mode == kZoom);
          SetChecked(*items.select, mode == kSelect);
          SetChecked(*items.pan, mode == kPan);
        }
      }
    }
  }
  // Without the new layout the frame's tools follow the process display alone; a mode set for
  // trends or reports leaves their marks as they are.
  if (kind == kProcessDisplayKind || m_newLayoutType) {
    SetChecked(zoomToSelection, mode == kZoom);
    SetChecked(zoomButton, mode == kZoom);
    SetChecked(mousePanning, mode == kPan);
    SetChecked(panningItem, mode == kPan);
    SetChecked(selectItem, mode == kSelect);
    SetChecked(selectButton, mode == kSelect);
  }
  // The marks and the controls are already up to date here; only the gesture setup depends on a
  // logged-in user.
  if (!app || !app->IsUserLoggedIn()) return;
  BOOL pan = app->m_touchPanEnabled != 0;
  BOOL zoom = app->m_touchZoomEnabled != 0;
  if (kind == kProcessDisplayKind && !app->m_zoomPanAllowed) pan = zoom = FALSE;
  if (mode == kPan) {
    m_gesturesHandler.m_singleFingerPanWanted = TRUE;
    m_gesturesHandler.SetGesturesConfig(pan, pan, zoom);
  } else if (mode == kZoom && kind == kProcessDisplayKind && !zoom) {
    // Zoom on the process display with touch zoom off still wants the single finger. If
    // m_zoomPanAllowed is 0, pan was cleared above as well and all three arguments are FALSE.
    m_gesturesHandler.m_singleFingerPanWanted = TRUE;
    m_gesturesHandler.SetGesturesConfig(FALSE, pan, FALSE);
  } else {
    m_gesturesHandler.m_singleFingerPanWanted = FALSE;
    m_gesturesHandler.SetGesturesConfig(pan, pan, zoom);
  }
}

// ---- the icons of the two-state mode tools ----

void CMainFrame::GetDisplayModeState(int& first, int& second) {
  // -1 means the view has no such state; 0 and 1 later serve as an index into a pair of tools.
  first = second = -1;
  CCorvaneApp* app = App();
  if (!app) return;
  CtoolInitializations& t = m_toolInitializations;
  // A missing tool reads as 0 here, which is why the run-mode tool is tested for emptiness before
  // the call: without it, first stays -1.
  auto mode = [this](CActBarTool& tool) { return tool.IsEmpty() ? 0 : (GetSelectedToolMode(tool.m_lpDispatch) ? 1 : 0); };
  switch (app->m_currentView) {
    case 0:
      if (m_newLayoutType) {
        CActBarTool runMode(GetToolById(62271));
        if (!runMode.IsEmpty()) first = mode(runMode);
      }
      break;
    case 1:
      // 1000 and 1001 are alarm list templates here and have nothing to do with the mode codes of
      // the same value.
      if (app->m_alarmListTemplate == 1000) {
        t.InitAlarmListTemp1UpdatingFrozenMIs();
        first = mode(t.m_miAL1Updating);
      } else if (app->m_alarmListTemplate == 1001) {
        t.InitAlarmListTemp2UpdatingFrozenMIs();
        first = mode(t.m_miAL2Updating);
      }
      break;
    case 2:
      t.InitEventListUpdatingFrozenMIs();
      first = mode(t.m_miELUpdating);
      break;
    case 4:
      t.InitTrendsUpdatingFrozenMIs();
      t.InitTrendsTabularGraphicalMIs();
      first = mode(t.m_miTUpdating);
      second = mode(t.m_miTGraphical);
      break;
    case 5:
      t.InitMeasReportsUpdatingFrozenMIs();
      t.InitMeasReportsTabularGraphicalMIs();
      first = mode(t.m_miMRUpdating);
      second = mode(t.m_miMRGraphical);
      break;
    default: break;
  }
}

LPDISPATCH CMainFrame::GetDisplayModeToolIconState(LPDISPATCH tool) {
  if (!tool) return nullptr;
  CActBarTool driver;
  // FALSE keeps the wrapper from releasing the caller's pointer when it goes out of scope.
  driver.AttachDispatch(tool, FALSE);
  const LONG id = driver.GetLongProperty19();
  // The reference list must name exactly the two state tools.
  const CString list = ReadToolEntry(tool, u"RICOM:");
  int tokens = list.IsEmpty() ? 0 : 1;
  // Entries are counted as commas plus one: "12,34" starts at 1, meets one comma and gives 2.
  for (int i = 0; i < list.GetLength(); ++i) tokens += list[i] == u',' ? 1 : 0;
  const std::vector<LONG> ids = GetRefIconToolIDs(tool);
  // The text and the parsed list must both show two entries; the size test also keeps the index
  // below in range.
  if (tokens != 2 || ids.size() != 2) return nullptr;
  int first = -1, second = -1;
  GetDisplayModeState(first, second);
  int state = -1;
  switch (id) {
    case 62271: case 33000: case 33001: case 33002: case 33003: case 32913: case 60003: state = first; break;
    case 62088: case 62091: state = second; break;
    default: break;
  }
  if (state != 0 && state != 1) return nullptr;
  // State 0 picks the first tool of the list and state 1 the second, so the order of the entry
  // matters.
  return GetToolById(ids[static_cast<size_t>(state)]);
}

// ---- colour events ----

void CMainFrame::SubscribeColorEvent(int trend, int report) {
  TRACE(u"CMainFrame::SubscribeColorEvent(%d, %d)\n", trend, report);
  CCorvaneApp* app = App();
  if (!app) return;
  try {
    if (trend == 1 && !m_trendColorEventsSubscribed && app->m_trendControl.GetSafeHwnd()) {
      app->m_trendControl.SubscribeColorEvents();
      // The flag is set only after the call has returned. An exception leaves it unchanged, so a
      // later request tries again, but it also skips the report half below.
      m_trendColorEventsSubscribed = TRUE;
    } else if (trend == 2 && m_trendColorEventsSubscribed && app->m_trendControl.GetSafeHwnd()) {
      // A 2 acts only while the flag is set, and values other than 1 and 2 leave the control
      // alone.
      app->m_trendControl.RequestColorEvent();
      m_trendColorEventsSubscribed = FALSE;
    }
    if (report == 1 && !m_reportColorEventsSubscribed && app->m_measControl.GetSafeHwnd()) {
      app->m_measControl.SubscribeColorEvents();
      m_reportColorEventsSubscribed = TRUE;
    } else if (report == 2 && m_reportColorEventsSubscribed && app->m_measControl.GetSafeHwnd()) {
      app->m_measControl.RequestColorEvent();
      m_reportColorEventsSubscribed = FALSE;
    }
  } catch (const COleException&) {
    TRACE(u"CMainFrame::SubscribeColorEvent FAILED\n");
  }
}
