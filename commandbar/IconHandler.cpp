/*
 * Puts icons and bitmaps on the bar's tools and reads icons back from them. An icon file is loaded
 * at the size given as text, its handle is wrapped in a picture object, and that object is handed
 * to the tool for one picture state. The conversion runs the same path in a circle: it reads the
 * tool's icon, draws it on a bitmap and gives that back for the same state. Handles created along
 * the way are destroyed here, while an icon read from a tool still belongs to its picture.
 */
#include "commandbar/IconHandler.h"

#include "platform/com/OleDispatchDriver.h"
#include "platform/com/OleDispatchException.h"
#include "platform/com/OlePicture.h"
#include "platform/core/LastError.h"
#include "platform/fs/FileApi.h"
#include "platform/trace/Trace.h"
#include "platform/ui/Picture.h"
#include "protocol/BarIds.h"

#include <cstdint>

namespace {

using barctl::kToolControlType;
using barctl::kToolSetPicture;
using barctl::kToolGetPicture;
constexpr LONG kControlButton = 0;
constexpr LONG kControlLabel = 4;

}  // namespace

BOOL CIconHandler::GivePicture(LPDISPATCH tool, LONG state, UINT type, HANDLE handle, const VARIANT& mask) {
  PICTDESC desc;
  desc.picType = type;
  if (type == PICTYPE_ICON) desc.hicon = static_cast<HICON>(handle);
  else desc.hbitmap = static_cast<HBITMAP>(handle);
  IDispatch* picture = nullptr;
  // FALSE for ownership means that the picture object does not destroy the handle; that stays with
  // the caller.
  if (FAILED(OleCreatePictureIndirect(&desc, IID_IPictureDisp, FALSE, reinterpret_cast<void**>(&picture))))
    return FALSE;
  const BOOL given = GivePictureObject(tool, state, picture, mask);
  picture->Release();
  return given;
}

BOOL CIconHandler::GivePictureObject(LPDISPATCH tool, LONG state, IDispatch* picture, const VARIANT& mask) {
  try {
    // The wrapper only borrows the tool, so the caller's reference survives the call.
    COleDispatchDriver(tool, FALSE)
        .InvokeHelper(kToolSetPicture, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4 VTS_DISPATCH VTS_VARIANT, state,
                      picture, mask);
  } catch (const COleDispatchException&) {
    TRACE(u"COleDispatchException handled!\n");
    return FALSE;
  }
  return TRUE;
}

BOOL CIconHandler::CarriesPictures(LPDISPATCH tool) {
  if (tool == nullptr) return FALSE;
  // Starts at -1 because 0 means a button: a read that leaves the value untouched must not pass as
  // one.
  LONG type = -1;
  COleDispatchDriver(tool, FALSE).GetProperty(kToolControlType, VT_I4, &type);
  return type == kControlButton || type == kControlLabel;
}

BOOL CIconHandler::ParseSizeText(const CString& sizeText, int& width, int& height) {
  const int x = sizeText.Find(u'x');
  // "32x16" has its x at 2 and gives 32 and 16. "32" (-1), "x16" (0) and "32x" (the last
  // character) are refused, as is a capital X. Sides that are not numbers pass as 0.
  if (x <= 0 || x == sizeText.GetLength() - 1) return FALSE;
  width = _wtoi(sizeText.Left(x));
  height = _wtoi(sizeText.Mid(x + 1));
  return TRUE;
}

BOOL CIconHandler::SetToolIconFromFile(LPDISPATCH tool, const CString& iconFile, const CString& sizeText, LONG state) {
  if (tool == nullptr || iconFile.IsEmpty() || GetFileAttributes(iconFile) == INVALID_FILE_ATTRIBUTES) return FALSE;
  if (!CarriesPictures(tool)) return FALSE;
  int width = 0;
  int height = 0;
  // The checks come before the load, so the returns up to here have no handle to free.
  if (!ParseSizeText(sizeText, width, height)) return FALSE;
  auto* icon = static_cast<HICON>(LoadImage(nullptr, iconFile, IMAGE_ICON, width, height, LR_LOADFROMFILE));
  if (icon == nullptr) {
    TRACE(u"LoadImage failed with error code=%ld\n", static_cast<long>(GetLastError()));
    return FALSE;
  }
  const BOOL set = GivePicture(tool, state, PICTYPE_ICON, icon, COleVariant());
  ICONINFO info;
  if (GetIconInfo(icon, &info)) {
    // GetIconInfo creates new bitmaps for mask and color that DestroyIcon does not free; without
    // these calls each load would leak them.
    DeleteObject(info.hbmMask);
    DeleteObject(info.hbmColor);
  }
  DestroyIcon(icon);
  return set;
}

HICON CIconHandler::GetToolIcon(LPDISPATCH tool, LONG state) {
  if (tool == nullptr) return nullptr;
  LPDISPATCH picture = nullptr;
  try {
    COleDispatchDriver(tool, FALSE).InvokeHelper(kToolGetPicture, DISPATCH_METHOD, VT_DISPATCH, &picture, VTS_I4,
                                                 state);
  } catch (const COleDispatchException&) {
    TRACE(u"COleDispatchException handled!\n");
    return nullptr;
  }
  if (picture == nullptr) return nullptr;
  IDispatch* pictureInterface = nullptr;
  HICON icon = nullptr;
  if (SUCCEEDED(picture->QueryInterface(IID_IPicture, reinterpret_cast<void**>(&pictureInterface)))) {
    const COleDispatchDriver driver(pictureInterface);
    short type = 0;
    LONG handle = 0;
    driver.GetProperty(COlePicture::kType, VT_I2, &type);
    driver.GetProperty(COlePicture::kHandle, VT_I4, &handle);
    // A bitmap or other picture leaves the result null. The icon handed out is the picture's own
    // handle, not a copy, so callers must not destroy it.
    if (type == PICTYPE_ICON)
      icon = reinterpret_cast<HICON>(static_cast<std::uintptr_t>(static_cast<std::uint32_t>(handle)));
  }
  picture->Release();
  return icon;
}

BOOL CIconHandler::ConvertToolIconToBitmap(LPDISPATCH tool, int width, int height, LONG state) {
  if (!CarriesPictures(tool)) return FALSE;
  const HICON icon = GetToolIcon(tool, state);
  // Covers a tool without a picture as well as one whose picture is already a bitmap, so a
  // repeated conversion changes nothing and returns FALSE.
  if (icon == nullptr) return FALSE;
  HBITMAP bitmap = platform::ui::DrawIconOnBitmap(icon, width, height);
  if (bitmap == nullptr) return FALSE;
  const BOOL set = GivePicture(tool, state, PICTYPE_BITMAP, bitmap, COleVariant());
  // Only the bitmap was made for this call; the icon is left to its picture.
  DeleteObject(bitmap);
  return set;
}
