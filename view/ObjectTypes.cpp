#include "view/ObjectTypes.h"

#include "platform/com/OleDispatchDriver.h"
#include "platform/com/OleException.h"
#include "platform/com/OleVariant.h"
#include "protocol/DisplayIds.h"

#include <iterator>

namespace {

using namespace dvengine;

constexpr LONG kSubdrawing = 21;
constexpr DISPID kObjectType = 2;
const char16_t kSymbolInterface[] = u"{4949E556-FB13-11D1-B6FE-006097DBAB66}";
const char16_t kBindingInterface[] = u"{8B9F0BED-F716-11D1-A4AA-0060089BD5A0}";
const char16_t kValueListInterface[] = u"{3FA3A5B0-5238-11D2-A774-006008BD7C78}";

struct TypeName {
  const char16_t* text;
  DWORD flag;
};

const TypeName kTypeNames[] = {
    {u"Horizontal Busbar", 0x20000}, {u"Vertical Busbar", 0x20000}, {u"L-Busbar", 0x20000},
    {u"T-Busbar", 0x20000}, {u"Busbar", 0x20000}, {u"Line Segment", 0x20000},
    {u"Breaker", 0x8000}, {u"Disconnector", 0x2000}, {u"Earth", 0x80000}, {u"Truck", 0x100000},
    {u"Switching Device", 0x8000}, {u"Line Indicator", 0x200}, {u"Active Source", 0x200},
    {u"Feeding Point", 0x200}, {u"Generator", 0x100}, {u"Transformer", 0x20000000},
    {u"Transformer2w", 0x2}, {u"2-Winding Transformer", 0x2}, {u"Transformer3w", 0x4},
    {u"3-Winding Transformer", 0x4}, {u"Transformer4w", 0x8}, {u"4-Winding Transformer", 0x8},
    {u"IED", 0x40000000}, {u"Station", 0x80000000}, {u"Bay", 0x800000}, {u"Tripping Tag", 0x10000},
    {u"Auto-Reclosing Tag", 0x10000}, {u"Alarm Indicator", 0x10000}, {u"3-State Switch", 0x40000},
    {u"Capacitor", 0x10000000}, {u"Contactor", 0x2000}, {u"Reactor", 0x200000}, {u"Load Breaker", 0x2000},
    {u"Measurement Symbol", kMeasurementSymbolFlag}, {u"Circle", 0x10000},
    {u"Current Transducer ANSI", 0x20}, {u"Current Transducer IEC", 0x20},
    {u"Voltage Transducer ANSI", 0x80}, {u"Voltage Transducer IEC", 0x80},
};

// A member that holds an object: a new reference, null for none. Throws on a failing call.
IDispatch* Entry(IDispatch* object, DISPID member, const COleVariant* index = nullptr) {
  COleDispatchDriver driver(object, FALSE);
  IDispatch* result = nullptr;
  if (index) {
    driver.InvokeHelper(member, DISPATCH_METHOD, VT_DISPATCH, &result, VTS_VARIANT,
                        static_cast<const VARIANT&>(*index));
  } else {
    driver.InvokeHelper(member, DISPATCH_METHOD, VT_DISPATCH, &result, nullptr);
  }
  return result;
}

template <typename T>
T Value(IDispatch* object, DISPID member, VARTYPE type) {
  COleDispatchDriver driver(object, FALSE);
  T value{};
  driver.InvokeHelper(member, DISPATCH_METHOD, type, &value, nullptr);
  return value;
}

// The interface of the object, a new reference; null when it does not answer it.
IDispatch* Query(IDispatch* object, const char16_t* iid) {
  if (!object) return nullptr;
  IDispatch* answer = nullptr;
  const HRESULT hr = object->QueryInterface(platform::com::GuidFromText(iid), reinterpret_cast<void**>(&answer));
  return SUCCEEDED(hr) ? answer : nullptr;
}

// The text of the named item of a native attribute collection; FALSE when it holds none.
BOOL NativeAttributeText(IDispatch* attributes, const CString& name, CString& text) {
  if (!attributes) return FALSE;
  const COleVariant key(name);
  COleDispatchDriver item(Entry(attributes, kNativeItem, &key));
  if (item.IsEmpty()) return FALSE;
  text = Value<CString>(item, kNativeAttributeValue, VT_BSTR);
  return TRUE;
}

// The second entry of a data object's value list when it is a string.
CString ValueListText(IDispatch* data) {
  COleDispatchDriver list(Query(data, kValueListInterface));
  if (list.IsEmpty()) return CString();
  COleDispatchDriver values(Entry(list, kNativeValueList));
  if (values.IsEmpty() || Value<LONG>(values, kNativeCount, VT_I4) <= 1) return CString();
  const COleVariant second(2L);
  COleDispatchDriver item(Entry(values, kNativeItem, &second));
  if (item.IsEmpty()) return CString();
  COleVariant text;
  item.InvokeHelper(kNativeValueItemText, DISPATCH_METHOD, VT_VARIANT, &text, nullptr);
  return text.vt == VT_BSTR ? text.ToString() : CString();
}

}  // namespace

BOOL IsSubdrawingObject(IDispatch* object) {
  if (!object) return FALSE;
  LONG type = 0;
  try {
    COleDispatchDriver(object, FALSE).GetProperty(kObjectType, VT_I4, &type);
  } catch (const COleException&) {
    return FALSE;
  }
  return type == kSubdrawing;
}

DWORD ObjectTypeFlag(const CString& typeText) {
  for (const TypeName& type : kTypeNames) {
    if (typeText.CompareNoCase(type.text) == 0) return type.flag;
  }
  return kPlainObjectTypeFlag;
}

BOOL GetSubdrawingAttributeText(IDispatch* object, const CString& name, CString& text) {
  text.Empty();
  try {
    if (!IsSubdrawingObject(object)) return FALSE;
    if (name == u"SAObjectType" || name == u"SARepresentation") {
      COleDispatchDriver symbol(Query(object, kSymbolInterface));
      if (symbol.IsEmpty()) return FALSE;
      COleDispatchDriver definition(Entry(symbol, kSymbolDefinition));
      if (definition.IsEmpty()) return FALSE;
      COleDispatchDriver attributes(Entry(definition, kSymbolAttributes));
      return NativeAttributeText(attributes, name, text);
    }
    COleDispatchDriver attributes(Entry(object, kObjectNativeAttributes));
    return NativeAttributeText(attributes, name, text);
  } catch (const COleException&) {  // a dispatch exception too
    text.Empty();
    return FALSE;
  }
}

CString GetSAObjectType(IDispatch* object) {
  CString text;
  GetSubdrawingAttributeText(object, u"SAObjectType", text);
  return text;
}

CString GetSAObjectName(IDispatch* object) {
  CString text;
  GetSubdrawingAttributeText(object, u"SAObjectName", text);
  return text;
}

BOOL FindBoundItemText(IDispatch* object, const CString& itemName, CString& text) {
  text.Empty();
  try {
    COleDispatchDriver symbol(Query(object, kSymbolInterface));
    if (symbol.IsEmpty()) return FALSE;
    COleDispatchDriver items(Entry(symbol, kSymbolBoundItems));
    if (items.IsEmpty()) return FALSE;
    const LONG count = Value<LONG>(items, kNativeCount, VT_I4);
    for (LONG i = 1; i <= count; ++i) {
      const COleVariant index(i);
      COleDispatchDriver item(Entry(items, kNativeItem, &index));
      if (item.IsEmpty()) continue;
      COleDispatchDriver holder(Entry(item, kBoundItemNameHolder));
      if (holder.IsEmpty()) continue;
      if (Value<CString>(holder, kBoundItemName, VT_BSTR).CompareNoCase(itemName) != 0) continue;
      COleDispatchDriver data(Entry(item, kBoundItemData));
      text = ValueListText(data);
      return TRUE;
    }
  } catch (const COleException&) {
    text.Empty();
  }
  return FALSE;
}

CString GetObjectOPCItemID(IDispatch* object) {
  CString id;
  GetSubdrawingAttributeText(object, u"OPCItemID", id);
  if (!id.IsEmpty()) return id;
  COleDispatchDriver binding(Query(object, kBindingInterface));
  if (binding.IsEmpty()) return CString();
  for (const char16_t* name : {u"Topology Color", u"Status", u"Position"}) {
    if (FindBoundItemText(object, name, id)) return id;
  }
  return CString();
}

DWORD ClassifyDisplayObject(IDispatch* object) {
  if (!IsSubdrawingObject(object)) return kPlainObjectTypeFlag;
  const DWORD flag = ObjectTypeFlag(GetSAObjectType(object));
  if (flag != kMeasurementSymbolFlag) return flag;
  CString representation;
  GetSubdrawingAttributeText(object, u"SARepresentation", representation);
  return ObjectTypeFlag(representation);
}
