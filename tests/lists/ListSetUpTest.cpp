// The list views' set-up and preconfigurations against the real objects: the program's frame with the
// built-in layout, the list controls (substitutes that record every call) and the simulated base system,
// whose installation holds a few application and user preconfigurations. The names listed per scope, the
// openers (scope order, the empty name, the dialog, the switch to a view not current), the set-up logged in
// and out, the remembered display options, re-locking, and the change-presentation button's icon source.

#include "lists/ConnectedFrameFixture.h"

#include "TestEnv.h"

#include "commandbar/BarProps.h"
#include "substitutes/bar/ActiveBarControl.h"
#include "substitutes/bar/BarTool.h"
#include "substitutes/bar/BarToolCollection.h"
#include "substitutes/lists/ListControl.h"

namespace {

using listtest::ConnectedFrameTest;

class ListSetUpTest : public ConnectedFrameTest {
 protected:
  void ExtendInstallation() override {
    bstest::AddPreconfiguration(installation, "ALARM", "Line bays", "APPLICATION", "filter = BAY\n");
    bstest::AddPreconfiguration(installation, "ALARM", "Transformer", "USER", "filter = T1\n");
    bstest::AddPreconfiguration(installation, "EVENT", "Station events", "USER");
    bstest::AddPreconfiguration(installation, "BLOCKING", "All blockings", "APPLICATION");
  }
  CActiveBarControl* Bar() { return dynamic_cast<CActiveBarControl*>(frame->GetActBarPtr()->GetControlDispatch()); }
  CListControl* Control(int slot) { return dynamic_cast<CListControl*>(app->GetViewControl(slot)); }
  // A tool of the bar's own collection (added when the layout lacks it).
  CBarTool* Tool(LONG id) {
    if (CBarTool* tool = Bar()->Tools()->FindById(id)) return tool;
    CBarTool* tool = CBarTool::Create(id, CString::Formatted(u"tool%ld", static_cast<long>(id)));
    Bar()->Tools()->Append(tool);
    tool->Release();
    return tool;
  }
  BOOL Checked(LONG id) { return CActBarTool(frame->GetToolById(id, frame->GetActBarPtr())).GetChecked(); }
  BOOL Selected(LONG id) { return frame->GetSelectedToolMode(CActBarTool(frame->GetToolById(id, frame->GetActBarPtr()))); }
  // The calls of a control since `from`, as "<dispid>(<arg>,<arg>)".
  std::vector<std::string> Calls(CListControl* control, size_t from, std::initializer_list<DISPID> ids) {
    std::vector<std::string> found;
    const auto& calls = control->Calls();
    for (size_t i = from; i < calls.size(); ++i) {
      if (std::find(ids.begin(), ids.end(), calls[i].id) == ids.end()) continue;
      std::string text = std::to_string(calls[i].id) + "(";
      for (size_t a = 0; a < calls[i].args.size(); ++a) {
        if (a) text += ",";
        text += calls[i].args[a].ToString().ToUtf8();
      }
      found.push_back(text + ")");
    }
    return found;
  }
};

// APPLICATION names to the first list, USER names to the second; only the exact kind texts; nothing while
// nobody is logged in.
TEST_F(ListSetUpTest, PreconfigurationNamesPerScope) {
  std::vector<CString> appNames, userNames;
  frame->GetListPreconfs(u"ALARM", appNames, userNames);
  EXPECT_TRUE(appNames.empty() && userNames.empty());
  LogIn();
  struct Row {
    const char16_t* kind;
    std::vector<CString> app, user;
  } rows[] = {
      {u"ALARM", {u"Line bays"}, {u"Transformer"}},
      {u"EVENT", {}, {u"Station events"}},
      {u"BLOCKING", {u"All blockings"}, {}},
      {u"Alarm", {}, {}},
      {u"TRENDS", {}, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(CString(row.kind).ToUtf8());
    appNames = {u"kept"};
    userNames.clear();
    frame->GetListPreconfs(row.kind, appNames, userNames);
    std::vector<CString> expected = {u"kept"};
    expected.insert(expected.end(), row.app.begin(), row.app.end());
    EXPECT_EQ(appNames, expected) << "appended to what the caller passed";
    EXPECT_EQ(userNames, row.user);
  }
}

// Which control calls an opener makes (open 27 with scope and name, reset filter 36, dialog 34 on the alarm
// list; 27 and 24 on the blocking list). The user's scope is tried only when the control, read back, holds
// no name after the application's.
TEST_F(ListSetUpTest, OpenersTryTheScopesInOrder) {
  LogIn();
  using Opener = void (CMainFrame::*)(const CString&, const CString&, BOOL, BOOL, BOOL, BOOL, BOOL);
  struct Row {
    Opener opener;
    int slot;
    const char16_t* scope;
    const char16_t* name;
    BOOL dialog;
    std::vector<std::string> calls;
    const char16_t* shown;  // the preconfiguration the list holds afterwards
  } rows[] = {
      {&CMainFrame::AlarmListTemp1PreconfOpening, 1, u"", u"Line bays", FALSE,
       {"27(APPLICATION,Line bays)"}, u"Line bays"},
      {&CMainFrame::AlarmListTemp1PreconfOpening, 1, u"", u"Transformer", FALSE,
       {"27(APPLICATION,Transformer)", "27(USER,Transformer)"}, u"Transformer"},
      {&CMainFrame::AlarmListTemp1PreconfOpening, 1, u"USER", u"Transformer", FALSE, {"27(USER,Transformer)"},
       u"Transformer"},
      {&CMainFrame::AlarmListTemp1PreconfOpening, 1, u"", u"", FALSE, {"36(True)"}, nullptr},
      {&CMainFrame::AlarmListTemp1PreconfOpening, 1, u"USER", u"Transformer", TRUE, {"34()"}, nullptr},
      {&CMainFrame::BlockingListPreconfOpening, 3, u"", u"", FALSE, {"27(APPLICATION,)", "27(USER,)"},
       u""},
      {&CMainFrame::BlockingListPreconfOpening, 3, u"", u"All blockings", FALSE,
       {"27(APPLICATION,All blockings)"}, u"All blockings"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "slot " << row.slot << " scope " << CString(row.scope).ToUtf8() << " name "
                                    << CString(row.name).ToUtf8() << " dialog " << row.dialog);
    CListControl* control = Control(row.slot);
    ASSERT_NE(control, nullptr);
    (frame.get()->*row.opener)(row.scope, row.name, FALSE, FALSE, FALSE, FALSE, row.dialog);
    // The view was switched to first; the opener's own calls come last.
    EXPECT_EQ(app->m_currentView, row.slot);
    const size_t before = control->Calls().size();
    (frame.get()->*row.opener)(row.scope, row.name, FALSE, FALSE, FALSE, FALSE, row.dialog);
    EXPECT_EQ(Calls(control, before, {24, 27, 34, 36}), row.calls);
    if (row.shown) {
      EXPECT_EQ(control->GetState().preconfiguration, CString(row.shown));
    }
  }
}

// Template 2 on a current alarm view showing template 1 counts as not current: the view is switched.
TEST_F(ListSetUpTest, AnOpenerSwitchesToItsTemplate) {
  LogIn();
  frame->OnRalarmlistAlarmlisttemplate1();
  ASSERT_EQ(app->m_alarmListTemplate, 1000);
  frame->AlarmListTemp2PreconfOpening(u"APPLICATION", u"Line bays", FALSE, FALSE, FALSE, FALSE, FALSE);
  EXPECT_EQ(app->m_currentView, 1);
  EXPECT_EQ(app->m_alarmListTemplate, 1001);
  EXPECT_EQ(Control(1)->GetState().preconfiguration, CString(u"Line bays"));
}

TEST_F(ListSetUpTest, LoggedOutNothingIsOpened) {
  const size_t before = Control(1)->Calls().size();
  frame->AlarmListTemp1PreconfOpening(u"APPLICATION", u"Line bays", FALSE, FALSE, FALSE, FALSE, FALSE);
  EXPECT_TRUE(Calls(Control(1), before, {27, 34, 36}).empty());
}

// Logged out the alarm templates come up frozen (updating item choosable, the frozen item's mode selected)
// and template 1's control is told to freeze; logged in the set-up leaves the mode to the control.
TEST_F(ListSetUpTest, TheSetUpLoggedOutFreezesTheAlarmTemplates) {
  const size_t before = Control(1)->Calls().size();
  EXPECT_TRUE(frame->InitAlarmListTemp1SpecificIssues(FALSE, TRUE, TRUE, FALSE));
  EXPECT_TRUE(Selected(32767)) << "template 1's frozen item";
  EXPECT_FALSE(Selected(32846));
  EXPECT_EQ(Calls(Control(1), before, {16}), std::vector<std::string>{"16(False)"});
  EXPECT_TRUE(frame->InitAlarmListTemp2SpecificIssues(FALSE, TRUE, TRUE, FALSE));
  EXPECT_TRUE(Selected(32766)) << "template 2's frozen item";
  EXPECT_FALSE(Selected(32860));
  EXPECT_FALSE(frame->m_viewSwitchInProgress);
}

// A remembered display option rules the control and the tools; without one the tools' check mark decides.
TEST_F(ListSetUpTest, RememberedDisplayOptionsAndTheirTools) {
  LogIn();
  CFrameSettings& settings = frame->GetFrameSettings();
  settings.m_ALT1ShowHeaders = {0, TRUE};
  settings.m_ALT1ShowInfoFields = {0, FALSE};
  Tool(32897)->Set(barctl::kToolChecked, COleVariant(true));  // info fields Yes
  Tool(32898)->Set(barctl::kToolChecked, COleVariant(false));
  Tool(32701)->Set(barctl::kToolChecked, COleVariant(true));  // headers Yes and No
  Tool(32702)->Set(barctl::kToolChecked, COleVariant(false));
  EXPECT_TRUE(frame->InitAlarmListTemp1SpecificIssues(TRUE, TRUE, TRUE, FALSE));
  EXPECT_FALSE(Control(1)->GetState().headersShown);
  EXPECT_FALSE(Checked(32701));
  EXPECT_TRUE(Checked(32702));
  EXPECT_TRUE(Control(1)->GetState().infoFieldsShown);
  EXPECT_TRUE(Checked(32897));
}

// Re-locking only when the lock-toolbars tool is checked.
TEST_F(ListSetUpTest, RelocksOnlyWhenTheLockToolIsChecked) {
  LogIn();
  CBarTool* lock = Tool(33100);
  ASSERT_NE(lock, nullptr);
  // The menu bar: the rights leave its placement alone.
  ASSERT_TRUE(frame->m_toolInitializations.InitBandMenuBar());
  LPDISPATCH band = frame->m_toolInitializations.m_menuBar.m_lpDispatch;
  ASSERT_NE(band, nullptr);
  // Locked: the band's placement bits are cleared.
  const LONG placement = CActbarUtils::GetFreezeBandFlags(FALSE, 0);
  auto locked = [&] { return (barprops::BandFlags(band) & placement) == 0; };
  lock->Set(barctl::kToolChecked, COleVariant(false));
  frame->GetActbarUtils().FreezeToolbars(FALSE);
  frame->InitEventListSpecificIssues(TRUE, TRUE, TRUE, FALSE);
  EXPECT_FALSE(locked());
  lock->Set(barctl::kToolChecked, COleVariant(true));
  frame->InitEventListSpecificIssues(TRUE, TRUE, FALSE, FALSE);
  EXPECT_FALSE(locked()) << "not asked to re-lock";
  frame->InitEventListSpecificIssues(TRUE, TRUE, TRUE, FALSE);
  EXPECT_TRUE(locked());
}

// The change-presentation button takes the pictures of the mode a click switches to with the product's
// icons or a new layout, of the mode in force with an icon the user chose in an old layout; template 2 shows
// the frozen item's pictures while updating whatever the layout.
TEST_F(ListSetUpTest, TheChangePresentationButtonsIconSource) {
  struct List {
    void (CMainFrame::*helper)(int);
    LONG updating, frozen, button;
  } lists[] = {
      {&CMainFrame::AlarmListTemp1UpdatingFrozenHelper, 32846, 32767, 33000},
      {&CMainFrame::AlarmListTemp2UpdatingFrozenHelper, 32860, 32766, 33001},
      {&CMainFrame::EventListUpdatingFrozenHelper, 32823, 32824, 33003},
  };
  struct Row {
    int list;
    int mode;  // 1 updating, 0 frozen
    BOOL newLayout;
    bool productIcons;
    bool frozenPictures;  // the button shows the frozen item's pictures
  } rows[] = {
      {0, 1, TRUE, false, true},  {0, 1, FALSE, true, true},  {0, 1, FALSE, false, false},
      {0, 0, TRUE, false, false}, {0, 0, FALSE, true, false}, {0, 0, FALSE, false, true},
      {1, 1, FALSE, false, true}, {1, 0, FALSE, false, true}, {1, 0, TRUE, false, false},
      {2, 1, FALSE, true, true},  {2, 0, FALSE, false, true},
  };
  const QColor updatingColour(Qt::green), frozenColour(Qt::red);
  auto picture = [](const QColor& colour) {
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "list " << row.list << " mode " << row.mode << " new " << row.newLayout
                                    << " product " << row.productIcons);
    const List& list = lists[row.list];
    CBarTool* updating = Tool(list.updating);
    CBarTool* frozen = Tool(list.frozen);
    CBarTool* button = Tool(list.button);
    updating->SetPicture(0, PICTYPE_ICON, picture(updatingColour));
    frozen->SetPicture(0, PICTYPE_ICON, picture(frozenColour));
    button->SetPicture(0, PICTYPE_ICON, picture(Qt::blue));
    const CString icon = row.productIcons ? u"PROD_ICON" : u"C:\\kn\\icons\\mine.ico";
    frame->SetIconToolInfo(CActBarTool(frame->GetToolById(list.updating, frame->GetActBarPtr())), icon);
    frame->SetIconToolInfo(CActBarTool(frame->GetToolById(list.frozen, frame->GetActBarPtr())), icon);
    frame->m_newLayoutType = row.newLayout;
    (frame.get()->*list.helper)(row.mode);
    EXPECT_EQ(button->Picture(0).pixelColor(8, 8), row.frozenPictures ? frozenColour : updatingColour);
  }
}

}  // namespace
