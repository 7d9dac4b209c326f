#pragma once
// CDisplayAttributeObject: one custom attribute: Name (DISPID 1), Value (DISPID 3, get and put). UI thread.

#include "platform/com/DispatchObject.h"
#include "substitutes/display/DisplayDocument.h"

class CDisplayAttributeObject : public CDispatchObject {
 public:
  explicit CDisplayAttributeObject(CDisplayDocument::AttributePtr attribute);

 private:
  CDisplayDocument::AttributePtr m_attribute;
};
