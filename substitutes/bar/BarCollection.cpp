/*
 * Implements the item storage shared by the band and tool collections, including reference counts,
 * placement and lookup. Insert and RemoveAt are the two places where the list changes, and both
 * move the content counters and the key count. Lookups by name or id compare that key count with
 * the one the hash index was made for, and walk the list whenever the index is not usable.
 */
#include "substitutes/bar/BarCollection.h"

#include "platform/com/Bstr.h"
#include "platform/com/OleDispatchException.h"
#include "substitutes/bar/BarBand.h"
#include "substitutes/bar/BarContent.h"
#include "protocol/BarIds.h"
#include "substitutes/bar/BarTool.h"

#include <type_traits>

namespace {

// The argument only selects the overload, so the template code below can ask for the name property
// of either item type.
DISPID NameProperty(const CBarBand*) { return barctl::kBandName; }
DISPID NameProperty(const CBarTool*) { return barctl::kToolName; }

}  // namespace

template <class T>
T* CBarCollection<T>::Insert(int position, T* item) {
  barctl::MarkContentChanged();
  barctl::MarkItemsChanged();
  ++m_keyCount;
  T* placed = item;
  if (item->IsPlaced()) {
    // The copy already comes with one reference, which the collection keeps; hence only the other
    // branch calls AddRef.
    placed = item->Clone();
  } else {
    item->AddRef();
  }
  placed->SetPlaced(true);
  // With 3 items, both -1 and 7 become 3, the end of the list. Append relies on this.
  if (position < 0 || position > Count()) position = Count();
  m_items.insert(m_items.begin() + position, placed);
  // The item gets the address of the counter so that a change of its name or id can make the index
  // stale.
  placed->SetKeyCount(&m_keyCount);
  OnPlaced(placed);
  return placed;
}

template <class T>
const typename CBarCollection<T>::Index* CBarCollection<T>::CurrentIndex() const {
  if (m_index.keyCount != m_keyCount) {
    m_index.keyCount = m_keyCount;
    m_index.lookups = 0;
    m_index.built = false;
    m_index.byName.clear();
    m_index.byId.clear();
  }
  // After a change, the first lookup raises the count from 0 to 1 and walks; the second raises it
  // to 2 and builds the index.
  if (m_index.built) return &m_index;
  // An index that could not be made is not tried again until the keys change.
  if (m_index.lookups >= 2 || ++m_index.lookups < 2) return nullptr;
  m_index.byName.reserve(static_cast<qsizetype>(m_items.size()));
  if constexpr (std::is_same_v<T, CBarTool>) m_index.byId.reserve(static_cast<qsizetype>(m_items.size()));
  // Backwards, so that the first item of a key is the one kept.
  for (auto it = m_items.rbegin(); it != m_items.rend(); ++it) {
    T* item = *it;
    const COleVariant& name = item->Value(NameProperty(item));
    bool usual = name.vt == VT_BSTR;
    if constexpr (std::is_same_v<T, CBarTool>) usual = usual && item->Value(barctl::kToolId).vt == VT_I4;
    // One item with an unusual key type rules out the index for the whole collection, because the
    // walk compares through the item's own methods and could match where the hash would not.
    if (!usual) {
      m_index.byName.clear();
      m_index.byId.clear();
      return nullptr;
    }
    m_index.byName.insert(QStringView(name.bstrVal, static_cast<qsizetype>(SysStringLen(name.bstrVal))), item);
    if constexpr (std::is_same_v<T, CBarTool>) {
      m_index.byId.insert(static_cast<LONG>(item->Value(barctl::kToolId).lVal), item);
    }
  }
  m_index.built = true;
  return &m_index;
}

template <class T>
T* CBarCollection<T>::FindByName(const CString& name) const {
  if (const Index* index = CurrentIndex()) {
    return index->byName.value(QStringView(name.qstr()), nullptr);
  }
  for (T* item : m_items) {
    if (item->NameIs(name)) return item;
  }
  return nullptr;
}

template <class T>
T* CBarCollection<T>::FindFirstById(LONG id) const {
  if constexpr (std::is_same_v<T, CBarTool>) {
    if (const Index* index = CurrentIndex()) {
      return index->byId.value(id, nullptr);
    }
    for (T* item : m_items) {
      if (item->Id() == id) return item;
    }
  }
  (void)id;
  return nullptr;
}

template <class T>
T* CBarCollection<T>::At(LONG index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return m_items[static_cast<size_t>(index)];
}

template <class T>
T* CBarCollection<T>::ItemOrThrow(const VARIANT& key) const {
  T* item = Find(key);
  if (item == nullptr) throw COleDispatchException(DISP_E_BADINDEX, u"Invalid key");
  return item;
}

template <class T>
bool CBarCollection<T>::Remove(T* item) {
  for (size_t i = 0; i < m_items.size(); ++i) {
    if (m_items[i] == item) {
      RemoveAt(static_cast<int>(i));
      return true;
    }
  }
  return false;
}

template <class T>
void CBarCollection<T>::RemoveAt(int index) {
  if (index < 0 || index >= Count()) return;
  barctl::MarkContentChanged();
  barctl::MarkItemsChanged();
  ++m_keyCount;
  T* item = m_items[static_cast<size_t>(index)];
  // The item must lose its pointer to the counter before it leaves, as it may outlive this
  // collection. Release comes last because it may destroy the item.
  item->SetKeyCount(nullptr);
  OnUnplaced(item);
  m_items.erase(m_items.begin() + index);
  item->SetPlaced(false);
  item->Release();
}

// Goes from the back so that no erase has to shift other items.
template <class T>
void CBarCollection<T>::Clear() {
  while (!m_items.empty()) RemoveAt(Count() - 1);
}

// The member definitions are visible only here, so another item type would need its own
// instantiation.
template class CBarCollection<CBarBand>;
template class CBarCollection<CBarTool>;
