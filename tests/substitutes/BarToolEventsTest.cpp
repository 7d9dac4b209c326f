// The bar control substitute raises the events of its text and combo tools, of the pointer over its tools and
// menu items, and of files dropped on it, at the moment a user's action makes them and with the arguments its
// users read: driven here with real clicks, typing and drops on its window.

#include "commandbar/BarTestSupport.h"
#include "platform/com/EventSink.h"
#include "platform/fs/PathMap.h"
#include "protocol/BarIds.h"
#include "substitutes/bar/ActiveBarControl.h"
#include "substitutes/bar/BarBand.h"
#include "substitutes/bar/BarBandCollection.h"
#include "substitutes/bar/BarTool.h"
#include "substitutes/bar/BarToolCollection.h"
#include "substitutes/bar/BarWidget.h"
#include "support/StringPrinting.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

#include <gtest/gtest.h>

#include <vector>

namespace {

using bartest::LayoutText;

bool Settle(const std::function<bool()>& done) {
  for (int i = 0; i < 300 && !done(); ++i) QTest::qWait(10);
  return done();
}

// A bar with a window in a shown parent: a menu, a toolbar with a button, a text tool and a combo tool, and a
// sink that records every event of the bar as "<event>:<first argument>" (a tool's or band's name, a text,
// a number).
class BarToolEventsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LayoutText layout;
    layout.Band("Menu Bar", 1).Tool(1, "miMain", "miMain");
    layout.Band("miMain", 2).Tool(2, "miOpen").Tool(3, "miClose");
    layout.Band("tbMain", 0, 127 | 0x40)
        .Tool(10, "tbOpen")
        .Tool(11, "tbFactor", QString(), "1.2", barctl::kToolEdit)
        .Tool(12, "tbChoice", QString(), QString(), barctl::kToolCombo)
        .Tool(13, "tbMenuButton", "miMain");
    layout.Tool(11, "tbFactor", QString(), "1.2", barctl::kToolEdit, true);
    m_bar->LoadLayoutData(layout.Text());
    Band(u"tbMain")->Tools()->FindByName(u"tbChoice")->SetComboItems({CString(u"one"), CString(u"two")});
    m_parent.resize(800, 400);
    m_bar->CreateWidget(&m_parent);
    m_parent.show();
    m_parent.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&m_parent));
    // The test's clicks give the keyboard; nothing has it before.
    if (QWidget* focus = QApplication::focusWidget()) focus->clearFocus();
    for (DISPID event : {barctl::kEventToolGotFocus, barctl::kEventToolLostFocus, barctl::kEventComboDrop, barctl::kEventComboSelChange,
                         barctl::kEventToolComboClose, barctl::kEventKeyDown, barctl::kEventKeyUp,
                         barctl::kEventMouseEnter, barctl::kEventMouseExit, barctl::kEventMenuItemEnter,
                         barctl::kEventMenuItemExit, barctl::kEventBandClose, barctl::kEventFileDrop,
                         barctl::kEventToolOpen, barctl::kEventToolClose}) {
      m_sink->On(event, [this, event](CDispArgs& a) { m_events.push_back(Describe(event, a)); });
    }
    ASSERT_TRUE(m_sink->Advise(static_cast<IDispatch*>(m_bar), IID_IDispatch));
  }
  void TearDown() override {
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    m_sink->Unadvise();
    m_sink->Release();
    m_bar->Release();
  }
  static CString Describe(DISPID event, CDispArgs& a) {
    CString what = CString::Formatted(u"%ld:", static_cast<long>(event));
    if (a.Count() == 0) return what;
    const VARIANT& first = a.Raw(0);
    if (first.vt == VT_DISPATCH) {
      if (auto* band = dynamic_cast<CBarBand*>(first.pdispVal)) what += band->Name();
      if (auto* tool = dynamic_cast<CBarTool*>(first.pdispVal)) what += tool->Name();
      if (a.Count() > 1) what += u"," + COleVariant(a.Raw(1)).ToString();
      return what;
    }
    what += COleVariant(first).ToString();
    if (a.Count() > 1) what += u"," + COleVariant(a.Raw(1)).ToString();
    return what;
  }
  static CString Ev(DISPID event, const char16_t* what) {
    return CString::Formatted(u"%ld:", static_cast<long>(event)) + what;
  }
  CBarBand* Band(const char16_t* name) { return m_bar->Bands()->FindByName(name); }
  template <class T>
  T* Widget(const char* name) {
    return m_parent.findChild<T*>(QString::fromLatin1(name));
  }
  QToolButton* Button(const char* tool) {
    for (QToolBar* toolBar : m_parent.findChildren<QToolBar*>()) {
      for (QAction* action : toolBar->actions()) {
        if (action->objectName() == QLatin1String(tool)) return qobject_cast<QToolButton*>(toolBar->widgetForAction(action));
      }
    }
    return nullptr;
  }
  // The events of one kind only, in order.
  std::vector<CString> Only(std::initializer_list<DISPID> events) const {
    std::vector<CString> kept;
    for (const CString& e : m_events) {
      for (DISPID event : events) {
        if (e.Find(CString::Formatted(u"%ld:", static_cast<long>(event))) == 0) kept.push_back(e);
      }
    }
    return kept;
  }

  CActiveBarControl* m_bar = CActiveBarControl::Create();
  QWidget m_parent;
  CEventSink* m_sink = CEventSink::Create();
  std::vector<CString> m_events;
};

// Typing changes the tool's text (and that of the bar's own tool of that id) at once; the focus events come
// when the box takes and leaves the keyboard; each key is reported down and up with its key code.
TEST_F(BarToolEventsTest, ATextToolTakesTheTypedTextAndReportsFocusAndKeys) {
  auto* box = Widget<QLineEdit>("tbFactor");
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->text(), QStringLiteral("1.2"));
  QTest::mouseClick(box, Qt::LeftButton);
  QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(box, QStringLiteral("2"));
  CBarTool* inBand = Band(u"tbMain")->Tools()->FindByName(u"tbFactor");
  EXPECT_EQ(inBand->Get(barctl::kToolText).ToString(), CString(u"2"));
  EXPECT_EQ(m_bar->Tools()->FindById(11)->Get(barctl::kToolText).ToString(), CString(u"2"));
  QTest::mouseClick(Widget<QComboBox>("tbChoice"), Qt::LeftButton);  // the keyboard goes to the combo box
  EXPECT_EQ(Only({barctl::kEventToolGotFocus, barctl::kEventToolLostFocus, barctl::kEventKeyDown}),
            std::vector<CString>({Ev(barctl::kEventToolGotFocus, u"tbFactor"), Ev(barctl::kEventKeyDown, u"17,2"),
                                  Ev(barctl::kEventKeyDown, u"65,2"), Ev(barctl::kEventKeyDown, u"50,0"),
                                  Ev(barctl::kEventToolLostFocus, u"tbFactor"),
                                  Ev(barctl::kEventToolGotFocus, u"tbChoice")}));
  const std::vector<CString> ups = Only({barctl::kEventKeyUp});
  EXPECT_EQ(ups.size(), 3u) << "Ctrl, A and 2 up";
  EXPECT_EQ(ups.back(), Ev(barctl::kEventKeyUp, u"50,0"));

  // The program's text replaces what the box shows; the user's text stays until then.
  COleDispatchDriver(m_bar->Tools()->FindById(11), FALSE).SetProperty(barctl::kToolText, VT_BSTR, u"1.5");
  m_bar->Relayout();
  EXPECT_TRUE(Settle([box] { return box->text() == QStringLiteral("1.5"); })) << box->text().toStdString();
}

// The list opening is reported before it shows (the program may fill it), its close after the choice, or
// alone after Escape.
TEST_F(BarToolEventsTest, AComboToolReportsItsListOpeningTheChoiceAndTheClose) {
  auto* combo = Widget<QComboBox>("tbChoice");
  ASSERT_NE(combo, nullptr);
  m_sink->On(barctl::kEventComboDrop, [this](CDispArgs&) {
    // The program fills the list while it drops down.
    Band(u"tbMain")->Tools()->FindByName(u"tbChoice")->SetComboItems({CString(u"one"), CString(u"two"), CString(u"three")});
    m_events.push_back(Ev(barctl::kEventComboDrop, u"tbChoice"));
  });
  QTest::mouseClick(combo, Qt::LeftButton);
  ASSERT_TRUE(Settle([combo] { return combo->view()->isVisible(); }));
  EXPECT_EQ(combo->count(), 3) << "the list shows what the program filled";
  QTest::keyClick(combo->view(), Qt::Key_End);
  QTest::keyClick(combo->view(), Qt::Key_Return);
  ASSERT_TRUE(Settle([this] { return !Only({barctl::kEventToolComboClose}).empty(); }));
  EXPECT_EQ(Band(u"tbMain")->Tools()->FindByName(u"tbChoice")->Get(barctl::kToolText).ToString(), CString(u"three"));
  const std::vector<DISPID> list = {barctl::kEventComboDrop, barctl::kEventComboSelChange, barctl::kEventToolComboClose};
  EXPECT_EQ(Only({list[0], list[1], list[2]}),
            std::vector<CString>({Ev(list[0], u"tbChoice"), Ev(list[1], u"tbChoice"), Ev(list[2], u"tbChoice")}));
  m_events.clear();
  QTest::mouseClick(combo, Qt::LeftButton);
  ASSERT_TRUE(Settle([combo] { return combo->view()->isVisible(); }));
  QTest::keyClick(combo->view(), Qt::Key_Escape);
  ASSERT_TRUE(Settle([this] { return !Only({barctl::kEventToolComboClose}).empty(); }));
  EXPECT_EQ(Only({list[0], list[1], list[2]}), std::vector<CString>({Ev(list[0], u"tbChoice"), Ev(list[2], u"tbChoice")}));
  EXPECT_TRUE(Only({barctl::kEventToolLostFocus}).empty()) << "the own list takes no focus from the box";
}

// The pointer over a toolbar tool: MouseEnter and MouseExit; over menu items: MenuItemEnter, the item left
// when another is entered, and the last one right after the menu closed (its close still names the item).
TEST_F(BarToolEventsTest, ThePointerEntersAndLeavesToolsAndMenuItems) {
  QToolButton* open = Button("tbOpen");
  ASSERT_NE(open, nullptr);
  QTest::mouseMove(open, open->rect().center());
  QTest::mouseMove(&m_parent, QPoint(m_parent.width() - 5, m_parent.height() - 5));
  EXPECT_EQ(Only({barctl::kEventMouseEnter, barctl::kEventMouseExit}),
            std::vector<CString>({Ev(barctl::kEventMouseEnter, u"tbOpen"), Ev(barctl::kEventMouseExit, u"tbOpen")}));

  QMenuBar* menuBar = m_bar->Widget()->MenuBar();
  QTest::mouseClick(menuBar, Qt::LeftButton, Qt::NoModifier, menuBar->actionGeometry(menuBar->actions().front()).center());
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_NE(menu, nullptr);
  for (QAction* item : menu->actions()) QTest::mouseMove(menu, menu->actionGeometry(item).center());
  menu->close();
  EXPECT_EQ(Only({barctl::kEventMenuItemEnter, barctl::kEventMenuItemExit, barctl::kEventBandClose}),
            std::vector<CString>({Ev(barctl::kEventMenuItemEnter, u"miOpen"), Ev(barctl::kEventMenuItemExit, u"miOpen"),
                                  Ev(barctl::kEventMenuItemEnter, u"miClose"), Ev(barctl::kEventBandClose, u"miMain"),
                                  Ev(barctl::kEventMenuItemExit, u"miClose")}));
}

// A button with a menu of its own is a drop-down tool: its menu opening and closing are reported.
TEST_F(BarToolEventsTest, AButtonsOwnMenuOpensAndClosesAsADropDownTool) {
  QToolButton* button = Button("tbMenuButton");
  ASSERT_NE(button, nullptr);
  auto* menu = button->defaultAction()->menu<QMenu*>();
  ASSERT_NE(menu, nullptr);
  QMetaObject::invokeMethod(menu, "close", Qt::QueuedConnection);
  button->showMenu();  // as the click on its arrow does; returns when the menu closed
  EXPECT_EQ(Only({barctl::kEventToolOpen, barctl::kEventToolClose}),
            std::vector<CString>({Ev(barctl::kEventToolOpen, u"tbMenuButton"), Ev(barctl::kEventToolClose, u"tbMenuButton")}));
}

// Files dropped on the bar: one FileDrop per file of the machine's drives, with the band under the drop point
// (none beside the toolbars) and the file's program path; other files and other data are not taken.
TEST_F(BarToolEventsTest, FilesDroppedOnTheBarAreReportedWithTheBandUnderThePoint) {
  const QString inside = platform::fs::ToNative(u"C:\\kn\\bay1.v");
  const auto drop = [this](QWidget* on, const QPoint& at, const QMimeData& mime) {
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(on, &enter);
    if (!enter.isAccepted()) return false;
    QDropEvent dropped(QPointF(at), Qt::CopyAction, &mime, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(on, &dropped);
    return dropped.isAccepted();
  };
  QToolBar* toolBar = m_bar->Widget()->ToolBars().front();
  QWidget* row = toolBar->parentWidget();  // the toolbars' row takes the drops
  QMimeData files;
  files.setUrls({QUrl::fromLocalFile(inside), QUrl::fromLocalFile(QStringLiteral("/elsewhere/x.v"))});
  ASSERT_TRUE(drop(row, toolBar->geometry().center(), files));
  ASSERT_TRUE(drop(row, QPoint(row->width() - 2, 2), files));
  QMimeData outside;
  outside.setUrls({QUrl::fromLocalFile(QStringLiteral("/elsewhere/x.v"))});
  QMimeData text;
  text.setText(QStringLiteral("C:\\kn\\bay1.v"));
  EXPECT_FALSE(drop(row, toolBar->geometry().center(), outside));
  EXPECT_FALSE(drop(row, toolBar->geometry().center(), text));
  ASSERT_TRUE(Settle([this] { return Only({barctl::kEventFileDrop}).size() == 2; }));
  EXPECT_EQ(Only({barctl::kEventFileDrop}),
            std::vector<CString>({Ev(barctl::kEventFileDrop, u"tbMain,C:\\kn\\bay1.v"),
                                  Ev(barctl::kEventFileDrop, u",C:\\kn\\bay1.v")}));
}

}  // namespace
