#pragma once
// Walks over the bands of a bar, the child bands of a band and the tools of a collection, in collection
// order, for the bar utilities. Each visitor gets a borrowed driver, valid for the visit, and returns true
// to stop the walk; the walk returns whether it was stopped. Null bars and collections are empty walks;
// items the bar gives no object for are skipped. User-interface thread only.

#include "controls/ActBarBand.h"
#include "controls/ActBarTool.h"

#include <functional>

class CActiveBar3;

namespace barwalk {

using BandVisit = std::function<bool(CActBarBand& band)>;
using ToolVisit = std::function<bool(CActBarTool& tool, LONG index)>;

bool Bands(CActiveBar3* bar, const BandVisit& visit);
bool ChildBands(CActBarBand& band, const BandVisit& visit);
// The tools of a collection (borrowed), with each tool's position in it.
bool Tools(LPDISPATCH collection, const ToolVisit& visit);
// The tools of a band.
bool BandTools(CActBarBand& band, const ToolVisit& visit);

}  // namespace barwalk
