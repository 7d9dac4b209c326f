#pragma once
// Bitmaps for picture controls (CStatic with SS_BITMAP): the program's built-in pictures, copies at another
// size and their measures. A bitmap is a picture handle of platform/ui/Picture.h, freed with DeleteObject; a
// control that shows one keeps a copy of the picture, so the handle may be deleted while it is shown.
// UI thread only.

#include "platform/ui/Picture.h"

#include <QPixmap>

struct BITMAP {
  LONG bmType = 0;
  LONG bmWidth = 0;
  LONG bmHeight = 0;
};

// The program's built-in picture: the raw resource "BITMAP" `id` (any format Qt reads). Null when missing.
HBITMAP LoadBitmapResource(UINT id);
// The program's own icon: the raw resource "ICON" `id` at the default icon size (32 x 32), a new icon that
// the caller destroys. Null when missing.
HICON LoadIconResource(UINT id);
// A new bitmap with the picture of `image` (IMAGE_BITMAP) scaled to cx x cy pixels (a size of 0 keeps that
// side); the caller deletes it. `flags` is ignored. Null for a null image or another type.
HANDLE CopyImage(HANDLE image, UINT type, int cx, int cy, UINT flags);
// Fills a BITMAP record (bytes at least sizeof(BITMAP)); the bytes written, 0 for a null handle.
int GetObject(HBITMAP bitmap, int bytes, void* out);

namespace platform::ui {
// The picture of a bitmap handle (a null pixmap for none).
QPixmap PixmapOf(HBITMAP bitmap);
}  // namespace platform::ui
