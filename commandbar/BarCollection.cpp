/*
 * Passes each call on as one late-bound request, so nothing is kept between calls and a result is
 * only as fresh as the call.
 */
#include "commandbar/BarCollection.h"
#include "protocol/BarIds.h"

namespace {
using barctl::kFindItem;
using barctl::kItem;
using barctl::kCount;
}  // namespace

LONG CBarCollection::Count() const {
  LONG count = 0;
  InvokeHelper(kCount, DISPATCH_PROPERTYGET, VT_I4, &count, nullptr);
  return count;
}

LPDISPATCH CBarCollection::Item(LONG index) const {
  LPDISPATCH item = nullptr;
  InvokeHelper(kItem, DISPATCH_METHOD | DISPATCH_PROPERTYGET, VT_DISPATCH, &item, VTS_I4, index);
  return item;
}

LPDISPATCH CBarCollection::Item(const CString& key) const {
  LPDISPATCH item = nullptr;
  InvokeHelper(kItem, DISPATCH_METHOD | DISPATCH_PROPERTYGET, VT_DISPATCH, &item, VTS_BSTR,
               static_cast<LPCTSTR>(key));
  return item;
}

// Differs from Item by key only in the member it calls: the collection itself answers a miss with
// null, so no exception is caught here.
LPDISPATCH CBarCollection::Find(const CString& key) const {
  LPDISPATCH item = nullptr;
  InvokeHelper(kFindItem, DISPATCH_METHOD | DISPATCH_PROPERTYGET, VT_DISPATCH, &item, VTS_BSTR,
               static_cast<LPCTSTR>(key));
  return item;
}
