// The bar control substitute's customization mode, its own popups ("popEditTool", "SysCustomize",
// "popupMoreTools", "DDpopupAllToolsDD") with their events, the band popup method and moving toolbars.

#include "platform/com/OlePicture.h"
#include "commandbar/BarTestSupport.h"
#include "platform/com/EventSink.h"
#include "platform/com/OleVariant.h"
#include "substitutes/bar/ActiveBarControl.h"
#include "substitutes/bar/BarBand.h"
#include "substitutes/bar/BarBandCollection.h"
#include "substitutes/bar/BarCustomization.h"
#include "protocol/BarIds.h"
#include "substitutes/bar/BarTool.h"
#include "substitutes/bar/BarToolCollection.h"
#include "substitutes/bar/BarWidget.h"
#include "support/StringPrinting.h"

#include <QApplication>
#include <QMouseEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

using bartest::LayoutText;

// A bar with a window in an offscreen parent, a toolbar, a locked toolbar and a popup, and a sink that
// records every event of the bar as "<event>:<name of the first object>".
class BarCustomizationTest : public ::testing::Test {
 protected:
  // The sink is advised last, after the layout is loaded and the window is shown, so whatever the
  // bar raises while it is being built never reaches m_events. Each test starts with an empty list
  // and may compare it as a whole.
  void SetUp() override {
    LayoutText layout;
    layout.Band("Menu Bar", 1).Tool(1, "miMain", "miMain");
    layout.Band("miMain", 2).Tool(2, "miOpen").Tool(3, "miClose");
    // The bands load in the order Menu Bar, miMain, tbMain, tbLocked, that is at indexes 0 to 3,
    // and the move test relies on these positions. 127 already contains the bit 0x40, so tbMain
    // and tbLocked differ only in the six lower bits. Tool 11 stands between the two real tools so
    // that tests can see it being left out of tool lists.
    layout.Band("tbMain", 0, 127 | 0x40).Tool(10, "tbOpen").Tool(11, "sep", QString(), QString(), 5).Tool(12, "tbSave");
    layout.Band("tbLocked", 0, 0x40).Tool(20, "tbLockedTool");
    m_bar->LoadLayoutData(layout.Text());
    m_parent.resize(800, 400);
    m_bar->CreateWidget(&m_parent);
    m_parent.show();
    // Only the events listed here get into m_events. An event outside the list, such as
    // kEventCustomizeIconPaste, needs a handler of its own in the test that wants it.
    for (DISPID event : {barctl::kEventBandOpen, barctl::kEventBandClose, barctl::kEventBandMove,
                         barctl::kEventCustomizationBegin, barctl::kEventCustomizationEnd,
                         barctl::kEventCustomizeToolClick, barctl::kEventToolClick}) {
      m_sink->On(event, [this, event](CDispArgs& a) {
        // The count and the variant type are checked before the object is taken, because some
        // events carry no object. Those are recorded with an empty name, which is why the tests
        // expect Ev(kEventCustomizationBegin, u"").
        IDispatch* object = a.Count() > 0 && a.Raw(0).vt == VT_DISPATCH ? a.Dispatch(0) : nullptr;
        CString name;
        if (auto* band = dynamic_cast<CBarBand*>(object)) name = band->Name();
        if (auto* tool = dynamic_cast<CBarTool*>(object)) name = tool->Name();
        // The entry is stored before m_onEvent runs, so the list keeps the order in which events
        // arrived even when the hook changes the bar or makes it raise further events.
        m_events.push_back(CString::Formatted(u"%ld:", static_cast<long>(event)) + name);
        if (m_onEvent) m_onEvent(event, object);
      });
    }
    ASSERT_TRUE(m_sink->Advise(static_cast<IDispatch*>(m_bar), IID_IDispatch));
  }
  // The sink is disconnected first, so closing a popup that a test left open is no longer recorded
  // and no longer runs m_onEvent, whose captures may be gone by now. The menu is closed while the
  // bar still exists, and the bar's own reference is given up last.
  void TearDown() override {
    m_sink->Unadvise();
    m_sink->Release();
    if (QMenu* menu = m_bar->Widget()->ShownPopup()) menu->close();
    m_bar->Release();
  }
  // An unknown name gives null, and most tests use the result without a check, so the names must
  // match those loaded in SetUp exactly.
  CBarBand* Band(const char16_t* name) { return m_bar->Bands()->FindByName(name); }
  // Keeps the order and the duplicates of the band, so a comparison also covers where each
  // miSeparator stands.
  std::vector<CString> Names(CBarBand* band) {
    std::vector<CString> names;
    for (CBarTool* tool : band->Tools()->Items()) names.push_back(tool->Name());
    return names;
  }
  // Builds the same text as the recording handler in SetUp; the two formats must be changed
  // together or every comparison of events fails.
  static CString Ev(DISPID event, const char16_t* name) {
    return CString::Formatted(u"%ld:", static_cast<long>(event)) + name;
  }

  // GoogleTest makes a new fixture object for each test, so bar, sink and event list are never
  // shared between tests. The references that come from Create are given back in TearDown.
  CActiveBarControl* m_bar = CActiveBarControl::Create();
  QWidget m_parent;
  CEventSink* m_sink = CEventSink::Create();
  std::vector<CString> m_events;
  // Lets a test play the program: it runs inside the event, before the bar carries on, so it can
  // alter a popup that is just opening. When empty, events are only recorded.
  std::function<void(DISPID, IDispatch*)> m_onEvent;
};

// Seven calls must leave just four events. The second begin and the second end add nothing, and
// the same OnToolClicked call reports a tool click before the mode begins but a customize click
// within it.
TEST_F(BarCustomizationTest, CustomizationModeBeginsAndEndsOnceAndStopsCommands) {
  CBarTool* open = Band(u"tbMain")->Tools()->FindByName(u"tbOpen");
  m_bar->OnToolClicked(open);
  // FALSE turns off the driver's automatic release. The fixture owns the reference, and a release
  // here would be one too many when TearDown gives it back.
  COleDispatchDriver bar(m_bar, FALSE);
  bar.InvokeHelper(barctl::kBeginCustomization, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
  bar.InvokeHelper(barctl::kBeginCustomization, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
  EXPECT_TRUE(m_bar->Customization().IsCustomizing());
  m_bar->OnToolClicked(open);  // no command while customizing: the click selects the tool
  // Ending is done by setting a property, while beginning is a method call; the test goes through
  // the dispatch interface to cover both forms.
  bar.SetProperty(barctl::kEndCustomization, VT_I4, 1L);
  bar.SetProperty(barctl::kEndCustomization, VT_I4, 1L);
  EXPECT_EQ(m_events, std::vector<CString>({Ev(barctl::kEventToolClick, u"tbOpen"),
                                            Ev(barctl::kEventCustomizationBegin, u""),
                                            Ev(barctl::kEventCustomizeToolClick, u"tbOpen"),
                                            Ev(barctl::kEventCustomizationEnd, u"")}));
}

// A disabled tool takes no click, yet customizing chooses it like any other; outside customizing it stays mute.
TEST_F(BarCustomizationTest, CustomizingChoosesADisabledToolByItsButton) {
  CBarTool* save = Band(u"tbMain")->Tools()->FindByName(u"tbSave");
  COleDispatchDriver(save, FALSE).SetProperty(barctl::kToolEnabled, VT_BOOL, FALSE);
  COleDispatchDriver(m_bar, FALSE).InvokeHelper(38, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);  // RecalcLayout
  // No event loop runs during a test, so posted events are delivered here by hand. The button is
  // looked up only afterwards, so that it is the one that stands in the window once the layout has
  // settled.
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
  QToolButton* button = nullptr;
  for (QToolBar* toolBar : m_parent.findChildren<QToolBar*>()) {
    for (QAction* action : toolBar->actions()) {
      // The action carries the tool's name, while the button is the widget the toolbar made for
      // that action, hence the detour through widgetForAction.
      if (action->objectName() == QStringLiteral("tbSave"))
        button = qobject_cast<QToolButton*>(toolBar->widgetForAction(action));
    }
  }
  ASSERT_NE(button, nullptr);
  // Without a button that is really disabled, the rest of the test would prove nothing about
  // disabled tools.
  ASSERT_FALSE(button->isEnabled());
  // Sends press and release straight to the button, without the window system. As Qt does, the
  // release names the button that went up but no longer counts it among those held down, so its
  // state is NoButton.
  const auto click = [button](Qt::MouseButton which) {
    const QPoint centre = button->rect().center();
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QMouseEvent event(type, QPointF(centre), QPointF(button->mapToGlobal(centre)), which,
                        type == QEvent::MouseButtonPress ? which : Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(button, &event);
    }
  };
  click(Qt::LeftButton);
  click(Qt::RightButton);
  EXPECT_TRUE(m_events.empty());
  COleDispatchDriver bar(m_bar, FALSE);
  bar.InvokeHelper(barctl::kBeginCustomization, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
  click(Qt::LeftButton);
  EXPECT_EQ(m_events, std::vector<CString>({Ev(barctl::kEventCustomizationBegin, u""),
                                            Ev(barctl::kEventCustomizeToolClick, u"tbSave")}));
  // The right button opens its tool popup.
  m_events.clear();
  // The order matters: the tool is chosen and reported first, and then the popup made for it
  // opens.
  click(Qt::RightButton);
  EXPECT_EQ(m_events, std::vector<CString>({Ev(barctl::kEventCustomizeToolClick, u"tbSave"),
                                            Ev(barctl::kEventBandOpen, u"popEditTool")}));
  EXPECT_EQ(m_bar->Customization().ChosenTool(), save);
  ASSERT_NE(m_bar->Widget()->ShownPopup(), nullptr);
  EXPECT_TRUE(m_bar->Widget()->ShownPopup()->isVisible());
}

// The tool popup is made afresh with the bar's own items, the program hears of the chosen tool and of
// the popup before it shows, and of its closing; whatever the program did to the last one is gone.
TEST_F(BarCustomizationTest, EditToolPopupIsFreshAtEveryOpeningAndReportsItsEvents) {
  CBarCustomization& customization = m_bar->Customization();
  CBarTool* save = Band(u"tbMain")->Tools()->FindByName(u"tbSave");
  EXPECT_EQ(customization.OpenEditToolPopup(save, QPoint(10, 10)), nullptr) << "outside customization";
  customization.Begin();
  m_events.clear();
  m_onEvent = [](DISPID event, IDispatch* object) {
    // The program empties the popup while it opens.
    if (event == barctl::kEventBandOpen) dynamic_cast<CBarBand*>(object)->Tools()->Clear();
  };
  // The handler runs before the bar decides whether there is anything to show. Even though no menu
  // appears, the open event is paired with a close event, so a program that counts on the pair is
  // not left waiting.
  EXPECT_EQ(customization.OpenEditToolPopup(save, QPoint(10, 10)), nullptr) << "an empty popup is not shown";
  EXPECT_EQ(m_events, std::vector<CString>({Ev(barctl::kEventCustomizeToolClick, u"tbSave"),
                                            Ev(barctl::kEventBandOpen, u"popEditTool"),
                                            Ev(barctl::kEventBandClose, u"popEditTool")}));
  // With the hook gone, the second opening must show the full set of items again, which proves
  // that the Clear above did not carry over.
  m_onEvent = nullptr;
  m_events.clear();
  CBarBand* popup = customization.OpenEditToolPopup(save, QPoint(10, 10));
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(Names(popup), std::vector<CString>({u"miReset", u"miDelete", u"miSeparator", u"miEditToolName",
                                                u"miSeparator", u"miCopyImage", u"miPasteImage", u"miSeparator",
                                                u"miDefaultStyle", u"miTextOnly", u"miImageOnly",
                                                u"miImageAndText"}));
  QMenu* menu = m_bar->Widget()->ShownPopup();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->objectName(), QString("popEditTool"));
  EXPECT_TRUE(menu->isVisible());
  menu->close();
  EXPECT_EQ(m_events.back(), Ev(barctl::kEventBandClose, u"popEditTool"));
  // Closing the menu does not discard the band: it can still be found by name through the
  // customization, and it is the same object that was returned on opening.
  EXPECT_EQ(customization.FindPopup(u"popEditTool"), popup);
  EXPECT_EQ(m_bar->Bands()->FindByName(u"popEditTool"), nullptr) << "never one of the bar's bands";
}

TEST_F(BarCustomizationTest, IconsAndStylesOfThePopupActOnTheChosenTool) {
  CBarCustomization& customization = m_bar->Customization();
  customization.Begin();
  CBarTool* open = Band(u"tbMain")->Tools()->FindByName(u"tbOpen");
  CBarTool* save = Band(u"tbMain")->Tools()->FindByName(u"tbSave");
  QImage picture(16, 16, QImage::Format_ARGB32);
  picture.fill(Qt::blue);
  open->SetPicture(0, PICTYPE_ICON, picture);
  // Opening the popup for a tool makes it the chosen one, and the popup's commands then act on
  // that tool. Copy therefore reads from tbOpen here, and paste writes to tbSave after the second
  // opening.
  CBarBand* popup = customization.OpenEditToolPopup(open, QPoint());
  m_events.clear();
  m_bar->OnToolClicked(popup->Tools()->FindByName(u"miCopyImage"));
  m_bar->Widget()->ShownPopup()->close();
  popup = customization.OpenEditToolPopup(save, QPoint());
  m_bar->OnToolClicked(popup->Tools()->FindByName(u"miPasteImage"));
  m_bar->OnToolClicked(popup->Tools()->FindByName(u"miImageAndText"));
  // The picture is one solid colour, so a single pixel is enough to tell that it arrived.
  EXPECT_EQ(save->Picture(0).pixel(5, 5), picture.pixel(5, 5));
  // Property 27 becomes 3 on the chosen tool through miImageAndText, while tbOpen, which was only
  // copied from, stays at 0.
  EXPECT_EQ(save->Get(27).ToLong(), 3);
  EXPECT_EQ(open->Get(27).ToLong(), 0);
  // Reset and delete are the program's to carry out.
  m_bar->OnToolClicked(popup->Tools()->FindByName(u"miReset"));
  // Even while customizing, this entry reaches the program as an ordinary tool click and not as a
  // customize click. The paste, which the bar does itself, must not appear as a tool click at all.
  EXPECT_EQ(m_events.back(), Ev(barctl::kEventToolClick, u"miReset"));
  EXPECT_EQ(std::count(m_events.begin(), m_events.end(), Ev(barctl::kEventToolClick, u"miPasteImage")), 0);
}

TEST_F(BarCustomizationTest, SysCustomizeSwitchesListedToolbarsAndBeginsCustomization) {
  CBarCustomization& customization = m_bar->Customization();
  // Unlike the tool popup, this one opens outside customization too. It lists the two toolbars but
  // neither the menu bar nor the popup band miMain, followed by the entry that starts the mode.
  CBarBand* popup = customization.OpenSysCustomize(QPoint(5, 5));
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(Names(popup), std::vector<CString>({u"tbMain", u"tbLocked", u"miSeparator", u"miCustomize"}));
  EXPECT_TRUE(popup->Tools()->FindByName(u"tbMain")->Checked());
  // The check mark stands for the toolbar's visibility, so clicking the checked entry hides
  // tbMain.
  m_bar->OnToolClicked(popup->Tools()->FindByName(u"tbMain"));
  EXPECT_FALSE(Band(u"tbMain")->Visible());
  m_bar->OnToolClicked(popup->Tools()->FindByName(u"miCustomize"));
  EXPECT_TRUE(customization.IsCustomizing());
  // The program hid the popup: nothing shows, and the band closes at once.
  m_onEvent = [](DISPID event, IDispatch* object) {
    if (event == barctl::kEventBandOpen) dynamic_cast<CBarBand*>(object)->Set(barctl::kBandVisible, COleVariant(false));
  };
  m_events.clear();
  EXPECT_EQ(customization.OpenSysCustomize(QPoint(5, 5)), nullptr);
  EXPECT_EQ(m_events, std::vector<CString>({Ev(barctl::kEventBandOpen, u"SysCustomize"),
                                            Ev(barctl::kEventBandClose, u"SysCustomize")}));
}

TEST_F(BarCustomizationTest, MoreToolsOfAToolbarOffersItsToolsToShowAndHide) {
  QToolBar* toolBar = nullptr;
  for (QToolBar* t : m_bar->Widget()->ToolBars()) {
    if (t->objectName() == "tbMain") toolBar = t;
  }
  ASSERT_NE(toolBar, nullptr);
  // The button is found by an object name made of the toolbar's name and "_more".
  auto* more = toolBar->findChild<QToolButton*>("tbMain_more");
  ASSERT_NE(more, nullptr);
  more->click();
  CBarBand* popup = m_bar->Customization().FindPopup(u"popupMoreTools");
  CBarBand* all = m_bar->Customization().FindPopup(u"DDpopupAllToolsDD");
  ASSERT_NE(popup, nullptr);
  ASSERT_NE(all, nullptr);
  EXPECT_EQ(m_events.front(), Ev(barctl::kEventBandOpen, u"popupMoreTools"));
  // The first entry names the second popup as its sub-band; that name is the link by which
  // FindMenuBand finds the list of tools below.
  EXPECT_EQ(popup->Tools()->Items().front()->SubBand(), CString(u"DDpopupAllToolsDD"));
  // tbMain holds three tools, but the one named "sep" is not offered, which leaves two names.
  EXPECT_EQ(Names(all), std::vector<CString>({u"tbOpen", u"tbSave"}));
  m_bar->OnToolClicked(all->Tools()->FindByName(u"tbSave"));
  // The click went to an entry of the popup, yet the tool in the toolbar itself must change.
  EXPECT_FALSE(Band(u"tbMain")->Tools()->FindByName(u"tbSave")->Visible());
  EXPECT_EQ(m_bar->FindMenuBand(u"DDpopupAllToolsDD"), all) << "the window finds the sub-menu";
}

TEST_F(BarCustomizationTest, MovingAToolbarRaisesBandMoveUnlessItIsLocked) {
  m_bar->MoveBand(Band(u"tbLocked"), 0);
  EXPECT_TRUE(m_events.empty());
  // The locked toolbar was asked to go to index 0 but stays at index 3, and no event is raised.
  // tbMain then goes from index 2 to 0 and is reported once.
  EXPECT_EQ(m_bar->Bands()->Items()[3], Band(u"tbLocked"));
  m_bar->MoveBand(Band(u"tbMain"), 0);
  EXPECT_EQ(m_events, std::vector<CString>({Ev(barctl::kEventBandMove, u"tbMain")}));
  EXPECT_EQ(m_bar->Bands()->Items()[0], Band(u"tbMain"));
}

// The popup method (74) of a band shows it as a menu of its own, which opens and closes as any popup.
TEST_F(BarCustomizationTest, PopupMethodShowsTheBandAsAMenu) {
  COleDispatchDriver(Band(u"miMain"), FALSE).InvokeHelper(barctl::kBandPopup, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
  // The method returns while the menu is still open, so the test can look at it and close it
  // itself.
  QMenu* menu = m_bar->Widget()->ShownPopup();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->objectName(), QString("miMain"));
  EXPECT_EQ(menu->actions().size(), 2);
  EXPECT_EQ(m_events, std::vector<CString>({Ev(barctl::kEventBandOpen, u"miMain")}));
  menu->close();
  EXPECT_EQ(m_events.back(), Ev(barctl::kEventBandClose, u"miMain"));
}

}  // namespace

// Method 90 opens the customize dialog (0) or ends the customization (1); closing the dialog ends it too.
// The end tells whether the user changed the bar through the bar's own customizing; a paste is reported.
TEST_F(BarCustomizationTest, CustomizeDialogEndsTheModeAndTheEndTellsOfUserChanges) {
  std::vector<bool> changed;
  // One entry is added for each end of the mode, so the list also shows how many ends were raised.
  // An end without an argument counts as no change.
  m_sink->On(barctl::kEventCustomizationEnd, [&](CDispArgs& a) { changed.push_back(a.Count() > 0 && a.Bool(0)); });
  std::vector<CString> pasted;
  m_sink->On(barctl::kEventCustomizeIconPaste, [&](CDispArgs& a) {
    pasted.push_back(dynamic_cast<CBarTool*>(a.Dispatch(0))->Name());
  });
  COleDispatchDriver bar(m_bar, FALSE);
  CBarCustomization& customization = m_bar->Customization();
  bar.InvokeHelper(barctl::kCustomize, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4, 0L);
  ASSERT_NE(customization.Dialog(), nullptr);
  EXPECT_TRUE(customization.Dialog()->isVisible());
  // Rejecting the dialog must end the mode just as the method call with 1 does further down, and
  // the dialog pointer must be null afterwards.
  customization.Dialog()->reject();
  EXPECT_FALSE(customization.IsCustomizing());
  EXPECT_EQ(customization.Dialog(), nullptr);

  // Opening the dialog also begins the mode; otherwise OpenEditToolPopup below would return null,
  // as it does outside customization.
  bar.InvokeHelper(barctl::kCustomize, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4, 0L);
  CBarTool* open = Band(u"tbMain")->Tools()->FindByName(u"tbOpen");
  CBarTool* save = Band(u"tbMain")->Tools()->FindByName(u"tbSave");
  QImage picture(16, 16, QImage::Format_ARGB32);
  picture.fill(Qt::red);
  open->SetPicture(0, PICTYPE_ICON, picture);
  CBarBand* popup = customization.OpenEditToolPopup(open, QPoint());
  m_bar->OnToolClicked(popup->Tools()->FindByName(u"miCopyImage"));
  m_bar->Widget()->ShownPopup()->close();
  popup = customization.OpenEditToolPopup(save, QPoint());
  m_bar->OnToolClicked(popup->Tools()->FindByName(u"miPasteImage"));
  m_bar->Widget()->ShownPopup()->close();
  bar.InvokeHelper(barctl::kCustomize, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4, 1L);
  EXPECT_FALSE(customization.IsCustomizing());
  EXPECT_EQ(customization.Dialog(), nullptr) << "the dialog goes with the mode";
  // The first session was closed untouched and gives false; the second had a picture pasted
  // through the popup and gives true. Only the tool that received the picture is reported as
  // pasted, not the one it was copied from.
  EXPECT_EQ(changed, (std::vector<bool>{false, true}));
  EXPECT_EQ(pasted, std::vector<CString>({u"tbSave"}));
}

// A right click on an entry of the open tool popup (the program's entries too; also the release of the
// click that opened it under the pointer) opens no popup for the entry: the popup stays, made for its tool.
TEST_F(BarCustomizationTest, ARightClickInTheToolPopupKeepsItForItsTool) {
  CBarCustomization& customization = m_bar->Customization();
  CBarTool* save = Band(u"tbMain")->Tools()->FindByName(u"tbSave");
  customization.Begin();
  // The hook has to be set before the popup opens, since the program adds its entry during the
  // open event and the menu then shows it along with the bar's own items.
  m_onEvent = [](DISPID event, IDispatch* object) {
    if (event != barctl::kEventBandOpen) return;
    CBarTool* entry = CBarTool::Create(44041, u"popEditToolCreateNewCommand");
    dynamic_cast<CBarBand*>(object)->Tools()->Insert(0, entry);
    // Gives up the reference from Create once the collection has the entry; the menu must still
    // show it afterwards, as the search by name below checks.
    entry->Release();
  };
  ASSERT_NE(customization.OpenEditToolPopup(save, QPoint(10, 10)), nullptr);
  QMenu* menu = m_bar->Widget()->ShownPopup();
  ASSERT_NE(menu, nullptr);
  m_events.clear();
  for (const char* name : {"popEditToolCreateNewCommand", "miReset"}) {
    QAction* action = menu->findChild<QAction*>(name);
    ASSERT_NE(action, nullptr) << name;
    // The event goes to the menu and not to an entry, so its position must lie within the entry's
    // rectangle, in the menu's own coordinates.
    const QPoint at = menu->actionGeometry(action).center();
    // A release without a press before it is what the menu sees when the click that opened it ends
    // above one of its entries.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), QPointF(menu->mapToGlobal(at)), Qt::RightButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(menu, &release);
  }
  // The text after << is evaluated only when the check fails, and then the list has a first
  // element, so front() is never called on an empty list.
  EXPECT_TRUE(m_events.empty()) << m_events.front().ToUtf8();
  EXPECT_EQ(customization.ChosenTool(), save);
  EXPECT_EQ(m_bar->Widget()->ShownPopup(), menu);
}
