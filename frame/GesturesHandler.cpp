/*
 * Turns the window system's touch gestures into private messages to the frame. The support test
 * runs once and looks up four gesture functions by name; the other methods go through its cached
 * answer before calling those pointers. Each gesture message is measured against the position and
 * argument kept from the previous one, giving a move or a pinch ratio, and is sent on only if the
 * permission set by SetGesturesConfig allows it. The end of a gesture clears that memory and holds
 * the mouse wheel off.
 */
#include "frame/GesturesHandler.h"

#include "platform/core/LastError.h"
#include "platform/trace/Trace.h"
#include "platform/ui/Wnd.h"
#include "platform/ui/UiClock.h"
#include "platform/ui/WinApi.h"
#include "protocol/WindowMessages.h"

namespace {

// Each coordinate keeps its low 16 bits, so a negative one, as on a monitor left of the primary,
// arrives as two's complement: -5 becomes 0xFFFB. The receiver must read the halves as signed.
WPARAM Location(int x, int y) {
  return static_cast<WPARAM>(MAKELONG(static_cast<WORD>(x), static_cast<WORD>(y)));
}

// The step through DWORD keeps the upper half of a 64-bit LPARAM zero when dy is negative: (3, -2)
// gives 0xFFFE0003, not a sign-extended value.
LPARAM Delta(int dx, int dy) {
  return static_cast<LPARAM>(static_cast<DWORD>(MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy))));
}

}  // namespace

BOOL CGesturesHandler::InitializeGestures(HWND frame, const std::vector<HWND>& views) {
  m_frame = frame;
  // Until this is set the list is empty, and EnableSingleFingerPan rejects every slot.
  m_views = views;
  const BOOL supported = AreGesturesSupported();
  if (supported) platform::ui::DeliverTouchGestures(frame);
  return supported;
}

BOOL CGesturesHandler::AreGesturesSupported() {
  if (m_supportTested) return m_supported;
  // Set before the test so that a negative answer is cached too; a touch screen attached later is
  // not noticed.
  m_supportTested = TRUE;
  const int digitizer = platform::ui::GetTouchSystemMetric(SM_DIGITIZER);
  if (!(digitizer & (NID_MULTI_INPUT | NID_READY))) {
    TRACE(u"No touch input is currently available\n");
    m_supported = FALSE;
    return FALSE;
  }
  TRACE(u"Touch input available with %d touch points\n", platform::ui::GetTouchSystemMetric(SM_MAXIMUMTOUCHES));
  m_supported = InitializeFunctionProcs();
  return m_supported;
}

BOOL CGesturesHandler::InitializeFunctionProcs() {
  if (!m_functionsLookedUp) {
    m_functionsLookedUp = TRUE;
    m_getGestureInfo = reinterpret_cast<GetInfoFn>(platform::ui::LookUpGestureFunction("GetGestureInfo"));
    m_closeGestureInfoHandle = reinterpret_cast<CloseFn>(platform::ui::LookUpGestureFunction("CloseGestureInfoHandle"));
    m_getGestureConfig = reinterpret_cast<GetConfigFn>(platform::ui::LookUpGestureFunction("GetGestureConfig"));
    m_setGestureConfig = reinterpret_cast<SetConfigFn>(platform::ui::LookUpGestureFunction("SetGestureConfig"));
    if (!m_getGestureInfo) TRACE(u"CGesturesHandler, GetGestureInfo not found\n");
    if (!m_closeGestureInfoHandle) TRACE(u"CGesturesHandler, CloseGestureInfoHandle not found\n");
    if (!m_getGestureConfig) TRACE(u"CGesturesHandler, GetGestureConfig not found\n");
    if (!m_setGestureConfig) TRACE(u"CGesturesHandler, SetGestureConfig not found\n");
  }
  // All four are required, because callers use the pointers without a null check of their own once
  // support is reported.
  return m_getGestureInfo && m_closeGestureInfoHandle && m_getGestureConfig && m_setGestureConfig;
}

void CGesturesHandler::SetGesturesConfig(BOOL singlePan, BOOL multiPan, BOOL zoom) {
  m_singlePanAllowed = singlePan ? TRUE : FALSE;
  m_multiPanAllowed = multiPan ? TRUE : FALSE;
  m_zoomAllowed = zoom ? TRUE : FALSE;
  TRACE(u"CGesturesHandler::SetGesturesConfig, bSinglePanAllowed=%d, bMultiPanAllowed==%d, bZoomAllowed=%d\n",
        m_singlePanAllowed, m_multiPanAllowed, m_zoomAllowed);
}

void CGesturesHandler::EnableSingleFingerPan(BOOL enable, int viewSlot) {
  if (!AreGesturesSupported() || viewSlot < 0 || viewSlot >= static_cast<int>(m_views.size())) return;
  GESTURECONFIG config;
  config.dwID = GID_PAN;
  if (enable) {
    config.dwWant = GC_PAN_WITH_SINGLE_FINGER_VERTICALLY | GC_PAN_WITH_SINGLE_FINGER_HORIZONTALLY | GC_PAN_WITH_INERTIA;
    config.dwBlock = GC_PAN_WITH_GUTTER;
  } else {
    // Leaving the single-finger flags out of dwWant would not turn them off; they have to be named
    // in dwBlock.
    config.dwWant = GC_PAN_WITH_INERTIA;
    config.dwBlock = GC_PAN_WITH_GUTTER | GC_PAN_WITH_SINGLE_FINGER_VERTICALLY | GC_PAN_WITH_SINGLE_FINGER_HORIZONTALLY;
  }
  if (!m_setGestureConfig(m_views[static_cast<size_t>(viewSlot)], 0, 1, &config, sizeof(config))) {
    TRACE(u"CGesturesHandler::EnableSingleFingerPan, SetGestureConfig FAILED, error=%lu\n", GetLastError());
  }
}

BOOL CGesturesHandler::ProcessGestureMessage(HWND frame, WPARAM, HGESTUREINFO handle, HWND client) {
  if (!AreGesturesSupported()) return FALSE;
  GESTUREINFO info;
  if (!m_getGestureInfo(handle, &info)) {
    TRACE(u"CGesturesHandler::ProcessGestureMessage, GetGestureInfo FAILED, error=%lu\n", GetLastError());
    return FALSE;
  }
  const int x = info.ptsLocation.x;
  const int y = info.ptsLocation.y;
  if (client) {
    RECT rect{};
    if (CWnd* window = CWnd::FromHandle(client)) window->GetClientRect(&rect);
    POINT point{x, y};
    ::ScreenToClient(client, &point);
    if (point.x < rect.left || point.x > rect.right || point.y < rect.top || point.y > rect.bottom) {
      TRACE(u"CGesturesHandler::ProcessGestureMessage, not inside client bounds!\n");
      return FALSE;
    }
  }
  const BOOL begin = (info.dwFlags & GF_BEGIN) != 0;
  int dx = 0;
  int dy = 0;
  if (begin) {
    m_gestureInProgress = TRUE;
  } else {
    // Skipped at a gesture's begin, where no earlier point belongs to it and the move stays (0,
    // 0).
    dx = x - m_lastX;
    dy = y - m_lastY;
  }
  BOOL handled = FALSE;
  switch (info.dwID) {
    case GID_ZOOM:
      if (!m_zoomAllowed) break;
      handled = TRUE;
      if (begin) {
        ::SendMessage(frame, wm::kViewStoreZoomAreaGesture, GID_ZOOM, 0);
      } else if (m_lastArguments != 0) {
        // A finger distance going from 200 to 220 gives 1.1 and zooms in, 200 to 180 gives 0.9 and
        // zooms out, and an unchanged one sends nothing. The factor is stored before the send
        // because the message carries only location and move.
        m_zoomFactor = static_cast<double>(info.ullArguments) / static_cast<double>(m_lastArguments);
        if (m_zoomFactor > 1.0) ::SendMessage(frame, wm::kViewZoomInGesture, Location(x, y), Delta(dx, dy));
        else if (m_zoomFactor < 1.0) ::SendMessage(frame, wm::kViewZoomOutGesture, Location(x, y), Delta(dx, dy));
      }
      break;
    case GID_PAN: {
      // For a pan the argument is the distance between two fingers, 0 with one finger. The
      // permission is chosen anew for each message.
      const BOOL allowed = info.ullArguments == 0 ? m_singlePanAllowed : m_multiPanAllowed;
      if (!allowed) break;
      handled = TRUE;
      if (begin) ::SendMessage(frame, wm::kViewStoreZoomAreaGesture, GID_PAN, 0);
      else ::SendMessage(frame, wm::kViewPanGesture, Location(x, y), Delta(dx, dy));
      break;
    }
    case GID_TWOFINGERTAP:
      if (!m_zoomAllowed) break;
      handled = TRUE;
      ::SendMessage(frame, wm::kViewZoomResetGesture, 0, 0);
      break;
    default:
      TRACE(u"CGesturesHandler::ProcessGestureMessage, gesture %lu not handled\n", static_cast<unsigned long>(info.dwID));
      break;
  }
  // A message that carries both begin and end also finishes here, with the state cleared.
  if (info.dwFlags & GF_END) {
    m_wheelAllowed = FALSE;
    m_gestureInProgress = FALSE;
    m_gestureEndTime = platform::ui::ClockNowMs();
    m_lastX = m_lastY = 0;
    m_lastArguments = 0;
  } else {
    // Kept for refused gestures too, so the next move or ratio spans just one message.
    m_lastX = x;
    m_lastY = y;
    m_lastArguments = info.ullArguments;
  }
  m_closeGestureInfoHandle(handle);
  return handled;
}
