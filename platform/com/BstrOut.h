#pragma once
// CBstrOut: storage for one BSTR out-argument of a dispatch call, freed when it goes out of scope, so a
// call that throws leaks nothing. Pass &out.m_bstr; read the text with Text().

#include "platform/com/Bstr.h"
#include "platform/text/String.h"

class CBstrOut {
 public:
  CBstrOut() = default;
  ~CBstrOut() { SysFreeString(m_bstr); }
  CBstrOut(const CBstrOut&) = delete;
  CBstrOut& operator=(const CBstrOut&) = delete;
  CString Text() const { return CString(m_bstr, static_cast<int>(SysStringLen(m_bstr))); }
  BSTR m_bstr = nullptr;
};
