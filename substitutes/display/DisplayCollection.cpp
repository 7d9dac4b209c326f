/*
 * Serves Count and Item through functions supplied at construction, so the collection stores no
 * items and follows its source as that grows or shrinks.
 */
#include "substitutes/display/DisplayCollection.h"

#include "platform/com/OleException.h"

CDisplayCollection::CDisplayCollection(CountFn count, ItemFn item, NamedFn named, DISPID countId, DISPID itemId)
    : m_count(std::move(count)), m_item(std::move(item)), m_named(std::move(named)) {
  AddProperty(countId, u"Count",
              [this](CDispArgs&, COleVariant& r) { r = COleVariant(static_cast<long>(m_count())); }, nullptr);
  AddMethod(itemId, u"Item", [this](CDispArgs& a, COleVariant& r) { Item(a, r); });
}

void CDisplayCollection::Item(CDispArgs& args, COleVariant& result) {
  const COleVariant index = args.Variant(0);
  // Text is looked up as a name even when it holds digits: "2" never means item 2.
  if (index.vt == VT_BSTR) {
    if (!m_named) throw COleException(DISP_E_TYPEMISMATCH);
    result = COleVariant::FromDispatch(m_named(index.ToString().qstr()), false);
    return;
  }
  const long number = index.ToLong();
  // With three items, 0 and 4 fail and 3 is the last one accepted.
  if (number < 1 || number > m_count()) throw COleException(DISP_E_BADINDEX);
  result = COleVariant::FromDispatch(m_item(number), false);
}
