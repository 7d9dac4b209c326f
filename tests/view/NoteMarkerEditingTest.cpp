// Note markers edited with the mouse on the real display control: dragging and scaling within the world
// and the scale limits, one write at the release, the access rule, a click opening the note dialog, and a
// press with Shift that selects nothing.

#include "NoteMarkerFixture.h"

#include "app/CorvaneApp.h"
#include "controls/DVAttribute.h"
#include "controls/DVAttributes.h"
#include "platform/ui/Edit.h"
#include "view/NoteMarkDlg.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTimer>

#include <cmath>

namespace {

using notetest::kNoteFile;
using notetest::NoteRightsTest;

class NoteMarkerEditingTest : public NoteRightsTest {
 protected:
  void Mouse(QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held, POINT at,
             Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* widget = Player().GetWidget();
    const QPointF point(at.x, at.y);
    QMouseEvent event(type, point, widget->mapToGlobal(point), button, held, modifiers);
    QApplication::sendEvent(widget, &event);
  }
  void Press(Qt::MouseButton button, POINT at, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    Mouse(QEvent::MouseButtonPress, button, button, at, modifiers);
  }
  void MoveTo(Qt::MouseButton held, POINT at) { Mouse(QEvent::MouseMove, Qt::NoButton, held, at); }
  void Release(Qt::MouseButton button, POINT at) { Mouse(QEvent::MouseButtonRelease, button, Qt::NoButton, at); }
  LONG Stored(const CString& id, const char16_t* key) { return _wtol(Value(id, key)); }
  // A left drag of the note by `steps` moves of `dx` pixels each.
  POINT Drag(CDVObject& note, int steps, LONG dx) {
    POINT at = PixelCentre(note);
    Press(Qt::LeftButton, at);
    for (int i = 0; i < steps; ++i) {
      at.x += dx;
      MoveTo(Qt::LeftButton, at);
    }
    return at;
  }
};

TEST_F(NoteMarkerEditingTest, ALeftDragMovesTheNoteAndWritesItsPlaceOnceAtTheRelease) {
  const CString id = NewNote();
  CDVObject note = view->m_noteMarkers.back();
  const LONG before = Stored(id, u"ll_x");
  const POINT end = Drag(note, 4, 10);
  EXPECT_EQ(app->m_movingNoteMarker, 1);
  EXPECT_EQ(Stored(id, u"ll_x"), before) << "the moves change only the display";
  Release(Qt::LeftButton, end);
  EXPECT_EQ(app->m_movingNoteMarker, 0);
  LONG llx = 0, lly = 0, urx = 0, ury = 0;
  ASSERT_TRUE(note.GetExtent(&llx, &lly, &urx, &ury, CCorvaneView::kWorldCoordinates));
  EXPECT_GT(llx, before);
  EXPECT_EQ(Stored(id, u"ll_x"), llx);
  EXPECT_EQ(Stored(id, u"ur_y"), ury);
  EXPECT_TRUE(Has(id, u"Modified"));
  EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(NoteMarkerEditingTest, ADragPastTheWorldEdgeStopsAtTheLastPlaceInside) {
  const CString id = NewNote();
  CDVObject note = view->m_noteMarkers.back();
  LONG llx = 0, lly = 0, urx = 0, ury = 0;
  ASSERT_TRUE(note.GetExtent(&llx, &lly, &urx, &ury, CCorvaneView::kWorldCoordinates));
  note.Move(16200 - urx, 0, CCorvaneView::kWorldCoordinates);
  view->DoTheZooming(15000, -2000, 16383, 2000, CCorvaneView::kWorldCoordinates, 0, TRUE, FALSE);
  Release(Qt::LeftButton, Drag(note, 40, 5));
  ASSERT_TRUE(note.GetExtent(&llx, &lly, &urx, &ury, CCorvaneView::kWorldCoordinates));
  EXPECT_LE(urx, CCorvaneView::kWorldMax);
  EXPECT_GT(urx, 16200);
  EXPECT_EQ(Stored(id, u"ur_x"), urx) << "the last place inside is written";
}

TEST_F(NoteMarkerEditingTest, ARightDragScalesByAStepPerMoveWithinTheLimits) {
  const struct {
    double start;
    int moves;  // up (< 0) or down (> 0), one pixel each
    double expected;
  } cases[] = {
      {1.0, -10, std::pow(1.07, 10)},  // ten steps up: about 1.967
      {1.0, 3, 1.0 / std::pow(1.07, 3)},
      {10.5, -1, 10.5},   // above 11: refused
      {0.052, 1, 0.052},  // below 0.05: refused
  };
  for (const auto& c : cases) {
    const CString id = NewNote();
    CDVObject note = view->m_noteMarkers.back();
    note.SetXScaleFactor(c.start);
    note.SetYScaleFactor(c.start);
    POINT at = PixelCentre(note);
    Press(Qt::RightButton, at);
    for (int i = 0; i < std::abs(c.moves); ++i) {
      at.y += c.moves < 0 ? -1 : 1;
      MoveTo(Qt::RightButton, at);
    }
    Release(Qt::RightButton, at);
    EXPECT_NEAR(note.GetXScaleFactor(), c.expected, 1e-9) << c.start << " " << c.moves;
    EXPECT_NEAR(note.GetYScaleFactor(), c.expected, 1e-9);
    if (c.expected != c.start) {
      EXPECT_EQ(Value(id, u"XScaleFactor"), CString::Formatted(u"%f", c.expected));
    } else {
      EXPECT_EQ(Value(id, u"XScaleFactor"), CString(u"1")) << "nothing was scaled, nothing is written";
    }
    view->RemoveNoteMarkers(TRUE);
  }
}

TEST_F(NoteMarkerEditingTest, TheAccessRuleFollowsTheSymbolAndTheNotesLevel) {
  const struct {
    BOOL custom;
    const char16_t* visibility;  // null: no attribute
    const char16_t* user;
    int denied;
  } cases[] = {
      {FALSE, nullptr, u"ENGINEER", 0},   // standard symbol: SKY_NOTEMARKER_HANDLING 1
      {FALSE, nullptr, u"OPERATOR", 1},
      {TRUE, u"0", u"ENGINEER", 0},       // user note: SKY_NOTEMARKER_HANDLING 1
      {TRUE, u"2", u"ENGINEER", 0},       // application note: SKY_NOTEMARKER_HANDLING 2
      {TRUE, u"2", u"OPERATOR", 1},
      {TRUE, u"1", u"ENGINEER", 1},       // global note: GENERAL 5
      {TRUE, nullptr, u"ENGINEER", 1},    // a custom note that names no level is never changed
      {TRUE, u"7", u"ENGINEER", 1},
  };
  for (const auto& c : cases) {
    LogInAs(c.user, CString(c.user) == u"ENGINEER" ? u"Eng-pass2" : u"Op-pass1");
    NewNote();
    CDVObject note = view->m_noteMarkers.back();
    if (c.visibility) note.GetAttributes().Add(u"Visibility", c.visibility);
    view->m_selectedNoteMarker = note;
    view->m_noteMarkerCustom = c.custom;
    view->OnMouseUpDvPlayerCtrl(4, 0, 0, 0);  // clears the rights asked so far
    CString group;
    int required = 0, current = 0;
    EXPECT_EQ(view->CheckNoteMarkerAuthorizations(FALSE, group, required, current), c.denied)
        << c.custom << " " << (c.visibility ? CString(c.visibility).ToUtf8() : "none") << " " << CString(c.user).ToUtf8();
    view->RemoveNoteMarkers(TRUE);
  }
  EXPECT_TRUE(BoxTexts().empty()) << "asked without the message";
}

TEST_F(NoteMarkerEditingTest, AUserWithoutTheRightIsToldOnceAndTheNoteNeitherMovesNorIsWritten) {
  const CString id = NewNote();
  CDVObject note = view->m_noteMarkers.back();
  LogInAs(u"OPERATOR", u"Op-pass1");
  LONG before[4] = {};
  note.GetExtent(&before[0], &before[1], &before[2], &before[3], CCorvaneView::kWorldCoordinates);
  Release(Qt::LeftButton, Drag(note, 5, 10));
  ASSERT_EQ(BoxTexts().size(), 1u) << "one message per gesture";
  EXPECT_EQ(BoxTexts()[0], CString(u"Not authorized to perform selected action (current authorization level: 0, "
                                   u"required authorization level: 1 in authorization group "
                                   u"SKY_NOTEMARKER_HANDLING)."));
  LONG after[4] = {};
  note.GetExtent(&after[0], &after[1], &after[2], &after[3], CCorvaneView::kWorldCoordinates);
  EXPECT_EQ(after[0], before[0]);
  EXPECT_FALSE(Has(id, u"Modified"));

  // A click opens the note read-only.
  Ini().WriteIniString(CString(u"NOTEMARKER_") + id, u"Text", u"keep", kNoteFile);
  BOOL okEnabled = TRUE;
  QTimer::singleShot(0, [&] {
    CNoteMarkDlg& dialog = view->NoteMarkDialog();
    okEnabled = dialog.GetDlgItem(IDOK)->IsWindowEnabled();
    dialog.SetDlgItemText(1023, u"changed");
    dialog.EndDialog(IDOK);
  });
  const POINT centre = PixelCentre(note);
  Press(Qt::LeftButton, centre);
  Release(Qt::LeftButton, centre);
  EXPECT_FALSE(okEnabled);
  EXPECT_EQ(Value(id, u"Text"), CString(u"keep"));
}

TEST_F(NoteMarkerEditingTest, AClickOpensTheNoteAndOkStoresTheEditedLines) {
  const CString id = NewNote();
  CDVObject note = view->m_noteMarkers.back();
  QTimer::singleShot(0, [&] {
    CNoteMarkDlg& dialog = view->NoteMarkDialog();
    EXPECT_EQ(dialog.m_noteId, id);
    EXPECT_EQ(dialog.m_colorIndex, 5) << "the symbol's colour";
    dialog.SetDlgItemText(1023, u"first\r\n\r\nthird");
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  });
  const POINT centre = PixelCentre(note);
  Press(Qt::LeftButton, centre);
  Release(Qt::LeftButton, centre);
  EXPECT_EQ(Value(id, u"Text"), CString(u"first\\r\\n\\r\\nthird"));
}

TEST_F(NoteMarkerEditingTest, APressWithShiftSelectsNothing) {
  NewNote();
  view->ReleaseSelectedNoteMarker();
  CDVObject note = view->m_noteMarkers.back();
  const POINT centre = PixelCentre(note);
  Press(Qt::LeftButton, centre, Qt::ShiftModifier);
  EXPECT_TRUE(view->m_selectedNoteMarker.IsEmpty());
  EXPECT_EQ(app->m_movingNoteMarker, 0);
  Release(Qt::LeftButton, centre);
  Press(Qt::LeftButton, centre);
  EXPECT_FALSE(view->m_selectedNoteMarkerSymbol.IsEmpty()) << "without Shift the note is picked";
  app->m_movingNoteMarker = 0;
}

}  // namespace
