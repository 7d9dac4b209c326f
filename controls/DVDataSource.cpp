/*
 * Fetches the variables collection of a data source as an owning wrapper.
 */
#include "controls/DVDataSource.h"

#include "controls/DVVariables.h"

CDVVariables CDVDataSource::GetVariables() {
  LPDISPATCH result = nullptr;
  InvokeHelper(11, DISPATCH_PROPERTYGET, VT_DISPATCH, &result, nullptr);
  return CDVVariables(result);
}
