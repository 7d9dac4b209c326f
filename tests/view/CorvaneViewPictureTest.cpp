// A picture to look at: the frame with the demo's station overview zoomed in and the scroll bars shown, live
// values from the demo installation (view-display.png in the test-output folder).

#include "ViewFixture.h"

#include "substitutes/basesystem/BaseSystemFactories.h"
#include "substitutes/basesystem/SubstituteWiring.h"

#include <QImage>
#include <QWidget>

namespace {

using viewtest::ViewTest;

class CorvaneViewPictureTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    m_previous = basesys::InstallationFolder();
    basesys::SetInstallationFolder(testenv::SourceFolder() + "/demo/basesystem");
    basesys::ConnectSubstitutes();
  }
  void TearDown() override {
    basesys::DisconnectSubstitutes();
    basesys::SetInstallationFolder(m_previous);
    ViewTest::TearDown();
  }

 private:
  QString m_previous;
};

TEST_F(CorvaneViewPictureTest, TheDemoStationZoomedInWithScrollBars) {
  frame->MoveWindow(0, 0, 1100, 720);
  view->m_scrollBarsOn = 1;
  view->SetupScrollbars();
  view->SendMessage(WM_PAINT);
  const QString demo = testenv::SourceFolder() + "/demo/drive_c/kn";
  Player().SetClutFile(CString(demo + "/prog/graphicsEngine/etc/TORMAN_colors.clut"));
  const QString station = demo + "/apl/DEMO/PICT/station.v";
  app->GetDisplayInfoHelper().Attach(&Player());
  Player().SetViewFile(CString(station));
  view->SendMessage(WM_PAINT);

  view->DoTheZooming(-8200, -1500, 900, 4500, CCorvaneView::kWorldCoordinates, 0, TRUE, TRUE);
  view->SendMessage(WM_PAINT);  // the bars took their room: the control follows the view
  view->SetupScrollbars();
  platform::ui::PumpMessages();

  SCROLLINFO horizontal;
  horizontal.fMask = SIF_ALL;
  ASSERT_TRUE(view->GetScrollInfo(SB_HORZ, &horizontal, SIF_ALL));
  EXPECT_EQ(horizontal.nMax, 32767);
  EXPECT_GT(horizontal.nPos, 0);
  EXPECT_LT(horizontal.nPage, 32767u);
  CRect client, control;
  view->GetClientRect(&client);
  Player().GetClientRect(&control);
  EXPECT_EQ(control, client);

  const QImage picture = frame->GetWidget()->grab().toImage();
  ASSERT_FALSE(picture.isNull());
  EXPECT_TRUE(picture.save(testenv::OutputFolder() + "/view-display.png"));
}

}  // namespace
