#pragma once
// Puts a property of an automation object by its DISPID, as a container does.

#include "platform/com/Dispatch.h"
#include "platform/com/OleVariant.h"

namespace benchsupport {

inline bool PutProperty(IDispatch* object, DISPID id, const COleVariant& value) {
  COleVariant copy(value);
  DISPID put = DISPID_PROPERTYPUT;
  DISPPARAMS params;
  params.rgvarg = &copy;
  params.rgdispidNamedArgs = &put;
  params.cArgs = 1;
  params.cNamedArgs = 1;
  return SUCCEEDED(object->Invoke(id, DISPATCH_PROPERTYPUT, &params, nullptr, nullptr));
}

}  // namespace benchsupport
