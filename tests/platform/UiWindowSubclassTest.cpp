// A window procedure set from outside (GWLP_WNDPROC) sees every message the window gets, hands on what it
// does not keep, and once the replaced procedure is set back the window runs its own again.

#include "platform/ui/WinApi.h"
#include "platform/ui/WindowSubclass.h"
#include "platform/ui/Wnd.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Both ids lie in the WM_USER range, which is left to a program's own messages, so the lists hold
// only what the test sends.
constexpr UINT kKept = WM_USER + 20;
constexpr UINT kPassed = WM_USER + 21;

class CCountingWnd : public CWnd {
 public:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == kKept || message == kPassed) {
      own.push_back(message);
      return 5;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
  std::vector<UINT> own;
};

WNDPROC g_previous = nullptr;
std::vector<UINT> g_seen;

LRESULT Hook(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // Noted before the decision below, so a message that Hook keeps is still counted here while the
  // window's own list lacks it.
  if (message == kKept || message == kPassed) g_seen.push_back(message);
  if (message == kKept) return 9;
  // The replaced procedure is reached through CallWindowProc because the value SetWindowLongPtr
  // hands back may be a handle, not an address that can be called directly.
  return CallWindowProc(g_previous, hwnd, message, wParam, lParam);
}

TEST(UiWindowSubclass, TheSetProcedureSeesMessagesFirstUntilTheOldOneIsBack) {
  CCountingWnd wnd;
  RECT r{0, 0, 50, 50};
  ASSERT_TRUE(wnd.Create(nullptr, u"sub", WS_OVERLAPPED, r, nullptr, 0));
  const LONG_PTR own = GetWindowLongPtr(wnd.m_hWnd, GWLP_WNDPROC);
  ASSERT_NE(own, 0);
  g_previous = reinterpret_cast<WNDPROC>(SetWindowLongPtr(wnd.m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Hook)));
  EXPECT_EQ(reinterpret_cast<LONG_PTR>(g_previous), own);
  EXPECT_EQ(GetWindowLongPtr(wnd.m_hWnd, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(&Hook));

  // The result tells who answered: 9 is Hook's, 5 comes from CCountingWnd by way of g_previous.
  EXPECT_EQ(::SendMessage(wnd.m_hWnd, kKept, 0, 0), 9);
  EXPECT_EQ(::SendMessage(wnd.m_hWnd, kPassed, 0, 0), 5);
  EXPECT_EQ(g_seen, (std::vector<UINT>{kKept, kPassed}));
  EXPECT_EQ(wnd.own, (std::vector<UINT>{kPassed}));

  SetWindowLongPtr(wnd.m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_previous));
  EXPECT_EQ(GetWindowLongPtr(wnd.m_hWnd, GWLP_WNDPROC), own);
  // The message that gave 9 above now gives 5, and g_seen stays at its two entries.
  EXPECT_EQ(::SendMessage(wnd.m_hWnd, kKept, 0, 0), 5);
  EXPECT_EQ(g_seen.size(), 2u);
  wnd.DestroyWindow();
}

}  // namespace
