// The bar driven as a user drives it, against the real application, frame, display control and login: the
// number typed in the zoom-factor box is the step of the Zoom In button; a display file dropped on a toolbar
// of the user's own becomes a tool that opens it, and one dropped outside the toolbars brings the process
// display back from a list.

#include "frame/StartupFixture.h"

#include "BarInput.h"

#include "protocol/BarIds.h"
#include "protocol/CommandIds.h"
#include "substitutes/bar/ActiveBarControl.h"
#include "substitutes/bar/BarBand.h"
#include "substitutes/bar/BarBandCollection.h"
#include "substitutes/bar/BarTool.h"
#include "substitutes/bar/BarToolCollection.h"
#include "substitutes/bar/BarWidget.h"

#include <QLineEdit>

namespace {

using frametest::StartupTest;

constexpr const char16_t* kBay = u"C:\\kn\\apl\\DEMO\\PICT\\bay7.v";

class BarInputAppTest : public StartupTest {
 protected:
  // The operator may make tools and toolbars of his own.
  void ExtendInstallation() override {
    AddUserLevels("GENERAL:1, TOOLS:1",
                  "SKY_TOOLBAR_CUSTOMIZE:2, SKY_MENU_CUSTOMIZE:2, SKY_CONFIG_COMMANDS:2, SKY_MANAGE_LAYOUTS:2");
  }
  void SetUp() override {
    StartupTest::SetUp();
    StartAndLogIn();
    Player().MoveWindow(0, 0, 800, 600, TRUE);
    Player().SetViewFile(WriteDisplay(u"C:\\kn\\apl\\DEMO\\PICT\\zoom.v"));
    Player().ResetZoom();
    app->m_currentView = 0;
    ASSERT_TRUE(barinput::Activate(Window()));
  }
  void TearDown() override {
    frame->UnadviseBarEvents();
    StartupTest::TearDown();
  }
  CDVPlayer& Player() { return app->m_dvPlayer; }
  QWidget* Window() { return frame->GetWidget(); }
  CActiveBarControl* Bar() { return dynamic_cast<CActiveBarControl*>(frame->GetActBarPtr()->GetControlDispatch()); }
  // The shown widget of the tool, once the bar renders the band that holds it (shown for the test).
  template <class T = QWidget>
  T* Shown(const char16_t* band, const CString& name) {
    const QString tool = name.qstr();
    Bar()->Bands()->FindByName(band)->Set(barctl::kBandVisible, COleVariant(true));
    T* found = nullptr;
    barinput::WaitFor([&] {
      Bar()->Relayout();
      found = qobject_cast<T*>(barinput::Button(Window(), tool));
      if (found == nullptr) found = barinput::Find<T>(Window(), tool);
      return found != nullptr;
    });
    return found;
  }
  // A toolbar the user made, with its first tool; null when the bar did not take it.
  CBarBand* MakeUsersToolbar() {
    CBarBand* mine = CBarBand::Create(u"Mine_1");
    mine->Set(barctl::kBandType, COleVariant(barctl::kBandToolbar));
    mine->Set(barctl::kBandFlags, COleVariant(127L));
    Bar()->Bands()->Append(mine);
    mine->Release();
    frame->GetActbarUtils().SetToolbarOrMenuAsCustomCreated(mine);
    return frame->GetActbarUtils().CreateNewToolbarButtonOrMenuItem(u"First", u"Mine_1", CString(), FALSE, 2) ? mine
                                                                                                               : nullptr;
  }
  // Bay 7's display file as a drag carries it.
  const QMimeData& BayFile() {
    barinput::SetFiles(m_bayFile, {platform::fs::ToNative(WriteDisplay(kBay))});
    return m_bayFile;
  }
  QMimeData m_bayFile;
};

// Typing is enough: the click on Zoom In takes no keyboard from the box, yet zooms by the typed step. A
// number that is none is replaced by the default step, which the box then shows.
TEST_F(BarInputAppTest, TheNumberTypedInTheZoomFactorBoxIsTheStepOfZoomIn) {
  auto* box = Shown<QLineEdit>(u"tbZoomControl", u"tbZoomScale");
  QWidget* zoomIn = Shown(u"tbZoomControl", u"tbVZoomIn");
  ASSERT_NE(box, nullptr);
  ASSERT_NE(zoomIn, nullptr);
  const double before = Player().GetCurrentScaleFactor();
  barinput::TypeInto(box, QStringLiteral("2.0"));
  barinput::Click(zoomIn);
  EXPECT_DOUBLE_EQ(Player().GetCurrentScaleFactor(), before * 2.0);

  barinput::TypeInto(box, QStringLiteral("abc"));
  QTest::keyClick(box, Qt::Key_Return);
  barinput::Click(zoomIn);
  EXPECT_NEAR(Player().GetCurrentScaleFactor(), before * 2.0 * 1.2, 1e-9);
  EXPECT_TRUE(barinput::WaitFor([box] { return box->text() == QStringLiteral("1.2"); })) << box->text().toStdString();
}

// A key of a menu item runs its command, in the menu's submenu too.
TEST_F(BarInputAppTest, AKeyOfTheBarRunsItsCommand) {
  Bar()->Relayout();
  barinput::Settle();
  const double before = Player().GetCurrentScaleFactor();
  QTest::keyClick(Window(), Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier);
  EXPECT_NEAR(Player().GetCurrentScaleFactor(), before * 1.2, 1e-9);
}

TEST_F(BarInputAppTest, ADisplayDroppedOnAToolbarOfTheUsersOwnBecomesAToolThatOpensIt) {
  CBarBand* mine = MakeUsersToolbar();
  ASSERT_NE(mine, nullptr);
  QWidget* first = Shown(u"Mine_1", mine->Tools()->Items().front()->Name());
  ASSERT_NE(first, nullptr);

  ASSERT_TRUE(barinput::Drop(first->mapToGlobal(first->rect().center()), BayFile()));
  ASSERT_TRUE(barinput::WaitFor([mine] { return mine->Tools()->Count() == 2; }));
  CBarTool* made = mine->Tools()->Items().back();
  EXPECT_EQ(made->Caption(), CString(u"Open Display"));

  QWidget* tool = Shown(u"Mine_1", made->Name());
  ASSERT_NE(tool, nullptr);
  barinput::Click(tool);
  EXPECT_TRUE(barinput::WaitFor([this] { return app->GetLoadedViewFile().CompareNoCase(kBay) == 0; }))
      << app->GetLoadedViewFile().ToUtf8();
}

// The toolbar is the user's after the next login too (the login checks the rights of the user's own bands:
// customizing toolbars and managing layouts): a file dropped on it still becomes its tool.
TEST_F(BarInputAppTest, AToolbarOfTheUsersOwnTakesFilesAfterTheNextLogin) {
  ASSERT_NE(MakeUsersToolbar(), nullptr);

  frame->UnadviseBarEvents();
  handler->LogoutCleaning(FALSE, FALSE, FALSE);
  Login();
  ASSERT_TRUE(frame->AdviseBarEvents());
  CBarBand* again = Bar()->Bands()->FindByName(u"Mine_1");
  ASSERT_NE(again, nullptr) << "the user's toolbar is kept";
  QWidget* first = Shown(u"Mine_1", again->Tools()->Items().front()->Name());
  ASSERT_NE(first, nullptr);
  ASSERT_TRUE(barinput::Drop(first->mapToGlobal(first->rect().center()), BayFile()));
  EXPECT_TRUE(barinput::WaitFor([again] { return again->Tools()->Count() == 2; }));
  EXPECT_TRUE(platform::ui::ShownMessageBoxes().empty()) << platform::ui::ShownMessageBoxes().front().text.ToUtf8();
}

TEST_F(BarInputAppTest, ADisplayDroppedOutsideTheToolbarsBringsTheProcessDisplayBack) {
  frame->OnReportsEventlist();
  ASSERT_NE(app->m_currentView, 0);
  // A free place of the toolbars' row (beside the last toolbar of a row) is the bar's, but no band's.
  QWidget* row = Shown(u"tbMain", u"tbMSave")->parentWidget()->parentWidget();
  QPoint end;
  for (int y = row->height() - 3; y > 0 && end.isNull(); y -= 4) {
    for (int x = row->width() - 3; x > 0 && end.isNull(); x -= 4) {
      if (QApplication::widgetAt(row->mapToGlobal(QPoint(x, y))) == row) end = row->mapToGlobal(QPoint(x, y));
    }
  }
  ASSERT_FALSE(end.isNull()) << "the toolbars fill their row";
  QMimeData text;
  text.setText(QStringLiteral("not a file"));
  EXPECT_FALSE(barinput::Drop(end, text)) << "only files are taken";
  ASSERT_TRUE(barinput::Drop(end, BayFile()));
  EXPECT_TRUE(barinput::WaitFor([this] { return app->m_currentView == 0; }));
}

}  // namespace
