#pragma once
// CBarReturnValue: the return-value object an event of the bar hands its sinks (answered for the bar's
// return-value interface): a sink sets its value (member 0) to true to tell the bar that it took the event's
// work over. UI thread only.

#include "platform/com/DispatchObject.h"

class CBarReturnValue : public CDispatchObject {
 public:
  // A new object with one reference and the value false.
  static CBarReturnValue* Create() { return new CBarReturnValue(); }
  bool Value() const { return GetStored(0).ToBool(); }

 protected:
  CBarReturnValue();
  ~CBarReturnValue() override = default;
};
