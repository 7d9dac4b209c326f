#pragma once
// Bitmaps: pictures loaded from files for picture controls (CStatic with SS_BITMAP). An HBITMAP is a QPixmap
// owned by whoever loaded it, freed with DeleteObject; a control that shows one keeps a copy of the picture,
// so the handle may be deleted while it is shown. UI thread only.

#include "platform/ui/UiDefs.h"

#define IMAGE_BITMAP 0
#define LR_DEFAULTCOLOR 0x0000u
#define LR_LOADFROMFILE 0x0010u

class QPixmap;
struct HBITMAP__;
typedef HBITMAP__* HBITMAP;

struct BITMAP {
  LONG bmType = 0;
  LONG bmWidth = 0;
  LONG bmHeight = 0;
};

// Loads a picture file (a program path, or a native one; any format Qt reads, BMP included) as a bitmap of
// cx x cy pixels (a size of 0 keeps the picture's own), with `type` IMAGE_BITMAP and LR_LOADFROMFILE set.
// `instance` is ignored. Null when the file is missing or no picture.
HANDLE LoadImage(void* instance, LPCTSTR name, UINT type, int cx, int cy, UINT flags);
// The program's built-in picture: the raw resource "BITMAP" `id` (any format Qt reads). Null when missing.
HBITMAP LoadBitmapResource(UINT id);
// A new bitmap with the picture of `image` (IMAGE_BITMAP) scaled to cx x cy pixels (a size of 0 keeps that
// side); the caller deletes it. `flags` is ignored. Null for a null image or another type.
HANDLE CopyImage(HANDLE image, UINT type, int cx, int cy, UINT flags);
BOOL DeleteObject(HBITMAP bitmap);
// Fills a BITMAP record (bytes at least sizeof(BITMAP)); the bytes written, 0 for a null handle.
int GetObject(HBITMAP bitmap, int bytes, void* out);

namespace platform::ui {
// The picture of a bitmap handle (null for null).
const QPixmap* PixmapOf(HBITMAP bitmap);
}  // namespace platform::ui
