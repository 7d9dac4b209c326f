#pragma once
// CBarCollection: a borrowed view on one collection of the bar control (bands, tools, child bands),
// numbered from 0. Items are new references the caller releases. Failures, a missing item among them,
// throw COleDispatchException.

#include "platform/com/OleDispatchDriver.h"

class CBarCollection : public COleDispatchDriver {
 public:
  explicit CBarCollection(LPDISPATCH collection) : COleDispatchDriver(collection, FALSE) {}

  LONG Count() const;
  // Null when the collection gives no object for the index.
  LPDISPATCH Item(LONG index) const;
  // By name (or, in the bar's Tools collection, a tool id in decimal).
  LPDISPATCH Item(const CString& key) const;
  // The same, null for a missing item (no exception, for lookups that may miss).
  LPDISPATCH Find(const CString& key) const;
};
