#pragma once
// The display engine's protocol as far as the program reaches past its wrappers: the native interfaces
// that carry a value text's number format and their entries. The data-binding interface has the
// presentation (entry 28); the presentation has the collection of its parts (entry 13: count 8, item 7);
// each part tells its kind (entry 7), and the number part's format interface takes the format text
// (entry 7). The engine (its substitute) implements them; the program calls them through dispatch.

#include "platform/com/ComTypes.h"

namespace dvengine {

constexpr DISPID kRelatedObject = 52;  // a graphic object's related object
constexpr DISPID kPresentationEntry = 28;
constexpr DISPID kPartsEntry = 13;
constexpr DISPID kCountEntry = 8;
constexpr DISPID kItemEntry = 7;
constexpr DISPID kKindEntry = 7;
constexpr DISPID kSetFormatEntry = 7;

}  // namespace dvengine

// The symbol interface of a graphic object and the native collections of object types and data bindings:
// the object's own native attribute collection (entry 31 of the object), the symbol's definition (entry 12)
// with its attribute collection (entry 22), the data-bound items (entry 17), each with its name holder
// (entry 7, name entry 8) and data object (entry 9); a data object's value list (entry 7, item text entry
// 9); native collections count with entry 8 and give items with entry 7; a native attribute's value text is
// entry 10.
namespace dvengine {

constexpr DISPID kObjectNativeAttributes = 31;
constexpr DISPID kSymbolDefinition = 12;
constexpr DISPID kSymbolAttributes = 22;
constexpr DISPID kSymbolBoundItems = 17;
constexpr DISPID kBoundItemNameHolder = 7;
constexpr DISPID kBoundItemName = 8;
constexpr DISPID kBoundItemData = 9;
constexpr DISPID kNativeValueList = 7;
constexpr DISPID kNativeValueItemText = 9;
constexpr DISPID kNativeCount = 8;
constexpr DISPID kNativeItem = 7;
constexpr DISPID kNativeAttributeValue = 10;

}  // namespace dvengine
