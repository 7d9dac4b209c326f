#pragma once
// Shared by the process display view's tests: the application object on a small installation, a main frame
// whose view of slot 0 is the process display view (initial update done), the display control created in
// it by the application, shown and sized, with the display-information object attached as the document
// does before a load. Displays are written to the application's picture folder and loaded by the test.
//
//   Load(u8"extent -8000 -6000 8000 6000\nattribute SAUpdateRate \"250\"\n");
//   view->DoTheZooming(0, 0, 1000, 1000, 119, 0, TRUE, TRUE);

#include "app/AppFixture.h"
#include "FakeMainFrame.h"

#include "controls/DVPlayer.h"
#include "platform/fs/PathMap.h"
#include "platform/ui/WinApi.h"
#include "view/CorvaneView.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>

namespace viewtest {

class ViewTest : public apptest::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    ASSERT_EQ(S_OK, app->CreateSingleton());
    frame = std::make_unique<testenv::FakeMainFrame>(*app, [] { return new CCorvaneView; });
    ASSERT_NE(frame->GetSafeHwnd(), nullptr);
    view = dynamic_cast<CCorvaneView*>(app->m_views.at(0));
    ASSERT_NE(view, nullptr);
    view->SendMessage(WM_INITIALUPDATE);
    ASSERT_TRUE(app->CreateDVPlayerControl());
    ASSERT_NE(Player().GetSafeHwnd(), nullptr);
    Player().ShowWindow(SW_SHOW);
    Fit(800, 600);
  }
  void TearDown() override {
    frame.reset();
    platform::ui::PumpMessages();
    AppTest::TearDown();
  }

  CDVPlayer& Player() { return app->m_dvPlayer; }
  // Sizes the display control (the view would fit it to its client area at its next paint).
  void Fit(int width, int height) { Player().MoveWindow(0, 0, width, height, TRUE); }

  // Writes a display file (the header is added) into the application's picture folder and returns its
  // program path.
  CString Write(const QString& name, const QString& body) {
    const CString path = CString(u"C:\\kn\\apl\\DEMO\\PICT\\") + CString(name);
    const QString native = platform::fs::ToNative(path);
    QDir().mkpath(QFileInfo(native).path());
    QFile file(native);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(("CORVANE-DISPLAY 1\n" + body).toUtf8());
    return path;
  }
  // Opens a display as the application does: attach the display information, reset the zoom memory, load.
  void Load(const QString& body, const QString& name = "display.v") {
    const CString path = Write(name, body);
    app->GetDisplayInfoHelper().Attach(&Player());
    view->ResetInitialZoomArea();
    view->ResetStoredZoomArea();
    Player().SetViewFile(path);
  }

  // The visible world rectangle and centre.
  struct Area {
    LONG x1, y1, x2, y2;
  };
  Area Visible() {
    Area a{};
    EXPECT_TRUE(view->GetVisibleWorldRect(a.x1, a.y1, a.x2, a.y2, CCorvaneView::kWorldCoordinates));
    return a;
  }
  POINT Centre() {
    POINT p{0, 0};
    EXPECT_TRUE(view->GetVisibleCenterPoint(p.x, p.y, TRUE));
    return p;
  }

  std::unique_ptr<testenv::FakeMainFrame> frame;
  CCorvaneView* view = nullptr;
};

}  // namespace viewtest
