/*
 * Fetches one mapping by a variant key and makes the wrapper its owner.
 */
#include "controls/DVMappings.h"

#include "controls/DVMapping.h"

CDVMapping CDVMappings::Item(const VARIANT& index) {
  LPDISPATCH result = nullptr;
  InvokeHelper(0, DISPATCH_METHOD, VT_DISPATCH, &result, VTS_VARIANT, index);
  return CDVMapping(result);
}
