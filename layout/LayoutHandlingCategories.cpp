// The categories of the bar's Tools collection follow the bands: a tool's category is the name of the band
// it sits in, so that the customize dialog lists every tool under its band.

#include "layout/LayoutHandling.h"

#include "commandbar/BarCollection.h"
#include "controls/ActBarBand.h"
#include "controls/ActBarTool.h"
#include "platform/trace/Trace.h"
#include "protocol/BarIds.h"

#include <set>
#include <utility>
#include <vector>

namespace {

using barctl::kRemoveAll;
using barctl::kRemoveTool;
using barctl::kInsertAt;
using barctl::kToolCategory;

// Snapshot of one tool. The counted reference keeps the tool alive while it is taken out of the
// Tools collection and others are put in; category and id are the values at the moment of the
// snapshot.
struct Entry {
  COleDispatchDriver tool;
  CString category;
  LONG id;
};

Entry Remember(LPDISPATCH tool) {
  CActBarTool driver;
  // Attached without ownership, so the caller's reference stays untouched; the AddRef below pays
  // for the reference that the entry releases.
  driver.AttachDispatch(tool, FALSE);
  tool->AddRef();
  return Entry{COleDispatchDriver(tool), driver.GetCategory(), driver.GetLongProperty19()};
}

// The tools of one band, each given the band's name as category first when rebuilding.
void CollectBandTools(CActBarBand& band, BOOL rebuild, std::vector<Entry>& out) {
  const COleDispatchDriver tools(band.GetTools());
  if (tools.IsEmpty()) return;
  const CString name = band.GetName();
  const CBarCollection list(tools);
  for (LONG i = 0, n = list.Count(); i < n; ++i) {
    COleDispatchDriver tool(list.Item(i));
    if (tool.IsEmpty()) continue;
    // Must come before the snapshot, so that the entry already carries the band's name as its
    // category.
    if (rebuild) tool.SetProperty(kToolCategory, VT_BSTR, name);
    out.push_back(Remember(tool.m_lpDispatch));
  }
}

// Goes two levels deep, a band's own tools before those of its child bands. A tool found in two
// bands gives two entries.
std::vector<Entry> CollectAllBandTools(CActiveBar3* bar, BOOL rebuild) {
  std::vector<Entry> tools;
  const COleDispatchDriver bands(bar->GetBands());
  if (bands.IsEmpty()) return tools;
  const CBarCollection list(bands);
  for (LONG i = 0, n = list.Count(); i < n; ++i) {
    CActBarBand band(list.Item(i));
    if (band.IsEmpty()) continue;
    CollectBandTools(band, rebuild, tools);
    const COleDispatchDriver children(band.GetChildBands());
    if (children.IsEmpty()) continue;
    const CBarCollection childList(children);
    for (LONG j = 0, m = childList.Count(); j < m; ++j) {
      CActBarBand child(childList.Item(j));
      if (!child.IsEmpty()) CollectBandTools(child, rebuild, tools);
    }
  }
  return tools;
}

}  // namespace

void CLayoutHandling::RefreshActbarCategories(CActiveBar3* bar, BOOL rebuild) {
  TRACE(u"CLayoutHandling::RefreshActbarCategories(...)\n");
  CActiveBar3* target = bar ? bar : GetActBarPtr();
  if (!target->GetSafeHwnd()) return;
  const COleDispatchDriver tools(target->GetTools());
  if (tools.IsEmpty()) return;
  std::vector<Entry> entries;
  if (rebuild) {
    // The bands are read only after this call, so the refill relies on them holding their tools
    // apart from this collection.
    tools.InvokeHelper(kRemoveAll, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
  } else {
    // Listed in full before anything is removed, because removing during the count would shift the
    // indexes.
    const CBarCollection list(tools);
    for (LONG i = 0, n = list.Count(); i < n; ++i) {
      const COleDispatchDriver tool(list.Item(i));
      if (!tool.IsEmpty()) entries.push_back(Remember(tool.m_lpDispatch));
    }
  }
  const std::vector<Entry> bandTools = CollectAllBandTools(target, rebuild);
  if (!rebuild) {
    // Category and id must both match. With File/5 in a band, an entry File/5 is taken out and
    // replaced by the band's tool, while Edit/5 stays.
    std::set<std::pair<CString, LONG>> inBands;
    for (const Entry& e : bandTools) inBands.emplace(e.category, e.id);
    for (const Entry& e : entries) {
      if (inBands.count({e.category, e.id}) == 0) continue;
      tools.InvokeHelper(kRemoveTool, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_DISPATCH, e.tool.m_lpDispatch);
    }
  }
  // Both modes end here; if the bands yield no tools after a rebuild, the collection stays empty.
  for (const Entry& e : bandTools)
    tools.InvokeHelper(kInsertAt, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4 VTS_DISPATCH, LONG{-1}, e.tool.m_lpDispatch);
}
