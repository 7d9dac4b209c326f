#pragma once
// A real main frame on the application of the app fixture, with the outside objects made and the built-in
// layout in its bar, for the tests of the menus and the main menu's commands. The busbar colouring settings
// are the test's (`frame->busbar`).

#include "TestMainFrame.h"
#include "app/AppFixture.h"

#include "controls/ActBarTool.h"
#include "platform/fs/PathMap.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>

namespace menutest {

class BusbarFrame : public testenv::TestMainFrame {
 public:
  using TestMainFrame::TestMainFrame;
  BusbarColoringState GetBusbarColoringState() override { return busbar; }
  BusbarColoringState busbar;
};

class MenuFrameFixture : public apptest::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    CreateOutsideObjects();
  }
  void TearDown() override {
    frame.reset();
    AppTest::TearDown();
  }
  // The frame, with no message box and no stand-in call recorded yet.
  void MakeFrame() {
    frame = std::make_unique<BusbarFrame>(*app, u"C:\\kn\\temp\\SDIActiveBar.tb2");
    ASSERT_NE(frame->GetSafeHwnd(), nullptr);
    platform::ui::ClearShownMessageBoxes();
    frame->ClearStandInCalls();
  }
  CActBarTool Tool(LONG id) { return CActBarTool(frame->GetToolById(id, frame->GetActBarPtr())); }
  // A file of the scratch drive C:, its folders made.
  static void WriteFile(const CString& path, const QByteArray& bytes) {
    const QString native = platform::fs::ToNative(path);
    QDir().mkpath(QFileInfo(native).absolutePath());
    QFile file(native);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }

  std::unique_ptr<BusbarFrame> frame;
};

}  // namespace menutest
