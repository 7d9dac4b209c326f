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

#include "platform/com/ConnectionPoint.h"
#include "platform/com/DispArgs.h"
#include "platform/core/ThreadCheck.h"

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <vector>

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

  std::atomic<ULONG> m_refs;
  platform::ThreadChecker m_threadChecker;
  std::map<DISPID, Member> m_members;
  std::vector<IID> m_interfaces;
  std::vector<std::unique_ptr<CConnectionPoint>> m_points;
};
