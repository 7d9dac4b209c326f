// The distribution-management products on the simulated machine: which packages count as installed by
// their release, the launcher's detection, and the locate and launch that hand the session to the launcher
// program (the stand-in "ROVIrovero") on its standard input.

#include "LoginFixture.h"

#include "login/DMSManager.h"

#include "platform/core/PlatformConfig.h"
#include "platform/registry/Registry.h"
#include "substitutes/basesystem/DmsRegistration.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QThread>
#include <gmock/gmock.h>

namespace {

using logintest::LoginTest;
using Norvik::DMS::CDMSManager;

const CString kWsKey = u"SOFTWARE\\Norvik\\Lumen\\Packages\\LumenWS";

QString Programs() { return QDir(QCoreApplication::applicationDirPath() + "/../..").absolutePath(); }

// A log that doesn't exist yet reads as an empty list, so a count taken before the first launch is
// 0. Blank lines are dropped, leaving one entry per logged call.
QStringList LauncherCallsNow() {
  QFile f(QDir(platform::RuntimeFolder()).filePath("standin-calls.log"));
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts) : QStringList();
}

// The launcher calls after the first `before` (the runtime folder's log is the process's).
QStringList LauncherCallsAfter(int before) {
  // The launcher is a process of its own and logs in its own time, so the log is polled: at most
  // 500 rounds of 10 ms, about five seconds. On a timeout the result is an empty list, which fails
  // the caller's matcher instead of hanging the test.
  for (int i = 0; i < 500 && LauncherCallsNow().size() <= before; ++i) QThread::msleep(10);
  return LauncherCallsNow().mid(before);
}

TEST_F(LoginTest, APackageCountsFromMajorReleaseFourReadAsAWholeNumber) {
  const struct {
    const char16_t* release;  // null: no value; "KEY": no key at all
    // 3 counts as installed, 1 is a release that doesn't reach four, 5 a key without the release
    // value, 8 no key. "10" must give 3: compared as text it would sort before "4".
    int state;
  } cases[] = {{u"4", 3}, {u"4.2", 3}, {u"9", 3}, {u"3", 1}, {u"", 1}, {u"10", 3}, {u"1x", 1}, {nullptr, 5}};
  for (const auto& c : cases) {
    // Each round starts without the key; otherwise the release written by the previous case would
    // still be there for the null case.
    RegDeleteKey(HKEY_LOCAL_MACHINE, kWsKey);
    EXPECT_EQ(CDMSManager::GetPackageState(CDMSManager::kWorkstation), 8) << "no key";
    if (c.release) {
      ASSERT_TRUE(platform::registry::WriteString(HKEY_LOCAL_MACHINE, kWsKey, u"MajorRelease", c.release));
    } else {
      // Writing another value creates the key while leaving the release out, which separates state
      // 5 from state 8.
      ASSERT_TRUE(platform::registry::WriteString(HKEY_LOCAL_MACHINE, kWsKey, u"MinorRelease", u"1"));
    }
    EXPECT_EQ(CDMSManager::GetPackageState(CDMSManager::kWorkstation), c.state) << (c.release ? "release" : "none");
  }
  // The last case left the workstation key in place, so the 8 here comes from the unknown kind
  // alone.
  EXPECT_EQ(CDMSManager::GetPackageState(7), 8) << "no such kind";
}

TEST_F(LoginTest, WithoutTheLauncherNothingStartsAndTheFrameIsAskedToShowTheError) {
  CDMSManager dms([] { return CString(u"S-1"); });
  EXPECT_FALSE(dms.IsLauncherRegistered());
  dms.SetWindow(frame->GetSafeHwnd());
  EXPECT_FALSE(dms.LocateObjectInNetworkEditor(CDMSManager::kSa, CString(), u"OBJ1", 500));
  EXPECT_FALSE(dms.LaunchLumenPackage(CDMSManager::kWorkstation));
  // Clearing before the pump means that only boxes raised by messages still waiting in the queue
  // are counted: one from the locate, one from the launch.
  platform::ui::ClearShownMessageBoxes();
  platform::ui::PumpMessages();
  EXPECT_EQ(platform::ui::ShownMessageBoxes().size(), 2u) << "the frame shows the launcher's error each time";
}

class DMSLauncherTest : public LoginTest {
 protected:
  void SetUp() override {
    LoginTest::SetUp();
    if (!QFile::exists(Programs() + "/ROVIrovero")) GTEST_SKIP() << "stand-in programs not built";
    ASSERT_TRUE(basesys::RegisterDistributionManagementProducts(Programs()));
  }
};

TEST_F(DMSLauncherTest, TheLocateRunsTheLauncherWithTheSessionOnStandardInputForKindThreeOnly) {
  CDMSManager dms([] { return CString(u"SESSION-9"); });
  ASSERT_TRUE(dms.IsLauncherRegistered());
  EXPECT_TRUE(dms.IsLumenPackageInstalled(CDMSManager::kWorkstation));
  EXPECT_TRUE(dms.IsLumenPackageInstalled(CDMSManager::kNetworkEditor));
  EXPECT_FALSE(dms.IsLumenPackageInstalled(CDMSManager::kSa));
  EXPECT_TRUE(dms.IsNetworkEditorInstalled());
  const int before = LauncherCallsNow().size();
  // The refused kind goes first and must log nothing; a launch from it would add an entry to the
  // list that has to hold exactly one.
  EXPECT_FALSE(dms.LocateObjectInNetworkEditor(CDMSManager::kWorkstation, CString(), u"OBJ1", 500));
  EXPECT_TRUE(dms.LocateObjectInNetworkEditor(CDMSManager::kSa, CString(), u"OBJ 1", 500));
  EXPECT_THAT(LauncherCallsAfter(before), testing::ElementsAre("ROVIrovero /LAUNCH /WS /LOGIN /LOCATE OBJ 1 O 500 [stdin SESSION-9]"));
}

TEST_F(DMSLauncherTest, ThePackagesStartWithTheSessionOnStandardInput) {
  // Here the session comes from a real login, not from a callback in the test, so the launcher
  // must receive SIM-SESSION-1.
  ASSERT_EQ(S_OK, Login());
  EXPECT_TRUE(CallLog(app->m_listComm).contains("WriteNamedValue(DMS_EXISTS, True, <empty>)"))
      << CallLog(app->m_listComm).join("\n").toStdString();
  const int before = LauncherCallsNow().size();
  ::SendMessage(frame->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(32790, 0), 0);  // Tools: Lumen workstation
  EXPECT_THAT(LauncherCallsAfter(before), testing::ElementsAre("ROVIrovero /LAUNCH /WS /LOGIN [stdin SIM-SESSION-1]"));
}

}  // namespace
