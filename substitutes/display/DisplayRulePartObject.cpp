/*
 * Answers a fixed kind and the interface id that tells a trigger, condition or action apart.
 * PartInterface gives any number other than 1 and 2 the action's id.
 */
#include "substitutes/display/DisplayRulePartObject.h"

IID CDisplayRulePartObject::PartInterface(int part) {
  switch (part) {
    case 1: return platform::com::GuidFromText(u"{5DE0DB22-5A2D-11D2-9C90-006008BD77A6}");
    case 2: return platform::com::GuidFromText(u"{5DE0DB25-5A2D-11D2-9C90-006008BD77A6}");
    default: return platform::com::GuidFromText(u"{5DE0DB28-5A2D-11D2-9C90-006008BD77A6}");
  }
}

CDisplayRulePartObject::CDisplayRulePartObject(int part, long kind) {
  AddInterface(PartInterface(part));
  AddProperty(1, u"Kind", [kind](CDispArgs&, COleVariant& r) { r = COleVariant(kind); }, nullptr);
}
