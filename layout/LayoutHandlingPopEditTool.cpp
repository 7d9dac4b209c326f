// Applying a tool to all its instances, and the bar's own items of the customization popup.

#include "layout/LayoutHandling.h"

#include "commandbar/BarProps.h"
#include "commandbar/BarWalk.h"
#include "controls/ActiveBar3.h"
#include "foundation/NLSResourceLoader.h"

#include <vector>

namespace {

// Walks the tools of the customization popup and sets the visibility, the caption and, on request,
// the id of the entries it knows by name, noting for the caller where the reset and delete entries
// sit. Tools with other names pass through that walk unchanged. A second walk can then take out
// the separators behind the paste entry. When the collection is to be cleared, it is emptied and
// neither walk runs.
constexpr DISPID kApplyAll = 407;
constexpr DISPID kRemoveAll = 68;
constexpr DISPID kRemoveTool = 72;
constexpr DISPID kToolControlType = 31;
constexpr LONG kSeparator = 5;
constexpr LONG kResetToolId = 44151;
constexpr LONG kDeleteToolId = 44153;

// The bar's own items of the popup with their texts.
struct PopupItem {
  const char16_t* name;
  UINT textId;
};
constexpr PopupItem kReset = {u"miReset", 2500};
constexpr PopupItem kDelete = {u"miDelete", 2501};
constexpr PopupItem kEditName = {u"miEditToolName", 2502};
constexpr PopupItem kCopyImage = {u"miCopyImage", 2503};
constexpr PopupItem kPasteImage = {u"miPasteImage", 2504};
constexpr PopupItem kStyles[] = {
    {u"miDefaultStyle", 2505}, {u"miTextOnly", 2506}, {u"miImageOnly", 2507}, {u"miImageAndText", 2508}};

// Case does not matter, so a tool named "MIRESET" is taken for miReset.
bool Is(const CString& name, const PopupItem& item) { return name.CompareNoCase(CString(item.name)) == 0; }

void SetCaptionIfDifferent(CActBarTool& tool, UINT textId) {
  const CString text = CNLSResourceLoader::LoadLocalizedString(textId);
  if (tool.GetCaptionProperty() != text) tool.SetCaption(text);
}

}  // namespace

void CLayoutHandling::LocalizeCustomizePopEditTool(LPDISPATCH tools, LONG& resetIndex, LONG& deleteIndex,
                                                   BOOL clearAll, BOOL hideNameEditing, BOOL hideReset,
                                                   BOOL hideDelete, BOOL hideIconItems, BOOL hideStyleItems,
                                                   BOOL removeSeparatorsAfterPaste, BOOL renumberReset,
                                                   BOOL renumberDelete) {
  // Both stay -1 when there is no collection, when clearAll empties it, or when no tool bears the
  // name.
  resetIndex = deleteIndex = -1;
  if (!tools) return;
  // FALSE keeps the driver from releasing the caller's reference when it goes out of scope.
  const COleDispatchDriver collection(tools, FALSE);
  if (clearAll) {
    collection.InvokeHelper(kRemoveAll, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
    return;
  }
  auto show = [this](CActBarTool& tool, BOOL visible) { m_actbarUtils.MakeVisibleActbarItem(tool, visible); };
  barwalk::Tools(tools, [&](CActBarTool& tool, LONG index) {
    const CString name = tool.GetName();
    if (Is(name, kReset)) {
      resetIndex = index;
      if (renumberReset) barprops::SetLong(tool, 19, kResetToolId);
      show(tool, !hideReset);
      SetCaptionIfDifferent(tool, kReset.textId);
    } else if (Is(name, kDelete)) {
      deleteIndex = index;
      if (renumberDelete) barprops::SetLong(tool, 19, kDeleteToolId);
      show(tool, !hideDelete);
      SetCaptionIfDifferent(tool, kDelete.textId);
    } else if (Is(name, kEditName)) {
      show(tool, !hideNameEditing);
      // A hidden name entry keeps its old caption, while the other entries get theirs even when
      // hidden.
      if (!hideNameEditing) SetCaptionIfDifferent(tool, kEditName.textId);
    } else if (Is(name, kCopyImage)) {
      if (!hideIconItems) m_actbarUtils.EnableActbarItem(tool, TRUE, FALSE);
      show(tool, !hideIconItems);
      SetCaptionIfDifferent(tool, kCopyImage.textId);
    } else if (Is(name, kPasteImage)) {
      show(tool, !hideIconItems);
      SetCaptionIfDifferent(tool, kPasteImage.textId);
    } else {
      for (const PopupItem& style : kStyles) {
        if (!Is(name, style)) continue;
        show(tool, !hideStyleItems);
        SetCaptionIfDifferent(tool, style.textId);
      }
    }
    return false;
  });
  if (!removeSeparatorsAfterPaste) return;
  // Separators are gathered first and removed after the walk, so the collection does not change
  // while it is being walked. Each gathered pointer holds its own reference, given back after its
  // removal.
  std::vector<LPDISPATCH> separators;
  bool afterPaste = false;
  barwalk::Tools(tools, [&](CActBarTool& tool, LONG) {
    // The flag is tested before the current tool can set it. With copy, separator, paste,
    // separator, default style, separator, the first separator stays and the other two go; without
    // a paste entry nothing is removed.
    if (afterPaste && barprops::GetLong(tool, kToolControlType) == kSeparator) {
      tool.m_lpDispatch->AddRef();
      separators.push_back(tool.m_lpDispatch);
    }
    if (Is(tool.GetName(), kPasteImage)) afterPaste = true;
    return false;
  });
  for (LPDISPATCH separator : separators) {
    collection.InvokeHelper(kRemoveTool, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_DISPATCH, separator);
    separator->Release();
  }
}
