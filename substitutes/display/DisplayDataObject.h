#pragma once
// CDisplayDataObject: the data object behind a variable; answers Type (DISPID 2): 105 for a variable with
// a value list, 100 otherwise. UI thread only.

#include "platform/com/DispatchObject.h"

class CDisplayDataObject : public CDispatchObject {
 public:
  explicit CDisplayDataObject(long type);
};
