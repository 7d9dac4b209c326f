// Debug-build thread checks. This test is built with the checks switched on and with its own copies of the
// window, dispatch-object, settings, mutex and bar-helper sources (see CMakeLists.txt), so the checks are exercised whatever
// the build type: an object used first on one thread reports a call from another at its entry points.

#include "commandbar/ActBarHelper.h"
#include "foundation/IniFileHandle.h"
#include "services/MtxHandle.h"
#include "platform/com/DispatchObject.h"
#include "platform/com/OleDispatchDriver.h"
#include "platform/core/ThreadCheck.h"
#include "platform/ui/Wnd.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#if !CORVANE_THREAD_CHECKS
#error "this test must be built with the thread checks on"
#endif

namespace {

std::vector<std::string> g_reports;

void Record(const char* function) { g_reports.push_back(function); }

class ReportsRecorded : public ::testing::Test {
 protected:
  void SetUp() override {
    g_reports.clear();
    m_previous = platform::SetWrongThreadHandler(&Record);
  }
  void TearDown() override { platform::SetWrongThreadHandler(m_previous); }

  // Runs `call` on a thread of its own and waits for it.
  template <typename F>
  static void OnOtherThread(F call) {
    std::thread other(call);
    other.join();
  }

 private:
  platform::WrongThreadHandler m_previous = nullptr;
};

TEST_F(ReportsRecorded, TheCheckerBindsToItsFirstUserAndCanBeHandedOn) {
  platform::ThreadChecker checker;
  bool onOther = true;
  OnOtherThread([&] { onOther = checker.CalledOnValidThread(); });
  EXPECT_TRUE(onOther) << "the first caller binds it";
  EXPECT_FALSE(checker.CalledOnValidThread());
  checker.Detach();
  EXPECT_TRUE(checker.CalledOnValidThread());
  OnOtherThread([&] { onOther = checker.CalledOnValidThread(); });
  EXPECT_FALSE(onOther);
}

TEST_F(ReportsRecorded, AWindowReportsCallsFromAnotherThread) {
  CWnd wnd;
  RECT r{0, 0, 50, 50};
  ASSERT_TRUE(wnd.Create(nullptr, u"owned", WS_OVERLAPPED, r, nullptr, 0));
  wnd.SetWindowText(u"fine here");
  EXPECT_TRUE(g_reports.empty());
  OnOtherThread([&] {
    CString text;
    wnd.GetWindowText(text);
    RECT client;
    wnd.GetClientRect(&client);
    EXPECT_EQ(wnd.GetSafeHwnd(), wnd.m_hWnd) << "the handle is anybody's";
  });
  EXPECT_EQ(g_reports, (std::vector<std::string>{"GetWindowText", "GetClientRect"}));
  wnd.DestroyWindow();
}

class Echo : public CDispatchObject {
 public:
  Echo() {
    AddMethod(1, u"Echo", [](CDispArgs& a, COleVariant& r) { r = COleVariant(a.Long(0)); });
  }
};

TEST_F(ReportsRecorded, ADispatchObjectReportsInvokesFromAnotherThread) {
  COleDispatchDriver driver(new Echo);
  LONG result = 0;
  driver.InvokeHelper(1, DISPATCH_METHOD, VT_I4, &result, VTS_I4, 7);
  EXPECT_EQ(result, 7);
  EXPECT_TRUE(g_reports.empty());
  OnOtherThread([&] { driver.InvokeHelper(1, DISPATCH_METHOD, VT_I4, &result, VTS_I4, 8); });
  EXPECT_EQ(g_reports, std::vector<std::string>{"Invoke"});
}

TEST_F(ReportsRecorded, TheSettingsAccessReportsCallsFromAnotherThread) {
  CIniFileHandle ini;
  ini.SetReadCacheMode(FALSE);
  EXPECT_TRUE(g_reports.empty());
  OnOtherThread([&] {
    ini.GetIniString(u"C:\\none.ini", u"S", u"k");
    ini.IniSectionExists(u"C:\\none.ini", u"S");
  });
  EXPECT_EQ(g_reports, (std::vector<std::string>{"GetIniString", "IniSectionExists"}));
}

TEST_F(ReportsRecorded, TheNamedMutexesAndTheBarHelperReportCallsFromAnotherThread) {
  CMtxHandle mutexes(100);
  CActBarHelper helper;
  // Releases without a held handle do nothing else; they bind the objects to this thread.
  mutexes.ReleaseIniFileWrite(FALSE);
  helper.ReleaseSavingLayoutMutex(FALSE);
  EXPECT_TRUE(g_reports.empty());
  OnOtherThread([&] {
    mutexes.ReleaseIniFileWrite(FALSE);
    helper.ReleaseSavingLayoutMutex(FALSE);
  });
  EXPECT_EQ(g_reports, (std::vector<std::string>{"ReleaseIniFileWrite", "ReleaseSavingLayoutMutex"}));
}

}  // namespace
