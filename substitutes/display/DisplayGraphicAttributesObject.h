#pragma once
// CDisplayGraphicAttributesObject: the engine's line-attribute object, created by class id and handed to
// AddRectangle / AddSubdrawing: Color (DISPID 1, a colour object), LineStyle (3, short 0..4) and
// LineWidth (4, long 1..20). Values outside the ranges are refused with E_INVALIDARG. UI thread only.

#include "platform/com/DispatchObject.h"

class CDisplayGraphicAttributesObject : public CDispatchObject {
 public:
  CDisplayGraphicAttributesObject();
  static CLSID Clsid();
};
