// The menu bar's Process menu on a real main frame with the built-in layout and the bar's events connected:
// an object's context menu fills the frame's shared directory-tree menu with the object's items, and once
// that popup is closed the Process menu opens the display's own items again, not the object's.

#include "MenuFrameFixture.h"

#include "commandbar/FSMenu.h"
#include "platform/ui/WinApi.h"
#include "substitutes/bar/ActiveBarControl.h"
#include "substitutes/bar/BarBand.h"
#include "substitutes/bar/BarTool.h"
#include "substitutes/bar/BarToolCollection.h"
#include "view/CorvaneView.h"
#include "view/ObjectClickHost.h"

#include <QApplication>
#include <QMenu>

#include <gmock/gmock.h>

namespace {

using testing::Contains;
using testing::Not;

constexpr const char16_t* kBay = u"C:\\kn\\apl\\DEMO\\PICT\\bay7.v";

class ProcessMenuTest : public menutest::MenuFrameFixture {
 protected:
  CActiveBarControl* Bar() { return dynamic_cast<CActiveBarControl*>(frame->GetActBarPtr()->GetControlDispatch()); }
  // The entries the Process menu (the display's own menu in the menu bar) opens.
  std::vector<CString> ProcessMenu() {
    std::vector<CString> captions;
    CBarTool* tool = Bar()->Tools()->FindById(32761);
    CBarBand* band = tool ? Bar()->FindMenuBand(tool->SubBand()) : nullptr;
    if (band == nullptr) return captions;
    for (CBarTool* entry : band->Tools()->Items()) captions.push_back(entry->Caption());
    return captions;
  }
};

TEST_F(ProcessMenuTest, AfterAnObjectsContextMenuTheProcessMenuOpensTheDisplaysItemsAgain) {
  MakeFrame();
  ASSERT_TRUE(frame->AdviseBarEvents());
  WriteFile(kBay, "CORVANE-DISPLAY 1\nextent 0 0 100 100\n");
  WriteFile(u"C:\\kn\\apl\\DEMO\\PICT\\bay7\\MENU\\Displays\\Station.v", "CORVANE-DISPLAY 1\nend\n");
  WriteFile(u"C:\\kn\\apl\\DEMO\\MENUS\\all\\Object information.txt", "about the object\n");
  ASSERT_TRUE(app->CreateDVPlayerControl());
  app->m_dvPlayer.SetViewFile(kBay);
  ASSERT_TRUE(frame->BuildPicSpecificMenuHelper(TRUE, TRUE, TRUE, FALSE, FALSE, CString()));
  ASSERT_THAT(ProcessMenu(), Contains(CString(u"Displays")));

  // What the view does for a right click on an object: the shared menu with the object's items, popped up.
  CCorvaneView view;
  CObjectClickHost& host = view.ClickHost();
  CFSMenu& menu = frame->GetFSMenu();
  menu.SetAttached(FALSE);
  menu.Clear(false);
  ASSERT_TRUE(menu.InsertMenuItemsFromDirectory(u"C:\\kn\\apl\\DEMO\\MENUS\\all", -1));
  host.SetMenuHoldsObjectItems(TRUE);
  host.ShowMenu(menu, POINT{10, 10}, TRUE);
  auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_NE(popup, nullptr) << "the object's context menu";
  ASSERT_THAT(ProcessMenu(), Not(Contains(CString(u"Displays"))));

  popup->close();  // the user leaves the menu
  platform::ui::PumpMessages();
  EXPECT_THAT(ProcessMenu(), Contains(CString(u"Displays")));
  EXPECT_FALSE(frame->m_menuHoldsObjectItems);
}

}  // namespace
