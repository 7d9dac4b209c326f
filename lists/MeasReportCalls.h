#pragma once
// The measurement-report view's calls on its control: a call is made only while the control has its window,
// and a dispatch exception it raises is traced under the calling function's name (its message cut at 255
// characters) and goes no further, so the caller carries on with its remaining steps. The check marks of the
// view's tools are written only when they differ. UI thread only.

#include "commandbar/BarProps.h"
#include "controls/ActBarTool.h"
#include "controls/MeasControl.h"
#include "platform/com/OleDispatchException.h"
#include "platform/trace/Trace.h"
#include "protocol/BarIds.h"

namespace measreports {

// TRUE when the call ran to its end; FALSE without the window or when the control raised.
template <typename Fn>
BOOL Call(CMeasControl* control, const char16_t* caller, Fn&& call) {
  if (!control || !control->GetSafeHwnd()) return FALSE;
  try {
    call(*control);
    return TRUE;
  } catch (const COleDispatchException& e) {
    TRACE(u"CMainFrame::%s, error message=%s\n", CString(caller), e.m_strDescription.Left(255));
  } catch (const COleException&) {
    TRACE(u"CMainFrame::%s, error message=%s\n", CString(caller), CString());
  }
  return FALSE;
}

inline BOOL Checked(CActBarTool& tool) { return !tool.IsEmpty() && tool.GetChecked(); }

inline void SetChecked(CActBarTool& tool, BOOL checked) {
  if (tool.IsEmpty()) return;
  if (tool.GetChecked() != checked) barprops::SetLong(tool, barctl::kToolChecked, checked ? 1 : 0);
}

}  // namespace measreports
