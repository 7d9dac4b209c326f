/*
 * Presents the items of a combo-box tool as a dispatch object without copying them: both members
 * read the tool's list on each call, and the reference taken in the constructor keeps the tool
 * alive until this object goes.
 */
#include "substitutes/bar/BarComboList.h"

#include "platform/com/OleDispatchException.h"
#include "substitutes/bar/BarTool.h"

CBarComboList* CBarComboList::Create(CBarTool* tool) { return new CBarComboList(tool); }

const CDispatchClass<CBarComboList>& CBarComboList::Members() {
  static const CDispatchClass<CBarComboList> table = [] {
    CDispatchClass<CBarComboList> t;
    t.AddMethod(117, u"Count", [](CBarComboList& self, CDispArgs&, COleVariant& r) {
      r = COleVariant(static_cast<short>(self.m_tool->ComboItems().size()));
    });
    t.AddMethod(0, u"Item", [](CBarComboList& self, CDispArgs& a, COleVariant& r) {
      const std::vector<CString>& items = self.m_tool->ComboItems();
      const LONG i = a.Long(0);
      // Tested while still signed, since -1 would become a huge index in the cast below.
      if (i < 0 || i >= static_cast<LONG>(items.size())) throw COleDispatchException(DISP_E_BADINDEX, u"Invalid index");
      r = COleVariant(items[static_cast<size_t>(i)]);
    });
    return t;
  }();
  return table;
}

CBarComboList::CBarComboList(CBarTool* tool) : m_tool(tool) {
  m_tool->AddRef();
  ShareMembers(Members());
}

CBarComboList::~CBarComboList() { m_tool->Release(); }
