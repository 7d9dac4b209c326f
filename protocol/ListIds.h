#pragma once
// The list, trend and report controls' protocol as far as the program reaches past its wrappers (the
// wrappers in controls/ name the rest). The controls (their substitute) implement them.

#include "platform/com/ComTypes.h"

namespace listctl {

constexpr DISPID kTrendProperty15 = 15;  // the trend control's property the start-up resets to 0

// The list controls' parent (handed to each control with its SetListControlParent member): one dispatch
// object of the program whose members the controls call, numbered in the parent interface's order.
namespace parent {
constexpr DISPID kGetEABListComm = 1;                  // () -> DISPATCH
constexpr DISPID kLocateObjectInTeldis = 2;            // (oi, ln, ix)
constexpr DISPID kLocateObjectInSkylet = 3;            // (oi, ln, ix)
constexpr DISPID kGetColorNamesAndValues = 4;          // (out names VARIANT, out values VARIANT)
constexpr DISPID kLocateObjectInSkyletInNewWindow = 5; // (oi, ln, ix)
constexpr DISPID kFilterSelected = 6;                  // (view slot, filter flag, count)
constexpr DISPID kShowListHelp = 7;                    // (unused)
constexpr DISPID kEventListModeChanged = 8;            // (mode, count)
constexpr DISPID kEventSelected = 9;                   // (flag)
constexpr DISPID kEventNavigationChanged = 10;         // (flag)
constexpr DISPID kEventStatusTextsNotification = 11;   // (text)
constexpr DISPID kAlarmListModeChanged = 12;           // (mode, count)
constexpr DISPID kAlarmSelected = 13;                  // (first, second)
constexpr DISPID kAlarmAckStatusChanged = 14;          // (all, page)
constexpr DISPID kAlarmStatusTextsNotification = 15;   // (first, second)
constexpr DISPID kBlockingSelected = 16;               // (value)
constexpr DISPID kEnableBlockingNavigation = 17;       // (flag)
constexpr DISPID kEnableUalNavigation = 18;            // (flag)
constexpr DISPID kPreconfigurationChanged = 19;        // ()
}  // namespace parent

}  // namespace listctl
