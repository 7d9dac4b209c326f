/*
 * Presents an attribute list as a numbered and named collection, making a new wrapper for an item
 * at each request; wrappers of the same attribute share its value.
 */
#include "substitutes/display/DisplayAttributesObject.h"

#include "platform/com/OleException.h"
#include "substitutes/display/DisplayAttributeObject.h"

CDisplayAttributesObject::CDisplayAttributesObject(std::shared_ptr<void> owner, CDisplayDocument::Attributes* attributes)
    : CDisplayCollection([attributes] { return static_cast<long>(attributes->items.size()); },
                         [attributes](long i) -> IDispatch* {
                           // Item has already checked the number against 1 to Count, so number 1
                           // reads items[0] and the subtraction cannot go below zero.
                           return new CDisplayAttributeObject(attributes->items[static_cast<size_t>(i - 1)]);
                         },
                         [attributes](const QString& name) -> IDispatch* {
                           auto a = attributes->Find(name);
                           return a ? new CDisplayAttributeObject(a) : nullptr;
                         }),
      m_owner(std::move(owner)),
      m_attributes(attributes) {
  AddMethod(2, u"Add", [this](CDispArgs& a, COleVariant& r) {
    const QString name = a.String(0).qstr();
    // Thrown before Set is reached, so a refused name leaves the list as it was.
    if (name.isEmpty()) throw COleException(E_INVALIDARG);
    r = COleVariant::FromDispatch(new CDisplayAttributeObject(m_attributes->Set(name, a.String(1).qstr())), false);
  });
  // Tests the name with the same Find as Item, so a true answer means that Item by that name gives
  // an object.
  AddMethod(4, u"Exists", [this](CDispArgs& a, COleVariant& r) {
    r = COleVariant(static_cast<short>(m_attributes->Find(a.String(0).qstr()) ? VARIANT_TRUE : VARIANT_FALSE), VT_BOOL);
  });
}
