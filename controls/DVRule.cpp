/*
 * Reads a rule's parts as raw dispatch pointers through DISPIDs 1 to 3; each result starts null,
 * and the caller receives the pointer unwrapped.
 */
#include "controls/DVRule.h"


LPDISPATCH CDVRule::GetPart1() {
  LPDISPATCH result = nullptr;
  InvokeHelper(1, DISPATCH_PROPERTYGET, VT_DISPATCH, &result, nullptr);
  return result;
}

LPDISPATCH CDVRule::GetPart2() {
  LPDISPATCH result = nullptr;
  InvokeHelper(2, DISPATCH_PROPERTYGET, VT_DISPATCH, &result, nullptr);
  return result;
}

LPDISPATCH CDVRule::GetPart3() {
  LPDISPATCH result = nullptr;
  InvokeHelper(3, DISPATCH_PROPERTYGET, VT_DISPATCH, &result, nullptr);
  return result;
}
