/*
 * Packs Qt lists into one-dimensional automation arrays and unpacks such arrays, or single values,
 * that arrive as call arguments. The readers share one pattern: step through a by-reference
 * variant, reject what is not a one-dimensional array, then walk from the lower to the upper
 * bound, since a caller's array need not start at 0. Describe builds on the text reader.
 */
#include "substitutes/basesystem/VariantArrays.h"

#include "platform/com/SafeArray.h"

namespace basesys {
namespace {

// A BSTR's whole text: its length counts, not a NUL, so a text that holds one keeps what follows it.
CString TextOf(BSTR text) { return CString(text, static_cast<int>(SysStringLen(text))); }

// The text COleVariant::ToString gives, without its exception for a value that has none: then empty, and
// `converted` false. (Elements without a text are common in event and list arguments; an exception each
// costs far more than the conversion.)
QString TextOrEmpty(const VARIANT& value, bool* converted = nullptr) {
  COleVariant text;
  const bool ok = SUCCEEDED(VariantChangeType(&text, &value, 0, VT_BSTR));
  if (converted) *converted = ok;
  return ok ? TextOf(text.bstrVal).qstr() : QString();
}

}  // namespace

COleVariant TextArray(const QStringList& texts) {
  SAFEARRAY* array = SafeArrayCreateVector(VT_BSTR, 0, static_cast<ULONG>(texts.size()));
  for (int i = 0; i < texts.size(); ++i) {
    const LONG index = i;
    const QString& text = texts[i];
    BSTR b = SysAllocStringLen(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<UINT>(text.size()));
    // For a BSTR array the call takes the string itself, not its address, and stores a copy. Our
    // own string must therefore be freed on the next line.
    SafeArrayPutElement(array, &index, b);
    SysFreeString(b);
  }
  return COleVariant::FromArray(array);
}

COleVariant LongArray(const QList<long>& values) {
  SAFEARRAY* array = SafeArrayCreateVector(VT_I4, 0, static_cast<ULONG>(values.size()));
  for (int i = 0; i < values.size(); ++i) {
    const LONG index = i;
    // The call copies the element from an address, so it needs a variable of the element's own
    // 32-bit type, whatever the width of long.
    const LONG v = values[i];
    SafeArrayPutElement(array, &index, &v);
  }
  return COleVariant::FromArray(array);
}

COleVariant VariantArray(const std::vector<COleVariant>& values) {
  SAFEARRAY* array = SafeArrayCreateVector(VT_VARIANT, 0, static_cast<ULONG>(values.size()));
  for (size_t i = 0; i < values.size(); ++i) {
    const LONG index = static_cast<LONG>(i);
    SafeArrayPutElement(array, &index, static_cast<const VARIANT*>(&values[i]));
  }
  return COleVariant::FromArray(array);
}

QStringList TextsOf(const VARIANT& in, bool* ok) {
  const VARIANT& value = (in.vt == (VT_BYREF | VT_VARIANT)) ? *in.pvarVal : in;
  if (ok) *ok = true;
  if (value.vt == VT_BSTR) return {TextOf(value.bstrVal).qstr()};
  if (!(value.vt & VT_ARRAY) || !value.parray || SafeArrayGetDim(value.parray) != 1) {
    if (ok) *ok = false;
    return {};
  }
  const VARTYPE type = value.vt & VT_TYPEMASK;
  // These starting bounds describe an empty array, so if the bounds cannot be read the loops do
  // not run. A really empty array also skips the loop and leaves `ok` true.
  LONG lower = 0, upper = -1;
  SafeArrayGetLBound(value.parray, 1, &lower);
  SafeArrayGetUBound(value.parray, 1, &upper);
  QStringList out;
  for (LONG i = lower; i <= upper; ++i) {
    if (type == VT_BSTR) {
      BSTR b = nullptr;
      SafeArrayGetElement(value.parray, &i, &b);
      out << TextOf(b).qstr();
      SysFreeString(b);
    } else if (type == VT_VARIANT) {
      COleVariant v;
      SafeArrayGetElement(value.parray, &i, static_cast<VARIANT*>(&v));
      // An element that has no text becomes an empty one instead of being dropped, so positions
      // still match: "A", Null, 5 gives "A", "", "5".
      out << TextOrEmpty(v);
    } else if (type == VT_I4) {
      LONG l = 0;
      SafeArrayGetElement(value.parray, &i, &l);
      out << QString::number(l);
    } else {
      if (ok) *ok = false;
      return {};
    }
  }
  return out;
}

std::vector<COleVariant> VariantsOf(const VARIANT& in) {
  const VARIANT& value = (in.vt == (VT_BYREF | VT_VARIANT)) ? *in.pvarVal : in;
  if (!(value.vt & VT_ARRAY) || !value.parray || SafeArrayGetDim(value.parray) != 1) return {};
  const VARTYPE type = value.vt & VT_TYPEMASK;
  LONG lower = 0, upper = -1;
  SafeArrayGetLBound(value.parray, 1, &lower);
  SafeArrayGetUBound(value.parray, 1, &upper);
  std::vector<COleVariant> out;
  for (LONG i = lower; i <= upper; ++i) {
    COleVariant v;
    if (type == VT_VARIANT) {
      SafeArrayGetElement(value.parray, &i, static_cast<VARIANT*>(&v));
    } else if (type == VT_BSTR) {
      BSTR b = nullptr;
      SafeArrayGetElement(value.parray, &i, &b);
      v = COleVariant(TextOf(b));
      SysFreeString(b);
    } else if (type == VT_I4 || type == VT_I2 || type == VT_R8 || type == VT_DATE || type == VT_BOOL) {
      // The type is set by hand because the call writes only the bare element. The members of the
      // variant's union share one address, so lVal serves as the target for the 2-byte and 8-byte
      // types too.
      v.vt = type;
      SafeArrayGetElement(value.parray, &i, &v.lVal);
    }
    // Element types not handled above are added as empty variants, which keeps count and positions
    // equal to the array's.
    out.push_back(v);
  }
  return out;
}

QString Describe(const VARIANT& in) {
  const VARIANT& value = (in.vt == (VT_BYREF | VT_VARIANT)) ? *in.pvarVal : in;
  if (value.vt & VT_BYREF) return "<out>";
  if (value.vt == VT_EMPTY) return "<empty>";
  // Tested before the conversion, which could otherwise call into the object for its default
  // property.
  if (value.vt == VT_DISPATCH || value.vt == VT_UNKNOWN) return "<object>";
  // A long array of 1 and 2 prints as [1, 2]; one whose element type TextsOf does not read prints
  // as [].
  if (value.vt & VT_ARRAY) return "[" + TextsOf(value).join(", ") + "]";
  bool converted = false;
  const QString text = TextOrEmpty(value, &converted);
  return converted ? text : QString("<?>");
}

}  // namespace basesys
