// The Select Window dialog over two workplace processes (this one and a helper child): every instance's main
// window and its shown windows from the instance handler, the own frame in brackets, restoring and raising a
// window of the other process, and Refresh; and what the list makes of answers of other shapes.

#include "FrameFixture.h"

#include "frame/SelectWindow.h"
#include "substitutes/basesystem/VariantArrays.h"

#include "ChildProcess.h"
#include "ChildRoles.h"
#include "TestFiles.h"
#include "UserInput.h"

#include "platform/fs/AtomicFile.h"

#include <QAbstractButton>
#include <QWidget>
#include <gmock/gmock.h>

using testing::ElementsAre;

namespace {

void AddMainWindow(IDispatch* instanceHandler, HWND window) {
  bstest::Call(COleDispatchDriver(instanceHandler, FALSE), basesys::instance::kAddMainWindow, VTS_I4,
               static_cast<long>(platform::HandleValue(window)));
}

}  // namespace

// Another workplace instance: a shown main window registered with the instance handler, a shown tool window
// that is minimized and a hidden one. It writes "<main> <tool>" into the ready file, waits until the tool
// window is restored (at most 10 s) and reports "restored" or "minimized".
TESTENV_CHILD_ROLE(selectWindowInstance) {
  if (argc < 3) return 90;
  frametest::UseInstallation(QString::fromLocal8Bit(argv[0]));
  frametest::TestApp app(frametest::kShortWait);
  if (FAILED(app.CreateSingleton())) return 91;
  frametest::ProbeWindow main, tool, hidden;
  if (!main.Open(u"Skylet B workplace", nullptr) || !tool.Open(u"Skylet Trend B", main.GetSafeHwnd()) ||
      !hidden.Open(u"Skylet hidden B", main.GetSafeHwnd())) {
    return 92;
  }
  main.ShowWindow(SW_SHOW);
  tool.ShowWindow(SW_SHOW);
  tool.ShowWindow(SW_MINIMIZE);
  AddMainWindow(app.m_instanceHandler, main.GetSafeHwnd());
  const QString handles = QString("%1 %2").arg(platform::HandleValue(main.GetSafeHwnd())).arg(
      platform::HandleValue(tool.GetSafeHwnd()));
  if (!platform::fs::WriteFileAtomic(QString::fromLocal8Bit(argv[1]), handles.toUtf8())) return 93;
  const bool restored =
      platform::ui::ProcessEventsUntil([&] { return !tool.GetWidget()->isMinimized(); }, testenv::kChildBoundMs);
  const bool ok = platform::fs::WriteFileAtomic(QString::fromLocal8Bit(argv[2]), restored ? "restored" : "minimized");
  return ok ? 0 : 94;
}

namespace {

class SelectWindowTest : public frametest::FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    ASSERT_EQ(S_OK, app->CreateSingleton());
    AddMainWindow(app->m_instanceHandler, Frame());
  }
  SelectWindow& Dialog() { return frame->GetSelectWindowDialog(); }
  std::vector<CString> Lines() {
    std::vector<CString> lines;
    for (int i = 0; i < Dialog().m_windowList.GetCount(); ++i) {
      CString line;
      Dialog().m_windowList.GetText(i, line);
      lines.push_back(line);
    }
    return lines;
  }
  void Select(int index) { testenv::ClickListRow(Dialog().m_windowList, index); }
  void Click(int id) { qobject_cast<QAbstractButton*>(Dialog().GetDlgItem(id)->GetWidget())->click(); }
  BOOL OkEnabled() { return Dialog().GetDlgItem(IDOK)->IsWindowEnabled(); }
};

TEST_F(SelectWindowTest, ItListsEveryInstancesShownWindowsAndRestoresTheChosenOneInTheOtherProcess) {
  // This instance has one shown tool window besides its frame, and one hidden.
  frametest::ProbeWindow tool, hidden;
  ASSERT_TRUE(tool.Open(u"Skylet Trend A", Frame()));
  ASSERT_TRUE(hidden.Open(u"Skylet hidden A", Frame()));
  tool.ShowWindow(SW_SHOW);

  const QString folder = testenv::NewScratchFolder("selectwindow");
  testenv::ChildProcess child({"selectWindowInstance", root, folder + "/ready", folder + "/report"});
  ASSERT_TRUE(testenv::WaitForFile(folder + "/ready", testenv::kChildBoundMs));
  const QStringList handles = testenv::ReadTextFile(folder + "/ready").split(' ');
  const HWND otherMain = platform::HandleFromValue(handles.value(0).toUInt());
  const HWND otherTool = platform::HandleFromValue(handles.value(1).toUInt());

  frame->SendMessage(CMainFrame::kSelectWindowOpenMsg);
  ASSERT_TRUE(Dialog().IsWindowVisible());
  CString caption;
  Dialog().GetWindowText(caption);
  EXPECT_EQ(caption, CString(u"Skylet - Select Window"));
  EXPECT_THAT(Lines(), ElementsAre(CString(u"[Skylet workplace]"), CString(u" Skylet Trend A"),
                                   CString(u"Skylet B workplace"), CString(u" Skylet Trend B")));
  EXPECT_EQ(Dialog().m_ownWindow, Frame());
  EXPECT_FALSE(OkEnabled()) << "nothing is chosen yet";

  Select(3);
  EXPECT_TRUE(OkEnabled());
  EXPECT_EQ(Dialog().m_selectedWindow, otherTool) << "the indented line's window, not its instance's main window";
  EXPECT_NE(Dialog().m_selectedWindow, otherMain);
  Dialog().GetWidget()->repaint();
  EXPECT_TRUE(Dialog().GetWidget()->grab().save(testenv::OutputFolder() + "/dlg-610.png", "PNG"));
  Click(IDOK);
  EXPECT_FALSE(Dialog().IsWindowVisible());
  ASSERT_TRUE(testenv::WaitForFile(folder + "/report", testenv::kChildBoundMs));
  EXPECT_EQ(testenv::ReadTextFile(folder + "/report"), QString("restored"));
  EXPECT_EQ(child.Finish(), 0);

  // The other instance has ended: Refresh asks the instance handler again through the frame.
  frame->SendMessage(CMainFrame::kSelectWindowOpenMsg);
  Click(SelectWindow::kRefreshButton);
  platform::ui::PumpMessages();
  EXPECT_THAT(Lines(), ElementsAre(CString(u"[Skylet workplace]"), CString(u" Skylet Trend A"),
                                   CString(u" Skylet - Select Window")));
}

TEST_F(SelectWindowTest, OnlyAnArrayOfInstancesFillsTheListAndAnInstanceWithoutOtherWindowsGivesOneLine) {
  frame->SendMessage(CMainFrame::kSelectWindowOpenMsg);
  EXPECT_THAT(Lines(), ElementsAre(CString(u"[Skylet workplace]")));

  // Answers of other shapes leave the list as it is; an instance whose first element is no window is skipped.
  Dialog().FillWindowList(COleVariant(u"not an array"));
  Dialog().FillWindowList(basesys::TextArray({"a", "b"}));
  EXPECT_THAT(Lines(), ElementsAre(CString(u"[Skylet workplace]")));
  Dialog().FillWindowList(basesys::VariantArray(
      {basesys::VariantArray({COleVariant(u"no window")}),
       basesys::VariantArray({COleVariant(static_cast<long>(platform::HandleValue(Frame()))), COleVariant(7L)})}));
  EXPECT_THAT(Lines(), ElementsAre(CString(u"[Skylet workplace]")));

  // A double click restores the frame without closing the dialog.
  frame->ShowWindow(SW_MINIMIZE);
  Select(0);
  Dialog().SendMessage(WM_COMMAND, MAKEWPARAM(SelectWindow::kWindowList, LBN_DBLCLK),
                       reinterpret_cast<LPARAM>(Dialog().m_windowList.GetSafeHwnd()));
  EXPECT_FALSE(frame->IsIconic());
  EXPECT_TRUE(Dialog().IsWindowVisible());
}

}  // namespace
