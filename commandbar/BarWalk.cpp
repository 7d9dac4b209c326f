/*
 * Runs the walks through two index loops, one for bands and one for tools, which hand each object
 * to the visitor and stop at its first true.
 */
#include "commandbar/BarWalk.h"

#include "commandbar/BarCollection.h"
#include "controls/ActiveBar3.h"

namespace barwalk {

namespace {

bool EachBand(LPDISPATCH collection, const BandVisit& visit) {
  if (!collection) return false;
  const CBarCollection list(collection);
  // The count is taken once, so a visitor that removes an item should stop the walk, or the last
  // indexes run past the end and Item throws.
  for (LONG i = 0, n = list.Count(); i < n; ++i) {
    CActBarBand band(list.Item(i));
    if (band.IsEmpty()) continue;
    if (visit(band)) return true;
  }
  return false;
}

}  // namespace

bool Bands(CActiveBar3* bar, const BandVisit& visit) {
  if (!bar || !bar->GetSafeHwnd()) return false;
  // Holds the new reference from GetBands until the walk is over.
  const COleDispatchDriver bands(bar->GetBands());
  return EachBand(bands, visit);
}

bool ChildBands(CActBarBand& band, const BandVisit& visit) {
  const COleDispatchDriver children(band.GetChildBands());
  return EachBand(children, visit);
}

bool Tools(LPDISPATCH collection, const ToolVisit& visit) {
  if (!collection) return false;
  const CBarCollection list(collection);
  for (LONG i = 0, n = list.Count(); i < n; ++i) {
    CActBarTool tool(list.Item(i));
    if (tool.IsEmpty()) continue;
    if (visit(tool, i)) return true;
  }
  return false;
}

bool BandTools(CActBarBand& band, const ToolVisit& visit) {
  const COleDispatchDriver tools(band.GetTools());
  return Tools(tools, visit);
}

}  // namespace barwalk
