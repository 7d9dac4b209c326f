#pragma once
// CDisplayRulePartObject: one part of a display rule (trigger, condition or action). Its kind (see
// docs/display-format.md) is the property Kind (DISPID 1); the part also answers the interface id of its
// part type. UI thread only.

#include "platform/com/DispatchObject.h"

class CDisplayRulePartObject : public CDispatchObject {
 public:
  // `part` 1, 2 or 3.
  CDisplayRulePartObject(int part, long kind);
  static IID PartInterface(int part);
};
