// The Authorize dialog run modally offscreen: the group and level it opens on, which buttons it enables,
// what OK, Remove and an empty level give back, and a picture of it.

#include "custom_commands/dialogs/Authorize.h"

#include "definitions/EnglishTexts.h"
#include "platform/ui/MessageBox.h"

#include "TestEnv.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>

namespace {

// DoModal blocks until the dialog ends, so the checks are queued first and run from the dialog's
// own event loop. The callback has to end the dialog on each path, or the test never returns.
INT_PTR RunModal(CDialog& dialog, const std::function<void()>& whileOpen) {
  QTimer::singleShot(0, whileOpen);
  return dialog.DoModal();
}

void Click(CWnd& dialog, int id) {
  auto* button = qobject_cast<QAbstractButton*>(dialog.GetDlgItem(id)->GetWidget());
  // The assertion leaves only this helper. The calling test goes on, with its dialog still open.
  ASSERT_NE(button, nullptr) << id;
  button->click();
}

QComboBox* Combo(CWnd& dialog, int id) { return qobject_cast<QComboBox*>(dialog.GetDlgItem(id)->GetWidget()); }

bool Enabled(CWnd& dialog, int id) { return dialog.GetDlgItem(id)->IsWindowEnabled() != FALSE; }

class AuthorizeDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    defs_test::LoadEnglishTexts();
    // Shown boxes are kept outside the fixture. Clearing them lets a test count its own, and the
    // answerer keeps a box from waiting for a user.
    platform::ui::ClearShownMessageBoxes();
    platform::ui::SetMessageBoxAnswerer([](const platform::ui::MessageBoxRequest&) { return IDOK; });
  }
  void TearDown() override { platform::ui::SetMessageBoxAnswerer({}); }
};

TEST_F(AuthorizeDialogTest, OpensOnTheItemsGroupAndLevelAndGivesTheChoiceBack) {
  CAuthorize dialog;
  // "general" stands in lower case and the current group below is "Tools", so an exact comparison
  // would not find the entry "TOOLS".
  dialog.m_groups = {u"TOOLS", u"general", u"SKY_AUTHORIZE"};
  dialog.m_currentGroup = u"Tools";
  dialog.m_currentLevel = u"1 - Control";
  dialog.m_ownDefinition = TRUE;
  const INT_PTR result = RunModal(dialog, [&] {
    CString caption;
    dialog.GetWindowText(caption);
    EXPECT_EQ(caption, CString(u"Skylet - Authorize"));
    EXPECT_EQ(Combo(dialog, 1012)->currentText(), QString("TOOLS")) << "ignoring letter case";
    EXPECT_EQ(Combo(dialog, 1013)->count(), 6);
    EXPECT_EQ(Combo(dialog, 1013)->currentText(), QString("1 - Control"));
    EXPECT_TRUE(Enabled(dialog, 3)) << "an own definition may be removed";
    EXPECT_TRUE(Enabled(dialog, IDOK));
    // Moving from level 1 to level 2 shows that the result comes from the combo and not from
    // m_currentLevel.
    Combo(dialog, 1013)->setCurrentIndex(Combo(dialog, 1013)->findText("2 - Engineering"));
    dialog.GetWidget()->adjustSize();
    EXPECT_TRUE(dialog.GetWidget()->grab().save(testenv::OutputFolder() + "/dlg-189-authorize.png", "PNG"));
    Click(dialog, IDOK);
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(dialog.m_chosenGroup, CString(u"TOOLS"));
  EXPECT_EQ(dialog.m_chosenLevel, CString(u"2 - Engineering"));
}

// No definition: "GENERAL" when the list has it, no level, Remove off; OK without a level keeps the dialog
// open with a message; Remove gives 3.
TEST_F(AuthorizeDialogTest, WithoutALevelOkStaysAndRemoveIsOff) {
  CAuthorize dialog;
  dialog.m_groups = {u"TOOLS", u"GENERAL"};
  const INT_PTR result = RunModal(dialog, [&] {
    EXPECT_EQ(Combo(dialog, 1012)->currentText(), QString("GENERAL"));
    EXPECT_EQ(Combo(dialog, 1013)->currentIndex(), -1);
    EXPECT_FALSE(Enabled(dialog, 3));
    Click(dialog, IDOK);
    EXPECT_TRUE(dialog.GetWidget()->isVisible()) << "still open";
    EXPECT_EQ(platform::ui::ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(platform::ui::ShownMessageBoxes().front().text, CString(u"Authorization level not defined."));
    EXPECT_TRUE(dialog.m_chosenGroup.IsEmpty());
    // The refused OK left the dialog running, so it is ended here to let DoModal return.
    dialog.EndDialog(IDCANCEL);
  });
  EXPECT_EQ(result, IDCANCEL);

  // No groups are set: Remove needs only the own definition and gives its result without a choice
  // in the combos.
  CAuthorize removing;
  removing.m_currentLevel = u"0 - View";
  removing.m_ownDefinition = TRUE;
  EXPECT_EQ(RunModal(removing, [&] { Click(removing, 3); }), CAuthorize::kRemove);
}

// View only: only Cancel is enabled, and OK (were it pressed) chooses nothing.
TEST_F(AuthorizeDialogTest, ViewOnlyEnablesOnlyCancel) {
  CAuthorize dialog;
  dialog.m_groups = {u"GENERAL"};
  // With a level and an own definition, Remove would be enabled in an editable dialog, so the
  // disabled buttons come from m_viewOnly.
  dialog.m_currentLevel = u"3 - (Reserved)";
  dialog.m_ownDefinition = TRUE;
  dialog.m_viewOnly = TRUE;
  const INT_PTR result = RunModal(dialog, [&] {
    for (const int id : {1012, 1013, 3, IDOK}) EXPECT_FALSE(Enabled(dialog, id)) << id;
    EXPECT_TRUE(Enabled(dialog, IDCANCEL));
    // A click on a disabled button does nothing in Qt, so the handler is called directly to reach
    // its own check.
    dialog.OnOK();
    EXPECT_TRUE(dialog.m_chosenLevel.IsEmpty());
    Click(dialog, IDCANCEL);
  });
  EXPECT_EQ(result, IDCANCEL);
}

}  // namespace
