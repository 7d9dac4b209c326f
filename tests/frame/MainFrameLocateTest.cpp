// Locating objects by logical name and index on fixture displays: the display named by the base system, the
// chooser for an object on two displays, an embedded display that is not opened again, the highlight
// rectangles of the occurrences and the warning when nothing is found.

#include "FrameFixture.h"

#include "controls/DVObjects.h"
#include "controls/DVView.h"
#include "foundation/NLSResourceLoader.h"
#include "platform/fs/PathMap.h"
#include "substitutes/display/DisplayEngineFactories.h"
#include "view/PVDisplays.h"

#include <QDir>
#include <QFile>

#include <gmock/gmock.h>

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

// Each test starts with a user logged in, the four fixture files in the picture folder and a real
// process display showing station.v. The modal chooser is replaced by a callback that records what
// was offered in offered and answers from choice. The tests then call the frame's locating methods
// directly and judge them by the returned names, the bounds and the number of objects on the
// display.
class MainFrameLocateTest : public frametest::FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    // The base system's objects and their displays (station.v embeds bay3.v).
    QFile system(root + "/basesystem/system.cfg");
    // Append mode keeps whatever the file already holds. The file is closed before the login so
    // that the buffered text is on disk by then.
    ASSERT_TRUE(system.open(QIODevice::Append));
    system.write("[object BAY1_CB]\nPPV = station.v\n[object BAY3_CB]\nPPV = bay3.v\n"
                 "[object BAY2_CB]\nPPV = station.v, bay3.v\n");
    system.close();
    ASSERT_TRUE(frametest::LogIn(*app));
    pictures = frame->GetFilePathGen().GetPicSpecFolderPath(FALSE);
    const QString target = platform::fs::ToNative(pictures);
    QDir().mkpath(target);
    const QString source = testenv::SourceFolder() + "/tests/view/fixtures/find/";
    // QFile::copy does not overwrite, so a file of the same name left in the target folder stops
    // the set-up here.
    for (const char* file : {"station.v", "bay3.v", "meter.v", "breaker.sd"}) {
      ASSERT_TRUE(QFile::copy(source + file, target + "/" + file)) << file;
    }
    RegisterDisplayEngineFactories();
    const RECT rect{0, 0, 800, 600};
    ASSERT_TRUE(app->m_dvPlayer.Create(u"ProcessDisplay", COleControlWnd::kStyleVisible | WS_CHILD, rect, frame.get(),
                                       1001));
    app->m_dvPlayer.SetViewFile(pictures + u"\\station.v");
    app->m_currentView = 0;
    // An empty choice answers like Cancel, any other text like OK with that name chosen. The cast
    // is to a reference, so a dialog of another type throws instead of being answered wrongly.
    frame->m_runNoticeDialog = [this](CDialog& dialog) {
      auto& chooser = dynamic_cast<CPVDisplays&>(dialog);
      offered = chooser.m_displayNames;
      if (choice.IsEmpty()) return static_cast<INT_PTR>(IDCANCEL);
      chooser.m_sChosenName = choice;
      return static_cast<INT_PTR>(IDOK);
    };
  }
  void TearDown() override {
    // SetUp can stop at an assertion before the display is created, so the window is destroyed
    // only if there is one.
    if (app->m_dvPlayer.GetSafeHwnd()) app->m_dvPlayer.DestroyWindow();
    FrameTest::TearDown();
  }
  // Marks are objects of the display themselves, so the difference from an earlier count is the
  // number of marks.
  LONG ObjectCount() {
    CDVView view = app->m_dvPlayer.GetView();
    CDVObjects objects(view.GetDispatchProperty5());
    return objects.GetLongProperty1();
  }

  CString pictures;
  CString choice;
  std::vector<CString> offered;
};

TEST_F(MainFrameLocateTest, EveryOccurrenceIsMarkedAndASecondLocationTakesTheFirstOnesMarksAway) {
  const LONG plain = ObjectCount();
  LONG llx, lly, urx, ury;
  ASSERT_TRUE(frame->GetLNIXObjectBounds(u"BAY1_CB\\1", llx, lly, urx, ury));
  EXPECT_EQ(ObjectCount(), plain + 1);
  // The limits work out at -1000 and 9000, that is 5000 to either side of x 4000.
  EXPECT_LT(llx, -5000 + 4000) << "widened by 5000 around the breaker at x 4000";
  EXPECT_GT(urx, 4000 + 5000);
  // A part of both breakers' item ids ("BAY1_CB\1" and "BAY2_CB\12").
  ASSERT_TRUE(frame->GetLNIXObjectBounds(u"_CB\\1", llx, lly, urx, ury));
  EXPECT_EQ(ObjectCount(), plain + 2) << "two occurrences, the first location's mark gone";
  // This limit is -8000, 7000 further left than for BAY1_CB alone, so the rectangle has to reach
  // over both breakers.
  EXPECT_LT(llx, -4000 - 5000 + 1000);
  // A failed location still takes the earlier marks away and leaves -1 in the bounds.
  EXPECT_FALSE(frame->GetLNIXObjectBounds(u"NOWHERE", llx, lly, urx, ury));
  EXPECT_EQ(ObjectCount(), plain);
  EXPECT_EQ(llx, -1);
}

TEST_F(MainFrameLocateTest, TheDisplayComesFromTheBaseSystemAndAnEmbeddedOneIsTheShownDisplay) {
  CString embedded;
  EXPECT_EQ(frame->GetLocateDisplayName(u"", u"BAY1_CB", u"1", TRUE, embedded), pictures + u"\\station.v");
  EXPECT_TRUE(embedded.IsEmpty());
  EXPECT_EQ(frame->GetLocateDisplayName(u"", u"BAY3_CB", u"7", TRUE, embedded).CompareNoCase(pictures + u"\\station.v"),
            0)
      << "bay3.v is embedded in the shown display";
  EXPECT_TRUE(embedded.Right(6).CompareNoCase(u"bay3.v") == 0) << embedded.ToUtf8();
  EXPECT_THAT(boxes, IsEmpty());
}

TEST_F(MainFrameLocateTest, AnObjectOnTwoDisplaysIsChosenAndCancelEndsSilently) {
  CString embedded;
  // choice is still empty here, so the chooser is cancelled: the name comes back empty and no
  // message box follows.
  EXPECT_TRUE(frame->GetLocateDisplayName(u"", u"BAY2_CB", u"12", FALSE, embedded).IsEmpty());
  EXPECT_THAT(offered, ElementsAre(CString(u"station.v"), CString(u"bay3.v")));
  EXPECT_THAT(boxes, IsEmpty());
  choice = u"bay3.v";
  EXPECT_EQ(frame->GetLocateDisplayName(u"", u"BAY2_CB", u"12", FALSE, embedded), pictures + u"\\bay3.v");
}

TEST_F(MainFrameLocateTest, NamesAreCheckedAndAMissingObjectIsToldUnlessHidden) {
  struct Case {
    const char16_t* ln;
    const char16_t* ix;
    int hide;
    size_t boxes;
  } const cases[] = {
      {u"BAY1_CB", u"1", 0, 0},   // found on the shown display
      {u"BAY1_CB", u"99", 0, 0},  // no such index: every subdrawing of the name
      {u"STATION1", u"5", 0, 1},  // its display shows no such object
      {u"STATION1", u"5", 1, 0},
      {u"BAY1_CB\" + x", u"1", 0, 0},  // refused before any expression
  };
  const LONG plain = ObjectCount();
  choice = u"station.v";  // STATION1 is on two displays
  for (const Case& c : cases) {
    // The boxes are counted row by row, so those of the row before must go first.
    boxes.clear();
    frame->m_iHideObjectNotFoundOnLocate = c.hide;
    frame->LocateLNIXObject(u"", c.ln, c.ix, FALSE);
    EXPECT_EQ(boxes.size(), c.boxes) << CString(c.ln).ToUtf8() << " " << c.hide;
  }
  EXPECT_EQ(ObjectCount(), plain) << "the last location found nothing, so no mark is left";
  EXPECT_EQ(frame->m_highlightObjects.size(), 0u);
}

}  // namespace
