// The top-level windows a process publishes for the others: whether each is shown follows showing and
// hiding (a minimized window stays shown), and a title survives whatever it holds.

#include "platform/ipc/Ipc.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/Wnd.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>
#include <QWindow>

namespace {

class CTopWindow : public CWnd {
 public:
  explicit CTopWindow(const char16_t* title) {
    const RECT rect{0, 0, 200, 100};
    Create(nullptr, title, WS_OVERLAPPED, rect, nullptr, 0);
  }
  ~CTopWindow() override {
    if (GetSafeHwnd()) DestroyWindow();
  }
};

// What the others read about the window: -1 not published, else 1 shown or 0 hidden, and its title.
std::pair<int, CString> Published(HWND window) {
  for (const platform::ipc::ForeignWindow& w : platform::ipc::ListSessionTopLevelWindows()) {
    if (w.hwnd == window) return {w.visible ? 1 : 0, w.title};
  }
  return {-1, CString()};
}

TEST(UiPublishedWindows, AWindowCountsAsShownFromShowingToHidingAndWhileMinimized) {
  CTopWindow window(u"Skylet Trend");
  ASSERT_NE(window.GetSafeHwnd(), nullptr);
  EXPECT_EQ(Published(window.GetSafeHwnd()).first, 0) << "made hidden";
  window.ShowWindow(SW_SHOW);
  EXPECT_EQ(Published(window.GetSafeHwnd()).first, 1);
  window.ShowWindow(SW_MINIMIZE);
  EXPECT_EQ(Published(window.GetSafeHwnd()).first, 1);
  // Minimized and restored by the window manager.
  window.ShowWindow(SW_RESTORE);
  window.GetWidget()->windowHandle()->setWindowStates(Qt::WindowMinimized);
  QApplication::processEvents();
  EXPECT_EQ(Published(window.GetSafeHwnd()).first, 1);
  window.GetWidget()->windowHandle()->setWindowStates(Qt::WindowNoState);
  QApplication::processEvents();
  EXPECT_EQ(Published(window.GetSafeHwnd()).first, 1);
  window.ShowWindow(SW_HIDE);
  EXPECT_EQ(Published(window.GetSafeHwnd()).first, 0);
  const HWND gone = window.GetSafeHwnd();
  window.DestroyWindow();
  EXPECT_EQ(Published(gone).first, -1);
}

TEST(UiPublishedWindows, ATitleThatLooksLikeTheHiddenMarkIsKeptWhole) {
  CTopWindow window(u"Report\thidden");
  window.ShowWindow(SW_SHOW);
  EXPECT_EQ(Published(window.GetSafeHwnd()), std::make_pair(1, CString(u"Report\thidden")));
  char16_t title[32] = {};
  EXPECT_EQ(GetWindowText(window.GetSafeHwnd(), title, 32), 13);
}

}  // namespace
