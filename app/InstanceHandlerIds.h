#pragma once
// Dispatch ids of the instance handler's members that the program calls. The instance handler server
// answers exactly these.

#include "platform/com/ComTypes.h"

namespace instance_handler {

// Named system value: (name as BSTR, out result VARIANT*).
constexpr DISPID kDispidGetNamedValue = 20;

}  // namespace instance_handler
