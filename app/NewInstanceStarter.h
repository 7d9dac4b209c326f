#pragma once
// CNewInstanceStarter: starts a fresh process of this program with a parameter text and waits until the
// instance handler reports that it took the login-once hand-over (state 2 or more). The wait polls every
// 250 ms for at most 25 s and blocks the calling (UI) thread; each state query also lets the instance
// handler serve the waiting new instance. UI thread only.

#include "platform/com/Dispatch.h"
#include "platform/text/String.h"

#include <vector>

class CNewInstanceStarter {
 public:
  // The hand-over was not taken within the wait.
  static constexpr HRESULT kHandOverTimedOut = static_cast<HRESULT>(0x800705B4u);

  // Starts the program with `parameters` in `folder` (empty: the current folder) and waits for the
  // hand-over: S_OK when the new instance took it, E_FAIL when the program could not be started,
  // kHandOverTimedOut when the wait ended first, or the failure of the state query.
  static HRESULT StartAndWait(const CString& folder, const CString& parameters, IDispatch* instanceHandler);

  // Tests: arguments put before the parameter text (a helper role of the test program) and the bound of
  // the wait; an empty list and 0 restore the program itself and 25000 ms.
  static void SetForTests(const std::vector<CString>& leadingArguments, DWORD waitBoundMs);
};
