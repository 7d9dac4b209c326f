#pragma once
// CBarPropertyObject: the shared part of a band and a tool of the bar control substitute: a table of
// stored properties with their types, each starting empty of its type, and values put converted to the
// property's type. The table's values are kept in one array per object and answered here (gets and puts
// by dispatch id or name), so a layout of hundreds of tools is built and dropped quickly; the object's
// other members are the dispatch object's own. UI thread only.

#include "platform/com/DispatchObject.h"
#include "substitutes/bar/BarContent.h"

#include <initializer_list>
#include <vector>

class CBarPropertyObject : public CDispatchObject {
 public:
  struct Property {
    DISPID id;
    VARTYPE vt;
    const char16_t* name;
  };

  COleVariant Get(DISPID id) const { return Value(id); }
  // Without copying the value (an empty variant for an id the object does not store).
  const COleVariant& Value(DISPID id) const;
  // Stores `value`, converted to the property's type unless the property keeps any type (VT_EMPTY).
  void Set(DISPID id, const COleVariant& value);
  void Set(DISPID id, COleVariant&& value);
  // Stores `value` as it is (copying from another object of the same kind).
  void Put(DISPID id, const COleVariant& value);
  // For a reader that fills a property in place: the stored value of `id` with the property's type in
  // *type (VT_EMPTY: any type), or null when `id` is not a property of the table. The object counts as
  // changed.
  COleVariant* ValueToFill(DISPID id, VARTYPE* type);
  // The count of the collection the object is placed in (null while it is in none), moved on whenever
  // the object's name or id changes, so that the collection's index of its items is made again.
  void SetKeyCount(unsigned long long* count) { m_keyCount = count; }
  // Lookups over whole collections use these.
  LONG LongOf(DISPID id) const;
  bool TextIs(DISPID id, const CString& text) const;

  // Property puts through the dispatch interface on any band or tool since the program started: tests
  // use the difference to see whether a piece of work wrote to the bar at all.
  static long long DispatchPutCount();

  HRESULT GetIDsOfNames(const LPCOLESTR* names, UINT count, DISPID* ids) override;
  HRESULT Invoke(DISPID member, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* excepInfo) override;

 protected:
  // `properties` outlives the object (a static table of the derived class).
  explicit CBarPropertyObject(const std::vector<Property>& properties);
  ~CBarPropertyObject() override = default;

  // Gives every property of the table its first value: the boolean ones named in `trueAtStart` start
  // TRUE, every other one starts as zero, FALSE, an empty text or empty.
  void AddStoredProperties(std::initializer_list<DISPID> trueAtStart);
  // Called after a put through the dispatch interface has stored the property's new value.
  virtual void AfterDispatchPut(DISPID id) { (void)id; }

 private:
  int IndexOf(DISPID id) const;
  int IndexToStore(DISPID id);
  void Stored(DISPID id) {
    if (m_keyCount != nullptr && (id == kKeyIds[0] || id == kKeyIds[1] || id == kKeyIds[2])) {
      ++*m_keyCount;
      if (id == kKeyIds[0]) barctl::MarkItemsChanged();
    }
  }
  // What the collections find their items by: a tool's id and name, a band's name.
  static const DISPID kKeyIds[3];

  const std::vector<Property>& m_properties;
  // The position in the table of each id from kFirstSlotId on (-1 for none), shared by the objects of a table.
  static constexpr DISPID kFirstSlotId = -1024;
  const std::vector<short>& m_slots;
  std::vector<COleVariant> m_values;
  unsigned short m_lastStored = 0;
  unsigned long long* m_keyCount = nullptr;
};
