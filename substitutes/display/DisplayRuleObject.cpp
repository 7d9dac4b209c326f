/*
 * Presents a rule's three parts as read-only properties. The kinds are read once in the
 * constructor, so later changes to the rule do not show, and each read makes a new part object.
 */
#include "substitutes/display/DisplayRuleObject.h"

#include "substitutes/display/DisplayRulePartObject.h"

CDisplayRuleObject::CDisplayRuleObject(CDisplayDocument::RulePtr rule) : m_rule(std::move(rule)) {
  const long kinds[3] = {m_rule->trigger, m_rule->condition, m_rule->action};
  const char16_t* names[3] = {u"Trigger", u"Condition", u"Action"};
  for (int part = 1; part <= 3; ++part) {
    const long kind = kinds[part - 1];
    AddProperty(part, names[part - 1], [part, kind](CDispArgs&, COleVariant& r) {
      r = COleVariant::FromDispatch(new CDisplayRulePartObject(part, kind), false);
    }, nullptr);
  }
}
