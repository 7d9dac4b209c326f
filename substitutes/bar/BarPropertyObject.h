#pragma once
// CBarPropertyObject: the shared part of a band and a tool of the bar control substitute: a table of
// stored properties with their types, each starting empty of its type, and values put converted to the
// property's type. UI thread only.

#include "platform/com/DispatchObject.h"

#include <initializer_list>
#include <vector>

class CBarPropertyObject : public CDispatchObject {
 public:
  struct Property {
    DISPID id;
    VARTYPE vt;
    const char16_t* name;
  };

  COleVariant Get(DISPID id) const { return GetStored(id); }
  // Stores `value`, converted to the property's type unless the property keeps any type (VT_EMPTY).
  void Set(DISPID id, const COleVariant& value);

 protected:
  // `properties` outlives the object (a static table of the derived class).
  explicit CBarPropertyObject(const std::vector<Property>& properties) : m_properties(properties) {}
  ~CBarPropertyObject() override = default;

  // Adds every property of the table as a stored property; the boolean ones named in `trueAtStart` start
  // TRUE, every other one starts as zero, FALSE, an empty text or empty.
  void AddStoredProperties(std::initializer_list<DISPID> trueAtStart);

 private:
  const std::vector<Property>& m_properties;
};
