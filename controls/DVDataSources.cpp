/*
 * Fetches one data source by a variant key through the default member, DISPID 0.
 */
#include "controls/DVDataSources.h"

#include "controls/DVDataSource.h"

CDVDataSource CDVDataSources::Item(const VARIANT& index) {
  LPDISPATCH result = nullptr;
  InvokeHelper(0, DISPATCH_METHOD, VT_DISPATCH, &result, VTS_VARIANT, index);
  return CDVDataSource(result);
}
