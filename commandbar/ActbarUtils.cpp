/*
 * Adds the id of each tool in the bar's Tools collection to the caller's set, keeping ids already
 * there.
 */
#include "commandbar/ActbarUtils.h"

#include "commandbar/ActBarHelper.h"
#include "commandbar/BarCollection.h"

namespace {
constexpr DISPID kToolId = 19;
}  // namespace

void CActbarUtils::GetTheToolIdsHelper(std::set<LONG>& toolIds, int /*reserved*/, int /*kind*/) {
  if (!m_owner) return;
  LPDISPATCH tools = m_owner->GetActBarPtr()->GetTools();
  if (!tools) return;
  const CBarCollection list(tools);
  for (LONG i = 0, n = list.Count(); i < n; ++i) {
    LPDISPATCH tool = list.Item(i);
    if (!tool) continue;
    LONG id = 0;
    // FALSE leaves the reference with this loop, which releases the tool itself below.
    COleDispatchDriver(tool, FALSE).InvokeHelper(kToolId, DISPATCH_PROPERTYGET, VT_I4, &id, nullptr);
    toolIds.insert(id);
    tool->Release();
  }
  tools->Release();
}
