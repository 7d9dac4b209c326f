#pragma once
// CDisplayDispatchReader: reads properties of automation objects the program hands to the engine (a colour
// object, a line-attribute object), whatever their implementation. A member the object lacks reads as
// empty. UI thread only.

#include "platform/com/OleVariant.h"

class CDisplayDispatchReader {
 public:
  static COleVariant Get(IDispatch* object, DISPID member);
  // Palette index of a colour object (DISPID 4); -1 when it has none.
  static int ColorIndexOf(IDispatch* color);
};
