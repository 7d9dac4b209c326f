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

// The display engine's colour selector: a control that shows the palette as a grid. Property 1 is the
// current colour (a colour object), property 2 the colour table file it shows (empty: the built-in
// palette); event 1 passes the colour object of a clicked cell. The palette's 256 indexes fall into basic
// colours (0 to 15 and 120 to 255, fixed) and logical colours (16 to 119, set by the colour table): the
// selector, the engine and the dialogs that name the kinds of colour use these bounds.
namespace dvengine {

constexpr const char16_t* kColorSelectorClsid = u"{C83F8A1B-C813-11D1-A49C-0060089BD5A0}";
constexpr const char16_t* kColorSelectorEventsIid = u"{C83F8A1C-C813-11D1-A49C-0060089BD5A0}";
constexpr DISPID kColorSelectorColor = 1;
constexpr DISPID kColorSelectorClutFile = 2;
constexpr DISPID kColorSelectorClicked = 1;
constexpr int kPaletteSize = 256;
constexpr int kBasicColorsLast = 15;
constexpr int kLogicalColorsFirst = 16;
constexpr int kLogicalColorsLast = 119;
constexpr int kUpperBasicColorsFirst = 120;
constexpr int kPaletteLast = 255;

}  // namespace dvengine
