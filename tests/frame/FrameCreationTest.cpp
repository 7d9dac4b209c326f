// The frame's creation against the bar substitute: failures on the way (bar creation, an old bar, a missing
// default layout, a dispatch exception in the layout work) each say their message, give the layout mutex
// back and leave the user's layout as it was; missing file rights end the program before any layout file is
// touched, and a full disk is told with its file, not as missing rights; the clock's period from the
// settings; and the logged-out frame as a picture.

#include "frame/FrameHost.h"

#include "controls/ActiveBar3.h"
#include "services/MtxHandle.h"
#include "platform/com/ClassRegistry.h"
#include "foundation/FileSysUtils.h"
#include "platform/com/OleDispatchException.h"
#include "substitutes/bar/BarControlFactory.h"
#include "platform/ui/MessageBox.h"
#include "support/OtherUser.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <map>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using frametest::FrameHost;

constexpr const char16_t* kConfig = u"C:\\kn\\sa_pax\\defaults\\misc\\";
const CString kUserLayout = CString(kConfig) + u"default_SDIActiveBar.tb2";
const CString kUserChanges = CString(kConfig) + u"default_SDIActiveBar.chg";
const CString kSettings = CString(kConfig) + u"default_Corvane.ini";

class FrameCreationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_host.created);
    m_host.install.WriteAnsi(kSettings, "[INI_INDEX]\r\nIndex=114\r\n");
  }
  testenv::StandInLog<CMainFrame>& Frame() { return m_host.frame; }
  int LayoutMutexCount() { return m_host.install.app.GetMtxHandle().iCounthLayoutMutex; }
  // A first creation that writes the user's layout, so that later failures have something to leave alone.
  void CreateOnce() {
    ASSERT_EQ(Frame().OnCVCreate(1, 0, 1, 0, 1), 1);
    m_host.boxes.Clear();
  }

  FrameHost m_host{"framecreation"};
};

TEST_F(FrameCreationTest, AFailedBarCreationSaysSoAndTouchesNoLayout) {
  CreateOnce();
  const QByteArray before = m_host.install.Read(kUserLayout);
  Frame().GetActBarPtr()->DestroyWindow();
  platform::com::UnregisterClassFactory(CActiveBar3::GetClsid());
  EXPECT_EQ(Frame().OnCVCreate(1, 0, 1, 0, 0), 0);
  RegisterBarControlFactories();
  EXPECT_EQ(m_host.boxes.Texts().count("Failed to create ActiveBar."), 1) << m_host.boxes.Texts().join("|").toStdString();
  EXPECT_EQ(m_host.boxes.Texts().back(), QString("Failed to create ActiveBar."));
  EXPECT_EQ(LayoutMutexCount(), 0);
  EXPECT_EQ(m_host.install.Read(kUserLayout), before);
}

TEST_F(FrameCreationTest, AnOlderBarEndsTheProgramBeforeTheLayoutMutex) {
  CreateOnce();
  const QByteArray before = m_host.install.Read(kUserLayout);
  m_host.Bar()->SetVersionText(u"9.0.0.0");
  EXPECT_EQ(Frame().OnCVCreate(1, 0, 1, 0, 0), 0);
  ASSERT_EQ(m_host.boxes.Texts().size(), 1);
  EXPECT_TRUE(m_host.boxes.Texts().front().contains("9.0.0.0")) << m_host.boxes.Texts().front().toStdString();
  EXPECT_TRUE(Frame().IsExiting()) << "the program ends";
  EXPECT_EQ(LayoutMutexCount(), 0);
  EXPECT_EQ(m_host.install.Read(kUserLayout), before);
}

TEST_F(FrameCreationTest, AMissingDefaultLayoutThatCannotBeWrittenStopsTheCreation) {
  // The configuration folder is a file: the default layout can neither be found nor written.
  ASSERT_TRUE(QDir(m_host.install.Native(kConfig)).removeRecursively());
  m_host.install.Write(u"C:\\kn\\sa_pax\\defaults\\misc", "not a folder");
  EXPECT_EQ(Frame().OnCVCreate(1, 0, 1, 0, 1), 0);
  EXPECT_EQ(m_host.boxes.Texts().count("Default layout file does not exist."), 1)
      << m_host.boxes.Texts().join("|").toStdString();
  EXPECT_EQ(m_host.boxes.Texts().back(), QString("Default layout file does not exist."));
  EXPECT_EQ(LayoutMutexCount(), 0);
  EXPECT_FALSE(Frame().m_bLayoutLoading);
}

TEST_F(FrameCreationTest, ADispatchExceptionInTheLayoutWorkGivesTheMutexBack) {
  CreateOnce();
  // A second start with the layout of another language saves and shadows it; the shadowing fails.
  Frame().SetLocalizedLangCodeTB2Text(u"DE");
  ASSERT_TRUE(Frame().SaveLocalizedVersion(TRUE, TRUE));
  Frame().observer = [](const CString& call) {
    if (call.Find(u"ShadowLayoutFiles") == 0) throw COleDispatchException(E_FAIL, CString(u"bar gone"));
  };
  EXPECT_EQ(Frame().OnCVCreate(1, 0, 1, 0, 0), 0);
  Frame().observer = nullptr;
  EXPECT_EQ(m_host.boxes.Texts(), QStringList{"Could not make actions on user layout file."});
  EXPECT_EQ(LayoutMutexCount(), 0);
  EXPECT_FALSE(Frame().m_bLayoutLoading);
  EXPECT_FALSE(Frame().m_bLayoutSavingAllowed);
  // The next creation takes the mutex again and succeeds.
  ASSERT_EQ(Frame().OnCVCreate(1, 0, 1, 0, 0), 1);
  EXPECT_EQ(LayoutMutexCount(), 0);
}

// Root writes read-only files: run as root, the test runs itself as another user.
TEST_F(FrameCreationTest, WithoutWriteRightsTheProgramEndsBeforeAnyLayoutFileIsTouched) {
  if (testenv::RanAsOtherUserWhenRoot()) return;
  const QByteArray settings = m_host.install.Read(kSettings);
  ASSERT_EQ(::chmod(QFile::encodeName(m_host.install.Native(kSettings)).constData(), 0444), 0);
  EXPECT_EQ(Frame().OnCVCreate(1, 0, 1, 0, 1), 0);
  ::chmod(QFile::encodeName(m_host.install.Native(kSettings)).constData(), 0644);
  ASSERT_EQ(m_host.boxes.Texts().size(), 1);
  EXPECT_TRUE(m_host.boxes.Texts().front().startsWith("What happened: Skylet does not have enough user rights."));
  EXPECT_TRUE(Frame().GetWritesBlockedRequest());
  EXPECT_TRUE(Frame().IsExiting());
  EXPECT_FALSE(m_host.install.Exists(kUserLayout)) << "no layout file written";
  EXPECT_EQ(m_host.install.Read(kSettings), settings);
  EXPECT_EQ(LayoutMutexCount(), 0);
}

TEST_F(FrameCreationTest, WithoutTheGlobalSettingsFileNobodyLoggedInEndsTheProgram) {
  QFile::remove(m_host.install.Native(kSettings));
  EXPECT_EQ(Frame().OnCVCreate(1, 0, 1, 0, 1), 0);
  EXPECT_EQ(m_host.boxes.Texts().size(), 1) << m_host.boxes.Texts().join("|").toStdString();
  EXPECT_TRUE(m_host.boxes.Texts().front().startsWith("What happened: Skylet does not have enough user rights."));
  EXPECT_TRUE(Frame().GetWritesBlockedRequest());
  EXPECT_TRUE(Frame().IsExiting());
  EXPECT_EQ(LayoutMutexCount(), 0);
  EXPECT_FALSE(Frame().m_bLayoutLoading);
}

// A full disk at the first creation is told as what it is, with the file; the rights message stays for
// missing rights. The configuration folder gets a small file system of its own, filled up.
TEST_F(FrameCreationTest, AFullDiskIsToldWithTheFileNotAsMissingRights) {
  // The default layout is in place; the user's layout is to be written anew.
  CreateOnce();
  QFile::remove(m_host.install.Native(kUserLayout));
  QFile::remove(m_host.install.Native(kUserChanges));
  const QString folder = m_host.install.Native(kConfig);
  std::map<QString, QByteArray> kept;
  for (const QString& name : QDir(folder).entryList(QDir::Files)) {
    kept[name] = m_host.install.Read(CString(kConfig) + CString(name));
  }
  ASSERT_TRUE(QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
  if (::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, "size=512k") != 0) {
    GTEST_SKIP() << "this test may not mount a small file system";
  }
  struct Unmount {
    QByteArray path;
    ~Unmount() { ::umount2(path.constData(), MNT_DETACH); }
  } unmount{QFile::encodeName(folder)};
  for (const auto& [name, content] : kept) {
    QFile file(folder + "/" + name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(content) == content.size()) << name.toStdString();
  }
  QFile filler(folder + "/filler");
  ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
  while (filler.write(QByteArray(4096, 'x')) == 4096 && filler.flush()) {}
  filler.close();

  EXPECT_EQ(Frame().OnCVCreate(1, 0, 1, 0, 1), 0);
  ASSERT_EQ(m_host.boxes.Texts().size(), 1) << m_host.boxes.Texts().join("|").toStdString();
  EXPECT_EQ(m_host.boxes.Texts().front(), kUserLayout.qstr() + ": " + QString::fromLocal8Bit(std::strerror(ENOSPC)));
  EXPECT_TRUE(Frame().GetWritesBlockedRequest());
  EXPECT_TRUE(Frame().IsExiting());
  EXPECT_EQ(LayoutMutexCount(), 0);
}

TEST_F(FrameCreationTest, WritesBlockedStopTheFramesFileWrites) {
  Frame().SetWritesBlocked(1);
  EXPECT_TRUE(Frame().GetWritesBlockedRequest());
  ASSERT_NE(Frame().m_pIniFileHandle, nullptr) << "the frame has its own settings access from construction";
  EXPECT_TRUE(Frame().m_pIniFileHandle->GetFileSysUtils()->GetWritesBlocked());
  EXPECT_FALSE(Frame().m_bLayoutSavingAllowed);
}

TEST_F(FrameCreationTest, TheClockPeriodComesFromTheSettings) {
  const struct {
    const char* value;
    int period;
  } cases[] = {
      {"", 1000}, {"NONE", 1000}, {"none", 1000}, {"0", 1000}, {"-5", 1000}, {"1234567890", 1000},
      {"250", 250}, {"5000", 5000},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CMainFrame::ClockPeriodFromSetting(CString(QString(c.value))), c.period) << c.value;
  }
  for (const auto& c : {cases[1], cases[3], cases[6]}) {
    m_host.install.WriteAnsi(kSettings, QString("[INI_INDEX]\r\nIndex=114\r\n[DAYFORMAT]\r\nStatusbarUpdateRate=%1\r\n")
                                            .arg(c.value));
    ASSERT_EQ(Frame().OnCVCreate(1, 0, 1, 0, 0), 1);
    EXPECT_EQ(Frame().GetMessageWorkers().GetChannelThreshold(CMessageWorkers::kClock), c.period) << c.value;
    EXPECT_TRUE(Frame().GetMessageWorkers().IsRunning());
    EXPECT_TRUE(Frame().GetMessageWorkers().IsChannelEnabled(CMessageWorkers::kClock));
  }
}

TEST_F(FrameCreationTest, TheSynchronisationsReportShowsOnceTheLayoutMutexIsFree) {
  const CString userFolder = m_host.install.AddUser(u"APL1", u"USER1");
  m_host.install.app.LogIn(u"APL1", u"USER1");
  Frame().m_sLayoutFile = userFolder + u"SDIActiveBar.tb2";
  Frame().m_sChangesFile = userFolder + u"SDIActiveBar.chg";
  Frame().m_sMenuUsageFile = userFolder + u"MenuUsage.mnu";
  bartest::LayoutText prj;
  prj.Band("tbOne", 0, 127, "First").BandProp(178, "str", "TSP:1.000000;").Tool(5, "t1");
  m_host.install.Write(Frame().CLayoutHandling::GetFilePathGen().GetPrjSpecLayoutFile(FALSE), prj.Text());
  std::vector<std::pair<QString, int>> shown;
  platform::ui::SetMessageBoxAnswerer([&](const platform::ui::MessageBoxRequest& box) {
    shown.emplace_back(box.text.qstr(), LayoutMutexCount());
    return IDOK;
  });
  ASSERT_EQ(Frame().OnCVCreate(1, 0, 1, 0, 0), 1);
  ASSERT_EQ(shown.size(), 1u) << "the fresh layout asks no layout question";
  EXPECT_EQ(shown.front().first, QString("Following system specific toolbar(s) have been added:\n\tFirst\n"));
  EXPECT_EQ(shown.front().second, 0) << "shown after the layout work gave the mutex back";
  m_host.install.app.LogOut();
}

TEST_F(FrameCreationTest, TheLoggedOutFrameShowsItsBarAndAsksNothing) {
  ASSERT_EQ(Frame().OnCVCreate(1, 0, 1, 0, 1), 1);
  EXPECT_TRUE(m_host.boxes.Texts().isEmpty()) << m_host.boxes.Texts().join("|").toStdString();
  EXPECT_EQ(LayoutMutexCount(), 0);
  EXPECT_TRUE(Frame().m_bLayoutReady);
  EXPECT_FALSE(Frame().GetWritesBlockedRequest());
  QWidget* window = Frame().GetWidget();
  window->resize(1280, 720);
  window->show();
  Frame().GetActBarPtr()->RecalcLayout();
  ASSERT_TRUE(window->grab().save(QDir(testenv::OutputFolder()).filePath("mainframe-loggedout.png")));
}

}  // namespace
