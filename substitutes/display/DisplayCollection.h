#pragma once
// CDisplayCollection: a numbered collection of the display object model: Count (DISPID 1) and Item
// (DISPID 0) by number, 1 to Count, and, where the collection has names, by name. A number out of range
// fails with DISP_E_BADINDEX; an unknown name gives no object (an empty result), so callers that test
// for emptiness skip it. Items are made on demand; each call hands out a new reference. The engine's native
// collections answer the same under other numbers (count 8, item 7). UI thread only.

#include "platform/com/DispatchObject.h"

#include <QString>

#include <functional>

class CDisplayCollection : public CDispatchObject {
 public:
  using CountFn = std::function<long()>;
  using ItemFn = std::function<IDispatch*(long index)>;          // 1-based; a new reference
  using NamedFn = std::function<IDispatch*(const QString& name)>;  // null when absent

  CDisplayCollection(CountFn count, ItemFn item, NamedFn named = nullptr, DISPID countId = 1, DISPID itemId = 0);

 private:
  void Item(CDispArgs& args, COleVariant& result);

  CountFn m_count;
  ItemFn m_item;
  NamedFn m_named;
};
