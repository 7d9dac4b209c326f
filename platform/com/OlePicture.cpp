/*
 * Wraps an icon or bitmap handle in an automation object. OleCreatePictureIndirect takes a handle
 * described by the caller, while FromImage makes a new handle from an image and owns it. Both end
 * in the same constructor, which announces the picture interfaces and attaches the member table
 * common to all pictures. The stored type decides in the destructor how an owned handle is freed.
 */
#include "platform/com/OlePicture.h"

#include "platform/com/OleException.h"

#include <cstdint>

const IID IID_IPicture = {0x7BF80980, 0xBF32, 0x101A, {0x8B, 0xBB, 0x00, 0xAA, 0x00, 0x30, 0x0C, 0xAB}};
const IID IID_IPictureDisp = {0x7BF80981, 0xBF32, 0x101A, {0x8B, 0xBB, 0x00, 0xAA, 0x00, 0x30, 0x0C, 0xAB}};

namespace {

HANDLE CopyOf(const QImage& image, short type) {
  if (type == PICTYPE_ICON) return platform::ui::IconFromImage(image);
  return platform::ui::BitmapFromImage(image);
}

}  // namespace

HRESULT OleCreatePictureIndirect(LPPICTDESC desc, REFIID iid, BOOL own, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  if (desc == nullptr) return E_INVALIDARG;
  // Stays null for a type other than icon or bitmap, so the check below refuses an unknown type
  // and a missing handle alike. Up to that check the handle is still the caller's, even with `own`
  // set.
  HANDLE handle = nullptr;
  if (desc->picType == PICTYPE_ICON) handle = desc->hicon;
  if (desc->picType == PICTYPE_BITMAP) handle = desc->hbitmap;
  if (handle == nullptr || platform::ui::ImageOfHandle(handle).isNull()) return E_INVALIDARG;
  auto* picture = new COlePicture(static_cast<short>(desc->picType), handle, own != FALSE);
  const HRESULT hr = picture->QueryInterface(iid, object);
  // Drops the creator's reference. After a failed query it was the only one, so the object goes,
  // and with `own` set its handle goes too.
  picture->Release();
  return hr;
}

COlePicture* COlePicture::FromImage(const QImage& image, short type) {
  if (image.isNull() || (type != PICTYPE_ICON && type != PICTYPE_BITMAP)) return nullptr;
  return new COlePicture(type, CopyOf(image, type), true);
}

// Adds no reference: the result is valid only as long as the caller's pointer is.
COlePicture* COlePicture::FromDispatch(IDispatch* object) { return dynamic_cast<COlePicture*>(object); }

const CDispatchClass<COlePicture>& COlePicture::Members() {
  // Built once, on the first construction. The getters receive the object as `self` and capture
  // nothing, which is what lets one table serve every picture.
  static const CDispatchClass<COlePicture> table = [] {
    CDispatchClass<COlePicture> t;
    t.AddProperty(kHandle, u"Handle", [](COlePicture& self, CDispArgs&, COleVariant& r) {
      r = COleVariant(static_cast<LONG>(reinterpret_cast<std::uintptr_t>(self.m_handle)));
    }, nullptr);
    t.AddProperty(kType, u"Type", [](COlePicture& self, CDispArgs&, COleVariant& r) { r = COleVariant(self.m_type); },
                  nullptr);
    return t;
  }();
  return table;
}

COlePicture::COlePicture(short type, HANDLE handle, bool own) : m_type(type), m_handle(handle), m_own(own) {
  AddInterface(IID_IPicture);
  AddInterface(IID_IPictureDisp);
  ShareMembers(Members());
}

COlePicture::~COlePicture() {
  if (!m_own) return;
  // Icons and bitmaps have different release functions, so m_type must match the kind of handle
  // given to the constructor.
  if (m_type == PICTYPE_ICON) DestroyIcon(static_cast<HICON>(m_handle));
  if (m_type == PICTYPE_BITMAP) DeleteObject(static_cast<HBITMAP>(m_handle));
}

QImage COlePicture::Image() const { return platform::ui::ImageOfHandle(m_handle); }
