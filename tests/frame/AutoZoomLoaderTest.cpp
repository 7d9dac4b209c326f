// Auto zoom on temporary files: a kept area centres and zooms the view and is remembered as the control
// and view report it afterwards; a missing corner or section shows the whole display; switched off, not
// applied now, or on the logo display nothing is read. Saving and loading again gives the same area.

#include "frame/AutoZoomLoader.h"

#include "controls/DVPlayer.h"
#include "substitutes/display/DisplayEngineFactories.h"

#include "definitions/DefsFixture.h"

#include <QFile>
#include <QWidget>

using defs_test::DefsFixture;

namespace {

// Has to equal the section the loader looks up for the fixture's display and login, or the values
// Keep writes would not be found.
const char16_t kSection[] = u"AUTO_ZOOM____Main.sd__op1";

// The process display view: records the pan and zoom it is asked for (zooming the control too) and reports
// a fixed visible area.
class ZoomView : public defs_test::FakeView {
 public:
  explicit ZoomView(CDVPlayer* player) : m_player(player) {}
  // A pan is recorded with a leading 0 and does not move the control, so any change of scale in
  // these tests comes from zooming.
  void DoThePanning(LONG mode, LONG x, LONG y, LONG system, LONG) override { calls.push_back({0, mode, x, y, system}); }
  void DoTheZooming(LONG x1, LONG y1, LONG x2, LONG y2, LONG system, LONG) override {
    // A leading 1 marks a zoom, so a single list shows both the arguments and the order of the
    // calls.
    calls.push_back({1, x1, y1, x2, y2, system});
    // The real control has to zoom as well, because the tests compare the remembered scale with
    // the one the control reports.
    m_player->ZoomToArea(x1, y1, x2, y2, system);
  }
  std::vector<std::vector<LONG>> calls;

 private:
  CDVPlayer* m_player;
};

// Joins a real display control, a recording view and the loader under test. Every test starts
// logged in, on the main display, with auto zoom switched on and nothing kept by Keep yet.
class AutoZoomLoaderTest : public DefsFixture {
 protected:
  void SetUp() override {
    DefsFixture::SetUp();
    RegisterDisplayEngineFactories();
    const QString file = testenv::NewScratchFolder("display") + "/area.v";
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The extent is 16000 by 12000, the same 4:3 shape as the 800 by 600 control.
    f.write("CORVANE-DISPLAY 1\nextent -8000 -6000 8000 6000\nobject rectangle R\n rect -7000 -5000 7000 5000\nend\n");
    f.close();
    m_window.resize(800, 600);
    ASSERT_TRUE(m_player.Create(u"ProcessDisplay", COleControlWnd::kStyleVisible, QRect(0, 0, 800, 600), &m_window,
                                1001));
    m_player.SetViewFile(CString(file));
    // Must be taken after the file is set and before any zoom, as it is the measure of "whole
    // display" for ShowsWholeDisplay.
    m_homeScale = m_player.GetCurrentScaleFactor();
    LogIn();
    m_app.loadedView = MainDisplay();
    m_app.view = &m_view;
    SetAutoZoomSetting(u"1");
  }
  CProcessDisplayDefs& Defs() { return m_layout.GetProcessDisplayDefs(); }
  CString ZoomFile() const { return MainFolderFile(u"AutoZoom_User.ini"); }
  // Writes all six values of an area. Only the last one can be varied, which is enough to make a
  // corner unusable.
  void Keep(const char16_t* urY = u"2000") {
    for (const auto& kv : std::vector<std::pair<const char16_t*, const char16_t*>>{
             {u"cp_x", u"500"}, {u"cp_y", u"600"}, {u"ll_x", u"-1000"}, {u"ll_y", u"-800"}, {u"ur_x", u"3000"},
             {u"ur_y", urY}}) {
      Write(ZoomFile(), kSection, kv.first, kv.second);
    }
  }
  LRESULT Load(BOOL connected = TRUE) { return m_loader.LoadAutoZoomingVals(0, 0, &m_player, connected); }
  // Leaves the whole-display scale on purpose, so that a later return to it, or the lack of one,
  // can be seen.
  void ZoomIn() { m_player.ZoomToArea(0, 0, 100, 100, 119); }
  // Compares exactly, without a tolerance: the loader has to restore the very scale measured in
  // SetUp.
  bool ShowsWholeDisplay() { return m_player.GetCurrentScaleFactor() == m_homeScale; }

  QWidget m_window;
  CDVPlayer m_player;
  double m_homeScale = 0;
  ZoomView m_view{&m_player};
  CAutoZoomLoader m_loader{&m_layout};
};

TEST_F(AutoZoomLoaderTest, AKeptAreaCentresZoomsAndIsRememberedAsReported) {
  Keep();
  EXPECT_EQ(Load(), 1);
  // The pan to the kept centre comes first, then the zoom to the two kept corners.
  EXPECT_EQ(m_view.calls, (std::vector<std::vector<LONG>>{{0, 0, 500, 600, 119}, {1, -1000, -800, 3000, 2000, 119}}));
  EXPECT_NE(Defs().m_dAutoZoomScale, m_homeScale);
  EXPECT_EQ(Defs().m_dAutoZoomScale, m_player.GetCurrentScaleFactor());
  // None of these equals the kept value in the file, so they show that the loader asked the view
  // again after zooming instead of storing what it had read.
  const LONG expected[6] = {200, 300, 300, 400, 100, 200};  // what the view reports
  for (int i = 0; i < 6; ++i) EXPECT_EQ(Defs().m_autoZoomValues[i], expected[i]) << i;
}

TEST_F(AutoZoomLoaderTest, AMissingOrNoneCornerAndAMissingSectionShowTheWholeDisplay) {
  struct Case {
    const char* what;
    const char16_t* urY;  // null: no section at all
  } cases[] = {{"ur_y NONE", u"NONE"}, {"ur_y empty", u""}, {"no section", nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The section written for the previous case would otherwise still be there, and the "no
    // section" case would find a complete area.
    m_ini.DeleteIniSection(ZoomFile(), kSection);
    if (c.urY) Keep(c.urY);
    ZoomIn();
    m_view.calls.clear();
    Load();
    EXPECT_TRUE(m_view.calls.empty());
    EXPECT_TRUE(ShowsWholeDisplay());
    // The remembered scale and area are cleared too, so no earlier zoom is taken for the current
    // one.
    EXPECT_EQ(Defs().m_dAutoZoomScale, CProcessDisplayDefs::kUnset);
    EXPECT_EQ(Defs().m_autoZoomValues[5], CProcessDisplayDefs::kUnset);
  }
}

TEST_F(AutoZoomLoaderTest, NothingIsReadWhenOffNotAppliedOnTheLogoOrWithoutTheBaseSystem) {
  struct Case {
    const char* what;
    BOOL enabled, apply, connected;
    const char16_t* display;
    // True when the remembered scale must survive the call. Only the unconnected case expects it
    // to be replaced, although the picture stays as it is there too.
    bool remembersUntouched;
  } cases[] = {
      {"auto zoom off", FALSE, TRUE, TRUE, nullptr, true},
      {"not applied at this opening", TRUE, FALSE, TRUE, nullptr, true},
      {"logo display", TRUE, TRUE, TRUE, u"C:\\kn\\prog\\graphicsEngine\\lib\\views\\logo.v", true},
      {"base system not connected", TRUE, TRUE, FALSE, nullptr, false},
  };
  // A complete area is on file for all cases, so an empty call list is due to the condition under
  // test and not to missing values.
  Keep();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetAutoZoomSetting(c.enabled ? u"1" : u"0");
    m_loader.m_bApplyAutoZoom = c.apply;
    m_app.loadedView = c.display ? CString(c.display) : MainDisplay();
    const LONG previous[6] = {1, 2, 3, 4, 5, 6};
    // Plants 7.0 as a recognisable scale; whether it is still there after Load tells if the loader
    // touched the memory.
    Defs().SetAutoZoomingMemVars(7.0, previous);
    ZoomIn();
    const double zoomed = m_player.GetCurrentScaleFactor();
    m_view.calls.clear();
    Load(c.connected);
    EXPECT_TRUE(m_view.calls.empty());
    EXPECT_EQ(m_player.GetCurrentScaleFactor(), zoomed);   // the opening's zoom stays
    EXPECT_EQ(Defs().m_dAutoZoomScale == 7.0, c.remembersUntouched);
  }
}

TEST_F(AutoZoomLoaderTest, SavedZoomComesBackAtTheNextOpening) {
  // The view now reports an area whose middle is (250, 250): (-2000 + 2500) / 2 and (-1000 + 1500)
  // / 2. Saving takes its numbers from the view, not from the control.
  m_view.rect[0] = -2000;
  m_view.rect[1] = -1000;
  m_view.rect[2] = 2500;
  m_view.rect[3] = 1500;
  m_view.center[0] = 250;
  m_view.center[1] = 250;
  EXPECT_TRUE(Defs().SaveAutoZoomingVals());
  // Looks into the file itself, so the round trip is known to pass through it and not just through
  // remembered values.
  EXPECT_EQ(Read(ZoomFile(), kSection, u"ur_x"), CString(u"2500"));
  m_view.calls.clear();
  Load();
  EXPECT_EQ(m_view.calls, (std::vector<std::vector<LONG>>{{0, 0, 250, 250, 119}, {1, -2000, -1000, 2500, 1500, 119}}));
}

}  // namespace
