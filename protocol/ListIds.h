#pragma once
// The list, trend and report controls' protocol as far as the program reaches past its wrappers (the
// wrappers in controls/ name the rest). The controls (their substitute) implement them.

#include "platform/com/ComTypes.h"

namespace listctl {

constexpr DISPID kTrendProperty15 = 15;  // the trend control's property the start-up resets to 0

}  // namespace listctl
