#include "substitutes/bar/BarComboList.h"

#include "platform/com/OleDispatchException.h"
#include "substitutes/bar/BarTool.h"

CBarComboList* CBarComboList::Create(CBarTool* tool) { return new CBarComboList(tool); }

CBarComboList::CBarComboList(CBarTool* tool) : m_tool(tool) {
  m_tool->AddRef();
  AddMethod(117, u"Count", [this](CDispArgs&, COleVariant& r) {
    r = COleVariant(static_cast<short>(m_tool->ComboItems().size()));
  });
  AddMethod(0, u"Item", [this](CDispArgs& a, COleVariant& r) {
    const std::vector<CString>& items = m_tool->ComboItems();
    const LONG i = a.Long(0);
    if (i < 0 || i >= static_cast<LONG>(items.size())) throw COleDispatchException(DISP_E_BADINDEX, u"Invalid index");
    r = COleVariant(items[static_cast<size_t>(i)]);
  });
}

CBarComboList::~CBarComboList() { m_tool->Release(); }
