// The display chooser offscreen: sorted names with the first preselected, OK only for a non-empty choice,
// a double click choosing, and an empty list that can only be cancelled.

#include "view/PVDisplays.h"

#include "definitions/EnglishTexts.h"
#include "platform/ui/ListBox.h"

#include "TestEnv.h"
#include "UserInput.h"

#include <QAbstractButton>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>

namespace {

// DoModal runs its own event loop and returns only when the dialog ends. The zero timer is
// therefore armed first, so that whileOpen runs inside that loop with the dialog on screen. Each
// callback has to end the dialog itself, by OK, double click or cancel.
INT_PTR RunModal(CDialog& dialog, const std::function<void()>& whileOpen) {
  QTimer::singleShot(0, whileOpen);
  return dialog.DoModal();
}

CListBox* List(CPVDisplays& dialog) { return static_cast<CListBox*>(dialog.GetDlgItem(1161)); }

CString Row(CPVDisplays& dialog, int index) {
  CString text;
  List(dialog)->GetText(index, text);
  return text;
}

BOOL OkEnabled(CPVDisplays& dialog) { return dialog.GetDlgItem(IDOK)->IsWindowEnabled(); }

void Select(CPVDisplays& dialog, int index) { testenv::ClickListRow(*List(dialog), index); }

class PVDisplaysTest : public ::testing::Test {
 protected:
  void SetUp() override { defs_test::LoadEnglishTexts(); }
};

TEST_F(PVDisplaysTest, NamesAreSortedAndTheFirstIsPreselected) {
  CPVDisplays dialog;
  // The names are compared character by character, so "Bay 10.v" comes before "Bay 2.v" because
  // '1' is less than '2'. The rows are then Bay 10, Bay 2, Overview and Substation North, which
  // makes row 2 the one that must come back as the choice.
  dialog.m_displayNames = {u"Substation North.v", u"Bay 2.v", u"Overview.v", u"Bay 10.v"};
  const INT_PTR result = RunModal(dialog, [&] {
    CString caption;
    dialog.GetWindowText(caption);
    EXPECT_EQ(caption, CString(u"Skylet - Select Process Display"));
    ASSERT_EQ(List(dialog)->GetCount(), 4);
    EXPECT_EQ(Row(dialog, 0), CString(u"Bay 10.v"));
    EXPECT_EQ(Row(dialog, 3), CString(u"Substation North.v"));
    EXPECT_EQ(List(dialog)->GetCurSel(), 0);
    EXPECT_TRUE(OkEnabled(dialog));
    Select(dialog, 2);
    dialog.GetWidget()->grab().save(testenv::OutputFolder() + "/dlg-290-displays.png", "PNG");
    qobject_cast<QAbstractButton*>(dialog.GetDlgItem(IDOK)->GetWidget())->click();
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(dialog.m_sChosenName, CString(u"Overview.v"));
}

TEST_F(PVDisplaysTest, DoubleClickChoosesAndAnEmptyEntryDisablesOk) {
  CPVDisplays dialog;
  // The empty name sorts before "B.v", so it lands in row 0 and gets the preselection.
  dialog.m_displayNames = {u"B.v", u""};
  const INT_PTR result = RunModal(dialog, [&] {
    EXPECT_EQ(Row(dialog, 0), CString());
    EXPECT_FALSE(OkEnabled(dialog));  // the preselected first entry is the empty one
    // A double click on the empty row must be refused, which shows in the window still existing.
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(1161, LBN_DBLCLK), 0);
    EXPECT_TRUE(dialog.GetSafeHwnd() != nullptr);
    Select(dialog, 1);
    EXPECT_TRUE(OkEnabled(dialog));
    // This double click ends the dialog with IDOK by itself, so the callback needs no OK click.
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(1161, LBN_DBLCLK), 0);
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(dialog.m_sChosenName, CString(u"B.v"));
}

TEST_F(PVDisplaysTest, AnEmptyListCanOnlyBeCancelled) {
  CPVDisplays dialog;
  const INT_PTR result = RunModal(dialog, [&] {
    EXPECT_FALSE(OkEnabled(dialog));
    // The command goes straight to the dialog and so passes by the disabled button; the handler
    // has to refuse the empty choice on its own.
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);  // Enter
    EXPECT_TRUE(dialog.GetSafeHwnd() != nullptr);
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  });
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_TRUE(dialog.m_sChosenName.IsEmpty());
}

}  // namespace
