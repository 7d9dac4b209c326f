#pragma once
// CBarComboList: the item list of a combo-box tool as its own object (tool property 102): Count (117, a
// short) and Item (0, the text at a position from 0; a dispatch exception outside the list). It holds a
// reference to its tool and always shows the tool's current items. UI thread only.

#include "platform/com/DispatchObject.h"

class CBarTool;

class CBarComboList : public CDispatchObject {
 public:
  // A new list of `tool` with one reference.
  static CBarComboList* Create(CBarTool* tool);
  const CBarTool* Tool() const { return m_tool; }

 protected:
  explicit CBarComboList(CBarTool* tool);
  ~CBarComboList() override;

 private:
  static const CDispatchClass<CBarComboList>& Members();
  CBarTool* m_tool;
};
