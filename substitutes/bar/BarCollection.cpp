#include "substitutes/bar/BarCollection.h"

#include "platform/com/OleDispatchException.h"
#include "substitutes/bar/BarBand.h"
#include "substitutes/bar/BarContent.h"
#include "protocol/BarIds.h"
#include "substitutes/bar/BarTool.h"

template <class T>
T* CBarCollection<T>::Insert(int position, T* item) {
  barctl::MarkContentChanged();
  T* placed = item;
  if (item->IsPlaced()) {
    placed = item->Clone();
  } else {
    item->AddRef();
  }
  placed->SetPlaced(true);
  if (position < 0 || position > Count()) position = Count();
  m_items.insert(m_items.begin() + position, placed);
  OnPlaced(placed);
  return placed;
}

template <class T>
T* CBarCollection<T>::FindByName(const CString& name) const {
  for (T* item : m_items) {
    if (item->NameIs(name)) return item;
  }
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
  T* item = m_items[static_cast<size_t>(index)];
  OnUnplaced(item);
  m_items.erase(m_items.begin() + index);
  item->SetPlaced(false);
  item->Release();
}

template <class T>
void CBarCollection<T>::Clear() {
  while (!m_items.empty()) RemoveAt(Count() - 1);
}

template class CBarCollection<CBarBand>;
template class CBarCollection<CBarTool>;
