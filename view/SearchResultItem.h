#pragma once
// SearchResultItem: one hit of the Find dialog: the object's name, the OPC item id of the mapping that
// matched (may be empty), the subdrawing file (may be empty), the object's value (property 49, copied to
// its highlight) and its rectangle in world coordinates.

#include "platform/core/Types.h"
#include "platform/text/String.h"

struct SearchResultItem {
  CString name;
  CString opcItemId;
  CString file;
  LONG value = -1;
  LONG x1 = -1;
  LONG y1 = -1;
  LONG x2 = -1;
  LONG y2 = -1;
};
