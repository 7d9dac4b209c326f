/*
 * Looks up a variable through DISPID 0 and hands the returned reference to CDVVariable.
 */
#include "controls/DVVariables.h"

#include "controls/DVVariable.h"

CDVVariable CDVVariables::Item(const VARIANT& index) {
  LPDISPATCH result = nullptr;
  InvokeHelper(0, DISPATCH_METHOD, VT_DISPATCH, &result, VTS_VARIANT, index);
  return CDVVariable(result);
}
