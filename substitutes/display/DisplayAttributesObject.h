#pragma once
// CDisplayAttributesObject: the custom attributes of an object or a view: Item (DISPID 0, by number or
// exact name; an unknown name gives no object), Count (1), Add (2: name, value; replaces the value of an
// attribute that exists) and Exists (4). UI thread only.

#include "substitutes/display/DisplayCollection.h"
#include "substitutes/display/DisplayDocument.h"

class CDisplayAttributesObject : public CDisplayCollection {
 public:
  // `owner` keeps the attribute list alive (the object or document holding `attributes`).
  CDisplayAttributesObject(std::shared_ptr<void> owner, CDisplayDocument::Attributes* attributes);

 private:
  std::shared_ptr<void> m_owner;
  CDisplayDocument::Attributes* m_attributes;
};
