#pragma once
// COleVariant: a VARIANT that owns its value (copies deep, frees on destruction). Constructors pick the
// kind from the C++ type: short VT_I2, LONG/int VT_I4, float VT_R4, double VT_R8, text VT_BSTR, bool
// VT_BOOL (-1/0). ChangeType throws COleException when the value cannot be converted.

#include "platform/com/Variant.h"
#include "platform/text/String.h"

class COleVariant : public VARIANT {
 public:
  COleVariant();
  COleVariant(const COleVariant& other);
  COleVariant(COleVariant&& other) noexcept;
  COleVariant(const VARIANT& other);
  COleVariant(short value, VARTYPE vt = VT_I2);    // vt VT_I2 or VT_BOOL
  COleVariant(int value, VARTYPE vt = VT_I4);      // vt VT_I4, VT_BOOL or VT_ERROR
  COleVariant(long value);                         // VT_I4: values are 32-bit in the object model
  COleVariant(float value);
  COleVariant(double value, VARTYPE vt = VT_R8);   // vt VT_R8 or VT_DATE
  COleVariant(bool value);
  COleVariant(const char16_t* text);
  COleVariant(const CString& text);
  COleVariant(const char* utf8);
  ~COleVariant();

  COleVariant& operator=(const COleVariant& other);
  COleVariant& operator=(COleVariant&& other) noexcept;
  COleVariant& operator=(const VARIANT& other);

  // A VT_DISPATCH value; with addRef false the variant takes over the caller's reference.
  static COleVariant FromDispatch(IDispatch* dispatch, bool addRef = true);
  // Takes over a SAFEARRAY as VT_ARRAY | its element type.
  static COleVariant FromArray(SAFEARRAY* array);

  void Clear();
  // Takes over `source` (which is left VT_EMPTY), freeing the current value.
  void Attach(VARIANT& source);
  // Hands the value over; this object is left VT_EMPTY.
  VARIANT Detach();
  void ChangeType(VARTYPE vt, const VARIANT* source = nullptr);

  // Conversions for reading (the variant itself is unchanged); throw COleException when impossible.
  LONG ToLong() const;
  double ToDouble() const;
  bool ToBool() const;
  CString ToString() const;

  bool operator==(const VARIANT& other) const;
  bool operator!=(const VARIANT& other) const { return !(*this == other); }
};
