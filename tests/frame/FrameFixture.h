#pragma once
// A real main frame for tests of the message dispatch: the simulated base system's installation, the
// program's string table, message boxes answered by the test and recorded, an application object with the
// window messages registered, and a CMainFrame window (created offscreen without the layout sequence) as
// the application's main window.

#include "FrameInstance.h"
#include "TestEnv.h"

#include "foundation/IniFileHandle.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/MessageBox.h"
#include "support/StringPrinting.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

namespace frametest {

class FrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LoadStringTable();
    root = testenv::NewScratchFolder("frame");
    bstest::MakeInstallationIn(root);
    platform::ui::SetMessageBoxAnswerer([this](const platform::ui::MessageBoxRequest& request) {
      boxes.push_back(request.text);
      return boxAnswer;
    });
    app = std::make_unique<TestApp>(kShortWait);
    RegisterFrameMessages(*app);
    frame = std::make_unique<testenv::StandInLog<CMainFrame>>();
    const RECT rect{0, 0, 640, 480};
    ASSERT_TRUE(frame->Create(nullptr, u"Skylet workplace", WS_OVERLAPPEDWINDOW, rect, nullptr, 0));
    frame->m_pIniFileHandle = new CIniFileHandle;
    app->m_pMainWnd = frame.get();
  }

  void TearDown() override {
    if (app) app->m_pMainWnd = nullptr;
    if (frame && frame->GetSafeHwnd()) frame->DestroyWindow();
    frame.reset();
    platform::ui::PumpMessages();
    TakeQuit();
    app.reset();
    platform::ui::SetMessageBoxAnswerer({});
  }

  // The exit code of a quit posted on this thread (the loop is ended at once), -1 when none is posted.
  static int TakeQuit() {
    if (!CMessageQueue::ForCurrentThread()->IsQuitPosted()) return -1;
    return platform::ui::RunMessageLoop();
  }

  HWND Frame() const { return frame->GetSafeHwnd(); }
  const std::vector<CString>& Calls() const { return frame->StandInCalls(); }
  UINT Id(const char16_t* name) const { return RegisterWindowMessage(name); }

  QString root;
  std::unique_ptr<TestApp> app;
  std::unique_ptr<testenv::StandInLog<CMainFrame>> frame;
  std::vector<CString> boxes;
  int boxAnswer = IDYES;
};

}  // namespace frametest
