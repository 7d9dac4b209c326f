#pragma once
// One call of a list view on its hosted control: a dispatch exception the control raises is traced under the
// calling function's name (its message cut at 255 characters) and goes no further, so the caller carries on
// with its remaining steps; false tells it that the call failed. UI thread only.

#include "platform/com/OleDispatchException.h"
#include "platform/trace/Trace.h"

namespace lists {

template <typename Call>
bool TracedControlCall(const char16_t* caller, Call call) {
  try {
    call();
    return true;
  } catch (const COleDispatchException& e) {
    TRACE(u"%s, error message=%s\n", CString(caller), e.m_strDescription.Left(255));
  } catch (const COleException&) {
    TRACE(u"%s, error message=%s\n", CString(caller), CString(u"the call failed"));
  }
  return false;
}

}  // namespace lists
