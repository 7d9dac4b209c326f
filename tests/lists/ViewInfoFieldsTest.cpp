// The view information fields and the name field against the real objects: the frame with the built-in
// layout (its status bar holds the four fields, "tbViewInfo" the name field), the list controls and a
// logged-in user. Which fields a view shows, what each mode writes, the saved copies across a band reset,
// the names of the list views; and a picture of each list view with its fields.

#include "lists/ConnectedFrameFixture.h"

#include "TestEnv.h"

#include "commandbar/BarProps.h"
#include "protocol/BarIds.h"
#include "substitutes/bar/ActiveBarControl.h"
#include "substitutes/bar/BarTool.h"
#include "substitutes/bar/BarToolCollection.h"
#include "substitutes/lists/ListControl.h"

#include "substitutes/bar/BarWidget.h"

#include <QDir>
#include <QPainter>
#include <QStatusBar>
#include <QWidget>

#include <algorithm>

namespace {

using listtest::ConnectedFrameTest;

constexpr LONG kFields[4] = {61004, 61005, 61006, 61007};

class ViewInfoFieldsTest : public ConnectedFrameTest {
 protected:
  void SetUp() override {
    ConnectedFrameTest::SetUp();
    if (HasFatalFailure()) return;
    Login();
    frame->ShowWindow(SW_SHOW);
  }
  CActiveBarControl* Bar() { return dynamic_cast<CActiveBarControl*>(frame->GetActBarPtr()->GetControlDispatch()); }
  CActBarTool Field(int i) { return CActBarTool(frame->GetToolById(kFields[i], frame->GetActBarPtr())); }
  CString Caption(int i) { return Field(i).GetCaptionProperty(); }
  bool Shown(int i) { return Field(i).GetVisible() != 0; }
  ULONG Colour(int i) { return Bar()->ToolColour(kFields[i]); }
};

TEST_F(ViewInfoFieldsTest, EachViewShowsItsFields) {
  struct Row {
    int view;
    bool shown[4];
  } rows[] = {
      {1, {true, true, true, true}},     {2, {true, true, true, false}},   {3, {true, false, false, false}},
      {4, {false, true, false, false}},  {5, {false, true, false, false}}, {6, {false, false, false, false}},
      {7, {false, false, false, false}}, {9, {false, false, false, false}}, {0, {false, false, false, false}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.view);
    frame->UpdateViewInfoFields(2, 1, -1, r.view, -1);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Shown(i), r.shown[i]) << "field " << i + 1;
  }
  // Mode 0 hides all four whatever the view; a hidden field loses its caption.
  frame->UpdateViewInfoFields(2, 1, -1, 1, -1);
  frame->UpdateViewInfoFields(0, -1, -1, 1, -1);
  for (int i = 0; i < 4; ++i) {
    EXPECT_FALSE(Shown(i));
    EXPECT_TRUE(Caption(i).IsEmpty());
  }
}

TEST_F(ViewInfoFieldsTest, ModesWriteTheirTextsAndColours) {
  frame->UpdateViewInfoFields(1, 1, 0, 1, -1);
  frame->UpdateViewInfoFields(2, 1, -1, 1, -1);
  EXPECT_EQ(Caption(0), CString(u"Filters: Used"));
  EXPECT_EQ(Caption(1), CString(u"Mode: Updating"));
  frame->UpdateViewInfoFields(3, 12, 3, 1, -1);
  EXPECT_EQ(Caption(2), CString(u"Active Alarms: 12"));
  EXPECT_EQ(Caption(3), CString(u"Unack. Alarms: 3"));
  EXPECT_EQ(Caption(0), CString(u"Filters: Used")) << "mode 3 leaves fields 1 and 2";
  EXPECT_EQ(Caption(1), CString(u"Mode: Updating"));
  const ULONG standard = Colour(1);
  EXPECT_NE(standard, 0u) << "the default colour: the bar's back colour, lighter";
  frame->UpdateViewInfoFields(2, 0, 0x0000FF, 1, -1);
  EXPECT_EQ(Caption(1), CString(u"Mode: Frozen"));
  EXPECT_EQ(Colour(1), 0x0000FFu) << "frozen in the reported colour";
  frame->UpdateViewInfoFields(2, 1, -1, 1, -1);
  EXPECT_EQ(Colour(1), standard) << "updating again: the default colour";
  frame->UpdateViewInfoFields(4, 1, -1, 2, -1);
  EXPECT_EQ(Caption(2), CString(u"Scroll Order: Log"));
  // Nothing while nobody is logged in.
  handler->LogoutCleaning(FALSE, FALSE, FALSE);
  const CString before = Caption(2);
  frame->UpdateViewInfoFields(4, 0, -1, 2, -1);
  EXPECT_EQ(Caption(2), before);
}

TEST_F(ViewInfoFieldsTest, ABandResetKeepsTheFields) {
  frame->UpdateViewInfoFields(2, 0, 0x00FF00, 1, -1);
  frame->UpdateViewInfoFields(3, 5, 1, 1, -1);
  frame->UpdateViewInfoFields(7, -1, -1, -1, -1);
  frame->UpdateViewInfoFields(0, -1, -1, 1, -1);  // the reset empties them
  frame->UpdateViewInfoFields(6, -1, -1, 1, -1);
  EXPECT_EQ(Caption(1), CString(u"Mode: Frozen"));
  EXPECT_EQ(Colour(1), 0x00FF00u);
  EXPECT_EQ(Caption(2), CString(u"Active Alarms: 5"));
  // The saved copies went with the restore; the next one brings back only what later updates wrote.
  frame->UpdateViewInfoFields(0, -1, -1, 1, -1);
  frame->UpdateViewInfoFields(6, -1, -1, 1, -1);
  EXPECT_TRUE(Caption(1).IsEmpty());
}

TEST_F(ViewInfoFieldsTest, TheNamesOfTheListViews) {
  app->m_currentView = -1;
  EXPECT_TRUE(frame->ShowTheListNameInInfoField(-1, -1, TRUE).IsEmpty()) << "no current view";
  frame->m_iViewDisplayName = 1;
  EXPECT_EQ(frame->ShowTheListNameInInfoField(1, 1000, TRUE), CString(u"ALARM DISPLAY TEMPLATE 1"));
  CActBarTool name(frame->GetToolById(35607, frame->GetActBarPtr()));
  ASSERT_FALSE(name.IsEmpty());
  EXPECT_EQ(name.GetCaptionProperty(), CString(u"ALARM DISPLAY TEMPLATE 1 - <No Preconfiguration>"));
  EXPECT_EQ(frame->ShowTheListNameInInfoField(9, -1, FALSE), CString(u"CUSTOM DISPLAY 2"));
  frame->m_iViewDisplayName = 0;
  frame->ShowTheListNameInInfoField(6, -1, TRUE);
  EXPECT_EQ(name.GetCaptionProperty(), CString(u"USER ACTIVITY LOG DISPLAY"));
}

// Each list view as the Reports menu shows it, with its fields (pictures in the test output).
TEST_F(ViewInfoFieldsTest, PicturesOfTheListViews) {
  struct Shot {
    void (CMainFrame::*command)();
    const char* file;
    int shownFields;
  } shots[] = {
      {&CMainFrame::OnRalarmlistAlarmlisttemplate1, "mainframe-list-alarm1.png", 4},
      {&CMainFrame::OnRalarmlistAlarmlisttemplate2, "mainframe-list-alarm2.png", 4},
      {&CMainFrame::OnReportsEventlist, "mainframe-list-event.png", 3},
      {&CMainFrame::OnReportsBlockinglist, "mainframe-list-blocking.png", 1},
      {&CMainFrame::OnReportsUallist, "mainframe-list-ual.png", 0},
  };
  for (const Shot& shot : shots) {
    SCOPED_TRACE(shot.file);
    (frame.get()->*shot.command)();
    platform::ui::PumpMessages();
    int shown = 0;
    for (int i = 0; i < 4; ++i) shown += Shown(i) ? 1 : 0;
    EXPECT_EQ(shown, shot.shownFields);
    QWidget* window = frame->GetWidget();
    ASSERT_NE(window, nullptr);
    // The view, with the status bar and its fields below it.
    QPixmap picture = window->grab();
    if (QStatusBar* status = Bar()->Widget() ? Bar()->Widget()->StatusBar() : nullptr) {
      const QPixmap pane = status->grab();
      QPixmap whole(std::max(picture.width(), pane.width()), picture.height() + pane.height());
      whole.fill(Qt::white);
      QPainter painter(&whole);
      painter.drawPixmap(0, 0, picture);
      painter.drawPixmap(0, picture.height(), pane);
      painter.end();
      picture = whole;
    }
    EXPECT_TRUE(picture.save(QDir(testenv::OutputFolder()).filePath(shot.file)));
  }
}

}  // namespace
