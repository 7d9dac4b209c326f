#pragma once
// Touch gestures as the other platform's window system reports them: WM_GESTURE with a gesture information
// handle in lParam (read with GetGestureInfo, released with CloseGestureInfoHandle), per-window gesture
// configuration, the digitizer status and a look-up of the gesture functions by name. The touch bridge
// (DeliverTouchGestures) turns Qt touch input on a window's widgets into those messages: two fingers give
// zoom messages (the argument is the distance between them, the location their centre), one finger pan
// messages (argument 0), a short two-finger touch without movement a two-finger tap. Each message is sent
// (handled before the next touch event) and its handle closed afterwards. UI thread only.

#include "platform/ui/UiDefs.h"

#include <cstdint>

#define GID_BEGIN 1
#define GID_END 2
#define GID_ZOOM 3
#define GID_PAN 4
#define GID_ROTATE 5
#define GID_TWOFINGERTAP 6
#define GID_PRESSANDTAP 7
#define GF_BEGIN 0x1
#define GF_INERTIA 0x2
#define GF_END 0x4
#define GC_PAN 0x1
#define GC_PAN_WITH_SINGLE_FINGER_VERTICALLY 0x2
#define GC_PAN_WITH_SINGLE_FINGER_HORIZONTALLY 0x4
#define GC_PAN_WITH_GUTTER 0x8
#define GC_PAN_WITH_INERTIA 0x10
// GetSystemMetrics index of the digitizer status and its bits.
#define SM_DIGITIZER 94
#define NID_MULTI_INPUT 0x40
#define NID_READY 0x80
#define SM_MAXIMUMTOUCHES 95

struct GestureInfoRecord;
typedef GestureInfoRecord* HGESTUREINFO;

struct POINTS16 {
  short x = 0;
  short y = 0;
};

struct GESTUREINFO {
  UINT cbSize = sizeof(GESTUREINFO);
  DWORD dwFlags = 0;
  DWORD dwID = 0;
  HWND hwndTarget = nullptr;
  POINTS16 ptsLocation;  // screen pixels
  DWORD dwInstanceID = 0;
  DWORD dwSequenceID = 0;
  std::uint64_t ullArguments = 0;
  UINT cbExtraArgs = 0;
};

struct GESTURECONFIG {
  DWORD dwID = 0;
  DWORD dwWant = 0;
  DWORD dwBlock = 0;
};

// The gesture functions; FALSE for a handle that is not (or no longer) open.
BOOL GetGestureInfo(HGESTUREINFO handle, GESTUREINFO* info);
BOOL CloseGestureInfoHandle(HGESTUREINFO handle);
BOOL GetGestureConfig(HWND window, DWORD reserved, DWORD flags, UINT* count, GESTURECONFIG* configs, UINT size);
BOOL SetGestureConfig(HWND window, DWORD reserved, UINT count, const GESTURECONFIG* configs, UINT size);

namespace platform::ui {

// SM_DIGITIZER: NID_READY | NID_MULTI_INPUT while a touch screen is attached, 0 otherwise; SM_MAXIMUMTOUCHES
// its touch points.
int GetTouchSystemMetric(int index);
// Tests: the digitizer status to answer (-1: the real devices again).
void SetDigitizerStatusForTest(int status);
// The address of one of the four gesture functions ("GetGestureInfo", "CloseGestureInfoHandle",
// "GetGestureConfig", "SetGestureConfig"); null for any other name.
void* LookUpGestureFunction(const char* name);
// A new open handle holding the record (the bridge's and the tests' way to raise a gesture message).
HGESTUREINFO NewGestureInfo(const GESTUREINFO& info);
// Sends WM_GESTURE for touch input on the widgets of `window` (and WM_GESTURENOTIFY when a gesture starts).
void DeliverTouchGestures(HWND window);

}  // namespace platform::ui
