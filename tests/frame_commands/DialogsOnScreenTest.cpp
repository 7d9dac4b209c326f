// The dialogs that take the bar's look (the menu font) against the program's real frame, on the two screens of
// this test's own configuration (tests/support/TwoScreens.json: 1024x768 and 1600x1000 side by side): at every
// menu font size the operator may choose, each dialog lies inside the screen its frame is on, with every
// control on the screen and its closing button taking a click; the bar leaves the frame its display area. And
// the menu font keeps to the sizes the font dialog offers.

#include "BarInput.h"
#include "EngineerFrameFixture.h"

#include "commandbar/BarProps.h"
#include "custom_commands/dialogs/CmdSelectCmdLine.h"
#include "custom_commands/dialogs/CmdSelectDisplay.h"
#include "foundation/HookedMessageBox.h"
#include "view/SearchProcessGraphics.h"
#include "frame/SelectWindow.h"
#include "platform/com/OleFont.h"
#include "platform/ui/DC.h"
#include "platform/ui/Font.h"
#include "platform/ui/WindowRegistry.h"
#include "platform/core/Handles.h"
#include "substitutes/bar/BarWidget.h"
#include "protocol/BarIds.h"
#include "protocol/CommandIds.h"

#include <QAbstractButton>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolBar>

namespace {

class DialogsOnScreenTest : public frametest::EngineerFrameTest {
 protected:
  void SetUp() override {
    EngineerFrameTest::SetUp();
    if (QGuiApplication::screens().size() != 2) GTEST_SKIP() << "runs on the two screens of its own configuration";
  }
  static int Pixels(int points) { return (points * platform::ui::LogicalDpi(true) + 36) / 72; }
  // The bar's fonts at `points`, set as the menu font command sets them.
  void SetMenuFont(int points) {
    LOGFONT chosen = CFont::LogFontOf(Bar()->Font());
    chosen.lfHeight = -Pixels(points);
    COleFont* font = COleFont::Create(chosen);
    for (DISPID property : barctl::kBarFonts)
      frame->GetActBarPtr()->SetProperty(property, VT_DISPATCH, static_cast<IDispatch*>(font));
    font->Release();
    ASSERT_EQ(Bar()->Font().pixelSize(), Pixels(points));
  }
  // The frame, smaller than `screen`, in its middle.
  void PlaceFrameOn(QScreen* screen) {
    const QRect area = screen->availableGeometry();
    frame->MoveWindow(area.x() + area.width() / 4, area.y() + area.height() / 4, area.width() / 2, area.height() / 2);
    frame->ShowWindow(SW_SHOW);
    barinput::Settle();
  }

  // The dialog lies inside `screen`; so does every control it shows, and the button `closeId` is what a click
  // on its middle reaches.
  static void ExpectReachable(CDialog& dialog, QScreen* screen, int closeId, const std::string& what) {
    QWidget* window = dialog.GetWidget();
    ASSERT_TRUE(window && window->isVisible()) << what;
    const QRect area = screen->availableGeometry();
    EXPECT_TRUE(area.contains(window->frameGeometry()))
        << what << ": " << window->frameGeometry().x() << "," << window->frameGeometry().y() << " "
        << window->frameGeometry().width() << "x" << window->frameGeometry().height();
    for (QWidget* control : window->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
      if (!control->isVisibleTo(window)) continue;
      const QRect global(control->mapToGlobal(QPoint(0, 0)), control->size());
      EXPECT_TRUE(area.contains(global) && window->rect().contains(control->geometry()))
          << what << ": control " << control->metaObject()->className()
          << " at " << global.x() << "," << global.y() << " " << global.width() << "x" << global.height() << " in "
          << window->width() << "x" << window->height();
    }
    CWnd* close = dialog.GetDlgItem(closeId);
    QWidget* button = close ? close->GetWidget() : nullptr;
    ASSERT_TRUE(button && button->isVisibleTo(window)) << what;
    const QPoint middle = button->mapToGlobal(button->rect().center());
    EXPECT_TRUE(area.contains(middle)) << what;
    EXPECT_EQ(window->childAt(window->mapFromGlobal(middle)), button) << what;
  }
  // Clicks the dialog's button `id` where it lies, as the operator does.
  static void Click(CDialog& dialog, int id) {
    QWidget* window = dialog.GetWidget();
    QWidget* button = dialog.GetDlgItem(id)->GetWidget();
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, button->mapTo(window, button->rect().center()));
    barinput::Settle();
  }
  // Runs the modal custom-command dialog as the command editor does (the bar's look, then DoModal), checks it
  // once it shows and ends it with a click on Cancel.
  void RunModal(CFontModifierDialog& dialog, QScreen* screen, const std::string& what) {
    frame->TakeOverBarLook(dialog);
    bool checked = false;
    QTimer::singleShot(0, [&] {
      checked = true;
      ExpectReachable(dialog, screen, IDCANCEL, what);
      if (dialog.GetSafeHwnd() && dialog.GetDlgItem(IDCANCEL)) Click(dialog, IDCANCEL);
      if (dialog.GetSafeHwnd()) dialog.EndDialog(IDABORT);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL) << what << ": Cancel did not take the click";
    EXPECT_TRUE(checked) << what;
  }
};

// The login dialog (logged out and logged in), Find, Select Window, Specify Display and Specify Command Line at
// 9, 12, 20 and 72 pt on either screen.
TEST_F(DialogsOnScreenTest, EveryDialogLiesOnItsScreenWithItsButtonsReachable) {
  StartAndLogIn();
  for (QScreen* screen : QGuiApplication::screens()) {
    PlaceFrameOn(screen);
    for (int points : {9, 12, 20, 72}) {
      const std::string at = std::to_string(points) + " pt on " + screen->name().toStdString();
      SetMenuFont(points);
      {
        CCmdSelectDisplay display(frame.get());
        RunModal(display, screen, "Specify Display at " + at);
        CCmdSelectCmdLine commandLine(frame.get());
        RunModal(commandLine, screen, "Specify Command Line at " + at);
      }
      frame->ShowTheLocateDialog(CString(), CString(), CString(), 0, -1, -1, TRUE, TRUE, TRUE);
      ExpectReachable(frame->GetFindDialog(), screen, IDCANCEL, "Find at " + at);
      Click(frame->GetFindDialog(), IDCANCEL);
      EXPECT_FALSE(frame->GetFindDialog().IsWindowVisible()) << "Find at " << at << ": Cancel did not take the click";

      frame->ShowSelectWindowDialog();
      ExpectReachable(frame->GetSelectWindowDialog(), screen, IDCANCEL, "Select Window at " + at);
      Click(frame->GetSelectWindowDialog(), IDCANCEL);
      EXPECT_FALSE(frame->GetSelectWindowDialog().IsWindowVisible())
          << "Select Window at " << at << ": Cancel did not take the click";

      // Logged in, the login dialog offers the logout.
      ASSERT_TRUE(frame->ShowTheLoginDialog(TRUE, TRUE, TRUE, FALSE));
      ExpectReachable(frame->GetLoginDialog(), screen, CMenuLoginDlg::kLogoutButton, "Logout at " + at);
      frame->GetLoginDialog().DestroyWindow();
    }
  }
  // Logged out, the login dialog.
  handler->LogoutCleaning(FALSE, FALSE, FALSE);
  for (QScreen* screen : QGuiApplication::screens()) {
    PlaceFrameOn(screen);
    for (int points : {9, 12, 20, 72}) {
      const std::string at = std::to_string(points) + " pt on " + screen->name().toStdString();
      SetMenuFont(points);
      ASSERT_TRUE(frame->ShowTheLoginDialog(TRUE, TRUE, TRUE, FALSE));
      ExpectReachable(frame->GetLoginDialog(), screen, CMenuLoginDlg::kLoginButton, "login at " + at);
      frame->GetLoginDialog().DestroyWindow();
    }
  }
}

// A dialog keeps the chosen font while it fits and gives way only as far as it must: on the larger screen it is
// larger, and at a size that fits both screens it is the same on both.
TEST_F(DialogsOnScreenTest, ADialogTakesTheLargestFontThatFits) {
  StartAndLogIn();
  std::map<QString, std::pair<int, QSize>> shown;  // screen -> the font size and the dialog's size at 72 pt
  for (QScreen* screen : QGuiApplication::screens()) {
    PlaceFrameOn(screen);
    SetMenuFont(9);
    frame->ShowTheLocateDialog(CString(), CString(), CString(), 0, -1, -1, TRUE, TRUE, TRUE);
    EXPECT_EQ(frame->GetFindDialog().GetDlgItem(IDCANCEL)->GetWidget()->font().pixelSize(), Pixels(9))
        << screen->name().toStdString();
    frame->GetFindDialog().DestroyWindow();
    SetMenuFont(72);
    frame->ShowTheLocateDialog(CString(), CString(), CString(), 0, -1, -1, TRUE, TRUE, TRUE);
    QWidget* find = frame->GetFindDialog().GetWidget();
    shown[screen->name()] = {frame->GetFindDialog().GetDlgItem(IDCANCEL)->GetWidget()->font().pixelSize(), find->size()};
    EXPECT_LT(shown[screen->name()].first, Pixels(72));
    // One size larger would not fit.
    QFont larger = find->font();
    larger.setPixelSize(shown[screen->name()].first + 1);
    EXPECT_NE(frame->GetFindDialog().FontForScreen(larger), larger);
    frame->GetFindDialog().DestroyWindow();
  }
  EXPECT_GT(shown["large"].first, shown["small"].first);
  EXPECT_GT(shown["large"].second.height(), shown["small"].second.height());
}

// The bar leaves the frame its display area at every menu font on either screen, the frame filling its screen or
// smaller: the view keeps at least half of the frame's client height, the status bar below it. Where the bar at
// its default size fits the frame's width, every toolbar item lies inside the frame at every size. Where the
// bar has room, it shows the menu font as chosen. The menu font setting keeps what was chosen.
TEST_F(DialogsOnScreenTest, TheBarLeavesTheViewHalfTheFrameAtEveryMenuFont) {
  StartAndLogIn();
  QWidget* client = Bar()->Widget()->parentWidget();
  CWnd* viewWnd =
      CWindowRegistry::Lookup(platform::HandleFromValue(static_cast<std::uint32_t>(Bar()->ClientAreaHandle())));
  ASSERT_TRUE(client && viewWnd && viewWnd->GetWidget());
  QWidget* view = viewWnd->GetWidget();
  struct Placement {
    QString screen;
    QSize size;         // empty: the screen's whole available area
    int exactUpTo;      // the largest of the sizes below that the bar shows as chosen (0: none)
    bool itemsInside;   // the bar at its default size fits the frame's width
  };
  const Placement placements[] = {
      {"small", {}, 9, true},            // at 12 pt a toolbar would be wider than the screen
      {"small", {800, 600}, 12, false},  // at 9 pt a toolbar is wider than the frame already
      {"small", {512, 384}, 0, false},   // the bar at 9 pt takes more than half of it
      {"large", {}, 12, true},
      {"large", {800, 600}, 12, false},
  };
  for (const Placement& placement : placements) {
    QScreen* screen = nullptr;
    for (QScreen* candidate : QGuiApplication::screens()) {
      if (candidate->name() == placement.screen) screen = candidate;
    }
    ASSERT_NE(screen, nullptr);
    const QRect area = screen->availableGeometry();
    const QSize size = placement.size.isEmpty() ? area.size() : placement.size;
    frame->MoveWindow(area.x(), area.y(), size.width(), size.height());
    frame->ShowWindow(SW_SHOW);
    int shownAt20 = 0;
    for (int points : {9, 12, 20, 72}) {
      const std::string at = std::to_string(points) + " pt in " + std::to_string(size.width()) + "x" +
                             std::to_string(size.height()) + " on " + placement.screen.toStdString();
      SetMenuFont(points);
      Bar()->Relayout();
      barinput::Settle();
      EXPECT_EQ(Bar()->Font().pixelSize(), Pixels(points)) << at;
      if (points <= placement.exactUpTo) {
        EXPECT_EQ(Bar()->Widget()->font(), Bar()->Font()) << at;
      } else {
        EXPECT_LE(Bar()->Widget()->font().pixelSize(), Pixels(points)) << at;
      }
      // The size shown depends on the frame and the chosen font alone: a larger chosen font shows the same
      // largest size that fits as a smaller one that did not fit either.
      if (points == 20) shownAt20 = Bar()->Widget()->font().pixelSize();
      if (points == 72 && shownAt20 < Pixels(20)) {
        EXPECT_EQ(Bar()->Widget()->font().pixelSize(), shownAt20) << at;
      }
      if (points == 72) {
        EXPECT_GE(Bar()->Widget()->font().pixelSize(), shownAt20) << at;
      }
      EXPECT_GE(view->height(), client->height() - client->height() / 2)
          << at << ": the view " << view->height() << " of " << client->height();
      EXPECT_EQ(view->geometry().bottom() + 1, Bar()->Widget()->StatusBar()->geometry().top()) << at;
      if (!placement.itemsInside) continue;
      for (QToolBar* toolBar : Bar()->Widget()->ToolBars()) {
        for (QWidget* item : toolBar->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
          if (!item->isVisibleTo(toolBar)) continue;
          const QRect inClient(item->mapTo(client, QPoint(0, 0)), item->size());
          EXPECT_TRUE(client->rect().contains(inClient))
              << at << ": " << item->objectName().toStdString() << " of " << toolBar->objectName().toStdString()
              << " at " << inClient.x() << "," << inClient.y() << " " << inClient.width() << "x" << inClient.height();
        }
      }
    }
  }
}

// A size typed into the font dialog past the ones it lists reaches the bar as the nearest listed one. The bounds
// are the font dialog's own list.
TEST_F(DialogsOnScreenTest, TheMenuFontKeepsToTheSizesTheFontDialogOffers) {
  const QList<int> offered = QFontDatabase::standardSizes();
  ASSERT_FALSE(offered.isEmpty());
  EXPECT_EQ(offered.front(), platform::ui::kMenuFontMinPoints);
  EXPECT_EQ(offered.back(), platform::ui::kMenuFontMaxPoints);
  LoginEngineer();
  for (const auto& [typed, taken] : {std::pair<int, int>{200, 72}, {1, 6}, {20, 20}}) {
    frame->m_chooseFont = [typed = typed](CHOOSEFONT& chooseFont) {
      chooseFont.lpLogFont->lfHeight = -Pixels(typed);
      return TRUE;
    };
    frame->SendMessage(WM_COMMAND, cmd::kToolsChangeMenuFont, 0);
    EXPECT_EQ(Bar()->Font().pixelSize(), Pixels(taken)) << typed << " pt typed";
  }
}

}  // namespace
