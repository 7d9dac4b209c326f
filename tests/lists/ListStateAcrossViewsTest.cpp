// What the lists keep across view switches and preconfiguration choices, on the real frame with the built-in
// layout, the list, trend and report substitutes and a logged-in user: a frozen list that is left and shown
// again updates, and its tools and its menu say so and work; "No Preconfiguration" opens the empty one; Reset
// Icon on a list's Change Presentation button; the tabular report pans with one finger; the table fits its
// columns; every list shows its column headings until its menu hides them.

#include "frame_commands/BarInput.h"

#include "lists/ConnectedFrameFixture.h"

#include "IconFiles.h"
#include "TestEnv.h"

#include "commandbar/BarProps.h"
#include "protocol/BarIds.h"
#include "substitutes/bar/ActiveBarControl.h"
#include "substitutes/bar/BarTool.h"
#include "substitutes/bar/BarToolCollection.h"
#include "substitutes/lists/ListControl.h"
#include "substitutes/lists/ListControlWidget.h"
#include "substitutes/bar/BarCustomization.h"
#include "platform/com/OlePicture.h"
#include "platform/fs/PathMap.h"
#include "platform/ui/FileChooser.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinApi.h"

#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QTableWidget>

#include <algorithm>

namespace {

class ListStateAcrossViewsTest : public listtest::LoggedInFrameTest {
 protected:
  // Two application preconfigurations; the operator may customize the toolbars and what the lists show.
  void ExtendInstallation() override {
    bstest::AddPreconfiguration(installation, "ALARM", "Line bays", "APPLICATION", "filter = BAY\n");
    bstest::AddPreconfiguration(installation, "EVENT", "Line bays", "APPLICATION", "filter = BAY\n");
    GrantOperator(
        "SKY_TOOLBAR_CUSTOMIZE:2, SKY_ALARMS_CUSTOMIZE:1, SKY_EVENTS_CUSTOMIZE:1, SKY_BLOCKINGS_CUSTOMIZE:1, "
        "SKY_UAL_CUSTOMIZE:1");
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

  // ---- the mouse on the bar ----
  void TearDown() override {
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    if (frame && Bar()->Customization().IsCustomizing()) Bar()->Customization().End();
    if (frame) frame->UnadviseBarEvents();
    listtest::LoggedInFrameTest::TearDown();
  }
  QWidget* Window() { return frame->GetWidget(); }
  // The frame hears the bar's events and its window is the active one, as for a user.
  void ByHand() {
    ASSERT_TRUE(frame->AdviseBarEvents());
    frame->MoveWindow(0, 0, 1600, 1000, TRUE);
    ASSERT_TRUE(barinput::Activate(Window()));
  }
  // The shown button of that tool, once the bar has laid itself out.
  QToolButton* Button(const char* tool) {
    QToolButton* found = nullptr;
    barinput::WaitFor([&] {
      Bar()->Relayout();
      return (found = barinput::Button(Window(), QString::fromLatin1(tool))) != nullptr;
    });
    return found;
  }
  void ClickTool(const char* tool) {
    QToolButton* button = Button(tool);
    ASSERT_NE(button, nullptr) << tool;
    barinput::Click(button);
    barinput::Settle();
  }
  // Opens the menu bar's menu of that tool name with a click; the entry of that name in it (null: none).
  QAction* MenuEntry(const char* menuName, const char* entryName) {
    QMenuBar* menuBar = nullptr;
    QAction* title = nullptr;
    barinput::WaitFor([&] {
      Bar()->Relayout();
      menuBar = barinput::Find<QMenuBar>(Window(), QStringLiteral("Menu Bar"));
      if (menuBar == nullptr) return false;
      for (QAction* action : menuBar->actions()) {
        if (action->objectName() == QLatin1String(menuName) && action->isVisible()) title = action;
      }
      return title != nullptr;
    });
    if (title == nullptr) return nullptr;
    QTest::mouseClick(menuBar, Qt::LeftButton, Qt::NoModifier, menuBar->actionGeometry(title).center());
    QMenu* menu = nullptr;
    barinput::WaitFor([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; });
    if (menu == nullptr) return nullptr;
    for (QAction* action : menu->actions()) {
      if (action->objectName() == QLatin1String(entryName) && action->isVisible()) return action;
    }
    return nullptr;
  }
  // Whether the menu shows the entry enabled (checked); the menu is closed again.
  bool EntryShows(const char* menuName, const char* entryName, bool (QAction::*state)() const) {
    QAction* entry = MenuEntry(menuName, entryName);
    const bool shown = entry != nullptr && (entry->*state)();
    if (QWidget* popup = QApplication::activePopupWidget()) QTest::keyClick(popup, Qt::Key_Escape);
    barinput::WaitFor([] { return QApplication::activePopupWidget() == nullptr; });
    return shown;
  }
  bool EntryEnabled(const char* menuName, const char* entryName) {
    return EntryShows(menuName, entryName, &QAction::isEnabled);
  }
  bool EntryChecked(const char* menuName, const char* entryName) {
    return EntryShows(menuName, entryName, &QAction::isChecked);
  }
  void ClickMenuEntry(const char* menuName, const char* entryName) {
    QAction* entry = MenuEntry(menuName, entryName);
    ASSERT_NE(entry, nullptr) << menuName << " > " << entryName;
    ASSERT_TRUE(entry->isEnabled()) << menuName << " > " << entryName;
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(entry).center());
    barinput::Settle();
  }
  bool ModeShown(const char16_t* mode) {
    return barinput::WaitFor([&] { return ModeField() == CString(mode); });
  }

  // ---- the customization popup ----
  // The demo's icon definition (its icon files come with the build, not with the demo's own icon folder), the
  // alarm list shown by hand, and the bar in customization.
  void CustomizeOnTheAlarmList() {
    const QString definition = platform::fs::ToNative(u"C:\\kn\\sa_pax\\defaults\\misc\\default_Corvane.ini");
    QFile::remove(definition);
    ASSERT_TRUE(QFile::copy(testenv::SourceFolder() + "/demo/drive_c/kn/sa_pax/defaults/misc/default_Corvane.ini",
                            definition));
    ByHand();
    ClickTool("tbAlarmListTemplate1");
    ASSERT_TRUE(ModeShown(u"Mode: Updating"));
    Bar()->Customization().Begin();
    ASSERT_TRUE(frame->IsBarInCustomizeMode());
  }
  // A right click on the tool's button, then a click on the popup's entry.
  void Popup(const char* tool, const char* entry) {
    QToolButton* button = Button(tool);
    ASSERT_NE(button, nullptr) << tool;
    barinput::Click(button, Qt::RightButton);
    ASSERT_TRUE(barinput::WaitFor([&] { return barinput::ClickPopupAction(QString::fromLatin1(entry)); })) << entry;
    barinput::Settle();
  }
  // The colour in the middle of the tool's button, as the button shows it; invalid without a picture.
  QColor Shown(const char* tool) {
    QToolButton* button = Button(tool);
    if (button == nullptr || button->icon().isNull()) return QColor();
    const QImage image = button->icon().pixmap(QSize(16, 16)).toImage();
    return image.pixelColor(image.width() / 2, image.height() / 2);
  }
  // The user's own icon for the button, chosen through the popup's Change Icon.
  void GiveUsersIcon(const char* tool) {
    const CString mine = u"C:\\kn\\temp\\Mine.ico";
    ASSERT_TRUE(testenv::WriteIconFile(platform::fs::ToNative(mine), {16, 24, 32}, Qt::magenta));
    platform::ui::SetFileChooserAnswerer([mine](const platform::ui::FileChooserRequest&, CString& chosen) {
      chosen = mine;
      return TRUE;
    });
    Popup(tool, "popEditToolChangeBitmap");
    platform::ui::SetFileChooserAnswerer({});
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

// The same by hand, reading the list's menu as the user sees it: after the freeze, the station's display (the
// Process Display tool) and the list's tool again, Stop Updating is offered and Keep Updating is not (before,
// the walks over the bands' rights enabled Keep Updating in the menu again while the frame's own copy of the
// item stayed disabled, and the switch's update-mode step, seeing that copy, left the menu as it was).
TEST_F(ListStateAcrossViewsTest, AFrozenListShownAgainOffersOnlyStopUpdatingInItsMenu) {
  struct Row {
    const char* what;
    const char* tool;
    const char* menu;
    const char* stop;
    const char* keep;
  } rows[] = {
      {"alarm list, template 1", "tbAlarmListTemplate1", "miAlarmListTemplate1", "miAL1FrozenMode",
       "miAL1UpdatingMode"},
      {"alarm list, template 2", "tbAlarmListTemplate2", "miAlarmListTemplate2", "miAL2FrozenMode",
       "miAL2UpdatingMode"},
      {"event list", "tbEventList", "miEventList", "miELFrozenMode", "miELUpdatingMode"},
  };
  ByHand();
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    ClickTool(r.tool);
    ASSERT_TRUE(ModeShown(u"Mode: Updating")) << ModeField().ToUtf8();
    ClickMenuEntry(r.menu, r.stop);
    ASSERT_TRUE(ModeShown(u"Mode: Frozen")) << ModeField().ToUtf8();
    EXPECT_FALSE(EntryEnabled(r.menu, r.stop));
    EXPECT_TRUE(EntryEnabled(r.menu, r.keep));

    ClickTool("tbMCurrent");
    ASSERT_TRUE(barinput::WaitFor([this] { return app->m_currentView == 0; }));
    ClickTool(r.tool);
    ASSERT_TRUE(ModeShown(u"Mode: Updating")) << ModeField().ToUtf8();
    EXPECT_TRUE(EntryEnabled(r.menu, r.stop)) << "Stop Updating is offered";
    EXPECT_FALSE(EntryEnabled(r.menu, r.keep)) << "Keep Updating, the mode in force, is not";
    ClickMenuEntry(r.menu, r.stop);
    EXPECT_TRUE(ModeShown(u"Mode: Frozen")) << ModeField().ToUtf8();
    ClickMenuEntry(r.menu, r.keep);
    EXPECT_TRUE(ModeShown(u"Mode: Updating")) << ModeField().ToUtf8();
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

// Reset Icon from the customization popup, by mouse, on the alarm list's Change Presentation button, with the
// demo's icon definition; the button shows the pictures of its mode tool, which holds the icons. With the
// product's icon files present both take the product's icon. Without them (the demo's own icon folder) there
// is nothing to reset to: the user's icon stays on both and the message says so (before, the mode tool lost
// the user's icon, the button kept it, and the message said it was reset).
TEST_F(ListStateAcrossViewsTest, ResetIconOnTheChangePresentationButtonSaysWhatItDid) {
  CustomizeOnTheAlarmList();
  struct Row {
    const char* what;
    bool productIcons;
    const char16_t* message;
    QColor shown;
  } rows[] = {
      {"the demo's own icon folder", false, u"Icon is not found or defined.", QColor(Qt::magenta)},
      {"the product's icon files", true, u"Icon has been successfully reset.", QColor(Qt::green)},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    if (r.productIcons) {
      for (const char16_t* name : {u"UpdatingMode.ico", u"FrozenMode.ico"}) {
        const CString file = CString(u"C:\\kn\\sa_pax\\defaults\\icons\\") + name;
        ASSERT_TRUE(testenv::WriteIconFile(platform::fs::ToNative(file), {16, 24, 32}, Qt::green));
      }
    }
    GiveUsersIcon("tbAL1ChangePresMode");
    ASSERT_EQ(Shown("tbAL1ChangePresMode"), QColor(Qt::magenta)) << "the user's icon";
    CBarTool* toggle = Bar()->Tools()->FindById(33000);
    ASSERT_NE(toggle, nullptr);
    CActBarTool modeTool(frame->GetDisplayModeToolIconState(toggle));
    ASSERT_FALSE(modeTool.IsEmpty());
    auto* mode = dynamic_cast<CBarTool*>(modeTool.m_lpDispatch);
    ASSERT_NE(mode, nullptr);

    platform::ui::ClearShownMessageBoxes();
    Popup("tbAL1ChangePresMode", "popEditToolResetIcon");
    ASSERT_EQ(platform::ui::ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(platform::ui::ShownMessageBoxes()[0].text, CString(r.message));
    EXPECT_EQ(Shown("tbAL1ChangePresMode"), r.shown) << "the button";
    const QImage modePicture = mode->Picture(0);
    ASSERT_FALSE(modePicture.isNull()) << "the mode tool";
    EXPECT_EQ(modePicture.pixelColor(modePicture.width() / 2, modePicture.height() / 2), r.shown) << "the mode tool";
  }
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

// Every list shows its column headings (and information fields) when nothing says otherwise: the settings'
// default and the built-in layout's Show entries agree. The Show Headers entry of its menu hides the headings
// and shows them again, its check mark following.
TEST_F(ListStateAcrossViewsTest, EveryListShowsItsColumnHeadingsUntilItsMenuHidesThem) {
  struct Row {
    const char* what;
    UINT view;
    int slot;
    const char* menu;
    const char* entry;
  } rows[] = {
      {"alarm list, template 1", 32900, 1, "miAlarmListTemplate1", "miAL1ShowHeaders"},
      {"alarm list, template 2", 32901, 1, "miAlarmListTemplate2", "miAL2ShowHeaders"},
      {"event list", 32798, 2, "miEventList", "miELShowHeaders"},
      {"blocking list", 32801, 3, "miBlockingList", "miBLShowHeaders"},
      {"user activity log", 7525, 6, "miUalList", "miUalShowHeaders"},
  };
  ByHand();
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    Command(r.view);
    ASSERT_TRUE(barinput::WaitFor([&] { return app->m_currentView == r.slot; }));
    COleControlWnd& control = r.slot == 1   ? static_cast<COleControlWnd&>(app->m_alarmListCtl)
                              : r.slot == 2 ? static_cast<COleControlWnd&>(app->m_eventListCtl)
                              : r.slot == 3 ? static_cast<COleControlWnd&>(app->m_blockingListCtl)
                                            : static_cast<COleControlWnd&>(app->m_ualListCtl);
    auto* window = dynamic_cast<CListControlWidget*>(control.GetWidget());
    ASSERT_NE(window, nullptr);
    QHeaderView* headings = window->Table()->horizontalHeader();
    EXPECT_TRUE(barinput::WaitFor([&] { return headings->isVisible(); })) << "shown by default";
    EXPECT_TRUE(window->findChild<QLabel*>()->isVisible()) << "and so are the information fields";
    EXPECT_TRUE(EntryChecked(r.menu, r.entry));
    ClickMenuEntry(r.menu, r.entry);
    EXPECT_TRUE(barinput::WaitFor([&] { return headings->isHidden(); })) << "hidden by the menu";
    EXPECT_FALSE(EntryChecked(r.menu, r.entry));
    ClickMenuEntry(r.menu, r.entry);
    EXPECT_TRUE(barinput::WaitFor([&] { return headings->isVisible(); })) << "shown again";
    EXPECT_TRUE(EntryChecked(r.menu, r.entry));
  }
}

}  // namespace
