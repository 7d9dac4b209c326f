// Bar localization: string-table ids in captions and tooltips become texts of the current language, the ids
// stay in the tags ("C:", "T:") for relocalization; the bar's own texts; the customization popup's items.

#include "layout/LayoutHandling.h"

#include "commandbar/BarWalk.h"
#include "controls/ActiveBar3.h"
#include "foundation/NLSResourceLoader.h"
#include "platform/core/ThreadCheck.h"
#include "platform/trace/Trace.h"
#include "protocol/BarIds.h"

#include <algorithm>
#include <set>

namespace {

using barctl::kToolCaption;
using barctl::kToolTip;
using barctl::kToolId;
using barctl::kToolStyle;
using barctl::kToolControlType;
using barctl::kBarOwnText;
using barctl::kBarApplyTool;
using barctl::kRemoveAll;
using barctl::kRemoveTool;
constexpr LONG kSeparator = 5;
// Must match the index range BarOwnTextId covers, 0 to 58.
constexpr LONG kBarOwnTextCount = 59;
constexpr LONG kResetToolId = 44151;
constexpr LONG kDeleteToolId = 44153;
// RelocalizeBand and RelocalizeTool look the ids up under these same keys, so changing a key cuts
// off ids already stored in tags.
const CString kCaptionKey(u"C:");
const CString kTooltipKey(u"T:");

// Tools named here keep the texts they have: the localization walks skip them, and so does the
// refresh in DoTheApplyAll.
constexpr const char16_t* kExcludedStatusBarTools[] = {
    u"sbStatusBarVersionInfo",      u"sbStatusBarDExtended1",        u"sbStatusBarDExtended2",
    u"sbStatusBarDExtended3",       u"sbStatusBarDExtended4",        u"sbStatusBarLabelFreeText",
    u"sbStatusBarSessionInfo",      u"sbStatusBarSessionExpiration", u"sbStatusBarCustomizeModeTool",
    u"sbStatusBarEmptyText",        u"sbStatusBarNorvikLogo",
};

// The string id of a bar text: index 0-49 from 3000, 50-54 from 2990, 55-58 from 3050.
UINT BarOwnTextId(LONG index) {
  if (index < 50) return static_cast<UINT>(3000 + index);
  // The ids do not rise steadily with the index: 49 gives 3049, 50 gives 2990, 54 gives 2994, 55
  // gives 3050 and 58 gives 3053.
  if (index < 55) return static_cast<UINT>(2990 + index - 50);
  return static_cast<UINT>(3050 + index - 55);
}

CString Localized(LONG id) { return CNLSResourceLoader::LoadLocalizedString(static_cast<UINT>(id)); }

CString GetText(LPDISPATCH object, DISPID id) {
  // FALSE keeps the temporary driver from releasing the pointer, which stays the caller's
  // reference. SetText and ToolId borrow their object in the same way.
  CString text;
  COleDispatchDriver(object, FALSE).GetProperty(id, VT_BSTR, &text);
  return text;
}

void SetText(LPDISPATCH object, DISPID id, const CString& text) {
  COleDispatchDriver(object, FALSE).SetProperty(id, VT_BSTR, text);
}

LONG ToolId(LPDISPATCH tool) {
  LONG id = 0;
  COleDispatchDriver(tool, FALSE).GetProperty(kToolId, VT_I4, &id);
  return id;
}

// The customization popup's own items: their texts and which flag hides them.
enum class PopupItem { Reset, Delete, Name, CopyIcon, PasteIcon, Style };
// One known popup item: the name it is found by, the string id of its caption, and the kind that
// selects the hide flag it obeys.
struct PopupEntry {
  const char16_t* name;
  UINT text;
  PopupItem kind;
};
// The four entries of kind Style share one flag, as do the copy and paste items, although those
// two have kinds of their own.
constexpr PopupEntry kPopupItems[] = {
    {u"miReset", 2500, PopupItem::Reset},         {u"miDelete", 2501, PopupItem::Delete},
    {u"miEditToolName", 2502, PopupItem::Name},   {u"miCopyImage", 2503, PopupItem::CopyIcon},
    {u"miPasteImage", 2504, PopupItem::PasteIcon}, {u"miDefaultStyle", 2505, PopupItem::Style},
    {u"miTextOnly", 2506, PopupItem::Style},      {u"miImageOnly", 2507, PopupItem::Style},
    {u"miImageAndText", 2508, PopupItem::Style},
};

// Returns a pointer into the constant table, so it stays valid and is not freed. The comparison
// ignores case, and nullptr tells the caller to leave the item alone.
const PopupEntry* PopupEntryOf(const CString& name) {
  for (const PopupEntry& entry : kPopupItems) {
    if (name.CompareNoCase(entry.name) == 0) return &entry;
  }
  return nullptr;
}

}  // namespace

BOOL CLayoutHandling::IsExcludedStatusBarTool(const CString& toolName) {
  return std::any_of(std::begin(kExcludedStatusBarTools), std::end(kExcludedStatusBarTools),
                     [&toolName](const char16_t* name) { return toolName == name; });
}

// A null bar selects the layout's own bar. The string ids come from the index and not from the
// present texts, so the same call serves the first localization and a language change.
void CLayoutHandling::LocalizeActBar2Components(CActiveBar3* bar) {
  TRACE(u"CLayoutHandling::LocalizeActBar2Components(...)\n");
  CActiveBar3* target = bar ? bar : GetActBarPtr();
  if (!target->GetSafeHwnd()) return;
  for (LONG index = 0; index < kBarOwnTextCount; ++index) {
    const CString text = CNLSResourceLoader::LoadLocalizedString(BarOwnTextId(index));
    target->InvokeHelper(kBarOwnText, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4 VTS_BSTR, index, text);
  }
}

// With captionId -1 the id is taken from the caption itself: "62031" is replaced by string 62031
// and the tag "C:" receives "62031". A caption such as "Tools" reads as 0 and stays as it is. An
// id passed in by the caller sets the caption but writes no tag, since nothing was read.
BOOL CLayoutHandling::LocalizeBand(LPDISPATCH band, LONG captionId) {
  if (!band) return FALSE;
  CActBarBand driver;
  // The driver only borrows the band, here for the name in the trace; FALSE leaves the reference
  // with the caller.
  driver.AttachDispatch(band, FALSE);
  CString read;
  LONG id = captionId;
  if (captionId == -1) {
    read = GetText(band, kToolCaption);
    id = _wtoi(read);
  }
  BOOL result = FALSE;
  if (id != 0 && id != -1) {
    SetText(band, kToolCaption, Localized(id));
    result = TRUE;
  }
  // The tag is written from the text read before the caption was replaced. Without it the id would
  // be lost with the old caption, and RelocalizeBand would have nothing to load from.
  if (!read.IsEmpty() && _wtoi(read) != 0) SetBandTagValue(band, kCaptionKey, read);
  if (result)
    TRACE(u"CLayoutHandling::LocalizeBand(...), success bandname:%s\n", driver.GetName());
  else
    TRACE(u"CLayoutHandling::LocalizeBand(...), passed bandname:%s\n", driver.GetName());
  return result;
}

// Caption and tooltip are resolved separately, each from the given id or, for -1, from its present
// text. The result is TRUE only when both were set, so a tool with a caption id and a plain
// tooltip gets its new caption but still returns FALSE.
BOOL CLayoutHandling::LocalizeTool(LPDISPATCH tool, LONG captionId, LONG tooltipId) {
  if (!tool) return FALSE;
  CActBarTool driver;
  driver.AttachDispatch(tool, FALSE);
  CString captionText;
  CString tooltipText;
  BOOL captionSet = FALSE;
  BOOL tooltipSet = FALSE;
  LONG id = captionId;
  if (captionId == -1) {
    captionText = GetText(tool, kToolCaption);
    id = captionText.IsEmpty() ? 0 : _wtoi(captionText);
  }
  if (id != 0 && id != -1) {
    driver.SetCaption(Localized(id));
    captionSet = TRUE;
  }
  id = tooltipId;
  if (tooltipId == -1) {
    tooltipText = GetText(tool, kToolTip);
    id = tooltipText.IsEmpty() ? 0 : _wtoi(tooltipText);
  }
  if (id != 0 && id != -1) {
    const CString text = Localized(id);
    driver.SetToolTipText(text);
    // The description always follows the tooltip text; RelocalizeTool keeps the same pairing.
    driver.SetDescription(text);
    tooltipSet = TRUE;
  }
  // The two tags are stored as a pair, and only when both texts were read here and held numbers.
  // With an id passed in, the matching text stays empty and no tag is written; CreateNewTool,
  // which knows its ids, writes the tags itself.
  if (!captionText.IsEmpty() && !tooltipText.IsEmpty() && _wtoi(captionText) != 0 && _wtoi(tooltipText) != 0) {
    SetToolTagValue(tool, kCaptionKey, captionText);
    SetToolTagValue(tool, kTooltipKey, tooltipText);
  }
  const BOOL result = captionSet && tooltipSet;
  if (result)
    TRACE(u"CLayoutHandling::LocalizeTool(...), success toolid:%ld, toolname:%s\n", static_cast<long>(ToolId(tool)),
          driver.GetName());
  else
    TRACE(u"CLayoutHandling::LocalizeTool(...), passed toolid:%ld, toolname:%s\n", static_cast<long>(ToolId(tool)),
          driver.GetName());
  return result;
}

// Works from the tag alone and ignores the present caption, which by now is text of some language.
// A band without a nonzero "C:" id keeps its caption.
BOOL CLayoutHandling::RelocalizeBand(LPDISPATCH band) {
  if (!band) return FALSE;
  CActBarBand driver;
  driver.AttachDispatch(band, FALSE);
  const CString idText = GetBandTagValue(band, kCaptionKey);
  if (idText.IsEmpty() || _wtoi(idText) == 0) {
    TRACE(u"CLayoutHandling::RelocalizeBand(...), passed bandname:%s\n", driver.GetName());
    return FALSE;
  }
  SetText(band, kToolCaption, Localized(_wtoi(idText)));
  TRACE(u"CLayoutHandling::RelocalizeBand(...), success bandname:%s\n", driver.GetName());
  return TRUE;
}

BOOL CLayoutHandling::RelocalizeTool(LPDISPATCH tool) {
  if (!tool) return FALSE;
  CActBarTool driver;
  driver.AttachDispatch(tool, FALSE);
  const CString captionId = GetToolTagValue(tool, kCaptionKey);
  // LocalizeTool and CreateNewTool write both tags together, so a missing caption id is taken to
  // mean that the tool has no stored ids, and the tooltip is not looked at.
  if (captionId.IsEmpty()) return FALSE;
  BOOL captionSet = FALSE;
  BOOL tooltipSet = FALSE;
  if (_wtoi(captionId) != 0) {
    driver.SetCaption(Localized(_wtoi(captionId)));
    captionSet = TRUE;
  }
  const CString tooltipId = GetToolTagValue(tool, kTooltipKey);
  // A missing tooltip tag reads as 0 and leaves tooltip and description unchanged.
  if (_wtoi(tooltipId) != 0) {
    const CString text = Localized(_wtoi(tooltipId));
    driver.SetToolTipText(text);
    driver.SetDescription(text);
    tooltipSet = TRUE;
  }
  const BOOL result = captionSet && tooltipSet;
  if (result)
    TRACE(u"CLayoutHandling::RelocalizeTool(...), success toolid:%ld, toolname:%s\n", static_cast<long>(ToolId(tool)),
          driver.GetName());
  else
    TRACE(u"CLayoutHandling::RelocalizeTool(...), passed toolid:%ld, toolname:%s\n", static_cast<long>(ToolId(tool)),
          driver.GetName());
  return result;
}

void CLayoutHandling::LocalizeBandTools(CActBarBand& band, BOOL relocalize) {
  LocalizationWorkLists& lists = m_localizationWorkLists;
  barwalk::BandTools(band, [&](CActBarTool& tool, LONG) {
    if (IsExcludedStatusBarTool(tool.GetName())) return false;
    // Each value stays with the instance it was read from: tools of one name in one band keep their own.
    const LONG value = tool.GetLongProperty27();
    // The value is taken before any text is written, so that RestoreSavedToolValues can put it
    // back after the refresh. Zero is not recorded, hence a tool that had zero is not restored.
    if (value != 0) lists.savedToolValues.push_back({tool, value});
    const BOOL done = relocalize ? RelocalizeTool(tool) : LocalizeTool(tool, -1, -1);
    // Only tools with both texts set are listed; DoTheApplyAll(bar) returns at once when the list
    // is empty.
    if (done) lists.localizedToolIds.push_back(tool.GetLongProperty19());
    return false;
  });
}

// The bar's own instance of each tool is the one a change to all instances starts from (the frame sets a
// caption or an enabled state on it and applies it everywhere): it gets the same texts as the band tools,
// or an apply would spread its string ids to them.
void CLayoutHandling::LocalizeBarTools(CActiveBar3& bar, BOOL relocalize) {
  // Nothing from this collection goes into the work lists: the refresh and the restore are driven
  // by the band tools alone.
  const COleDispatchDriver tools(bar.GetTools());
  barwalk::Tools(tools.m_lpDispatch, [&](CActBarTool& tool, LONG) {
    if (IsExcludedStatusBarTool(tool.GetName())) return false;
    if (relocalize) RelocalizeTool(tool);
    else LocalizeTool(tool, -1, -1);
    return false;
  });
}

// With relocalize FALSE the ids are read from the texts, with TRUE from the tags. A second run
// with FALSE finds words where the numbers were and leaves them, so a language change needs TRUE.
// FALSE is returned only when the bar has no window.
BOOL CLayoutHandling::LocalizeCorvane(BOOL relocalize) {
  CORVANE_CHECK_THREAD(m_barThreadChecker);
  TRACE(u"CLayoutHandling::LocalizeCorvane(...)\n");
  CActiveBar3* bar = GetActBarPtr();
  if (!bar->GetSafeHwnd()) return FALSE;
  // Entries left from an earlier run would otherwise be refreshed and restored along with this
  // one's.
  m_localizationWorkLists.Clear();
  barwalk::Bands(bar, [&](CActBarBand& band) {
    if (relocalize) RelocalizeBand(band);
    else LocalizeBand(band, -1);
    LocalizeBandTools(band, relocalize);
    // Child bands get the same treatment as their parent, and their tools add to the same work
    // lists.
    barwalk::ChildBands(band, [&](CActBarBand& child) {
      if (relocalize) RelocalizeBand(child);
      else LocalizeBand(child, -1);
      LocalizeBandTools(child, relocalize);
      return false;
    });
    return false;
  });
  LocalizeBarTools(*bar, relocalize);
  // The order matters: the refresh needs the ids collected by the walks, the saved values are
  // compared after the refresh so that a change it makes is undone, and the lists are cleared last
  // because both steps read them.
  DoTheApplyAll(bar);
  RestoreSavedToolValues();
  m_localizationWorkLists.Clear();
  if (relocalize) {
    m_custCmdManager.CheckCustCmdLocalizations();
    m_custCmdManager.CheckCustToolbarLocalizations(nullptr);
  }
  return TRUE;
}

// Hands one tool to the bar's apply method; a null bar selects the layout's own. The overload
// below takes its tools from the work lists instead.
void CLayoutHandling::DoTheApplyAll(LPDISPATCH tool, CActiveBar3* bar) {
  if (!tool) return;
  CActiveBar3* target = bar ? bar : GetActBarPtr();
  if (!target->GetSafeHwnd()) return;
  target->InvokeHelper(kBarApplyTool, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_DISPATCH, tool);
}

void CLayoutHandling::DoTheApplyAll(CActiveBar3* bar) {
  const std::vector<LONG>& ids = m_localizationWorkLists.localizedToolIds;
  if (ids.empty() || !bar || !bar->GetSafeHwnd()) return;
  // The set drops the repeats that arise when one tool sits in several bands and makes the lookup
  // per tool cheap.
  const std::set<LONG> localized(ids.begin(), ids.end());
  auto refresh = [&](CActBarBand& band) {
    barwalk::BandTools(band, [&](CActBarTool& tool, LONG) {
      const LONG id = tool.GetLongProperty19();
      // The match is by id and not by instance: if a tool was localized in one band, its instances
      // in other bands are refreshed too.
      if (localized.count(id) == 0) return false;
      const CString name = tool.GetName();
      if (IsExcludedStatusBarTool(name)) return false;
      bar->RefreshTool(tool);
      TRACE(u"Apply success: toolid=%d, toolname=%s\n", static_cast<int>(id), name);
      return false;
    });
  };
  barwalk::Bands(bar, [&](CActBarBand& band) {
    refresh(band);
    barwalk::ChildBands(band, [&](CActBarBand& child) {
      refresh(child);
      return false;
    });
    return false;
  });
}

void CLayoutHandling::RestoreSavedToolValues() {
  for (LocalizationWorkLists::SavedToolValue& saved : m_localizationWorkLists.savedToolValues) {
    if (saved.tool.IsEmpty()) continue;
    // Written only where the value differs from the saved one, so untouched tools cause no write
    // to the control.
    if (saved.tool.GetLongProperty27() != saved.value) saved.tool.SetProperty(kToolStyle, VT_I4, saved.value);
  }
}

// Walks the popup's items once to set texts, ids and visibility, and a second time to drop
// separators. Items not in kPopupItems are left as they are. resetIndex and deleteIndex return the
// positions of those two items, or -1 when the item was not met.
void CLayoutHandling::LocalizeCustomizePopEditTool(LPDISPATCH tools, LONG& resetIndex, LONG& deleteIndex,
                                                   BOOL clearAll, BOOL hideNameEditing, BOOL hideReset,
                                                   BOOL hideDelete, BOOL hideIconItems, BOOL hideStyleItems,
                                                   BOOL removeSeparatorsAfterPaste, BOOL renumberReset,
                                                   BOOL renumberDelete) {
  resetIndex = -1;
  deleteIndex = -1;
  if (!tools) return;
  const COleDispatchDriver collection(tools, FALSE);
  // Clearing wins over all other flags: the collection is emptied and both indexes stay -1.
  if (clearAll) {
    collection.InvokeHelper(kRemoveAll, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
    return;
  }
  barwalk::Tools(tools, [&](CActBarTool& tool, LONG index) {
    const PopupEntry* entry = PopupEntryOf(tool.GetName());
    if (!entry) return false;
    BOOL show = TRUE;
    switch (entry->kind) {
      case PopupItem::Reset:
        // The index is reported even when the item is about to be hidden, so it says that the item
        // exists and not that it can be seen.
        resetIndex = index;
        if (renumberReset) tool.SetProperty(kToolId, VT_I4, kResetToolId);
        show = !hideReset;
        break;
      case PopupItem::Delete:
        deleteIndex = index;
        if (renumberDelete) tool.SetProperty(kToolId, VT_I4, kDeleteToolId);
        show = !hideDelete;
        break;
      case PopupItem::Name:
        // A hidden name item keeps its caption.
        if (hideNameEditing) {
          m_actbarUtils.MakeVisibleActbarItem(tool, FALSE);
          return false;
        }
        break;
      case PopupItem::CopyIcon:
        show = !hideIconItems;
        // Only the copy item is enabled here; the enabled state of the paste item is left as it
        // was.
        if (show) m_actbarUtils.EnableActbarItem(tool, TRUE, FALSE);
        break;
      case PopupItem::PasteIcon:
        show = !hideIconItems;
        break;
      case PopupItem::Style:
        show = !hideStyleItems;
        break;
    }
    m_actbarUtils.MakeVisibleActbarItem(tool, show);
    const CString text = CNLSResourceLoader::LoadLocalizedString(entry->text);
    // The caption is compared first, so an item that already has the right text is not written
    // again.
    if (GetText(tool, kToolCaption) != text) tool.SetCaption(text);
    return false;
  });
  if (!removeSeparatorsAfterPaste) return;
  // Separators are collected first and removed after the walk, because removing them inside it
  // would shift the positions of the items still to come.
  std::vector<CActBarTool> separators;
  bool afterPaste = false;
  barwalk::Tools(tools, [&](CActBarTool& tool, LONG) {
    // The paste item itself only sets the flag, so separators before it stay and those anywhere
    // after it are collected.
    if (afterPaste) {
      LONG type = -1;
      tool.GetProperty(kToolControlType, VT_I4, &type);
      if (type == kSeparator) separators.push_back(tool);
    } else if (tool.GetName().CompareNoCase(u"miPasteImage") == 0) {
      afterPaste = true;
    }
    return false;
  });
  for (CActBarTool& separator : separators)
    collection.InvokeHelper(kRemoveTool, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_DISPATCH,
                            static_cast<LPDISPATCH>(separator));
}
