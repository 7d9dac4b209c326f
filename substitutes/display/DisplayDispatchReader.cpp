/*
 * Reads a property through IDispatch without arguments; a null object or a failed call gives an
 * empty value.
 */
#include "substitutes/display/DisplayDispatchReader.h"

#include "platform/com/Dispatch.h"

COleVariant CDisplayDispatchReader::Get(IDispatch* object, DISPID member) {
  COleVariant result;
  if (object == nullptr) return result;
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  VARIANT out;
  VariantInit(&out);
  if (SUCCEEDED(object->Invoke(member, DISPATCH_PROPERTYGET, &none, &out, nullptr))) result.Attach(out);
  VariantClear(&out);
  return result;
}

int CDisplayDispatchReader::ColorIndexOf(IDispatch* color) {
  const COleVariant v = Get(color, 4);
  // Empty means there is no such member, so it is answered before any conversion is tried.
  if (v.vt == VT_EMPTY) return -1;
  try {
    return static_cast<int>(v.ToLong());
  } catch (...) {
    return -1;
  }
}
