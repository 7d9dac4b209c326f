/*
 * Fetches a rule through DISPID 0 and wraps the returned reference in CDVRule.
 */
#include "controls/DVRules.h"

#include "controls/DVRule.h"

CDVRule CDVRules::Item(const VARIANT& index) {
  LPDISPATCH result = nullptr;
  InvokeHelper(0, DISPATCH_METHOD, VT_DISPATCH, &result, VTS_VARIANT, index);
  return CDVRule(result);
}
