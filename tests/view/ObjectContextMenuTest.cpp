// The context menu of a display object: the folders it is filled from (every object, the object's type, this
// object on this display), a type or name that tries to leave the MENUS folder, note markers and objects
// whose right clicks are disabled, and the network editor's items only for objects of a known type.

#include "ObjectClickFixture.h"

#include "platform/fs/PathMap.h"

#include <QApplication>
#include <QMenu>

namespace {

using clicktest::ObjectClickTest;
using V = std::vector<CString>;

class ObjectContextMenuTest : public ObjectClickTest {
 protected:
  void SetUp() override {
    ObjectClickTest::SetUp();
    // As the frame does when it creates its bar.
    frame->GetFSMenu().SetBarWindow(&frame->Bar(), nullptr);
    for (const char* item : {"MENUS/all/Trend.txt", "MENUS/objecttypes/Breaker/Operate.txt",
                             "MENUS/instances/display/Brk/Details.txt", "x/Escaped.txt"}) {
      const QString path = platform::fs::ToNative(CString(u"C:\\kn\\apl\\DEMO\\")) + "/" + item;
      QDir().mkpath(QFileInfo(path).path());
      QFile file(path);
      file.open(QIODevice::WriteOnly);
    }
    Write("brk.sd", "attribute SAObjectType \"Breaker\"\nobject rectangle R\n rect -300 -300 300 300\nend\n");
    Write("evil.sd", "attribute SAObjectType \"..\\\\..\\\\x\"\nobject rectangle R\n rect -300 -300 300 300\nend\n");
    Write("note.sd", "attribute SAObjectType \"NOTE marker\"\nobject rectangle R\n rect -300 -300 300 300\nend\n");
    Load("extent -8000 -6000 8000 6000\n"
         "object subdrawing Brk\n at -4000 0\n file \"brk.sd\"\n attribute SAObjectName \"Q0\"\nend\n"
         "object subdrawing Unnamed\n at -2000 0\n file \"brk.sd\"\nend\n"
         "object subdrawing Evil\n at 0 0\n file \"evil.sd\"\n attribute SAObjectName \"..\"\nend\n"
         "object subdrawing Note\n at 2000 0\n file \"note.sd\"\nend\n"
         "object rectangle Deaf\n rect 3700 -300 4300 300\n attribute SADisableRightClick \"\"\nend\n"
         "object rectangle Plain\n rect 5700 -300 6300 300\nend\n");
  }
  // The menu's item captions (separators and the label included) as one line, or "" when none was shown.
  CString MenuOf(const CString& object) {
    log.clear();
    Click(object, 2);
    for (const CString& line : log) {
      if (line.Find(u"Menu(") == 0) return line;
    }
    return CString();
  }
};

TEST_F(ObjectContextMenuTest, ItemsComeFromTheAllTypeAndInstanceFolders) {
  const struct {
    const char16_t* object;
    V present;
    V absent;
  } cases[] = {
      {u"Brk", {u"Trend", u"Operate", u"Details", u"Brk"}, {u"Escaped"}},
      // Without "SAObjectName" there is no instance folder.
      {u"Unnamed", {u"Trend", u"Operate"}, {u"Details"}},
      // A type or name that would leave the menu folders adds nothing.
      {u"Evil", {u"Trend"}, {u"Escaped", u"Operate", u"Details"}},
      {u"Plain", {u"Trend"}, {u"Operate"}},
  };
  for (const auto& c : cases) {
    const CString menu = MenuOf(c.object);
    ASSERT_FALSE(menu.IsEmpty()) << CString(c.object).ToUtf8();
    for (const CString& item : c.present) EXPECT_NE(menu.Find(item), -1) << menu.ToUtf8();
    for (const CString& item : c.absent) EXPECT_EQ(menu.Find(item), -1) << menu.ToUtf8();
    EXPECT_EQ(view->m_clickInProgress, 0);
  }
}

TEST_F(ObjectContextMenuTest, NoteMarkersAndObjectsWithRightClicksDisabledGetNoMenu) {
  EXPECT_EQ(MenuOf(u"Note"), CString());
  EXPECT_EQ(log, V{u"Clicked(Note, , NOTE marker, )"}) << "the click is still reported";
  EXPECT_EQ(MenuOf(u"Deaf"), CString());
  EXPECT_EQ(log, V()) << "nothing is reported";
}

TEST_F(ObjectContextMenuTest, NetworkEditorItemsOnlyForKnownTypesWithThePackage) {
  MenuOf(u"Brk");
  EXPECT_EQ(std::count(log.begin(), log.end(), CString(u"NetworkEditor(0x8000)")), 0) << "no package";
  host->lumenInstalled = TRUE;
  MenuOf(u"Brk");
  EXPECT_EQ(std::count(log.begin(), log.end(), CString(u"NetworkEditor(0x8000)")), 1);
  MenuOf(u"Plain");
  for (const CString& line : log) EXPECT_EQ(line.Find(u"NetworkEditor"), -1);
}

TEST_F(ObjectContextMenuTest, TheMenuShowsAsAPopup) {
  host->showForReal = true;
  MenuOf(u"Brk");
  QMenu* shown = nullptr;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (auto* menu = qobject_cast<QMenu*>(widget); menu && menu->isVisible()) shown = menu;
  }
  ASSERT_NE(shown, nullptr);
  EXPECT_TRUE(shown->grab().save(testenv::OutputFolder() + "/view-contextmenu.png", "PNG"));
  shown->close();
}

}  // namespace
