#pragma once
// CGesturesHandler: the main frame's touch gestures. It finds out once whether the machine has a touch
// screen and the window system's gesture functions (looked up by name at run time, so the program runs
// without them), configures single-finger panning on the view windows, and turns the window system's
// gesture messages into the frame's private messages, sent so that they are handled before the gesture
// message returns: pan (WM_USER+0x3C), zoom in and out (0x3D, 0x3E, with the pinch's factor kept here),
// gesture begins (0x3F with 3 zoom or 4 pan) and zoom reset (0x40, a two-finger tap). wParam of pan and
// zoom is the location (x low word, y high word, screen pixels), lParam the move since the last message.
// Without a touch screen nothing is looked up and nothing is handled. UI thread only.

#include "platform/ui/Gestures.h"

#include <cstdint>
#include <vector>

class CGesturesHandler {
 public:
  CGesturesHandler() = default;
  virtual ~CGesturesHandler() = default;

  // The frame and the view windows by view slot; the support test's answer. The touch bridge delivers the
  // frame's touch input from then on when gestures are supported.
  BOOL InitializeGestures(HWND frame, const std::vector<HWND>& views);
  // Cached after the first call.
  BOOL AreGesturesSupported();
  // The pan configuration of one view window: with enable single-finger panning (and inertia), without it
  // only inertia.
  void EnableSingleFingerPan(BOOL enable, int viewSlot);
  // WM_GESTURE: TRUE when the gesture was handled (the frame then answers 1). `client` (or null) is the
  // window whose client rectangle a gesture must start in.
  BOOL ProcessGestureMessage(HWND frame, WPARAM wParam, HGESTUREINFO info, HWND client);
  // The permissions the frame's settings give.
  void SetGesturesConfig(BOOL singlePan, BOOL multiPan, BOOL zoom);

  BOOL m_functionsLookedUp = FALSE;
  BOOL m_supportTested = FALSE;
  BOOL m_supported = FALSE;
  // Cleared when a gesture ends; the frame's wheel handler sets it again once 1000 ms passed.
  BOOL m_wheelAllowed = TRUE;
  BOOL m_gestureInProgress = FALSE;
  std::int64_t m_gestureEndTime = -1;  // the window system's clock in ms; -1: no gesture ended yet
  int m_lastX = 0;
  int m_lastY = 0;
  std::uint64_t m_lastArguments = 0;
  HWND m_frame = nullptr;
  std::vector<HWND> m_views;
  BOOL m_singlePanAllowed = FALSE;
  BOOL m_multiPanAllowed = FALSE;
  BOOL m_zoomAllowed = FALSE;
  // Set by the interaction modes; used when a gesture starts.
  BOOL m_singleFingerPanWanted = FALSE;
  // The current finger distance divided by the previous one.
  double m_zoomFactor = 0.0;

 private:
  BOOL InitializeFunctionProcs();
  using GetInfoFn = BOOL (*)(HGESTUREINFO, GESTUREINFO*);
  using CloseFn = BOOL (*)(HGESTUREINFO);
  using GetConfigFn = BOOL (*)(HWND, DWORD, DWORD, UINT*, GESTURECONFIG*, UINT);
  using SetConfigFn = BOOL (*)(HWND, DWORD, UINT, const GESTURECONFIG*, UINT);
  GetInfoFn m_getGestureInfo = nullptr;
  CloseFn m_closeGestureInfoHandle = nullptr;
  GetConfigFn m_getGestureConfig = nullptr;
  SetConfigFn m_setGestureConfig = nullptr;
};
