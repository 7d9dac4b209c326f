// Band bookkeeping: band-name snapshots, user-created bands and tools, removing tool ranges, tool
// categories and the bar's tool ids with their login-time cache.

#include "layout/ActbarUtils.h"

#include "commandbar/BarCollection.h"
#include "commandbar/BarProps.h"
#include "commandbar/BarWalk.h"
#include "controls/ActiveBar3.h"
#include "layout/LayoutHandling.h"
#include "platform/trace/Trace.h"
#include "protocol/BarIds.h"

#include <algorithm>

namespace {

using barctl::kRemove;
using barctl::kInsertTool;
// A band counts as user-created when its tag value under this key equals kUserBandValue;
// GetBandCustomCreatedName makes that test.
constexpr const char16_t* kUserBandKey = u"CPX:";
constexpr const char16_t* kUserBandValue = u"Custom";
constexpr const char16_t* kUserToolPrefix = u"mCustomItem_";

// Wraps the collection without taking over its reference, so the caller still owns tools. The
// index must be current: a removal moves down the tools behind it.
void RemoveAtIndex(LPDISPATCH tools, LONG index) {
  COleDispatchDriver(tools, FALSE).InvokeHelper(kRemove, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_VARIANT,
                                                static_cast<const VARIANT&>(COleVariant(index)));
}

// The position of the first tool of the collection whose id lies in [first, last]; -1 when none.
LONG FirstInRange(LPDISPATCH tools, LONG first, LONG last) {
  LONG found = -1;
  // Returning true from the callback ends the walk at the first match; false goes on to the next
  // tool.
  barwalk::Tools(tools, [&](CActBarTool& tool, LONG index) {
    const LONG id = tool.GetLongProperty19();
    if (id < first || id > last) return false;
    found = index;
    return true;
  });
  return found;
}

}  // namespace

// --- Band-name snapshots ---

void CActbarUtils::CheckBandsInfo(std::vector<CString>& names, BOOL intoPrevious, BOOL toolbarsOnly,
                                  CActiveBar3* bar) {
  // Takes a fresh snapshot of the band names, and after a current one reports in names what is
  // new. Take the previous snapshot first: with intoPrevious set, names comes back empty and only
  // the stored list changes.
  names.clear();
  if (!m_pLayoutHandling) return;
  SettingCustInfoRecord& info = m_pLayoutHandling->m_settingCustInfo;
  (intoPrevious ? info.m_prevBandsInfo : info.m_currBandsInfo).clear();
  barwalk::Bands(BarOrMain(bar), [&](CActBarBand& band) {
    CheckBandsInfo(band, toolbarsOnly, intoPrevious);
    // Child bands are checked on their own, so a toolbar below a band that the type filter turned
    // away is still recorded.
    barwalk::ChildBands(band, [&](CActBarBand& child) {
      CheckBandsInfo(child, toolbarsOnly, intoPrevious);
      return false;
    });
    return false;
  });
  if (!intoPrevious) GetBandsInfoNewBands(names);
}

// Appends one band's name to the chosen snapshot without clearing it; the overload above clears
// the list before its walk. With toolbarsOnly, only bands of type 0 are recorded.
BOOL CActbarUtils::CheckBandsInfo(LPDISPATCH band, BOOL toolbarsOnly, BOOL intoPrevious) {
  if (!band || !m_pLayoutHandling) return FALSE;
  CActBarBand driver;
  driver.AttachDispatch(band, FALSE);
  const CString name = driver.GetName();
  TRACE(u"CActbarUtils::CheckBandsInfo, %s\n", name);
  if (toolbarsOnly && driver.GetBandType() != 0) return FALSE;
  SettingCustInfoRecord& info = m_pLayoutHandling->m_settingCustInfo;
  (intoPrevious ? info.m_prevBandsInfo : info.m_currBandsInfo).push_back(name);
  return TRUE;
}

// One-way difference of the two snapshots: previous {A, B} and current {B, C} give {C}. A that has
// gone is not reported, and a new name recorded twice is returned twice.
void CActbarUtils::GetBandsInfoNewBands(std::vector<CString>& names) {
  names.clear();
  if (!m_pLayoutHandling) return;
  const SettingCustInfoRecord& info = m_pLayoutHandling->m_settingCustInfo;
  for (const CString& name : info.m_currBandsInfo) {
    if (std::find(info.m_prevBandsInfo.begin(), info.m_prevBandsInfo.end(), name) == info.m_prevBandsInfo.end())
      names.push_back(name);
  }
}

// --- User-created bands and tools ---

CString CActbarUtils::GetBandCustomCreatedName(LPDISPATCH band) {
  if (!band) return CString();
  CActBarBand driver;
  driver.AttachDispatch(band, FALSE);
  // The tag is read from the band that a lookup by this name finds, with the bar left to
  // BarOrMain.
  return GetBandCustomCreatedName(driver.GetName(), nullptr);
}

// An empty result means "not user-created" as well as "not found", so callers test the result with
// IsEmpty().
CString CActbarUtils::GetBandCustomCreatedName(const CString& bandName, CActiveBar3* bar) {
  if (bandName.IsEmpty() || !m_pLayoutHandling) return CString();
  CActiveBar3* target = BarOrMain(bar);
  if (!target) return CString();
  CActBarBand band(m_pLayoutHandling->GetBand(bandName, target));
  if (band.IsEmpty()) return CString();
  if (m_pLayoutHandling->GetBandTagValue(band, kUserBandKey) != kUserBandValue) return CString();
  return band.GetName();
}

// The comparison is case-sensitive and includes the underscore: "mCustomItem_7" passes,
// "mCustomItem" does not.
BOOL CActbarUtils::GetToolIsCustomCreated(const CString& toolName) {
  const CString prefix(kUserToolPrefix);
  return toolName.Left(prefix.GetLength()) == prefix;
}

// Removes the band's tools with ids from firstId to lastId, both included. TRUE means at least one
// removal was asked for; EmptyHistoryNavItems relies on this to end its loop.
BOOL CActbarUtils::RemoveTools(LPDISPATCH band, LONG firstId, LONG lastId) {
  if (!band) return FALSE;
  CActBarBand driver;
  driver.AttachDispatch(band, FALSE);
  const COleDispatchDriver tools(driver.GetTools());
  if (tools.IsEmpty()) return FALSE;
  // From the last tool down, so that a removal moves none of the tools still to be looked at.
  const CBarCollection list(tools);
  BOOL removed = FALSE;
  for (LONG at = list.Count() - 1; at >= 0; --at) {
    CActBarTool tool(list.Item(at));
    if (tool.IsEmpty()) continue;
    const LONG id = tool.GetLongProperty19();
    if (id < firstId || id > lastId) continue;
    RemoveAtIndex(tools, at);
    removed = TRUE;
  }
  return removed;
}

// --- Categories ---

void CActbarUtils::MakeCategoryUpdate(BOOL add, const CString& category, LPDISPATCH tool, int mode,
                                      CActiveBar3* bar) {
  TRACE(u"CActbarUtils::MakeCategoryUpdate(...)\n");
  // Mode 0 does nothing, mode 2 handles only tools with the user-created name prefix, and other
  // modes take every tool.
  if (mode == 0 || !tool || !m_pLayoutHandling) return;
  CActBarTool driver;
  driver.AttachDispatch(tool, FALSE);
  if (mode == 2 && !GetToolIsCustomCreated(driver.GetName())) return;
  CActiveBar3* target = BarOrMain(bar);
  if (!target) return;
  // The tools of a user's band "MyBand_3" are listed under "MyBand".
  CString shown = category;
  // Only the name of a user-created band is cut, at its first underscore; other categories keep
  // theirs.
  if (!GetBandCustomCreatedName(category, target).IsEmpty()) {
    const int cut = shown.Find(u'_');
    if (cut >= 0) shown = shown.Left(cut);
  }
  if (add) {
    // When the bar already has an equal tool, that one just gets the category, which avoids
    // inserting a second.
    const COleDispatchDriver equal(m_pLayoutHandling->FindEqualToolInBar(tool, TRUE, target));
    if (!equal.IsEmpty()) {
      barprops::SetText(equal, barprops::kToolCategory, shown);
      return;
    }
  }
  const COleDispatchDriver tools(target->GetTools());
  if (tools.IsEmpty()) return;
  if (add) {
    barprops::SetText(tool, barprops::kToolCategory, shown);
    tools.InvokeHelper(kInsertTool, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4 VTS_DISPATCH VTS_BOOL, LONG{-1}, tool,
                       TRUE);
    return;
  }
  // Removing goes by id, not by object: the first tool in the bar's own collection with the same
  // id is taken out.
  const LONG id = driver.GetLongProperty19();
  const LONG at = FirstInRange(tools, id, id);
  if (at >= 0) RemoveAtIndex(tools, at);
}

// --- Tool ids ---

void CActbarUtils::GetTheToolIdsHelper(std::map<LONG, CString>& toolTexts, CActiveBar3* bar, int kind) {
  TRACE(u"CActbarUtils::GetTheToolIdsHelper(...)\n");
  toolTexts.clear();
  if (!m_pLayoutHandling) return;
  ToolIdCache& cache = m_pLayoutHandling->m_toolIdCache;
  // The cache holds a single map with no key for bar or kind, so the call that fills it decides
  // what later calls get until the cache is enabled again.
  if (cache.bEnabled && cache.bFilled) {
    TRACE(u"CActbarUtils::GetTheToolIdsHelper, using mem var...\n");
    toolTexts = cache.toolTexts;
    return;
  }
  CActiveBar3* target = BarOrMain(bar);
  if (target) toolTexts = m_pLayoutHandling->GetToolIdTextMap(target, kind, cmd::kFirstPictureTool,
                                                               cmd::kLastPictureTool);
  // The old map is dropped even when the cache is off, so its entries do not outlive the first
  // lookup after DisableToolIdCache.
  cache.toolTexts.clear();
  if (!cache.bEnabled) return;
  cache.toolTexts = toolTexts;
  cache.bFilled = TRUE;
}

// Goes through the map overload, so it shares the cache and also fills it.
void CActbarUtils::GetTheToolIdsHelper(std::set<LONG>& toolIds, CActiveBar3* bar, int kind) {
  std::map<LONG, CString> toolTexts;
  GetTheToolIdsHelper(toolTexts, bar, kind);
  toolIds.clear();
  for (const auto& entry : toolTexts) toolIds.insert(entry.first);
}

// Resetting bFilled makes the next lookup read the bar again instead of serving a map from an
// earlier enabled period.
void CActbarUtils::EnableToolIdCache() {
  if (!m_pLayoutHandling) return;
  m_pLayoutHandling->m_toolIdCache.bEnabled = TRUE;
  m_pLayoutHandling->m_toolIdCache.bFilled = FALSE;
}

// Only switches the cache off; the stored map stays until the next GetTheToolIdsHelper call clears
// it.
void CActbarUtils::DisableToolIdCache() {
  if (!m_pLayoutHandling) return;
  m_pLayoutHandling->m_toolIdCache.bEnabled = FALSE;
}
