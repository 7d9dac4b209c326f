#pragma once
// One call of a list view on its hosted control: a dispatch exception the control raises is traced under the
// calling function's name (its message cut at 255 characters) and goes no further, so the caller carries on
// with its remaining steps. UI thread only.

#include "platform/com/OleDispatchException.h"
#include "platform/trace/Trace.h"

namespace lists {

template <typename Call>
void TracedControlCall(const char16_t* caller, Call call) {
  try {
    call();
  } catch (const COleDispatchException& e) {
    TRACE(u"%s, error message=%s\n", CString(caller), e.m_strDescription.Left(255));
  } catch (const COleException&) {
    TRACE(u"%s, error message=%s\n", CString(caller), CString(u"the call failed"));
  }
}

}  // namespace lists
