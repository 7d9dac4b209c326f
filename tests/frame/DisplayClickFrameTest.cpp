// Clicks on display objects as an operator makes them, against the real objects: the program's frame with
// its bar, the process display view in slot 0 with the frame's click host, the display control with the
// demo's displays and context menus on the simulated drive C:, the custom-command executor and the
// simulated base system with the operator logged in. The mouse is real input on the control's window.
// A left click on a bay of the station overview opens the bay, also in the pan and zoom modes; a drag is
// no click; Ctrl held at the click zooms even when the key went elsewhere, and a lone Alt whose release the
// menu bar takes leaves no pan mode behind; keys given while a display loads are dropped; an object's menu
// items get the object; the control follows the view's size.

#include "DemoFrameFixture.h"

#include "StderrCapture.h"
#include "controls/DVObject.h"
#include "controls/DVObjects.h"
#include "controls/DVView.h"
#include "platform/com/ClassRegistry.h"
#include "platform/com/EventSink.h"
#include "platform/com/SafeArray.h"
#include "platform/trace/Trace.h"
#include "protocol/ToolLauncher.h"
#include "substitutes/bar/ActiveBarControl.h"
#include "substitutes/bar/BarWidget.h"
#include "view/CorvaneView.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>

#include <cstdlib>

namespace {

using frametest::kPict;

constexpr int kZoomMode = 1000;  // the frame's interaction modes of the process display
constexpr int kPanMode = 1001;
constexpr int kNoMode = 1003;
constexpr UINT kZoomInCommand = 32780;
const CLSID kToolClass = platform::com::GuidFromText(u"{0E8B5C7A-3F21-4D6E-9A4B-7C2D1E5F8A93}");

// A tool component that keeps the start arguments it is given ("SkyletArgs").
class ArgumentsTool : public CDispatchObject {
 public:
  explicit ArgumentsTool(std::vector<CString>& arguments) {
    using namespace toollauncher;
    AddInterface(platform::com::GuidFromText(kInterface));
    for (DISPID id : {kOpenTool, kSetAuthorizationLevel, kSetKeyValue, kSetSymbolName, kSetLanguage, kSetDataVariable,
                      kSetMappedViewVariable}) {
      AddMethod(id, u"", [](CDispArgs&, COleVariant&) {});
    }
    AddMethod(kGetAuthorisationLevel, u"GetAuthorisationLevel",
              [](CDispArgs& a, COleVariant&) { a.SetString(0, u"GENERAL"); });
    AddMethod(kSetObjectReference, u"SetObjectReference", [&arguments](CDispArgs& a, COleVariant&) {
      if (a.String(0) != u"SkyletArgs") return;
      const COleVariant value = a.Variant(1);
      LONG upper = -1;
      SafeArrayGetUBound(value.parray, 1, &upper);
      for (LONG i = 0; i <= upper; ++i) {
        COleVariant element;
        SafeArrayGetElement(value.parray, &i, static_cast<VARIANT*>(&element));
        arguments.push_back(element.ToString());
      }
    });
  }
};

// The demo frame with the clicks of an operator on the display control.
class DisplayClickFrameTest : public frametest::DemoFrameTest {
 protected:
  // The centre of the shown display's object of that name, in the control's client pixels.
  QPoint Centre(const CString& name) {
    CDVObjects objects(Player().GetView().GetDispatchProperty5());
    for (LONG i = 1; i <= objects.GetLongProperty1(); ++i) {
      CDVObject object = objects.Item(COleVariant(i));
      if (object.GetBstrProperty1() != name) continue;
      LONG x1 = 0, y1 = 0, x2 = 0, y2 = 0;
      EXPECT_TRUE(object.GetExtent(&x1, &y1, &x2, &y2, CCorvaneView::kClientCoordinates));
      return QPoint((x1 + x2) / 2, (y1 + y2) / 2);
    }
    ADD_FAILURE() << "no object " << name.ToUtf8();
    return QPoint();
  }

  // Mouse input on the control's window at a client point; the cursor goes there too.
  void Mouse(QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held, QPoint at,
             Qt::KeyboardModifiers modifiers) {
    QWidget* widget = Player().GetWidget();
    QCursor::setPos(widget->mapToGlobal(at));
    const QPointF local(at);
    QMouseEvent event(type, local, widget->mapToGlobal(local), button, held, modifiers);
    QApplication::sendEvent(widget, &event);
  }
  // The cursor moved onto the point, pressed, moved along `path` and released at its end; then the view's
  // posted work.
  void Gesture(QPoint at, const std::vector<QPoint>& path = {}, Qt::MouseButton button = Qt::LeftButton,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    Mouse(QEvent::MouseMove, Qt::NoButton, Qt::NoButton, at, modifiers);
    Mouse(QEvent::MouseButtonPress, button, button, at, modifiers);
    QPoint end = at;
    for (const QPoint& step : path) Mouse(QEvent::MouseMove, Qt::NoButton, button, end = step, modifiers);
    Mouse(QEvent::MouseButtonRelease, button, Qt::NoButton, end, modifiers);
    platform::ui::PumpMessages();
  }

  struct Visible {
    LONG x1, y1, x2, y2;
    bool operator==(const Visible& o) const { return x1 == o.x1 && y1 == o.y1 && x2 == o.x2 && y2 == o.y2; }
  };
  Visible Area() {
    Visible v{};
    EXPECT_TRUE(pdView->GetVisibleWorldRect(v.x1, v.y1, v.x2, v.y2, CCorvaneView::kWorldCoordinates));
    return v;
  }

  // A right click on the object and its menu's item of that caption chosen with the mouse.
  void ChooseFromMenu(const CString& object, const QString& caption) {
    QString chosen;
    QTimer::singleShot(0, [&] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (menu == nullptr) return;
      for (QAction* action : menu->actions()) {
        if (action->text().remove('&') != caption) continue;
        chosen = action->text();
        menu->hide();
        action->trigger();
        return;
      }
    });
    Gesture(Centre(object), {}, Qt::RightButton);
    for (int i = 0; i < 5 && chosen.isEmpty(); ++i) QApplication::processEvents();
    platform::ui::PumpMessages();
    ASSERT_FALSE(chosen.isEmpty()) << "no item " << caption.toStdString() << " in the menu of " << object.ToUtf8();
  }
};

TEST_F(DisplayClickFrameTest, ALeftClickOnABayOfTheStationOverviewOpensTheBayInEveryInteractionMode) {
  const struct {
    const char* what;
    int mode;
  } cases[] = {{"no mode", kNoMode}, {"pan mode", kPanMode}, {"zoom mode", kZoomMode}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Open(u"station.v");
    frame->MakeZoomSelectPanStates(c.mode, 0, 0);
    Gesture(Centre(u"Bay2"));
    EXPECT_EQ(Shown(), CString(u"bay2.v"));
  }
  EXPECT_TRUE(BoxTexts().empty()) << BoxTexts().front().ToUtf8();
}

// A value the executor cannot read opens nothing, and the trace says which object had which text.
TEST_F(DisplayClickFrameTest, AClickOnAnObjectWhoseDisplayCommandCannotBeReadIsTraced) {
  Open(u"station.v");
  QFile file(platform::fs::ToNative(CString(kPict) + u"station.v"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray text = file.readAll().replace("\"PROCESS_GRAPHICS@1bay2.v@20@30@4@5\"", "\"bay2.v\"");
  file.close();
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(text);
  file.close();
  Open(u"bay1.v");
  Open(u"station.v");
  platform::SetTraceOn(true);
  testenv::StderrCapture capture;
  Gesture(Centre(u"Bay2"));
  const QString trace = capture.Text();
  platform::SetTraceOn(false);
  EXPECT_EQ(Shown(), CString(u"station.v"));
  EXPECT_TRUE(trace.contains("no display in the command 'bay2.v' of object 'Bay2'")) << trace.toStdString();
}

// What the control raises at the release is judged by the view: a press that moves further than a click
// pans in the pan mode, draws the band in the zoom mode and otherwise does nothing, and never opens the bay.
TEST_F(DisplayClickFrameTest, ADragThatEndsOnTheBayItBeganOnIsNoClick) {
  const struct {
    const char* what;
    int mode;
    bool areaChanges;
  } cases[] = {{"pan mode", kPanMode, true}, {"zoom mode", kZoomMode, true}, {"no mode", kNoMode, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Open(u"station.v");
    frame->MakeZoomSelectPanStates(c.mode, 0, 0);
    const Visible before = Area();
    // Down the bay's cable: the button goes up 40 pixels from the press, still on the bay (when the display
    // pans, the bay moves along under the cursor).
    const QPoint start = Centre(u"Bay2");
    std::vector<QPoint> path;
    for (int step = 1; step <= 4; ++step) path.push_back(start + QPoint(0, 10 * step));
    Gesture(start, path);
    EXPECT_EQ(Shown(), CString(u"station.v"));
    EXPECT_EQ(!(Area() == before), c.areaChanges);
  }
}

// Ctrl held at the click zooms, also when the key never reached the display (after a lone Alt the menu bar
// has the keyboard); the bay stays unopened.
TEST_F(DisplayClickFrameTest, ACtrlClickOnABayZoomsWhereverTheCtrlKeyWent) {
  Open(u"station.v");
  const double factor = Player().GetCurrentScaleFactor();
  Gesture(Centre(u"Bay2"), {}, Qt::LeftButton, Qt::ControlModifier);
  EXPECT_EQ(Shown(), CString(u"station.v"));
  EXPECT_GT(Player().GetCurrentScaleFactor(), factor);
}

// Alt pressed alone over the display and released where the menu bar takes it (the menu bar then has the
// keyboard): the display never sees the key go up, and the next gesture is judged by the keys held at it.
TEST_F(DisplayClickFrameTest, ALoneAltWhoseReleaseTheMenuBarTakesLeavesNoPanMode) {
  const struct {
    const char* what;
    Qt::KeyboardModifiers modifiers;
    bool drag;
    const char16_t* shown;
    bool zooms;
    bool areaChanges;
  } cases[] = {
      {"Ctrl+click", Qt::ControlModifier, false, u"station.v", true, true},
      {"click", Qt::NoModifier, false, u"bay2.v", false, false},
      {"drag", Qt::NoModifier, true, u"station.v", false, false},
  };
  QWidget* display = Player().GetWidget();
  QList<QMenuBar*> menuBars = frame->GetWidget()->findChildren<QMenuBar*>();
  ASSERT_FALSE(menuBars.isEmpty());
  frame->MakeZoomSelectPanStates(kNoMode, 0, 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Open(u"station.v");
    const QPoint bay = Centre(u"Bay2");
    Mouse(QEvent::MouseMove, Qt::NoButton, Qt::NoButton, bay, Qt::NoModifier);
    // The display has the keyboard, as after a click on it; Alt goes down there and comes up in the menu
    // bar, which then has the keyboard.
    frame->GetWidget()->activateWindow();
    display->setFocus();
    QTest::keyPress(display, Qt::Key_Alt);
    QTest::keyRelease(menuBars.front(), Qt::Key_Alt, Qt::AltModifier);
    ASSERT_EQ(QApplication::focusWidget(), menuBars.front());
    const double factor = Player().GetCurrentScaleFactor();
    const Visible before = Area();
    std::vector<QPoint> path;
    if (c.drag) {
      for (int step = 1; step <= 4; ++step) path.push_back(bay + QPoint(0, 10 * step));
    }
    Gesture(bay, path, Qt::LeftButton, c.modifiers);
    EXPECT_EQ(Shown(), CString(c.shown));
    if (Shown() != CString(u"station.v")) continue;
    EXPECT_EQ(Player().GetCurrentScaleFactor() > factor, c.zooms);
    EXPECT_EQ(!(Area() == before), c.areaChanges);
  }
}

// Keys that reach the view while a display loads (inside the load, when the control reports the display
// loaded) are dropped: the arrow key's pan does not show on the display opened. Once the load is over, and
// after a load that failed, the same key pans again.
TEST_F(DisplayClickFrameTest, KeysGivenWhileADisplayLoadsAreDropped) {
  QWidget* viewWidget = pdView->GetWidget();
  ASSERT_NE(viewWidget, nullptr);
  Open(u"station.v");
  const Visible loaded = Area();
  Open(u"bay1.v");

  int keysDuringLoad = 0;
  CEventSink* sink = CEventSink::Create();
  sink->On(7, [&](CDispArgs&) {
    if (!app->IsOpeningDocument()) return;
    ++keysDuringLoad;
    QTest::keyClick(viewWidget, Qt::Key_Left);
  });
  ASSERT_TRUE(sink->Advise(Player().GetControlDispatch(), CCorvaneView::DisplayEventsIid()));
  Open(u"station.v");
  sink->Unadvise();
  sink->Release();
  ASSERT_EQ(keysDuringLoad, 1);
  EXPECT_TRUE(Area() == loaded) << "no pan";

  auto leftPans = [&] {
    const Visible before = Area();
    QTest::keyClick(viewWidget, Qt::Key_Left);
    return !(Area() == before);
  };
  EXPECT_TRUE(leftPans()) << "after the load";
  const CString broken = CString(kPict) + u"broken.v";
  {
    QFile file(platform::fs::ToNative(broken));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("CORVANE-DISPLAY 1\nobject cirle X\nend\n");
  }
  frame->OpenDocumentFileHelper(broken, 1, 0, 0, 1);
  platform::ui::PumpMessages();
  EXPECT_EQ(Shown(), CString(u"station.v"));
  EXPECT_FALSE(app->IsOpeningDocument());
  EXPECT_TRUE(leftPans()) << "after a failed load";
}

TEST_F(DisplayClickFrameTest, TheItemsOfAnObjectsMenuGetTheObject) {
  Open(u"bay1.v");
  // The demo's program item: its arguments, one a line, in C:\kn\temp\object-arguments.txt.
  const QString record = platform::fs::ToNative(u"C:\\kn\\temp\\object-arguments.txt");
  QDir().mkpath(QFileInfo(record).path());
  ChooseFromMenu(u"Breaker", "Record arguments");
  ASSERT_TRUE(testenv::WaitFor([&] { return QFileInfo(record).size() > 0; }, 20000));
  QFile written(record);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  const QStringList lines = QString::fromUtf8(written.readAll()).split('\n');
  ASSERT_GT(lines.size(), 23);
  EXPECT_EQ(lines[8], "DEMO");
  EXPECT_EQ(lines[19], "Breaker") << "the object's name";
  EXPECT_EQ((QStringList{lines[21], lines[22], lines[23]}), (QStringList{"GENERAL", "0", "1"}))
      << "the object's group and level, the operator's level";

  // An item file: its visual tool opens at the size the file gives, with the object in its arguments.
  const CString items = u"C:\\kn\\apl\\DEMO\\MENUS\\objecttypes\\Breaker\\US\\";
  const CString itemFile = items + u"ToolExecuteItem.ini";
  bstest::WriteText(platform::fs::ToNative(itemFile),
                    "[OPENVSOTOOL]\r\nToolName=BreakerTool\r\nToolSize=2\r\nMenuItemCaption=Breaker tool\r\n");
  COleDispatchDriver logins(app->m_loginManager, FALSE);
  bstest::Call(logins, basesys::kClearCallLog, VTS_NONE);
  ChooseFromMenu(u"Breaker", "Breaker tool");
  const QStringList calls = bstest::CallLog(logins).filter("RunToolById(");
  ASSERT_EQ(calls.size(), 1) << bstest::CallLog(logins).join("\n").toStdString();
  // (tool, error, place, mouse, window, object rectangle, size, arguments, result)
  EXPECT_TRUE(calls[0].contains("], 2, @ARG=LIST(")) << "the tool size: " << calls[0].toStdString();
  EXPECT_TRUE(calls[0].contains("OBJECT_NAME_EXT=\"Breaker\"")) << calls[0].toStdString();

  // An ActiveX tool: the component gets the object in its start arguments.
  std::vector<CString> arguments;
  platform::com::RegisterClassFactory(kToolClass, u"Test.ArgumentsTool",
                                      [&](QWidget*, platform::com::CreatedObject* out) {
                                        out->object = static_cast<IDispatch*>(new ArgumentsTool(arguments));
                                        return S_OK;
                                      });
  bstest::WriteText(platform::fs::ToNative(itemFile),
                    "[OPENACTIVEX]\r\nProgID=Test.ArgumentsTool\r\nMenuItemCaption=Breaker tool\r\n");
  ChooseFromMenu(u"Breaker", "Breaker tool");
  platform::com::UnregisterClassFactory(kToolClass);
  ASSERT_GT(arguments.size(), 23u);
  EXPECT_EQ(arguments[19], CString(u"Breaker"));
  EXPECT_EQ(arguments[21], CString(u"GENERAL"));
}

// With "AutoZoom" on in the application's and the user's settings files (read by the login's settings pass),
// each display keeps the user's zoom: leaving bay 2 keeps its zoom in bay 2's own AutoZoom_User.ini, and a
// click on bay 2 of the station overview opens it again at that zoom instead of the whole display.
TEST_F(DisplayClickFrameTest, AutoZoomKeepsTheZoomOfEachDisplayAcrossOpenings) {
  CString userFolder;
  app->GetCurrentUserDir(userFolder);
  ASSERT_FALSE(userFolder.IsEmpty());
  const CString application = frame->GetFilePathGen().GetAppSpecificIniFileName();
  ASSERT_FALSE(application.IsEmpty());
  for (const CString& file : {userFolder + u"Corvane.ini", application}) {
    const QString native = platform::fs::ToNative(file);
    QDir().mkpath(QFileInfo(native).path());
    bstest::WriteText(native, "[INI_INDEX]\r\nCorvaneIniFileRunningIndex=114\r\n[FILEVIEW]\r\nAutoZoom=1\r\n");
  }
  LogInAgain();

  Open(u"station.v");
  Gesture(Centre(u"Bay2"));
  ASSERT_EQ(Shown(), CString(u"bay2.v"));
  const double whole = Player().GetCurrentScaleFactor();
  frame->SendMessage(WM_COMMAND, kZoomInCommand, 0);  // View > Zoom In
  platform::ui::PumpMessages();
  const double zoomed = Player().GetCurrentScaleFactor();
  const Visible area = Area();
  ASSERT_GT(zoomed, whole);

  Open(u"station.v");
  const QString kept = platform::fs::ToNative(CString(kPict) + u"bay2\\AutoZoom_User.ini");
  EXPECT_TRUE(QFileInfo::exists(kept)) << "the zoom of bay 2 was not kept";
  Gesture(Centre(u"Bay2"));
  ASSERT_EQ(Shown(), CString(u"bay2.v"));
  platform::ui::PumpMessages();
  // The kept area comes back: its centre, and its scale to the rounding of the corners it is kept by.
  EXPECT_NEAR(Player().GetCurrentScaleFactor(), zoomed, 1e-3) << "bay 2 opened at the whole display " << whole;
  const Visible shown = Area();
  const LONG tolerance = std::abs(area.x2 - area.x1) / 100;  // a percent of the width
  EXPECT_NEAR(shown.x1 + shown.x2, area.x1 + area.x2, 2 * tolerance);
  EXPECT_NEAR(shown.y1 + shown.y2, area.y1 + area.y2, 2 * tolerance);
}

// The demo's settings template seeds the history slots of a new user's settings file (made by the login's
// settings pass): the displays the user visits are listed under Navigate, the latest first.
TEST_F(DisplayClickFrameTest, TheNavigateMenuListsTheVisitedDisplaysOfTheDemo) {
  UseTheDemosSettingsTemplate();
  Open(u"station.v");
  Gesture(Centre(u"Bay2"));
  ASSERT_EQ(Shown(), CString(u"bay2.v"));
  EXPECT_EQ(ShownHistory(), QStringList({"1 Process - bay2", "2 Process - station"}));
}

// The control fills the view whenever the view's size changes: a smaller window and a bar that takes room.
TEST_F(DisplayClickFrameTest, TheDisplayControlFollowsTheViewsSize) {
  Open(u"station.v");
  auto fits = [&] {
    CRect client, control;
    pdView->GetClientRect(&client);
    Player().GetClientRect(&control);
    return client == control;
  };
  frame->MoveWindow(0, 0, 1000, 700, TRUE);
  QApplication::processEvents();
  ASSERT_TRUE(fits());
  frame->MoveWindow(0, 0, 900, 560, TRUE);
  QApplication::processEvents();
  EXPECT_TRUE(fits()) << "a smaller window";
}

}  // namespace
