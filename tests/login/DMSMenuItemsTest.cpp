// The network-editor items of an object's context menu: five items in the directory-tree menu, enabled by
// the launcher's registration, the object id and the object-type flag.

#include "frame/FrameHost.h"

#include "login/DMSManager.h"

#include "controls/ActBarTool.h"
#include "foundation/IniFileHandle.h"
#include "platform/registry/Registry.h"
#include "platform/ui/WinApp.h"
#include "substitutes/basesystem/BaseSystemFactories.h"
#include "substitutes/basesystem/DmsRegistration.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

using Norvik::DMS::CDMSManager;
using frametest::FrameHost;

QString Programs() { return QDir(QCoreApplication::applicationDirPath() + "/../..").absolutePath(); }

class DMSMenuItemsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_host.created);
    if (!QFile::exists(Programs() + "/ROVIrovero")) GTEST_SKIP() << "stand-in programs not built";
    RegisterBaseSystemFactories();
    ASSERT_TRUE(basesys::RegisterDistributionManagementProducts(Programs()));
    // The launcher as an installation names it: a path on the machine's drive.
    const QString link = m_host.install.Native(u"C:\\kn\\bin\\ROVIrovero.exe");
    QDir().mkpath(QFileInfo(link).absolutePath());
    ASSERT_TRUE(QFile::link(Programs() + "/ROVIrovero", link));
    ASSERT_TRUE(platform::registry::WriteString(
        HKEY_LOCAL_MACHINE, u"SOFTWARE\\Classes\\CLSID\\{F2FBC960-4B01-46C5-B85C-FC28A393EB8A}\\LocalServer32", CString(),
        u"C:\\kn\\bin\\ROVIrovero.exe"));
    m_app.m_pMainWnd = &m_host.frame;
    Menu().SetBarWindow(m_host.frame.GetActBarPtr(), &m_ini);
  }
  void TearDown() override {
    Menu().Destroy(true);
    m_app.m_pMainWnd = nullptr;
  }
  CFSMenu& Menu() { return m_host.frame.GetFSMenu(); }
  bool Enabled(int id) {
    CActBarTool tool(Menu().GetTool(id, 0));
    return !tool.IsEmpty() && tool.GetEnabled();
  }

  FrameHost m_host{"dmsmenu"};
  CWinApp m_app;
  CIniFileHandle m_ini;
};

TEST_F(DMSMenuItemsTest, TheObjectItemsFollowTheTypeFlagAndTheObjectId) {
  const struct {
    int flag;
    const char16_t* objectId;
    bool trace, feeder, locate;
  } cases[] = {
      {0x8000, u"OBJ 1", true, true, true}, {0x200, u"OBJ1", true, true, true},    {0x2000, u"OBJ1", false, false, true},
      {0x10, u"OBJ1", false, false, false}, {0x8000, u"", false, false, false},
  };
  for (const auto& c : cases) {
    Menu().Destroy(true);
    Menu().SetBarWindow(m_host.frame.GetActBarPtr(), &m_ini);
    CDMSManager dms([] { return CString(u"S-1"); });
    ASSERT_TRUE(dms.AddNetworkEditorMenuItems(&Menu(), CString(), c.objectId, 500, 3, 4, c.flag));
    EXPECT_EQ(Enabled(dms.GetTraceItemId()), c.trace) << c.flag;
    EXPECT_EQ(Enabled(dms.GetFeederItemId()), c.feeder) << c.flag;
    EXPECT_EQ(Enabled(dms.GetLocateItemId()), c.locate) << c.flag;
    EXPECT_TRUE(Enabled(dms.GetZoomInItemId()));
    EXPECT_TRUE(Enabled(dms.GetZoomOutItemId()));
  }
  // The locate item runs the launcher.
  CDMSManager dms([] { return CString(u"S-1"); });
  ASSERT_TRUE(dms.AddNetworkEditorMenuItems(&Menu(), CString(), u"OBJ 1", 500, 3, 4, 0x2000));
  EXPECT_EQ(Menu().GetMenuItemFilePath(dms.GetLocateItemId()), dms.GetLauncherPath());
}

TEST_F(DMSMenuItemsTest, NothingWithoutTheWorkstationPackage) {
  RegDeleteKey(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Norvik\\Lumen\\Packages\\LumenWS");
  CDMSManager dms([] { return CString(); });
  EXPECT_FALSE(dms.AddNetworkEditorMenuItems(&Menu(), CString(), u"OBJ1", 500, 0, 0, 0x8000));
  EXPECT_EQ(dms.GetLocateItemId(), 0);
}

}  // namespace
