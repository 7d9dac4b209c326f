#pragma once

// The elements of a one-dimensional array value, read the same way by every reader of an array a server returns.

#include "platform/com/SafeArray.h"

#include <utility>
#include <vector>

// The elements of `value` from its lower bound; empty when it is no one-dimensional array of `kind`. An element
// that cannot be read is left out.
template <typename T>
std::vector<T> ArrayElements(const VARIANT& value, VARTYPE kind) {
  std::vector<T> items;
  if (value.vt != (VT_ARRAY | kind) || !value.parray || SafeArrayGetDim(value.parray) != 1) return items;
  LONG lower = 0;
  LONG upper = -1;
  SafeArrayGetLBound(value.parray, 1, &lower);
  SafeArrayGetUBound(value.parray, 1, &upper);
  for (LONG i = lower; i <= upper; ++i) {
    T element{};
    if (SUCCEEDED(SafeArrayGetElement(value.parray, &i, &element))) items.push_back(std::move(element));
  }
  return items;
}
