// The measurement-report menu: one item per report group in "miRMeasReports", each opening a band of the
// group's reports (application reports, then the user's after a separator), rebuilt only when it no longer
// matches the reports.

#include "layout/ActbarUtils.h"

#include "commandbar/BarCollection.h"
#include "commandbar/BarMenuItems.h"
#include "commandbar/BarProps.h"
#include "commandbar/BarWalk.h"
#include "controls/ActBarTool.h"
#include "controls/ActiveBar3.h"
#include "foundation/NLSResourceLoader.h"
#include "layout/LayoutHandling.h"
#include "platform/trace/Trace.h"
#include "protocol/BarIds.h"

#include <algorithm>
#include <set>

namespace {

using barctl::kRemove;
using barctl::kRemoveAll;
using barctl::kRemoveTool;
using barctl::kBandType;
constexpr LONG kPopupBand = 2;
constexpr LONG kGroupBandFlags = 95;
constexpr UINT kReportTip = 61112;
constexpr UINT kMoreReportsCaption = 33198;
constexpr UINT kMoreReportsTip = 33199;
constexpr LONG kMoreReportsId = 54500;
constexpr const char16_t* kMoreReportsTool = u"miRMoreReports";
// One counter hands out the ids of a range to group items, separators and reports alike, so 52500
// to 52799 holds 300 entries in all. Both ranges match the REPORTS rows of kPreconfigurationRanges
// in layout/AuthGroupHandle.cpp, which tell application from user reports by the id; change them
// together.
constexpr LONG kAppFirstId = 52500;
constexpr LONG kAppLastId = 52799;
constexpr LONG kUserFirstId = 52800;
constexpr LONG kUserLastId = 52999;
// Group positions scanned per scope.
constexpr size_t kAppScanLimit = 299;
// Each limit equals last id minus first id, 52799 - 52500 = 299 and 52999 - 52800 = 199, the same
// figure CreateMeasReportsGroupItems works out for itself.
constexpr size_t kUserScanLimit = 199;

using nls::Text;

// Application entries come first. Name i still belongs to group i in the joined lists only if the
// application names and groups are equally long, because the user's entries start right behind
// them.
std::vector<CString> Joined(const std::vector<CString>& first, const std::vector<CString>& second) {
  std::vector<CString> joined(first);
  joined.insert(joined.end(), second.begin(), second.end());
  return joined;
}

// The names of the tools of a collection, in order.
std::vector<CString> ToolNames(LPDISPATCH tools) {
  // The callback returns false to keep the walk going; returning true would stop it at that tool.
  std::vector<CString> names;
  barwalk::Tools(tools, [&names](CActBarTool& tool, LONG) {
    names.push_back(tool.GetName());
    return false;
  });
  return names;
}

bool Holds(const std::vector<CString>& names, const CString& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// The groups in the order their first report comes, each once; only reports at the first `scanLimit`
// positions start a group.
std::vector<CString> GroupsInOrder(const std::vector<CString>& groups, size_t scanLimit) {
  // With groups A, B, A, C and a limit of 3 the result is A, B: the second A is already held, and
  // C at position 3 is not looked at.
  std::vector<CString> order;
  for (size_t i = 0; i < groups.size() && i < scanLimit; ++i) {
    if (!Holds(order, groups[i])) order.push_back(groups[i]);
  }
  return order;
}

}  // namespace

// The menu item carries the bare group name and its band the prefixed one. Emptying the menu
// derives the band name from the item's name through here, so both sides must keep using this
// method.
CString CActbarUtils::MeasReportGroupBandName(const CString& group) { return CString(kMeasReportGroupPrefix) + group; }

void CActbarUtils::CreateMeasReportsMenu(const std::vector<CString>& appCaptions, const std::vector<CString>& appGroups,
                                         const std::vector<CString>& appNames, const std::vector<CString>& userCaptions,
                                         const std::vector<CString>& userGroups,
                                         const std::vector<CString>& userNames) {
  // With no reports in either scope there is nothing to compare, and the menu is emptied straight
  // away.
  if (appCaptions.empty() && userCaptions.empty()) {
    EmptyMeasReportsMenuItems();
    return;
  }
  CreateMeasReportsMenuItems(appCaptions, appGroups, appNames, userCaptions, userGroups, userNames);
}

void CActbarUtils::CreateMeasReportsMenuItems(const std::vector<CString>& appCaptions,
                                              const std::vector<CString>& appGroups,
                                              const std::vector<CString>& appNames,
                                              const std::vector<CString>& userCaptions,
                                              const std::vector<CString>& userGroups,
                                              const std::vector<CString>& userNames) {
  if (!MainBar()) return;
  // Both scopes are compared in one go, because a group's band holds application and user reports
  // together.
  if (!IsMeasReportsMenuOutOfDate(Joined(appNames, userNames), Joined(appGroups, userGroups))) return;
  // Must come before the adding: the group pass reuses the items and bands it finds, so reports
  // would be appended a second time, and its ids start again at the first of the range.
  EmptyMeasReportsMenuItems();
  CActBarBand menu(m_pLayoutHandling->GetBand(kMeasReportsBand, MainBar()));
  if (menu.IsEmpty()) return;
  // The application pass goes first. A group that occurs in both scopes gets its item and band
  // here, and the user pass finds them and appends to them.
  CreateMeasReportsGroupItems(kAppFirstId, kAppLastId, appGroups, appNames, appCaptions, FALSE);
  CreateMeasReportsGroupItems(kUserFirstId, kUserLastId, userGroups, userNames, userCaptions, TRUE);
  // The extra item appears from the 300th application report or the 200th user report on.
  if (appCaptions.size() > kAppScanLimit || userCaptions.size() > kUserScanLimit) {
    barmenu::Item more;
    more.id = kMoreReportsId;
    more.name = kMoreReportsTool;
    more.caption = Text(kMoreReportsCaption);
    more.tip = Text(kMoreReportsTip);
    more.category = menu.GetName();
    const COleDispatchDriver tools(menu.GetTools());
    barmenu::Add(tools, more);
  }
  // The tool filed under the menu band's own name is tied to the band again, by its id, once the
  // band is filled.
  CActBarTool link(m_pLayoutHandling->GetTool(kMeasReportsBand, MainBar()));
  if (!link.IsEmpty()) SetSubBandOfTool(menu.GetName(), link.GetLongProperty19());
}

// Finds or creates the band and menu item of each group, then appends the group's reports. For
// groups A, B, A with reports r1, r2, r3 and an empty menu, the ids from 52500 are: item A 52500,
// r1 52501, r3 52502, item B 52503, r2 52504.
void CActbarUtils::CreateMeasReportsGroupItems(LONG firstId, LONG lastId, const std::vector<CString>& groups,
                                               const std::vector<CString>& names,
                                               const std::vector<CString>& captions, BOOL separator) {
  CActiveBar3* bar = MainBar();
  if (!bar) return;
  const COleDispatchDriver bands(bar->GetBands());
  CActBarBand menu(m_pLayoutHandling->GetBand(kMeasReportsBand, bar));
  const COleDispatchDriver menuTools(barmenu::ToolsOf(menu));
  if (bands.IsEmpty() || menuTools.IsEmpty()) return;
  const CString tip = Text(kReportTip);
  LONG next = firstId;
  const size_t scanLimit = static_cast<size_t>(lastId - firstId);
  // A group whose reports come in several runs is listed once, with all its reports in their order.
  for (const CString& group : GroupsInOrder(groups, scanLimit)) {
    const CString bandName = MeasReportGroupBandName(group);
    CActBarTool groupItem(m_pLayoutHandling->FindToolInBand(kMeasReportsBand, group, bar));
    // A group that already has its item needs no id for it, so running out matters here only for a
    // new group.
    if (groupItem.IsEmpty() && next > lastId) {
      TRACE(u"CActbarUtils::CreateMeasReportsGroupItems, no id left for group %s\n", group);
      break;
    }
    CActBarBand groupBand(m_pLayoutHandling->FindBand(bandName, bar));
    if (groupBand.IsEmpty()) {
      LPDISPATCH added = nullptr;
      bands.InvokeHelper(barctl::kAdd, DISPATCH_METHOD, VT_DISPATCH, &added, VTS_BSTR, static_cast<LPCTSTR>(bandName));
      groupBand.AttachDispatch(added, TRUE);
      // Without a band the group gets no item either, so no item opens a band that does not exist,
      // and no id is spent.
      if (groupBand.IsEmpty()) continue;
      barprops::SetLong(groupBand, kBandType, kPopupBand);
      barprops::SetBandFlags(groupBand, kGroupBandFlags);
    }
    if (groupItem.IsEmpty()) {
      barmenu::Item item;
      item.id = next;
      item.name = item.caption = group;
      item.tip = tip;
      item.category = menu.GetName();
      item.subBand = bandName;
      // The id moves on only after a successful add; a failed one leaves it for the next tool.
      if (barmenu::Add(menuTools, item)) ++next;
    }
    const COleDispatchDriver groupTools(groupBand.GetTools());
    if (groupTools.IsEmpty()) continue;
    // The separator costs an id too: for a group the application pass has already made, the user
    // pass gives 52800 to the separator and 52801 to the first report.
    if (separator && next <= lastId && barmenu::Add(groupTools, barmenu::Separator(next, group))) ++next;
    // Runs over the full list, not just the scanned positions, so a late report of a group that
    // started early still gets an item while ids last. Entries without a name or caption are
    // passed over.
    for (size_t j = 0; j < groups.size(); ++j) {
      if (groups[j] != group || j >= names.size() || j >= captions.size()) continue;
      if (next > lastId) {
        TRACE(u"CActbarUtils::CreateMeasReportsGroupItems, no id left for report %s of group %s\n", names[j], group);
        break;
      }
      barmenu::Item item;
      item.id = next;
      item.name = names[j];
      item.caption = captions[j];
      item.tip = tip;
      item.category = group;
      if (barmenu::Add(groupTools, item)) ++next;
    }
  }
}

// Compares in two steps: the menu band against the groups, then each group's band against that
// group's reports. Captions take no part, so a changed caption alone does not cause a rebuild.
BOOL CActbarUtils::IsMeasReportsMenuOutOfDate(const std::vector<CString>& names, const std::vector<CString>& groups) {
  if (BandDiffersFromNames(kMeasReportsBand, groups)) return TRUE;
  for (const CString& group : GroupsInOrder(groups, groups.size())) {
    std::vector<CString> reports;
    for (size_t i = 0; i < groups.size() && i < names.size(); ++i) {
      if (groups[i] == group) reports.push_back(names[i]);
    }
    if (BandDiffersFromNames(MeasReportGroupBandName(group), reports)) return TRUE;
  }
  return FALSE;
}

// Compares as sets, in both directions, and a missing band counts as different. Tools r1,
// miSeparator, r2 match the names r2, r1; against r1 alone they differ, because r2 is left over.
BOOL CActbarUtils::BandDiffersFromNames(const CString& bandName, const std::vector<CString>& names) {
  CActBarBand band(m_pLayoutHandling->FindBand(bandName, MainBar()));
  if (band.IsEmpty()) return TRUE;
  const COleDispatchDriver tools(band.GetTools());
  const std::vector<CString> present = ToolNames(tools);
  for (const CString& name : names) {
    if (!Holds(present, name)) return TRUE;
  }
  for (const CString& name : present) {
    // These two are not reports or groups, so without the exception their presence would make the
    // band look out of date.
    if (name == kQuickReportsTool || name == u"miSeparator") continue;
    if (!Holds(names, name)) return TRUE;
  }
  return FALSE;
}

void CActbarUtils::EmptyMeasReportsMenuItems() {
  CActiveBar3* bar = MainBar();
  if (!bar) return;
  const COleDispatchDriver bands(bar->GetBands());
  CActBarBand menu(m_pLayoutHandling->GetBand(kMeasReportsBand, bar));
  const COleDispatchDriver menuTools(barmenu::ToolsOf(menu));
  if (bands.IsEmpty() || menuTools.IsEmpty()) return;
  // Tools are collected first and removed after the walk, since removing one during it would shift
  // the collection being walked.
  std::vector<LPDISPATCH> removed;
  barwalk::Tools(menuTools, [&](CActBarTool& tool, LONG) {
    const CString name = tool.GetName();
    if (name == kQuickReportsTool) return false;
    // The list needs its own reference to outlive the walk's wrapper; the Release after the
    // removal gives it back.
    tool.m_lpDispatch->AddRef();
    removed.push_back(tool.m_lpDispatch);
    RemoveGroupBands(MeasReportGroupBandName(name));
    return false;
  });
  for (LPDISPATCH tool : removed) {
    menuTools.InvokeHelper(kRemoveTool, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_DISPATCH, tool);
    tool->Release();
  }
}

// Every band or child band of that name: its tools emptied, then the band taken out of its collection.
void CActbarUtils::RemoveGroupBands(const CString& bandName) {
  CActiveBar3* bar = MainBar();
  // Searches afresh on each pass, because a removal shifts the indexes behind it. A bandIndex of 0
  // or more means the band sits in the bar's own collection, otherwise it is a child of another
  // band.
  for (;;) {
    int bandIndex = -1;
    int childIndex = -1;
    CActBarBand band(m_pLayoutHandling->FindBandEx(bandName, bandIndex, childIndex, -1, bar));
    if (band.IsEmpty()) return;
    const COleDispatchDriver tools(band.GetTools());
    if (!tools.IsEmpty()) tools.InvokeHelper(kRemoveAll, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
    if (bandIndex >= 0) {
      const COleDispatchDriver bands(bar->GetBands());
      bands.InvokeHelper(kRemove, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_VARIANT,
                         static_cast<const VARIANT&>(COleVariant(static_cast<LONG>(bandIndex))));
      continue;
    }
    CActBarBand parent(m_pLayoutHandling->FindParentBand(bandName, bar));
    const COleDispatchDriver children(parent.IsEmpty() ? nullptr : parent.GetChildBands());
    // Leaving here also keeps the loop finite: a child band that cannot be removed would be found
    // again on the next pass.
    if (children.IsEmpty() || childIndex < 0) return;
    children.InvokeHelper(kRemove, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_VARIANT,
                          static_cast<const VARIANT&>(COleVariant(static_cast<LONG>(childIndex))));
  }
}
