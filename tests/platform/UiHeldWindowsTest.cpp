// Windows held once their display went: a maximized window is put back to the placement it had, hidden, shown
// and renamed as the end of a full-screen window does it, and the program reads back what it set, while no
// native window is made for it again. (Holding lasts for the process: this file's test stands alone.)

#include "platform/ui/HeldWindows.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/Wnd.h"

#include <gtest/gtest.h>

#include <QWidget>
#include <QWindow>

namespace {

bool HasNativeWindow(const CWnd& wnd) {
  const QWindow* window = wnd.GetWidget()->windowHandle();
  return window && window->handle();
}

TEST(UiHeldWindows, AFullScreenWindowIsPutBackAsTheProgramSetsItWithoutANativeWindow) {
  CWnd wnd;
  ASSERT_TRUE(wnd.Create(nullptr, u"Full screen", WS_OVERLAPPED, CRect(100, 50, 500, 350), nullptr, 0));
  wnd.ShowWindow(SW_SHOWMAXIMIZED);
  ASSERT_TRUE(HasNativeWindow(wnd));
  WINDOWPLACEMENT before{};
  ASSERT_TRUE(wnd.GetWindowPlacement(&before));

  platform::ui::HoldWindows();
  EXPECT_FALSE(HasNativeWindow(wnd)) << "released";
  WINDOWPLACEMENT held{};
  ASSERT_TRUE(wnd.GetWindowPlacement(&held));
  EXPECT_EQ(held.showCmd, before.showCmd) << "taken as it was";
  EXPECT_TRUE(wnd.IsWindowVisible());

  // What leaving full screen does: the stored placement back, hidden and shown again, then saved.
  const RECT stored{160, 100, 1440, 900};
  WINDOWPLACEMENT placement = held;
  placement.showCmd = SW_SHOWNORMAL;
  placement.rcNormalPosition = stored;
  ASSERT_TRUE(wnd.SetWindowPlacement(&placement));
  EXPECT_TRUE(wnd.ShowWindow(SW_HIDE));
  EXPECT_FALSE(wnd.IsWindowVisible());
  EXPECT_FALSE(wnd.ShowWindow(SW_SHOWNORMAL));
  wnd.SetWindowText(u"Process Display (station)");
  WINDOWPLACEMENT saved{};
  ASSERT_TRUE(wnd.GetWindowPlacement(&saved));
  EXPECT_EQ(saved.showCmd, static_cast<UINT>(SW_SHOWNORMAL));
  EXPECT_EQ(CRect(saved.rcNormalPosition), CRect(stored));
  EXPECT_TRUE(wnd.IsWindowVisible());
  EXPECT_FALSE(wnd.IsZoomed());
  CString title;
  wnd.GetWindowText(title);
  EXPECT_EQ(title, CString(u"Process Display (station)"));
  RECT client{};
  wnd.GetClientRect(&client);
  EXPECT_EQ(CRect(client).Width(), 1280);

  // Moved (its frame to the place given) and maximized again: its normal placement follows the move.
  wnd.MoveWindow(10, 20, 300, 200);
  RECT frame{};
  wnd.GetWindowRect(&frame);
  EXPECT_EQ(frame.left, 10);
  EXPECT_EQ(frame.top, 20);
  WINDOWPLACEMENT moved{};
  ASSERT_TRUE(wnd.GetWindowPlacement(&moved));
  EXPECT_EQ(CRect(moved.rcNormalPosition).Width(), 300);
  wnd.ShowWindow(SW_SHOWMAXIMIZED);
  ASSERT_TRUE(wnd.GetWindowPlacement(&saved));
  EXPECT_EQ(saved.showCmd, static_cast<UINT>(SW_SHOWMAXIMIZED));
  EXPECT_EQ(CRect(saved.rcNormalPosition), CRect(moved.rcNormalPosition));
  EXPECT_TRUE(wnd.IsZoomed());
  EXPECT_FALSE(HasNativeWindow(wnd)) << "nothing was made again";
  wnd.DestroyWindow();
}

}  // namespace
