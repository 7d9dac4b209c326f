// Key, button and paint messages made from Qt's events: key releases, keys held with Alt as system keys,
// the middle button, mouse buttons offered to the windows' PreTranslateMessage on their way up, keys typed
// into a part of a window offered before the part uses them, a key at a window offered after one typed into a
// dialog it owns, WM_PAINT from a widget's paint; and a parent
// window told when a hosted control comes and goes.

#include "platform/com/ClassRegistry.h"
#include "platform/com/DispatchObject.h"
#include "platform/com/OleControlWnd.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/Wnd.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTableWidget>
#include <QTest>
#include <QWidget>

#include <string>
#include <vector>

namespace {

// Records the messages its map entries receive, and may consume buttons in PreTranslateMessage.
class CInputProbe : public CWnd {
 public:
  std::vector<std::string> log;
  bool consumeButtons = false;
  bool consumeKeys = false;
  std::vector<UINT> preTranslated;
  std::vector<std::string> controls;

  BOOL PreTranslateMessage(MSG* msg) override {
    preTranslated.push_back(msg->message);
    const bool key = msg->message == WM_KEYDOWN || msg->message == WM_KEYUP;
    return key ? consumeKeys : consumeButtons;
  }
  void ConnectControlEvents(UINT id, IDispatch* control, BOOL connect) override {
    controls.push_back(std::to_string(id) + (control ? " control " : " none ") + (connect ? "connect" : "disconnect"));
  }

  void OnKeyDown(UINT key, UINT, UINT) { log.push_back("keydown " + std::to_string(key)); }
  void OnKeyUp(UINT key, UINT, UINT) { log.push_back("keyup " + std::to_string(key)); }
  void OnSysKeyDown(UINT key, UINT, UINT) { log.push_back("syskeydown " + std::to_string(key)); }
  void OnSysKeyUp(UINT key, UINT, UINT) { log.push_back("syskeyup " + std::to_string(key)); }
  void OnMButtonDown(UINT flags, CPoint p) {
    log.push_back("mdown " + std::to_string(flags) + " " + std::to_string(p.x) + "," + std::to_string(p.y));
  }
  void OnMButtonUp(UINT, CPoint) { log.push_back("mup"); }
  void OnLButtonDown(UINT, CPoint) { log.push_back("ldown"); }
  void OnPaint() { log.push_back("paint"); }

 protected:
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CInputProbe, CWnd)
  ON_WM_KEYDOWN()
  ON_WM_KEYUP()
  ON_WM_SYSKEYDOWN()
  ON_WM_SYSKEYUP()
  ON_WM_MBUTTONDOWN()
  ON_WM_MBUTTONUP()
  ON_WM_LBUTTONDOWN()
  ON_WM_PAINT()
END_MESSAGE_MAP()

class UiInputMessagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(top.Create(nullptr, u"top", WS_OVERLAPPED, CRect(0, 0, 300, 200), nullptr, 0));
    ASSERT_TRUE(probe.Create(nullptr, u"probe", WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 100), &top, 7));
  }
  void TearDown() override { top.DestroyWindow(); }
  void Key(QEvent::Type type, int key, Qt::KeyboardModifiers modifiers) {
    QKeyEvent e(type, key, modifiers);
    QApplication::sendEvent(probe.GetWidget(), &e);
  }
  void Button(QEvent::Type type, Qt::MouseButton button) {
    QMouseEvent e(type, QPointF(12, 34), QPointF(12, 34), button, type == QEvent::MouseButtonPress ? button : Qt::NoButton,
                  Qt::NoModifier);
    QApplication::sendEvent(probe.GetWidget(), &e);
  }

  CWnd top;
  CInputProbe probe;
};

TEST_F(UiInputMessagesTest, KeyReleasesAndKeysHeldWithAltArriveAsTheirMessages) {
  Key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
  Key(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier);
  Key(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
  Key(QEvent::KeyPress, Qt::Key_A, Qt::AltModifier);
  Key(QEvent::KeyRelease, Qt::Key_A, Qt::AltModifier);
  Key(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
  Key(QEvent::KeyPress, Qt::Key_A, Qt::AltModifier | Qt::ControlModifier);
  EXPECT_EQ(probe.log, (std::vector<std::string>{"keydown 65", "keyup 65", "syskeydown 18", "syskeydown 65",
                                                 "syskeyup 65", "syskeyup 18", "keydown 65"}));
  EXPECT_EQ(probe.preTranslated.size(), 7u) << "every key passes PreTranslateMessage";
  EXPECT_EQ(probe.preTranslated[2], static_cast<UINT>(WM_SYSKEYDOWN));
}

TEST_F(UiInputMessagesTest, TheMiddleButtonHasItsMessagesAndButtonsPassPreTranslateMessageFirst) {
  Button(QEvent::MouseButtonPress, Qt::MiddleButton);
  Button(QEvent::MouseButtonRelease, Qt::MiddleButton);
  EXPECT_EQ(probe.log, (std::vector<std::string>{"mdown 16 12,34", "mup"}));
  EXPECT_EQ(probe.preTranslated, (std::vector<UINT>{WM_MBUTTONDOWN, WM_MBUTTONUP}));
  probe.log.clear();
  probe.consumeButtons = true;
  Button(QEvent::MouseButtonPress, Qt::LeftButton);
  EXPECT_TRUE(probe.log.empty()) << "consumed on its way";
}

// A key typed into a part of a window (a table inside it that is no window itself) passes the window's
// PreTranslateMessage once, before the part uses it (an arrow would otherwise stay with the table); a key typed
// at the window itself next is offered too, though the part kept the one before.
TEST_F(UiInputMessagesTest, KeysTypedIntoAPartOfAWindowPassPreTranslateMessageFirstAndOnce) {
  auto* table = new QTableWidget(3, 1, probe.GetWidget());
  top.ShowWindow(SW_SHOW);
  top.GetWidget()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(top.GetWidget()));
  table->show();
  table->setCurrentCell(0, 0);
  table->setFocus();
  ASSERT_EQ(QApplication::focusWidget(), table);

  QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_Down);
  EXPECT_EQ(probe.preTranslated, (std::vector<UINT>{WM_KEYDOWN, WM_KEYUP}));
  EXPECT_EQ(table->currentRow(), 1) << "the table has the key after the window";
  probe.consumeKeys = true;
  QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_Down);
  EXPECT_EQ(table->currentRow(), 1) << "a key the window consumes never reaches the table";

  probe.consumeKeys = false;
  probe.preTranslated.clear();
  probe.GetWidget()->setFocus();
  QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_A);
  EXPECT_EQ(probe.preTranslated, (std::vector<UINT>{WM_KEYDOWN, WM_KEYUP}));
}

// A key typed into a dialog a window owns goes no further than the dialog: the next key at the window itself
// (where keys go while nothing in it has the focus), made at the same address, is the window's to use.
TEST_F(UiInputMessagesTest, AKeyAtAWindowAfterOneTypedIntoADialogItOwnsIsOffered) {
  CInputProbe dialog;
  ASSERT_TRUE(dialog.Create(nullptr, u"dialog", WS_CHILD, CRect(0, 0, 100, 50), &probe, 8));
  dialog.GetWidget()->setWindowFlags(Qt::Dialog);
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(dialog.GetWidget(), &escape);
  QApplication::sendEvent(probe.GetWidget(), &escape);
  EXPECT_EQ(dialog.preTranslated, (std::vector<UINT>{WM_KEYDOWN}));
  EXPECT_EQ(probe.preTranslated, (std::vector<UINT>{WM_KEYDOWN})) << "the window's key was taken for the dialog's";
  dialog.DestroyWindow();
}

TEST_F(UiInputMessagesTest, APaintOfTheWidgetIsWmPaint) {
  top.ShowWindow(SW_SHOW);
  (void)probe.GetWidget()->grab();  // renders the widget: its paint event
  ASSERT_FALSE(probe.log.empty());
  EXPECT_EQ(probe.log.back(), "paint");
}

TEST_F(UiInputMessagesTest, AParentIsToldWhenItsHostedControlComesAndGoes) {
  const CLSID clsid = platform::com::GuidFromText(u"{6A1E0C11-0000-4000-8000-0000000000C1}");
  platform::com::RegisterClassFactory(clsid, u"", [](QWidget* parent, platform::com::CreatedObject* out) {
    out->object = static_cast<IDispatch*>(new CDispatchObject);
    out->widget = new QWidget(parent);
    return S_OK;
  });
  {
    COleControlWnd control;
    ASSERT_TRUE(control.CreateControl(clsid, u"", WS_CHILD, CRect(0, 0, 10, 10), &probe, 1001));
    EXPECT_EQ(probe.controls, (std::vector<std::string>{"1001 control connect"}));
  }
  EXPECT_EQ(probe.controls, (std::vector<std::string>{"1001 control connect", "1001 control disconnect"}));
  platform::com::UnregisterClassFactory(clsid);
}

}  // namespace
