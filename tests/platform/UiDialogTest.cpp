// Dialogs from templates: the Save / Restore Zoom layout in dialog units, rendered offscreen; template syntax
// errors; radio groups; Enter and Esc; control notifications reaching the dialog's message map.

#include "platform/ui/Button.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/Edit.h"
#include "platform/ui/TabCtrl.h"
#include "platform/ui/TreeCtrl.h"
#include "platform/ui/WinApi.h"

#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileInfo>
#include <QFontMetrics>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTreeWidget>
#include <QPixmap>
#include <QRadioButton>
#include <QWidget>

namespace {

// Drives dialogs built from templates and compares what their Qt widgets and handlers do with
// values worked out here. Layout tests turn dialog units into pixels with Round, which takes
// halves away from zero, so 416.5 becomes 417 and -0.5 becomes -1. Parser tests need no window.
// The notification tests share a fixture that registers a small template before creating its
// dialog; the dialog's handlers append to an event list, and the tests compare that list exactly,
// so an extra or misordered notification fails too.
int Round(double v) { return static_cast<int>(v >= 0 ? v + 0.5 : v - 0.5); }

TEST(UiDialog, ZoomDialogControlsSitAtTheirDialogUnitPositionsAndRenders) {
  const CDialogTemplate* t = CDialogTemplate::Find(188);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->caption, CString(u"Skylet - Save / Restore Zoom"));
  EXPECT_EQ(t->controls.size(), 22u);

  // The size of 22 above counts every control, including the two that are hidden below, because
  // hiding does not remove a control from the template.
  CDialog dlg(188);
  ASSERT_TRUE(dlg.Create(188));
  // As the dialog does at initialisation: the list box and the second Delete stay hidden.
  dlg.GetDlgItem(1056)->ShowWindow(SW_HIDE);
  dlg.GetDlgItem(1058)->ShowWindow(SW_HIDE);
  static_cast<CTabCtrl*>(dlg.GetDlgItem(1116))->InsertItem(0, u"Shared");
  static_cast<CTabCtrl*>(dlg.GetDlgItem(1116))->InsertItem(1, u"Temporary");
  dlg.ShowWindow(SW_SHOW);

  // Base units measured independently from the dialog's font.
  const QFontMetrics fm(dlg.GetWidget()->font());
  // The horizontal base unit is the average advance over the 52 upper and lower case letters; the
  // vertical one is the font height.
  const double avg = fm.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") / 52.0;
  const int bx = Round(avg);
  const int by = fm.height();
  // With a zero base unit every expected x would be 0 and the comparisons below would prove
  // nothing, so the test stops here.
  ASSERT_GT(bx, 0);
  CRect client;
  dlg.GetClientRect(&client);
  // A horizontal dialog unit is a quarter of the base width and a vertical one an eighth of the
  // base height. With bx = 8 the client width is 277 * 8 / 4 = 554 pixels.
  EXPECT_EQ(client.Width(), Round(277.0 * bx / 4));
  EXPECT_EQ(client.Height(), Round(297.0 * by / 8));

  struct Expect {
    int id, x, y, cx, cy;
  };
  // Positions and sizes are in dialog units, as in the template, so the table holds for whatever
  // font the machine supplies.
  const Expect cases[] = {{1116, 7, 7, 265, 282},   {1023, 22, 42, 160, 14},  {5, 188, 42, 50, 14},
                          {1143, 22, 124, 160, 113}, {1145, 188, 171, 68, 67}, {1062, 153, 241, 48, 17},
                          {2, 213, 268, 50, 14}};
  for (const Expect& e : cases) {
    CWnd* c = dlg.GetDlgItem(e.id);
    ASSERT_NE(c, nullptr) << e.id;
    const QRect g = c->GetWidget()->geometry();
    EXPECT_EQ(g.x(), Round(e.x * bx / 4.0)) << e.id;
    EXPECT_EQ(g.y(), Round(e.y * by / 8.0)) << e.id;
    // QRect::right() is the last pixel inside, hence the + 1. The edge is rounded from x + cx, not
    // from a separately rounded width: for control 2 with bx = 7 the edge is 263 * 7 / 4 = 460.25,
    // so 460, while rounded x 373 plus rounded width 88 would give 461.
    EXPECT_EQ(g.right() + 1, Round((e.x + e.cx) * bx / 4.0)) << e.id;
    EXPECT_EQ(g.bottom() + 1, Round((e.y + e.cy) * by / 8.0)) << e.id;
  }
  CString text;
  dlg.GetDlgItemText(1198, text);
  EXPECT_EQ(text, CString(u"Restore Zoom"));

  const QString file = testenv::OutputFolder() + "/dialog188.png";
  const QPixmap shot = dlg.GetWidget()->grab();
  ASSERT_TRUE(shot.save(file, "PNG"));
  // The saved image has device pixels, so its size equals the client size only at a device pixel
  // ratio of 1.
  EXPECT_EQ(QImage(file).size(), QSize(client.Width(), client.Height()));
  dlg.DestroyWindow();
}

TEST(UiDialog, EmbeddedTemplatesAreRegisteredAndGroupBoxesLeaveClicksToTheirControls) {
  const CDialogTemplate* t = CDialogTemplate::Find(237);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->controls.size(), 19u);
  CDialog dlg(237);
  ASSERT_TRUE(dlg.Create(237));
  dlg.ShowWindow(SW_SHOW);
  // The last control, a group box, lies over the list boxes it frames.
  QWidget* list = dlg.GetDlgItem(1118)->GetWidget();
  // geometry() is in the parent's coordinates, the same ones childAt() takes when the list is a
  // direct child of the dialog.
  const QPoint inList = list->geometry().center();
  QWidget* hit = dlg.GetWidget()->childAt(inList);
  ASSERT_NE(hit, nullptr);
  // A list widget shows its rows in a child viewport, so the hit may be that child and not the
  // list itself.
  EXPECT_TRUE(hit == list || list->isAncestorOf(hit));
  dlg.DestroyWindow();
}

TEST(UiDialog, TemplateErrorsNameTheLine) {
  struct Case {
    const char* text;
    const char* message;
  };
  // Each message is only a part of the expected error. The geometry cases step just past a limit
  // where they can: -32769 for y, 32768 for a width and -1 for a height.
  const Case cases[] = {
      {"DIALOG 5\nSIZE 10\nEND\n", "line 2"},
      {"DIALOG 5\nCONTROL 1 SLIDER \"\" 0 0 1 1\nEND\n", "unknown control kind"},
      {"DIALOG 5\nCONTROL 1 LTEXT \"a 0 0 1 1\nEND\n", "unclosed quote"},
      {"DIALOG 5\nCONTROL 1 LTEXT \"a\" 0 0 1 1 WS_BOGUS\nEND\n", "unknown style"},
      {"DIALOG 5\n", "without END"},
      {"SIZE 1 1\n", "outside DIALOG"},
      // Numbers beyond the 16-bit ranges of a template (the window code adds and scales them in int).
      {"DIALOG 5\nCONTROL 1 LTEXT \"a\" 2147483647 0 1 1\nEND\n", "bad control geometry"},
      {"DIALOG 5\nCONTROL 1 LTEXT \"a\" 0 -32769 1 1\nEND\n", "bad control geometry"},
      {"DIALOG 5\nCONTROL 1 LTEXT \"a\" 0 0 32768 1\nEND\n", "bad control geometry"},
      {"DIALOG 5\nCONTROL 1 LTEXT \"a\" 0 0 1 -1\nEND\n", "bad control geometry"},
      {"DIALOG 5\nSIZE 0x7fffffff 10\nEND\n", "SIZE needs"},
      {"DIALOG 5\nFONT 32768 \"Sans\"\nEND\n", "FONT needs"},
  };
  for (const Case& c : cases) {
    // A fresh list and error string for each case, so that no message left by an earlier case can
    // satisfy the check.
    std::vector<CDialogTemplate> out;
    QString error;
    EXPECT_FALSE(CDialogTemplate::Parse(c.text, &out, &error)) << c.text;
    EXPECT_TRUE(error.contains(c.message)) << error.toStdString();
  }
  std::vector<CDialogTemplate> out;
  QString error;
  // A doubled quote inside a quoted text stands for one quote. NOTVISIBLE takes WS_VISIBLE out of
  // the style, and a bare number such as 0x10 is added to it as bits.
  ASSERT_TRUE(CDialogTemplate::Parse("DIALOG 6\nCONTROL -1 LTEXT \"say \"\"hi\"\"\" 1 2 3 4 NOTVISIBLE 0x10\nEND\n", &out, &error));
  EXPECT_EQ(out[0].controls[0].text, CString(u"say \"hi\""));
  EXPECT_EQ(out[0].controls[0].style & WS_VISIBLE, 0u);
  EXPECT_EQ(out[0].controls[0].style & 0x10u, 0x10u);
  // The ends of the ranges are taken.
  out.clear();
  // The list was emptied first, so out[0] below can only be dialog 7 and not dialog 6 from the
  // parse above. Position runs from -32768 to 32767, size from 0 to 32767.
  const char* const ends =
      "DIALOG 7\nFONT 32767 \"Sans\"\nSIZE 32767 0\nCONTROL 1 LTEXT \"\" -32768 32767 32767 0\nEND\n";
  ASSERT_TRUE(CDialogTemplate::Parse(ends, &out, &error)) << error.toStdString();
  EXPECT_EQ(out[0].controls[0].x, -32768);
  EXPECT_EQ(out[0].controls[0].cx, 32767);
}

TEST(UiDialog, AutoRadioButtonsClearOnlyTheirOwnGroup) {
  CDialog dlg(188);
  ASSERT_TRUE(dlg.Create(188));
  // One button is checked in each of two groups, 1063 with 1064 and 1060 with 1061, so that a
  // click that clears too much shows up in the other group.
  dlg.CheckDlgButton(1063, BST_CHECKED);
  dlg.CheckDlgButton(1060, BST_CHECKED);
  // click() takes the path of a user's click, where the automatic clearing happens; the cast needs
  // the control's widget to be a QRadioButton.
  qobject_cast<QRadioButton*>(dlg.GetDlgItem(1061)->GetWidget())->click();
  EXPECT_EQ(dlg.IsDlgButtonChecked(1061), static_cast<UINT>(BST_CHECKED));
  EXPECT_EQ(dlg.IsDlgButtonChecked(1060), static_cast<UINT>(BST_UNCHECKED));
  EXPECT_EQ(dlg.IsDlgButtonChecked(1063), static_cast<UINT>(BST_CHECKED));
  qobject_cast<QRadioButton*>(dlg.GetDlgItem(1064)->GetWidget())->click();
  EXPECT_EQ(dlg.IsDlgButtonChecked(1063), static_cast<UINT>(BST_UNCHECKED));
  EXPECT_EQ(dlg.IsDlgButtonChecked(1061), static_cast<UINT>(BST_CHECKED));
  dlg.DestroyWindow();
}

// Records notifications as text in the order they arrive. Its control ids must match the template
// that the fixture registers under 59100.
class CNotified : public CDialog {
 public:
  CNotified() : CDialog(59100) {}
  std::vector<CString> events;
  // The answer OnBeginEdit gives to a label edit: nonzero refuses it, zero lets it start.
  LRESULT editResult = 0;
  void OnSave() { events.push_back(u"save"); }
  void OnNameChanged() { events.push_back(u"change"); }
  // The cast is valid because NMTREEVIEW starts with its NMHDR; itemNew is the item being
  // selected.
  void OnSelChanged(NMHDR* hdr, LRESULT* result) {
    auto* nm = reinterpret_cast<NMTREEVIEW*>(hdr);
    events.push_back(u"sel:" + static_cast<CTreeCtrl*>(GetDlgItem(1143))->GetItemText(nm->itemNew.hItem));
    *result = 0;
  }
  void OnBeginEdit(NMHDR*, LRESULT* result) { *result = editResult; }
  // The base is not called, so Esc leaves the dialog open and TearDown destroys it.
  void OnCancel() override { events.push_back(u"cancel"); }

 protected:
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CNotified, CDialog)
  ON_BN_CLICKED(5, &CNotified::OnSave)
  ON_EN_CHANGE(1023, &CNotified::OnNameChanged)
  ON_NOTIFY(TVN_SELCHANGED, 1143, &CNotified::OnSelChanged)
  ON_NOTIFY(TVN_BEGINLABELEDIT, 1143, &CNotified::OnBeginEdit)
END_MESSAGE_MAP()

class UiDialogNotify : public ::testing::Test {
 protected:
  void SetUp() override {
    // Registration comes before Create, which finds the template by its number. It runs again for
    // each test of the fixture, so Register must also succeed for a number it already holds.
    ASSERT_TRUE(CDialogTemplate::Register(
        "DIALOG 59100\nSTYLE POPUP CAPTION SYSMENU\nSIZE 200 150\n"
        "CONTROL 1023 EDITTEXT \"\" 5 5 100 14 ES_AUTOHSCROLL\n"
        "CONTROL 5 DEFPUSHBUTTON \"Save\" 110 5 50 14\n"
        "CONTROL 1143 TREE \"\" 5 25 150 100 TVS_HASBUTTONS TVS_EDITLABELS\n"
        "END\n"));
    ASSERT_TRUE(dlg.Create(59100));
    dlg.ShowWindow(SW_SHOW);
  }
  void TearDown() override { dlg.DestroyWindow(); }
  // sendEvent delivers the key before it returns, so the events can be checked straight afterwards
  // without running an event loop.
  void Key(QWidget* target, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
  }
  CNotified dlg;
};

TEST_F(UiDialogNotify, ControlNotificationsReachTheMessageMap) {
  dlg.SetDlgItemText(1023, u"North");
  auto* tree = static_cast<CTreeCtrl*>(dlg.GetDlgItem(1143));
  HTREEITEM folder = tree->InsertItem(u"Folder");
  HTREEITEM area = tree->InsertItem(u"Area", folder);
  tree->SelectItem(area);
  // Inserting the two items must add nothing here: only the text change and the explicit selection
  // are expected.
  EXPECT_EQ(dlg.events, (std::vector<CString>{u"change", u"sel:Area"}));
  EXPECT_EQ(tree->GetParentItem(area), folder);
  EXPECT_EQ(tree->GetChildItem(folder), area);
  EXPECT_EQ(tree->GetNextSiblingItem(area), nullptr);
}

TEST_F(UiDialogNotify, EnterSendsTheDefaultButtonAndEscCancels) {
  dlg.GetDlgItem(1023)->SetFocus();
  // The key goes to the edit box, not to the button: the dialog has to pass Enter on to its
  // default button, id 5, whose click records "save".
  Key(dlg.GetDlgItem(1023)->GetWidget(), Qt::Key_Return);
  Key(dlg.GetDlgItem(1023)->GetWidget(), Qt::Key_Escape);
  EXPECT_EQ(dlg.events, (std::vector<CString>{u"save", u"cancel"}));
}

TEST_F(UiDialogNotify, LabelEditCanBeRefusedByTheParent) {
  auto* tree = static_cast<CTreeCtrl*>(dlg.GetDlgItem(1143));
  HTREEITEM item = tree->InsertItem(u"Area");
  dlg.editResult = 1;
  EXPECT_EQ(tree->EditLabel(item), nullptr);
  dlg.editResult = 0;
  EXPECT_NE(tree->EditLabel(item), nullptr);
  // TRUE cancels the edit, so the label keeps its old text.
  EXPECT_TRUE(tree->EndEditLabelNow(TRUE));
  EXPECT_EQ(tree->GetItemText(item), CString(u"Area"));
}

class CDragProbe : public CDialog {
 public:
  CDragProbe() : CDialog(59100) {}
  CString dragged;
  // The text is read during the notification, while the item handle it carries is current.
  void OnBeginDrag(NMHDR* hdr, LRESULT*) {
    auto* nm = reinterpret_cast<NMTREEVIEW*>(hdr);
    dragged = static_cast<CTreeCtrl*>(GetDlgItem(1143))->GetItemText(nm->itemNew.hItem);
  }

 protected:
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CDragProbe, CDialog)
  ON_NOTIFY(TVN_BEGINDRAG, 1143, &CDragProbe::OnBeginDrag)
END_MESSAGE_MAP()

// The tree control object that follows the mouse while an item is dragged.
class CFollowingTree : public CTreeCtrl {
 public:
  std::vector<UINT> mouse;
  void OnMouseMove(UINT, CPoint) { mouse.push_back(WM_MOUSEMOVE); }
  void OnLButtonUp(UINT, CPoint) { mouse.push_back(WM_LBUTTONUP); }

 protected:
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CFollowingTree, CTreeCtrl)
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

TEST_F(UiDialogNotify, DraggingAnItemNotifiesTheParentAndMouseMessagesReachTheTreeObject) {
  CDragProbe probe;
  // Uses the template that SetUp registered; the fixture's own dialog stays open beside this one.
  ASSERT_TRUE(probe.Create(59100));
  probe.ShowWindow(SW_SHOW);
  CFollowingTree tree;
  CDataExchange dx(&probe, FALSE);
  // Binds the tree object to the control that Create already made, so GetDlgItem then returns this
  // very object and its message map sees the control's mouse input.
  DDX_Control(&dx, 1143, tree);
  ASSERT_TRUE(tree.m_hWnd);
  EXPECT_EQ(probe.GetDlgItem(1143), &tree);
  HTREEITEM area = tree.InsertItem(u"North");
  CRect r;
  ASSERT_TRUE(tree.GetItemRect(area, &r, TRUE));
  // Qt's item views take mouse input on their viewport, so the events are sent there.
  QWidget* viewport = tree.Tree()->viewport();
  const QPointF start(r.left + 5, r.top + 3);
  // 55 pixels right and 37 down from the press, well beyond Qt's default drag distance of 10, so a
  // single move starts the drag.
  const QPointF far(r.left + 60, r.top + 40);
  QMouseEvent press(QEvent::MouseButtonPress, start, viewport->mapToGlobal(start), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(viewport, &press);
  // A move has no button that caused it, but the held left button must be in the button state, or
  // it would not count as dragging.
  QMouseEvent move(QEvent::MouseMove, far, viewport->mapToGlobal(far), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(viewport, &move);
  QMouseEvent release(QEvent::MouseButtonRelease, far, viewport->mapToGlobal(far), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(viewport, &release);
  EXPECT_EQ(probe.dragged, CString(u"North"));
  ASSERT_FALSE(tree.mouse.empty());
  // Only the last message is fixed; the number of moves before it is left open.
  EXPECT_EQ(tree.mouse.back(), static_cast<UINT>(WM_LBUTTONUP));
  probe.DestroyWindow();
  // Destroying the dialog must clear the tree object's handle, since the object itself lives on
  // until the test returns.
  EXPECT_FALSE(tree.m_hWnd);
}

}  // namespace
