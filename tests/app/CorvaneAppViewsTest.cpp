// The view slots in a main frame with a real bar control: the host views and their ids, switching the visible
// view, the refusals, and naming slots by view name.

#include "AppFixture.h"
#include "FakeMainFrame.h"

#include "app/CorvaneListsViews.h"
#include "platform/core/Handles.h"
#include "platform/fs/PathMap.h"
#include "platform/ui/WinApi.h"

#include <gmock/gmock.h>

#include <QDir>
#include <QFileInfo>

namespace {

// Writes the global default settings file of the installation (8-bit text, CRLF).
void WriteDefaultSettings(const QString& text) {
  // The Windows path is mapped to the host's file system. The folder has to be made first because
  // QFile::open creates a file but not its directories; Truncate then drops any earlier content.
  const QString native = platform::fs::ToNative(u"C:\\kn\\sa_pax\\defaults\\misc\\default_Corvane.ini");
  QDir().mkpath(QFileInfo(native).path());
  QFile file(native);
  file.open(QIODevice::WriteOnly | QIODevice::Truncate);
  file.write(QString(text).replace("\n", "\r\n").toLatin1());
}

class CorvaneAppViewsTest : public apptest::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    // The frame's settings files are found through the instance handler's install root.
    ASSERT_EQ(S_OK, app->CreateSingleton());
    frame = std::make_unique<testenv::FakeMainFrame>(*app);
    ASSERT_NE(frame->GetSafeHwnd(), nullptr);
  }
  // The frame refers to the application, so it is destroyed before the base fixture takes the
  // application down.
  void TearDown() override {
    frame.reset();
    AppTest::TearDown();
  }

  // at() throws for a slot outside the list; a negative slot becomes a huge index through the cast
  // and throws too.
  CView* View(int slot) const { return app->m_views.at(static_cast<std::size_t>(slot)); }
  // The handle comes back as a 32-bit LONG, so the tests narrow the view's window handle in the
  // same way before comparing. 0 means the bar supplied nothing.
  LONG BarClientArea() {
    LONG handle = 0;
    frame->Bar().GetProperty(372, VT_I4, &handle);
    return handle;
  }
  BOOL Switch(int slot, int alarmTemplate = -1) {
    // -7 is neither TRUE nor FALSE, so the check below fails if SwitchView does not write the
    // output. This helper expects a main window; the test without one calls SwitchView directly.
    BOOL mainWindow = -7;
    const BOOL result = app->SwitchView(slot, &frame->Bar(), mainWindow, alarmTemplate);
    EXPECT_EQ(mainWindow, TRUE);
    return result;
  }

  std::unique_ptr<testenv::FakeMainFrame> frame;
};

// Slot 0 exists before CreateViews is called, so the seven list views bring the count to 8. Each
// view's id is 59648 plus its slot, which makes slot 7 59655.
TEST_F(CorvaneAppViewsTest, ListViewsAreHiddenChildrenWithTheirSlotIds) {
  ASSERT_TRUE(app->CreateViews(CCorvaneApp::kCreateListViews));
  ASSERT_EQ(app->m_views.size(), 8u);
  EXPECT_EQ(View(0)->GetDlgCtrlID(), 59648);
  EXPECT_TRUE(View(0)->IsWindowVisible()) << "the process display stays visible until the first switch";
  for (int slot = 1; slot <= 7; ++slot) {
    auto* view = dynamic_cast<CCorvaneListsViews*>(View(slot));
    ASSERT_NE(view, nullptr) << slot;
    EXPECT_EQ(view->GetSlot(), slot);
    EXPECT_EQ(view->GetDlgCtrlID(), 59648 + slot);
    EXPECT_FALSE(view->IsWindowVisible()) << slot;
    EXPECT_EQ(view->GetParent(), frame.get());
  }
  EXPECT_TRUE(app->CreateViews(CCorvaneApp::kCreateCustomViews)) << "no custom display configured";
  EXPECT_EQ(app->m_views.size(), 8u);
}

TEST_F(CorvaneAppViewsTest, CallsOutOfOrderAreRefusedWithoutTouchingTheSlots) {
  // Custom views are placed after slot 7, so they need the list views first. The refused call
  // leaves only the process display's slot.
  EXPECT_FALSE(app->CreateViews(CCorvaneApp::kCreateCustomViews)) << "slots 1 to 7 do not exist yet";
  EXPECT_FALSE(app->CreateViews(42));
  EXPECT_EQ(app->m_views.size(), 1u);
  ASSERT_TRUE(app->CreateViews(CCorvaneApp::kCreateListViews));
  EXPECT_FALSE(app->CreateViews(CCorvaneApp::kCreateListViews)) << "the list views exist already";
  // Asking for all views includes the list views, so it is refused once they exist rather than
  // adding a second set.
  EXPECT_FALSE(app->CreateViews(CCorvaneApp::kCreateAllViews));
  EXPECT_EQ(app->m_views.size(), 8u);
}

TEST_F(CorvaneAppViewsTest, WithoutMainWindowNoViewIsCreated) {
  app->m_pMainWnd = nullptr;
  EXPECT_FALSE(app->CreateViews(CCorvaneApp::kCreateListViews));
  // The list still grows to its eight slots, but 1 to 7 stay null. Code that walks m_views
  // therefore has to expect null entries after a failed creation.
  ASSERT_EQ(app->m_views.size(), 8u);
  for (int slot = 1; slot <= 7; ++slot) EXPECT_EQ(View(slot), nullptr) << slot;
  app->m_pMainWnd = frame.get();
}

TEST_F(CorvaneAppViewsTest, CustomDisplayViewsFollowTheConfigurationAndGoAsAGroup) {
  // Two configured ProgIDs give two more views, in slots 8 and 9, so the list grows from 8 to 10.
  // The settings are written before the custom views are asked for.
  WriteDefaultSettings("[DISPLAYSADDS]\nA_DisplayProgID=Vendor.One\nB_DisplayProgID=Vendor.Two\n");
  ASSERT_TRUE(app->CreateViews(CCorvaneApp::kCreateListViews));
  ASSERT_TRUE(app->CreateViews(CCorvaneApp::kCreateCustomViews));
  ASSERT_EQ(app->m_views.size(), 10u);
  // The window handles are remembered because the view objects may no longer be used once the
  // controls are released; ::IsWindow can still be asked about a handle.
  std::vector<HWND> custom;
  for (int slot = 8; slot <= 9; ++slot) {
    auto* view = dynamic_cast<CCorvaneListsViews*>(View(slot));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetSlot(), slot);
    EXPECT_EQ(view->GetDlgCtrlID(), 59648 + slot);
    EXPECT_FALSE(view->IsWindowVisible());
    custom.push_back(view->GetSafeHwnd());
  }
  app->ReleaseCustomDisplayControls(TRUE);
  EXPECT_EQ(app->m_views.size(), 8u);
  for (HWND hwnd : custom) EXPECT_FALSE(::IsWindow(hwnd));
  EXPECT_TRUE(app->CreateViews(CCorvaneApp::kCreateCustomViews)) << "a re-created frame makes them again";
  EXPECT_EQ(app->m_views.size(), 10u);
}

TEST_F(CorvaneAppViewsTest, SwitchExchangesIdsAndHandsTheViewToTheBar) {
  ASSERT_TRUE(app->CreateViews(CCorvaneApp::kCreateListViews));
  // The new view and the active one swap ids: view 2 gives up 59650 for 59648, and view 0 takes
  // 59650.
  ASSERT_TRUE(Switch(2));
  EXPECT_EQ(app->m_currentView, 2);
  EXPECT_EQ(View(2)->GetDlgCtrlID(), 59648) << "the visible view carries the first pane id";
  EXPECT_EQ(View(0)->GetDlgCtrlID(), 59650);
  EXPECT_TRUE(View(2)->IsWindowVisible());
  EXPECT_FALSE(View(0)->IsWindowVisible());
  EXPECT_EQ(frame->GetActiveView(), View(2));
  EXPECT_EQ(BarClientArea(), static_cast<LONG>(platform::HandleValue(View(2)->GetSafeHwnd())));
  EXPECT_EQ(View(2)->GetWidget()->geometry(), frame->ClientArea()->rect()) << "laid out in the client area";

  // This swap is between views 6 and 2, so 2 receives 59654 while view 0, not involved, keeps
  // 59650.
  ASSERT_TRUE(Switch(6));
  EXPECT_EQ(View(6)->GetDlgCtrlID(), 59648);
  EXPECT_EQ(View(2)->GetDlgCtrlID(), 59654);
  EXPECT_EQ(View(0)->GetDlgCtrlID(), 59650);
  ASSERT_TRUE(Switch(6)) << "the active view again";
  EXPECT_EQ(View(6)->GetDlgCtrlID(), 59648);
  // View 0 hands over the 59650 it got in the first switch, not the id of slot 6. After several
  // switches an id no longer tells the slot; GetSlot does.
  ASSERT_TRUE(Switch(0));
  EXPECT_EQ(View(0)->GetDlgCtrlID(), 59648);
  EXPECT_EQ(View(6)->GetDlgCtrlID(), 59650) << "ids travel with the switches, they are not reset";
  EXPECT_EQ(View(2)->GetDlgCtrlID(), 59654);
  EXPECT_EQ(BarClientArea(), static_cast<LONG>(platform::HandleValue(View(0)->GetSafeHwnd())));
}

TEST_F(CorvaneAppViewsTest, RefusalsLeaveTheViewsAlone) {
  ASSERT_TRUE(app->CreateViews(CCorvaneApp::kCreateListViews));
  // Slots 0 to 7 exist. Both bad numbers are refused before the current view is set, so it stays
  // at its initial -1.
  EXPECT_FALSE(Switch(8)) << "a slot beyond the list";
  EXPECT_FALSE(Switch(-2));
  EXPECT_EQ(app->m_currentView, -1);

  frame->SetActiveView(nullptr, FALSE);
  // This refusal comes later than the two above: m_currentView is already 3 when the missing
  // active view is noticed. A FALSE result therefore does not mean that the current view is
  // unchanged.
  EXPECT_FALSE(Switch(3)) << "no active view";
  EXPECT_EQ(app->m_currentView, 3) << "the new current view is kept all the same";
  EXPECT_FALSE(View(3)->IsWindowVisible());

  app->m_pMainWnd = nullptr;
  // Set to a real template so that the reset to -1 can be seen.
  app->m_alarmListTemplate = 1001;
  BOOL mainWindow = -7;
  // Without a main window the call returns TRUE although nothing was switched; only the mainWindow
  // output tells the caller so.
  EXPECT_TRUE(app->SwitchView(2, &frame->Bar(), mainWindow, -1));
  EXPECT_EQ(mainWindow, FALSE);
  EXPECT_EQ(app->m_currentView, 3);
  EXPECT_EQ(app->m_alarmListTemplate, -1) << "only the template is reset";
  app->m_pMainWnd = frame.get();
}

TEST_F(CorvaneAppViewsTest, AlarmTemplateIsKeptOnlyForTheAlarmList) {
  ASSERT_TRUE(app->CreateViews(CCorvaneApp::kCreateListViews));
  struct Step {
    int slot;
    int alarmTemplate;
    int expected;
  };
  // The template in force is the one given with the latest switch. Going to the alarm list again
  // with -1 clears the 1000 of the step before; it is not remembered.
  const Step steps[] = {{1, 1001, 1001}, {2, -1, -1}, {1, 1000, 1000}, {1, -1, -1}, {1, 1001, 1001}, {0, -1, -1}};
  for (const Step& s : steps) {
    ASSERT_TRUE(Switch(s.slot, s.alarmTemplate));
    EXPECT_EQ(app->m_alarmListTemplate, s.expected) << s.slot << " " << s.alarmTemplate;
    EXPECT_EQ(app->GetViewTemplateId(1), s.expected);
  }
}

TEST_F(CorvaneAppViewsTest, ViewNamesGiveTheirSlotAndVariant) {
  struct Case {
    const char16_t* name;
    int slot;
    int variant;
  };
  // The fixed names must match as a whole but in any case, and ALARMLIST without its template is
  // not one of them. CUSTOM_ is case-sensitive, may stand inside the name, and the number after it
  // is the slot: MY_CUSTOM_10 gives 10, and CUSTOM_ with no digits gives 0.
  const Case cases[] = {
      {u"alarmlist_temp2", 1, 1001}, {u"ALARMLIST_TEMP1", 1, 1000}, {u"ALARMLIST", -1, -1},
      {u"EventList", 2, -1},         {u"BLOCKINGLIST", 3, -1},      {u"TRENDS_TABULAR", 4, 1},
      {u"trends_graphical", 4, 0},   {u"REPORTS_GRAPHICAL", 5, 0},  {u"REPORTS_TABULAR", 5, 1},
      {u"UALLIST", 6, -1},           {u"SIGNALLIST", 7, -1},        {u"CUSTOM_9", 9, -1},
      {u"MY_CUSTOM_10", 10, -1},     {u"CUSTOM_", 0, -1},           {u"CUSTOM_1", 1, -1},
      {u"custom_9", -1, -1},         {u"C:\\kn\\apl\\DEMO\\PICT\\station.v", -1, -1},
      {u"EVENTLIST x", -1, -1},
  };
  for (const Case& c : cases) {
    // -5 is not a possible answer, so an output that is not written shows up, also for names that
    // are not recognised.
    int slot = -5, variant = -5;
    app->CheckIfOneOfTheListViews(c.name, slot, variant);
    EXPECT_EQ(slot, c.slot) << CString(c.name).ToUtf8();
    EXPECT_EQ(variant, c.variant) << CString(c.name).ToUtf8();
  }
  app->m_pMainWnd = nullptr;
  int slot = -5, variant = -5;
  app->CheckIfOneOfTheListViews(u"CUSTOM_9", slot, variant);
  EXPECT_EQ(slot, -1) << "custom names need the main frame";
  app->CheckIfOneOfTheListViews(u"UALLIST", slot, variant);
  EXPECT_EQ(slot, 6);
  app->m_pMainWnd = frame.get();
}

TEST_F(CorvaneAppViewsTest, TemplateIdFollowsTheKindOrTheCurrentView) {
  app->m_alarmListTemplate = 1001;
  app->m_trendsMode = 1;
  app->m_reportsMode = 0;
  struct Case {
    int current;
    int kind;
    int expected;
  };
  // A kind of 0 or more decides by itself: kind 4 gives the trends mode 1 although view 0 is
  // current. Kind -1 asks for the current view instead, so view 4 gives 1 as well. Views without
  // variants give -1. A result of 0 is a real variant, here the reports mode, so callers must
  // compare with -1 and not with zero.
  const Case cases[] = {{0, 1, 1001}, {0, 4, 1}, {0, 5, 0}, {0, 2, -1}, {0, 0, -1},
                        {4, -1, 1}, {5, -1, 0}, {1, -1, 1001}, {3, -1, -1}, {-1, -1, -1}};
  for (const Case& c : cases) {
    app->m_currentView = c.current;
    EXPECT_EQ(app->GetViewTemplateId(c.kind), c.expected) << c.current << " " << c.kind;
  }
}

}  // namespace
