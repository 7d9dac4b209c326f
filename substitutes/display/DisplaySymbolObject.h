#pragma once
// CDisplaySymbolObject: the symbol interface {4949E556-FB13-11D1-B6FE-006097DBAB66} of a graphic object, the
// engine's native view of a symbol (a subdrawing from the symbol library) and of the items bound to data:
//   entry 12: the symbol's definition, whose entry 22 is the native attribute collection of the embedded
//             drawing (where the library keeps "SAObjectType" and "SARepresentation");
//   entry 17: the data-bound items (count 8, item 7 by number from 1); each item's entry 7 is its name
//             holder (entry 8 the name), entry 9 its data object, which answers the value-list interface
//             {3FA3A5B0-5238-11D2-A774-006008BD7C78} for a variable with a value list: entry 7 the list
//             (count 8, item 7 by number, item entry 9 the text).
// A subdrawing's bound items are its mappings, named after the embedded drawing's variable; a value
// object's one bound item is its variable, under the variable's name. Native attribute collections answer
// item 7 by name (an empty result for a missing name), the item's entry 10 the value text.
// UI thread only.

#include "platform/com/DispatchObject.h"
#include "substitutes/display/DisplayDocument.h"

class CDisplaySymbolObject : public CDispatchObject {
 public:
  static IID Interface();
  static IID ValueListInterface();
  // Whether a graphic object answers the interface (subdrawings and value objects).
  static bool Answers(const CDisplayDocument::Object& object);
  // The native attribute collection over `attributes`, kept alive by `owner`.
  static IDispatch* NewNativeAttributes(std::shared_ptr<void> owner, CDisplayDocument::Attributes* attributes);

  explicit CDisplaySymbolObject(CDisplayDocument::ObjectPtr object);

 private:
  CDisplayDocument::ObjectPtr m_object;
};
