// The history navigation items of the navigate menu: one item per display or list the user visited, most
// recent first, built from the history of the session's settings file.

#include "layout/ActbarUtils.h"

#include "services/AppServices.h"
#include "commandbar/BarCollection.h"
#include "commandbar/BarWalk.h"
#include "controls/ActiveBar3.h"
#include "foundation/CommonUtils.h"
#include "foundation/FileSysUtils.h"
#include "foundation/NLSResourceLoader.h"
#include "layout/LayoutHandling.h"
#include "platform/trace/Trace.h"
#include "protocol/BarIds.h"

namespace {

using barctl::kNewTool;
using barctl::kInsertTool;
using barctl::kToolId;
using barctl::kToolName;
using barctl::kToolText;
using barctl::kToolControlType;
using barctl::kToolStyle;
using barctl::kToolCategory;
constexpr UINT kOpenDisplayTip = 62260;
// The ten prefix strings have consecutive ids, so entry k uses kFirstPrefix + k: k = 0 loads 62261
// and k = 9 loads 62270.
constexpr UINT kFirstPrefix = 62261;  // "&1" to "&10"
constexpr int kPrefixedItems = 10;
constexpr UINT kProcessLabel = 3997;
constexpr LONG kUserActivityLogView = 6;
constexpr LONG kUserActivityLogMenuTool = 7525;
// The anchor is recognised twice: its band is found by tool id, its place in the band by this
// text. Both must match or no items are created.
const CString kAnchorText(u"HistoryNavBegin");

// The index of the anchor in the band's tools; -1 when it is not there.
LONG AnchorIndex(LPDISPATCH tools) {
  LONG found = -1;
  barwalk::Tools(tools, [&](CActBarTool& tool, LONG index) {
    if (tool.GetText() != kAnchorText) return false;
    found = index;
    return true;
  });
  return found;
}

}  // namespace

// Records a visited entry in the settings file and rebuilds the menu items only if something was
// written. Entries containing "logo.v", in upper or lower case, are turned away before the write.
int CActbarUtils::AddHistoryNavItem(const CString& entry) {
  TRACE(u"CActbarUtils::AddHistoryNavItem(...)\n");
  if (!m_pLayoutHandling) return 0;
  CString lower(entry);
  lower.MakeLower();
  if (lower.Find(u"logo.v") >= 0) return 0;
  const int written = m_pLayoutHandling->GetIniFileHandling().UpdateHistoryNavItemsIniVals(entry, CString());
  if (written) CreateHistoryNavItems();
  return written;
}

// The bar names the bands that hold history items, so only those are looked through, not every tool of
// every band.
void CActbarUtils::EmptyHistoryNavItems() {
  CActiveBar3* bar = MainBar();
  if (!bar || !m_pLayoutHandling) return;
  // Each pass empties one band; the loop ends when no band holds an id of the history range.
  for (;;) {
    CActBarBand band(m_pLayoutHandling->FindBandHoldingToolIds(kFirstHistoryItemId, kLastHistoryItemId, bar));
    // A band whose items would not go would be named again and again.
    if (band.IsEmpty() || !RemoveTools(band, kFirstHistoryItemId, kLastHistoryItemId)) return;
  }
}

// Rebuilds the whole set of items instead of patching it. Returns 1 when at least one item was
// inserted, otherwise 0; by then the old items may already be gone.
int CActbarUtils::CreateHistoryNavItems() {
  TRACE(u"CActbarUtils::CreateHistoryNavItems(...)\n");
  CActiveBar3* bar = MainBar();
  if (!bar) return 0;
  // The old items must go before the anchor's index is read, because removing tools in front of
  // the anchor would shift it.
  EmptyHistoryNavItems();
  // The band of the first anchor in walk order.
  CActBarBand band(m_pLayoutHandling->FindBandHoldingToolIds(kHistoryAnchorToolId, kHistoryAnchorToolId, bar));
  if (band.IsEmpty()) return 0;
  HistoryItemTexts texts;
  texts.band = band.GetName();
  const COleDispatchDriver tools(band.GetTools());
  if (tools.IsEmpty()) return 0;
  const LONG anchorIndex = AnchorIndex(tools);
  if (anchorIndex < 0) return 0;
  // Items follow the anchor directly: with the anchor at index 4 the first goes to 5, the next to
  // 6, which keeps the order of the history.
  LONG position = anchorIndex + 1;

  texts.tip = CNLSResourceLoader::LoadLocalizedString(kOpenDisplayTip);
  std::vector<CString> keys;
  std::vector<CString> entries;
  m_pLayoutHandling->GetIniFileHandling().GetHistoryNavFileNamesIniVals(keys, entries, CString());
  texts.pictureFolder = m_pLayoutHandling->GetFilePathGen().GetPicSpecFolderPath(FALSE) + u"\\";
  texts.startupPath = m_pLayoutHandling->GetCommonUtils().GetSysStartupPath();
  int result = 0;
  LONG id = kFirstHistoryItemId;
  // The prefix follows k, while id and position advance only after a successful insertion. If
  // entry 1 is empty, entry 2 keeps the third prefix but gets the second item id, so ids stay
  // without gaps.
  for (size_t k = 0; k < entries.size() && k < static_cast<size_t>(kMaxHistoryItems); ++k) {
    if (entries[k].IsEmpty()) continue;
    CString prefix;
    if (k < static_cast<size_t>(kPrefixedItems))
      prefix = CNLSResourceLoader::LoadLocalizedString(kFirstPrefix + static_cast<UINT>(k)) + u" ";
    if (!InsertHistoryItem(tools, position, id, entries[k], prefix, texts)) continue;
    ++id;
    ++position;
    result = 1;
  }
  return result;
}

// Builds one tool and inserts it at position. It changes neither id nor position; the caller moves
// both on after TRUE.
BOOL CActbarUtils::InsertHistoryItem(LPDISPATCH tools, LONG& position, LONG id, const CString& entry,
                                     const CString& prefix, const HistoryItemTexts& texts) {
  CString label;
  CString text;
  BOOL enabled = TRUE;
  int suffixAt = -1;
  // An entry with one of these suffixes is a file; anything else is read as a macro with an
  // optional argument.
  if (CAppServices::CheckVOrSDSuffixesFound(entry, suffixAt)) {
    CAppServices* app = GetAppServices();
    // Without the application object the name is what follows the last backslash; with no
    // backslash, ReverseFind gives -1 and Mid(0) keeps the whole entry.
    const CString file = app ? app->ParsePDFileName(entry, TRUE, FALSE) : entry.Mid(entry.ReverseFind(u'\\') + 1);
    label = CNLSResourceLoader::LoadLocalizedString(kProcessLabel) + u" - " + CFileSysUtils::StripExtension(file);
    // An entry with a backslash is taken relative to the startup path, a bare file name relative
    // to the picture folder.
    text = (entry.Find(u'\\') >= 0 ? texts.startupPath : texts.pictureFolder) + entry;
  } else {
    // Only the first blank separates: "abc 12 3" gives the macro "abc" and the argument "12 3".
    const int blank = entry.Find(u' ');
    const CString macro = blank < 0 ? entry : entry.Left(blank);
    const CString argument = blank < 0 ? CString() : entry.Mid(blank + 1);
    label = CCommonUtils::MapMacroToRealName(macro, FALSE);
    if (!argument.IsEmpty()) label += u" - " + argument;
    text = entry;
    int view = -1;
    int subKind = -1;
    CCommonUtils::GetDisplayIndexFromMacro(macro, view, subKind);
    // A macro that maps to no view is still listed, but disabled. The user activity log view also
    // needs the permission of its own menu tool.
    enabled = view != -1;
    if (enabled && view == kUserActivityLogView)
      enabled = m_pLayoutHandling->GetAuthGroupHandle().CheckCanEnableToolById(kUserActivityLogMenuTool);
  }
  LPDISPATCH made = nullptr;
  COleDispatchDriver(tools, FALSE).InvokeHelper(kNewTool, DISPATCH_METHOD, VT_DISPATCH, &made, nullptr);
  CActBarTool item(made);
  // On FALSE nothing has been inserted, so the caller can reuse the same id and position for the
  // next entry.
  if (item.IsEmpty()) return FALSE;
  item.SetProperty(kToolId, VT_I4, id);
  item.SetProperty(kToolName, VT_BSTR, entry + u"_HistoryNavItem");
  // The caption is what the user sees, the ampersand in the prefix marking the access key; the
  // tool's text, set below, carries the path or macro instead.
  item.SetCaption(prefix + label);
  item.SetProperty(kToolText, VT_BSTR, text);
  item.SetProperty(kToolControlType, VT_I4, 0L);
  item.SetProperty(kToolStyle, VT_I4, 1L);
  item.SetProperty(kToolCategory, VT_BSTR, texts.band);
  item.SetToolTipText(texts.tip);
  item.SetDescription(texts.tip);
  item.SetEnabled(enabled);
  // Inserted last, so the tool enters the band with all its properties set.
  COleDispatchDriver(tools, FALSE).InvokeHelper(kInsertTool, DISPATCH_METHOD, VT_EMPTY, nullptr,
                                                VTS_I4 VTS_DISPATCH VTS_BOOL, position,
                                                static_cast<LPDISPATCH>(item), FALSE);
  return TRUE;
}
