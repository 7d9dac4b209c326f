// The hosted controls: the display, list, trend and report controls in their view slots with their ids,
// names and rectangles, the display settings of the start, a failed list control, and the custom displays
// created through the class registry.

#include "AppFixture.h"
#include "FakeMainFrame.h"

#include "platform/com/ClassRegistry.h"
#include "platform/com/ControlHost.h"
#include "platform/com/DispatchObject.h"
#include "platform/fs/PathMap.h"
#include "platform/ui/CommandLineInfo.h"
#include "platform/ui/View.h"
#include "platform/ui/WinApi.h"

#include "app/DVPlayerSettings.h"

#include <gmock/gmock.h>

#include <QDir>
#include <QFileInfo>
#include <QWidget>

using testing::ElementsAre;

namespace {

// The E entry of the custom display settings spells this id out in braces, while the B entry
// reaches the same factory through its ProgID, so one registration serves both spellings.
const GUID kTestDisplayClsid = platform::com::GuidFromText(u"{0D15A7E5-0000-4000-8000-00000000C0DE}");

// A custom display component of the tests; counts the live objects.
class TestDisplay : public CDispatchObject {
 public:
  TestDisplay() { ++live; }
  ~TestDisplay() override { --live; }
  // Goes up in the constructor and down in the destructor, so a count back at 0 shows that the
  // created displays were really destroyed and not just dropped from the application's list.
  static int live;
};
int TestDisplay::live = 0;

void RegisterTestDisplay() {
  // The registration outlasts this call; the test that makes it takes it back with
  // UnregisterClassFactory.
  platform::com::RegisterClassFactory(kTestDisplayClsid, u"Test.CustomDisplay",
                                      [](QWidget* parent, platform::com::CreatedObject* out) {
                                        out->object = static_cast<IDispatch*>(new TestDisplay);
                                        // The widget becomes a direct child of the parent, which
                                        // is what the slot check later counts; without a parent
                                        // only the object is handed out.
                                        out->widget = parent ? new QWidget(parent) : nullptr;
                                        return S_OK;
                                      });
}

void WriteDefaultSettings(const QString& text) {
  const QString native = platform::fs::ToNative(u"C:\\kn\\sa_pax\\defaults\\misc\\default_Corvane.ini");
  // QFile::open creates a missing file but not its folders, so the path has to exist first.
  QDir().mkpath(QFileInfo(native).path());
  QFile file(native);
  file.open(QIODevice::WriteOnly | QIODevice::Truncate);
  // The copy is needed because replace changes the string in place. Latin-1 cannot hold characters
  // beyond U+00FF, so the settings text must stay within it.
  file.write(QString(text).replace("\n", "\r\n").toLatin1());
}

class CorvaneAppControlsTest : public apptest::AppTest {
 protected:
  // A failed assertion here skips the test body but not TearDown, which therefore has to cope with
  // a frame that was never made.
  void SetUp() override {
    AppTest::SetUp();
    ASSERT_EQ(S_OK, app->CreateSingleton());
    frame = std::make_unique<testenv::FakeMainFrame>(*app);
    ASSERT_TRUE(app->CreateViews(CCorvaneApp::kCreateListViews));
  }
  void TearDown() override {
    // Goes backwards through the set-up: the custom displays first, then the frame, which was
    // built on *app, and the base fixture last.
    app->ReleaseCustomDisplayControls(TRUE);
    frame.reset();
    AppTest::TearDown();
  }

  std::unique_ptr<testenv::FakeMainFrame> frame;
};

TEST_F(CorvaneAppControlsTest, ControlsLiveInTheirSlotsWithTheirIdsNamesAndRectangles) {
  // With this connection the list controls fill their views; without it they get the 10 by 10
  // rectangle that the next test checks.
  ASSERT_EQ(S_OK, app->CreateTORMANCommunication());
  ASSERT_TRUE(app->CreateDVPlayerControl());
  ASSERT_TRUE(app->CreateListsControls());
  ASSERT_TRUE(app->CreateTrendsControl());
  ASSERT_TRUE(app->CreateMeasReportsControl());
  // ElementsAre compares the whole log, so an extra, missing or reordered call fails here too.
  EXPECT_THAT(CallLog(app->m_instanceHandler),
              ElementsAre("CleanExit(True)", "BeforeControlCreation()", "AfterControlCreation()"));

  CRect viewArea;
  app->m_views[0]->GetClientRect(&viewArea);
  // In a view no wider than 10 the small and the full rectangle could be the same, and the table
  // below would prove nothing.
  ASSERT_GT(viewArea.Width(), 10);
  const QRect small(0, 0, 10, 10);
  const QRect full(0, 0, viewArea.Width(), viewArea.Height());
  struct Row {
    COleControlWnd& control;
    const char* name;
    // Not unique over the table: the UAL list and the trend control both have 1005, and their
    // different parent views keep them apart.
    int id;
    // Index into m_views, which does not follow the order of creation: the UAL list is created
    // with the other lists but sits in slot 6, behind the trend (4) and report (5) controls.
    int slot;
    QRect rect;
    bool visible;
  };
  const Row rows[] = {
      {app->m_dvPlayer, "ProcessDisplay", 1001, 0, small, false},
      {app->m_alarmListCtl, "AlarmDisplay", 1002, 1, full, true},
      {app->m_eventListCtl, "EventDisplay", 1003, 2, full, true},
      {app->m_blockingListCtl, "BlockingDisplay", 1004, 3, full, true},
      {app->m_ualListCtl, "UalDisplay", 1005, 6, full, true},
      {app->m_trendControl, "TrendsDisplay", 1005, 4, small, true},
      {app->m_measControl, "MeasReportsDisplay", 1006, 5, small, true},
  };
  for (const Row& r : rows) {
    // Must be an ASSERT, since the checks below dereference the control's widget.
    ASSERT_NE(r.control.GetSafeHwnd(), nullptr) << r.name;
    EXPECT_EQ(r.control.GetDlgCtrlID(), r.id) << r.name;
    EXPECT_EQ(r.control.GetParent(), app->m_views[r.slot]) << r.name;
    EXPECT_EQ(r.control.GetWidget()->objectName(), r.name);
    EXPECT_EQ(r.control.GetWidget()->geometry(), r.rect) << r.name;
    // isVisibleTo asks whether the widget would show if the view did, so the result does not
    // depend on the view itself being on screen.
    EXPECT_EQ(r.control.GetWidget()->isVisibleTo(app->m_views[r.slot]->GetWidget()), r.visible) << r.name;
  }
  for (int kind = 1; kind <= 6; ++kind) EXPECT_NE(app->GetViewControl(kind), nullptr) << kind;
  EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(CorvaneAppControlsTest, ListControlsUseASmallRectangleWithoutConnection) {
  ASSERT_TRUE(app->CreateListsControls());
  EXPECT_EQ(app->m_alarmListCtl.GetWidget()->geometry(), QRect(0, 0, 10, 10));
}

TEST_F(CorvaneAppControlsTest, DisplayControlNeedsTheInstanceHandler) {
  app->m_instanceHandler->Release();
  app->m_instanceHandler = nullptr;
  app->PublishOutsideObjects();
  // A missing handler counts as a skip and not as a failure: the call returns TRUE without a
  // window, so only the window checks below tell the two outcomes apart.
  EXPECT_TRUE(app->CreateDVPlayerControl());
  EXPECT_EQ(app->m_dvPlayer.GetSafeHwnd(), nullptr);
  EXPECT_FALSE(app->HasDisplayControlWindow());
}

TEST_F(CorvaneAppControlsTest, DisplaySettingsTakeTheirDefaultsAndTheStartsValues) {
  ASSERT_TRUE(app->CreateDVPlayerControl());
  CDVPlayer& p = app->m_dvPlayer;
  // Apart from the mouse-over filter, these values differ from the defaults expected below, so
  // each check proves a write; the error filter, for example, goes from 1 to 3.
  p.SetErrorFilter(1);
  p.SetErrorMessageType(1);
  p.SetClickOnObjectFilter(2);
  p.SetDrawOnViewLoad(TRUE);
  p.SetAutoRepairType(2);
  p.SetAnchor(0);
  p.SetAnchorName(u"Elsewhere");
  p.SetAutoUpdate(FALSE);
  p.SetMouseOverFilter(2);
  app->ApplyDVPlayerSettings(CDVPlayerSettings());
  EXPECT_EQ(p.GetErrorFilter(), 3);
  EXPECT_EQ(p.GetErrorMessageType(), 0);
  EXPECT_EQ(p.GetClickOnObjectFilter(), 0);
  EXPECT_FALSE(p.GetDrawOnViewLoad());
  EXPECT_EQ(p.GetAutoRepairType(), 1);
  EXPECT_EQ(p.GetAnchor(), 3);
  EXPECT_EQ(p.GetAnchorName(), CString(u"Bounding Box"));
  EXPECT_TRUE(p.GetAutoUpdate());
  EXPECT_EQ(p.GetMouseOverFilter(), 2) << "a setting without default is left alone";

  CDVPlayerSettings given;
  given.tooltips = FALSE;
  // Zero and FALSE count as given values: 0 must win here over the default 3, as FALSE does over
  // the default TRUE of the automatic update.
  given.errorFilter = 0;
  given.autoUpdate = FALSE;
  given.updatePeriod = 250;
  given.commandStream = CString(u"abc");
  given.anchor = 2;
  given.anchorName = CString(u"Centre");
  given.layerMask = 5;
  given.borderStyle = 1;
  app->ApplyDVPlayerSettings(given);
  EXPECT_FALSE(p.AreToolTipsEnabled());
  EXPECT_EQ(p.GetErrorFilter(), 0);
  EXPECT_FALSE(p.GetAutoUpdate());
  EXPECT_EQ(p.GetUpdatePeriod(), 250);
  EXPECT_EQ(p.GetCommandStream(), CString(u"abc"));
  EXPECT_EQ(p.GetAnchor(), 2);
  EXPECT_EQ(p.GetAnchorName(), CString(u"Centre"));
  EXPECT_EQ(p.GetLayerMask(), 5);
  EXPECT_EQ(p.GetBorderStyle(), 1);
}

// The control the start creates takes the -pgview values the command line recorded, and the defaults for
// the rest.
TEST_F(CorvaneAppControlsTest, TheStartsPgviewValuesReachTheDisplayControl) {
  // Has to come before the control is created, because creation is what applies the recorded
  // values.
  platform::ui::ParseCommandLineText(
      app->m_cmdLine, u"-pgview:errorfilter=1;anchor=2;layermask=7;tooltips=0;updateperiod=250;borderstyle=1;"
                      u"anchorname=centre;commandstream=abc");
  ASSERT_TRUE(app->CreateDVPlayerControl());
  CDVPlayer& p = app->m_dvPlayer;
  EXPECT_EQ(p.GetErrorFilter(), 1);
  EXPECT_EQ(p.GetAnchor(), 2);
  EXPECT_EQ(p.GetLayerMask(), 7);
  EXPECT_FALSE(p.AreToolTipsEnabled());
  EXPECT_EQ(p.GetUpdatePeriod(), 250);
  EXPECT_EQ(p.GetBorderStyle(), 1);
  EXPECT_EQ(p.GetAnchorName(), CString(u"centre"));
  EXPECT_EQ(p.GetCommandStream(), CString(u"abc"));
  EXPECT_EQ(p.GetErrorMessageType(), 0) << "not given: the default";
  EXPECT_EQ(p.GetAutoRepairType(), 1) << "not given: the default";
}

TEST_F(CorvaneAppControlsTest, FirstFailedListControlStopsTheLaterOnes) {
  // Makes the second of the four list controls fail: the alarm list exists by then, and the
  // blocking and UAL lists are not created any more. The code in the box is 0x80040154, COM's
  // "class not registered", as a signed number.
  platform::com::UnregisterClassFactory(CEventListCtl::GetClsid());
  EXPECT_FALSE(app->CreateListsControls());
  EXPECT_THAT(BoxTexts(), ElementsAre("Event Control creation failed (error code=-2147221164)."));
  const HWND alarm = app->m_alarmListCtl.GetSafeHwnd();
  EXPECT_NE(alarm, nullptr);
  EXPECT_EQ(app->m_eventListCtl.GetSafeHwnd(), nullptr);
  EXPECT_EQ(app->m_blockingListCtl.GetSafeHwnd(), nullptr);
  EXPECT_EQ(app->m_ualListCtl.GetSafeHwnd(), nullptr);

  // Brings the event factory back for the second attempt, which fills in the missing controls and
  // leaves the alarm window as it was.
  RegisterListControlFactories();
  EXPECT_TRUE(app->CreateListsControls());
  EXPECT_EQ(app->m_alarmListCtl.GetSafeHwnd(), alarm) << "a created control is kept";
  EXPECT_NE(app->m_ualListCtl.GetSafeHwnd(), nullptr);
}

TEST_F(CorvaneAppControlsTest, ControlWithoutItsViewSlotFailsWithItsText) {
  app->ReleaseCustomDisplayControls(TRUE);
  app->m_views.resize(5);  // the trend view (slot 4) is there, the report view (slot 5) is not
  EXPECT_TRUE(app->CreateTrendsControl());
  EXPECT_FALSE(app->CreateMeasReportsControl());
  EXPECT_THAT(BoxTexts(), ElementsAre("Measurement Reports Control creation failed (error code=6)."));
}

TEST_F(CorvaneAppControlsTest, TrendPropertyFifteenIsSetBackToZero) {
  ASSERT_TRUE(app->CreateTrendsControl());
  // Any value other than 0 would do; the second CreateTrendsControl call has to reset it although
  // the control already exists.
  app->m_trendControl.SetProperty(15, VT_I4, 4L);
  ASSERT_TRUE(app->CreateTrendsControl());
  // Starts at -1 so that a read that writes nothing cannot pass for the expected 0.
  LONG value = -1;
  app->m_trendControl.GetProperty(15, VT_I4, &value);
  EXPECT_EQ(value, 0);
}

TEST_F(CorvaneAppControlsTest, CustomDisplaysComeOnlyFromRegisteredComponents) {
  RegisterTestDisplay();
  // Only B and E name the registered component. A is a malformed class id, C is empty and D is a
  // file path, none of which may produce a control.
  WriteDefaultSettings(
      "[DISPLAYSADDS]\n"
      "A_DisplayProgID={not-a-class-id}\n"
      "B_DisplayProgID=Test.CustomDisplay\n"
      "C_DisplayProgID=\n"
      "D_DisplayProgID=/usr/lib/libcustom.so\n"
      "E_DisplayProgID={0D15A7E5-0000-4000-8000-00000000C0DE}\n");
  ASSERT_TRUE(app->CreateViews(CCorvaneApp::kCreateCustomViews));
  // Eight fixed views plus one for each of the five entries, the empty C included.
  ASSERT_EQ(app->m_views.size(), 13u);
  // Starts as TRUE so that the FALSE checked below can only come from the call.
  BOOL allCreated = TRUE;
  const std::vector<LONG> slotList = app->CreateCustomDisplayControls(allCreated, TRUE);
  EXPECT_EQ(slotList, (std::vector<LONG>{8, 9, 10, 11, 12})) << "the configured slots, failures included";
  EXPECT_FALSE(allCreated);
  ASSERT_EQ(app->m_customDisplayControls.size(), 2u);
  EXPECT_EQ(TestDisplay::live, 2);
  // The first created control goes to slot 8 although the first entry failed.
  for (int slot = 8; slot <= 9; ++slot) {
    IDispatch* control = app->GetCustomDisplayControl(slot);
    ASSERT_NE(control, nullptr);
    // Looking at direct children only, a count of 1 means the view holds just the widget its
    // factory made, so no two controls share a slot.
    const auto children = app->m_views[slot]->GetWidget()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    EXPECT_EQ(children.size(), 1) << slot;
  }
  // Created controls are packed from slot 8 on, B in 8 and E in 9, so slot 10 has a view but no
  // control.
  EXPECT_EQ(app->GetCustomDisplayControl(10), nullptr);
  // Failures appear as written in the settings and in their order; the empty C entry is passed
  // over silently.
  EXPECT_THAT(BoxTexts(), ElementsAre("Failed to create following controls:\n{not-a-class-id}\n/usr/lib/libcustom.so"));

  // Also removes the five custom views, taking m_views from 13 back to 8, which is why the second
  // run has to create them again.
  app->ReleaseCustomDisplayControls(TRUE);
  EXPECT_EQ(TestDisplay::live, 0);
  EXPECT_TRUE(app->m_customDisplayControls.empty());
  EXPECT_EQ(app->m_views.size(), 8u);

  // Without this the box of the first run would still be listed and the last check would fail.
  platform::ui::ClearShownMessageBoxes();
  ASSERT_TRUE(app->CreateViews(CCorvaneApp::kCreateCustomViews));
  app->CreateCustomDisplayControls(allCreated, FALSE);
  EXPECT_TRUE(BoxTexts().empty()) << "failures are listed only when asked";
  // The displays of the second run are still alive here; TearDown releases them, which needs no
  // factory.
  platform::com::UnregisterClassFactory(kTestDisplayClsid);
}

}  // namespace
