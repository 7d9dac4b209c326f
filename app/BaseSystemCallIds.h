#pragma once
// Dispatch ids of the base system's members that the common utilities call. The base system's servers
// answer exactly these.

#include "platform/com/ComTypes.h"

namespace base_system_ids {

// Login manager: session values: method(out VARIANT* array of alternating names and values).
constexpr DISPID kLoginManagerSessionValues = 21;
// List communication: the base system's date-time format: method(out BSTR*).
constexpr DISPID kListCommDateTimeFormat = 41;
// Second communication object: select the application: method(number I4); its logout notification
// times: method(out VARIANT* array of I4, out VARIANT* reserved).
constexpr DISPID kSecondCommSelectApplication = 10;
constexpr DISPID kSecondCommLogoutNotifyTimes = 11;
// Signal connector: the display update period: method(period I4, milliseconds).
constexpr DISPID kSignalConnectorUpdatePeriod = 10;

}  // namespace base_system_ids
