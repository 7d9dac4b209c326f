// The network-editor items of an object's context menu: five items in the directory-tree menu, enabled by
// the launcher's registration, the object id and the object-type flag.

#include "frame/FrameHost.h"

#include "login/DMSManager.h"

#include "controls/ActBarTool.h"
#include "foundation/IniFileHandle.h"
#include "platform/registry/Registry.h"
#include "platform/ui/Picture.h"
#include "platform/ui/WinApp.h"
#include "substitutes/basesystem/BaseSystemFactories.h"
#include "substitutes/basesystem/DmsRegistration.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>

#include <vector>

namespace {

using Norvik::DMS::CDMSManager;
using frametest::FrameHost;

QString Programs() { return QDir(QCoreApplication::applicationDirPath() + "/../..").absolutePath(); }

// Runs the context menu against a real frame and action bar, with the launcher registered under a
// drive path. TearDown also runs after a skip in SetUp, when the menu was never attached to the
// bar.
class DMSMenuItemsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_host.created);
    if (!QFile::exists(Programs() + "/ROVIrovero")) GTEST_SKIP() << "stand-in programs not built";
    RegisterBaseSystemFactories();
    ASSERT_TRUE(basesys::RegisterDistributionManagementProducts(Programs()));
    // The launcher as an installation names it: a path on the machine's drive.
    const QString link = m_host.install.Native(u"C:\\kn\\bin\\ROVIrovero.exe");
    // QFile::link doesn't create missing folders, so the parent has to exist first.
    QDir().mkpath(QFileInfo(link).absolutePath());
    ASSERT_TRUE(QFile::link(Programs() + "/ROVIrovero", link));
    // Written after the products' registration, so this path is the one that stands when the
    // launcher is looked up.
    ASSERT_TRUE(platform::registry::WriteString(
        HKEY_LOCAL_MACHINE, u"SOFTWARE\\Classes\\CLSID\\{F2FBC960-4B01-46C5-B85C-FC28A393EB8A}\\LocalServer32", CString(),
        u"C:\\kn\\bin\\ROVIrovero.exe"));
    m_app.m_pMainWnd = &m_host.frame;
    Menu().SetBarWindow(m_host.frame.GetActBarPtr(), &m_ini);
  }
  void TearDown() override {
    // The menu was handed a pointer to m_ini, and m_ini is destroyed before m_host, so the menu is
    // emptied here while both still exist.
    Menu().Destroy(true);
    m_app.m_pMainWnd = nullptr;
  }
  CFSMenu& Menu() { return m_host.frame.GetFSMenu(); }
  // An item that isn't in the menu gives false just like a disabled one, so an expected false
  // doesn't prove that the item was added.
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
    // Flags 0x8000 and 0x200 enable all three items, 0x2000 the locate only, 0x10 none. With
    // 0x8000 but an empty object id all three stay disabled, while the zoom items are enabled in
    // every row.
    bool trace, feeder, locate;
  } cases[] = {
      {0x8000, u"OBJ 1", true, true, true}, {0x200, u"OBJ1", true, true, true},    {0x2000, u"OBJ1", false, false, true},
      {0x10, u"OBJ1", false, false, false}, {0x8000, u"", false, false, false},
  };
  for (const auto& c : cases) {
    // The menu is rebuilt for each row, so that an item left from the row before can't answer for
    // the new one.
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

// Each item shows its own picture from the program's icons in the menu the bar pops up, and the icons are
// given back after the call.
TEST_F(DMSMenuItemsTest, TheItemsShowTheProgramsIcons) {
  // Counted before the items exist, as the baseline for the comparison after the menu is gone.
  const int handles = platform::ui::LiveImageHandles();
  CDMSManager dms([] { return CString(u"S-1"); });
  ASSERT_TRUE(dms.AddNetworkEditorMenuItems(&Menu(), CString(), u"OBJ1", 500, 3, 4, 0x8000));
  Menu().Show(CPoint(0, 0), true);
  QMenu* shown = m_host.Bar()->Widget()->ShownPopup();
  ASSERT_NE(shown, nullptr);
  std::vector<QImage> pictures;
  for (QAction* action : shown->actions()) {
    if (action->isSeparator()) continue;
    // Rendering each icon at the same requested size lets the images be compared pixel by pixel.
    const QImage picture = action->icon().pixmap(32, 32).toImage();
    ASSERT_FALSE(picture.isNull()) << action->text().toStdString();
    // Each picture is checked against those before it, so five items give ten comparisons and
    // every pair is covered.
    for (const QImage& other : pictures) EXPECT_NE(picture, other) << "each item its own picture";
    pictures.push_back(picture);
    // Not a blank: some pixel is drawn.
    bool drawn = false;
    for (int y = 0; y < picture.height() && !drawn; ++y) {
      for (int x = 0; x < picture.width() && !drawn; ++x) drawn = qAlpha(picture.pixel(x, y)) > 0;
    }
    EXPECT_TRUE(drawn) << action->text().toStdString();
  }
  EXPECT_EQ(pictures.size(), 5u);
  shown->close();
  Menu().Destroy(false);
  // Objects released with deleteLater go only when their deferred-delete event is handled, and no
  // event loop runs here. Without this call the popup's images could still be counted below.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the closed popup and its tools
  EXPECT_EQ(platform::ui::LiveImageHandles(), handles) << "the icons are given back";
}

TEST_F(DMSMenuItemsTest, NothingWithoutTheWorkstationPackage) {
  // The launcher stays registered and only the workstation package goes, so the refusal comes from
  // the package check. The locate id remaining 0 shows that no item was created.
  RegDeleteKey(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Norvik\\Lumen\\Packages\\LumenWS");
  CDMSManager dms([] { return CString(); });
  EXPECT_FALSE(dms.AddNetworkEditorMenuItems(&Menu(), CString(), u"OBJ1", 500, 0, 0, 0x8000));
  EXPECT_EQ(dms.GetLocateItemId(), 0);
}

}  // namespace
