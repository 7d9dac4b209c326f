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
