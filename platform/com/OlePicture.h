#pragma once
// COlePicture: a picture as an automation object, what a control's picture members take and give. It holds
// one icon or bitmap handle (platform/ui/Picture.h) with its type, answers Handle (0) and Type (3) by
// dispatch id, and answers QueryInterface for the picture interface. An object made with `own` frees its
// handle when it goes; one made without leaves the handle to its maker, who keeps it alive while the object
// is used. UI thread only.

#include "platform/com/DispatchObject.h"
#include "platform/ui/Picture.h"

#define PICTYPE_UNINITIALIZED (-1)
#define PICTYPE_NONE 0
#define PICTYPE_BITMAP 1
#define PICTYPE_ICON 3

struct PICTDESC {
  UINT cbSizeofstruct = sizeof(PICTDESC);
  UINT picType = PICTYPE_NONE;
  HBITMAP hbitmap = nullptr;
  HICON hicon = nullptr;
};
typedef PICTDESC* LPPICTDESC;

// The picture interface and its dispatch interface.
extern const IID IID_IPicture;
extern const IID IID_IPictureDisp;

// A new picture object for the description (icon or bitmap with a handle) with one reference, as the
// interface `iid` (IID_IPicture, IID_IPictureDisp or IID_IDispatch); E_INVALIDARG for another type or a
// handle that names no picture.
HRESULT OleCreatePictureIndirect(LPPICTDESC desc, REFIID iid, BOOL own, void** object);

class COlePicture : public CDispatchObject {
 public:
  static constexpr DISPID kHandle = 0;
  static constexpr DISPID kType = 3;

  // A new picture object (one reference) that owns a copy of `image` as a handle of `type`.
  static COlePicture* FromImage(const QImage& image, short type);
  // The picture object behind a dispatch pointer; null for anything else.
  static COlePicture* FromDispatch(IDispatch* object);

  short Type() const { return m_type; }
  HANDLE Handle() const { return m_handle; }
  // True when the object frees its handle itself: the picture lives as long as the object.
  bool OwnsHandle() const { return m_own; }
  // The picture itself (a null image when the handle was freed meanwhile).
  QImage Image() const;

 protected:
  COlePicture(short type, HANDLE handle, bool own);
  ~COlePicture() override;

 private:
  friend HRESULT OleCreatePictureIndirect(LPPICTDESC, REFIID, BOOL, void**);
  static const CDispatchClass<COlePicture>& Members();
  short m_type;
  HANDLE m_handle;
  bool m_own;
};
