/*
 * Reads the two variables of a mapping as separate wrappers, and one floating-point property.
 */
#include "controls/DVMapping.h"

#include "controls/DVVariable.h"

CDVVariable CDVMapping::GetViewVariable() {
  LPDISPATCH result = nullptr;
  InvokeHelper(1, DISPATCH_PROPERTYGET, VT_DISPATCH, &result, nullptr);
  return CDVVariable(result);
}

CDVVariable CDVMapping::GetMappedVariable() {
  LPDISPATCH result = nullptr;
  InvokeHelper(2, DISPATCH_PROPERTYGET, VT_DISPATCH, &result, nullptr);
  return CDVVariable(result);
}

// The zero is only a start value: a failing call throws instead of returning it.
double CDVMapping::GetDoubleProperty6() {
  double result = 0;
  InvokeHelper(6, DISPATCH_PROPERTYGET, VT_R8, &result, nullptr);
  return result;
}
