// The process display view: the window (creation, initial update, painting, keys, cursor, timer), the
// scroll bars, GetCorvaneView and the embedded-display check.

#include "view/CorvaneView.h"

#include "view/NoteMarkDlg.h"
#include "view/ObjectClickHost.h"

#include "app/CorvaneApp.h"
#include "services/FrameServices.h"
#include "controls/DVObject.h"
#include "controls/DVPlayer.h"
#include "layout/LayoutHandling.h"
#include "platform/com/EventSink.h"
#include "platform/com/OleDispatchException.h"
#include "platform/com/OleException.h"
#include "platform/trace/Trace.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/WinApp.h"

#include <algorithm>
#include <array>
#include <cstdlib>

IMPLEMENT_DYNCREATE(CCorvaneView, CView)

BEGIN_MESSAGE_MAP(CCorvaneView, CView)
  ON_WM_PAINT()
  ON_WM_SIZE()
  ON_WM_KEYDOWN()
  ON_WM_KEYUP()
  ON_WM_SYSKEYDOWN()
  ON_WM_SYSKEYUP()
  ON_WM_SETCURSOR()
  ON_WM_TIMER()
  ON_WM_HSCROLL()
  ON_WM_VSCROLL()
  ON_MESSAGE(wm::kChangePictureOnClick, &CCorvaneView::OnChangePictureOnClick)
  ON_MESSAGE(wm::kExecuteClickedObjectCmd, &CCorvaneView::OnExecuteClickedObjectCmd)
  ON_MESSAGE(wm::kOpenToolOnClick, &CCorvaneView::OpenToolOnClick)
  ON_MESSAGE(wm::kShowLoginForClick, &CCorvaneView::OnShowLoginForClick)
END_MESSAGE_MAP()

namespace {

constexpr LONG kSubdrawing = 21;
// Moves a world x onto the scroll range, which starts at 0: -16384 becomes 0 and world 0 becomes
// 16384.
constexpr int kScrollWorldOffset = 16384;

}  // namespace

CCorvaneView::CCorvaneView() : m_noteMarkDlg(std::make_unique<CNoteMarkDlg>()) {
  // The raw pointer stays in this list for the object's whole life; the destructor takes it out
  // again, so an entry never outlives its view.
  s_livingViews.push_back(this);
  BuildEventSink();
  ResetInitialZoomArea();
  ResetStoredZoomArea();
  ResetInteractionModes(TRUE, TRUE, FALSE, TRUE);
}

CCorvaneView::~CCorvaneView() {
  if (GetSafeHwnd()) KillTimer(kMousePanningTimer);
  ReleaseToolLauncher();
  ReleaseMappedVars();
  RemoveNoteMarkers(FALSE);
  m_displayWatchdog.Stop();
  if (m_eventSink) {
    // The sink is disconnected before this view gives up its reference, so that no display event
    // reaches a view that is being destroyed.
    m_eventSink->Unadvise();
    m_eventSink->Release();
    m_eventSink = nullptr;
  }
  if (m_noteMarkDlg && m_noteMarkDlg->GetSafeHwnd()) m_noteMarkDlg->DestroyWindow();
  s_livingViews.erase(std::remove(s_livingViews.begin(), s_livingViews.end(), this), s_livingViews.end());
}

void CCorvaneView::PostNcDestroy() {
  // The watchdog posts to the frame only; it stops with the view's window.
  m_displayWatchdog.Stop();
  // The view deletes itself with its window: the slot list must not keep pointing at it.
  CCorvaneApp* app = App();
  if (app && !app->m_views.empty() && app->m_views[CCorvaneApp::kProcessDisplaySlot] == this) {
    app->m_views[CCorvaneApp::kProcessDisplaySlot] = nullptr;
  }
  // The base call deletes this object, so it has to stay last; no member may be touched after it.
  CView::PostNcDestroy();
}

// ---------------------------------------------------------------------------------------------------------
// Reaching the application, the frame and the control

CCorvaneApp* CCorvaneView::App() { return dynamic_cast<CCorvaneApp*>(AfxGetApp()); }

CLayoutHandling* CCorvaneView::MainLayout() { return dynamic_cast<CLayoutHandling*>(AfxGetMainWnd()); }

// Points at a member of the application object, so callers must not delete it. A non-null result
// does not mean that the control's window exists; HasPlayerWindow checks that.
CDVPlayer* CCorvaneView::Player() const {
  CCorvaneApp* app = App();
  return app ? &app->m_dvPlayer : nullptr;
}

BOOL CCorvaneView::HasPlayerWindow() const {
  CDVPlayer* player = Player();
  return player != nullptr && player->GetSafeHwnd() != nullptr;
}

BOOL CCorvaneView::IsZoomPanAllowed() const {
  CCorvaneApp* app = App();
  return app == nullptr || app->m_zoomPanAllowed != 0;
}

// The document is loading a display file: keys, mouse and the deferred click actions wait for no display.
BOOL CCorvaneView::IsDocumentBusy() const {
  CCorvaneApp* app = App();
  return app != nullptr && app->IsOpeningDocument();
}

// The active view wins if it is a process display view. If another kind of view is active, the one
// in the process display slot is returned instead. Without a main frame or an active view the
// result is null, even if the slot is filled, so callers must check it.
CCorvaneView* GetCorvaneView() {
  CFrameWnd* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
  if (frame == nullptr || frame->GetActiveView() == nullptr) return nullptr;
  if (auto* view = dynamic_cast<CCorvaneView*>(frame->GetActiveView())) return view;
  CCorvaneApp* app = dynamic_cast<CCorvaneApp*>(AfxGetApp());
  if (app == nullptr || app->m_views.empty()) return nullptr;
  return dynamic_cast<CCorvaneView*>(app->m_views[CCorvaneApp::kProcessDisplaySlot]);
}

// ---------------------------------------------------------------------------------------------------------
// Window

void CCorvaneView::OnInitialUpdate() {
  TRACE(u"CCorvaneView::OnInitialUpdate()\n");
  CLayoutHandling* layout = MainLayout();
  if (m_iniFileHandle == nullptr && layout != nullptr) m_iniFileHandle = layout->GetIniFileHandle();
  m_viewReady = 1;
  CWnd* mainWindow = AfxGetMainWnd();
  // The watchdog is started only while it has no target, so a repeated initial update leaves a
  // running one alone. It also needs the main window's handle, because that is where it posts.
  if (m_displayWatchdog.GetTarget() == nullptr && mainWindow != nullptr && mainWindow->GetSafeHwnd()) {
    m_displayWatchdog.Start(mainWindow->GetSafeHwnd());
  }
  CView::OnInitialUpdate();
}

void CCorvaneView::OnActivateFrame(UINT state, CFrameWnd* frame) {
  ResetInteractionModes(TRUE, TRUE, TRUE, TRUE);
  CView::OnActivateFrame(state, frame);
}

// Draws nothing itself, as the display control covers the view; a paint is just the occasion to
// catch up on the menu rebuild and on the control's size.
void CCorvaneView::OnPaint() {
  CCorvaneApp* app = App();
  if (app == nullptr || app->m_views.empty() || app->m_views[CCorvaneApp::kProcessDisplaySlot] == nullptr ||
      !app->m_views[CCorvaneApp::kProcessDisplaySlot]->GetSafeHwnd() || !HasPlayerWindow()) {
    return;
  }
  // Away from the display, a pending rebuild of the display's own menu is done (not over an object's menu).
  CFrameServices* frame = app->GetFrameServices();
  if (frame && !IsCursorOverDisplay() && !frame->IsObjectContextMenuOpen()) frame->UpdatePictureSpecificMenu(1);
  FitDisplayControl();
}

void CCorvaneView::OnSize(UINT type, int cx, int cy) {
  CView::OnSize(type, cx, cy);
  // A view that only shrinks is not painted again (the control covers all of it): the size change itself
  // fits the control.
  FitDisplayControl();
}

void CCorvaneView::FitDisplayControl() {
  CCorvaneApp* app = App();
  if (app == nullptr || app->m_views.empty() || app->m_views[CCorvaneApp::kProcessDisplaySlot] != this ||
      !GetSafeHwnd() || !HasPlayerWindow()) {
    return;
  }
  CRect view;
  CRect control;
  GetClientRect(&view);
  Player()->GetClientRect(&control);
  // Client rectangles start at 0,0, so equal ones mean equal sizes. Leaving here keeps ordinary
  // paints from moving the control and from reporting a zoom change each time.
  if (view == control) return;
  Player()->MoveWindow(&view, TRUE);
  ZoomChanged(TRUE, FALSE, TRUE, FALSE);
}

// ---------------------------------------------------------------------------------------------------------
// Keys and cursor

void CCorvaneView::OnKeyDown(UINT key, UINT repeat, UINT flags) {
  if (IsDocumentBusy()) return;
  CCorvaneApp* app = App();
  BOOL passOn = TRUE, alt = FALSE, ctrl = FALSE, shift = FALSE;
  // The application sees the key first and fills in the modifier states that the zoom and pan
  // handling needs. Either of the two can clear its pass-on flag, and the key then goes no
  // further.
  if (app) app->HandleViewKeyDown(key, FALSE, passOn, alt, ctrl, shift);
  if (!passOn) return;
  BOOL keyPassOn = TRUE;
  HandleZoomPanKeys(key, keyPassOn, alt, ctrl, shift);
  if (!keyPassOn) return;
  CView::OnKeyDown(key, repeat, flags);
}

void CCorvaneView::OnKeyUp(UINT key, UINT repeat, UINT flags) {
  if (IsDocumentBusy()) return;
  CCorvaneApp* app = App();
  BOOL passOn = TRUE, alt = FALSE, ctrl = FALSE, shift = FALSE;
  if (app) app->HandleViewKeyDown(key, TRUE, passOn, alt, ctrl, shift);
  if (app && app->IsUserLoggedIn() && app->m_currentView == CCorvaneApp::kProcessDisplaySlot) {
    const BOOL over = IsCursorOverDisplay();
    // Releasing Shift while Ctrl stays down over the display goes back to the Ctrl zoom mode. With
    // Ctrl up, all modes are reset. Away from the display the second reset runs as well, so both
    // can happen for one key.
    if (over && ctrl && !shift) SetCtrlZoomMode(FALSE);
    if (!ctrl) ResetInteractionModes(TRUE, TRUE, TRUE, TRUE);
    if (!over) ResetInteractionModes(TRUE, TRUE, FALSE, TRUE);
  }
  CView::OnKeyUp(key, repeat, flags);
}

void CCorvaneView::OnSysKeyDown(UINT key, UINT repeat, UINT flags) {
  if (IsDocumentBusy()) return;
  CCorvaneApp* app = App();
  if (app && app->IsUserLoggedIn() && key == VK_MENU && IsCursorOverDisplay() && IsZoomPanAllowed()) {
    // A held Alt key repeats this message. During an Alt drag the repeat must renew the drag mode,
    // or it would fall back to the plain pan mode in the middle of the movement.
    if (m_altPanDragMode) SetAltPanDragMode(TRUE);
    else SetAltPanMode(TRUE);
  }
  CView::OnSysKeyDown(key, repeat, flags);
}

void CCorvaneView::OnSysKeyUp(UINT key, UINT repeat, UINT flags) {
  if (IsDocumentBusy()) return;
  CCorvaneApp* app = App();
  BOOL passOn = TRUE, alt = FALSE, ctrl = FALSE, shift = FALSE;
  if (app) app->HandleViewKeyDown(key, TRUE, passOn, alt, ctrl, shift);
  if (app && app->IsUserLoggedIn() && key == VK_MENU && IsCursorOverDisplay()) SetAltPanMode(FALSE);
  CView::OnSysKeyUp(key, repeat, flags);
}

BOOL CCorvaneView::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
  const BOOL over = IsCursorOverDisplay();
  // TRUE ends the cursor handling here; passing the message on would let the default processing
  // replace the mode's cursor with the window's own.
  if (over && SetModeCursor()) return TRUE;
  if (!over && m_mousePanningActive) ClearPanningCursorFlags(TRUE);
  return CView::OnSetCursor(wnd, hitTest, message);
}

// These are the same four messages that the message map handles through ON_MESSAGE. A new click
// action that can open a box has to be added in both places.
BOOL CCorvaneView::MessageOpensBox(UINT message, WPARAM, LPARAM) const {
  return message == wm::kChangePictureOnClick || message == wm::kExecuteClickedObjectCmd ||
         message == wm::kOpenToolOnClick || message == wm::kShowLoginForClick;
}

void CCorvaneView::OnTimer(UINT_PTR id) {
  // Ticks that queued up while a step ran collapse into this one.
  MSG late;
  // The filter goes by message and not by timer id, so it takes every waiting WM_TIMER of this
  // window. The tick being handled is already out of the queue and keeps its id.
  while (::PeekMessage(&late, GetSafeHwnd(), WM_TIMER, WM_TIMER, PM_REMOVE)) {
  }
  if (id == kMousePanningTimer && m_mousePanningActive) {
    if (IsCursorOverDisplay()) DoTheMousePanning();
    else ClearPanningCursorFlags(TRUE);
  }
  CView::OnTimer(id);
}

// ---------------------------------------------------------------------------------------------------------
// Scroll bars

void CCorvaneView::SetupScrollbars() {
  if (!GetSafeHwnd()) return;
  // A bar that comes or goes changes the view's size and with it the visible area (the display control
  // follows the view): the bars are set once more for the area then visible.
  auto visible = [this] {
    std::array<LONG, 4> area{};
    GetVisibleWorldRect(area[0], area[1], area[2], area[3], kWorldCoordinates);
    return area;
  };
  const std::array<LONG, 4> before = visible();
  ApplyScrollbars();
  // One repeat at most, not a loop: if showing a bar changes the area so that the bar would go
  // again, the two states cannot alternate endlessly.
  if (visible() != before) ApplyScrollbars();
}

void CCorvaneView::ApplyScrollbars() {
  SCROLLINFO horizontal;
  SCROLLINFO vertical;
  horizontal.fMask = vertical.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  LONG x1 = -1, y1 = -1, x2 = -1, y2 = -1;
  if (m_scrollBarsOn && GetVisibleWorldRect(x1, y1, x2, y2, kWorldCoordinates)) {
    horizontal.nMax = vertical.nMax = kScrollMax;
    // The thumb's size is the visible extent in world units, the same unit as the range. An area
    // 8000 wide around world 0 gives a page of 8000 and, from x1 = -4000, a position of 12384.
    horizontal.nPage = static_cast<UINT>(x2 - x1);
    vertical.nPage = static_cast<UINT>(y2 - y1);
    // An area reaching past the world's edge has no valid position and is pinned to an end of the
    // range. If it reaches past both edges, the left one decides, and the position is 0.
    if (x1 >= kWorldMin && x2 <= kWorldMax) horizontal.nPos = x1 + kScrollWorldOffset;
    else if (x1 < kWorldMin) horizontal.nPos = 0;
    else horizontal.nPos = kScrollMax;
    // World y grows upwards but scroll positions grow downwards, so the vertical position is the
    // distance from the world's top to the area's upper edge y2. Here the top edge is the one that
    // decides when both are passed.
    if (y2 <= kWorldMax && y1 >= kWorldMin) vertical.nPos = kWorldMax - y2;
    else if (y2 > kWorldMax) vertical.nPos = 0;
    else vertical.nPos = kScrollMax;
  }
  // Switched off (or nothing to map): range 0..0 hides both bars.
  SetScrollInfo(SB_HORZ, &horizontal, TRUE);
  SetScrollInfo(SB_VERT, &vertical, TRUE);
}

void CCorvaneView::OnHScroll(UINT code, UINT pos, CWnd* scrollBar) {
  if (!IsZoomPanAllowed()) return;
  Scroll(SB_HORZ, code, pos);
  CView::OnHScroll(code, pos, scrollBar);
}

void CCorvaneView::OnVScroll(UINT code, UINT pos, CWnd* scrollBar) {
  if (!IsZoomPanAllowed()) return;
  Scroll(SB_VERT, code, pos);
  CView::OnVScroll(code, pos, scrollBar);
}

// Works out the new thumb position from the scroll code, turns the difference into a pixel
// movement and pans the display by it. It does not set the thumb itself. Positions are in world
// units, as ApplyScrollbars sets them.
void CCorvaneView::Scroll(int bar, UINT code, UINT pos) {
  SCROLLINFO info;
  info.fMask = SIF_ALL;
  if (!GetScrollInfo(bar, &info, SIF_ALL)) return;
  const int p = info.nPos;
  const int minimum = info.nMin;
  const int maximum = info.nMax;
  const int page = static_cast<int>(info.nPage);
  int moved = p;
  switch (code) {
    case SB_LINELEFT: if (p > minimum) moved = p - 1; break;
    case SB_LINERIGHT: if (p < maximum - page) moved = p + 1; break;
    case SB_PAGELEFT: if (p > minimum) moved = std::max(minimum, p - page); break;
    case SB_PAGERIGHT:
      if (p < maximum) {
        // The last useful position is maximum - page. With maximum 1000, page 200 and position
        // 700, the step first gives 900; since 900 + 200 passes 1000, it is cut back to 800.
        moved = std::min(p + page, maximum);
        if (moved + page > maximum) moved = maximum - page;
      }
      break;
    // The display follows the thumb while it is dragged. The final SB_THUMBPOSITION falls to the
    // default case and moves nothing.
    case SB_THUMBTRACK: moved = static_cast<int>(pos); break;
    case SB_LEFT: moved = minimum; break;
    case SB_RIGHT: moved = maximum; break;
    default: break;
  }
  if (moved == p || code == SB_ENDSCROLL) return;

  // Positive when scrolling left or up, negative when scrolling right or down: the content moves
  // against the thumb.
  LONG delta = p - moved;
  // A single unit skips the conversion and counts as one pixel. At 8000 world units over 800
  // pixels it would become 0.1, be cut to 0, and the arrow buttons would do nothing. A move of
  // -500 units becomes -50 pixels.
  if (std::labs(delta) > 1) {
    // World units to the control's pixels, by the ratio of the visible rectangle in both systems.
    LONG px1 = 0, py1 = 0, px2 = 0, py2 = 0, wx1 = 0, wy1 = 0, wx2 = 0, wy2 = 0;
    if (GetVisibleWorldRect(px1, py1, px2, py2, kPixelCoordinates) &&
        GetVisibleWorldRect(wx1, wy1, wx2, wy2, kWorldCoordinates)) {
      const double pixels = bar == SB_HORZ ? px2 - px1 : py2 - py1;
      const double world = bar == SB_HORZ ? wx2 - wx1 : wy2 - wy1;
      if (world != 0.0) delta = static_cast<LONG>(delta * (pixels / world));
    }
  }
  if (moved == minimum || moved == maximum) {
    // At the minimum delta is not negative, so the extra pixel lengthens the pan, say from 50 to
    // 51, and covers the fraction that the cast cut off.
    delta += 1;
  } else if ((code == SB_THUMBTRACK || code == SB_PAGERIGHT) && moved == maximum - page) {
    // The page now touches the far end of the range and delta is negative, so taking one away
    // lengthens the pan in that direction, for example from -50 to -51.
    delta -= 1;
  }
  if (bar == SB_HORZ) DoThePanning(1, delta, 0, kPixelCoordinates, 0, kSingle, 0, 1, 0);
  else DoThePanning(1, 0, delta, kPixelCoordinates, 0, kSingle, 0, 1, 0);
}

// ---------------------------------------------------------------------------------------------------------
// Embedded displays

BOOL CCorvaneView::IsEmbeddedDisplay(CDVObject& object, CString& file) {
  // Emptied before any test, so a FALSE result never leaves the caller with an earlier file name.
  file.Empty();
  CString subdrawing;
  try {
    // The file is asked for only if the object's type value is that of a subdrawing. An object
    // that refuses either call counts as not embedded, and the exception does not reach the
    // caller.
    if (object.GetLongProperty2() == kSubdrawing) subdrawing = object.GetSubdrawingFile();
  } catch (const COleException&) {  // a dispatch exception too
    subdrawing.Empty();
  }
  // Only a ".v" file is a display; a subdrawing's ".sd" file is not, whatever letters it holds.
  int position = -1;
  if (subdrawing.IsEmpty() || !CCorvaneApp::IsSuffixFound(subdrawing, u".v", position, FALSE)) {
    TRACE(u"CCorvaneView::IsEmbeddedDisplay(...), FALSE\n");
    return FALSE;
  }
  file = subdrawing;
  TRACE(u"CCorvaneView::IsEmbeddedDisplay(...), TRUE, file=%s\n", file);
  return TRUE;
}

BOOL CCorvaneView::IsEmbeddedDisplayFromDispatch(IDispatch* object, CString& file) {
  file.Empty();
  if (!object) return FALSE;
  // The wrapper releases the pointer when it goes out of scope. The extra reference pays for that,
  // so the caller's own reference stays untouched.
  object->AddRef();
  CDVObject wrapper(object);
  return IsEmbeddedDisplay(wrapper, file);
}
