#pragma once
// IToolLauncher: the interface of the tool components that process display objects and menu items open.
// A dual interface; its methods in their fixed order, each answering an HRESULT (a failure is raised as a
// COM error of this interface). The program calls them through dispatch with these DISPIDs.

#include "platform/com/ComTypes.h"

namespace toollauncher {

inline constexpr char16_t kInterface[] = u"{B9BB2C58-48D8-486C-B9F1-2D85C0B095FE}";

constexpr DISPID kOpenTool = 1;               // long x, long y (screen)
constexpr DISPID kSetAuthorizationLevel = 2;  // long level
constexpr DISPID kGetAuthorisationLevel = 3;  // out string: the tool's authorization group
constexpr DISPID kSetKeyValue = 4;            // string name, string value
constexpr DISPID kSetSymbolName = 5;          // string name
constexpr DISPID kSetLanguage = 6;            // string language
constexpr DISPID kSetDataVariable = 7;        // string name, variant variable
constexpr DISPID kSetMappedViewVariable = 8;  // string name, variant variable
constexpr DISPID kSetObjectReference = 9;     // string name, variant value

}  // namespace toollauncher
