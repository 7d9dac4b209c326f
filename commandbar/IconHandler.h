#pragma once
// CIconHandler: turns icon files into the pictures of bar tools and redraws a tool's icon at another size.
// Held by the custom-command manager, built and destroyed with it; it keeps nothing between calls. Only
// tools of control type 0 (buttons and menu items) and 4 (labels, panes) carry pictures: every call leaves
// other tools alone. Tools are the caller's (borrowed). UI thread only.

#include "platform/com/Dispatch.h"
#include "platform/core/Types.h"
#include "platform/text/String.h"
#include "platform/ui/UiDefs.h"
#include "platform/ui/Wnd.h"

class CIconHandler : public CWnd {
 public:
  CIconHandler() = default;
  ~CIconHandler() override = default;
  CIconHandler(const CIconHandler&) = delete;
  CIconHandler& operator=(const CIconHandler&) = delete;

  // Loads the icon file at the size of `sizeText` ("16x16": width, "x", height) and gives it to the tool as
  // the picture of `state` (0 normal, 1 pressed, 2 hover, 3 disabled). FALSE when the file is missing, the
  // tool cannot carry pictures, the size text is not of that form or the file is no icon.
  BOOL SetToolIconFromFile(LPDISPATCH tool, const CString& iconFile, const CString& sizeText, LONG state);
  // Draws the tool's icon of `state` stretched to width by height and gives it back to the tool as a bitmap
  // picture of the same state. FALSE when the tool cannot carry pictures or holds no icon in that state.
  BOOL ConvertToolIconToBitmap(LPDISPATCH tool, int width, int height, LONG state);
  // The icon handle the tool's picture of `state` holds (owned by the picture: valid while the tool keeps
  // it); null when that picture is missing or no icon.
  HICON GetToolIcon(LPDISPATCH tool, LONG state);

  // Wraps the icon or bitmap handle (PICTYPE_ICON, PICTYPE_BITMAP; left to the caller, who frees it) in a
  // picture object and gives it to the tool as the picture of `state` with the mask variant. FALSE when the
  // picture cannot be made or the tool refuses it.
  static BOOL GivePicture(LPDISPATCH tool, LONG state, UINT type, HANDLE handle, const VARIANT& mask);
  // Gives the tool the picture object (still the caller's reference) as the picture of `state`.
  static BOOL GivePictureObject(LPDISPATCH tool, LONG state, IDispatch* picture, const VARIANT& mask);
  // Only these control types carry pictures.
  static BOOL CarriesPictures(LPDISPATCH tool);
  // Width and height of a size text: FALSE without an "x", with "x" first or nothing after it.
  static BOOL ParseSizeText(const CString& sizeText, int& width, int& height);
};
