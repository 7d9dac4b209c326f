// What the lists keep across view switches and preconfiguration choices, on the real frame with the built-in
// layout, the list, trend and report substitutes and a logged-in user: a frozen list that is left and shown
// again updates, and its tools say so and work; "No Preconfiguration" opens the empty one; the tabular report
// pans with one finger; the table fits its columns.

#include "lists/ConnectedFrameFixture.h"

#include "commandbar/BarProps.h"
#include "protocol/BarIds.h"
#include "substitutes/bar/ActiveBarControl.h"
#include "substitutes/bar/BarTool.h"
#include "substitutes/bar/BarToolCollection.h"
#include "substitutes/lists/ListControl.h"
#include "substitutes/lists/ListControlWidget.h"
#include "platform/com/OlePicture.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinApi.h"

#include <QHeaderView>
#include <QTableWidget>

#include <algorithm>

namespace {

class ListStateAcrossViewsTest : public listtest::LoggedInFrameTest {
 protected:
  void ExtendInstallation() override {
    bstest::AddPreconfiguration(installation, "ALARM", "Line bays", "APPLICATION", "filter = BAY\n");
    bstest::AddPreconfiguration(installation, "EVENT", "Line bays", "APPLICATION", "filter = BAY\n");
  }
  bool Enabled(LONG id) { return CActBarTool(frame->GetToolById(id, frame->GetActBarPtr())).GetEnabled() != 0; }
  CString ModeField() { return CActBarTool(frame->GetToolById(61005, frame->GetActBarPtr())).GetCaptionProperty(); }
  // A preconfiguration entry as the Reports menu makes it (id and name), clicked.
  void ClickEntry(LONG id, const char16_t* name) {
    CBarTool* tool = CBarTool::Create(id, CString(name));
    frame->OnActiveBarToolClick(tool);
    tool->Release();
  }
  CString Title() {
    CString title;
    frame->GetWindowText(title);
    return title;
  }
};

// Frozen, left for a display, shown again: the control updates, the tools and the mode field say so, and
// Stop Updating freezes it again (before, the list stayed frozen for good while the tools said updating).
TEST_F(ListStateAcrossViewsTest, AFrozenListShownAgainUpdatesAndItsToolsWork) {
  struct Row {
    const char* what;
    int kind, variant, slot;
    UINT stop, keep;
  } rows[] = {
      {"alarm list, template 1", 1, 1000, 1, 32767, 32846},
      {"alarm list, template 2", 1, 1001, 1, 32766, 32860},
      {"event list", 2, -1, 2, 32824, 32823},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    CListControl* list = Control(r.slot);
    ASSERT_NE(list, nullptr);
    frame->SwitchToListView(r.kind, r.variant, 1, 1, 1, 1, 1, 1, 1, 0, 1);
    Command(r.stop);
    ASSERT_TRUE(list->GetState().presentationMode) << "frozen";
    EXPECT_EQ(ModeField(), CString(u"Mode: Frozen"));
    // The station's display, then back as the view history and the session do.
    frame->SwitchToListView(0, -1, 0, 1, 1, 1, 1, 1, 1, 0, 0);
    EXPECT_FALSE(list->GetState().active);
    frame->SwitchToListView(r.kind, r.variant, 1, 1, 1, 1, 1, 1, 1, 0, 0);
    EXPECT_TRUE(list->GetState().active);
    EXPECT_FALSE(list->GetState().presentationMode) << "the list shown again updates";
    EXPECT_EQ(ModeField(), CString(u"Mode: Updating"));
    EXPECT_TRUE(Enabled(r.stop));
    EXPECT_FALSE(Enabled(r.keep));
    Command(r.stop);
    EXPECT_TRUE(list->GetState().presentationMode) << "Stop Updating works again";
    EXPECT_EQ(ModeField(), CString(u"Mode: Frozen"));
    Command(r.keep);
    EXPECT_FALSE(list->GetState().presentationMode);
    EXPECT_EQ(ModeField(), CString(u"Mode: Updating"));
  }
}

// A named entry opens its preconfiguration, "No Preconfiguration" the empty one: no dialog of the control,
// and the title loses the name. For trends the control is asked nothing and refreshes.
TEST_F(ListStateAcrossViewsTest, NoPreconfigurationOpensTheEmptyOneWithoutADialog) {
  struct Row {
    const char* what;
    int slot;
    LONG first, named;
    DISPID dialog;
  } rows[] = {
      {"alarm list, template 1", 1, 48000, 48002, 34},
      {"event list", 2, 51000, 51002, 32},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    CListControl* list = Control(r.slot);
    ASSERT_NE(list, nullptr);
    ClickEntry(r.named, u"Line bays");
    EXPECT_EQ(list->GetState().preconfiguration, CString(u"Line bays"));
    EXPECT_GE(Title().Find(u"Line bays"), 0) << Title().ToUtf8();
    const int dialogs = list->CallCount(r.dialog);
    ClickEntry(r.first, u"No Preconfiguration");
    EXPECT_EQ(list->CallCount(r.dialog), dialogs) << "no dialog";
    EXPECT_TRUE(list->GetState().preconfiguration.IsEmpty());
    EXPECT_LT(Title().Find(u"Line bays"), 0) << Title().ToUtf8();
  }
  CListControl* trends = Control(4);
  ASSERT_NE(trends, nullptr);
  ClickEntry(43000, u"No Preconfiguration");
  const int refreshes = trends->CallCount(20);
  ClickEntry(43000, u"No Preconfiguration");
  EXPECT_EQ(trends->CallCount(20), refreshes + 1);
  ASSERT_FALSE(trends->Calls().empty());
  const auto opened = std::find_if(trends->Calls().rbegin(), trends->Calls().rend(),
                                   [](const CListControl::RecordedCall& c) { return c.id == 2; });
  ASSERT_NE(opened, trends->Calls().rend());
  ASSERT_EQ(opened->args.size(), 1u);
  EXPECT_EQ(opened->args[0].vt, VT_BSTR) << "a name, not the control's question";
}

// File Open on a list view opens the list's dialog and saves the session afterwards.
TEST_F(ListStateAcrossViewsTest, FileOpenOnAListViewSavesTheSession) {
  app->m_cmdLine.m_session = TRUE;
  app->m_cmdLine.m_sessionName = u"North";
  frame->SwitchToListView(2, -1, 1, 1, 1, 1, 1, 1, 0, 0, 0);
  const CString file = frame->GetFilePathGen().GetIniFileFullPathFileName();
  const CString section = frame->GetSessionSectionName();
  ASSERT_FALSE(section.IsEmpty());
  frame->GetIniFileHandle()->WriteIniString(section, u"Display", u"unsaved", file);
  CListControl* events = Control(2);
  const int dialogs = events->CallCount(32);
  frame->OnMainFileOpen();
  EXPECT_EQ(events->CallCount(32), dialogs + 1) << "the list's own dialog";
  EXPECT_NE(frame->GetIniFileHandle()->GetIniString(file, section, u"Display"), CString(u"unsaved"));
  app->m_cmdLine.m_session = FALSE;
}

// Resetting the icon of the Change Presentation button resets its mode tool's icon and shows it on the
// button at once (before, the button kept the user's icon while the program said it was reset).
TEST_F(ListStateAcrossViewsTest, ResettingAToggleToolsIconShowsTheResetIconOnIt) {
  frame->SwitchToListView(1, 1000, 1, 1, 1, 1, 1, 1, 1, 0, 1);
  CBarTool* toggle = Bar()->Tools()->FindById(33000);
  ASSERT_NE(toggle, nullptr);
  CActBarTool mode(frame->GetDisplayModeToolIconState(toggle));
  ASSERT_FALSE(mode.IsEmpty());
  auto* modeTool = dynamic_cast<CBarTool*>(mode.m_lpDispatch);
  ASSERT_NE(modeTool, nullptr);
  QImage mine(16, 16, QImage::Format_ARGB32);
  mine.fill(Qt::magenta);
  for (LONG state = 0; state <= 3; ++state) modeTool->SetPicture(state, PICTYPE_ICON, mine);
  frame->SyncToggleToolIcons(FALSE);
  ASSERT_EQ(toggle->Picture(0).pixelColor(4, 4), QColor(Qt::magenta));
  platform::ui::ClearShownMessageBoxes();
  toggle->AddRef();
  CActBarTool selected(toggle);
  frame->ResetSelectedToolIcon(selected);
  ASSERT_EQ(platform::ui::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(platform::ui::ShownMessageBoxes()[0].text, CString(u"Icon has been successfully reset."));
  const QImage reset = modeTool->Picture(0);
  if (reset.isNull()) GTEST_SKIP() << "the test installation gives the mode tool no icon to reset to";
  EXPECT_NE(reset.pixelColor(4, 4), QColor(Qt::magenta)) << "the mode tool's icon is reset";
  EXPECT_EQ(toggle->Picture(0), reset) << "and the button shows it";
}

// The tabular report lets one finger pan; the gestures' own permissions stay as the settings give them.
TEST_F(ListStateAcrossViewsTest, TheTabularReportPansWithOneFinger) {
  frame->m_gesturesHandler.SetGesturesConfig(FALSE, FALSE, FALSE);
  frame->m_gesturesHandler.m_singleFingerPanWanted = FALSE;
  frame->SwitchToListView(5, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0);
  EXPECT_TRUE(frame->m_gesturesHandler.m_singleFingerPanWanted);
  EXPECT_FALSE(frame->m_gesturesHandler.m_singlePanAllowed) << "the settings forbid panning";
}

// The alarm table fits its columns to their content and gives the text the rest; a cut text shows whole in
// its tooltip.
TEST_F(ListStateAcrossViewsTest, TheAlarmTableGivesTheTextTheRestOfTheWidth) {
  frame->SwitchToListView(1, 1000, 1, 1, 1, 1, 1, 1, 1, 0, 1);
  auto* widget = dynamic_cast<CListControlWidget*>(app->m_alarmListCtl.GetWidget());
  ASSERT_NE(widget, nullptr);
  frame->ShowWindow(SW_SHOW);
  platform::ui::PumpMessages();
  QTableWidget* table = widget->Table();
  ASSERT_GT(table->rowCount(), 0);
  int text = -1;
  for (int c = 0; c < table->columnCount(); ++c) {
    if (table->horizontalHeaderItem(c)->text() == "Text") text = c;
  }
  ASSERT_GE(text, 0);
  EXPECT_EQ(table->horizontalHeader()->sectionResizeMode(text), QHeaderView::Stretch);
  int used = 0;
  for (int c = 0; c < table->columnCount(); ++c) used += table->columnWidth(c);
  EXPECT_GE(used, table->viewport()->width() - 2) << "the columns fill the table";
  const QString widest = table->item(0, text)->text();
  EXPECT_EQ(table->item(0, text)->toolTip(), widest);
  for (int c = 0; c < table->columnCount(); ++c) {
    if (c == text) continue;
    const QFontMetrics metrics(table->font());
    EXPECT_GE(table->columnWidth(c), metrics.horizontalAdvance(table->item(0, c)->text())) << "column " << c;
  }
}

}  // namespace
