/*
 * Exposes one attribute of the document through a shared pointer: both properties work on the
 * attribute itself, so a put value shows in later reads through other wrappers of it.
 */
#include "substitutes/display/DisplayAttributeObject.h"

CDisplayAttributeObject::CDisplayAttributeObject(CDisplayDocument::AttributePtr attribute)
    : m_attribute(std::move(attribute)) {
  AddProperty(1, u"Name", [this](CDispArgs&, COleVariant& r) { r = COleVariant(CString(m_attribute->name)); }, nullptr);
  AddProperty(
      3, u"Value", [this](CDispArgs&, COleVariant& r) { r = COleVariant(CString(m_attribute->value)); },
      [this](CDispArgs&, const COleVariant& v) { m_attribute->value = v.ToString().qstr(); });
}
