// The preconfiguration menus of the list views: one popup band per view, filled while it opens and linked
// to its navigate item.

#include "layout/ActbarUtils.h"

#include "commandbar/BarCollection.h"
#include "commandbar/BarMenuItems.h"
#include "controls/ActBarTool.h"
#include "controls/ActiveBar3.h"
#include "foundation/NLSResourceLoader.h"
#include "layout/LayoutHandling.h"
#include "platform/trace/Trace.h"
#include "protocol/BarIds.h"

namespace {

using barctl::kToolSubBand;

// One row per list view: its popup band, link tool, texts and id blocks.
struct PreconfMenu {
  // Both id blocks include their last id. The application block also pays for the first entry and
  // its separator, and the user block for the separator between the two groups.
  const char16_t* band;
  LONG linkToolId;
  UINT tooltipId;
  int firstItemTextId;
  UINT descriptionId;
  LONG appFirst;
  LONG appLast;
  LONG userFirst;
  LONG userLast;
};

// The application block has 800 ids. With 48000 for the first entry and 48001 for the separator,
// 798 names fit. The user block has 200 ids, or 199 names when 48800 becomes a separator.
constexpr PreconfMenu kAlarmListTemplate1 = {u"miRAlarmListTemplate1", 32900, 7505, 33205, 5067,
                                             48000, 48799, 48800, 48999};
constexpr PreconfMenu kAlarmListTemplate2 = {u"miRAlarmListTemplate2", 32901, 7508, 33206, 5068,
                                             49000, 49799, 49800, 49999};
constexpr PreconfMenu kBlockingList = {u"miRBlockingList", 32801, 7512, 33209, 5036, 50000, 50799, 50800, 50999};
constexpr PreconfMenu kEventList = {u"miREventList", 32798, 7511, 33207, 5033, 51000, 51799, 51800, 51999};
constexpr PreconfMenu kTrends = {u"miRTrends", 32800, 6990, 33010, 5035, 43000, 43799, 43800, 43999};
// This application block is smaller than the others: 52000 to 52299 leaves room for 298 names
// after the first entry and its separator.
constexpr PreconfMenu kUalList = {u"miRUalList", 7525, 7514, 33210, 7527, 52000, 52299, 52300, 52499};

using nls::Text;

// Adds the names from `next` on, one id each, while the block has ids left; returns the next id. An id is
// used by every name, also one the bar gave no tool for.
LONG AddNames(LPDISPATCH tools, const std::vector<CString>& names, LONG next, LONG lastId, const CString& tip,
              const CString& category, const CString& bandName) {
  for (size_t i = 0; i < names.size(); ++i) {
    // Stops at the end of the block, so names cannot run into the ids that follow it. The trace
    // reports how many were left out: with 800 names and 798 ids, 2.
    if (next > lastId) {
      TRACE(u"CActbarUtils::CreatePreconfMenuItems, %s: no id left for %d of the names\n", bandName,
            static_cast<int>(names.size() - i));
      break;
    }
    barmenu::Item item;
    item.id = next++;
    // Name, caption and text all get the same string, so the chosen configuration can be read from
    // any of the three.
    item.name = item.caption = item.text = names[i];
    item.tip = tip;
    item.category = category;
    barmenu::Add(tools, item);
  }
  return next;
}

void CreatePreconfMenu(CActbarUtils& utils, const PreconfMenu& row, const std::vector<CString>& appNames,
                       const std::vector<CString>& userNames) {
  // With no names at all the menu is emptied and its link removed, so the navigate item does not
  // open an empty popup.
  if (appNames.empty() && userNames.empty()) {
    utils.EmptyPreconfigMenuItems(row.band, row.linkToolId);
    return;
  }
  utils.CreatePreconfMenuItems(appNames, userNames, row.band, row.tooltipId, row.firstItemTextId, row.descriptionId,
                               row.appFirst, row.appLast, row.userFirst, row.userLast, row.linkToolId);
}

}  // namespace

void CActbarUtils::CreateAlarmListTemp1PreconfMenu(const std::vector<CString>& appNames,
                                                   const std::vector<CString>& userNames) {
  CreatePreconfMenu(*this, kAlarmListTemplate1, appNames, userNames);
}

void CActbarUtils::CreateAlarmListTemp2PreconfMenu(const std::vector<CString>& appNames,
                                                   const std::vector<CString>& userNames) {
  CreatePreconfMenu(*this, kAlarmListTemplate2, appNames, userNames);
}

void CActbarUtils::CreateBlockingListPreconfMenu(const std::vector<CString>& appNames,
                                                 const std::vector<CString>& userNames) {
  CreatePreconfMenu(*this, kBlockingList, appNames, userNames);
}

void CActbarUtils::CreateEventListPreconfMenu(const std::vector<CString>& appNames,
                                              const std::vector<CString>& userNames) {
  CreatePreconfMenu(*this, kEventList, appNames, userNames);
}

void CActbarUtils::CreateTrendsPreconfMenu(const std::vector<CString>& appNames, const std::vector<CString>& userNames) {
  CreatePreconfMenu(*this, kTrends, appNames, userNames);
}

void CActbarUtils::CreateUalListPreconfMenu(const std::vector<CString>& appNames,
                                            const std::vector<CString>& userNames) {
  CreatePreconfMenu(*this, kUalList, appNames, userNames);
}

void CActbarUtils::CreatePreconfMenuItems(const std::vector<CString>& appNames, const std::vector<CString>& userNames,
                                          const CString& bandName, UINT tooltipId, int firstItemTextId,
                                          UINT descriptionId, LONG appFirstId, LONG appLastId, LONG userFirstId,
                                          LONG userLastId, LONG linkToolId) {
  if (!MainBar()) return;
  CActBarBand band(m_pLayoutHandling->GetBand(bandName, MainBar()));
  const COleDispatchDriver tools(barmenu::ToolsOf(band));
  const CString tip = Text(tooltipId);
  // The band's own name serves as the category of the new items and, at the end, as the submenu
  // name given to the link tool.
  const CString category = band.IsEmpty() ? CString() : band.GetName();
  // Clears the popup and the link before refilling. The old items hold the ids that are about to
  // be used again.
  EmptyPreconfigMenuItems(bandName, linkToolId);
  const bool anyName = !appNames.empty() || !userNames.empty();
  LONG next = appFirstId;
  // The first entry and its separator need at least one name in either list; a text id of -1
  // leaves them out, and the names then start at appFirstId itself.
  if (!tools.IsEmpty() && anyName && firstItemTextId != -1) {
    barmenu::Item first;
    first.id = appFirstId;
    first.name = first.caption = Text(static_cast<UINT>(firstItemTextId));
    first.tip = Text(descriptionId);
    first.category = category;
    barmenu::Add(tools, first);
    barmenu::Add(tools, barmenu::Separator(appFirstId + 1, category));
    // Skips the two ids just used. For the trends menu with two application names and one user
    // name, the ids run 43000 (first entry), 43001 (separator), 43002 and 43003 (names), 43800
    // (separator), 43801 (user name).
    next = appFirstId + 2;
  }
  // A first id of -1 switches off this block, and the user block has the same convention.
  if (appFirstId != -1 && !tools.IsEmpty()) AddNames(tools, appNames, next, appLastId, tip, category, bandName);
  if (userFirstId != -1 && !tools.IsEmpty()) {
    next = userFirstId;
    // The separator is needed only between two groups. Without application names, the separator
    // after the first entry already stands above the user names, which then start at userFirstId.
    if (!appNames.empty() && !userNames.empty()) barmenu::Add(tools, barmenu::Separator(next++, category));
    AddNames(tools, userNames, next, userLastId, tip, category, bandName);
  }
  // Comes last, so the link tool gets its submenu once the popup has been filled.
  SetSubBandOfTool(category, linkToolId);
}

void CActbarUtils::EmptyListPreconfigMenus() {
  // Goes through the same rows that the create methods use, so a band is cleared together with the
  // link tool it was attached to.
  for (const PreconfMenu* row : {&kTrends, &kAlarmListTemplate1, &kAlarmListTemplate2, &kEventList, &kBlockingList,
                                 &kUalList}) {
    EmptyPreconfigMenuItems(row->band, row->linkToolId);
  }
}

// Removes the tools whatever their ids are, then detaches the popup from its link tool. A missing
// band returns early and leaves the link tool as it is.
void CActbarUtils::EmptyPreconfigMenuItems(const CString& bandName, LONG linkToolId) {
  if (!MainBar()) return;
  CActBarBand band(m_pLayoutHandling->GetBand(bandName, MainBar()));
  if (band.IsEmpty()) return;
  const COleDispatchDriver toolsObject(band.GetTools());
  if (!toolsObject.IsEmpty()) {
    const CBarCollection tools(toolsObject);
    // Index 0 is removed until the count reaches zero. The remaining tools move up after a
    // removal, so a rising index would skip every second one.
    while (tools.Count() > 0) {
      toolsObject.InvokeHelper(barctl::kRemove, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_VARIANT,
                               static_cast<const VARIANT&>(COleVariant(0L)));
    }
  }
  CActBarTool link(m_pLayoutHandling->GetToolById(linkToolId, MainBar()));
  // A link tool without a submenu needs no change, which spares the apply call when the menu is
  // emptied repeatedly.
  if (link.IsEmpty() || link.GetSubBand().IsEmpty()) return;
  // The empty name detaches the popup from the tool; the band itself stays and can be filled and
  // linked again.
  COleDispatchDriver(link, FALSE).SetProperty(kToolSubBand, VT_BSTR, CString());
  m_pLayoutHandling->DoTheApplyAll(link, nullptr);
}

void CActbarUtils::SetSubBandOfTool(const CString& bandName, LONG toolId) {
  if (!MainBar()) return;
  CActBarTool tool(m_pLayoutHandling->GetToolById(toolId, MainBar()));
  // If the tool already has this submenu, neither the property write nor the apply call is made.
  if (tool.IsEmpty() || tool.GetSubBand() == bandName) return;
  COleDispatchDriver(tool, FALSE).SetProperty(kToolSubBand, VT_BSTR, bandName);
  // The change is applied for this tool, as after detaching in EmptyPreconfigMenuItems; keep the
  // call after the property write.
  m_pLayoutHandling->DoTheApplyAll(tool, nullptr);
}
