// The application object: the views' keyboard shortcuts and the effective mouse and touch enables.

#include "app/CorvaneApp.h"

#include "services/FrameServices.h"
#include "controls/DVView.h"
#include "layout/LayoutHandling.h"
#include "platform/com/OleDispatchException.h"
#include "platform/com/OleException.h"
#include "platform/trace/Trace.h"
#include "platform/ui/Input.h"
#include "platform/ui/WinApi.h"
#include "view/CorvaneView.h"

namespace {

constexpr UINT kCacheClearedText = 62283;  // "Process Display cache has been cleared."

// What a Ctrl+Alt key does besides the frame commands.
enum SpecialAction { kNothing = -1, kZoomReset = -2, kClearCache = -3 };
// GetViewTemplateId also answers -1 for a view without variants; such a view can then match only
// rows that hold kAnyVariant.
constexpr int kAnyView = -1;
constexpr int kAnyVariant = -1;

// One row of the shortcut table. Rows are tried from the top, so a row for a certain view must
// stand before the kAnyView row of the same key, or it would never be reached.
struct KeyAction {
  // A virtual-key code; for letters and digits this is the same number as the upper-case
  // character, so 'M' can be written directly.
  UINT key;
  int view;     // the current view kind, or kAnyView
  int variant;  // alarm list template, trends or reports mode (0 graphical), or kAnyVariant
  // The special actions are negative, which lets the handler tell them from frame commands by
  // sign.
  int action;   // a CFrameServices::FrameCommand or a SpecialAction
  // Handed back to the caller: 0 ends the key press at the view, 1 lets it go on to the focused
  // window after the action has run.
  int passOn;
  bool reset;   // reset the process display view's interaction modes first
};

using F = CFrameServices;

// Ctrl+Alt keys per view (0 process display, 1 alarm list, 2 event list, 3 blocking list, 4 trends,
// 5 measurement reports, 6 user activity log). The first row that fits the key, view and variant acts; a key
// of the table without a fitting row does nothing.
const KeyAction kCtrlAltKeys[] = {
    {VK_SPACE, 0, kAnyVariant, kZoomReset, 0, true},
    {VK_SPACE, 4, kAnyVariant, F::kOnTrendsResetZoom, 0, false},
    {VK_SPACE, 5, kAnyVariant, F::kOnMeasReportsResetZoom, 0, false},
    {VK_SPACE, kAnyView, kAnyVariant, kNothing, 0, false},
    {'M', 1, 1000, F::kOnAlarmlisttemplate1ChangePresMode, 1, false},
    {'M', 1, 1001, F::kOnAlarmlisttemplate2ChangePresMode, 1, false},
    {'M', 2, kAnyVariant, F::kOnEventlistChangePresMode, 1, false},
    {'M', 4, kAnyVariant, F::kOnTrendsChangeUpdateMode, 1, false},
    {'M', 5, kAnyVariant, F::kOnMeasReportsChangeUpdateMode, 1, false},
    {'P', 0, kAnyVariant, kClearCache, 0, true},
    {'P', kAnyView, kAnyVariant, kNothing, 0, false},
    {'R', kAnyView, kAnyVariant, F::kOnToolsReset, 0, true},
    {'S', kAnyView, kAnyVariant, F::kShowTheShortCutKeysDialog, 0, true},
    {'T', kAnyView, kAnyVariant, F::kOnResetSetToolbarsFromDefaultLayout, 0, true},
    {'V', kAnyView, kAnyVariant, F::kOnViewScrollBars, 1, false},
    {'B', kAnyView, kAnyVariant, F::kOnViewStatusBar, 1, false},
    {'N', kAnyView, kAnyVariant, F::kShowHideViewInfoToolbar, 1, false},
    {'U', kAnyView, kAnyVariant, F::kShowHideMenuBar, 1, false},
    {VK_HOME, 3, kAnyVariant, F::kOnBlockinglistGotoBeginning, 1, false},
    {VK_HOME, 4, kAnyVariant, F::kOnTrendsMenuFirstPeriod, 1, false},
    {VK_HOME, 5, kAnyVariant, F::kOnMeasReportsGotoFirstPeriod, 1, false},
    {VK_HOME, 6, kAnyVariant, F::kOnUallistGotoBeginning, 1, false},
    {VK_END, 1, kAnyVariant, F::kOnAlarmlisttemplateLatestalarm, 1, false},
    {VK_END, 2, kAnyVariant, F::kOnEventlistGotoLastevent, 1, false},
    {VK_END, 3, kAnyVariant, F::kOnBlockinglistGotoEnd, 1, false},
    {VK_END, 4, kAnyVariant, F::kOnTrendsMenuLastPeriod, 1, false},
    {VK_END, 5, kAnyVariant, F::kOnMeasReportsGotoLastPeriod, 1, false},
    {VK_END, 6, kAnyVariant, F::kOnUallistGotoEnd, 1, false},
    {VK_LEFT, 2, kAnyVariant, F::kOnEventlistGotoPreviousEventSet, 1, false},
    {VK_LEFT, 4, kAnyVariant, F::kOnTrendsMenuPrevPeriod, 1, false},
    {VK_LEFT, 5, kAnyVariant, F::kOnMeasReportsGotoPrevPeriod, 1, false},
    {VK_RIGHT, 2, kAnyVariant, F::kOnEventlistGotoNextEventSet, 1, false},
    {VK_RIGHT, 4, kAnyVariant, F::kOnTrendsMenuNextPeriod, 1, false},
    {VK_RIGHT, 5, kAnyVariant, F::kOnMeasReportsGotoNextPeriod, 1, false},
    {VK_F5, 1, 1001, F::kOnAlarmlisttemplate2Reset, 1, false},
    {VK_F5, 3, kAnyVariant, F::kOnBlockinglistRefresh, 1, false},
    {VK_F5, 4, kAnyVariant, F::kOnTrendsRefresh, 1, false},
    {VK_F5, 5, kAnyVariant, F::kOnMeasReportsRefresh, 1, false},
    {VK_F5, 6, kAnyVariant, F::kOnUallistRefresh, 1, false},
    {'1', 0, kAnyVariant, F::kOnViewZoomToSelection, 1, false},
    {'1', 4, 0, F::kOnViewZoomToSelection, 1, false},
    {'1', 5, 0, F::kOnViewZoomToSelection, 1, false},
    {'2', 0, kAnyVariant, F::kOnViewMousePanning, 1, false},
    {'2', 4, 0, F::kOnViewMousePanning, 1, false},
    {'2', 5, 0, F::kOnViewMousePanning, 1, false},
    {'3', 0, kAnyVariant, F::kOnViewSelectSelection, 1, false},
    {'3', 4, 0, F::kOnViewSelectSelection, 1, false},
    {'3', 5, 0, F::kOnViewSelectSelection, 1, false},
};

// Asked apart from FindAction so that a known key with no row for the current view still ends the
// handling, instead of going on to the Escape step.
bool KeyInTable(UINT key) {
  for (const KeyAction& row : kCtrlAltKeys) {
    if (row.key == key) return true;
  }
  return false;
}

// For '1' in the trends view (4) in tabular mode (1), the row for view 0 fails on the view, the
// row for view 4 on its variant 0 and the row for view 5 on the view again, so the result is null.
const KeyAction* FindAction(UINT key, int view, int variant) {
  for (const KeyAction& row : kCtrlAltKeys) {
    if (row.key != key) continue;
    if (row.view != kAnyView && row.view != view) continue;
    if (row.variant != kAnyVariant && row.variant != variant) continue;
    return &row;
  }
  return nullptr;
}

// GetKeyState sets the high bit of its SHORT while the key is down, which makes the value
// negative. The low bit is the toggle state and must not count.
bool IsDown(int virtualKey) { return GetKeyState(virtualKey) < 0; }

}  // namespace

// Called by a view before it dispatches a key or mouse message. All four outputs are set on every
// path; without frame services they say "pass on" with no modifier held.
void CCorvaneApp::HandleViewKeyDown(UINT key, BOOL released, int& passOn, int& alt, int& ctrl, int& shift) {
  passOn = 1;
  alt = ctrl = shift = 0;
  CFrameServices* frame = GetFrameServices();
  if (frame == nullptr) return;
  alt = IsDown(VK_MENU) ? 1 : 0;
  ctrl = IsDown(VK_CONTROL) ? 1 : 0;
  shift = IsDown(VK_SHIFT) ? 1 : 0;
  // A release, or any other message the caller reports as one, gets only the modifier states; no
  // shortcut may run from it, as key need not hold a key code then.
  if (released) return;

  // The login shortcut and what Escape does to the window (full screen, the menu item entered) are the
  // frame's own keys (CMainFrame::PreTranslateMessage): they work wherever the keyboard is in the window.
  CCorvaneView* view = GetCorvaneView();
  // Tested before the table and without asking for a login, so this combination works in every
  // view and also while nobody is logged in.
  if (alt && ctrl && shift && key == 'D') {
    if (view) view->ResetInteractionModes();
    HandleDVPlayerDebugInfo();
    passOn = 0;
    return;
  }

  // Shift blocks the table keys except R and T, so Ctrl+Alt+Shift+M runs nothing and is passed on.
  if (IsUserLoggedIn() && alt && ctrl && KeyInTable(key) && (!shift || key == 'R' || key == 'T')) {
    const KeyAction* row = FindAction(key, m_currentView, GetViewTemplateId(m_currentView));
    // passOn is still 1 here, so the key goes on to the focused window. A kNothing row differs:
    // Ctrl+Alt+Space in the alarm list finds one and is swallowed with passOn 0.
    if (row == nullptr) return;  // no action in this view
    passOn = row->passOn;
    // Must come before the action, so that the zoom reset or the frame command starts with no
    // interaction mode still active in the view.
    if (row->reset && view) view->ResetInteractionModes();
    if (row->action == kZoomReset) {
      if (view) view->DoTheZoomReset();
    } else if (row->action == kClearCache) {
      ClearDisplayCache();
    } else if (row->action >= 0) {
      frame->RunFrameCommand(static_cast<CFrameServices::FrameCommand>(row->action));
    }
    return;
  }

  // passOn stays 1, so Escape also reaches the window that has the focus after the view has
  // dropped its modes and its tracking rectangle.
  if (key == VK_ESCAPE && view) {
    view->ResetInteractionModes();
    view->EraseTrackingRectangle();
  }
}

// A feature is on only if the layout enables it and the command line does not disable it; the
// command line can't switch on what the layout has off. Without a layout the earlier values stay
// as they are.
void CCorvaneApp::UpdateMouseAndTouchEnables() {
  CLayoutHandling* settings = GetFrameLayout();
  if (settings == nullptr) return;
  m_mouseWheelZoomEnabled = settings->m_iEnableMouseWheelZoom && !m_cmdLine.m_disableMouseWheelZoom;
  m_mouseMiddlePanEnabled = settings->m_iEnableMouseMiddlePan && !m_cmdLine.m_disableMouseMiddlePan;
  m_touchZoomEnabled = settings->m_iEnableTouchZoom && !m_cmdLine.m_disableTouchZoom;
  m_touchPanEnabled = settings->m_iEnableTouchPan && !m_cmdLine.m_disableTouchPan;
  m_touchFlicksEnabled = settings->m_iEnableTouchFlicks && !m_cmdLine.m_disableTouchFlicks;
}

// The confirmation appears only after ClearCache has returned. A missing control window or an
// empty view ends the call silently, and an exception leaves just a trace line.
void CCorvaneApp::ClearDisplayCache() {
  if (!::IsWindow(m_dvPlayer.GetSafeHwnd())) return;
  try {
    CDVView displayView = m_dvPlayer.GetView();
    if (displayView.IsEmpty()) return;
    displayView.ClearCache();
  } catch (const COleDispatchException&) {
    TRACE(u"CCorvaneApp::HandleViewKeyDown, clearing the display cache failed\n");
    return;
  } catch (const COleException&) {
    TRACE(u"CCorvaneApp::HandleViewKeyDown, clearing the display cache failed\n");
    return;
  }
  DoMessageBoxId(kCacheClearedText, MB_ICONINFORMATION);
}
