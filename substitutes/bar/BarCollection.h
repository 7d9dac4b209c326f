#pragma once
// CBarCollection: the shared part of the bar's band and tool collections: items numbered from 0, one
// reference held to each, Item and Count for the collection's users, and a dispatch exception for a
// missing item (FindItem answers nothing instead). Instantiated for CBarBand and CBarTool only. UI thread
// only.

#include "platform/com/DispatchObject.h"
#include "protocol/BarIds.h"

#include <QHash>
#include <QStringView>

#include <vector>

template <class T>
class CBarCollection : public CDispatchObject {
 public:
  const std::vector<T*>& Items() const { return m_items; }
  int Count() const { return static_cast<int>(m_items.size()); }
  // Inserts `item` at `position` (appends for a position outside 0..Count); adds a reference. An item
  // already placed in another collection is copied, so every collection holds instances of its own.
  T* Insert(int position, T* item);
  T* Append(T* item) { return Insert(-1, item); }
  // Null when absent.
  virtual T* Find(const VARIANT& key) const = 0;
  // The first item of that name; name comparison is exact.
  T* FindByName(const CString& name) const;
  bool Remove(T* item);
  void RemoveAt(int index);
  void Clear();

 protected:
  CBarCollection() = default;
  ~CBarCollection() override { Clear(); }

  // Item and FindItem (by any key Find takes) and Count, each as a method and a property, in the table of
  // the collection class C.
  template <class C>
  static void AddItemMembers(CDispatchClass<C>& t) {
    const auto item = [](C& self, CDispArgs& a, COleVariant& r) {
      r = COleVariant::FromDispatch(self.ItemOrThrow(a.Variant(0)));
    };
    t.AddMethod(barctl::kItem, u"Item", item);
    t.AddProperty(barctl::kItem, u"Item", item, nullptr);
    const auto find = [](C& self, CDispArgs& a, COleVariant& r) {
      if (T* found = self.Find(a.Variant(0))) r = COleVariant::FromDispatch(found);
    };
    t.AddMethod(barctl::kFindItem, u"FindItem", find);
    t.AddProperty(barctl::kFindItem, u"FindItem", find, nullptr);
    const auto count = [](C& self, CDispArgs&, COleVariant& r) { r = COleVariant(static_cast<short>(self.Count())); };
    t.AddMethod(barctl::kCount, u"Count", count);
    t.AddProperty(barctl::kCount, u"Count", count, nullptr);
  }
  T* ItemOrThrow(const VARIANT& key) const;
  // Null outside 0..Count-1.
  T* At(LONG index) const;
  // An item has just been placed in, or is about to leave, this collection.
  virtual void OnPlaced(T* item) { (void)item; }
  virtual void OnUnplaced(T* item) { (void)item; }
  // The first tool with the id `id` (tool collections only); null when absent.
  T* FindFirstById(LONG id) const;

 private:
  // The first item of each name (and, for tools, of each id), made on the second lookup after a change of
  // the keys (m_keyCount), so that lookups between changes cost one hash each and a lookup right after a
  // change costs no more than a walk. The names are views of the items' own texts: the index is dropped,
  // unread, once any of them changes.
  struct Index {
    unsigned long long keyCount = ~0ull;
    int lookups = 0;
    bool built = false;
    QHash<QStringView, T*> byName;
    QHash<LONG, T*> byId;
  };
  // The index; null while a walk is cheaper or an item holds a key of an unusual type.
  const Index* CurrentIndex() const;

  std::vector<T*> m_items;
  // Moved on by every change of an item's name or id and by every item placed or taken out.
  unsigned long long m_keyCount = 0;
  mutable Index m_index;
};

class CBarBand;
class CBarTool;
extern template class CBarCollection<CBarBand>;
extern template class CBarCollection<CBarTool>;
