#pragma once
// CDispArgs: the callee's view of one dispatch call's arguments, left to right as the caller wrote them,
// with a property put's value apart. Readers convert to the wanted type; a missing argument throws
// COleException(DISP_E_BADPARAMCOUNT), one that cannot be converted COleException(DISP_E_TYPEMISMATCH), which
// CDispatchObject::Invoke returns to the caller. Setters write out-arguments (VT_BYREF) and throw
// DISP_E_TYPEMISMATCH when the argument is not a reference.

#include "platform/com/Dispatch.h"
#include "platform/com/OleVariant.h"

class CDispArgs {
 public:
  CDispArgs(WORD flags, DISPPARAMS* params);

  WORD Flags() const { return m_flags; }
  bool IsPut() const { return m_put; }
  // Positional arguments (a put's value not counted).
  UINT Count() const { return m_count; }
  // The argument as passed (possibly VT_BYREF).
  const VARIANT& Raw(UINT index) const;
  bool IsMissing(UINT index) const;  // not given, or VT_EMPTY / VT_ERROR "parameter not found"
  // The put value; DISP_E_BADPARAMCOUNT when this is not a put.
  COleVariant PutValue() const;

  COleVariant Variant(UINT index) const;  // by-reference values dereferenced
  LONG Long(UINT index) const;
  short Short(UINT index) const;
  double Double(UINT index) const;
  bool Bool(UINT index) const;
  CString String(UINT index) const;
  // A borrowed pointer (null for an empty argument); DISP_E_TYPEMISMATCH for a non-object.
  IDispatch* Dispatch(UINT index) const;

  void SetLong(UINT index, LONG value) const;
  void SetShort(UINT index, short value) const;
  void SetDouble(UINT index, double value) const;
  void SetBool(UINT index, bool value) const;
  void SetString(UINT index, const CString& value) const;  // frees the caller's previous BSTR
  void SetVariant(UINT index, const VARIANT& value) const;
  void SetDispatch(UINT index, IDispatch* value) const;    // adds a reference for the caller

 private:
  VARIANT& At(UINT index) const;
  VARIANT& RefAt(UINT index, VARTYPE type) const;

  WORD m_flags;
  DISPPARAMS* m_params;
  bool m_put;
  UINT m_count;
};
