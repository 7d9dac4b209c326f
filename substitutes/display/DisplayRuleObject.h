#pragma once
// CDisplayRuleObject: one rule of a display object; its trigger, condition and action are parts 1, 2 and
// 3 (DISPIDs 1 to 3). UI thread only.

#include "platform/com/DispatchObject.h"
#include "substitutes/display/DisplayDocument.h"

class CDisplayRuleObject : public CDispatchObject {
 public:
  explicit CDisplayRuleObject(CDisplayDocument::RulePtr rule);

 private:
  CDisplayDocument::RulePtr m_rule;
};
