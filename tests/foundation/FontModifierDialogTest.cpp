// The dialog base: its font and colours, the tab picture behind static texts on the tab control, transparent
// kinds, the background colour, owner-drawn buttons, Ctrl+A / Ctrl+C in an edit control, and list widths.

#include "foundation/FontModifierDialog.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Input.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/Theme.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFont>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QWidget>

namespace {

// The template text in SetUpTestSuite repeats these numbers as plain digits because a string
// cannot use the constants; change both together, or Create and GetDlgItem will look for ids that
// are not there.
constexpr UINT kTemplate = 59200;
constexpr UINT kTab = 1116;
constexpr UINT kOnTab = 1199;      // static wholly on the tab
constexpr UINT kOverlaps = 1200;   // static crossing the tab's border
constexpr UINT kEdit = 1023;
constexpr UINT kButton = 5;

// Opens three members of the base class to the tests, which call them directly instead of sending
// window messages. The tab id can be replaced to build a dialog that finds no tab control.
class CProbeDialog : public CFontModifierDialog {
 public:
  explicit CProbeDialog(UINT tabId = kTab) : CFontModifierDialog(kTemplate, tabId) {}
  using CFontModifierDialog::DrawOwnerDrawButton;
  using CFontModifierDialog::OnCtlColor;
  using CFontModifierDialog::OnEraseBkgnd;
};

// The dialogs are built from one registered template, and the tests then call the dialog's own
// functions and inspect the returned brush, the device context, the painted pixels or the control.
class FontModifierDialogTest : public ::testing::Test {
 protected:
  // Runs once before the first test. The tab control covers x 5 to 155 and y 5 to 105. Control
  // 1199 covers x 20 to 60 and lies inside it, while 1200 covers x 150 to 180 and crosses the
  // right border at 155. Moving either one changes what the tests prove.
  static void SetUpTestSuite() {
    ASSERT_TRUE(CDialogTemplate::Register(
        "DIALOG 59200\nSTYLE POPUP CAPTION SYSMENU\nSIZE 200 150\n"
        "CONTROL 1116 TAB \"\" 5 5 150 100\n"
        "CONTROL 1199 LTEXT \"On tab\" 20 40 40 10\n"
        "CONTROL 1200 LTEXT \"Overlaps\" 150 40 30 10\n"
        "CONTROL 1023 EDITTEXT \"\" 20 60 100 14 ES_AUTOHSCROLL\n"
        "CONTROL 5 PUSHBUTTON \"Go\" 20 80 50 14 BS_OWNERDRAW\n"
        "CONTROL 1056 LISTBOX \"\" 160 110 30 30\n"
        "CONTROL 1057 COMBOBOX \"\" 110 110 40 60 CBS_DROPDOWNLIST\n"
        "END\n"));
  }
  // The visual style switch is global and one test turns it off. Restoring it here also works when
  // an ASSERT leaves that test early.
  void TearDown() override { platform::ui::SetVisualStyles(true); }

  // The brush and text colour the dialog gives a control of `kind`.
  HBRUSH ColorsOf(CProbeDialog& dlg, UINT id, UINT kind, CDC* dc) { return dlg.OnCtlColor(dc, dlg.GetDlgItem(id), kind); }
};

TEST_F(FontModifierDialogTest, StaticOnTheTabShowsTheTabPictureUnlessItCrossesTheBorder) {
  CProbeDialog dlg;
  ASSERT_TRUE(dlg.Create(kTemplate));
  ASSERT_TRUE(dlg.m_themedTabBackground);
  ASSERT_NE(dlg.m_tabBackgroundBrush, nullptr);
  CDC dc;
  EXPECT_EQ(ColorsOf(dlg, kOnTab, CTLCOLOR_STATIC, &dc), dlg.m_tabBackgroundBrush);
  EXPECT_EQ(dc.GetBkMode(), TRANSPARENT);
  // The brush origin is minus the static's position in the tab control.
  CRect onTab;
  dlg.GetDlgItem(kOnTab)->GetWindowRect(&onTab);
  // Turns the screen rectangle into the tab control's coordinates, the system in which the
  // picture's origin is measured.
  dlg.GetDlgItem(kTab)->ScreenToClient(&onTab);
  // A static at (30, 60) in the tab control needs the origin (-30, -60): its own top-left pixel
  // then shows the picture's pixel (30, 60), and text background and tab surface join without a
  // seam.
  EXPECT_EQ(dc.GetBrushOrg().x, -onTab.left);
  EXPECT_EQ(dc.GetBrushOrg().y, -onTab.top);
  CDC other;
  EXPECT_NE(ColorsOf(dlg, kOverlaps, CTLCOLOR_STATIC, &other), dlg.m_tabBackgroundBrush);
  dlg.DestroyWindow();
}

TEST_F(FontModifierDialogTest, WithoutVisualStylesOrTabNoPicture) {
  // Switched off before Create, so the dialog is set up without a themed background from the
  // start.
  platform::ui::SetVisualStyles(false);
  CProbeDialog classic;
  ASSERT_TRUE(classic.Create(kTemplate));
  EXPECT_FALSE(classic.m_themedTabBackground);
  CDC dc;
  EXPECT_EQ(ColorsOf(classic, kOnTab, CTLCOLOR_STATIC, &dc), nullptr);
  classic.DestroyWindow();
  platform::ui::SetVisualStyles(true);
  // Neither id belongs to a control in the template. Visual styles are on again, so the missing
  // tab control alone accounts for the missing picture.
  for (UINT tabId : {0u, 4242u}) {
    CProbeDialog noTab(tabId);
    ASSERT_TRUE(noTab.Create(kTemplate));
    EXPECT_EQ(noTab.m_tabCtrl, nullptr);
    EXPECT_EQ(noTab.m_tabBackgroundBrush, nullptr);
    CDC d;
    EXPECT_EQ(ColorsOf(noTab, kOnTab, CTLCOLOR_STATIC, &d), nullptr);
    noTab.DestroyWindow();
  }
}

TEST_F(FontModifierDialogTest, MaskMakesKindsTransparentAndBlackTextLeavesControlsAlone) {
  CProbeDialog dlg;
  // Each kind of control has its own bit, numbered by its CTLCOLOR_ value, so only edit controls
  // become transparent here.
  dlg.m_transparentCtlMask = 1u << CTLCOLOR_EDIT;
  dlg.m_colorText = 0;
  ASSERT_TRUE(dlg.Create(kTemplate));
  CDC edit;
  EXPECT_EQ(ColorsOf(dlg, kEdit, CTLCOLOR_EDIT, &edit), dlg.m_hollowBrush);
  EXPECT_EQ(edit.GetBkMode(), TRANSPARENT);
  // Colour 0 means that the control keeps its own text colour. RGB(0, 0, 0) is the same value, so
  // black cannot be requested for a control this way.
  EXPECT_FALSE(edit.TextColorSet());
  dlg.m_colorText = RGB(200, 0, 0);
  CDC list;
  // List boxes are not in the mask, so they get no brush and stay opaque; the text colour applies
  // regardless of the mask.
  EXPECT_EQ(ColorsOf(dlg, 1056, CTLCOLOR_LISTBOX, &list), nullptr);
  EXPECT_EQ(list.GetTextColor(), RGB(200, 0, 0));
  EXPECT_EQ(list.GetBkMode(), OPAQUE);
  dlg.DestroyWindow();
}

TEST_F(FontModifierDialogTest, ModifiedFontIsCopiedAndPushedToEveryControl) {
  CProbeDialog dlg;
  CFont barFont;
  QFont q("DejaVu Sans");
  q.setPixelSize(17);
  q.setBold(true);
  barFont.CreateFromQFont(q);
  // Set before Create, so the font has to be kept and handed to the controls once they exist.
  dlg.SetModifiedFont(barFont, RGB(1, 2, 3));
  barFont.DeleteObject();  // the dialog keeps its own copy
  EXPECT_EQ(dlg.m_colorText, RGB(1, 2, 3));
  ASSERT_TRUE(dlg.Create(kTemplate));
  EXPECT_EQ(dlg.GetDlgItem(kEdit)->GetWidget()->font().pixelSize(), 17);
  EXPECT_TRUE(dlg.GetDlgItem(kButton)->GetWidget()->font().bold());
  // A null font drops the dialog's copy, and the colour passed with it is ignored: RGB(1, 2, 3)
  // stays in force.
  dlg.SetModifiedFont(nullptr, RGB(9, 9, 9));
  EXPECT_EQ(dlg.m_dialogFont, nullptr);
  EXPECT_EQ(dlg.m_colorText, RGB(1, 2, 3));
  dlg.DestroyWindow();
}

TEST_F(FontModifierDialogTest, BackgroundColourFillsTheClientArea) {
  CProbeDialog dlg;
  ASSERT_TRUE(dlg.Create(kTemplate));
  QImage image(dlg.GetWidget()->size(), QImage::Format_RGB32);
  image.fill(Qt::black);
  {
    QPainter p(&image);
    CDC dc(&p);
    // Without the flag the handler paints nothing itself and says so by returning FALSE.
    EXPECT_FALSE(dlg.OnEraseBkgnd(&dc));
    dlg.m_useBackgroundColor = true;
    dlg.m_colorBackground = RGB(255, 255, 255);
    EXPECT_TRUE(dlg.OnEraseBkgnd(&dc));
  }
  // Two opposite corners are checked, so a fill that stops one pixel short in width or height is
  // caught.
  EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::white));
  EXPECT_EQ(image.pixelColor(image.width() - 1, image.height() - 1), QColor(Qt::white));
  dlg.DestroyWindow();
}

// Paints the owner-drawn button into an image and returns the bounding box of the text's colour.
QRect TextBox(CProbeDialog& dlg, UINT state, QImage* out = nullptr) {
  CWnd* button = dlg.GetDlgItem(kButton);
  const QSize size(80, 30);
  QImage image(size, QImage::Format_RGB32);
  image.fill(Qt::gray);
  {
    QPainter p(&image);
    // A painter on an image does not start with the button's font, so it is set by hand to measure
    // the text as the button would show it.
    p.setFont(button->GetWidget()->font());
    DRAWITEMSTRUCT dis;
    dis.CtlType = ODT_BUTTON;
    dis.itemState = state;
    dis.hwndItem = button->m_hWnd;
    // In this platform layer the device context handle is a pointer to the painter, so the painter
    // has to outlive the drawing call.
    dis.hDC = reinterpret_cast<HDC>(&p);
    dis.rcItem.right = size.width();
    dis.rcItem.bottom = size.height();
    dlg.DrawOwnerDrawButton(&dis);
  }
  QRect box;
  // Only pure blue counts, so softened glyph edges are left out. Callers must set the text colour
  // to RGB(0, 0, 255) first; if no such pixel is found, the box stays empty.
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixelColor(x, y) == QColor(0, 0, 255)) box |= QRect(x, y, 1, 1);
  if (out) *out = image;
  return box;
}

TEST_F(FontModifierDialogTest, PressedOwnerDrawnButtonMovesItsTextOnePixelRight) {
  CProbeDialog dlg;
  dlg.m_colorText = RGB(0, 0, 255);
  dlg.m_colorBackground = RGB(255, 255, 0);
  ASSERT_TRUE(dlg.Create(kTemplate));
  QImage normalImage;
  const QRect normal = TextBox(dlg, 0, &normalImage);
  const QRect pressed = TextBox(dlg, ODS_SELECTED);
  ASSERT_FALSE(normal.isEmpty());
  // Only the horizontal position may change; the vertical one must stay the same.
  EXPECT_EQ(pressed.topLeft(), normal.topLeft() + QPoint(1, 0));
  // The face is the background colour; a raised button's outer top-left edge the highlight colour.
  EXPECT_EQ(normalImage.pixelColor(10, 15), QColor(255, 255, 0));
  // COLORREF keeps red in its lowest byte, unlike QColor's packed form, so the parts are taken out
  // one by one.
  const COLORREF h = dlg.m_colorHighlight;
  EXPECT_EQ(normalImage.pixelColor(0, 10), QColor(GetRValue(h), GetGValue(h), GetBValue(h)));
  // Black text colour still paints an owner-drawn button's text black.
  dlg.m_colorText = 0;
  QImage black;
  TextBox(dlg, 0, &black);
  bool anyBlack = false;
  // Three columns on either side are left out so that a dark side edge is not taken for text.
  for (int y = 0; y < black.height() && !anyBlack; ++y)
    for (int x = 3; x < black.width() - 3 && !anyBlack; ++x) anyBlack = black.pixelColor(x, y) == QColor(Qt::black);
  EXPECT_TRUE(anyBlack);
  dlg.DestroyWindow();
}

TEST_F(FontModifierDialogTest, CtrlCCopiesTheSelectionAndCtrlASelectsAll) {
  CProbeDialog dlg;
  ASSERT_TRUE(dlg.Create(kTemplate));
  dlg.ShowWindow(SW_SHOW);
  auto* edit = static_cast<CEdit*>(dlg.GetDlgItem(kEdit));
  // The text has 15 characters and "area" occupies positions 5 to 8, so the selection 5 to 9 used
  // below has an exclusive end.
  edit->SetWindowText(u"Zoom area North");
  QGuiApplication::clipboard()->setText("before");
  auto press = [&](int key, Qt::KeyboardModifiers mods) {
    // The key state follows the input events; a static text receives this one so that the edit control's own
    // shortcut handling stays out of the test.
    QKeyEvent e(QEvent::KeyPress, key, mods);
    QApplication::sendEvent(dlg.GetDlgItem(kOnTab)->GetWidget(), &e);
    MSG msg;
    msg.message = WM_KEYDOWN;
    msg.wParam = static_cast<WPARAM>(key);
    dlg.HandleEditShortcutKeys(&msg, kEdit);
  };
  edit->SetSel(0, 0);
  press(Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QString("before"));  // empty selection
  edit->SetSel(5, 9);
  press(Qt::Key_C, Qt::ControlModifier | Qt::AltModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QString("before"));  // Alt down
  press(Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QString("area"));
  // The focus moves away from the edit control, yet all its text must be selected: the id passed
  // to HandleEditShortcutKeys picks the control.
  dlg.GetDlgItem(kButton)->SetFocus();
  press(Qt::Key_A, Qt::ControlModifier);
  int start = -1, end = -1;
  edit->GetSel(start, end);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 15);
  // "Zoom" is selected this time, so a clipboard that still holds "area" proves that the failed
  // allocation happened before the old content was given up. The switch is global and must be
  // reset for later tests.
  platform::ui::SetGlobalAllocFailsForTest(true);
  edit->SetSel(0, 4);
  press(Qt::Key_C, Qt::ControlModifier);
  platform::ui::SetGlobalAllocFailsForTest(false);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QString("area"));
  // Opening fails while another window holds the clipboard open, so success shows that the failed
  // copy closed it again.
  EXPECT_TRUE(OpenClipboard(nullptr));  // left closed
  CloseClipboard();
  dlg.DestroyWindow();
}

TEST_F(FontModifierDialogTest, ListWidthsFollowTheWidestItem) {
  CProbeDialog dlg;
  ASSERT_TRUE(dlg.Create(kTemplate));
  auto* combo = static_cast<CComboBox*>(dlg.GetDlgItem(1057));
  auto* list = static_cast<CListBox*>(dlg.GetDlgItem(1056));
  // The list is still empty, so the width of the box itself is the lower bound.
  dlg.SetComboDroppedWidth(combo);
  EXPECT_EQ(combo->GetDroppedWidth(), combo->GetWidget()->width());  // never narrower than the box
  combo->AddString(u"A rather long display name for the list");
  list->AddString(u"A rather long display name for the list");
  // The widths are worked out from the items present at the time of the call, so both calls have
  // to follow the additions and be repeated when the items change.
  dlg.SetComboDroppedWidth(combo);
  dlg.SetListBoxHorizontalExtent(list);
  EXPECT_GT(combo->GetDroppedWidth(), combo->GetWidget()->width());
  EXPECT_GT(list->GetHorizontalExtent(), list->GetWidget()->width());
  dlg.DestroyWindow();
}

}  // namespace
