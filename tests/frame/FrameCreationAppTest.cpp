// The frame's creation inside the application: -touch writes the layout files anew and ends the creation,
// -parent takes only a live top-level window of the session as owner,
// and the application finds the frame as its frame services.

#include "app/AppFixture.h"

#include "TestEnv.h"
#include "TestMainFrame.h"

#include "services/FrameServices.h"
#include "services/MtxHandle.h"
#include "platform/core/Handles.h"
#include "platform/fs/FileApi.h"
#include "platform/fs/PathMap.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QWidget>

#include <unistd.h>

namespace {

// SetUp stops at a frame that has a window; the tests call OnCVCreate themselves, so each can set
// the command-line flags it needs first.
class FrameCreationAppTest : public apptest::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    CreateOutsideObjects();
    QDir().mkpath(platform::fs::ToNative(u"C:\\kn\\sa_pax\\defaults\\misc"));
    frame = std::make_unique<testenv::TestMainFrame>(*app, u"C:\\kn\\temp\\SDIActiveBar.tb2");
    // A fatal failure in SetUp keeps gtest from running the test body, so the tests use the frame
    // without checking it again.
    ASSERT_NE(frame->GetSafeHwnd(), nullptr);
  }
  void TearDown() override {
    // The frame was built on *app, so it is destroyed while the base fixture is still up; left to
    // the member's destructor, it would go only after AppTest::TearDown.
    frame.reset();
    AppTest::TearDown();
  }
  static bool Exists(const CString& path) { return GetFileAttributes(path) != INVALID_FILE_ATTRIBUTES; }

  std::unique_ptr<testenv::TestMainFrame> frame;
};

TEST_F(FrameCreationAppTest, TheApplicationFindsTheFrameAsItsFrameServices) {
  // The casts select the base subobject, whose address may differ from the frame's own, so the
  // comparison is one of identity.
  EXPECT_EQ(app->GetFrameServices(), static_cast<CFrameServices*>(frame.get()));
  EXPECT_EQ(app->GetFrameLayout(), static_cast<CLayoutHandling*>(frame.get()));
  EXPECT_EQ(&app->GetFrameLayout()->GetFilePathGen(), &frame->CLayoutHandling::GetFilePathGen());
}

TEST_F(FrameCreationAppTest, TouchWritesTheLayoutFilesAnewAndEndsTheCreation) {
  const CString layout = frame->m_sLayoutFile;
  const CString changes = frame->m_sChangesFile;
  const CString usage = frame->m_sMenuUsageFile;
  platform::ui::ClearShownMessageBoxes();
  ASSERT_EQ(frame->OnCVCreate(1, 0, 1, 0, 0), 1) << (BoxTexts().empty() ? std::string() : BoxTexts().front().ToUtf8());
  ASSERT_TRUE(Exists(layout)) << layout.ToUtf8();
  // A stale file beside the layout is replaced by what the bar holds.
  ASSERT_TRUE(DeleteFile(changes) || !Exists(changes));
  // The changes file is gone by now and the usage file gets content known to be wrong. Finding the
  // first again, and no "stale" in the second, shows that the -touch run wrote both.
  QFile stale(platform::fs::ToNative(usage));
  ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
  stale.write("stale");
  stale.close();
  const QDateTime written = QFileInfo(platform::fs::ToNative(layout)).lastModified();

  app->m_cmdLine.m_touch = TRUE;
  platform::ui::ClearShownMessageBoxes();
  EXPECT_EQ(frame->OnCVCreate(1, 0, 1, 0, 1), 0) << "the program ends after the files are written";
  app->m_cmdLine.m_touch = FALSE;
  EXPECT_TRUE(Exists(layout));
  EXPECT_TRUE(Exists(changes));
  QFile usageFile(platform::fs::ToNative(usage));
  ASSERT_TRUE(usageFile.open(QIODevice::ReadOnly));
  EXPECT_NE(usageFile.readAll(), QByteArray("stale"));
  // Not strictly later, because both writes can fall into the same tick of the file system's
  // clock.
  EXPECT_GE(QFileInfo(platform::fs::ToNative(layout)).lastModified(), written);
  EXPECT_EQ(app->GetMtxHandle().iCounthLayoutMutex, 0);
}

TEST_F(FrameCreationAppTest, LightThinsTheFrameOfALoggedInUserOnly) {
  app->m_cmdLine.m_light = TRUE;
  ASSERT_EQ(frame->OnCVCreate(1, 0, 1, 0, 0), 1);
  // This also sets up the check after the login: the border is there now, so its absence later
  // comes from the second OnCVCreate.
  EXPECT_TRUE(frame->GetStyle() & WS_THICKFRAME) << "logged out, -light changes nothing";
  LogIn();
  // The user's own layout files, as the login gives them.
  QDir().mkpath(platform::fs::ToNative(u"C:\\kn\\apl\\DEMO\\par\\OPERATOR"));
  // The paths must be set before the second OnCVCreate, which is to run with the user's files.
  frame->m_sLayoutFile = u"C:\\kn\\apl\\DEMO\\par\\OPERATOR\\SDIActiveBar.tb2";
  frame->m_sChangesFile = u"C:\\kn\\apl\\DEMO\\par\\OPERATOR\\SDIActiveBar.chg";
  frame->m_sMenuUsageFile = u"C:\\kn\\apl\\DEMO\\par\\OPERATOR\\MenuUsage.mnu";
  ASSERT_EQ(frame->OnCVCreate(1, 0, 1, 0, 0), 1) << (BoxTexts().empty() ? std::string() : BoxTexts().front().ToUtf8());
  EXPECT_FALSE(frame->GetStyle() & WS_THICKFRAME) << "a logged-in user's light frame has no sizing border";
  QWidget* window = frame->GetWidget();
  // A fixed size and a fresh bar layout come before the grab; the picture is only saved, not
  // compared.
  window->resize(1280, 720);
  frame->GetActBarPtr()->RecalcLayout();
  EXPECT_TRUE(window->grab().save(QDir(testenv::OutputFolder()).filePath("mainframe-light.png")));
  app->m_cmdLine.m_light = FALSE;
}

TEST_F(FrameCreationAppTest, OnlyALiveTopLevelWindowOfTheSessionBecomesTheOwner) {
  CFrameWnd other;
  const RECT rect{0, 0, 200, 100};
  ASSERT_TRUE(other.Create(nullptr, u"Owner", WS_OVERLAPPEDWINDOW, rect, nullptr, 0));
  const HWND otherWindow = other.GetSafeHwnd();
  const auto number = [](HWND window) { return CString::Formatted(u"%u", platform::HandleValue(window)); };
  // Only a complete decimal number that names another window of this process is accepted:
  // "99999999999" exceeds the 32-bit maximum 4294967295, a trailing "x" spoils an otherwise good
  // number, and getpid() + 1 makes a handle of a different process.
  const struct {
    CString parent;
    bool owned;
  } cases[] = {
      {u"", false},
      {u"abc", false},
      {u"0", false},
      {number(otherWindow) + u"x", false},
      {u"99999999999", false},
      {number(platform::MakeHandle(::getpid() + 1, 77)), false},  // no window of this session
      {number(frame->GetSafeHwnd()), false},                       // not itself
      {number(otherWindow), true},
  };
  for (const auto& c : cases) {
    // Cleared for each row, so that a refused row must leave nullptr and cannot pass or fail on an
    // owner set earlier.
    frame->SetOwnerHandle(nullptr);
    app->m_cmdLine.m_parentGiven = 1;
    app->m_cmdLine.m_parent = c.parent;
    EXPECT_EQ(frame->TakeParentWindowAsOwner() != FALSE, c.owned) << c.parent.ToUtf8();
    EXPECT_EQ(frame->GetOwnerHandle(), c.owned ? otherWindow : nullptr) << c.parent.ToUtf8();
  }
  // The last row made the other window the owner, so the frame lets go of it before that window is
  // destroyed.
  frame->SetOwnerHandle(nullptr);
  app->m_cmdLine.m_parentGiven = 0;
  app->m_cmdLine.m_parent.Empty();
  other.DestroyWindow();
}

}  // namespace
