#pragma once
// CDispatchObject: base for automation objects written in this program or its components. Members are
// entries of a table DISPID -> handler, registered by the derived class's constructor:
//   AddMethod(7, u"Refresh", [this](CDispArgs& a, COleVariant& r) { ... });
//   AddProperty(9, u"ViewFile", getter, setter);      // either may be null (read-only, write-only)
//   AddStoredProperty(14, u"ClickOnObjectFilter", COleVariant(0));  // kept and returned as given
// A handler reports failure by throwing COleException(code) (returned as that code) or
// COleDispatchException(code, description) (returned as DISP_E_EXCEPTION with the description).
// A DISPID nobody registered answers DISP_E_MEMBERNOTFOUND; so does a put on a read-only property or a get
// on a method. Objects that raise events add connection points and fire them by DISPID.
// The object is created with one reference; the last Release deletes it. UI thread only (the thread of
// its first call; debug builds check Invoke and the event calls), except AddRef and Release.
//
// A class whose objects are made by the hundred registers its members once, in a CDispatchClass<T> table
// that every object of the class shares (ShareMembers in its constructor); the handlers of such a table get
// the object they are called on:
//   static const CDispatchClass<CTool>& Members() {
//     static const CDispatchClass<CTool> table = [] {
//       CDispatchClass<CTool> t;
//       t.AddMethod(7, u"Refresh", [](CTool& self, CDispArgs& a, COleVariant& r) { ... });
//       return t;
//     }();
//     return table;
//   }
// A member the object registered itself comes before a shared one with the same DISPID. A stored property
// of a shared table starts with the table's value; what is put is kept by the object.

#include "platform/com/ConnectionPoint.h"
#include "platform/com/DispArgs.h"
#include "platform/core/ThreadCheck.h"

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class CDispatchObject;

class CDispatchMembers {
 public:
  using Method = std::function<void(CDispatchObject& self, CDispArgs& args, COleVariant& result)>;
  using Getter = Method;
  using Setter = std::function<void(CDispatchObject& self, CDispArgs& args, const COleVariant& value)>;
  struct Member {
    CString name;
    Method method;
    Getter getter;
    Setter setter;
    bool stored = false;
    COleVariant initial;
  };

  const Member* Find(DISPID id) const;
  const std::map<DISPID, Member>& Members() const { return m_members; }
  void AddStoredProperty(DISPID id, const char16_t* name, const COleVariant& initial);

 protected:
  Member& Add(DISPID id, const char16_t* name);

 private:
  std::map<DISPID, Member> m_members;
};

// The typed face of a shared table: the handlers take the object as the class T it was made as.
template <class T>
class CDispatchClass : public CDispatchMembers {
 public:
  void AddMethod(DISPID id, const char16_t* name, void (*method)(T& self, CDispArgs& args, COleVariant& result)) {
    Add(id, name).method = Typed(method);
  }
  void AddProperty(DISPID id, const char16_t* name, void (*getter)(T& self, CDispArgs& args, COleVariant& result),
                   void (*setter)(T& self, CDispArgs& args, const COleVariant& value)) {
    Member& m = Add(id, name);
    if (getter != nullptr) m.getter = Typed(getter);
    if (setter != nullptr)
      m.setter = [setter](CDispatchObject& self, CDispArgs& a, const COleVariant& v) { setter(static_cast<T&>(self), a, v); };
  }

 private:
  static Method Typed(void (*f)(T&, CDispArgs&, COleVariant&)) {
    return [f](CDispatchObject& self, CDispArgs& a, COleVariant& r) { f(static_cast<T&>(self), a, r); };
  }
};

class CDispatchObject : public IDispatch, public IConnectionPointContainer {
 public:
  using Method = std::function<void(CDispArgs& args, COleVariant& result)>;
  using Getter = std::function<void(CDispArgs& args, COleVariant& result)>;
  using Setter = std::function<void(CDispArgs& args, const COleVariant& value)>;

  CDispatchObject();
  CDispatchObject(const CDispatchObject&) = delete;
  CDispatchObject& operator=(const CDispatchObject&) = delete;

  HRESULT QueryInterface(REFIID iid, void** object) override;
  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT GetIDsOfNames(const LPCOLESTR* names, UINT count, DISPID* ids) override;
  HRESULT Invoke(DISPID member, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* excepInfo) override;
  HRESULT FindConnectionPoint(REFIID iid, IConnectionPoint** point) override;

  ULONG RefCount() const { return m_refs.load(); }
  // Objects made and not yet deleted, in this process; lets a test see that a failed reader gave back
  // everything it made.
  static long LiveObjects();

  // Raises an event on the connection point `iid` (the first one added when iid is GUID_NULL) with the
  // arguments left to right; returns the number of sinks called. By-reference arguments reach the sinks as
  // they are, so a sink can write back through them.
  int FireEvent(DISPID event, const std::vector<COleVariant>& args, REFIID iid = GUID_NULL);
  int FireEventParams(DISPID event, DISPPARAMS* params, REFIID iid = GUID_NULL);

 protected:
  virtual ~CDispatchObject();

  void AddMethod(DISPID id, const char16_t* name, Method method);
  void AddProperty(DISPID id, const char16_t* name, Getter getter, Setter setter);
  // A property that keeps the last value put (converted to the initial value's type unless that is empty).
  void AddStoredProperty(DISPID id, const char16_t* name, const COleVariant& initial);
  COleVariant GetStored(DISPID id) const;
  // The stored value itself (an empty variant for an unknown id); valid until the value is put again.
  const COleVariant& StoredValue(DISPID id) const;
  void SetStored(DISPID id, const COleVariant& value);
  // Shares the members of the class's table (it outlives every object: a static of the class).
  void ShareMembers(const CDispatchMembers& members) { m_shared = &members; }
  // Answers QueryInterface for `iid` with this object's IDispatch (a dispinterface of its own).
  void AddInterface(REFIID iid);
  CConnectionPoint* AddConnectionPoint(REFIID iid);
  CConnectionPoint* GetConnectionPoint(REFIID iid) const;

 private:
  struct Member {
    CString name;
    Method method;
    Getter getter;
    Setter setter;
    bool stored = false;
    COleVariant value;
  };
  HRESULT CallMember(Member& m, WORD flags, DISPPARAMS* params, COleVariant& result);
  HRESULT CallShared(const CDispatchMembers::Member& m, WORD flags, DISPPARAMS* params, COleVariant& result);
  // The object's own entry of a stored property of the shared table (made with the table's value);
  // null when the table has no such stored property.
  Member* OwnStored(DISPID id);

  std::atomic<ULONG> m_refs;
  platform::ThreadChecker m_threadChecker;
  std::map<DISPID, Member> m_members;
  const CDispatchMembers* m_shared = nullptr;
  std::vector<IID> m_interfaces;
  std::vector<std::unique_ptr<CConnectionPoint>> m_points;
};
