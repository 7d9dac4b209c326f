/*
 * Translates VARIANTs and dispatch exceptions to and from D-Bus structures. A value travels as its
 * type tag plus a D-Bus variant whose content depends on the tag; arrays and by-reference VARIANTs
 * nest further values inside that payload. Encode walks a VARIANT recursively and asks a namer to
 * turn an object into a path; Decode checks payload types against the tags and asks a resolver to
 * turn a path back into an object. RegisterTypes has to run before the structures can be
 * marshalled, and the stream operators fix the signatures that the decoder compares with.
 */
#include "platform/com/WireValue.h"

#include "platform/com/SafeArray.h"

#include <QDBusMetaType>

#include <cstring>
#include <mutex>

// Gives the D-Bus signature (qv). DecodeAt compares with that text, so a change of fields or their
// order has to be made here, in the reading operator and there.
QDBusArgument& operator<<(QDBusArgument& argument, const platform::com::wire::Value& value) {
  argument.beginStructure();
  argument << value.vt << value.payload;
  argument.endStructure();
  return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, platform::com::wire::Value& value) {
  argument.beginStructure();
  argument >> value.vt >> value.payload;
  argument.endStructure();
  return argument;
}

// Gives the signature (ia(qv)), which DecodeArray expects. The element kind is not part of it: it
// stands in the tag of the Value that holds the array.
QDBusArgument& operator<<(QDBusArgument& argument, const platform::com::wire::Array& array) {
  argument.beginStructure();
  argument << array.lowerBound;
  argument.beginArray(QMetaType::fromType<platform::com::wire::Value>());
  for (const platform::com::wire::Value& element : array.elements) argument << element;
  argument.endArray();
  argument.endStructure();
  return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, platform::com::wire::Array& array) {
  argument.beginStructure();
  argument >> array.lowerBound;
  // The target may already hold elements, and the loop only appends.
  array.elements.clear();
  argument.beginArray();
  while (!argument.atEnd()) {
    platform::com::wire::Value element;
    argument >> element;
    array.elements.push_back(element);
  }
  argument.endArray();
  argument.endStructure();
  return argument;
}

QDBusArgument& operator<<(QDBusArgument& argument, const platform::com::wire::Exception& e) {
  argument.beginStructure();
  argument << e.code << e.source << e.description << e.helpFile << e.helpContext << e.scode;
  argument.endStructure();
  return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, platform::com::wire::Exception& e) {
  argument.beginStructure();
  argument >> e.code >> e.source >> e.description >> e.helpFile >> e.helpContext >> e.scode;
  argument.endStructure();
  return argument;
}

namespace platform {
namespace com {
namespace wire {
namespace {

// Kinds of array elements the transport carries (the element kinds of SAFEARRAY minus objects).
bool IsArrayElementKind(VARTYPE vt) {
  switch (vt) {
    case VT_VARIANT: case VT_I2: case VT_I4: case VT_R4: case VT_R8: case VT_BOOL: case VT_DATE: case VT_BSTR:
    case VT_ERROR:
      return true;
    default:
      return false;
  }
}

bool IsScalarKind(VARTYPE vt) {
  switch (vt) {
    case VT_EMPTY: case VT_NULL: case VT_I2: case VT_I4: case VT_R4: case VT_R8: case VT_BOOL: case VT_DATE:
    case VT_BSTR: case VT_ERROR: case VT_DISPATCH: case VT_UNKNOWN:
      return true;
    default:
      return false;
  }
}

QDBusVariant Payload(const QVariant& v) { return QDBusVariant(v); }

// Sends the UTF-16 units as raw bytes because a D-Bus string must be valid UTF-8 without null
// characters, while a BSTR may contain any units. "Hi" becomes 4 bytes.
QByteArray BstrBytes(BSTR text) {
  return QByteArray(reinterpret_cast<const char*>(text), static_cast<int>(SysStringLen(text) * sizeof(char16_t)));
}

HRESULT EncodeAt(const VARIANT& value, Value* out, const ObjectNamer& namer, int depth);

HRESULT EncodeArray(SAFEARRAY* array, Value* out, int depth) {
  VARTYPE element = VT_EMPTY;
  if (array == nullptr || FAILED(SafeArrayGetVartype(array, &element)) || !IsArrayElementKind(element) ||
      SafeArrayGetDim(array) != 1)
    return DISP_E_BADVARTYPE;
  // Depth grows only through arrays, so this limit ends the recursion for arrays within arrays;
  // DecodeArray applies the same one.
  if (depth >= kMaxNesting) return DISP_E_BADVARTYPE;
  Array wire;
  wire.lowerBound = array->rgsabound[0].lLbound;
  const ULONG count = array->rgsabound[0].cElements;
  wire.elements.reserve(static_cast<qsizetype>(count));
  for (ULONG i = 0; i < count; ++i) {
    const LONG index = wire.lowerBound + static_cast<LONG>(i);
    VARIANT item;
    VariantInit(&item);
    HRESULT hr = S_OK;
    if (element == VT_VARIANT) {
      hr = SafeArrayGetElement(array, &index, &item);
    } else {
      item.vt = element;
      // Union members share one address, so writing through llVal fills whichever member the kind
      // uses. With vt already set, VariantClear frees a copied BSTR.
      hr = SafeArrayGetElement(array, &index, &item.llVal);
    }
    Value encoded;
    // With an empty namer, a non-null object held in a VARIANT element is refused with
    // DISP_E_TYPEMISMATCH; a null one is still encoded.
    if (SUCCEEDED(hr)) hr = EncodeAt(item, &encoded, ObjectNamer(), depth + 1);  // no objects inside arrays
    VariantClear(&item);
    if (FAILED(hr)) return hr;
    wire.elements.push_back(encoded);
  }
  out->vt = static_cast<quint16>(VT_ARRAY | element);
  out->payload = Payload(QVariant::fromValue(wire));
  return S_OK;
}

// The value of a by-reference variant as a plain variant that borrows it (no copy, nothing to free).
VARIANT Dereferenced(const VARIANT& value) {
  VARIANT plain;
  VariantInit(&plain);
  const VARTYPE base = value.vt & ~VT_BYREF;
  plain.vt = base;
  if ((base & VT_ARRAY) != 0) {
    plain.parray = *value.pparray;
    return plain;
  }
  switch (base) {
    case VT_I2: case VT_BOOL: plain.iVal = *value.piVal; break;
    case VT_I4: case VT_ERROR: plain.lVal = *value.plVal; break;
    case VT_R4: plain.fltVal = *value.pfltVal; break;
    case VT_R8: case VT_DATE: plain.dblVal = *value.pdblVal; break;
    case VT_BSTR: plain.bstrVal = *value.pbstrVal; break;
    case VT_DISPATCH: case VT_UNKNOWN: plain.punkVal = *value.ppunkVal; break;
    default: plain.vt = VT_CY; break;  // not carried: refused by the caller
  }
  return plain;
}

// A by-reference value keeps VT_BYREF in its tag but carries what the pointer refers to: a
// reference to a LONG of 5 goes out as VT_BYREF | VT_I4 with payload 5.
HRESULT EncodeAt(const VARIANT& value, Value* out, const ObjectNamer& namer, int depth) {
  if ((value.vt & VT_BYREF) != 0) {
    if (value.byref == nullptr) return E_INVALIDARG;
    Value inner;
    HRESULT hr = S_OK;
    if ((value.vt & ~VT_BYREF) == VT_VARIANT) {
      if ((value.pvarVal->vt & VT_BYREF) != 0) return DISP_E_BADVARTYPE;
      hr = EncodeAt(*value.pvarVal, &inner, namer, depth);
      // The outer tag does not tell the kind of the inner VARIANT, so the whole inner Value, tag
      // included, becomes the payload.
      if (SUCCEEDED(hr)) out->payload = Payload(QVariant::fromValue(inner));
    } else {
      hr = EncodeAt(Dereferenced(value), &inner, namer, depth);
      if (SUCCEEDED(hr)) out->payload = inner.payload;
    }
    if (SUCCEEDED(hr)) out->vt = value.vt;
    return hr;
  }
  if ((value.vt & VT_ARRAY) != 0) return EncodeArray(value.parray, out, depth);
  out->vt = value.vt;
  switch (value.vt) {
    // A D-Bus variant cannot be empty, so a placeholder byte is sent; DecodeScalar ignores it.
    case VT_EMPTY: case VT_NULL: out->payload = Payload(QVariant::fromValue(uchar(0))); return S_OK;
    case VT_I2: case VT_BOOL: out->payload = Payload(QVariant::fromValue(qint16(value.iVal))); return S_OK;
    case VT_I4: case VT_ERROR: out->payload = Payload(QVariant::fromValue(qint32(value.lVal))); return S_OK;
    // D-Bus has no 32-bit float; for ordinary values, widening to double here and narrowing in
    // DecodeScalar is exact.
    case VT_R4: out->payload = Payload(QVariant(static_cast<double>(value.fltVal))); return S_OK;
    case VT_R8: case VT_DATE: out->payload = Payload(QVariant(value.dblVal)); return S_OK;
    case VT_BSTR: out->payload = Payload(QVariant(BstrBytes(value.bstrVal))); return S_OK;
    case VT_DISPATCH: case VT_UNKNOWN: {
      QString path;
      if (value.punkVal != nullptr) {
        IDispatch* dispatch = nullptr;
        // Only VT_DISPATCH supplies a pointer for the namer, so a non-null VT_UNKNOWN ends in
        // DISP_E_TYPEMISMATCH. A null object of either kind goes out as an empty path.
        if (value.vt == VT_DISPATCH) dispatch = value.pdispVal;
        path = namer && dispatch != nullptr ? namer(dispatch) : QString();
        if (path.isEmpty()) return DISP_E_TYPEMISMATCH;
      }
      out->payload = Payload(QVariant(path));
      return S_OK;
    }
    default:
      return DISP_E_BADVARTYPE;
  }
}

// Compares the exact type, because QVariant's own conversions would accept a numeric string as an
// int, for example.
bool IsType(const QVariant& v, QMetaType::Type type) { return v.metaType().id() == type; }

// Structures received from the bus arrive as an unread QDBusArgument. An array straight from
// Encode holds an Array instead and does not pass, so Decode needs values that have crossed the
// bus.
bool IsStruct(const QVariant& v, const char* signature) {
  if (v.metaType() != QMetaType::fromType<QDBusArgument>()) return false;
  return v.value<QDBusArgument>().currentSignature() == QLatin1String(signature);
}

HRESULT DecodeAt(const Value& in, VARIANT* out, const ObjectResolver& resolver, int depth);

HRESULT DecodeArray(VARTYPE element, const QVariant& payload, VARIANT* out, int depth) {
  if (!IsArrayElementKind(element) || depth >= kMaxNesting || !IsStruct(payload, "(ia(qv))"))
    return DISP_E_BADVARTYPE;
  const Array wire = qdbus_cast<Array>(payload);
  SAFEARRAY* array = SafeArrayCreateVector(element, wire.lowerBound, static_cast<ULONG>(wire.elements.size()));
  if (array == nullptr) return E_OUTOFMEMORY;
  for (qsizetype i = 0; i < wire.elements.size(); ++i) {
    const Value& item = wire.elements[i];
    // A typed array needs uniform tags; only a VT_VARIANT array may mix kinds.
    if (element != VT_VARIANT && item.vt != element) {
      SafeArrayDestroy(array);
      return DISP_E_BADVARTYPE;
    }
    VARIANT decoded;
    VariantInit(&decoded);
    HRESULT hr = DecodeAt(item, &decoded, ObjectResolver(), depth + 1);  // no objects inside arrays
    if (SUCCEEDED(hr) && (decoded.vt & VT_BYREF) != 0) hr = DISP_E_BADVARTYPE;
    const LONG index = wire.lowerBound + static_cast<LONG>(i);
    if (SUCCEEDED(hr)) {
      // SafeArrayPutElement wants a BSTR as the pointer itself and the other kinds by address. It
      // stores a copy, so decoded is cleared afterwards whether or not the call succeeded.
      if (element == VT_VARIANT) hr = SafeArrayPutElement(array, &index, &decoded);
      else if (element == VT_BSTR) hr = SafeArrayPutElement(array, &index, decoded.bstrVal);
      else hr = SafeArrayPutElement(array, &index, &decoded.llVal);
    }
    VariantClear(&decoded);
    if (FAILED(hr)) {
      SafeArrayDestroy(array);
      return hr;
    }
  }
  out->vt = static_cast<VARTYPE>(VT_ARRAY | element);
  out->parray = array;
  return S_OK;
}

HRESULT DecodeScalar(VARTYPE vt, const QVariant& payload, VARIANT* out, const ObjectResolver& resolver) {
  switch (vt) {
    case VT_EMPTY: case VT_NULL:
      break;
    case VT_I2: case VT_BOOL:
      if (!IsType(payload, QMetaType::Short)) return DISP_E_BADVARTYPE;
      out->iVal = payload.value<qint16>();
      break;
    case VT_I4: case VT_ERROR:
      if (!IsType(payload, QMetaType::Int)) return DISP_E_BADVARTYPE;
      out->lVal = payload.toInt();
      break;
    case VT_R4: case VT_R8: case VT_DATE:
      if (!IsType(payload, QMetaType::Double)) return DISP_E_BADVARTYPE;
      if (vt == VT_R4) out->fltVal = static_cast<float>(payload.toDouble());
      else out->dblVal = payload.toDouble();
      break;
    case VT_BSTR: {
      if (!IsType(payload, QMetaType::QByteArray)) return DISP_E_BADVARTYPE;
      const QByteArray bytes = payload.toByteArray();
      if (bytes.size() % 2 != 0) return DISP_E_BADVARTYPE;
      const UINT length = static_cast<UINT>(bytes.size() / 2);
      BSTR text = SysAllocStringLen(nullptr, length);
      if (text == nullptr && length > 0) return E_OUTOFMEMORY;
      if (length > 0) std::memcpy(text, bytes.constData(), static_cast<size_t>(bytes.size()));
      out->bstrVal = text;
      break;
    }
    case VT_DISPATCH: case VT_UNKNOWN: {
      if (!IsType(payload, QMetaType::QString)) return DISP_E_BADVARTYPE;
      const QString path = payload.toString();
      IDispatch* object = nullptr;
      if (!path.isEmpty()) {
        // The pointer is stored without AddRef and VariantClear will release it, so the resolver
        // has to hand over a reference of its own.
        object = resolver ? resolver(path) : nullptr;
        if (object == nullptr) return DISP_E_TYPEMISMATCH;
      }
      out->pdispVal = object;  // VT_UNKNOWN: an IDispatch is an IUnknown at the same address
      break;
    }
    default:
      return DISP_E_BADVARTYPE;
  }
  // The tag is set last, so after an early return out is still VT_EMPTY and owns nothing.
  out->vt = vt;
  return S_OK;
}

// The result is a plain value even for a by-reference tag; a caller that needs the flag finds it
// in the tag of the incoming Value.
HRESULT DecodeAt(const Value& in, VARIANT* out, const ObjectResolver& resolver, int depth) {
  VariantInit(out);
  const QVariant payload = in.payload.variant();
  const VARTYPE vt = in.vt;
  if ((vt & VT_BYREF) != 0) {
    const VARTYPE base = vt & ~VT_BYREF;
    if (base == VT_VARIANT) {
      if (!IsStruct(payload, "(qv)")) return DISP_E_BADVARTYPE;
      const Value inner = qdbus_cast<Value>(payload);
      if ((inner.vt & VT_BYREF) != 0) return DISP_E_BADVARTYPE;
      return DecodeAt(inner, out, resolver, depth);
    }
    Value plain{base, in.payload};
    return DecodeAt(plain, out, resolver, depth);
  }
  if ((vt & VT_ARRAY) != 0) return DecodeArray(vt & ~VT_ARRAY, payload, out, depth);
  if (!IsScalarKind(vt)) return DISP_E_BADVARTYPE;
  return DecodeScalar(vt, payload, out, resolver);
}

QString Text(BSTR text) {
  return text == nullptr ? QString() : QString::fromUtf16(text, static_cast<qsizetype>(SysStringLen(text)));
}

// An empty string becomes a null BSTR, so null and empty exception texts cannot be told apart
// after the trip.
BSTR Bstr(const QString& text) {
  if (text.isEmpty()) return nullptr;
  return SysAllocStringLen(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<UINT>(text.size()));
}

}  // namespace

void RegisterTypes() {
  static std::once_flag once;
  std::call_once(once, [] {
    qDBusRegisterMetaType<Value>();
    qDBusRegisterMetaType<QList<Value>>();
    qDBusRegisterMetaType<Array>();
    qDBusRegisterMetaType<Exception>();
  });
}

// On failure out may already carry a tag without its payload, so only the HRESULT tells whether it
// can be sent.
HRESULT Encode(const VARIANT& value, Value* out, const ObjectNamer& namer) {
  if (out == nullptr) return E_POINTER;
  *out = Value();
  return EncodeAt(value, out, namer, 0);
}

HRESULT Decode(const Value& in, VARIANT* out, const ObjectResolver& resolver) {
  if (out == nullptr) return E_POINTER;
  const HRESULT hr = DecodeAt(in, out, resolver, 0);
  if (FAILED(hr)) VariantInit(out);
  return hr;
}

// Copies the strings; info keeps its BSTRs, and whoever owns them still has to free them.
Exception FromExcepInfo(const EXCEPINFO& info) {
  Exception e;
  e.code = info.wCode;
  e.source = Text(info.bstrSource);
  e.description = Text(info.bstrDescription);
  e.helpFile = Text(info.bstrHelpFile);
  e.helpContext = info.dwHelpContext;
  e.scode = info.scode;
  return e;
}

// Overwrites info without freeing it, so strings it held must be released beforehand. The new
// BSTRs belong to the caller.
void ToExcepInfo(const Exception& exception, EXCEPINFO* info) {
  if (info == nullptr) return;
  std::memset(info, 0, sizeof *info);
  info->wCode = exception.code;
  info->bstrSource = Bstr(exception.source);
  info->bstrDescription = Bstr(exception.description);
  info->bstrHelpFile = Bstr(exception.helpFile);
  info->dwHelpContext = exception.helpContext;
  info->scode = exception.scode;
}

}  // namespace wire
}  // namespace com
}  // namespace platform
