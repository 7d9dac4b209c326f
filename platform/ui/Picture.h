#pragma once
// Pictures of the window system: icons (HICON) and bitmaps (HBITMAP) held by handle, loaded from icon and
// picture files at an exact size. A handle is a 32-bit value (it travels in dispatch calls as a long) that
// names one picture in this process; whoever made it frees it (DestroyIcon, DeleteObject). A freed or unknown
// handle names nothing: every function answers it like a null handle.
//
// An icon file (".ico") may hold several sizes: LoadImage takes the entry of exactly the asked size, else the
// closest larger (or the largest) one scaled to it. Other picture files (PNG, BMP) are read whole and scaled.
// Handles may be made and freed on any thread; the table behind them takes a lock.

#include "platform/text/String.h"
#include "platform/ui/UiDefs.h"

#include <QImage>

struct HBITMAP__;
typedef HBITMAP__* HBITMAP;
struct HINSTANCE__;
typedef HINSTANCE__* HINSTANCE;

#define IMAGE_BITMAP 0
#define IMAGE_ICON 1
#define LR_DEFAULTCOLOR 0x0000
#define LR_LOADFROMFILE 0x0010

struct ICONINFO {
  BOOL fIcon = TRUE;
  DWORD xHotspot = 0;
  DWORD yHotspot = 0;
  HBITMAP hbmMask = nullptr;
  HBITMAP hbmColor = nullptr;
};

// Loads a picture file (name: a program path "C:\..." or a native path) as an icon or a bitmap of cx by cy
// pixels (0: the file's own size). Only files are read (LR_LOADFROMFILE); the module argument is ignored.
// Null, with the last error set, when the file is missing or not a picture.
HANDLE LoadImage(HINSTANCE module, LPCTSTR name, UINT type, int cx, int cy, UINT flags);
BOOL DestroyIcon(HICON icon);
BOOL DeleteObject(HBITMAP bitmap);
// The icon's colour picture and its mask as two new bitmaps that the caller deletes.
BOOL GetIconInfo(HICON icon, ICONINFO* info);

namespace platform::ui {

// The picture behind a handle (a null image for none); an icon and a bitmap handle both answer.
QImage ImageOfHandle(HANDLE handle);
// New handles of a copy of the image (null for a null image).
HICON IconFromImage(const QImage& image);
HBITMAP BitmapFromImage(const QImage& image);
// The icon drawn stretched to width by height on a new bitmap of the screen's kind; null without an icon
// or for an empty size.
HBITMAP DrawIconOnBitmap(HICON icon, int width, int height);
// Handles made and not yet freed in this process (tests see that every handle is given back).
int LiveImageHandles();

}  // namespace platform::ui
