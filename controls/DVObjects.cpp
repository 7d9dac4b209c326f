/*
 * Fetches one graphic object by a variant key through the default member, DISPID 0.
 */
#include "controls/DVObjects.h"

#include "controls/DVObject.h"

CDVObject CDVObjects::Item(const VARIANT& index) {
  LPDISPATCH result = nullptr;
  InvokeHelper(0, DISPATCH_METHOD, VT_DISPATCH, &result, VTS_VARIANT, index);
  return CDVObject(result);
}
