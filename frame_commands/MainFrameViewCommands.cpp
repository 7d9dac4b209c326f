// CMainFrame: the View menu's commands on the process display: zoom in, out and reset, the previous zoom
// area, the three interaction modes, pan by click and the pan steps, the object search, the zoom-area
// dialog, the scroll bars, the five standard note symbols, the touch-gesture messages and the hand-over of
// the busbar colouring settings to the signal connector. The zoom and pan arithmetic is the view's.

#include "frame/MainFrame.h"

#include "app/CorvaneApp.h"
#include "controls/ActBarTool.h"
#include "definitions/ZoomAreaDefs.h"
#include "definitions/ZoomHandling.h"
#include "platform/com/OleException.h"
#include "platform/com/SafeArray.h"
#include "platform/trace/Trace.h"
#include "protocol/BarIds.h"
#include "protocol/BaseSystemIds.h"
#include "protocol/CommandIds.h"
#include "view/CorvaneView.h"

#include <cmath>

namespace {

// Turns menu commands and touch messages into calls on the process display's view, which it asks
// the application for at each call. Handlers that need the application or the view stop quietly
// without it, and zooming and panning commands also depend on the application's zoom and pan
// permission. A pan by click is only armed here, as a flag in the application, and a stepwise zoom
// or a reset of the process display disarms it. Step zooms read their factor from a tool on the
// bar and apply it to the player's current scale. The zoom-area dialog is built on first use and
// then kept.
constexpr LONG kScreenCoordinates = 112;
constexpr LONG kWorldCoordinates = 119;
// In screen coordinates, because PanStep passes kScreenCoordinates with it.
constexpr LONG kPanStep = 60;
constexpr double kDefaultScaleFactor = 1.2;
// A text this long is no number the tool was meant to hold.
constexpr int kMaxScaleFactorTextLength = 15;
constexpr int kZoomToSelectionMode = 1000;
constexpr int kMousePanningMode = 1001;
constexpr int kSelectionMode = 1002;
// The gesture-begins message's ids.
constexpr WPARAM kZoomGesture = 3;
constexpr WPARAM kPanGesture = 4;

const char16_t* const kNoteSymbols[] = {u"NoteMarkerSymbol1.sd", u"NoteMarkerSymbol2.sd", u"NoteMarkerSymbol3.sd",
                                        u"NoteMarkerSymbol4.sd", u"NoteMarkerSymbol5.sd"};

}  // namespace

// ---- what the commands share ----

CCorvaneView* CMainFrame::ProcessDisplayView() {
  CCorvaneApp* app = App();
  return app ? app->GetCorvaneView() : nullptr;
}

// No application object counts as not allowed, so callers that test this first need no null check
// of their own for the permission.
BOOL CMainFrame::IsZoomPanAllowedOnDisplay() {
  CCorvaneApp* app = App();
  return app != nullptr && app->m_zoomPanAllowed != 0;
}

// Drops a pan armed by OnViewPan, so that it does not outlive a stepwise zoom or a reset.
void CMainFrame::ClearPanByClick() {
  if (CCorvaneApp* app = App()) app->m_panByClickPending = 0;
}

// Gives a finite step above zero in every case, so ZoomByStep can divide by it. An empty or
// unusable text is also overwritten in the tool, so the user sees the factor really applied; when
// the tool itself fails, only the returned value falls back to the default.
double CMainFrame::CheckScaleFactorValue() {
  CActBarTool tool(GetToolById(cmd::kZoomFactorTool, GetActBarPtr()));
  const CString defaultText = CString::Formatted(u"%.1f", kDefaultScaleFactor);
  if (tool.IsEmpty()) return kDefaultScaleFactor;
  double value = kDefaultScaleFactor;
  try {
    CString text = tool.GetText();
    if (text.IsEmpty()) {
      tool.SetText(defaultText);
      return kDefaultScaleFactor;
    }
    // A decimal comma is accepted too: "1,5" becomes "1.5" and gives 1.5.
    text.Replace(u",", u".");
    bool ok = false;
    // The length is taken before trimming, so surrounding blanks count. A text of 15 characters or
    // more is not converted at all: ok stays false and the default replaces it.
    value = text.GetLength() < kMaxScaleFactorTextLength ? text.Trim().qstr().toDouble(&ok) : 0.0;
    // A factor of zero or below would zoom to nothing (or divide by zero): the tool gets the default back.
    if (!ok || !(value > 0.0) || !std::isfinite(value)) {
      tool.SetText(defaultText);
      value = kDefaultScaleFactor;
    }
  } catch (const COleException&) {
    value = kDefaultScaleFactor;
  }
  TRACE(u"CMainFrame::CheckScaleFactorValue(...), dblZoomScaleVal=%f\n", value);
  return value;
}

// ---- zoom ----

void CMainFrame::OnViewZoomIn() {
  TRACE(u"CMainFrame::OnViewZoomIn()\n");
  // The four -1 say that no area is given and the scale of -1.0 says to read the tool, so
  // ZoomByStep takes its step path.
  if (IsZoomPanAllowedOnDisplay()) OnViewZoomInHelper(0, -1, -1, -1, -1, kWorldCoordinates, 0, -1.0);
}

void CMainFrame::OnViewZoomOut() {
  TRACE(u"CMainFrame::OnViewZoomOut()\n");
  if (IsZoomPanAllowedOnDisplay()) OnViewZoomOutHelper(0, -1, -1, -1, -1, kWorldCoordinates, 0, -1.0);
}

void CMainFrame::OnViewZoomInHelper(int action, LONG x1, LONG y1, LONG x2, LONG y2, LONG coordSystem, LONG noStore,
                                    double scale) {
  TRACE(u"CMainFrame::OnViewZoomInHelper, iZoomAction=%d\n", action);
  ZoomByStep(TRUE, action, x1, y1, x2, y2, coordSystem, noStore, scale);
}

void CMainFrame::OnViewZoomOutHelper(int action, LONG x1, LONG y1, LONG x2, LONG y2, LONG coordSystem, LONG noStore,
                                     double scale) {
  TRACE(u"CMainFrame::OnViewZoomOutHelper, iZoomAction=%d\n", action);
  ZoomByStep(FALSE, action, x1, y1, x2, y2, coordSystem, noStore, scale);
}

// Zooms to a given rectangle or by one step. The permission is tested in OnViewZoomIn and
// OnViewZoomOut, not here or in the two helpers, so a direct caller has to test it first.
void CMainFrame::ZoomByStep(BOOL zoomIn, int action, LONG x1, LONG y1, LONG x2, LONG y2, LONG coordSystem,
                            LONG noStore, double scale) {
  ClearPanByClick();
  CCorvaneApp* app = App();
  CCorvaneView* view = ProcessDisplayView();
  if (!app || !app->m_dvPlayer.GetSafeHwnd() || !view) return;
  // Action 2 with four real corners zooms to that rectangle, and zoomIn, noStore and scale play no
  // part. A single corner of -1 counts as not given and leads to the step zoom below.
  if (action == 2 && x1 != -1 && y1 != -1 && x2 != -1 && y2 != -1) {
    view->DoTheZooming(x1, y1, x2, y2, coordSystem, action, TRUE, TRUE);
    return;
  }
  const double step = scale != -1.0 ? scale : CheckScaleFactorValue();
  // Written as a negation so that NaN is turned away along with zero and negative scales passed by
  // a caller.
  if (!(step > 0.0)) return;
  double current = 1.0;
  try {
    current = app->m_dvPlayer.GetCurrentScaleFactor();
  } catch (const COleException&) {
    TRACE(u"CMainFrame::ZoomByStep, GetCurrentScaleFactor FAILED\n");
    // Without the current factor there is nothing to step from; going on with 1.0 would make the
    // display jump.
    return;
  }
  // The step is relative: at a current factor of 2.0 and a step of 1.2, zooming in asks for 2.4
  // and zooming out for about 1.67.
  view->DoTheScaleZooming(zoomIn ? current * step : current / step, action, noStore);
}

void CMainFrame::OnViewZoomReset() {
  TRACE(u"CMainFrame::OnViewZoomReset()\n");
  CCorvaneApp* app = App();
  if (!app) return;
  // The same command serves three views. Trends and reports are reset only while their mode is not
  // 1; in other views nothing happens.
  switch (app->m_currentView) {
    case CCorvaneApp::kProcessDisplaySlot:
      ClearPanByClick();
      if (CCorvaneView* view = ProcessDisplayView()) view->DoTheZoomReset();
      break;
    case 4:
      if (app->m_trendsMode != 1) OnTrendsResetZoom();
      break;
    case 5:
      if (app->m_reportsMode != 1) OnMeasReportsResetZoom();
      break;
    default:
      break;
  }
}

void CMainFrame::OnViewPreviousZoom() {
  TRACE(u"CMainFrame::OnViewPreviousZoom()\n");
  if (!IsZoomPanAllowedOnDisplay()) return;
  if (CCorvaneView* view = ProcessDisplayView()) view->DoThePrevAreaZooming();
}

// ---- interaction modes and panning ----

void CMainFrame::OnViewZoomToSelection() {
  TRACE(u"CMainFrame::OnViewZoomToSelection()\n");
  ApplyZoomToSelectionMode(1);
}

// Takes the refresh value from the caller, while the menu command passes 1. The permission is
// tested here, so both ways in are covered.
void CMainFrame::ApplyZoomToSelectionMode(int refresh) {
  TRACE(u"CMainFrame::ApplyZoomToSelectionMode(%d)\n", refresh);
  if (IsZoomPanAllowedOnDisplay()) MakeZoomSelectPanStates(kZoomToSelectionMode, -1, refresh);
}

void CMainFrame::OnViewMousePanning() {
  TRACE(u"CMainFrame::OnViewMousePanning()\n");
  ApplyMousePanningMode(1);
}

void CMainFrame::ApplyMousePanningMode(int refresh) {
  TRACE(u"CMainFrame::ApplyMousePanningMode(%d)\n", refresh);
  if (IsZoomPanAllowedOnDisplay()) MakeZoomSelectPanStates(kMousePanningMode, -1, refresh);
}

void CMainFrame::OnViewSelectSelection() {
  TRACE(u"CMainFrame::OnViewSelectSelection()\n");
  // No permission test here, unlike the other two modes: selection can be chosen even while
  // zooming and panning are barred.
  MakeZoomSelectPanStates(kSelectionMode, -1, 1);
}

void CMainFrame::OnViewPan() {
  TRACE(u"CMainFrame::OnViewPan()\n");
  CCorvaneApp* app = App();
  // Nothing moves yet; this only sets the flag.
  if (app && IsZoomPanAllowedOnDisplay()) app->m_panByClickPending = 1;
}

// Left and up come in as positive offsets, right and down as negative ones: left is (60, 0), down
// is (0, -60).
void CMainFrame::PanStep(LONG dx, LONG dy) {
  if (!IsZoomPanAllowedOnDisplay()) return;
  if (CCorvaneView* view = ProcessDisplayView()) view->DoThePanning(1, dx, dy, kScreenCoordinates, 0, 0, 0, 1, 1);
}

void CMainFrame::OnViewStepLeft() {
  TRACE(u"CMainFrame::OnViewStepLeft()\n");
  PanStep(kPanStep, 0);
}

void CMainFrame::OnViewStepRight() {
  TRACE(u"CMainFrame::OnViewStepRight()\n");
  PanStep(-kPanStep, 0);
}

void CMainFrame::OnViewStepUp() {
  TRACE(u"CMainFrame::OnViewStepUp()\n");
  PanStep(0, kPanStep);
}

void CMainFrame::OnViewStepDown() {
  TRACE(u"CMainFrame::OnViewStepDown()\n");
  PanStep(0, -kPanStep);
}

// ---- dialogs, scroll bars and note symbols ----

void CMainFrame::OnViewZoomFind() {
  TRACE(u"CMainFrame::OnViewZoomFind()\n");
  ShowTheLocateDialog(CString(), CString(), CString(), 0, -1, -1, TRUE, TRUE, TRUE);
}

void CMainFrame::ZoomDialogDeleter::operator()(CZoomHandling* dialog) const {
  // The window goes first, while the dialog object is still whole and can handle its closing
  // messages. A dialog that never got a window is just deleted.
  if (dialog && dialog->GetSafeHwnd()) dialog->DestroyWindow();
  delete dialog;
}

// Creates the object and hands it the definitions once, but makes no window. The frame keeps
// ownership, so callers must not delete what they get.
CZoomHandling& CMainFrame::GetZoomDialog() {
  if (!m_zoomDialog) {
    m_zoomDialog.reset(new CZoomHandling(this));
    m_zoomDialog->SetZoomAreaDefs(&GetZoomAreaDefs());
  }
  return *m_zoomDialog;
}

void CMainFrame::OnViewSaveResetZoom() {
  TRACE(u"CMainFrame::OnViewSaveResetZoom()\n");
  CZoomHandling& dialog = GetZoomDialog();
  // The window is kept between openings and created only when there is none; the test that follows
  // catches a failed creation.
  if (!dialog.GetSafeHwnd()) dialog.Create(CZoomHandling::IDD, nullptr);
  if (!dialog.GetSafeHwnd()) return;
  TakeOverBarLook(dialog);
  GetZoomAreaDefs().RemoveTempZoomAreaFile(CString(), TRUE);
  CAuthGroupHandle& rights = GetAuthGroupHandle();
  // Set at each opening, because the kept dialog would otherwise show the rights of an earlier
  // one.
  dialog.SetRights(rights.CanEnableAppZoomAreaHandling(), rights.CanEnableUserZoomAreaHandling());
  CCorvaneApp* app = App();
  CString displayFile;
  if (app && app->m_dvPlayer.GetSafeHwnd()) {
    try {
      displayFile = app->m_dvPlayer.GetViewFile();
    } catch (const COleException&) {
      TRACE(u"CMainFrame::OnViewSaveResetZoom, GetViewFile FAILED\n");
    }
  }
  // Also called with an empty name when there is no player or the query failed, so the dialog does
  // not keep the file of its last opening.
  dialog.SetDisplayFile(displayFile);
  // Centred only the first time; afterwards it is repainted where it stands.
  if (dialog.WasShownOnce()) dialog.Invalidate();
  else dialog.CenterWindow(this);
  dialog.UpdateWindow();
  dialog.ShowWindow(SW_SHOW);
  dialog.ClearZoomAreaName();
}

void CMainFrame::HideZoomAreaDialog() {
  if (m_zoomDialog && m_zoomDialog->GetSafeHwnd() && m_zoomDialog->IsWindowVisible()) {
    // Hidden, not destroyed, so the next opening finds the same window.
    m_zoomDialog->ShowWindow(SW_HIDE);
  }
}

void CMainFrame::OnViewScrollBars() {
  TRACE(u"CMainFrame::OnViewScrollBars()\n");
  CtoolInitializations& tools = m_toolInitializations;
  // Has to come before the test of m_miVScrollBars below.
  tools.ScrollBarsToolInit();
  if (!HasBarWindow() || tools.m_miVScrollBars.IsEmpty()) return;
  if (CCorvaneView* view = ProcessDisplayView()) {
    const int on = view->m_scrollBarsOn ? 0 : 1;
    m_GScrollBars.value = on;
    try {
      // A failure here is only traced, so the scroll bars still change without their check mark.
      tools.m_miVScrollBars.SetProperty(barctl::kToolChecked, VT_BOOL, on ? TRUE : FALSE);
    } catch (const COleException&) {
      TRACE(u"CMainFrame::OnViewScrollBars, check mark FAILED\n");
    }
    // SetupScrollbars takes no argument, so the new state is stored before the call.
    view->m_scrollBarsOn = on;
    view->SetupScrollbars();
  }
  GetActBarPtr()->RecalcLayout();
}

void CMainFrame::CreateStandardNoteMarker(int symbol) {
  CCorvaneView* view = ProcessDisplayView();
  // The index counts from 0 while the file names count from 1: 4 gives NoteMarkerSymbol5.sd, and 5
  // is refused.
  if (!view || symbol < 0 || symbol >= static_cast<int>(std::size(kNoteSymbols))) return;
  view->CreateNewNoteMarker(kNoteSymbols[symbol], -1);
}

void CMainFrame::OnViewNoteMarkerSymbol1() { CreateStandardNoteMarker(0); }
void CMainFrame::OnViewNoteMarkerSymbol2() { CreateStandardNoteMarker(1); }
void CMainFrame::OnViewNoteMarkerSymbol3() { CreateStandardNoteMarker(2); }
void CMainFrame::OnViewNoteMarkerSymbol4() { CreateStandardNoteMarker(3); }
void CMainFrame::OnViewNoteMarkerSymbol5() { CreateStandardNoteMarker(4); }

// ---- gesture messages ----

LRESULT CMainFrame::OnViewPanGes(WPARAM, LPARAM lParam) {
  CCorvaneApp* app = App();
  if (!app || !app->m_touchPanEnabled || app->m_currentView != CCorvaneApp::kProcessDisplaySlot) return 1;
  // Here 0 is answered only when the permission is missing; a disabled gesture or another view
  // gives 1.
  if (!IsZoomPanAllowedOnDisplay()) return 0;
  CCorvaneView* view = ProcessDisplayView();
  if (view && lParam != 0) {
    // LOWORD and HIWORD are unsigned; the cast to short brings back the sign, so 0xFFF6 is -10 and
    // not 65526.
    const LONG dx = static_cast<short>(LOWORD(lParam));
    const LONG dy = static_cast<short>(HIWORD(lParam));
    view->DoThePanning(1, dx, dy, kScreenCoordinates, 0, 2, 1, 1, 1);
  }
  return 1;
}

LRESULT CMainFrame::OnViewZoomInGes(WPARAM wParam, LPARAM lParam) {
  // Both zoom messages end in the same call, so the direction has to come from the parameters, not
  // from the message.
  return HandleGesturesZooming(wParam, lParam) ? 1 : 0;
}

LRESULT CMainFrame::OnViewZoomOutGes(WPARAM wParam, LPARAM lParam) {
  return HandleGesturesZooming(wParam, lParam) ? 1 : 0;
}

LRESULT CMainFrame::OnViewStoreZoomAreaGes(WPARAM gesture, LPARAM) {
  if (gesture != kZoomGesture && gesture != kPanGesture) return 1;
  CCorvaneApp* app = App();
  if (!app) return 1;
  // Each gesture follows its own switch: 3 needs touch zoom, 4 needs touch pan.
  const int enabled = gesture == kZoomGesture ? app->m_touchZoomEnabled : app->m_touchPanEnabled;
  if (!enabled || app->m_currentView != CCorvaneApp::kProcessDisplaySlot) return 1;
  if (!IsZoomPanAllowedOnDisplay()) return 0;
  if (CCorvaneView* view = ProcessDisplayView()) view->StoreCurrentZoomArea(-1, -1, -1, -1);
  return 1;
}

LRESULT CMainFrame::OnViewZoomResetGes(WPARAM, LPARAM) {
  CCorvaneApp* app = App();
  if (!app || !app->m_touchZoomEnabled) return 1;
  switch (app->m_currentView) {
    case CCorvaneApp::kProcessDisplaySlot:
      if (!IsZoomPanAllowedOnDisplay()) return 0;
      TRACE(u"CMainFrame::OnViewZoomReset()\n");
      ClearPanByClick();
      if (CCorvaneView* view = ProcessDisplayView()) view->DoTheZoomReset();
      return 1;
    case 4:
    case 5:
      // Trends and reports go through the menu's handler, which tests their mode; the permission
      // above concerns the process display alone.
      OnViewZoomReset();
      return 1;
    default:
      return 1;
  }
}

// ---- busbar colouring hand-over ----

void CMainFrame::SendBusbarColoringSettings() {
  TRACE(u"CMainFrame::SendBusbarColoringSettings()\n");
  CCorvaneApp* app = App();
  IDispatch* connector = app ? app->GetSignalConnector() : nullptr;
  if (!connector) return;
  const CBusbarColoringSettings& settings = app->m_busbarColoringSettings;
  // The six priorities, highest first, as one array of 32-bit integers.
  SAFEARRAY* array = SafeArrayCreateVector(VT_I4, 0, CBusbarColoringSettings::kPriorityCount);
  for (LONG i = 0; i < CBusbarColoringSettings::kPriorityCount; ++i) {
    LONG value = settings.GetVoltageSourcePriority(static_cast<int>(i));
    // SafeArrayPutElement copies the value, so passing the address of a loop variable is fine.
    SafeArrayPutElement(array, &i, &value);
  }
  const COleVariant priorities = COleVariant::FromArray(array);
  try {
    // FALSE keeps the driver from releasing the connector, which is only borrowed. InvokeHelper
    // reads its arguments by the type string alone, so the six shorts and the variant must match
    // it in number and order.
    COleDispatchDriver(connector, FALSE)
        .InvokeHelper(basesys::sigconn::kBusbarColoringSettings, DISPATCH_METHOD, VT_EMPTY, nullptr,
                      VTS_I2 VTS_I2 VTS_I2 VTS_I2 VTS_I2 VTS_I2 VTS_VARIANT, static_cast<short>(1),
                      static_cast<short>(settings.IsTopologyOnStatusesEnabled()),
                      static_cast<short>(settings.IsBusbarColoringEnabled()),
                      static_cast<short>(settings.GetBusbarColoringMode()),
                      static_cast<short>(settings.GetColoringModeFeedingPoint()),
                      static_cast<short>(settings.IsLoopIndicationEnabled()), static_cast<const VARIANT&>(priorities));
  } catch (const COleException&) {
    TRACE(u"CMainFrame::SendBusbarColoringSettings FAILED\n");
  }
}
