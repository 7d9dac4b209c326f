// The list host views: a slot's control is activated only while a user is logged in and its window exists,
// a paint and every size change fit the control of slots 1 to 6 to the view (also on the program's frame,
// where a view the control covers is not painted again), and keys and mouse buttons reach the application's
// view shortcuts first (a key they consume never reaches the control). On the program's frame the keys a
// user types reach them whatever the view shows: a trend's or a report's chart as well as its table.

#include "app/CorvaneListsViews.h"

#include "app/AppFixture.h"
#include "BusbarVoltageTrend.h"
#include "frame_commands/BarInput.h"
#include "FakeMainFrame.h"
#include "lists/ConnectedFrameFixture.h"

#include "platform/com/ClassRegistry.h"
#include "platform/com/DispatchObject.h"
#include "platform/com/OleControlWnd.h"
#include "platform/ui/WinApi.h"
#include "substitutes/bar/BarWidget.h"
#include "substitutes/lists/ListControl.h"
#include "substitutes/lists/ListControlWidget.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStatusBar>
#include <QTableWidget>
#include <QTest>
#include <QWidget>

namespace {

// ---- activation and painting in the application's view slots ---------------------------------------

class CorvaneListsViewsTest : public apptest::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    ASSERT_EQ(S_OK, app->CreateSingleton());
    frame = std::make_unique<testenv::FakeMainFrame>(*app);
    ASSERT_TRUE(app->CreateViews(CCorvaneApp::kCreateListViews));
    ASSERT_TRUE(app->CreateListsControls());
    ASSERT_TRUE(app->CreateTrendsControl());
    ASSERT_TRUE(app->CreateMeasReportsControl());
  }
  void TearDown() override {
    frame.reset();
    platform::ui::PumpMessages();
    AppTest::TearDown();
  }
  CCorvaneListsViews* View(int slot) { return dynamic_cast<CCorvaneListsViews*>(app->m_views.at(slot)); }
  int Activations(int slot) {
    auto* control = dynamic_cast<CListControl*>(app->GetViewControl(slot));
    return control ? control->CallCount(CCorvaneListsViews::ActivationMethod(slot)) : -1;
  }

  std::unique_ptr<testenv::FakeMainFrame> frame;
};

TEST_F(CorvaneListsViewsTest, TheControlIsActivatedOnlyWhileLoggedInAndItsWindowExists) {
  for (int slot = 1; slot <= 6; ++slot) {
    View(slot)->OnActivateFrame(WA_ACTIVE, frame.get());
    EXPECT_EQ(Activations(slot), 0) << "nobody logged in, slot " << slot;
  }
  SetLoginState(u"C:\\kn\\apl\\DEMO\\par\\OPERATOR\\");
  for (int slot = 1; slot <= 6; ++slot) {
    View(slot)->OnActivateFrame(WA_ACTIVE, frame.get());
    View(slot)->OnActivateFrame(WA_INACTIVE, frame.get());
    EXPECT_EQ(Activations(slot), 1) << "slot " << slot;
  }
  View(7)->OnActivateFrame(WA_ACTIVE, frame.get());  // the signal list has no control
  EXPECT_EQ(View(7)->GetControlWindow(), nullptr);
  app->m_alarmListCtl.DestroyWindow();
  View(1)->OnActivateFrame(WA_ACTIVE, frame.get());
  EXPECT_EQ(View(1)->GetControlWindow(), nullptr);
}

TEST_F(CorvaneListsViewsTest, APaintFitsTheControlToTheView) {
  BOOL mainWindow = FALSE;
  ASSERT_TRUE(app->SwitchView(2, &frame->Bar(), mainWindow, -1));
  frame->MoveWindow(0, 0, 700, 520);
  View(2)->SendMessage(WM_PAINT);
  CRect view, control;
  View(2)->GetClientRect(&view);
  View(2)->GetControlWindow()->GetClientRect(&control);
  EXPECT_EQ(control, view);
  EXPECT_GT(view.Width(), 100);
}

// ---- on the program's frame ------------------------------------------------------------------------------

// The program's frame with its bar and status bar, the list views and their controls, OPERATOR logged in.
class ListsViewsFrameTest : public listtest::LoggedInFrameTest {
 protected:
  // The frame at that size, its layout done.
  void Size(int width, int height) {
    frame->MoveWindow(0, 0, width, height, TRUE);
    platform::ui::PumpMessages();
    QApplication::processEvents();
  }
  // The view's client area, and where its control lies in it.
  std::pair<CRect, CRect> Placement(int slot) {
    auto* view = dynamic_cast<CCorvaneListsViews*>(app->m_views.at(slot));
    CWnd* control = view ? view->GetControlWindow() : nullptr;
    if (control == nullptr) return {};
    CRect client, placed;
    view->GetClientRect(&client);
    control->GetWindowRect(&placed);
    view->ScreenToClient(&placed);
    return {client, placed};
  }
};

// The alarm list and the event list as the Reports menu shows them: the control fills its view when it shows
// and after the window shrinks and grows, so nothing of it (its scroll bars) lies under the status bar.
TEST_F(ListsViewsFrameTest, TheListControlFillsItsViewWhenShownAndAtEverySize) {
  const struct {
    const char* what;
    void (CMainFrame::*command)();
    int slot;
  } cases[] = {{"alarm list", &CMainFrame::OnRalarmlistAlarmlisttemplate1, 1},
               {"event list", &CMainFrame::OnReportsEventlist, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Size(1280, 800);
    (frame.get()->*c.command)();
    Size(1280, 800);
    ASSERT_EQ(app->m_currentView, c.slot);
    for (const QSize size : {QSize(1280, 800), QSize(1000, 620), QSize(1200, 760)}) {
      SCOPED_TRACE(size.width());
      if (size != QSize(1280, 800)) Size(size.width(), size.height());
      const auto [client, placed] = Placement(c.slot);
      EXPECT_GT(client.Height(), 300);
      EXPECT_TRUE(placed == client) << "the control " << placed.Width() << "x" << placed.Height() << " at "
                                    << placed.left << "," << placed.top << " in a view of " << client.Width()
                                    << "x" << client.Height();
    }
  }
}

// Keys typed while a trend or a report shows its chart (no table to click into) and over its table (which
// uses End itself), also after the table that had the focus gave way to the chart and came back, and after a
// click into the chart: the focus rests on something the view shows, Ctrl+Alt+B shows and hides the status
// bar, Ctrl+L opens the login dialog, Ctrl+Alt+End goes to the last period (the trend control is asked to
// move). The keys go where a user's keys go, to the focus of the active window.
class ChartKeysTest : public ListsViewsFrameTest {
 protected:
  // A trend with samples, so that its table has rows to click.
  void ExtendInstallation() override { ASSERT_TRUE(testenv::AddBusbarVoltageTrend(installation)); }
};

TEST_F(ChartKeysTest, ViewKeysReachTheShortcutsOverChartsAndTables) {
  Size(1280, 800);
  ASSERT_TRUE(barinput::Activate(frame->GetWidget()));
  const auto statusShown = [&] {
    QStatusBar* status = Bar()->Widget() ? Bar()->Widget()->StatusBar() : nullptr;
    return status != nullptr && status->isVisible();
  };
  const auto controlWidget = [&](int slot) {
    auto* view = dynamic_cast<CCorvaneListsViews*>(app->m_views.at(slot));
    CWnd* control = view ? view->GetControlWindow() : nullptr;
    return control ? dynamic_cast<CListControlWidget*>(control->GetWidget()) : nullptr;
  };
  const auto show = [&](void (CMainFrame::*impl)(const CMainFrame::SwitchOptions&), int mode) {
    (frame.get()->*impl)({1, 1, mode, 1, 1, 1, 1, 1, 0, 1});
  };
  // The bar lays itself out again (the status bar came and went) before the mouse goes over the view.
  const auto layOut = [&] {
    Bar()->Relayout();
    Size(1280, 800);
  };
  const auto clickTableCell = [&] {
    layOut();
    QTableWidget* table = controlWidget(4)->Table();
    ASSERT_GT(table->rowCount(), 0);
    const QPoint at = table->visualItemRect(table->item(0, 0)).center();
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    ASSERT_EQ(QApplication::focusWidget(), table);
  };
  const auto clickChart = [&] {
    layOut();
    QApplication::focusWidget()->clearFocus();
    QTest::mouseClick(controlWidget(4), Qt::LeftButton, Qt::NoModifier, controlWidget(4)->rect().center());
  };
  const struct {
    const char* what;
    std::function<void()> act;
    int slot;
    bool chart;
  } steps[] = {
      {"graphical trends", [&] { show(&CMainFrame::OnReportsTrendsImpl, 0); }, 4, true},
      {"graphical reports", [&] { show(&CMainFrame::OnReportsReportsImpl, 0); }, 5, true},
      {"tabular trends, a cell clicked",
       [&] {
         show(&CMainFrame::OnReportsTrendsImpl, 1);
         frame->TrendsPreconfOpening(u"Busbar voltage", FALSE, FALSE, FALSE, TRUE, FALSE);
         clickTableCell();
       },
       4, false},
      {"the chart in place of the table that had the focus", [&] { Command(30983); }, 4, true},
      {"the table back", [&] { Command(30982); }, 4, false},
      {"a click into the chart",
       [&] {
         Command(30983);
         clickChart();
       },
       4, true},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    step.act();
    platform::ui::PumpMessages();
    ASSERT_EQ(app->m_currentView, step.slot);
    ASSERT_NE(controlWidget(step.slot), nullptr);
    ASSERT_EQ(controlWidget(step.slot)->ShowsChart(), step.chart);
    QWidget* focus = QApplication::focusWidget();
    EXPECT_TRUE(focus != nullptr && focus->isVisible() && app->m_views.at(step.slot)->GetWidget()->isAncestorOf(focus))
        << "the focus rests on something the view shows: " << (focus ? focus->metaObject()->className() : "none");

    const bool shown = statusShown();
    QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_B, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_TRUE(barinput::WaitFor([&] { return statusShown() != shown; })) << "Ctrl+Alt+B";
    QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_B, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_TRUE(barinput::WaitFor([&] { return statusShown() == shown; })) << "Ctrl+Alt+B again";

    if (step.slot == 4) {
      const int moves = Control(4)->CallCount(step.chart ? 21 : 11);
      QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_End, Qt::ControlModifier | Qt::AltModifier);
      EXPECT_EQ(Control(4)->CallCount(step.chart ? 21 : 11), moves + 1) << "Ctrl+Alt+End";
    }

    QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_L, Qt::ControlModifier);
    EXPECT_TRUE(barinput::WaitFor([&] { return LoginDialogShown() == TRUE; })) << "Ctrl+L";
    // The dialog goes and the operator is back in the window.
    frame->GetLoginDialog().ShowWindow(SW_HIDE);
    ASSERT_TRUE(barinput::WaitFor([&] {
      return barinput::Activate(frame->GetWidget()) && QApplication::activeWindow() == frame->GetWidget();
    }));
  }
}

// ---- keys and buttons ----------------------------------------------------------------------------------

// A control whose widget counts the keys and presses that reach it.
class CountingWidget : public QWidget {
 public:
  using QWidget::QWidget;
  int keys = 0;
  int presses = 0;

 protected:
  void keyPressEvent(QKeyEvent*) override { ++keys; }
  void mousePressEvent(QMouseEvent*) override { ++presses; }
};

// Application services whose shortcuts consume F5 and record every call.
class ShortcutServices : public CAppServices {
 public:
  IDispatch* control = nullptr;
  struct Call {
    UINT key;
    BOOL keyUp;
  };
  std::vector<Call> calls;

  IDispatch* GetViewControl(int slot) const override { return slot == 1 ? control : nullptr; }
  void HandleViewKeyDown(UINT key, BOOL keyUp, BOOL& passOn, BOOL& alt, BOOL& ctrl, BOOL& shift) override {
    calls.push_back({key, keyUp});
    passOn = key != VK_F5;
    alt = ctrl = shift = FALSE;
  }
};

class ListsViewKeysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetAppServices(&services);
    platform::com::RegisterClassFactory(kClsid, u"", [this](QWidget* parent, platform::com::CreatedObject* out) {
      out->object = static_cast<IDispatch*>(new CDispatchObject);
      widget = new CountingWidget(parent);
      out->widget = widget;
      return S_OK;
    });
    ASSERT_TRUE(parent.Create(nullptr, u"frame", WS_OVERLAPPED, CRect(0, 0, 400, 300), nullptr, 0));
    view = new CCorvaneListsViews(1);
    view->m_bAutoDelete = true;
    ASSERT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 300), &parent, 59649));
    viewSlots = {nullptr, view};
    view->SetSlotList(&viewSlots);
    ASSERT_TRUE(control.CreateControl(kClsid, u"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 50), view, 1002));
    services.control = control.GetControlDispatch();
  }
  void TearDown() override {
    control.DestroyWindow();
    parent.DestroyWindow();
    platform::com::UnregisterClassFactory(kClsid);
    SetAppServices(nullptr);
  }
  void Key(int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
  }

  const CLSID kClsid = platform::com::GuidFromText(u"{6A1E0C11-0000-4000-8000-00000000C0DE}");
  ShortcutServices services;
  CWnd parent;
  CCorvaneListsViews* view = nullptr;
  std::vector<CView*> viewSlots;
  COleControlWnd control;
  CountingWidget* widget = nullptr;
};

TEST_F(ListsViewKeysTest, KeysAndButtonsReachTheShortcutsFirstAndAConsumedKeyGoesNoFurther) {
  Key(Qt::Key_F5);
  EXPECT_EQ(widget->keys, 0) << "the shortcuts consumed it";
  Key(Qt::Key_A);
  EXPECT_EQ(widget->keys, 1);
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::MiddleButton, Qt::MiddleButton,
                    Qt::NoModifier);
  QApplication::sendEvent(widget, &press);
  EXPECT_EQ(widget->presses, 1) << "a button goes on";
  ASSERT_EQ(services.calls.size(), 5u);
  EXPECT_EQ(services.calls[0].key, static_cast<UINT>(VK_F5));
  EXPECT_FALSE(services.calls[0].keyUp);
  EXPECT_TRUE(services.calls[1].keyUp) << "the release";
  EXPECT_EQ(services.calls[2].key, static_cast<UINT>('A'));
  EXPECT_TRUE(services.calls[4].keyUp) << "buttons count as released keys";
  EXPECT_EQ(services.calls[4].key, static_cast<UINT>(MK_MBUTTON));
}

}  // namespace
