/*
 * Searches the bar through a few shared walks: WalkBands goes over bands and their child bands,
 * WalkCollection over the tools of one collection, and WalkBandTools joins the two. A finder
 * passes in a lambda that returns true to stop the walk and leaves its result in a captured
 * variable. The walk owns the item being visited and releases it after the visit, so a match is
 * AddRef'd before the lambda returns. Lookups by key and by id range skip the walks and ask the
 * bar directly, turning a dispatch exception into null.
 */
#include "commandbar/BandToolFinder.h"

#include "commandbar/BarCollection.h"
#include "controls/ActBarBand.h"
#include "controls/ActBarTool.h"
#include "controls/ActiveBar3.h"
#include "platform/com/OleException.h"
#include "protocol/BarIds.h"

#include <algorithm>
#include <functional>

namespace {

// A band or tool visited by a walk: borrowed, valid for the length of the visit.
using BandVisit = std::function<bool(LPDISPATCH band, int bandIndex, int childIndex)>;
using ToolVisit = std::function<bool(LPDISPATCH tool, LPDISPATCH band, int childIndex)>;

// A filter outside 0 to 4 is answered without reading the band's type: -1 lets every band through,
// while 1 keeps only bands whose type is 1.
bool PassesFilter(CActBarBand& band, LONG bandType) {
  if (bandType < 0 || bandType > 4) return true;
  return band.GetBandType() == bandType;
}

// Adds the reference that a finder's caller will release. The walk drops its own reference when
// the visit ends, so handing out the bare pointer would make the caller release one it never
// received.
LPDISPATCH AddRefed(LPDISPATCH object) {
  if (object) object->AddRef();
  return object;
}

// Visits the bands of a collection of child bands; true when the visitor stopped the walk.
bool WalkChildBands(CActBarBand& band, int bandIndex, LONG bandType, const BandVisit& visit) {
  // The driver releases the collection on every way out, also when a dispatch exception passes
  // through. A null collection counts as a band without children.
  const COleDispatchDriver children(band.GetChildBands());
  if (children.IsEmpty()) return false;
  const CBarCollection list(children);
  for (LONG j = 0, n = list.Count(); j < n; ++j) {
    CActBarBand child(list.Item(j));
    // Skipped children still advance j, so the visitor gets the place in the whole collection:
    // with filter 1 and child types 0 and 1, the second child is reported as 1, not 0.
    if (child.IsEmpty() || !PassesFilter(child, bandType)) continue;
    if (visit(child, bandIndex, static_cast<int>(j))) return true;
  }
  return false;
}

// Visits the bar's bands in walk order (childIndex -1 for a top-level band); true when stopped.
bool WalkBands(CActiveBar3* bar, LONG bandType, const BandVisit& visit) {
  if (!bar) return false;
  const COleDispatchDriver bands(bar->GetBands());
  if (bands.IsEmpty()) return false;
  const CBarCollection list(bands);
  // The count is read once before the loop, so a visitor must not add or remove bands during the
  // walk.
  for (LONG i = 0, n = list.Count(); i < n; ++i) {
    CActBarBand band(list.Item(i));
    if (band.IsEmpty() || !PassesFilter(band, bandType)) continue;
    if (visit(band, static_cast<int>(i), -1)) return true;
    // The parent driver is still in scope here, so the parent band stays referenced while its
    // children are visited. FindParentBand depends on that.
    if (WalkChildBands(band, static_cast<int>(i), bandType, visit)) return true;
  }
  return false;
}

// Visits the tools of one collection in order; true when stopped.
bool WalkCollection(LPDISPATCH collection, const std::function<bool(LPDISPATCH tool)>& visit) {
  // Takes over the caller's reference to the collection, which is why the result of GetTools can
  // be passed straight in. A borrowed pointer passed here would be released once too often.
  const COleDispatchDriver tools(collection);
  if (tools.IsEmpty()) return false;
  const CBarCollection list(tools);
  for (LONG i = 0, n = list.Count(); i < n; ++i) {
    const COleDispatchDriver tool(list.Item(i));
    if (tool.IsEmpty()) continue;
    if (visit(tool)) return true;
  }
  return false;
}

// Visits every tool instance of the bands in walk order; true when stopped.
bool WalkBandTools(CActiveBar3* bar, LONG bandType, const ToolVisit& visit) {
  return WalkBands(bar, bandType, [&](LPDISPATCH band, int, int childIndex) {
    CActBarBand driver;
    // FALSE attaches without ownership: the reference belongs to WalkBands, and releasing it here
    // too would drop it twice.
    driver.AttachDispatch(band, FALSE);
    // Returning the inner result carries a stop outward: a visitor that accepts a tool ends the
    // walk over the bands as well.
    return WalkCollection(driver.GetTools(), [&](LPDISPATCH tool) { return visit(tool, band, childIndex); });
  });
}

LONG ToolId(LPDISPATCH tool) {
  CActBarTool driver;
  driver.AttachDispatch(tool, FALSE);
  return driver.GetLongProperty19();
}

CString ToolName(LPDISPATCH tool) {
  CActBarTool driver;
  driver.AttachDispatch(tool, FALSE);
  return driver.GetName();
}

CString BandName(LPDISPATCH band) {
  CActBarBand driver;
  driver.AttachDispatch(band, FALSE);
  return driver.GetName();
}

// Item of a collection by key; null when the bar has no such item or fails to look.
LPDISPATCH ItemOrNull(LPDISPATCH collection, const CString& key) {
  // Owns the collection's reference from here on, so it is released whether Find returns or
  // throws.
  const COleDispatchDriver holder(collection);
  if (holder.IsEmpty()) return nullptr;
  try {
    return CBarCollection(collection).Find(key);
  } catch (const COleException&) {
    return nullptr;
  }
}

}  // namespace

CBandToolFinder::~CBandToolFinder() = default;

LPDISPATCH CBandToolFinder::GetBand(const CString& name, CActiveBar3* bar) {
  CActiveBar3* target = BarOrDefault(bar);
  if (!target) return nullptr;
  // This catch covers GetBands itself, which runs before ItemOrNull is entered; a failing lookup
  // is already handled inside ItemOrNull.
  try {
    return ItemOrNull(target->GetBands(), name);
  } catch (const COleException&) {
    return nullptr;
  }
}

LPDISPATCH CBandToolFinder::GetTool(const CString& name, CActiveBar3* bar) {
  CActiveBar3* target = BarOrDefault(bar);
  if (!target) return nullptr;
  try {
    return ItemOrNull(target->GetTools(), name);
  } catch (const COleException&) {
    return nullptr;
  }
}

LPDISPATCH CBandToolFinder::GetToolById(LONG toolId, CActiveBar3* bar) {
  // The id becomes a text key, so 1201 asks for the item "1201". FindToolById instead compares the
  // id property of each tool.
  return GetTool(CString(QString::number(static_cast<int>(toolId))), bar);
}

LPDISPATCH CBandToolFinder::FindBandEx(const CString& name, int& bandIndex, int& childIndex, LONG bandType,
                                       CActiveBar3* bar) {
  bandIndex = -1;
  childIndex = -1;
  LPDISPATCH found = nullptr;
  WalkBands(BarOrDefault(bar), bandType, [&](LPDISPATCH band, int top, int child) {
    if (BandName(band) != name) return false;
    found = AddRefed(band);
    // Only one index is set. A match on the third child of the second band gives bandIndex -1 and
    // childIndex 2, so the indexes alone don't tell which parent it has.
    if (child < 0)
      bandIndex = top;
    else
      childIndex = child;
    return true;
  });
  return found;
}

LPDISPATCH CBandToolFinder::FindBand(const CString& name, CActiveBar3* bar) {
  int bandIndex = -1;
  int childIndex = -1;
  return FindBandEx(name, bandIndex, childIndex, -1, bar);
}

LPDISPATCH CBandToolFinder::FindParentBand(const CString& name, CActiveBar3* bar) {
  LPDISPATCH found = nullptr;
  LPDISPATCH parent = nullptr;
  WalkBands(BarOrDefault(bar), -1, [&](LPDISPATCH band, int, int child) {
    if (child < 0) {
      // Borrowed, without a reference: it is used only while this parent's children are being
      // visited, and is replaced at the next top-level band.
      parent = band;
      return false;
    }
    if (BandName(band) != name) return false;
    found = AddRefed(parent);
    return true;
  });
  return found;
}

CString CBandToolFinder::GetBandCaption(const CString& name, BOOL searchChildBands, CActiveBar3* bar) {
  // Both lookups return a new reference, which the local driver takes over and releases after the
  // caption has been read.
  CActBarBand band(searchChildBands ? FindBand(name, bar) : GetBand(name, bar));
  return band.IsEmpty() ? CString() : band.GetCaptionProperty();
}

LPDISPATCH CBandToolFinder::FindToolById(LONG toolId, CActiveBar3* bar) {
  CActiveBar3* target = BarOrDefault(bar);
  if (!target) return nullptr;
  LPDISPATCH found = nullptr;
  WalkCollection(target->GetTools(), [&](LPDISPATCH tool) {
    if (ToolId(tool) != toolId) return false;
    found = AddRefed(tool);
    return true;
  });
  return found;
}

LPDISPATCH CBandToolFinder::FindBandToolById(LONG toolId, LONG bandType, CActiveBar3* bar) {
  LPDISPATCH found = nullptr;
  WalkBandTools(BarOrDefault(bar), bandType, [&](LPDISPATCH tool, LPDISPATCH, int) {
    if (ToolId(tool) != toolId) return false;
    found = AddRefed(tool);
    return true;
  });
  return found;
}

LPDISPATCH CBandToolFinder::FindToolInBand(const CString& bandName, const CString& toolName, CActiveBar3* bar) {
  CActBarBand band(FindBand(bandName, bar));
  if (band.IsEmpty()) return nullptr;
  LPDISPATCH found = nullptr;
  WalkCollection(band.GetTools(), [&](LPDISPATCH tool) {
    if (ToolName(tool) != toolName) return false;
    found = AddRefed(tool);
    return true;
  });
  return found;
}

LPDISPATCH CBandToolFinder::FindToolInBands(const CString& bandName, const CString& toolName, CActiveBar3* bar) {
  LPDISPATCH found = nullptr;
  bool inNamedBand = false;
  WalkBands(BarOrDefault(bar), -1, [&](LPDISPATCH band, int, int child) {
    // Decided at each top-level band and kept for the child bands that follow it, so a child
    // band's own name is not compared. Asking for "Main" searches every child of Main, whatever it
    // is called, but not a child band named "Main" under another parent.
    if (child < 0) inNamedBand = bandName.IsEmpty() || BandName(band) == bandName;
    if (!inNamedBand) return false;
    CActBarBand driver;
    driver.AttachDispatch(band, FALSE);
    return WalkCollection(driver.GetTools(), [&](LPDISPATCH tool) {
      if (ToolName(tool) != toolName) return false;
      found = AddRefed(tool);
      return true;
    });
  });
  return found;
}

LPDISPATCH CBandToolFinder::FindToolBySubBand(const CString& toolName, CString& bandNameOut, LONG bandType,
                                              const CString& subBandName, CActiveBar3* bar) {
  LPDISPATCH found = nullptr;
  WalkBandTools(BarOrDefault(bar), bandType, [&](LPDISPATCH tool, LPDISPATCH band, int) {
    CActBarTool driver;
    driver.AttachDispatch(tool, FALSE);
    if (!subBandName.IsEmpty() && driver.GetSubBand() != subBandName) return false;
    if (!toolName.IsEmpty() && driver.GetName() != toolName) return false;
    // Written only on a match; when no tool fits, the caller's string keeps its old value.
    bandNameOut = BandName(band);
    found = AddRefed(tool);
    return true;
  });
  return found;
}

std::map<CString, LPDISPATCH> CBandToolFinder::FirstToolOfEachName(CActiveBar3* bar) {
  std::map<CString, LPDISPATCH> first;
  WalkBandTools(BarOrDefault(bar), -1, [&](LPDISPATCH tool, LPDISPATCH, int) {
    CActBarTool driver;
    driver.AttachDispatch(tool, FALSE);
    // A new map entry starts as null, so only the first tool of a name is stored and AddRef'd.
    // Later tools of that name leave the slot alone, which keeps it at one reference per entry for
    // the caller to release.
    LPDISPATCH& slot = first[driver.GetName()];
    if (!slot) slot = AddRefed(tool);
    return false;
  });
  return first;
}

LPDISPATCH CBandToolFinder::FindBandOfTool(LPDISPATCH tool, int& inChildBand, CActiveBar3* bar) {
  LPDISPATCH found = nullptr;
  if (!tool) return nullptr;
  WalkBandTools(BarOrDefault(bar), -1, [&](LPDISPATCH candidate, LPDISPATCH band, int child) {
    if (candidate != tool) return false;
    // Set only when the band is found; after a null result the caller's variable still holds what
    // it held before.
    inChildBand = child < 0 ? 0 : 1;
    found = AddRefed(band);
    return true;
  });
  return found;
}

LPDISPATCH CBandToolFinder::FindBandHoldingToolIds(LONG firstId, LONG lastId, CActiveBar3* bar) {
  CActiveBar3* target = BarOrDefault(bar);
  if (!target) return nullptr;
  // The try spans both GetTools and the call, so a caller can't tell a failed dispatch call from a
  // range that no band holds.
  try {
    const COleDispatchDriver tools(target->GetTools());
    if (tools.IsEmpty()) return nullptr;
    LPDISPATCH band = nullptr;
    tools.InvokeHelper(barctl::kBandHoldingToolIds, DISPATCH_METHOD, VT_DISPATCH, &band, VTS_I4 VTS_I4, firstId,
                       lastId);
    return band;
  } catch (const COleException&) {
    return nullptr;
  }
}

LPDISPATCH CBandToolFinder::FindEqualToolInBands(LPDISPATCH tool, CActiveBar3* bar) {
  LPDISPATCH found = nullptr;
  if (!tool) return nullptr;
  WalkBandTools(BarOrDefault(bar), -1, [&](LPDISPATCH candidate, LPDISPATCH, int) {
    // A full comparison reads up to 24 properties per candidate, two for each of the twelve. If
    // `tool` itself sits in a band, it can be the match returned.
    if (!AreToolsEqual(tool, candidate, FALSE)) return false;
    found = AddRefed(candidate);
    return true;
  });
  return found;
}

LPDISPATCH CBandToolFinder::FindEqualToolInBar(LPDISPATCH tool, BOOL idsOnly, CActiveBar3* bar) {
  CActiveBar3* target = BarOrDefault(bar);
  if (!target || !tool) return nullptr;
  LPDISPATCH found = nullptr;
  WalkCollection(target->GetTools(), [&](LPDISPATCH candidate) {
    if (!AreToolsEqual(tool, candidate, idsOnly)) return false;
    found = AddRefed(candidate);
    return true;
  });
  return found;
}

LPDISPATCH CBandToolFinder::GetToolByRunningIndex(LONG runningIndex, CActiveBar3* bar) {
  LPDISPATCH found = nullptr;
  if (runningIndex < 0) return nullptr;
  LONG count = 0;
  WalkBandTools(BarOrDefault(bar), -1, [&](LPDISPATCH tool, LPDISPATCH, int) {
    // The comparison uses the count before the increment, so index 0 stops at the first instance.
    // A tool placed in two bands is counted twice.
    if (count++ != runningIndex) return false;
    found = AddRefed(tool);
    return true;
  });
  return found;
}

BOOL CBandToolFinder::GetToolRunningIndex(LPDISPATCH tool, LONG& runningIndex, CActiveBar3* bar) {
  runningIndex = 0;
  const bool found = WalkBandTools(BarOrDefault(bar), -1, [&](LPDISPATCH candidate, LPDISPATCH, int) {
    // A null tool matches nothing, so the walk runs to the end and the index becomes the total:
    // bands with 3 and 2 tools give 5 and FALSE.
    if (tool && candidate == tool) return true;
    ++runningIndex;
    return false;
  });
  return found ? TRUE : FALSE;
}

std::vector<CString> CBandToolFinder::GetSubBandNames(const CString& bandName, CActiveBar3* bar) {
  std::vector<CString> names;
  std::vector<CString> followed;
  CollectSubBandNames(bandName, bar, names, followed);
  return names;
}

void CBandToolFinder::CollectSubBandNames(const CString& bandName, CActiveBar3* bar, std::vector<CString>& names,
                                          std::vector<CString>& followed) {
  CActBarBand band(FindBand(bandName, bar));
  if (band.IsEmpty()) return;
  // Recorded before the tools are read, so that a popup leading back to this band finds it already
  // followed and the recursion ends.
  followed.push_back(bandName);
  WalkCollection(band.GetTools(), [&](LPDISPATCH tool) {
    CActBarTool driver;
    driver.AttachDispatch(tool, FALSE);
    const CString sub = driver.GetSubBand();
    if (sub.IsEmpty()) return false;
    // Looked up only to check that the band exists; a sub-band name without a band is neither
    // listed nor followed.
    const COleDispatchDriver subBand(FindBand(sub, bar));
    if (subBand.IsEmpty()) return false;
    // Added before the check for followed bands, which is what produces repeats. If A opens B and
    // B opens A, starting from A gives B, A: the start band is listed too, but not entered again.
    names.push_back(sub);
    if (std::find(followed.begin(), followed.end(), sub) == followed.end())
      CollectSubBandNames(sub, bar, names, followed);
    return false;
  });
}

std::vector<LPDISPATCH> CBandToolFinder::GetToolbarBandsWithFlag40(CActiveBar3* bar) {
  std::vector<LPDISPATCH> bands;
  CActiveBar3* target = BarOrDefault(bar);
  if (!target) return bands;
  const COleDispatchDriver collection(target->GetBands());
  if (collection.IsEmpty()) return bands;
  const CBarCollection list(collection);
  for (LONG i = 0, n = list.Count(); i < n; ++i) {
    CActBarBand band(list.Item(i));
    if (band.IsEmpty()) continue;
    const LONG type = band.GetBandType();
    // Only the one bit counts, whatever else is set: flags 0x41 pass, 0x3F do not.
    if ((type == 0 || type == 1) && (band.GetLongProperty1() & 0x40) != 0) bands.push_back(band.m_lpDispatch);
  }
  return bands;
}

std::map<LONG, CString> CBandToolFinder::GetToolIdTextMap(CActiveBar3* bar, int scope, LONG lowExcluded,
                                                         LONG highExcluded) {
  std::map<LONG, CString> texts;
  CActiveBar3* target = BarOrDefault(bar);
  if (!target) return texts;
  auto add = [&](LPDISPATCH tool) {
    CActBarTool driver;
    driver.AttachDispatch(tool, FALSE);
    const LONG id = driver.GetLongProperty19();
    // The lookup comes first so that the text of a repeated id is neither fetched nor allowed to
    // replace the earlier one.
    if (texts.find(id) == texts.end()) texts[id] = driver.GetText();
  };
  const bool excluding = lowExcluded != -1 && highExcluded != -1;
  if (scope == 101 || scope == 102) {
    WalkBands(target, -1, [&](LPDISPATCH band, int, int child) {
      CActBarBand driver;
      driver.AttachDispatch(band, FALSE);
      WalkCollection(driver.GetTools(), [&](LPDISPATCH tool) {
        if (child < 0 && excluding) {
          const LONG id = ToolId(tool);
          // True ends only this band's tool list; the outer lambda still returns false, so its
          // child bands and the next bands are read. With 100 to 200 excluded, a top-level band
          // with ids 5, 150, 7 adds just 5, and 7 appears only if it is met elsewhere.
          if (id >= lowExcluded && id <= highExcluded) return true;
        }
        add(tool);
        return false;
      });
      return false;
    });
  }
  // Runs after the bands, so with scope 102 a text found in a band wins over the collection's text
  // for the same id. It also ignores the excluded range, so an id held back above can still enter
  // here.
  if (scope == 100 || scope == 102) {
    WalkCollection(target->GetTools(), [&](LPDISPATCH tool) {
      add(tool);
      return false;
    });
  }
  return texts;
}

BOOL CBandToolFinder::AreToolsEqual(LPDISPATCH tool, LPDISPATCH other, BOOL idsOnly) {
  CActBarTool a;
  CActBarTool b;
  a.AttachDispatch(tool, FALSE);
  b.AttachDispatch(other, FALSE);
  if (idsOnly) return a.GetLongProperty19() == b.GetLongProperty19();
  // Each comparison is wrapped in a function so that its two properties are read only when its
  // turn comes; the loop below stops at the first difference.
  const std::function<bool()> same[] = {
      [&] { return a.GetCaptionProperty() == b.GetCaptionProperty(); },
      [&] { return a.GetCategory() == b.GetCategory(); },
      [&] { return a.GetSubBand() == b.GetSubBand(); },
      [&] { return a.GetControlType() == b.GetControlType(); },
      [&] { return a.GetLongProperty19() == b.GetLongProperty19(); },
      [&] { return a.GetLongProperty27() == b.GetLongProperty27(); },
      [&] { return (a.GetVisible() != 0) == (b.GetVisible() != 0); },
      [&] { return (a.GetChecked() != 0) == (b.GetChecked() != 0); },
      [&] { return a.GetToolTipText() == b.GetToolTipText(); },
      [&] { return a.GetName() == b.GetName(); },
      [&] { return (a.GetEnabled() != 0) == (b.GetEnabled() != 0); },
      [&] { return a.GetText() == b.GetText(); },
  };
  for (const auto& equal : same) {
    if (!equal()) return FALSE;
  }
  return TRUE;
}
