#include "app/NewInstanceStarter.h"

#include "app/InstanceHandOverDriver.h"
#include "platform/shell/CommandLine.h"
#include "platform/shell/Shell.h"
#include "platform/shell/UserProgram.h"
#include "platform/time/Clock.h"
#include "platform/trace/Trace.h"
#include "platform/ui/UiDefs.h"

#include <chrono>
#include <thread>

namespace {

constexpr DWORD kWaitBoundMs = 25000;
constexpr auto kPollPause = std::chrono::milliseconds(250);

std::vector<CString> g_leadingArguments;
DWORD g_waitBoundMs = 0;

CString LeadingText() {
  CString text;
  for (const CString& argument : g_leadingArguments) text += platform::shell::QuoteArgument(argument) + u" ";
  return text;
}

}  // namespace

HRESULT CNewInstanceStarter::StartAndWait(const CString& folder, const CString& parameters,
                                          IDispatch* instanceHandler) {
  // The program users start, so that the new window is named as theirs is.
  const CString program(platform::shell::UserProgram());
  const CString all = LeadingText() + parameters;
  const int code = platform::shell::ResultCode(ShellExecute(nullptr, u"open", program, all,
                                                            folder.IsEmpty() ? nullptr : LPCTSTR(folder),
                                                            SW_SHOWNORMAL));
  if (code <= 32) {
    TRACE(u"CNewInstanceStarter::StartAndWait failed with error: %ld\n", static_cast<long>(code));
    return E_FAIL;
  }
  const DWORD bound = g_waitBoundMs ? g_waitBoundMs : kWaitBoundMs;
  const DWORD start = GetTickCount();
  CInstanceHandOverDriver handler(instanceHandler);
  while (GetTickCount() - start <= bound) {
    LONG state = 0;
    const HRESULT hr = handler.GetLoginOnceState(state);
    if (FAILED(hr)) {
      TRACE(u"CNewInstanceStarter::StartAndWait, login-once state query FAILED (%ld)\n", static_cast<long>(hr));
      return hr;
    }
    if (state >= 2) return S_OK;
    std::this_thread::sleep_for(kPollPause);
  }
  TRACE(u"CNewInstanceStarter::StartAndWait, the new instance did not take the login hand-over within %ld ms\n",
        static_cast<long>(bound));
  return kHandOverTimedOut;
}

void CNewInstanceStarter::SetForTests(const std::vector<CString>& leadingArguments, DWORD waitBoundMs) {
  g_leadingArguments = leadingArguments;
  g_waitBoundMs = waitBoundMs;
}
