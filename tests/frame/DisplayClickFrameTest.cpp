// Clicks on display objects as an operator makes them, against the real objects: the program's frame with
// its bar, the process display view in slot 0 with the frame's click host, the display control with the
// demo's displays and context menus on the simulated drive C:, the custom-command executor and the
// simulated base system with the operator logged in. The mouse is real input on the control's window.
// A left click on a bay of the station overview opens the bay, also in the pan and zoom modes; a drag is
// no click; Ctrl held at the click zooms even when the key went elsewhere; an object's menu items get the
// object; the control follows the view's size.

#include "DemoFrameFixture.h"

#include "StderrCapture.h"
#include "controls/DVObject.h"
#include "controls/DVObjects.h"
#include "controls/DVView.h"
#include "platform/com/ClassRegistry.h"
#include "platform/com/SafeArray.h"
#include "platform/trace/Trace.h"
#include "protocol/ToolLauncher.h"

#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>

namespace {

using frametest::kPict;

constexpr int kZoomMode = 1000;  // the frame's interaction modes of the process display
constexpr int kPanMode = 1001;
constexpr int kNoMode = 1003;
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
