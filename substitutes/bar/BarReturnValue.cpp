/*
 * Sets up an event's answer as one stored member, initially false.
 */
#include "substitutes/bar/BarReturnValue.h"

#include "protocol/BarIds.h"

CBarReturnValue::CBarReturnValue() {
  AddInterface(barctl::ReturnValueIid());
  AddStoredProperty(0, u"Value", COleVariant(false));
}
